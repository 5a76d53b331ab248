/*
 * Turns the pages of the book panel, keeps the player's answer marks and scores the tests. Page
 * turns enter at f_book_next and f_book_prev, which read cs_main::gui_state: the survey and the
 * two tests step task_current and load one task, while the catalogues step page_current and redraw
 * the entry rows. Marks live in check_list and are compared with correct_list, both indexed by
 * task_current, so both must be filled before a task is loaded. Turning past the last task of a
 * test scores it, which freezes the marks and leaves the tasks open for looking back.
 */
#include "game/minigames/cs_book.h"

#include <algorithm>
#include <cmath>

#include "engine/core/colour.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/avatar/cs_body.h"
#include "game/core/item_value.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/ui_bridge.h"

namespace game {

namespace {
constexpr float mark_top = 108.0f;   // canvas units: the mark beside answer k stands at
constexpr float mark_step = 118.0f;  // mark_top - mark_step * k

// Codes that may name a record: digits, letters, "_" and "-".
bool plain_code(std::string_view s) {
    // The empty key is tested separately because all_of is true for an empty range.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               c == '_' || c == '-';
    });
}

// Answer 1 sits at 108 - 118 = -10 and answer 4 at 108 - 472 = -364.
void place_mark(engine::object* mark, int k) {
    auto* rt = engine::component_on<engine::rect_transform>(mark);
    if (!rt) return;
    rt->anchored_position.y = mark_top - mark_step * static_cast<float>(k);
}

void tint(engine::object* o, const engine::colour& c) {
    if (auto* g = engine::component_on<engine::image>(o)) g->colour = c;
}
}  // namespace

// The system and message documents are searched by text, so "survey3" is a valid key there; the
// others need a key that passes is_uid and parses as an int. A refused key gives an empty node,
// which tests false.
pugi::xml_node cs_book::f_find_item(cs_main::data_doc doc, std::string_view key) {
    if (!plain_code(key)) return {};
    const bool numbered = doc != cs_main::data_doc::system && doc != cs_main::data_doc::message;
    if (!numbered) return cs_main::index(doc).find(key);
    const std::optional<int> number =
        item_value::is_uid(key) ? engine::parse_int(key) : std::optional<int>();
    return number ? cs_main::index(doc).find_number(*number) : pugi::xml_node();
}

// A price of 100 becomes 200, or 160 at luck 2 and 300 at luck -2. Rounding shows in the cheaper
// case: 7 gives 14 / 1.25 = 11.2, charged as 11.
int cs_book::f_menu_price(int price, int luck) {
    const float doubled = 2.0f * static_cast<float>(price);
    if (luck == 2) return static_cast<int>(std::nearbyint(doubled / 1.25f));
    if (luck == -2) return static_cast<int>(std::nearbyint(doubled * 1.5f));
    return static_cast<int>(doubled);
}

engine::object* cs_book::page_child(const engine::ref<engine::object>& page,
                                    const char* path) const {
    engine::object* o = page ? page->find_child(path) : nullptr;
    if (!o) engine::log::warn("cs_book: the page has no '", path, "'");
    return o;
}

void cs_book::show_pages(bool base, bool test, bool index, bool page, bool write) {
    engine::set_active(book_base, base);
    engine::set_active(book_test, test);
    engine::set_active(book_index, index);
    engine::set_active(book_page, page);
    engine::set_active(book_write, write);
}

void cs_book::show_answers(bool on) {
    static constexpr const char* names[4] = {"gui_answer1", "gui_answer2", "gui_answer3",
                                             "gui_answer4"};
    for (const char* n : names) engine::set_active(page_child(book_test, n), on);
}

void cs_book::answer_text(int k, const std::string& s) {
    const std::string name = "gui_answer" + std::to_string(k);
    ui::set_text(page_child(book_test, name.c_str()), std::to_string(k) + ") " + s);
}

// The check beside the marked answer; on a scored test a wrong mark gets the cross and the
// check moves, in red, beside the right answer.
void cs_book::set_marks() {
    engine::object* check = page_child(book_test, "gui_check");
    engine::object* cross = page_child(book_test, "gui_cross");
    // Takes back the red that a wrongly answered task may have left on the check.
    tint(check, engine::colour::black);
    engine::set_active(cross, false);
    // After scoring, task_current equals tasks, one past the end of the arrays, so the range is
    // tested before check_list is read.
    const bool on_task = task_current >= 0 && task_current < tasks;
    const int marked = on_task ? check_list[static_cast<std::size_t>(task_current)] : 0;
    engine::set_active(check, marked != 0);
    if (marked == 0) return;
    place_mark(check, marked);
    const bool test_page = cs_main::gui_state != "book_survey";
    const int right = correct_list[static_cast<std::size_t>(task_current)];
    // With a mark on 2 and the right answer 4, the cross goes to y = -128 and the red check to y =
    // -364.
    if (test_page && test_done && marked != right) {
        place_mark(check, right);
        tint(check, engine::colour::red);
        place_mark(cross, marked);
        engine::set_active(cross, true);
    }
}

