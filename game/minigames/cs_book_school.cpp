// The school notebook: the survey, the arithmetic test and the kanji tests.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/text.h"
#include "engine/data/xml.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/ui/graphic.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/text_lookup.h"
#include "game/dialogue/ui_bridge.h"
#include "game/interaction/cs_action.h"
#include "game/minigames/cs_book.h"
#include "game/minigames/minigame_helpers.h"

namespace game {

namespace {
constexpr int survey_pages = 6;      // the last survey page; page 0 is the greeting
constexpr int survey_money = 25000;  // yen
constexpr int survey_bonus = 5000;   // yen, the effect 999
constexpr int survey_skill = 10;     // points of a skill named by an answer
constexpr int money_effect = 999;

const std::string missing = "...";

// The result refers to the list's own string or to the shared placeholder, so it must not be kept
// across a change of the list. An index below 0 or past the end gives the placeholder, which
// f_test_load relies on when a test has too few answers.
const std::string& at_or_missing(const std::vector<std::string>& list, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)]
                                                               : missing;
}

void set_sprite(const engine::ref<engine::object>& o, const std::string& sprite) {
    if (auto* img = engine::component_on<engine::image>(o)) img->sprite = sprite;
}

std::string n(int v) { return std::to_string(v); }

// The stamina cost of the pending event's spot and the pencil in the hand.
void start_desk_work() {
    // A spot without a cs_action costs nothing. Both tests pass through here on each opening, and
    // that includes a kanji test passed before.
    auto* action = engine::component_on<cs_action>(cs_main::date_spot);
    cs_main::f_stamina_effect(action ? -action->stamina : 0);
    if (cs_main* m = cs_main::manager())
        if (auto* c = minigame::clothes_of(m->obj_player)) c->f_change_hold("90004");
}

// The texts of `element` under the item in the shown language; a language that has at most
// one of a list falls back to the untranslated list.
std::vector<pugi::xml_node> survey_texts(pugi::xml_node item, const char* element, bool list) {
    const std::string& lang = cs_main::lang_code();
    if (lang == "en" || !list) return text_lookup::localised(item, lang, element);
    std::vector<pugi::xml_node> own;
    for (pugi::xml_node c : item.child(lang.c_str()).children(element)) own.push_back(c);
    // The list is taken whole from one language. f_survey_end pairs an answer with its effect by
    // position, so filling gaps from another list could shift choices against their effects.
    if (own.size() > 1) return own;
    return text_lookup::localised(item, "en", element);
}
}  // namespace

// Opening the survey wipes the skills and resets the money at once, before anything is answered,
// so opening it in a running game would lose both. f_survey_end adds the answers' effects on top.
void cs_book::f_book_survey() {
    cs_main::player.skills.fill(0);
    cs_main::player.money = survey_money;
    set_sprite(book_base, spr_notepage);
    show_pages(true, true, false, false, false);
    task_current = 0;
    test_done = false;
    test_lock = false;
    page_total = survey_pages;
    // Cleared before f_survey_load, because its set_marks reads these marks and a test may have
    // left some.
    check_list.fill(0);
    engine::set_active(page_child(book_test, "gui_text"), true);
    engine::set_active(page_child(book_test, "gui_task"), false);
    f_survey_load("survey0");
}

// Draws the page for task_current, while id only selects the texts. The caller has to set
// task_current first and keep the two in agreement.
void cs_book::f_survey_load(std::string id) {
    set_marks();
    ui::set_text(page_child(book_test, "gui_title"),
                 "School Survey (" + n(task_current + 1) + "/" + n(page_total + 1) + ")");
    const pugi::xml_node item = f_find_item(cs_main::data_doc::system, id);
    if (!item) engine::log::warn("cs_book: the survey has no item '", id, "'");
    const std::vector<pugi::xml_node> text = survey_texts(item, "text", false);
    if (!text.empty())
        ui::set_text(page_child(book_test, "gui_text"), text_lookup::inner_text(text[0]));
    // Pages 1 to 6 ask a question. The greeting at 0 and the thanks at 7 hide the answer rows.
    const bool question = task_current >= 1 && task_current <= survey_pages;
    show_answers(question);
    if (!question) return;
    const std::vector<pugi::xml_node> choices = survey_texts(item, "choice", true);
    for (int k = 1; k <= 4; ++k) {
        const std::string name = "gui_answer" + n(k);
        const std::size_t i = static_cast<std::size_t>(k - 1);
        ui::set_text(page_child(book_test, name.c_str()),
                     i < choices.size() ? text_lookup::inner_text(choices[i]) : missing);
    }
}

