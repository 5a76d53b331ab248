// Rebuilding the apartment's display spots: the 36 house spots full of furniture, among them
// bookshelves whose own spots show what lies on them, against the floor of instancing the same
// templates at the same spots bare (placed and parented, no rules, no materials). The target:
// a rebuild costs at most 1.5 times the bare instancing.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "bench/game_session.h"
#include "engine/resource/resources.h"
#include "engine/scene/world.h"
#include "game/core/cs_main.h"
#include "game/items/cs_spawn_top.h"

namespace {

constexpr std::array<const char*, 10> furniture{"94201", "94407", "94406", "94606", "94322",
                                                "94304", "94324", "94405", "94403", "94608"};
constexpr const char* on_shelf = "50003";

struct apartment {
    bench::game_session s;
    std::vector<game::cs_spawn_top*> spots;
    bool ready = false;

    apartment() {
        if (!s.enter("scene_apart")) return;
        auto& stored = game::cs_main::storage;
        for (std::size_t k = 0; k < stored.house.size(); ++k)
            stored.house[k] = furniture[k % furniture.size()];
        for (auto& rack : stored.racks) {
            rack.items.fill("0");
            rack.items[0] = on_shelf;
            rack.items[1] = on_shelf;
        }
        engine::object* house = s.w->find("house_array");
        if (!house) return;
        for (engine::object* c : house->children())
            if (auto* spot = c->get<game::cs_spawn_top>()) spots.push_back(spot);
        rebuild();
        ready = spots.size() == 36;
    }
    // Every house spot, then a frame in which the furniture's own spots first run.
    void rebuild() {
        for (game::cs_spawn_top* spot : spots) spot->f_spawn_top();
        s.frames(1);
    }
};

void BM_RebuildHouseSpots(benchmark::State& state) {
    apartment a;
    if (!a.ready) {
        state.SkipWithError("the apartment did not load");
        return;
    }
    for (auto _ : state) a.rebuild();
}
BENCHMARK(BM_RebuildHouseSpots)->Unit(benchmark::kMillisecond);

// The same objects made bare: each house spot's model, and on every shelf its two items.
void BM_BareHouseInstances(benchmark::State& state) {
    apartment a;
    if (!a.ready) {
        state.SkipWithError("the apartment did not load");
        return;
    }
    engine::object* box = engine::resources::load_template("collect/obj_box_small");
    engine::object* shelf = engine::resources::load_template("templates/furniture/pf_bookshelf");
    engine::object* hat = engine::resources::load_template("templates/hats/pf_hat_500");
    if (!box || !shelf || !hat) {
        state.SkipWithError("a template is missing");
        return;
    }
    std::vector<engine::object*> made;
    for (auto _ : state) {
        for (engine::object* o : made) a.s.w->destroy(o);
        made.clear();
        for (std::size_t k = 0; k < a.spots.size(); ++k) {
            engine::object& spot = a.spots[k]->owner();
            const bool bookshelf = std::string(furniture[k % furniture.size()]) == "94304";
            const engine::transform& t = spot.transform();
            engine::object* o =
                a.s.w->instantiate(bookshelf ? *shelf : *box, t.position(), t.rotation());
            o->set_parent(&spot);
            made.push_back(o);
            if (!bookshelf) continue;
            for (engine::object* inner : o->children()) {
                if (inner->name.find("obj_spawn_top") == std::string::npos) continue;
                const engine::transform& it = inner->transform();
                engine::object* item = a.s.w->instantiate(*hat, it.position(), it.rotation());
                item->set_parent(inner);
            }
        }
        a.s.frames(1);
    }
}
BENCHMARK(BM_BareHouseInstances)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
