/*
 * Builds a new world and frame loop for each test, drives them by hand and turns unexpected error
 * logs into test failures. SetUp resets the process-wide state before it creates the world, and
 * TearDown undoes this in the opposite direction. Input helpers only feed the virtual device, so
 * their effect shows once frames are stepped. All stepping ends up in step_frames, which also
 * sends the key releases that press has queued.
 */
#include "engine/testing/world_test.h"

#include <random>

#include "engine/core/random.h"
#include "engine/core/source_dir.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/data/data_folder.h"
#include "engine/input/input.h"
#include "engine/input/pointer.h"
#include "engine/register_engine.h"
#include "engine/resource/resources.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace fs = std::filesystem;

void world_test::SetUp() {
    log::set_console(false);
    // Errors are matched against the allowed list as they are logged, so expect_error has to be
    // called before the code that logs. An allowed error still appears in logged_ and errors_.
    log::set_capture([this](log::level lv, const std::string& msg) {
        logged_.push_back(msg);
        if (lv != log::level::error) return;
        errors_.push_back(msg);
        for (const auto& a : allowed_)
            if (msg.find(a) != std::string::npos) return;
        unexpected_.push_back(msg);
    });
    register_engine_types(type_registry::global());
    time::detail::reset();
    input::reset();
    input::set_screen_size(vec2(1920.0f, 1080.0f));
    statics::reset_all();
    random::seed(12345);
    // The folder name comes from its own randomly seeded generator, not from the fixed seed above,
    // so that runs side by side get different folders while the tests' random numbers stay
    // repeatable.
    static std::mt19937_64 names(std::random_device{}());
    data_dir = fs::temp_directory_path() / ("tuzk-test-" + std::to_string(names()));
    fs::create_directories(data_dir);
    data_folder::set_root(data_dir);
    world_ = std::make_unique<engine::world>();
    loop_ = std::make_unique<frame_loop>(*world_);
    // This comes last because use_content also hands the scene list to world_, which must exist by
    // then.
    use_content(engine::source_dir() / "content");
}

void world_test::TearDown() {
    // The loop holds on to the world it was built with, so it goes first. The capture stays in
    // place until both are gone, so an error logged during their destruction still fails the test.
    loop_.reset();
    world_.reset();
    resources::clear_cache();
    statics::reset_all();
    log::set_capture(nullptr);
    log::set_console(true);
    std::error_code ec;
    fs::remove_all(data_dir, ec);
    for (const auto& m : unexpected_) ADD_FAILURE() << "unexpected error logged: " << m;
}

void world_test::use_content(const fs::path& root) {
    resources::set_content_root(root.is_absolute() ? root : engine::source_dir() / root);
    world_->set_scene_list(scene_file::read_scene_list());
}

bool world_test::load_scene(const std::string& name) { return world_->load_scene_now(name); }

object& world_test::spawn(const std::string& json_text) {
    std::vector<object*> made;
    scene_file::load_text(*world_, json_text, "spawn", made);
    // A snippet that builds nothing throws, since there would be no object to return a reference
    // to. With several objects, all are adopted and the first is returned.
    if (made.empty()) throw std::runtime_error("spawn: nothing was built from the snippet");
    world_->adopt(made);
    return *made.front();
}

void world_test::step_frames(int n) {
    for (int i = 0; i < n; ++i) {
        loop_->frame(frame_delta);
        // Releases go out after the frame, so a pressed key is down for one whole frame and the
        // next frame sees it go up.
        for (const auto& k : releases_) input::device::key_event(k, false);
        releases_.clear();
    }
}

void world_test::step_seconds(float seconds) {
    // Rounds up to whole frames. The small subtraction keeps float error from adding one: at 60
    // frames a second, 0.02 s is 1.2 frames and gives 2, while a quotient of 30.00001 gives 30.
    const int n = static_cast<int>(std::ceil(seconds / frame_delta - 1e-4f));
    step_frames(n);
}

bool world_test::run_until(const std::function<bool()>& done, int max_frames) {
    for (int i = 0; i < max_frames; ++i) {
        if (done()) return true;
        step_frames(1);
    }
    // Checks once more, as the last step may have made the condition true. With max_frames at 0
    // this is the only check.
    return done();
}

void world_test::press(const std::string& key) {
    input::device::key_event(key, true);
    releases_.push_back(key);
}
void world_test::hold(const std::string& key) { input::device::key_event(key, true); }
void world_test::release(const std::string& key) { input::device::key_event(key, false); }
void world_test::axis(const std::string& name, float value) {
    input::device::set_axis(name, value);
}
void world_test::mouse(vec2 position) { input::device::mouse_move(position); }

void world_test::tap(float x, float y) {
    input::device::mouse_move(vec2(x, y));
    press("mouse 0");
}

bool world_test::click(const std::string& path) {
    object* o = world_->find(path);
    if (!o) return false;
    pointer_event ev;
    ev.target = ref<object>(o);
    using hook_fn = void (component::*)(const pointer_event&);
    const hook_fn hooks[] = {&component::on_pointer_down, &component::on_pointer_up,
                             &component::on_pointer_click};
    // Calls the hooks directly, with no hit test. The refs are gathered anew for each event before
    // any hook runs, so a hook may add components without upsetting the loop, and each one is
    // tested again just before its call because an earlier hook may have disabled it.
    for (hook_fn hook : hooks) {
        std::vector<ref<component>> comps;
        for (const auto& c : o->components()) comps.emplace_back(c.get());
        for (auto& c : comps)
            if (c && c->is_active_and_enabled())
                world::guarded("pointer", c.get(), [&] { (c.get()->*hook)(ev); });
    }
    return true;
}

bool world_test::tap_ui(const std::string& path) {
    object* o = world_->find(path);
    if (!o) return false;
    const rect_frame f = frame_of(*o);
    const vec2 at = f.screen_point(f.local.center());
    tap(at.x, at.y);
    // The first frame sees the press and the second the release, which together make the tap.
    step_frames(2);
    return true;
}

void world_test::expect_error(const std::string& fragment) { allowed_.push_back(fragment); }

bool world_test::logged_containing(const std::string& fragment) const {
    for (const auto& m : logged_)
        if (m.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine
