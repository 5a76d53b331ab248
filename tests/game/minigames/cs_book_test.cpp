/*
 * Exercises the book panel in its different modes: survey, arithmetic and kanji tests, recipe and
 * menu lists, the song list and the writing page. CsBookTest adds a small hand-written panel to
 * the minigame rig and feeds it inline documents, so expected values can be worked out from the
 * text here; CsBookContentTest repeats the main paths on the shipped template. A typical case sets
 * static cs_main state, opens a book by id through cs_main, drives cs_book's page methods and
 * reads back panel texts, player values and gui_state. Documents and player values are put in
 * place before the opening, because the opening reads them. Many cases jump by writing
 * task_current directly, then call a load or next method to act on that page.
 */
#include "game/minigames/cs_book.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/resource/resources.h"
#include "engine/scene/type_registry.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/interaction/cs_action.h"
#include "game/looks/cs_clothes.h"
#include "game/minigames/cs_piano.h"
#include "game/registry.h"
#include "game/town/cs_screen.h"
#include "tests/game/minigames/minigame_fixture.h"

namespace game::testing {
namespace {

// Builds the panel as a JSON object that starts inactive, so a test sees it only after an opening.
// The cs_book fields hold full paths from gui_main, so renaming a child here means changing its
// path in the component too.
std::string book_panel_json() {
    std::string entries;
    // Entry names count from 1 while f_book_entry takes an index from 0, so book_entry1 is reached
    // with f_book_entry(0). Seven entries make one list page, which the paging test relies on.
    for (int k = 1; k <= 7; ++k) {
        if (k > 1) entries += ",";
        entries += R"({"name": "book_entry)" + std::to_string(k) + R"(",
          "components": [{"type": "image"}], "children": [
          {"name": "gui_text", "components": [{"type": "text"}]},
          {"name": "gui_price", "children": [
             {"name": "gui_text", "components": [{"type": "text"}]}]}]})";
    }
    std::string answers;
    // Each answer brings its own leading comma because the answers are joined on after gui_cross,
    // which is already in the children list.
    for (int k = 1; k <= 4; ++k)
        answers += R"(,{"name": "gui_answer)" + std::to_string(k) +
                   R"(", "components": [{"type": "text"}]})";
    return R"({"name": "gui_book", "active": false,
     "components": [{"type": "cs_book",
       "book_base": "gui_main/gui_book/book_base", "book_index": "gui_main/gui_book/book_index",
       "book_page": "gui_main/gui_book/book_page", "book_write": "gui_main/gui_book/book_write",
       "book_test": "gui_main/gui_book/book_test",
       "book_pagination": "gui_main/gui_book/book_pagination",
       "book_stats": "gui_main/gui_book/book_stats",
       "spr_book": "book", "spr_notebook": "notebook", "spr_notepage": "notepage"}],
     "children": [
       {"name": "book_base", "components": [{"type": "image"}]},
       {"name": "book_index", "children": [)" +
           entries + R"(]},
       {"name": "book_page", "children": [
          {"name": "gui_title", "components": [{"type": "text"}]},
          {"name": "gui_text", "components": [{"type": "text"}]},
          {"name": "gui_recipe_time", "components": [{"type": "text"}]},
          {"name": "gui_recipe_img", "children": [
             {"name": "img", "components": [{"type": "image", "sprite": "old"}]}]}]},
       {"name": "book_write", "children": [
          {"name": "book_input", "components": [{"type": "text"}, {"type": "input_field"}]}]},
       {"name": "book_test", "children": [
          {"name": "gui_title", "components": [{"type": "text"}]},
          {"name": "gui_text", "components": [{"type": "text"}]},
          {"name": "gui_task", "components": [{"type": "text"}]},
          {"name": "gui_check", "components": [{"type": "image"}, {"type": "rect_transform"}]},
          {"name": "gui_cross", "components": [{"type": "image"}, {"type": "rect_transform"}]})" +
           answers + R"(]},
       {"name": "book_pagination", "components": [{"type": "text"}]},
       {"name": "book_stats", "components": [{"type": "text"}]}]})";
}

// Puts the panel in just before the last closing bracket of the shared rig, making it the final
// element of that array. The leading comma is valid only while the array already has an element,
// and the position holds only while the rig's last bracket closes its list of children.
std::string book_rig() {
    std::string rig = minigame_rig_json;
    rig.insert(rig.rfind(']'), "," + book_panel_json());
    return rig;
}

// Wraps text in an asset held by shared_ptr, so that a component's document can be swapped without
// touching the resource files. The name and path stay "kanji" even when the piano test uses it for
// songs.
std::shared_ptr<engine::text_asset> doc(std::string text) {
    auto a = std::make_shared<engine::text_asset>();
    a->name = a->path = "kanji";
    a->text = std::move(text);
    return a;
}

// `count` kanji items with uids 1..count: answer "a<uid>", question "q<uid>", "c<uid>" in cn.
std::string kanji_doc(int count) {
    std::string s = "<index>";
    for (int u = 1; u <= count; ++u) {
        const std::string n = std::to_string(u);
        s += "<item><uid>" + n + "</uid><text>a" + n + "</text><task>q" + n + "</task><cn><task>c" +
             n + "</task></cn></item>";
    }
    return s + "</index>";
}