void cs_book::f_survey_end() {
    // The state is set to this value at the end of a full run; a second run would grant the skills
    // and money again.
    if (cs_main::gui_state == "disable") return;
    const auto answered =
        std::count_if(check_list.begin(), check_list.end(), [](int c) { return c != 0; });
    // With a question still open the player stays on the page, and nothing has been granted yet.
    if (answered < survey_pages) {
        cs_message::f_gui_message("testcheck");
        return;
    }
    task_current = survey_pages + 1;
    f_survey_load("thankyou");
    for (int i = 0; i < tasks; ++i) {
        const int c = check_list[static_cast<std::size_t>(i)];
        if (c == 0) continue;
        // i is both the page number and the number in the item's code: check_list[3] belongs to
        // "survey3".
        const pugi::xml_node item = f_find_item(cs_main::data_doc::system, "survey" + n(i));
        if (!item) continue;
        pugi::xml_node effect = item.child("effect");
        // Moves to the effect at the same position as the answer: answer 3 steps on twice. With
        // too few effects the loop stops at an empty node.
        for (int k = 1; k < c && effect; ++k) effect = effect.next_sibling("effect");
        const std::optional<int> v = engine::parse_int(text_lookup::inner_text(effect));
        // The money code is tested before the value is taken as an index into skills. Two answers
        // that name the same skill add up to 20 points, and 999 is the ceiling.
        if (v && *v == money_effect) {
            cs_main::f_money_update(survey_bonus);
        } else if (v && *v >= 0 && *v < static_cast<int>(cs_main::player.skills.size())) {
            int& skill = cs_main::player.skills[static_cast<std::size_t>(*v)];
            skill = std::min(skill + survey_skill, 999);
        } else {
            engine::log::warn("cs_book: survey", i, " answer ", c, " has no usable effect");
        }
    }
    // From here f_book_next and f_book_prev return at once, so no page turn can interfere once the
    // manager carries on.
    cs_main::gui_state = "disable";
    if (cs_main* m = cs_main::manager()) m->f_level_delay();
}

