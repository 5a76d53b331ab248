// The game's executable: reads the flags, points the engine at the content and the data
// folder, loads the boot scene and runs the frame loop, in a window when there is a display
// and offscreen otherwise.
//
//   tuzk [--content DIR] [--data-dir DIR] [--frames N] [--seed N] [--headless]
//        [--screenshot FILE] [--script FILE] [--size WxH]
//   tuzk --check-content [DIR]
//
// --frames N stops after N frames (headless runs default to 600); --screenshot FILE writes
// frame N (the last one) as PNG; --script FILE replays timed input (format in
// engine/platform/input_script.h). Headless frames are 1/60 s of game time each, so a run
// with a seed and a script is reproducible. --check-content lists what the content folder
// (DIR, else --content, else the sample pack) lacks and exits non-zero on a miss.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "engine/core/app_name.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/data/data_folder.h"
#include "engine/input/input.h"
#include "engine/platform/frame_loop.h"
#include "engine/platform/input_script.h"
#include "engine/platform/sdl_audio.h"
#include "engine/platform/window.h"
#include "engine/register_engine.h"
#include "engine/render/quality.h"
#include "engine/render/render_system.h"
#include "engine/resource/resources.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/type_registry.h"
#include "engine/scene/world.h"
#include "game/core/content_check.h"
#include "game/registry.h"

namespace {

struct options {
    std::filesystem::path content;
    std::filesystem::path data_dir;
    long long frames = -1;
    std::optional<std::uint32_t> seed;
    bool headless = false;
    std::filesystem::path screenshot;
    std::filesystem::path script;
    int width = 1280, height = 720;
    bool check_content = false;
};

void usage() {
    std::fprintf(stderr,
                 "usage: tuzk [--content DIR] [--data-dir DIR] [--frames N] [--seed N] "
                 "[--headless] [--screenshot FILE] [--script FILE] [--size WxH]\n"
                 "       tuzk --check-content [DIR]\n");
}

template <class T>
bool parse_number(std::string_view s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

std::optional<options> parse(int argc, char** argv) {
    options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string_view(argv[++i]);
        };
        std::optional<std::string_view> v;
        if (a == "--headless") {
            o.headless = true;
            continue;
        }
        if (a == "--check-content") {
            o.check_content = true;
            if (i + 1 < argc && std::string_view(argv[i + 1]).rfind("--", 0) != 0)
                o.content = argv[++i];
            continue;
        }
        if (a == "--help" || a == "-h") return std::nullopt;
        if (!(v = value())) {
            std::fprintf(stderr, "tuzk: %s needs a value\n", argv[i]);
            return std::nullopt;
        }
        bool ok = true;
        if (a == "--content")
            o.content = std::string(*v);
        else if (a == "--data-dir")
            o.data_dir = std::string(*v);
        else if (a == "--frames")
            ok = parse_number(*v, o.frames) && o.frames >= 0;
        else if (a == "--seed") {
            std::uint32_t s = 0;
            ok = parse_number(*v, s);
            o.seed = s;
        } else if (a == "--screenshot")
            o.screenshot = std::string(*v);
        else if (a == "--script")
            o.script = std::string(*v);
        else if (a == "--size") {
            const auto x = v->find('x');
            ok = x != std::string_view::npos && parse_number(v->substr(0, x), o.width) &&
                 parse_number(v->substr(x + 1), o.height) && o.width > 0 && o.height > 0;
        } else {
            std::fprintf(stderr, "tuzk: unknown flag %s\n", argv[i - 1]);
            return std::nullopt;
        }
        if (!ok) {
            std::fprintf(stderr, "tuzk: bad value for %s: %s\n", argv[i - 1], argv[i]);
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace engine;
    app_name::set("tuzk");  // before the first log line and the first use of the data folder
    const auto opt = parse(argc, argv);
    if (!opt) {
        usage();
        return 2;
    }
    if (!opt->content.empty()) resources::set_content_root(opt->content);
    if (opt->check_content) return game::content_check::check_command(resources::content_root());
    if (!opt->data_dir.empty()) data_folder::set_root(opt->data_dir);
    random::seed(opt->seed.value_or(
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())));

    std::optional<platform::input_script> script;
    if (!opt->script.empty()) {
        script = platform::input_script::read(opt->script);
        if (!script) return 1;
    }

    world w;
    register_engine_types(type_registry::global());
    game::register_types(type_registry::global());
    w.set_scene_list(scene_file::read_scene_list());
    if (w.scene_list().empty()) {
        log::error("no scenes: ", (resources::content_root() / "build.json").string(),
                   " is missing or lists none");
        return 1;
    }

    std::unique_ptr<platform::window> win;
    if (!opt->headless && platform::display_available())
        win = platform::window::open("tuzk", opt->width, opt->height);
    auto& renderer = w.system<render_system>();
    if (win) {
        renderer.attach_surface(win.get());
        // Sound in the window; headless runs keep the mixer on the frame clock, so they stay
        // reproducible.
        platform::open_audio_device();
    } else {
        input::set_screen_size(
            vec2(static_cast<float>(opt->width), static_cast<float>(opt->height)));
        log::info("running headless, ", opt->width, " x ", opt->height);
    }

    if (!w.load_scene_now(w.scene_list().front())) return 1;

    const long long frames = opt->frames >= 0 ? opt->frames : win ? -1 : 600;
    frame_loop loop(w);
    constexpr float headless_delta = 1.0f / 60.0f;  // seconds of game time per frame
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    bool quit = false;
    for (long long n = 1; !quit && !w.quit_requested() && (frames < 0 || n <= frames); ++n) {
        if (win && !win->pump_events()) break;
        float delta = headless_delta;
        double real = headless_delta;
        if (win) {
            const auto now = clock::now();
            real = std::chrono::duration<double>(now - last).count();
            last = now;
            delta = static_cast<float>(real);
        }
        if (script)
            script->deliver(
                time::time() + delta,
                [&](const std::string& file) { renderer.request_screenshot(file); },
                [&] { quit = true; });
        if (!opt->screenshot.empty() && n == (frames > 0 ? frames : 1))
            renderer.request_screenshot(opt->screenshot);
        loop.frame(delta, real);
        // Without vsync, the target frame rate paces a windowed run.
        if (win && quality::target_frame_rate() > 0 && quality::vsync_count() == 0) {
            const auto budget = std::chrono::duration<double>(1.0 / quality::target_frame_rate());
            const auto spent = clock::now() - last;
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        }
    }
    renderer.attach_surface(nullptr);
    w.reset();
    if (win) platform::close_audio_device();
    return 0;
}