// Six questions; survey3's answers all name skill 3, survey2's first is the money bonus and
// survey6's first names no skill.
const char* survey_items = R"(
  <item><uid>survey0</uid><text>Welcome</text><ja><text>ようこそ</text></ja></item>
  <item><uid>survey1</uid><text>Q1</text><choice>A</choice><choice>B</choice><choice>C</choice>
    <choice>D</choice><ja><choice>一</choice></ja>
    <effect>0</effect><effect>1</effect><effect>2</effect><effect>3</effect></item>
  <item><uid>survey2</uid><text>Q2</text><choice>A</choice><choice>B</choice><choice>C</choice>
    <choice>D</choice><effect>999</effect><effect>0</effect><effect>1</effect><effect>2</effect></item>
  <item><uid>survey3</uid><text>Q3</text><choice>A</choice><choice>B</choice><choice>C</choice>
    <choice>D</choice><effect>3</effect><effect>3</effect><effect>3</effect><effect>3</effect></item>
  <item><uid>survey4</uid><text>Q4</text><choice>A</choice><choice>B</choice><choice>C</choice>
    <choice>D</choice><effect>4</effect><effect>5</effect><effect>4</effect><effect>5</effect></item>
  <item><uid>survey5</uid><text>Q5</text><choice>A</choice><choice>B</choice><choice>C</choice>
    <choice>D</choice><effect>5</effect><effect>4</effect><effect>3</effect><effect>2</effect></item>
  <item><uid>survey6</uid><text>Q6</text><choice>A</choice><choice>B</choice><choice>C</choice>
    <choice>D</choice><effect>12</effect><effect>1</effect><effect>2</effect><effect>3</effect></item>
  <item><uid>thankyou</uid><text>Thank you</text></item>
  <item><uid>score</uid><text>Score</text></item>)";

// The uids 33001 to 33003 are the ones the menu test expects as dishes; 30001 and 32001 serve as
// ingredients. Toast is the only item with a translated name, and uid 12 is there to show that a
// short uid is found as well.
const char* food_items = R"(<index>
  <item><uid>30001</uid><name>Cola</name><price>150</price></item>
  <item><uid>32001</uid><name>Flour</name><price>10</price></item>
  <item><uid>33001</uid><name>Toast</name><ja><name>トースト</name></ja><price>150</price></item>
  <item><uid>33002</uid><name>Soup</name><price>125</price></item>
  <item><uid>33003</uid><name>Tea</name><price>25</price></item>
  <item><uid>12</uid><name>Short</name><price>1</price></item>
</index>)";

// The recipes are deliberately out of uid order, with 33003 first, so the sorted lists expected by
// the tests cannot come from document order. 30001 has a recipe but must stay off the menu. The
// opt entry carries attr 10, which the recipe page shows as +10%.
const char* recipe_items = R"(<index>
  <item><uid>33003</uid><req>99801</req><req>32001</req><opt attr="10">30001</opt>
    <time>10</time></item>
  <item><uid>33001</uid><req>99801</req><time>5</time></item>
  <item><uid>33002</uid><req>99801</req><time>5</time></item>
  <item><uid>30001</uid><req>99801</req><time>1</time></item>
</index>)";

// Loading replaces the whole tree, so nodes taken from the earlier one are no longer valid and the
// index must be rebuilt at once. A failed ASSERT returns from this helper only; the calling test
// goes on with the failure recorded.
void load_doc(cs_main::data_doc d, const std::string& text) {
    ASSERT_TRUE(cs_main::document(d).load_string(text.c_str()));
    cs_main::reindex(d);
}

// Keeps the book and a player with clothes at hand and reads results through the panel's own
// objects, so the tests check what is displayed as well as what is stored. The player is needed
// because opening a test changes the held item.
class CsBookTest : public MinigameTest {
protected:
    const char* rig_text() const override {
        // The static string is built once and outlives the call, which keeps the returned pointer
        // valid; a local string would leave it dangling.
        static const std::string rig = book_rig();
        return rig.c_str();
    }
    void SetUp() override {
        // The base set-up comes first because it provides the rig, m and the base documents that
        // the rest adds to. The system and message documents are extended so their other items
        // remain, while food and recipes are replaced outright. The recipe book is built last,
        // once both of its documents are loaded.
        MinigameTest::SetUp();
        book = at("gui_book").get<cs_book>();
        player = &spawn(R"({"name": "obj_player", "components": [{"type": "cs_clothes"}]})");
        m->obj_player = engine::ref<engine::object>(player);
        pugi::xml_node system = cs_main::xml_system.child("index");
        pugi::xml_document extra;
        ASSERT_TRUE(
            extra.load_string((std::string("<index>") + survey_items + "</index>").c_str()));
        // The items are deep copies, since extra is destroyed when SetUp returns. The index is
        // rebuilt after the loop so that survey items can be found by uid.
        for (pugi::xml_node item : extra.child("index").children()) system.append_copy(item);
        cs_main::reindex(cs_main::data_doc::system);
        pugi::xml_node lines = cs_main::xml_message.child("index");
        pugi::xml_node line = lines.append_child("item");
        line.append_child("uid").text().set("testcheck");
        line.append_child("text").text().set("Check again.");
        cs_main::reindex(cs_main::data_doc::message);
        load_doc(cs_main::data_doc::food, food_items);
        load_doc(cs_main::data_doc::recipes, recipe_items);
        m->f_build_rbook();
        cs_main::player.daycount = 1;  // grades go to weekday 1
    }
    void open(const char* id) { m->f_book_open(id); }
    std::string test_text(const char* name) {
        return text("gui_book/book_test/" + std::string(name));
    }
    bool test_shown(const char* name) {
        // Reads the object's own active flag, so the result does not depend on whether a parent is
        // hidden.
        return at("gui_book/book_test/" + std::string(name)).active_self();
    }
    std::string answer(int k) { return test_text(("gui_answer" + std::to_string(k)).c_str()); }
    float mark_y(const char* name) {
        return ui::anchored_position(&at("gui_book/book_test/" + std::string(name))).y;
    }
    engine::object& entry(int k) {
        return at("gui_book/book_index/book_entry" + std::to_string(k));
    }
    // Marks the open test with `right` right answers, the rest wrong.
    void mark(int right) {
        // A wrong answer is the position after the right one, wrapping from 4 to 1: 2 % 4 + 1 is 3
        // and 4 % 4 + 1 is 1. It therefore stays within 1 to 4, counts as answered and never
        // equals the right one. The right answers come first, so mark(19) leaves only task 19
        // wrong.
        for (std::size_t i = 0; i < cs_book::tasks; ++i)
            book->check_list[i] =
                static_cast<int>(i) < right ? book->correct_list[i] : book->correct_list[i] % 4 + 1;
    }
    std::string held() { return player->get<cs_clothes>()->held; }
    // Slot 0 belongs to weekday 1, which SetUp selects through daycount.
    int grade() { return cs_main::player.grades[0]; }

