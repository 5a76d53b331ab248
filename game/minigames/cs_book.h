#pragma once
// The book panel: one set of page objects that draws every book and notebook of the game. The
// school notebook runs the survey that sets the starting skills and money, the arithmetic test
// and the kanji tests, and scores them through the manager's stat effects; the catalogues page
// the recipe book, the cafe menu (an order posts to the table's cs_screen), the piano's song
// list and the kanji test list in sevens; the writing page puts a text on a held plaque or
// photo. The manager's book opener (cs_main::f_book_open) opens it by gui_state; the close step
// closes it.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/resource/resources.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/core/cs_main.h"

namespace game {

class cs_book : public engine::component {
public:
    static constexpr int tasks = 20;  // tasks of a test
    static constexpr int entries_per_page = 7;
    static constexpr int max_tests = 32;  // kanji tests listed at most

    // Set in the scene.
    engine::ref<engine::object> book_base, book_index, book_page, book_write, book_test,
        book_pagination, book_stats;
    std::shared_ptr<const engine::text_asset> xml_kanji;  // the kanji list, "index/item"
    std::string spr_book, spr_notebook, spr_notepage;     // sprite paths

    int book_uid = 0;  // 20 x the open kanji test, or the chosen song's uid
    std::vector<engine::ref<engine::object>> entries_array;
    std::vector<std::string> task_list, answer_list;
    std::vector<float> wrong_list1, wrong_list2, wrong_list3, wrong_list4;
    std::vector<std::string> entry_list;
    std::vector<int> price_list, uid_list;
    std::array<int, tasks> check_list{};    // the marked answer per task, 0 none, else 1..4
    std::array<int, tasks> correct_list{};  // the right answer's position per task, 1..4
    bool test_done = false;  // scored (or passed before): answers frozen, no effects again
    bool test_lock = false;  // never passed: turning back from its first task stays there
    int task_current = 1;
    int page_current = 1;  // kept across openings
    int page_total = 1;
    int entry_total = 0;

    // The school: survey, arithmetic and kanji tests, marks and scoring
    void f_book_survey();
    void f_survey_load(std::string id);
    void f_survey_end();
    void f_book_math();
    void f_math_tasks();
    void f_wrong_answers(int next_answer, int kind);
    void f_math_load();
    void f_test_names();
    void f_book_test(int num);
    void f_test_list();
    void f_test_load();
    void f_book_answer(int num);
    void f_test_score();

    // One arithmetic task (1..20) from its operands: the text and the answer.
    struct math_task {
        std::string text;
        int answer = 0;
    };
    static math_task f_math_task(int number, int a, int b, int c);

    // The catalogues: building, paging and tapping the lists, the recipe page, the cafe order
    void f_book_build();
    void f_recipe_names(std::string kind);
    void f_piano_names();
    void f_book_index();
    void f_entries_update();
    void f_book_prev();
    void f_book_next();
    void f_book_entry(int num);
    void f_cafe_order(int num);
    void f_show_recipe(int num);

    // A menu price: doubled, then the charm's luck (+2 cheaper, -2 dearer).
    static int f_menu_price(int price, int luck);
    // The item of a data document keyed by a uid or a code; empty for anything else.
    static pugi::xml_node f_find_item(cs_main::data_doc doc, std::string_view key);

    // The writing page
    void f_book_ema();
    void f_input_save();
    void f_input_update();

private:
    engine::object* page_child(const engine::ref<engine::object>& page, const char* path) const;
    void show_pages(bool base, bool test, bool index, bool page, bool write);
    void set_marks();
    void show_answers(bool on);
    void answer_text(int k, const std::string& s);
    void notebook_prev();
    void notebook_next();
    std::string menu_name(std::string_view uid) const;
};

}  // namespace game
