/*
 * Runs a full ride of the merry-go-round and follows its music, rotation, horses and score, then
 * starts a second ride. ride() builds six horses around the centre, f_activate starts a turn, and
 * the simulated time is counted in steps of 0.02 s. A second test runs the ride without horses.
 */
#include "game/world/cs_mgr.h"

#include <gtest/gtest.h>

#include "game/core/cs_main.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

using engine::object;

class CsMgrTest : public testing::GameTest {
protected:
    object& ride() {
        return spawn(R"({"name": "mgr_rot", "components": [{"type": "cs_mgr"}], "children": [
            {"name": "horses", "children": [
              {"name": "obj_horse0", "position": [2, 0.5, 0]}, {"name": "obj_horse1", "position": [0, 0.5, 2]},
              {"name": "obj_horse2", "position": [-2, 0.5, 0]}, {"name": "obj_horse3", "position": [0, 0.5, -2]},
              {"name": "obj_horse4", "position": [1, 0.5, 1]}, {"name": "obj_horse5", "position": [-1, 0.5, -1]}]}]})");
    }
    // Reads the height within the ride, which its rotation about y does not alter.
    float horse(object& r, int i) {
        return r.find_child("horses/obj_horse" + std::to_string(i))->transform().local_position().y;
    }
};

TEST_F(CsMgrTest, ARideIsOneTurnOf1850StepsWithTheMusicInAndOutAndAScore) {
    start();
    cs_main::player.gfref = 2;
    const float score = cs_main::girls[2].score;
    object& r = ride();
    cs_mgr& mgr = *r.get<cs_mgr>();
    mgr.f_activate();
    EXPECT_EQ(mgr.step, 1);
    // In 100 steps the volume gains 0.01 a step and reaches 1, and the angle gains 0.2 a step and
    // reaches 20.
    step_seconds(100 * 0.02f);
    EXPECT_NEAR(mgr.bgm_vol, 1.0f, 0.015f);
    EXPECT_NEAR(mgr.rot_y, 20.0f, 0.3f);
    // Neighbouring horses move in opposite phase around 0.5: one is at 0.5 + horse_y, the other at
    // 0.5 - horse_y. Their difference is therefore twice the offset and their sum stays 1.
    EXPECT_NEAR(horse(r, 0) - horse(r, 1), 2.0f * mgr.horse_y, 1e-4f);
    EXPECT_NEAR(horse(r, 0) + horse(r, 1), 1.0f, 1e-4f);
    mgr.f_activate();  // ignored during a turn
    EXPECT_NEAR(mgr.rot_y, 20.0f, 0.3f);

    // The 2 s already run are subtracted, which brings the ride to step 1840, ten before its end.
    // Twenty more steps pass 1850.
    step_seconds(1840 * 0.02f - 2.0f);
    EXPECT_NE(mgr.step, 0);
    EXPECT_NEAR(mgr.bgm_vol, 0.0f, 0.15f);
    step_seconds(20 * 0.02f);
    EXPECT_EQ(mgr.step, 0);
    EXPECT_EQ(mgr.rot_y, 0.0f);
    // The score is read only after a further wait, once the turn has ended.
    step_seconds(2.1f);
    EXPECT_EQ(cs_main::girls[2].score, score + 2.0f);

    // The horses keep their offset, and the next ride goes on from it, rising.
    const float kept = mgr.horse_y;
    EXPECT_NEAR(horse(r, 0), 0.5f + kept, 1e-4f);
    mgr.f_activate();
    step_frames(1);
    EXPECT_GE(mgr.horse_y, kept);
}

TEST_F(CsMgrTest, MissingHorsesAreSkippedWithOneLine) {
    object& r = spawn(R"({"name": "mgr_rot", "components": [{"type": "cs_mgr"}]})");
    EXPECT_TRUE(logged_containing("six horses are missing"));
    r.get<cs_mgr>()->f_activate();
    step_seconds(1.0f);
    EXPECT_NEAR(r.get<cs_mgr>()->rot_y, 10.0f, 0.3f);
}

}  // namespace
}  // namespace game