    cs_book* book = nullptr;
    engine::object* player = nullptr;
};

TEST_F(CsBookTest, TheSurveySetsTheStartingSkillsAndMoneyFromItsAnswers) {
    // These values must vanish: opening the survey clears the skills and sets the money to 25000,
    // whatever the player had before.
    cs_main::player.skills.fill(7);
    cs_main::player.money = 100;
    cs_main::gui_state = "none";
    open("book_survey");
    EXPECT_EQ(cs_main::player.skills[0], 0);
    EXPECT_EQ(cs_main::player.money, 25000);
    EXPECT_EQ(test_text("gui_title"), "School Survey (1/7)");
    EXPECT_EQ(test_text("gui_text"), "Welcome");
    EXPECT_FALSE(test_shown("gui_answer1"));
    // The picks are positions, looked up in each question's effect list: 4 gives skill 3, 1 gives
    // the 999 bonus, 2 gives skill 3 again, then 1 gives skill 4, 1 gives skill 5, and the last 1
    // gives effect 12. At ten points per answer that makes 20, 10 and 10, and the bonus lifts the
    // money from 25000 to 30000.
    const int picks[6] = {4, 1, 2, 1, 1, 1};
    for (int p = 0; p < 6; ++p) {
        // The page is turned before answering because page 0 is the welcome text and has no
        // choices. Question p + 1 is thus shown while task_current is p + 1.
        book->f_book_next();
        EXPECT_EQ(test_text("gui_text"), "Q" + std::to_string(p + 1));
        EXPECT_EQ(answer(2), "B");
        // The sixth pick is held back so that the next page turn finds one question unanswered.
        if (p < 5) book->f_book_answer(picks[p]);
    }
    book->f_book_next();  // five answers are not enough
    EXPECT_EQ(said(), "Check again.");
    EXPECT_EQ(book->task_current, 6);
    EXPECT_EQ(cs_main::player.money, 25000);

    book->f_book_answer(picks[5]);
    book->f_book_next();
    EXPECT_EQ(test_text("gui_title"), "School Survey (8/7)");
    EXPECT_EQ(test_text("gui_text"), "Thank you");
    EXPECT_FALSE(test_shown("gui_answer1"));
    EXPECT_EQ(cs_main::player.money, 30000);   // the 999 answer
    EXPECT_EQ(cs_main::player.skills[3], 20);  // two answers on one skill
    EXPECT_EQ(cs_main::player.skills[4], 10);
    EXPECT_EQ(cs_main::player.skills[5], 10);
    EXPECT_EQ(cs_main::player.skills[1] + cs_main::player.skills[2], 0);
    EXPECT_TRUE(logged_containing("survey6 answer 1"));  // effect 12 names no skill
    EXPECT_EQ(cs_main::gui_state, "disable");
    EXPECT_EQ(cs_main::player.timecount, 8.0f);
    book->f_book_next();  // the thank-you page turns no further
    EXPECT_EQ(cs_main::player.money, 30000);
    step_seconds(1.2f);
    EXPECT_EQ(cs_loader::level_to_load, "scene_apart");
}

TEST_F(CsBookTest, SurveyTextsFallBackToTheUntranslatedOnes) {
    // survey0 has a translated text, so it shows in Japanese. survey1 has none and falls back to
    // Q1. Its choices fall back as a whole: the single translated choice would leave three
    // positions empty, so all four come from the untranslated list.
    cs_main::sett.lang = "ja";
    open("book_survey");
    EXPECT_EQ(test_text("gui_text"), "ようこそ");
    book->f_book_next();
    EXPECT_EQ(test_text("gui_text"), "Q1");
    EXPECT_EQ(answer(1), "A");  // one translated choice is not a list
    book->f_book_prev();
    EXPECT_EQ(book->task_current, 0);
    book->f_book_prev();  // no page before the first
    EXPECT_EQ(book->task_current, 0);
}

TEST_F(CsBookTest, ArithmeticTasksAreWrittenFromTheirOperands) {
    // The operands are not always printed as given. In row 4 the operands are 3 and 7, and the
    // dividend is their product 21, so the division comes out whole. In the gap tasks 12 to 15 the
    // blank stands for a value to find: row 15 has -5 as its third operand, prints 3 + 4 - 5 = 2
    // as the result and expects -5 back.
    struct row {
        int number, a, b, c;
        const char* text;
        int answer;
    } rows[] = {{1, 3, 12, 0, "3+12=", 15},         {2, 10, 49, 0, "10-49=", -39},
                {3, 2, 11, 0, "2*11=", 22},         {4, 3, 7, 0, "21/3=", 7},
                {5, 1, 2, 3, "1+2+3=", 6},          {6, 1, 2, 49, "1+2-49=", -46},
                {7, 1, 2, 3, "(1+2)*3=", 9},        {8, 1, 2, 3, "1+2*3=", 7},
                {9, 100, 998, 0, "100+998=", 1098}, {10, 100, 998, 0, "100-998=", -898},
                {11, 2, 5, 3, "4*(5+6)/2=", 22},    {12, 4, 6, 0, "__*4=24", 6},
                {13, 4, 6, 0, "__ /4=6", 24},       {14, 1, 2, 3, "1+__+2=6", 3},
                {15, 3, 4, -5, "__+3+4=2", -5},     {16, 20, 5, 6, "20-5=__+6", 9},
                {17, 20, 5, 6, "20-__=5+6", 9},     {18, 9, -10, 1, "9+__=-10*1", -19},
                {19, 3, 11, 0, "33/__=3", 11},      {20, 3, 11, 0, "3*__=33", 11}};
    // The task number goes with both checks, so a failure names the row that broke.
    for (const row& r : rows) {
        const cs_book::math_task t = cs_book::f_math_task(r.number, r.a, r.b, r.c);
        EXPECT_EQ(t.text, r.text) << r.number;
        EXPECT_EQ(t.answer, r.answer) << r.number;
    }
}

