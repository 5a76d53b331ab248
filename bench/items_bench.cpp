// Opening the inventory until every picture shows: the wardrobe (20 bag and 20 wardrobe cells)
// and the house (36 furniture and 20 bag cells of the panel's own), against the floor of
// making the same cells from the template, placing them and loading their pictures bare
// through the engine. The target: an opening costs at most 1.5 times the bare cells.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/game_session.h"
#include "engine/render/texture.h"
#include "engine/resource/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/core/cs_main.h"
#include "game/items/cs_gui_inv.h"
#include "game/items/cs_inv_cell.h"

namespace {

struct inventory_rig {
    bench::game_session s{engine::vec2(1920.0f, 1080.0f)};
    engine::object* rig = nullptr;
    engine::object* panel = nullptr;
    game::cs_gui_inv* inv = nullptr;

    inventory_rig() {
        rig = s.w->instantiate(*engine::resources::load_template("templates/rig/gui_main"));
        panel = rig->find_child("gui_inv");
        inv = panel->get<game::cs_gui_inv>();
        s.frames(1);
        for (std::size_t k = 0; k < 20; ++k) {
            game::cs_main::storage.inventory[k] = "6000" + std::to_string(k % 10);
            game::cs_main::storage.racks[0].items[k] = "5000" + std::to_string(k % 10);
        }
        for (std::size_t k = 0; k < 36; ++k) game::cs_main::storage.house[k] = "94101";
        panel->set_active(true);
    }

    static bool pictured(const engine::object& cell) {
        const auto* img = engine::component_on<engine::image>(cell.find_child("cell_img"));
        return !img || !img->sprite.empty();
    }
    // Frames until every cell of the opening shows its picture (the house's own cells too).
    void until_pictured() {
        for (int i = 0; i < 20; ++i) {
            bool all = true;
            for (const engine::object* o : s.w->find_all_with_tag("tag_inv_cell"))
                all = all && pictured(*o);
            for (const engine::object* o : inv->gui_house->children()) all = all && pictured(*o);
            if (all) return;
            s.frames(1);
        }
    }
    void open(const char* kind) {
        inv->f_inv_disappear();
        // The house's cells outlive the screen: clear their pictures so each opening waits.
        for (engine::object* o : inv->gui_house->children())
            if (auto* img = engine::component_on<engine::image>(o->find_child("cell_img")))
                img->sprite.clear();
        game::cs_main::gui_state = kind;
        inv->f_inv_appear(kind);
        until_pictured();
    }
};

void BM_OpenWardrobe(benchmark::State& state) {
    inventory_rig r;
    for (auto _ : state) r.open("wardrobe");
}
BENCHMARK(BM_OpenWardrobe)->Unit(benchmark::kMillisecond);

void BM_OpenHouse(benchmark::State& state) {
    inventory_rig r;
    for (auto _ : state) r.open("house");
}
BENCHMARK(BM_OpenHouse)->Unit(benchmark::kMillisecond);

// The same number of cells made from the template, placed and pictured without the screen.
void bare_cells(benchmark::State& state, int count) {
    inventory_rig r;
    const engine::object* tpl = engine::resources::load_template("templates/rig/pf_inv_cell");
    engine::object* parent = r.inv->parent_left.get();
    std::vector<engine::object*> made;
    std::vector<engine::resources::async_load<engine::sprite>> loads;
    for (auto _ : state) {
        for (engine::object* o : made) r.s.w->destroy(o);
        made.clear();
        loads.clear();
        for (int k = 0; k < count; ++k) {
            engine::object* o = r.s.w->instantiate(*tpl, parent);
            o->get<engine::rect_transform>()->anchored_position =
                engine::vec2(192.0f * float(k % 4), -176.0f * float(k / 4));
            made.push_back(o);
            loads.push_back(engine::resources::load_async<engine::sprite>("item/i6000" +
                                                                          std::to_string(k % 10)));
        }
        bool done = false;
        for (int i = 0; i < 20 && !done; ++i) {
            r.s.frames(1);
            done = true;
            for (const auto& l : loads) done = done && l.done();
        }
        for (engine::object* o : made)
            o->find_child("cell_img")->get<engine::image>()->sprite = "sprites/gui/no_item";
    }
}

void BM_BareWardrobeCells(benchmark::State& state) { bare_cells(state, 40); }
BENCHMARK(BM_BareWardrobeCells)->Unit(benchmark::kMillisecond);

void BM_BareHouseCells(benchmark::State& state) { bare_cells(state, 56); }
BENCHMARK(BM_BareHouseCells)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
