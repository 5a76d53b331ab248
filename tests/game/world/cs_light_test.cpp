/*
 * Checks the distance switching of a lamp at the origin, first through its timed checks and then
 * by calling f_check_light directly. Both the light component and the light_on flag must agree.
 */
#include "game/world/cs_light.h"

#include <gtest/gtest.h>

#include "engine/render/light.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

class CsLightTest : public testing::GameTest {};

TEST_F(CsLightTest, TheLampLightsNearThePlayerAndKeepsItsStateAtTheEdge) {
    engine::object& player = spawn(R"({"name": "obj_player", "position": [20, 0, 0]})");
    engine::object& lamp = spawn(R"({"name": "obj_lamp", "components": [
        {"type": "light", "light_type": "point"}, {"type": "cs_light"}]})");
    step_frames(1);
    const auto* l = lamp.get<engine::light>();
    EXPECT_FALSE(l->enabled());
    // The order of the rows matters. Exactly 7 changes nothing, so it gives on after 5 but off
    // after 7.5; only less than 7 lights the lamp and only more than 7 puts it out.
    struct row {
        float x;
        bool on;
    } rows[] = {{5.0f, true}, {7.0f, true}, {7.5f, false}, {7.0f, false}, {6.9f, true}};
    for (const row& r : rows) {
        player.transform().set_position({r.x, 0.0f, 0.0f});
        step_seconds(2.1f);
        EXPECT_EQ(l->enabled(), r.on) << r.x;
        EXPECT_EQ(lamp.get<cs_light>()->light_on, r.on) << r.x;
    }
}

TEST_F(CsLightTest, ALampWithoutAPlayerSpendsOneCheckFindingIt) {
    engine::object& lamp = spawn(R"({"name": "obj_lamp", "components": [
        {"type": "light"}, {"type": "cs_light"}]})");
    step_frames(1);
    spawn(R"({"name": "obj_player", "position": [1, 0, 0]})");
    auto& c = *lamp.get<cs_light>();
    // The player appeared after the lamp's first frame, so this call only finds it. The distance
    // of 1 is measured on the second call.
    c.f_check_light();
    EXPECT_FALSE(c.light_on);
    c.f_check_light();
    EXPECT_TRUE(c.light_on);
}

}  // namespace
}  // namespace game