TEST_F(CsBookTest, DistractorsAreDrawnAroundTheAnswerAndNeverEqualIt) {
    book->f_wrong_answers(0, 0);
    EXPECT_EQ(book->wrong_list1[0], 1.0f);  // 0 drawn from an empty range, bumped off 0
    // One negative and one positive answer cover both directions of the range. The draw is random,
    // so 200 rounds are run to give collisions with the answer a fair chance to occur.
    for (int answer : {-7, 12}) {
        for (int i = 0; i < 200; ++i) {
            // Both lists are emptied so that index 0 holds this round's draw and not an earlier
            // one.
            book->wrong_list1.clear();
            book->wrong_list2.clear();
            book->f_wrong_answers(answer, 0);
            const float w1 = book->wrong_list1[0], w2 = book->wrong_list2[0];
            // The range runs from 0 to just short of twice the answer on its own side of zero. For
            // 12 it is 0 to 23, for -7 it is -13 to 0. Only the first distractor is held to these
            // bounds; the second is checked just for being different from the answer and from the
            // first.
            const float lo = answer < 0 ? 2.0f * answer + 1.0f : 0.0f;
            const float hi = answer < 0 ? 0.0f : 2.0f * answer - 1.0f;
            EXPECT_GE(w1, lo) << answer;
            EXPECT_LE(w1, hi + 1.0f) << answer;  // a bump off the answer may step past
            EXPECT_NE(w1, static_cast<float>(answer));
            EXPECT_NE(w2, static_cast<float>(answer));
            EXPECT_NE(w2, w1);
        }
    }
}

TEST_F(CsBookTest, TheArithmeticTestSpendsStaminaAndShowsItsTask) {
    engine::object& spot = spawn(R"({"name": "desk", "components": [
        {"type": "cs_action", "stamina": 3}]})");
    // The cost comes from the cs_action on the spot the player is using: 10 stamina less 3 leaves
    // 7. The spot has to be set before the opening, as that is when the stamina is spent.
    cs_main::date_spot = engine::ref<engine::object>(&spot);
    cs_main::player.stamina = 10;
    open("book_math");
    EXPECT_EQ(cs_main::player.stamina, 7);
    EXPECT_EQ(held(), "90004");
    EXPECT_EQ(book->task_list.size(), 20u);
    EXPECT_EQ(test_text("gui_title"), "算数試験 (1/20)");
    EXPECT_EQ(test_text("gui_task"), book->task_list[0]);
    EXPECT_FALSE(test_shown("gui_text"));
    // correct_list holds the position of the right answer, from 1 to 4, and not its value. With
    // position 3, answer 3 shows answer_list[0], while answers 1, 2 and 4 show the first elements
    // of wrong lists 1, 2 and 4; wrong_list3 goes unshown for that task.
    const int right = book->correct_list[0];
    const std::vector<float>* wrong[4] = {&book->wrong_list1, &book->wrong_list2,
                                          &book->wrong_list3, &book->wrong_list4};
    for (int k = 1; k <= 4; ++k) {
        // The distractors are stored as floats, so they are cut to int first; printing them
        // directly would add decimals.
        const std::string shown = k == right ? book->answer_list[0]
                                             : std::to_string(static_cast<int>((*wrong[k - 1])[0]));
        EXPECT_EQ(answer(k), std::to_string(k) + ") " + shown);
    }
}

TEST_F(CsBookTest, ScoringGivesItsEffectsOncePerOpening) {
    // Science starts at 10 in each row. 20 or 19 right answers add 5, 10 leave it alone and 9 take
    // away 1, while the grade is simply the number of right answers.
    struct row {
        int right, science, grade;
    } rows[] = {{20, 15, 20}, {19, 15, 19}, {10, 10, 10}, {9, 9, 9}};
    for (const row& r : rows) {
        cs_main::player.skills[0] = 10;
        cs_main::player.grades[0] = 0;
        // Opening again clears the scored state left by the row before; without that, the second
        // row would show its score with no effect on skill or grade.
        open("book_math");
        mark(r.right);
        // Jumps to the last task, since turning on from task 19 is what starts the scoring.
        book->task_current = 19;
        book->f_book_next();
        EXPECT_EQ(cs_main::player.skills[0], r.science) << r.right;
        EXPECT_EQ(grade(), r.grade) << r.right;
        EXPECT_EQ(test_text("gui_task"), std::to_string(r.right) + "/20");
        EXPECT_EQ(test_text("gui_title"), "Score");
        EXPECT_FALSE(test_shown("gui_answer1"));
        book->f_book_next();  // the score again, without effects
        book->f_book_prev();
        book->f_book_next();
        EXPECT_EQ(grade(), r.grade) << r.right;
        EXPECT_EQ(cs_main::player.skills[0], r.science) << r.right;
    }
    EXPECT_TRUE(cs_main::player.exp0.empty());  // arithmetic records no test
}

TEST_F(CsBookTest, AnUnansweredTaskStopsTheScoring) {
    open("book_math");
    mark(20);
    // 0 means no answer yet. The other nineteen tasks are right, so this one gap alone must hold
    // back the grade and keep the book on the last task.
    book->check_list[7] = 0;
    book->task_current = 19;
    book->f_book_next();
    EXPECT_EQ(said(), "Check again.");
    EXPECT_EQ(grade(), 0);
    EXPECT_FALSE(book->test_done);
    EXPECT_EQ(book->task_current, 19);
}

