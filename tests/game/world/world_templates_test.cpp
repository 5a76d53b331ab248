// The world's prop templates and the rain rig as the content pack ships them.
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/core/cs_main.h"
#include "game/registry.h"
#include "game/world/cs_clock.h"
#include "game/world/cs_gitd.h"
#include "game/world/cs_light.h"
#include "game/world/cs_weather.h"

namespace game {
namespace {

// Builds on the engine's own world fixture instead of the game's, so it registers the game's
// component types itself. This must happen before a test spawns a template that names them.
class WorldTemplatesTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
    }
};

// Checks the links inside the shipped rig: the sound and wind fields must resolve, and the static
// ripple and splash references must point at the children of this very Rain object.
TEST_F(WorldTemplatesTest, TheRainRigPublishesItsTemplatesAndFindsItsParts) {
    spawn(R"({"objects": [{"template": "templates/rig/sky_dome"}]})");
    const engine::object* rain = w().find("sky_dome/Rain");
    // Stops the test here if the rig has no Rain object, as the lines below dereference it.
    ASSERT_TRUE(rain);
    const auto* weather = rain->get<cs_weather>();
    ASSERT_TRUE(weather);
    EXPECT_TRUE(weather->audio_rain);
    EXPECT_TRUE(weather->audio_thunder);
    EXPECT_TRUE(weather->wind_zone);
    EXPECT_EQ(cs_weather::pf_water_ripple.get(), rain->find_child("pf_ripple"));
    EXPECT_EQ(cs_weather::pf_ground_splash.get(), rain->find_child("pf_splash"));
    EXPECT_TRUE(cs_weather::pf_water_ripple->active_self());  // copies of it must run
}

TEST_F(WorldTemplatesTest, TheClockLampAndGlowTemplatesWork) {
    // The time is set before the clock exists. An hour count of 15.5 shows as 3 on a twelve-hour
    // dial.
    cs_main::player.timecount = 15.5f;
    spawn(R"({"objects": [{"name": "dir_light", "components": [
                            {"type": "light", "light_type": "directional", "intensity": 0.5}]},
                          {"template": "templates/props/obj_clock"},
                          {"template": "templates/props/obj_lamp"},
                          {"template": "templates/props/obj_gitd"},
                          {"template": "templates/props/obj_gitd", "name": "obj_gitd2"}]})");
    step_frames(1);
    // There is no player in this world, so the lamp stays off after the first frame.
    EXPECT_EQ(w().find("obj_clock")->get<cs_clock>()->current_hour, 3);
    EXPECT_FALSE(w().find("obj_lamp")->get<cs_light>()->light_on);
    const auto& a = w().find("obj_gitd")->get<engine::renderer>()->shared_materials;
    const auto& b = w().find("obj_gitd2")->get<engine::renderer>()->shared_materials;
    // Both lists must hold something before their first entries are read.
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(a[0], b[0]);  // one material, so every glow object glows alike
    EXPECT_EQ(a[0]->shader, "Cel/GITD");
    // With the sun at 0.5 the glow is 2 - 2 * 0.5 = 1.
    EXPECT_FLOAT_EQ(a[0]->get_float("_IllumPower"), 1.0f);
}

}  // namespace
}  // namespace game