// A new mark replaces the earlier one until the test is scored; from then on test_done turns each
// tap away.
void cs_book::f_book_answer(int num) {
    if (test_done || num < 1 || num > 4 || task_current < 0 || task_current >= tasks) return;
    check_list[static_cast<std::size_t>(task_current)] = num;
    engine::object* check = page_child(book_test, "gui_check");
    place_mark(check, num);
    engine::set_active(check, true);
    if (cs_main* m = cs_main::manager())
        if (auto* body = engine::component_on<cs_body>(m->obj_player)) body->f_hand_write();
}

void cs_book::f_test_score() {
    int right = 0, answered = 0;
    for (std::size_t i = 0; i < tasks; ++i) {
        if (check_list[i] != 0) ++answered;
        // Right positions run from 1 to 4, so an unanswered 0 cannot count as right.
        if (check_list[i] == correct_list[i]) ++right;
    }
    if (answered < tasks) {
        cs_message::f_gui_message("testcheck");
        return;
    }
    // Effects are given once. 19 or 20 right raise science by 5, 9 or fewer lower it by 1, and 10
    // to 18 leave it alone, while the grade receives the count in each case. A test passed earlier
    // arrives with test_done set and just shows its result.
    if (!test_done) {
        if (right >= 19) {
            cs_main::f_skill_effect("science", 5.0f);
            // The test is stored by its list position: book_uid 60 becomes 3, the number that
            // f_book_test and f_entries_update search for.
            if (cs_main::gui_state == "book_test1") cs_main::player.exp0.push_back(book_uid / 20);
        } else if (right <= 9) {
            cs_main::f_skill_effect("science", -1.0f);
        }
        cs_main::f_grade_effect(right);
    }
    test_done = true;
    // One past the last task: turning forward scores again without effects, and turning back loads
    // index 19, where set_marks now shows a wrong mark.
    task_current = tasks;
    engine::set_active(page_child(book_test, "gui_check"), false);
    engine::set_active(page_child(book_test, "gui_cross"), false);
    show_answers(false);
    ui::set_text(page_child(book_test, "gui_title"), cs_message::f_gui_string("score"));
    ui::set_text(page_child(book_test, "gui_task"),
                 std::to_string(right) + "/" + std::to_string(tasks));
}

// page_total holds the last index here, not a count: 6 for the survey and 19 for a test. A turn
// from index 18 loads 19, and the next one ends the notebook.
void cs_book::notebook_next() {
    const std::string& s = cs_main::gui_state;
    if (s == "book_survey") {
        if (task_current < page_total) {
            ++task_current;
            f_survey_load("survey" + std::to_string(task_current));
        } else {
            f_survey_end();
        }
    } else if (task_current < page_total) {
        ++task_current;
        if (s == "book_math")
            f_math_load();
        else
            f_test_load();
    } else {
        f_test_score();
    }
}

void cs_book::notebook_prev() {
    const std::string& s = cs_main::gui_state;
    if (task_current > 0) {
        --task_current;
        if (s == "book_survey")
            f_survey_load("survey" + std::to_string(task_current));
        else if (s == "book_math")
            f_math_load();
        else
            f_test_load();
    } else if (s == "book_test1" && !test_lock) {
        // The state changes first because f_book_build chooses the list to fill from it, and
        // f_book_index the sprite.
        cs_main::gui_state = "book_test";
        f_book_build();
        f_book_index();
    }
}

void cs_book::f_book_next() {
    const std::string& s = cs_main::gui_state;
    // f_survey_end leaves this state behind, so its closing page cannot be turned.
    if (s == "disable") return;
    if (s == "book_survey" || s == "book_math" || s == "book_test1") {
        notebook_next();
    } else if (page_current < page_total) {
        ++page_current;
        ui::set_text(book_pagination.get(),
                     std::to_string(page_current) + "/" + std::to_string(page_total));
        f_entries_update();
    }
}

void cs_book::f_book_prev() {
    const std::string& s = cs_main::gui_state;
    if (s == "disable") return;
    if (s == "book_survey" || s == "book_math" || s == "book_test1") {
        notebook_prev();
    } else if (page_current > 1) {
        // Catalogue pages count from 1, unlike task_current, which counts from 0.
        --page_current;
        ui::set_text(book_pagination.get(),
                     std::to_string(page_current) + "/" + std::to_string(page_total));
        f_entries_update();
    }
}

}  // namespace game