TEST_F(CsBookTest, MarksShowTheChoiceAndAfterScoringTheCorrection) {
    open("book_math");
    book->task_current = 0;
    book->f_math_load();
    EXPECT_FALSE(test_shown("gui_check"));
    // The answers are 118 units apart, starting at -10, so position k puts its mark at -10 - 118 *
    // (k - 1); position 3 gives -246.
    const float rows[4] = {-10.0f, -128.0f, -246.0f, -364.0f};
    for (int k = 1; k <= 4; ++k) {
        book->f_book_answer(k);
        EXPECT_TRUE(test_shown("gui_check"));
        EXPECT_EQ(mark_y("gui_check"), rows[k - 1]);
    }
    mark(0);  // every task wrong
    book->task_current = 19;
    book->f_book_next();
    book->f_book_prev();  // task 19 with its correction
    // After scoring the two marks split: the check moves to the right answer and turns red, and
    // the cross takes the position the player chose. Before scoring, the check alone followed the
    // choice.
    const int right = book->correct_list[19], wrong = book->check_list[19];
    EXPECT_EQ(mark_y("gui_check"), rows[right - 1]);
    EXPECT_EQ(at("gui_book/book_test/gui_check").get<engine::image>()->colour, engine::colour::red);
    EXPECT_TRUE(test_shown("gui_cross"));
    EXPECT_EQ(mark_y("gui_cross"), rows[wrong - 1]);
    book->f_book_answer(right);  // a scored test takes no more answers
    EXPECT_EQ(book->check_list[19], wrong);
}

TEST_F(CsBookTest, KanjiTestsAreListedInBlocksOfTwenty) {
    // Only full blocks are listed: 45 items give two tests and leave five items over, and 19 give
    // none. 700 items would fill 35 blocks, yet the list stops at 32.
    struct row {
        int items, tests;
    } rows[] = {{45, 2}, {19, 0}, {700, 32}};
    for (const row& r : rows) {
        book->xml_kanji = doc(kanji_doc(r.items));
        open("book_test");
        EXPECT_EQ(book->entry_total, r.tests) << r.items;
    }
    book->xml_kanji = doc(kanji_doc(45));
    open("book_test");
    EXPECT_EQ(text("gui_book/book_index/book_entry1/gui_text"), "漢字 1 - 20");
    EXPECT_EQ(text("gui_book/book_index/book_entry2/gui_text"), "漢字 21 - 40");
    EXPECT_FALSE(entry(3).active_self());
    EXPECT_EQ(at("gui_book/book_base").get<engine::image>()->sprite, "notebook");
}

TEST_F(CsBookTest, AKanjiTestBorrowsItsDistractorsFromItsOwnTasks) {
    book->xml_kanji = doc(kanji_doc(45));
    open("book_test");
    // Index 1 is the second block, so its tasks are uids 21 to 40 and gui_state carries the block
    // number as a suffix.
    book->f_book_entry(1);
    EXPECT_EQ(cs_main::gui_state, "book_test1");
    EXPECT_EQ(book->uid_list.front(), 21);
    EXPECT_EQ(book->uid_list.back(), 40);
    EXPECT_EQ(held(), "90004");
    // Position k borrows the answer of a nearby task. Task 0 is uid 21 and takes 22 to 25; task 15
    // is uid 36 and takes 37 to 40, the last four in the block. For task 16, uid 37, the next four
    // would run past 40, so it takes 28 to 31, starting nine uids back. Task 19, uid 40, takes 31
    // to 34 in the same way.
    struct row {
        int task;
        int borrowed_from;  // the uid of answer position 1 when it is not the right one
    } rows[] = {{0, 22}, {15, 37}, {16, 28}, {19, 31}};
    for (const row& r : rows) {
        book->task_current = r.task;
        book->f_test_load();
        EXPECT_EQ(test_text("gui_task"), "q" + std::to_string(21 + r.task));
        EXPECT_EQ(test_text("gui_title"), "漢字試験 (" + std::to_string(r.task + 1) + "/20)");
        const int right = book->correct_list[static_cast<std::size_t>(r.task)];
        for (int k = 1; k <= 4; ++k) {
            // The right position shows the task's own uid and the others count on from
            // borrowed_from, so the uid at the right position is skipped, not shifted along.
            const int uid = k == right ? 21 + r.task : r.borrowed_from + k - 1;
            EXPECT_EQ(answer(k), std::to_string(k) + ") a" + std::to_string(uid)) << r.task;
        }
    }
    book->task_current = 0;
    book->f_book_prev();  // a test never passed holds its first page
    EXPECT_EQ(cs_main::gui_state, "book_test1");
}

TEST_F(CsBookTest, PassingAKanjiTestRecordsItOnceAndItThenOpensDone) {
    book->xml_kanji = doc(kanji_doc(45));
    open("book_test");
    book->f_book_entry(1);
    // 19 of 20 is enough to pass. Turning back and on again shows the score page a second time,
    // and exp0 must still hold block 1 just once.
    mark(19);
    book->task_current = 19;
    book->f_book_next();
    EXPECT_EQ(cs_main::player.skills[0], 5);
    EXPECT_EQ(grade(), 19);
    book->f_book_prev();
    book->f_book_next();
    EXPECT_EQ(cs_main::player.exp0, std::vector<int>{1});

    book->f_book_entry(0);  // still in the test: no list to tap
    EXPECT_EQ(book->book_uid, 20);
    // The state is set back to the list by hand, then build and index redraw it, because a tap on
    // an entry is taken only while the list is open. Grey text marks the block as passed.
    cs_main::gui_state = "book_test";
    book->f_book_build();
    book->f_book_index();
    EXPECT_EQ(at("gui_book/book_index/book_entry2/gui_text").get<engine::text>()->colour,
              engine::colour::grey);
    // A passed test opens already scored, with every task filled in correctly. It therefore
    // refuses new answers and shows 20/20, although the pass was made with 19, and the grade of 19
    // stays as it was.
    book->f_book_entry(1);
    EXPECT_TRUE(book->test_done);
    EXPECT_EQ(book->check_list, book->correct_list);
    book->f_book_answer(book->correct_list[0] % 4 + 1);
    EXPECT_EQ(book->check_list[0], book->correct_list[0]);
    book->task_current = 19;
    book->f_book_next();
    EXPECT_EQ(test_text("gui_task"), "20/20");
    EXPECT_EQ(grade(), 19);
    EXPECT_EQ(cs_main::player.exp0, std::vector<int>{1});
    book->task_current = 0;
    book->f_book_prev();  // a passed test goes back to the list
    EXPECT_EQ(cs_main::gui_state, "book_test");
    EXPECT_TRUE(at("gui_book/book_index").active_self());
}

