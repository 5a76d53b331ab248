// The UI's per-frame cost with 500 widgets on one canvas: laying every rectangle out, the
// check that skips it when nothing changed, hit testing the pointer, and the whole frame's
// routing (layout, hover, press and release).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/input/input.h"
#include "engine/register_engine.h"
#include "engine/scene/type_registry.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace {

using namespace engine;

constexpr int panels = 50;
constexpr int per_panel = 9;  // with the panels: 500 widgets

// 50 panels in a 10 x 5 grid, each with a background image and 9 buttons with labels; a
// label per button, so 500 graphics that take pointers plus their labels.
struct ui_scene {
    std::unique_ptr<world> w = std::make_unique<world>();
    ui_system* ui = nullptr;

    ui_scene() {
        input::reset();
        input::set_screen_size(vec2(1920.0f, 1080.0f));
        register_engine_types(type_registry::global());
        object& root = w->create("gui");
        root.add<canvas>();
        root.add<canvas_scaler>();
        for (int p = 0; p < panels; ++p) {
            object& panel = w->create("panel", &root);
            auto& prt = panel.add<rect_transform>();
            prt.anchor_min = prt.anchor_max = vec2(0.0f);
            prt.pivot = vec2(0.0f);
            prt.anchored_position = vec2(float(p % 10) * 192.0f, float(p / 10) * 216.0f);
            prt.size_delta = vec2(180.0f, 200.0f);
            panel.add<image>();
            for (int b = 0; b < per_panel; ++b) {
                object& btn = w->create("btn", &panel);
                auto& brt = btn.add<rect_transform>();
                brt.anchor_min = brt.anchor_max =
                    vec2(float(b % 3) / 3 + 1.0f / 6, float(b / 3) / 3 + 1.0f / 6);
                brt.size_delta = vec2(50.0f, 50.0f);
                btn.add<image>();
                btn.add<button>();
                object& label = w->create("label", &btn);
                auto& lrt = label.add<rect_transform>();
                lrt.stretch();
                label.add<text>().value = "<color='yellow'>OK</color>";
                label.get<text>()->raycast_target = false;
            }
        }
        ui = &w->system<ui_system>();
        ui->layout();
    }
};

void BM_UiLayout(benchmark::State& state) {
    ui_scene s;
    for (auto _ : state) {
        s.ui->layout();
        benchmark::DoNotOptimize(s.ui->draw_list().data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(s.ui->draw_list().size()));
}
BENCHMARK(BM_UiLayout)->Unit(benchmark::kMicrosecond);

// A frame where nothing changed: the check instead of the layout (BM_UiLayout is its ceiling).
void BM_UiLayoutUnchanged(benchmark::State& state) {
    ui_scene s;
    const std::uint64_t before = s.ui->layouts_done();
    for (auto _ : state) {
        s.ui->layout_if_changed();
        benchmark::DoNotOptimize(s.ui->draw_list().data());
    }
    if (s.ui->layouts_done() != before) state.SkipWithError("laid out though nothing changed");
}
BENCHMARK(BM_UiLayoutUnchanged)->Unit(benchmark::kMicrosecond);

void BM_UiHitTest(benchmark::State& state) {
    ui_scene s;
    int i = 0;
    for (auto _ : state) {
        // A walk over the screen: misses, panels and buttons.
        const vec2 p(float((i * 37) % 1920), float((i * 53) % 1080));
        ++i;
        benchmark::DoNotOptimize(s.ui->raycast(p));
    }
}
BENCHMARK(BM_UiHitTest)->Unit(benchmark::kMicrosecond);

void BM_UiFrameRouting(benchmark::State& state) {
    ui_scene s;
    int i = 0;
    for (auto _ : state) {
        // The pointer moves every frame and clicks every other frame.
        input::device::mouse_move(vec2(float((i * 37) % 1920), float((i * 53) % 1080)));
        input::device::key_event("mouse 0", (i & 1) == 0);
        ++i;
        input::begin_frame(1.0f / 60.0f);
        s.ui->poll_input();
    }
}
BENCHMARK(BM_UiFrameRouting)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