cs_book::math_task cs_book::f_math_task(int number, int a, int b, int c) {
    switch (number) {
        case 1:
            return {n(a) + "+" + n(b) + "=", a + b};
        case 2:
            return {n(a) + "-" + n(b) + "=", a - b};
        case 3:
            return {n(a) + "*" + n(b) + "=", a * b};
        // The product is printed as the dividend, so the division comes out even: a = 4 and b = 6
        // give "24/4=" with the answer 6.
        case 4:
            return {n(a * b) + "/" + n(a) + "=", b};
        case 5:
            return {n(a) + "+" + n(b) + "+" + n(c) + "=", a + b + c};
        case 6:
            return {n(a) + "+" + n(b) + "-" + n(c) + "=", a + b - c};
        case 7:
            return {"(" + n(a) + "+" + n(b) + ")*" + n(c) + "=", (a + b) * c};
        case 8:
            return {n(a) + "+" + n(b) + "*" + n(c) + "=", a + b * c};
        case 9:
            return {n(a) + "+" + n(b) + "=", a + b};
        case 10:
            return {n(a) + "-" + n(b) + "=", a - b};
        // The leading factor is even, so halving is exact: a = 3, b = 5, c = 2 give "6*(5+4)/2="
        // with the answer 27.
        case 11:
            return {n(2 * a) + "*(" + n(b) + "+" + n(2 * c) + ")/2=", a * (b + 2 * c)};
        // From here to task 20 the answer is the number hidden behind "__": a = 3 and b = 7 give
        // "__*3=21" with the answer 7.
        case 12:
            return {"__*" + n(a) + "=" + n(a * b), b};
        case 13:
            return {"__ /" + n(a) + "=" + n(b), a * b};
        case 14:
            return {n(a) + "+__+" + n(b) + "=" + n(a + b + c), c};
        case 15:
            return {"__+" + n(a) + "+" + n(b) + "=" + n(a + b + c), c};
        // This task and the next two can have a negative answer: "5-10=__+3" needs -8.
        case 16:
            return {n(a) + "-" + n(b) + "=__+" + n(c), a - b - c};
        case 17:
            return {n(a) + "-__=" + n(b) + "+" + n(c), a - b - c};
        case 18:
            return {n(a) + "+__=" + n(b) + "*" + n(c), b * c - a};
        case 19:
            return {n(a * b) + "/__=" + n(a), b};
        case 20:
            return {n(a) + "*__=" + n(a * b), b};
        default:
            return {missing, 0};
    }
}

void cs_book::f_math_tasks() {
    // The operands' inclusive ranges per task; a range of {0, 0} is an unused operand.
    struct span {
        int lo, hi;
    };
    // Each row is one task in order, two rows to a line, with the columns a, b and c. In tasks 4,
    // 12, 13, 19 and 20 a must not be 0, as it is a divisor or the gap would have no single
    // solution, so its range starts at 1 there.
    static constexpr span ranges[tasks][3] = {
        {{1, 49}, {10, 49}, {0, 0}},      {{10, 49}, {1, 49}, {0, 0}},
        {{2, 11}, {2, 11}, {0, 0}},       {{1, 10}, {2, 10}, {0, 0}},
        {{1, 24}, {1, 24}, {1, 24}},      {{1, 49}, {1, 49}, {1, 49}},
        {{1, 9}, {1, 9}, {1, 9}},         {{1, 9}, {1, 9}, {1, 9}},
        {{100, 998}, {100, 998}, {0, 0}}, {{100, 998}, {100, 998}, {0, 0}},
        {{1, 4}, {1, 9}, {1, 4}},         {{1, 9}, {1, 9}, {0, 0}},
        {{1, 9}, {1, 9}, {0, 0}},         {{1, 24}, {1, 24}, {1, 24}},
        {{1, 24}, {1, 24}, {-25, 24}},    {{1, 49}, {1, 24}, {1, 24}},
        {{1, 49}, {1, 24}, {1, 24}},      {{1, 9}, {-10, 9}, {1, 9}},
        {{1, 9}, {11, 24}, {0, 0}},       {{1, 9}, {11, 24}, {0, 0}}};
    for (int t = 0; t < tasks; ++t) {
        int v[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            const span& s = ranges[t][k];
            // The draw leaves out its upper bound, so hi + 1 lets hi itself come up. Equal bounds
            // skip the draw and leave the operand at 0.
            if (s.lo != s.hi) v[k] = engine::random::range(s.lo, s.hi + 1);
        }
        const math_task task = f_math_task(t + 1, v[0], v[1], v[2]);
        // Each task adds one element to the task, answer and wrong lists, so index t means the
        // same task in all of them. The lists must be empty beforehand, which f_book_math sees to.
        task_list.push_back(task.text);
        answer_list.push_back(n(task.answer));
        f_wrong_answers(task.answer, 0);
    }
}