TEST_F(CsBookTest, AShortKanjiBlockShowsDotsAndStillNeedsTwentyAnswers) {
    // 25 items leave just five, uids 21 to 25, for the second block. The list would not offer it,
    // so f_book_test is called directly with block index 1. Task 7 would be uid 28, which does not
    // exist, so both its question and its answer read as dots.
    book->xml_kanji = doc(kanji_doc(25));
    cs_main::sett.lang = "cn";
    book->f_book_test(1);
    EXPECT_EQ(test_text("gui_task"), "c21");
    book->task_current = 7;
    book->f_test_load();
    EXPECT_EQ(test_text("gui_task"), "...");
    const int right = book->correct_list[7];
    EXPECT_EQ(answer(right), std::to_string(right) + ") ...");
    // mark(19) fills in task 19 wrongly and the next line turns that into no answer. The tasks
    // without an item count as well, so the test is not scored and nothing is recorded.
    mark(19);
    book->check_list[19] = 0;
    book->task_current = 19;
    book->f_book_next();
    EXPECT_EQ(said(), "Check again.");
    EXPECT_TRUE(cs_main::player.exp0.empty());
}

TEST_F(CsBookTest, ListsPageInSevensAndKeepThePage) {
    // With seven entries to a page, 14 fill two pages exactly and 15 put one entry on a third. An
    // empty list reads "1/0": the current page stays at 1 though there are no pages.
    struct row {
        int entries;
        const char* first_label;
        int pages;
        int shown_on_last;
    } rows[] = {{14, "1/2", 2, 7}, {15, "1/3", 3, 1}, {0, "1/0", 0, 0}};
    for (const row& r : rows) {
        cs_main::recipes.assign(static_cast<std::size_t>(r.entries), "33001");
        // The page is kept from one opening to the next, so it is set back to 1 for each row. The
        // same uid is repeated to get a list of any length.
        book->page_current = 1;
        open("book_recipes");
        EXPECT_EQ(text("gui_book/book_stats"), "合計 : " + std::to_string(r.entries));
        EXPECT_EQ(text("gui_book/book_pagination"), r.first_label);
        for (int p = 1; p < r.pages; ++p) book->f_book_next();
        book->f_book_next();  // no wrap past the last page
        EXPECT_EQ(book->page_current, std::max(r.pages, 1)) << r.entries;
        int shown = 0;
        for (int k = 1; k <= 7; ++k) shown += entry(k).active_self() ? 1 : 0;
        EXPECT_EQ(shown, r.shown_on_last) << r.entries;
    }
    cs_main::recipes.assign(15, "33001");
    open("book_recipes");
    book->f_book_next();
    book->f_book_next();
    book->f_book_prev();
    m->f_close_all();
    open("book_recipes");  // the page survives closing
    EXPECT_EQ(text("gui_book/book_pagination"), "2/3");
    // Three entries make a single page, so the remembered page 2 no longer exists and the list
    // begins again at page 1.
    cs_main::recipes.assign(3, "33001");
    open("book_recipes");  // a shorter list starts over
    EXPECT_EQ(text("gui_book/book_pagination"), "1/1");
}

TEST_F(CsBookTest, MenuPricesAreDoubledAndMovedByLuck) {
    // The base is twice the price. Luck 2 takes off a fifth, 300 to 240, luck -2 adds half, 300 to
    // 450, and luck 1 changes nothing. For a price of 25 with luck -2 the sum is 50 and then 75.
    struct row {
        int price, luck, shown;
    } rows[] = {{150, 0, 300}, {150, 2, 240}, {150, -2, 450},
                {150, 1, 300}, {125, 2, 200}, {25, -2, 75}};
    for (const row& r : rows) EXPECT_EQ(cs_book::f_menu_price(r.price, r.luck), r.shown);

    cs_main::player.equip[11] = "90302";  // a charm of luck +2
    open("book_menu");
    EXPECT_EQ(cs_main::recipescafe, (std::vector<std::string>{"33001", "33002", "33003"}));
    EXPECT_EQ(text("gui_book/book_index/book_entry1/gui_text"), "Toast");
    EXPECT_EQ(text("gui_book/book_index/book_entry1/gui_price/gui_text"), "240￥");
    EXPECT_EQ(text("gui_book/book_index/book_entry2/gui_price/gui_text"), "200￥");
    EXPECT_TRUE(at("gui_book/book_index/book_entry1/gui_price").active_self());
    open("book_recipes");
    EXPECT_FALSE(at("gui_book/book_index/book_entry1/gui_price").active_self());
    EXPECT_EQ(cs_main::recipes.front(), "30001");  // sorted as text
}

TEST_F(CsBookTest, OrderingAtATablePaysAndPostsTheDish) {
    // The seat and the screen are siblings under the table, so the order can find the screen
    // beside bench_spot. Later in the test the table itself is the seat, which has no such
    // sibling: the order is then refused before any money is taken.
    engine::object& table = spawn(R"({"name": "table", "children": [
        {"name": "trigger_2desk"}, {"name": "obj_screen", "components": [{"type": "cs_screen"}]}]})");
    cs_main::bench_spot = engine::ref<engine::object>(table.find_child("trigger_2desk"));
    auto* screen = table.find_child("obj_screen")->get<cs_screen>();
    cs_main::player.money = 250;
    open("book_menu");
    book->f_book_entry(0);  // 300: too dear
    EXPECT_EQ(said(), "I cannot pay for that.");
    EXPECT_EQ(cs_main::player.money, 250);
    EXPECT_EQ(screen->order_id, "0");

    // Soup costs 125 * 2 = 250, exactly what the player has, so the purchase must succeed and
    // leave 0. The held item is there to show that ordering empties the hands, which "0" stands
    // for.
    player->get<cs_clothes>()->held = "90007";
    book->f_book_entry(1);
    EXPECT_EQ(cs_main::player.money, 0);
    EXPECT_EQ(cs_main::gui_state, "eat");
    EXPECT_EQ(screen->order_id, "33002");
    EXPECT_EQ(screen->customer_ref.get(), player);
    EXPECT_EQ(held(), "0");
    EXPECT_FALSE(at("gui_book").active_self());

    cs_main::bench_spot = engine::ref<engine::object>(&table);  // a seat with no screen by it
    cs_main::player.money = 1000;
    open("book_menu");
    book->f_book_entry(2);
    EXPECT_EQ(cs_main::player.money, 1000);
    EXPECT_EQ(cs_main::gui_state, "book_menu");
}

