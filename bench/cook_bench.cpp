// A cook of eight ingredients against a recipe document of 500 recipes: the cooking place's
// f_recipe (matching, scoring, using the ingredients up, storing the dish) against the floor of
// pugixml walking the same recipe nodes and comparing the same texts with the pan's uids, both
// comparing every text and leaving each recipe at its first missing requirement as the rule
// does. The target: a cook costs at most 1.5 times the bare walk.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "bench/game_session.h"
#include "engine/scene/world.h"
#include "game/core/cs_main.h"
#include "game/town/cs_cafe.h"
#include "game/town/cs_cook_spot.h"

namespace {

using pan_array = std::array<std::string, 20>;

constexpr int recipe_count = 500;

// Recipes over 30 ingredients and the four cookware items; two of them fit the pan below.
std::string recipe_document() {
    std::string s = "<index>";
    for (int i = 0; i < recipe_count; ++i) {
        s += "<item><uid>" + std::to_string(33100 + i) + "</uid>";
        const bool fits = i == recipe_count / 2 || i == recipe_count - 1;
        s += "<req>" + std::to_string(99801 + (fits ? 0 : i % 4)) + "</req>";
        if (fits) {
            for (int k = 0; k < 8; ++k)
                s += (k < 5 ? "<req>" : "<opt attr=\"5\">") + std::to_string(32001 + k) +
                     (k < 5 ? "</req>" : "</opt>");
            s += "<opt attr=\"10\">32030</opt>";
        } else {
            for (int k = 0; k < 1 + i % 3; ++k)
                s += "<req>" + std::to_string(32001 + (i * 7 + k * 11) % 30) + "</req>";
            for (int k = 0; k < i % 4; ++k)
                s += "<opt attr=\"" + std::to_string(5 * k) + "\">" +
                     std::to_string(32001 + (i * 13 + k * 5) % 30) + "</opt>";
        }
        s += "<time>" + std::to_string(5 + i % 20) + "</time></item>";
    }
    return s + "</index>";
}

pan_array full_pan() {
    pan_array a;
    a.fill("0");
    a[0] = "99801";
    for (int k = 0; k < 8; ++k)
        a[static_cast<std::size_t>(k + 1)] = std::to_string(32001 + k) + "/90";
    return a;
}

struct kitchen {
    bench::game_session s;
    game::cs_cook_spot* place = nullptr;
    pan_array pan = full_pan();

    kitchen() {
        game::cs_main::xml_recipes.load_string(recipe_document().c_str());
        engine::object& o = s.w->create("obj_stove");
        place = &o.add<game::cs_cook_spot>();
    }
};

void BM_CookEightIngredients(benchmark::State& state) {
    kitchen k;
    for (auto _ : state) {
        game::cs_cafe::cafecook_array = k.pan;
        k.place->cook_timer_target = 10;
        k.place->f_recipe();
        benchmark::DoNotOptimize(game::cs_cafe::cafecook_array[9]);
    }
    // Both fitting recipes score, the later one names the dish.
    const std::string& dish = game::cs_cafe::cafecook_array[9];
    if (dish.rfind("33599/", 0) == 0)
        state.SetLabel("dish " + dish);
    else
        state.SkipWithError("the pan fitted no recipe");
}
BENCHMARK(BM_CookEightIngredients)->Unit(benchmark::kMicrosecond);

// The same nodes walked and the same texts compared with the pan's uids, taken once, with no
// rule applied. `leave_early` leaves a recipe at its first required uid the pan lacks, as the
// rule does; without it every text of every recipe is compared.
void bare_walk(benchmark::State& state, bool leave_early) {
    kitchen k;
    for (auto _ : state) {
        game::cs_cafe::cafecook_array = k.pan;
        std::array<std::string_view, 20> uids{};
        std::size_t n = 0;
        for (const std::string& v : game::cs_cafe::cafecook_array)
            if (v != "0") uids[n++] = std::string_view(v).substr(0, 5);
        int equal = 0;
        for (pugi::xml_node item : game::cs_main::xml_recipes.child("index").children("item"))
            for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
                const bool req = std::strcmp(c.name(), "req") == 0;
                if (!req && std::strcmp(c.name(), "opt") != 0) continue;
                const std::string_view text(c.child_value());
                int here = 0;
                for (std::size_t u = 0; u < n; ++u) here += uids[u] == text ? 1 : 0;
                equal += here;
                if (leave_early && req && here == 0) break;
            }
        benchmark::DoNotOptimize(equal);
    }
}

void BM_BareRecipeWalk(benchmark::State& state) { bare_walk(state, false); }
BENCHMARK(BM_BareRecipeWalk)->Unit(benchmark::kMicrosecond);

void BM_BareRecipeWalkLeavingEarly(benchmark::State& state) { bare_walk(state, true); }
BENCHMARK(BM_BareRecipeWalkLeavingEarly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