void cs_book::f_wrong_answers(int next_answer, [[maybe_unused]] int kind) {
    const int a = next_answer;
    // Upper bound excluded; for a negative answer the draw runs from 2a + 1 up to 0.
    int w1 = engine::random::range(0, 2 * a);
    // For an answer of 12 the draw covers 0 to 23, and a drawn 12 moves on to 13.
    if (w1 == a) ++w1;
    // This one lies 2 to 9 above w1 and then steps off the answer: with the answer 12, w1 at 8 and
    // a draw of 4, it lands on 12 and becomes 13.
    int w2 = w1 + engine::random::range(2, 10);
    if (w2 == a) ++w2;
    if (w2 == w1) ++w2;
    // Drawn close to the answer, from 10 below to 9 above: for 12 that is 2 to 21, before the
    // steps that follow.
    int w3 = engine::random::range(a - 10, a + 10);
    if (w3 == a) ++w3;
    if (w3 == w2) ++w3;
    if (w3 == w1) ++w3;
    int w4 = w3 + engine::random::range(1, 5);
    if (w4 == a) ++w4;
    if (w4 == w3) ++w4;
    if (w4 == w2) ++w4;
    if (w4 == w1) ++w4;
    wrong_list1.push_back(static_cast<float>(w1));
    wrong_list2.push_back(static_cast<float>(w2));
    wrong_list3.push_back(static_cast<float>(w3));
    wrong_list4.push_back(static_cast<float>(w4));
}

void cs_book::f_book_math() {
    set_sprite(book_base, spr_notepage);
    show_pages(true, true, false, false, false);
    // The last index, not the count; the page titles add 1 to it.
    page_total = tasks - 1;
    task_current = 0;
    task_list.clear();
    answer_list.clear();
    for (auto* list : {&wrong_list1, &wrong_list2, &wrong_list3, &wrong_list4}) list->clear();
    f_math_tasks();
    for (std::size_t i = 0; i < tasks; ++i) {
        // Gives a row from 1 to 4, as the 5 is excluded. Rows are drawn once per opening and not
        // per page, so turning back finds the answers where they were and the stored marks still
        // fit.
        correct_list[i] = engine::random::range(1, 5);
        check_list[i] = 0;
    }
    test_done = false;
    test_lock = false;
    start_desk_work();
    engine::set_active(page_child(book_test, "gui_text"), false);
    engine::set_active(page_child(book_test, "gui_task"), true);
    f_math_load();
}

void cs_book::f_math_load() {
    set_marks();
    ui::set_text(page_child(book_test, "gui_title"),
                 "算数試験 (" + n(task_current + 1) + "/" + n(page_total + 1) + ")");
    ui::set_text(page_child(book_test, "gui_task"), at_or_missing(task_list, task_current));
    show_answers(true);
    const std::vector<float>* wrong[4] = {&wrong_list1, &wrong_list2, &wrong_list3, &wrong_list4};
    const auto t = static_cast<std::size_t>(std::clamp(task_current, 0, tasks - 1));
    for (int k = 1; k <= 4; ++k) {
        const std::vector<float>& list = *wrong[k - 1];
        // The right answer displaces the wrong one of its row: at position 2, rows 1, 3 and 4 show
        // wrong_list1, wrong_list3 and wrong_list4, and wrong_list2 is not shown for this task.
        if (k == correct_list[t])
            answer_text(k, at_or_missing(answer_list, task_current));
        else
            answer_text(k, t < list.size() ? n(static_cast<int>(list[t])) : missing);
    }
}

void cs_book::f_test_names() {
    pugi::xml_document doc;
    if (xml_kanji) engine::xml::load(doc, xml_kanji->text, xml_kanji->path);
    const auto items = engine::xml::select_nodes(doc, "index/item");
    // Only full tests are listed: 50 kanji give 50 / 20 = 2 tests and the last ten stay out.
    // Without a list asset the document is empty and so is the list.
    entry_total = std::clamp(static_cast<int>(items.size()) / tasks, 0, max_tests);
    // Entry k is test k, the number a tap hands to f_book_test. Its title counts kanji from 1, so
    // entry 1 reads 21 - 40.
    for (int k = 0; k < entry_total; ++k)
        entry_list.push_back("漢字 " + n(tasks * k + 1) + " - " + n(tasks * k + tasks));
}

