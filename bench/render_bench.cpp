// Offscreen frame time at 1280 x 720 in the apartment of the sample content, drawn through
// the game's main camera, and the cost of a phone photo (render to a texture, read back, PNG
// encode) against the bare PNG encode of the same pixels (the floor). A view that draws
// nothing fails the benchmark instead of timing an empty sky.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/game_session.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/lookup.h"

namespace {

using namespace engine;

constexpr int width = 1280, height = 720;

// The apartment, plus `extra` lit objects in rows in front of the camera (a busier room).
struct scene {
    bench::game_session game{vec2(width, height)};
    camera* cam = nullptr;
    std::shared_ptr<render_texture> target;
    std::string failure;
    std::size_t items = 0;  // draw items of the camera's view

    explicit scene(int extra) {
        if (!game.enter("scene_apart")) {
            failure = "the apartment did not load";
            return;
        }
        world& w = *game.w;
        cam = component_on<camera>(w.find("main_camera"));
        if (!cam) {
            failure = "no main camera";
            return;
        }
        auto mat = std::make_shared<material>();
        mat->set_color(colour{0.8f, 0.7f, 0.5f, 1});
        const transform& view = cam->transform();
        for (int i = 0; i < extra; ++i) {
            object& o = w.create("prop");
            o.transform().set_position(view.position() +
                                       view.forward() * (2.0f + static_cast<float>(i / 20)) +
                                       view.right() * (static_cast<float>(i % 20) - 10.0f) * 0.3f);
            o.transform().set_local_scale(vec3(0.2f));
            auto& r = o.add<mesh_renderer>();
            r.mesh_data = mesh::builtin(i % 2 ? "sphere" : "cube");
            r.shared_materials = {mat};
        }
        if (extra > 0) w.wake_object(*w.roots().back());
        target = std::make_shared<render_texture>(width, height, 24);
        target->anti_aliasing = 4;
        cam->target_texture = target;
        const view_data v = w.system<render_system>().build_view(*cam);
        items = v.opaque.size() + v.transparent.size();
        if (items == 0) failure = "the main camera's view draws nothing";
    }
    ~scene() {
        if (cam) cam->target_texture.reset();
    }

    // False (and the benchmark skipped with the reason) when there is nothing to time.
    bool ready(benchmark::State& st) {
        if (failure.empty() && !game.w->system<render_system>().backend())
            failure = "no offscreen GL";
        if (failure.empty()) return true;
        st.SkipWithError(failure.c_str());
        return false;
    }

    // Waits for the GPU by reading one pixel back.
    void sync() {
        texture one(1, 1);
        render_texture::set_active(target.get());
        one.read_pixels(pixel_rect{0, 0, 1, 1}, 0, 0);
        render_texture::set_active(nullptr);
    }

    void read_back(texture& photo) {
        render_texture::set_active(target.get());
        photo.read_pixels(pixel_rect{0, 0, width, height}, 0, 0);
        render_texture::set_active(nullptr);
    }
};

void BM_OffscreenFrame(benchmark::State& st) {
    scene s(static_cast<int>(st.range(0)));
    if (!s.ready(st)) return;
    for (auto _ : st) {
        s.cam->render();
        s.sync();
    }
    st.counters["draw_items"] = static_cast<double>(s.items);
    st.SetLabel(std::to_string(s.game.w->system<render_system>().renderers().size()) +
                " renderers");
}
BENCHMARK(BM_OffscreenFrame)->Arg(0)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Photo(benchmark::State& st) {
    scene s(0);
    if (!s.ready(st)) return;
    for (auto _ : st) {
        s.cam->render();
        texture photo(width, height, texture_format::rgb24);
        s.read_back(photo);
        benchmark::DoNotOptimize(photo.encode_png());
    }
    st.counters["draw_items"] = static_cast<double>(s.items);
}
BENCHMARK(BM_Photo)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor for the photo: the PNG encode alone, of the same picture.
void BM_PngEncodeOnly(benchmark::State& st) {
    scene s(0);
    if (!s.ready(st)) return;
    s.cam->render();
    texture photo(width, height, texture_format::rgb24);
    s.read_back(photo);
    for (auto _ : st) benchmark::DoNotOptimize(photo.encode_png());
}
BENCHMARK(BM_PngEncodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
