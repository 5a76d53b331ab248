// The README's tour of the sample town, replayed as the app replays it (headless, seed 1, the
// app's size): each picture is taken in its place, the cafe's from inside the cafe, which the
// avatar walks into from the shopping street.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/core/random.h"
#include "engine/core/source_dir.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/platform/input_script.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/registry.h"

namespace game {
namespace {

class TownTourTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
    }
    std::string scene_now() {
        for (const char* s : {"scene_start", "scene_intro", "scene_apart", "scene_school",
                              "scene_jinja", "scene_park", "scene_akihabara"})
            if (w().is_scene_loaded(s)) return s;
        return "none";
    }
    // Where the avatar stands: on the cafe's floor, or elsewhere.
    std::string where() {
        const engine::object* player = w().find("obj_player");
        const engine::object* floor = w().find("obj_cafe/cafe_floor");
        if (!player || !floor) return "";
        const engine::vec3 p = player->transform().position();
        const engine::bounds b = floor->get<engine::collider>()->bounds();
        const bool inside = p.x > b.min().x && p.x < b.max().x && p.z > b.min().z &&
                            p.z < b.max().z && std::abs(p.y - b.max().y) < 0.2f;
        return inside ? " in the cafe" : " outside the cafe";
    }
};

TEST_F(TownTourTest, EachPictureOfTheTourIsTakenInItsPlace) {
    auto script = engine::platform::input_script::read(engine::source_dir().string() +
                                                       "/content/scripts/town_tour.txt");
    ASSERT_TRUE(script);
    engine::random::seed(1);
    engine::input::set_screen_size({1280.0f, 720.0f});
    expect_error("preview");
    ASSERT_TRUE(load_scene("boot"));
    std::map<std::string, std::string> shots;  // the picture's file, and where it was taken
    bool quit = false;
    for (int n = 0; n < 9000 && !quit; ++n) {
        script->deliver(
            engine::time::time() + frame_delta,
            [&](const std::string& file) {
                shots[file] = scene_now() + (scene_now() == "scene_akihabara" ? where() : "");
            },
            [&] { quit = true; });
        step_frames(1);
    }
    ASSERT_TRUE(quit);
    EXPECT_EQ(shots, (std::map<std::string, std::string>{
                         {"out/tour_title.png", "scene_start"},
                         {"out/tour_create.png", "scene_start"},
                         {"out/tour_map.png", "scene_intro"},
                         {"out/tour_school.png", "scene_school"},
                         {"out/tour_jinja.png", "scene_jinja"},
                         {"out/tour_park.png", "scene_park"},
                         {"out/tour_akihabara.png", "scene_akihabara outside the cafe"},
                         {"out/tour_cafe.png", "scene_akihabara in the cafe"},
                         {"out/tour_apart.png", "scene_apart"},
                     }));
}

}  // namespace
}  // namespace game
