// Chance finds: a shell group shows at most one shell, a drop falls once, and neither shows
// after the day's fifth counted pickup.
#include "game/world/cs_drop.h"

#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

class CsDropTest : public testing::GameTest {};

// Counts direct children by their own active flag, whatever the state of the group.
int shown_shells(const engine::object& group) {
    int n = 0;
    for (const engine::object* c : group.children()) n += c->active_self() ? 1 : 0;
    return n;
}

TEST_F(CsDropTest, AtMostOneShellShowsAndNoneAfterFivePickups) {
    const char* shells = R"({"name": "shells", "components": [{"type": "cs_drop",
        "kind": "shell"}], "children": [{"name": "a"}, {"name": "b"}, {"name": "c"}]})";
    int groups_with_one = 0;
    // The choice is random, so one group proves little. Over twenty groups, some have to show a
    // shell and some have to stay empty. As no group shows more than one, the sum is also the
    // number of groups with a shell.
    for (int i = 0; i < 20; ++i) {
        engine::object& g = spawn(shells);
        step_frames(1);
        EXPECT_LE(shown_shells(g), 1);
        groups_with_one += shown_shells(g);
    }
    EXPECT_GT(groups_with_one, 0);
    EXPECT_LT(groups_with_one, 20);

    // Five counted pickups reach the day's limit, after which no group may show a shell, however
    // the draw goes.
    cs_main::player.limits[0] = 5;
    for (int i = 0; i < 10; ++i) {
        engine::object& g = spawn(shells);
        step_frames(1);
        EXPECT_EQ(shown_shells(g), 0);
    }
}

TEST_F(CsDropTest, ADropFallsOnceItsDelayHasPassedUnlessTheDayIsDone) {
    for (int pickups : {0, 5}) {
        cs_main::player.limits[0] = pickups;
        // A chance of 1 takes the luck out, so only the pickup count decides whether the drop
        // falls.
        engine::object& drop = spawn(R"({"name": "obj_drop", "components": [
            {"type": "cs_drop", "chance": 1},
            {"type": "mesh_renderer", "enabled": false},
            {"type": "rigidbody", "is_kinematic": true}]})");
        step_frames(1);
        auto* body = drop.get<engine::rigidbody>();
        // The delay has to lie between the two checks: nothing may fall by 4.5 seconds, and the
        // drop has to be loose by 30.5.
        step_seconds(4.5f);
        EXPECT_TRUE(body->is_kinematic);
        step_seconds(26.0f);
        // Falling means that the body stops being kinematic and the hidden renderer is switched
        // on; on a finished day neither happens.
        EXPECT_EQ(body->is_kinematic, pickups == 5) << pickups;
        EXPECT_EQ(drop.get<engine::renderer>()->enabled(), pickups == 0) << pickups;
        w().destroy(&drop);
    }
}

}  // namespace
}  // namespace game