TEST_F(CsBookTest, TheRecipePageListsItsIngredients) {
    engine::object& page = at("gui_book/book_page");
    open("book_recipes");
    // Confirms the sorted order first, because the tap below goes by index: 33003 comes after
    // 30001, 33001 and 33002.
    ASSERT_EQ(cs_main::recipes[3], "33003");
    book->f_book_entry(3);
    EXPECT_TRUE(page.active_self());
    EXPECT_FALSE(at("gui_book/book_index").active_self());
    const std::string lines = text("gui_book/book_page/gui_text");
    // The comparison begins at the second line because the first ingredient, 99801, is not among
    // food_items. Flour follows as a plain requirement, and the optional Cola continues the
    // numbering in its own colour with its bonus.
    EXPECT_EQ(lines.substr(lines.find("2. ")),
              "2. Flour\n<color='#9A3D0AFF'>3. Cola (+10%)</color>\n");
    EXPECT_EQ(text("gui_book/book_page/gui_recipe_time"), "TIME:\n10 min");
    EXPECT_EQ(at("gui_book/book_page/gui_recipe_img/img").get<engine::image>()->colour.a, 0.0f);

    cs_main::recipes[0] = "77777";  // no such recipe: the page stays as it was
    book->f_show_recipe(0);
    EXPECT_EQ(text("gui_book/book_page/gui_text"), lines);
}

TEST_F(CsBookTest, MissingNamesReadDotsAndRefuseATap) {
    // Sorting as text puts "12" first and "3'001" before "33001", as an apostrophe sorts before
    // the digit 3. The middle entry has no food item, so it shows dots and a tap on it opens no
    // page.
    cs_main::recipes = {"33001", "3'001", "12"};
    open("book_recipes");
    EXPECT_EQ(book->entry_list, (std::vector<std::string>{"Short", "...", "Toast"}));
    book->f_book_entry(1);
    EXPECT_EQ(said(), "That does not go there.");
    EXPECT_FALSE(at("gui_book/book_page").active_self());
    // Keys have to match a whole uid. A letter l in place of the last 1 finds nothing, and the key
    // with a quote and a bracket is compared as plain text, so it does not match survey0.
    struct row {
        cs_main::data_doc doc;
        const char* key;
        bool found;
    } rows[] = {{cs_main::data_doc::food, "33001", true},
                {cs_main::data_doc::food, "12", true},
                {cs_main::data_doc::food, "3300l", false},
                {cs_main::data_doc::system, "survey0", true},
                {cs_main::data_doc::system, "survey0']", false},
                {cs_main::data_doc::system, "", false}};
    for (const row& r : rows)
        EXPECT_EQ(static_cast<bool>(cs_book::f_find_item(r.doc, r.key)), r.found) << r.key;
}

TEST_F(CsBookTest, TheSongListStartsTheChosenSong) {
    // The songs belong to the piano, not the book, so the document is placed on cs_piano. The
    // second song has a Japanese text only and no untranslated one, so its label reads as dots.
    at("gui_piano").get<cs_piano>()->xml_piano = doc(R"(<index>
        <item><uid>7</uid><level>1000</level><text>Waltz</text><range>x</range><speed>35</speed>
          <music><r>1</r></music></item>
        <item><uid>9</uid><level>250</level><ja><text>ワルツ</text></ja></item></index>)");
    open("book_piano");
    EXPECT_EQ(text("gui_book/book_index/book_entry1/gui_price/gui_text"), "♫ 1000");
    EXPECT_EQ(text("gui_book/book_index/book_entry2/gui_text"), "...");
    EXPECT_EQ(at("gui_book/book_index/book_entry1").get<engine::image>()->colour.a, 0.0f);
    book->f_book_entry(0);
    // book_uid takes the song's uid, 7, and not its place in the list, which is 0.
    EXPECT_EQ(book->book_uid, 7);
    EXPECT_EQ(cs_main::gui_state, "piano");
}

TEST_F(CsBookTest, TheWritingPageStoresAPlainText) {
    // The held item is a string of parts split by slashes, with the player's text as the fourth.
    // Slashes are dropped from the typed text, as they would split it into more parts, and square
    // brackets go too. A bare "90501" first gets 100 and 1 as its middle parts, and in the last
    // row the new text replaces the old.
    struct row {
        const char* held;
        const char* typed;
        const char* stored;
    } rows[] = {{"90901/0/3", "a/b[c]", "90901/0/3/abc"},
                {"90501", "<b>hi</b>", "90501/100/1/<b>hi<b>"},
                {"90501/80/2/old", "new", "90501/80/2/new"}};
    engine::object& input = at("gui_book/book_write/book_input");
    for (const row& r : rows) {
        cs_main::player.equip[8] = r.held;
        open("book_ema");
        EXPECT_TRUE(at("gui_book/book_write").active_self());
        // With rich text off, typed tags show as the characters they are and do not format the
        // page.
        EXPECT_FALSE(input.get<engine::text>()->rich_text);
        input.get<engine::text>()->value = r.typed;
        // Copies what the text component shows into the input field's value, unchanged; the
        // characters are filtered only on saving.
        book->f_input_update();
        EXPECT_EQ(input.get<engine::input_field>()->value, r.typed);
        book->f_input_save();
        EXPECT_EQ(cs_main::player.equip[8], r.stored) << r.held;
    }
    cs_main::player.equip[8] = "90501/80/2/kept";
    open("book_ema");
    EXPECT_EQ(input.get<engine::text>()->value, "kept");
    input.get<engine::text>()->value = "dropped";
    m->f_close_all();  // leaving without saving keeps the old text
    EXPECT_EQ(cs_main::player.equip[8], "90501/80/2/kept");
    cs_main::player.equip[8] = "0";
    open("book_ema");
    book->f_input_save();
    EXPECT_EQ(cs_main::player.equip[8], "0");  // nothing held, nothing written
}

