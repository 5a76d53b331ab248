#pragma once
// The game as the executable runs it, headless, for the benchmarks that need a real scene:
// the sample content, the engine's and the game's types, a data folder of its own, the boot
// scene and a trip from the title to one of the town's scenes.
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/source_dir.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/data/data_folder.h"
#include "engine/input/input.h"
#include "engine/platform/frame_loop.h"
#include "engine/register_engine.h"
#include "engine/resource/resources.h"
#include "engine/scene/lookup.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/type_registry.h"
#include "engine/scene/world.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/registry.h"

namespace bench {

class game_session {
public:
    static constexpr float frame_delta = 1.0f / 60.0f;  // seconds, as headless runs step

    explicit game_session(engine::vec2 screen = engine::vec2(1280.0f, 720.0f)) {
        namespace fs = std::filesystem;
        engine::log::set_console(false);
        engine::register_engine_types(engine::type_registry::global());
        game::register_types(engine::type_registry::global());
        engine::time::detail::reset();
        engine::input::reset();
        engine::input::set_screen_size(screen);
        engine::statics::reset_all();
        engine::random::seed(12345);
        data_ =
            fs::temp_directory_path() / ("tuzk-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(data_);
        engine::data_folder::set_root(data_);
        engine::resources::set_content_root(engine::source_dir() / "content");
        w = std::make_unique<engine::world>();
        w->set_scene_list(engine::scene_file::read_scene_list());
        loop = std::make_unique<engine::frame_loop>(*w);
    }
    ~game_session() {
        loop.reset();
        w.reset();
        engine::resources::clear_cache();
        engine::statics::reset_all();
        std::error_code ec;
        std::filesystem::remove_all(data_, ec);
    }
    game_session(const game_session&) = delete;
    game_session& operator=(const game_session&) = delete;

    void frames(int n) {
        for (int i = 0; i < n; ++i) loop->frame(frame_delta);
    }

    // Boots to the title and travels to `scene` with the default player; false when the
    // loader does not come to rest there.
    bool enter(const std::string& scene) {
        if (!w->load_scene_now(w->scene_list().front())) return false;
        if (!run_until([&] { return idle() && w->is_scene_loaded("scene_start"); }, 600))
            return false;
        game::cs_main::gui_state = "none";
        game::cs_loader::f_travel(scene);
        return run_until([&] { return idle() && w->is_scene_loaded(scene); }, 600);
    }

    std::unique_ptr<engine::world> w;
    std::unique_ptr<engine::frame_loop> loop;

private:
    bool idle() {
        game::cs_loader* l = engine::component_on<game::cs_loader>(w->find("loader"));
        return l && game::cs_loader::load_kind.empty() && l->gui_loading_alpha == -1.0f;
    }
    template <class F>
    bool run_until(F done, int max_frames) {
        for (int i = 0; i < max_frames; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }

    std::filesystem::path data_;
};

}  // namespace bench
