// The park's water as a player meets it with the companion: the avatar swims without bobbing
// out of the water at any body size, both climb out by an exit onto the deck, and every exit of
// the pool and the river is reached from the water and leads onto the bank.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "tests/scenarios/arrival_fixture.h"

namespace game {
namespace {

using engine::object;
using engine::vec3;

class ParkPoolTest : public testing::ParkWithHerTest {
protected:
    void SetUp() override {
        testing::ParkWithHerTest::SetUp();
        body = player->get<cs_body>();
    }
    // Inside the footprint of a water's volume, seen from above.
    static bool over_water(const object& water, const vec3& p) {
        const engine::bounds b = water.get<engine::collider>()->bounds();
        return p.x > b.min().x && p.x < b.max().x && p.z > b.min().z && p.z < b.max().z;
    }

    // A swimmer at the wall finds the exit, takes it with the action key and stands up on
    // the bank: where it stands a second later.
    vec3 climb_out_by(const object* exit) {
        EXPECT_TRUE(run_until([&] { return cs_main::action_trigger.get() == exit; }, 300))
            << "a swimmer at the wall does not find the exit";
        step_frames(2);
        press("e");
        EXPECT_TRUE(run_until([] { return cs_body::sit_state == posture::climbing_out; }, 120));
        EXPECT_TRUE(run_until([] { return cs_body::sit_state == posture::standing; }, 600));
        step_seconds(1.0f);
        return player->transform().position();
    }

    cs_body* body = nullptr;
};

TEST_F(ParkPoolTest, TheSwimmingAvatarStaysASwimmerAtEveryBodySize) {
    for (float bscale : {0.0f, 0.05f, 0.1f}) {
        SCOPED_TRACE(bscale);
        body->bscale = bscale;
        put(player, {8.0f, 0.0f, -2.0f});  // dry on the path first
        ASSERT_TRUE(run_until([] { return cs_body::sit_state == posture::standing; }, 300));
        put(player, {8.0f, -0.8f, 6.0f});
        ASSERT_TRUE(run_until([] { return cs_body::sit_state == posture::swimming; }, 300))
            << "the avatar never went under";
        // The dive takes it down to the floor; from two seconds on it floats where it stays.
        int stood = 0;
        float lowest = 0.0f, highest = -10.0f;
        for (int i = 0; i < 10 * 60; ++i) {
            step_frames(1);
            if (cs_body::sit_state != posture::swimming) ++stood;
            if (i < 2 * 60) continue;
            const float y = player->transform().position().y;
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
        }
        EXPECT_EQ(stood, 0) << "the avatar stood up in deep water";
        EXPECT_GT(lowest, -1.55f) << "the avatar sank to the floor of the pool";
        EXPECT_LT(highest, -(1.1f - bscale)) << "the avatar floated up out of swimming depth";
    }
}

TEST_F(ParkPoolTest, BothClimbOutByAnExitAndSheFollowsTheAvatarOntoTheDeck) {
    object* exit = w().find("obj_pool/trigger_swimup1");
    ASSERT_NE(exit, nullptr);
    const vec3 spot = exit->find_child("trigger_spot")->transform().position();
    const vec3 deck = exit->transform().position();
    const object& pool = *w().find("obj_pool");
    const auto in_pool = [&](const vec3& p) { return over_water(pool, p); };
    ASSERT_FALSE(in_pool(deck)) << "the exit stands in the water";
    put(player, spot + vec3(0.8f, -0.8f, 0.0f));
    player->transform().set_rotation(engine::euler(0.0f, -90.0f, 0.0f));  // facing the wall
    put(chara, spot + vec3(2.5f, -1.2f, 0.5f));
    ASSERT_TRUE(run_until(
        [] {
            return cs_body::sit_state == posture::swimming &&
                   cs_chara::sit_state == posture::swimming;
        },
        300));

    const vec3 at = climb_out_by(exit);
    ASSERT_FALSE(HasFailure());
    EXPECT_LT(glm::distance(vec3(at.x, 0.0f, at.z), vec3(deck.x, 0.0f, deck.z)), 0.5f);
    EXPECT_GT(at.y, -0.1f) << "the avatar fell back into the water";
    EXPECT_FALSE(in_pool(at));

    // The avatar walks off along the deck; she swims for an exit and climbs out after it.
    put(player, deck + vec3(-5.0f, 0.0f, 0.0f));
    bool climbed = false;
    EXPECT_TRUE(run_until(
        [&] {
            climbed = climbed || cs_chara::sit_state == posture::climbing_out;
            return climbed && cs_chara::sit_state == posture::standing &&
                   cs_chara::behavior == "follow";
        },
        30 * 60))
        << "she is in posture " << cs_chara::sit_state << ", " << cs_chara::behavior << " at "
        << chara->transform().position().x << ", " << chara->transform().position().y << ", "
        << chara->transform().position().z;
    step_seconds(2.0f);
    const vec3 her = chara->transform().position();
    EXPECT_EQ(cs_chara::sit_state, posture::standing);
    EXPECT_GT(her.y, -0.1f) << "she fell back into the water";
    EXPECT_FALSE(in_pool(her)) << "she is at " << her.x << ", " << her.z;
}

TEST_F(ParkPoolTest, AtEveryExitTheSwimmerReachesItAndClimbsOutOntoTheBank) {
    for (const char* path :
         {"obj_pool/trigger_swimup1", "obj_pool/trigger_swimup2", "obj_pool/trigger_swimup3",
          "obj_pool/trigger_swimup4", "obj_river/trigger_swimup1", "obj_river/trigger_swimup2"}) {
        SCOPED_TRACE(path);
        object* exit = w().find(path);
        ASSERT_NE(exit, nullptr);
        const object& water = *exit->parent();
        const engine::transform& t = exit->transform();
        const vec3 spot = exit->find_child("trigger_spot")->transform().position();
        EXPECT_FALSE(over_water(water, t.position())) << "the exit stands in the water";
        EXPECT_TRUE(over_water(water, spot)) << "its spot is out of a swimmer's reach";
        put(player, spot - t.forward() * 0.8f + vec3(0.0f, -0.8f, 0.0f));
        player->transform().set_rotation(t.rotation());  // facing the wall, out of the water
        ASSERT_TRUE(run_until([] { return cs_body::sit_state == posture::swimming; }, 300));
        const vec3 at = climb_out_by(exit);
        ASSERT_FALSE(HasFailure());
        EXPECT_GT(at.y, -0.1f) << "the avatar fell back into the water";
        EXPECT_FALSE(over_water(water, at));
    }
}

}  // namespace
}  // namespace game