void cs_book::f_book_test(int num) {
    page_total = tasks - 1;
    task_current = 0;
    // Test 2 gets 40, from which f_test_list takes the uids 41 to 60.
    book_uid = tasks * num;
    task_list.clear();
    answer_list.clear();
    uid_list.clear();
    const auto& passed = cs_main::player.exp0;
    const bool done = std::find(passed.begin(), passed.end(), num) != passed.end();
    for (std::size_t i = 0; i < tasks; ++i) {
        correct_list[i] = engine::random::range(1, 5);
        // A passed test has its marks copied from the newly drawn positions, so each task shows a
        // black check and scoring gives 20/20 without effects.
        check_list[i] = done ? correct_list[i] : 0;
    }
    test_done = done;
    test_lock = !done;
    engine::set_active(page_child(book_test, "gui_text"), false);
    engine::set_active(page_child(book_test, "gui_task"), true);
    // From here page turns step through tasks instead of list pages, and f_test_score needs this
    // state to record a pass.
    cs_main::gui_state = "book_test1";
    // Reads the texts that f_test_load shows, so it has to come first.
    f_test_list();
    f_test_load();
    show_pages(true, true, false, false, false);
    start_desk_work();
}

void cs_book::f_test_list() {
    pugi::xml_document doc;
    // On failure the lists stay empty, and the test's pages show the placeholder for the task and
    // the answers.
    if (!xml_kanji || !engine::xml::load(doc, xml_kanji->text, xml_kanji->path)) {
        engine::log::warn("cs_book: the kanji list is missing or does not parse");
        return;
    }
    const std::string& lang = cs_main::lang_code();
    for (pugi::xml_node item : doc.child("index").children("item")) {
        const int uid = engine::parse_int_or(text_lookup::inner_text(item.child("uid")), 0);
        // The lower bound is excluded and the upper included. A uid that does not parse counts as
        // 0 and falls out here for each test, the first included.
        if (uid <= book_uid || uid > book_uid + tasks) continue;
        const std::vector<pugi::xml_node> answer = text_lookup::localised(item, lang, "text");
        const pugi::xml_node task =
            cs_main::sett.lang == "cn" ? item.child("cn").child("task") : item.child("task");
        // The three lists grow together, with the placeholder for an absent text, so index t names
        // the same kanji in each. Tasks keep the document's order and are not sorted by uid.
        uid_list.push_back(uid);
        answer_list.push_back(answer.empty() ? missing : text_lookup::inner_text(answer[0]));
        task_list.push_back(task ? text_lookup::inner_text(task) : missing);
    }
    if (task_list.size() < tasks)
        engine::log::warn("cs_book: kanji test ", book_uid / tasks, " has ", task_list.size(),
                          " of its ", tasks, " tasks");
}

void cs_book::f_test_load() {
    const int t = task_current;
    set_sprite(book_base, spr_notepage);
    set_marks();
    ui::set_text(page_child(book_test, "gui_title"),
                 "漢字試験 (" + n(t + 1) + "/" + n(page_total + 1) + ")");
    ui::set_text(page_child(book_test, "gui_task"), at_or_missing(task_list, t));
    show_answers(true);
    const int count = static_cast<int>(answer_list.size());
    // Wrong answers are borrowed from other tasks of the same test: the four that follow, or near
    // the end those nine to six places before. With 20 answers, task index 15 borrows 16 to 19 and
    // index 16 borrows 7 to 10. Neither span contains t, and the right row shows t's own answer
    // instead of a borrowed one.
    const int base = t <= count - 5 ? t : t - 10;
    const int right = correct_list[static_cast<std::size_t>(std::clamp(t, 0, tasks - 1))];
    for (int k = 1; k <= 4; ++k)
        answer_text(k, at_or_missing(answer_list, k == right ? t : base + k));
}

}  // namespace game
