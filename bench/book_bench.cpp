// The cafe menu of 1,000 dishes on the shipped book panel: building the list (names in the shown
// language, prices with the charm's luck) and paging through it to the end, against pugixml
// running the same name and price queries for every dish with one compiled query. The target:
// the menu costs at most 1.5 times the bare queries.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "bench/game_session.h"
#include "engine/resource/resources.h"
#include "engine/scene/world.h"
#include "game/core/cs_main.h"
#include "game/minigames/cs_book.h"

namespace {

constexpr int dishes = 1000;

std::string dish_uid(int k) { return std::to_string(35000 + (k * 7919) % dishes); }

std::string menu_document() {
    std::string s = "<index>";
    for (int k = 0; k < dishes; ++k) {
        const std::string uid = std::to_string(35000 + k);
        s += "<item><uid>" + uid + "</uid><name>Dish " + uid +
             "</name><text>A dish.</text><ja><name>料理 " + uid + "</name></ja><price>" +
             std::to_string(100 + k % 400) + "</price><effect>60/10</effect></item>";
    }
    return s + "</index>";
}

struct menu_rig {
    bench::game_session s{engine::vec2(1920.0f, 1080.0f)};
    game::cs_book* book = nullptr;
    std::string text = menu_document();

    menu_rig() {
        engine::object* rig =
            s.w->instantiate(*engine::resources::load_template("templates/rig/gui_main"));
        s.frames(1);
        book = rig->find_child("gui_book")->get<game::cs_book>();
        game::cs_main::xml_food.load_string(text.c_str());
        game::cs_main::reindex(game::cs_main::data_doc::food);
        game::cs_main::sett.lang = "ja";
        game::cs_main::player.equip[11] = "90302";  // a lucky charm: every price is moved
        rig->find_child("gui_book")->set_active(true);
    }
    // The order the recipes come in from a new game: not yet sorted.
    void shuffle_menu() {
        auto& list = game::cs_main::recipescafe;
        list.clear();
        for (int k = 0; k < dishes; ++k) list.push_back(dish_uid(k));
    }
};

void BM_CafeMenuBuiltAndPaged(benchmark::State& state) {
    menu_rig r;
    for (auto _ : state) {
        state.PauseTiming();
        r.shuffle_menu();
        state.ResumeTiming();
        game::cs_main::gui_state = "book_menu";
        r.book->page_current = 1;
        r.book->f_book_build();
        r.book->f_book_index();
        while (r.book->page_current < r.book->page_total) r.book->f_book_next();
        benchmark::DoNotOptimize(r.book->price_list.data());
    }
}
BENCHMARK(BM_CafeMenuBuiltAndPaged)->Unit(benchmark::kMillisecond);

// The same lookups straight through pugixml: each dish's item by its uid, then its name in the
// language (falling back to the untranslated one) and its price.
void BM_PugixmlMenuQueries(benchmark::State& state) {
    pugi::xml_document doc;
    const std::string text = menu_document();
    doc.load_string(text.c_str());
    pugi::xpath_variable_set vars;
    vars.add("u", pugi::xpath_type_string);
    const pugi::xpath_query item_query("/index/item[uid=$u]", &vars);
    std::vector<std::string> uids;
    for (int k = 0; k < dishes; ++k) uids.push_back(dish_uid(k));
    std::vector<std::string> names;
    std::vector<int> prices;
    for (auto _ : state) {
        names.clear();
        prices.clear();
        for (const std::string& uid : uids) {
            vars.set("u", uid.c_str());
            const pugi::xml_node item = item_query.evaluate_node(doc).node();
            pugi::xml_node name = item.child("ja").child("name");
            if (!name) name = item.child("name");
            names.emplace_back(name ? name.text().get() : "...");
            prices.push_back(2 * item.child("price").text().as_int());
        }
        benchmark::DoNotOptimize(prices.data());
    }
}
BENCHMARK(BM_PugixmlMenuQueries)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