// The book panel and its documents as the content pack ships them.
class CsBookContentTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        // The component types are registered before the template is instantiated, because its
        // components are named by type. One frame is stepped before the pointers are fetched, so
        // the rig has run once when a test begins.
        game::register_types(engine::type_registry::global());
        use_content("content");
        rig = w().instantiate(*engine::resources::load_template("templates/rig/gui_main"));
        step_frames(1);
        m = rig->get<cs_main>();
        book = rig->find_child("gui_book")->get<cs_book>();
    }
    std::string text(const char* path) { return ui::text_of(rig->find_child(path)); }

    engine::object* rig = nullptr;
    cs_main* m = nullptr;
    cs_book* book = nullptr;
};

TEST_F(CsBookContentTest, TheSchoolBooksRunOnTheShippedPages) {
    m->f_book_open("book_survey");
    for (int page = 1; page <= 6; ++page) {
        // Turning first leaves the welcome page behind, so the six rounds answer the six
        // questions. The loop ends on the sixth, whose first answer is checked next, and one more
        // turn closes the survey.
        book->f_book_next();
        book->f_book_answer(1);
    }
    EXPECT_EQ(text("gui_book/book_test/gui_answer1"), "You are clever");
    book->f_book_next();
    EXPECT_EQ(text("gui_book/book_test/gui_title"), "School Survey (8/7)");
    EXPECT_EQ(cs_main::player.money, 30000);   // survey2's first answer
    // Each answer is worth ten points, so four of them on science give 40.
    EXPECT_EQ(cs_main::player.skills[0], 40);  // four first answers name science

    // A finished survey leaves gui_state at "disable", so it is reset before another book is
    // opened.
    cs_main::gui_state = "none";
    m->f_book_open("book_test");
    EXPECT_EQ(book->entry_total, 2);
    EXPECT_EQ(text("gui_book/book_index/book_entry2/gui_text"), "漢字 21 - 40");
    book->f_book_entry(0);
    EXPECT_EQ(text("gui_book/book_test/gui_task"), "「山」の読み方は？");
    EXPECT_FALSE(logged_containing("has no"));  // every page object is there
}

TEST_F(CsBookContentTest, TheMenuListsTheCafeDishesWithTheirPrices) {
    m->f_book_open("book_menu");
    // price_list runs parallel to recipescafe, so the position of a uid in one gives its price in
    // the other. The uid must be on the menu: for a missing one the search returns the end, and
    // the index would lie past the last price.
    const auto at = [&](const std::string& uid) {
        const auto& list = cs_main::recipescafe;
        return book->price_list[static_cast<std::size_t>(std::find(list.begin(), list.end(), uid) -
                                                         list.begin())];
    };
    EXPECT_EQ(at("33071"), 300);
    EXPECT_EQ(at("33072"), 250);
    EXPECT_EQ(at("33073"), 50);
    EXPECT_GE(cs_main::recipes.size(), 15u);
    // In the shipped template the page label sits under book_index, while the hand-written panel
    // has it directly under gui_book.
    EXPECT_EQ(text("gui_book/book_index/book_pagination"), "1/" + std::to_string(book->page_total));
}

TEST_F(CsBookContentTest, ThePanelsControlsReachTheBook) {
    m->f_book_open("book_menu");
    // The taps go through the buttons of the shipped panel, so this checks that they are wired to
    // the book's methods. Reaching page 2 needs a menu of more than seven dishes.
    ASSERT_TRUE(tap_ui("gui_main/gui_book/book_base/btn_next"));
    EXPECT_EQ(book->page_current, 2);
    ASSERT_TRUE(tap_ui("gui_main/gui_book/book_base/btn_prev"));
    EXPECT_EQ(book->page_current, 1);
    engine::object& table = spawn(R"({"name": "table", "children": [
        {"name": "trigger_2desk"}, {"name": "obj_screen", "components": [{"type": "cs_screen"}]}]})");
    cs_main::bench_spot = engine::ref<engine::object>(table.find_child("trigger_2desk"));
    cs_main::player.money = 1000;
    ASSERT_TRUE(tap_ui("gui_main/gui_book/book_index/book_entry2"));
    // The second entry object stands for list index 1, and the amount is taken from price_list so
    // the test does not depend on which dish is there.
    EXPECT_EQ(cs_main::player.money, 1000 - book->price_list[1]);
    EXPECT_EQ(cs_main::gui_state, "eat");

    cs_main::gui_state = "none";
    m->f_book_open("book_math");
    ASSERT_TRUE(tap_ui("gui_main/gui_book/book_test/gui_answer3"));
    // The third answer stores 3, the position counted from 1, for the first task.
    EXPECT_EQ(book->check_list[0], 3);

    cs_main::player.equip[8] = "90900/0/3";
    cs_main::gui_state = "none";
    m->f_book_open("book_ema");
    // The text is set on the component directly, in place of typing, and the save button then adds
    // it to the held photo as the fourth part.
    rig->find_child("gui_book/book_write/book_input")->get<engine::text>()->value = "Hi";
    ASSERT_TRUE(tap_ui("gui_main/gui_book/book_write/btn_save"));
    const auto& bag = cs_main::storage.inventory;  // the close step puts the photo away
    EXPECT_NE(std::find(bag.begin(), bag.end(), "90900/0/3/Hi"), bag.end());
}

}  // namespace
}  // namespace game::testing
