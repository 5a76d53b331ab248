/*
 * Sets the game's time of day and checks the two hands of a clock, first right after it is spawned
 * and then as time moves on. The time is a decimal hour, and the minute hand shows hundredths of
 * an hour, not sixtieths.
 */
#include "game/world/cs_clock.h"

#include <gtest/gtest.h>

#include "game/core/cs_main.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

class CsClockTest : public testing::GameTest {};

// The hand's tip: the hands point up at 0 and turn about their local z.
engine::vec3 tip(const engine::object& hand) {
    return hand.transform().local_rotation() * engine::vec3(0.0f, 1.0f, 0.0f);
}

TEST_F(CsClockTest, TheHandsShowTheWholeHourAndHundredthsOfIt) {
    // For 13.25 the hour is 13 - 12 = 1, at 30 degrees, and the remainder is 25 hundredths, at 25
    // * 3.6 = 90 degrees. Twelve stays 12 and does not become 0. The hour hand ignores the
    // fraction: 8.75 still points at 240.
    struct row {
        float time;
        int hour, minute;
        float hour_deg, minute_deg;
    } rows[] = {{13.25f, 1, 25, 30.0f, 90.0f},
                {12.5f, 12, 50, 360.0f, 180.0f},
                {8.75f, 8, 75, 240.0f, 270.0f}};
    for (const row& r : rows) {
        cs_main::player.timecount = r.time;
        engine::object& clock = spawn(R"({"name": "obj_clock", "components": [{"type": "cs_clock"}],
            "children": [{"name": "obj_arrow_hour"}, {"name": "obj_arrow_minute"}]})");
        step_frames(1);
        const auto& c = *clock.get<cs_clock>();
        EXPECT_EQ(c.current_hour, r.hour) << r.time;
        EXPECT_EQ(c.current_minute, r.minute) << r.time;
        const engine::vec3 up(0.0f, 1.0f, 0.0f);
        // Comparing where the tips point makes 360 degrees equal to 0, which comparing angles
        // would not.
        EXPECT_LT(glm::distance(tip(*clock.find_child("obj_arrow_hour")),
                                engine::euler(0.0f, 0.0f, r.hour_deg) * up),
                  1e-4f);
        EXPECT_LT(glm::distance(tip(*clock.find_child("obj_arrow_minute")),
                                engine::euler(0.0f, 0.0f, r.minute_deg) * up),
                  1e-4f);
        w().destroy(&clock);
    }
}

TEST_F(CsClockTest, TheHandsFollowTheClockEveryTenSeconds) {
    cs_main::player.timecount = 9.0f;
    engine::object& clock = spawn(R"({"name": "obj_clock", "components": [{"type": "cs_clock"}],
        "children": [{"name": "obj_arrow_hour"}, {"name": "obj_arrow_minute"}]})");
    step_frames(1);
    cs_main::player.timecount = 10.5f;
    step_seconds(9.0f);
    // The time is already 10.5, but the hands keep the old hour until their next refresh, which
    // falls within the following 1.5 seconds.
    EXPECT_EQ(clock.get<cs_clock>()->current_hour, 9);
    step_seconds(1.5f);
    EXPECT_EQ(clock.get<cs_clock>()->current_hour, 10);
    EXPECT_EQ(clock.get<cs_clock>()->current_minute, 50);
}

}  // namespace
}  // namespace game
