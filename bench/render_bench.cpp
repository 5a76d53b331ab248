// Offscreen frame time at 1280 x 720, and the cost of a phone photo (render to a texture, read
// back, PNG encode) against the bare PNG encode of the same pixels.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/register_engine.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/resource/resources.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/type_registry.h"
#include "engine/scene/world.h"

namespace {

using namespace engine;

constexpr int width = 1280, height = 720;

// The boot scene, plus `extra` lit objects in rows behind the cube (a busier street).
struct scene {
    std::unique_ptr<world> w = std::make_unique<world>();
    camera* cam = nullptr;
    std::shared_ptr<render_texture> target;

    explicit scene(int extra) {
        log::set_console(false);
        resources::set_content_root(std::string(TUZK_SOURCE_DIR) + "/content");
        register_engine_types(type_registry::global());
        w->set_scene_list(scene_file::read_scene_list());
        w->load_scene_now(w->scene_list().front());
        input::set_screen_size(vec2(width, height));
        auto mat = std::make_shared<material>();
        mat->set_color(colour{0.8f, 0.7f, 0.5f, 1});
        for (int i = 0; i < extra; ++i) {
            object& o = w->create("prop");
            o.transform().set_position(
                vec3(static_cast<float>(i % 20 - 10), 0.5f, 3.0f + static_cast<float>(i / 20)));
            auto& r = o.add<mesh_renderer>();
            r.mesh_data = mesh::builtin(i % 2 ? "sphere" : "cube");
            r.shared_materials = {mat};
        }
        w->wake_object(*w->roots().back());
        cam = w->find("main_camera")->get<camera>();
        target = std::make_shared<render_texture>(width, height, 24);
        target->anti_aliasing = 4;
        cam->target_texture = target;
    }
    ~scene() { w->reset(); }

    // Waits for the GPU by reading one pixel back.
    void sync() {
        texture one(1, 1);
        render_texture::set_active(target.get());
        one.read_pixels(pixel_rect{0, 0, 1, 1}, 0, 0);
        render_texture::set_active(nullptr);
    }
};

void BM_OffscreenFrame(benchmark::State& st) {
    scene s(static_cast<int>(st.range(0)));
    if (!s.w->system<render_system>().backend()) {
        st.SkipWithError("no offscreen GL");
        return;
    }
    for (auto _ : st) {
        s.cam->render();
        s.sync();
    }
    st.SetLabel(std::to_string(s.w->system<render_system>().renderers().size()) + " renderers");
}
BENCHMARK(BM_OffscreenFrame)->Arg(0)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Photo(benchmark::State& st) {
    scene s(0);
    if (!s.w->system<render_system>().backend()) {
        st.SkipWithError("no offscreen GL");
        return;
    }
    for (auto _ : st) {
        s.cam->render();
        texture photo(width, height, texture_format::rgb24);
        render_texture::set_active(s.target.get());
        photo.read_pixels(pixel_rect{0, 0, width, height}, 0, 0);
        render_texture::set_active(nullptr);
        benchmark::DoNotOptimize(photo.encode_png());
    }
}
BENCHMARK(BM_Photo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PngEncodeOnly(benchmark::State& st) {
    scene s(0);
    if (!s.w->system<render_system>().backend()) {
        st.SkipWithError("no offscreen GL");
        return;
    }
    s.cam->render();
    texture photo(width, height, texture_format::rgb24);
    render_texture::set_active(s.target.get());
    photo.read_pixels(pixel_rect{0, 0, width, height}, 0, 0);
    render_texture::set_active(nullptr);
    for (auto _ : st) benchmark::DoNotOptimize(photo.encode_png());
}
BENCHMARK(BM_PngEncodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
