// Hair, skirt and tail sway: still characters hold still, turning rates are clamped and have
// their dead zones, running relaxes the skirt, walking backwards leaves the tail slow, and a
// backpack takes strands of the hair onto itself.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/physics/rigidbody.h"
#include "game/avatar/cs_body.h"
#include "game/core/cs_main.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_hair.h"
#include "game/looks/cs_skirt.h"
#include "game/looks/cs_tail.h"
#include "tests/game/looks/looks_fixture.h"

namespace game {
namespace {

using engine::object;

class SwayTest : public testing::LooksTest {
protected:
    // The avatar dressed from its record, on a rigid body without gravity.
    object& avatar() {
        // Without gravity the body does not fall, so the velocities a test sets are the motion
        // that the sway sees.
        object& o = character("obj_player", R"(, {"type": "rigidbody", "use_gravity": false})");
        looks(o).f_initialize();
        o.get<cs_clothes>()->f_initialize();
        // The rebuild brings the hair, and the clothes update then puts on what the record lists.
        // A test must therefore write cs_main::player before it calls avatar().
        looks(o).f_body_rebuild();
        o.get<cs_clothes>()->f_clothes_update();
        step_frames(1);
        return o;
    }
    static engine::quat rot(const engine::ref<engine::object>& b) {
        return b->transform().local_rotation();
    }
    // Yaw in radians per second about the vertical axis; it replaces the angular velocity the body
    // had.
    static void spin(object& o, float yaw) {
        auto* rb = o.get<engine::rigidbody>();
        rb->set_angular_velocity({0, yaw, 0});
    }
};

TEST_F(SwayTest, AStillCharactersHairAndSkirtDoNotMoveFromFrameToFrame) {
    object& o = avatar();
    auto* hair = looks(o).obj_hair->get<cs_hair>();
    const auto& c = *o.get<cs_clothes>();
    ASSERT_NE(o.get<cs_skirt>(), nullptr);
    // Thirty frames let the smoothed angles settle after dressing. The next frame may then turn a
    // bone by no more than about 0.16 degrees, which is what 1e-6 on the dot product allows.
    step_frames(30);
    const engine::quat front = rot(hair->front_bone1), skirt = rot(c.body_skirt_l);
    step_frames(1);
    EXPECT_NEAR(std::abs(glm::dot(rot(hair->front_bone1), front)), 1.0f, 1e-6f);
    EXPECT_NEAR(std::abs(glm::dot(rot(c.body_skirt_l), skirt)), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(hair->tmp_velr, 0.0f);
}

TEST_F(SwayTest, HairHoldingStillStillAnswersANewInputAndBonesTurnedFromOutside) {
    cs_main::player.hair = "ponytail";
    object& o = avatar();
    o.get<engine::animator>()->set_enabled(false);
    auto* hair = looks(o).obj_hair->get<cs_hair>();
    ASSERT_TRUE(hair->tail_bone1);
    // The smoothed angles put on their targets, so that every frame's inputs are the same.
    hair->on_late_update();
    // With the smoothed angles already on their targets nothing is left to ease, so later calls
    // with the same inputs must give exactly the same rotations.
    hair->h_rot_x_delayed = hair->h_rot_x;
    hair->h_rot_z_delayed = hair->h_rot_z;
    hair->on_late_update();
    const engine::quat front = rot(hair->front_bone1), back = rot(hair->back_bone2);

    // Two bones are turned by hand while the inputs stay the same. A hair that skipped its work on
    // unchanged inputs would leave them so; the next call has to write them back, bit for bit.
    hair->front_bone1->transform().set_local_rotation(engine::euler(0, 40, 0));
    hair->back_bone2->transform().set_local_rotation(engine::identity_quat());
    hair->on_late_update();
    EXPECT_EQ(rot(hair->front_bone1), front);
    EXPECT_EQ(rot(hair->back_bone2), back);

    // The input is set directly and on_late_update called without a frame, so the body's real
    // speed does not replace it. The front bone must then turn by more than about 1.6 degrees.
    hair->tmp_velf = 3.0f;
    hair->on_late_update();
    EXPECT_LT(std::abs(glm::dot(rot(hair->front_bone1), front)), 0.9999f);
}

TEST_F(SwayTest, TurningRatesAreClampedAndEachHasItsDeadZone) {
    object& o = avatar();
    auto* hair = looks(o).obj_hair->get<cs_hair>();
    auto* skirt = o.get<cs_skirt>();
    struct row {
        // Rates are held to 3 either way, so 4 becomes 3 and -5 becomes -3. The hair lets 0.04
        // through where the skirt already reads zero, and 0.005 is zero for both.
        float yaw, hair_rate, skirt_rate;
    } rows[] = {{4.0f, 3.0f, 3.0f}, {-5.0f, -3.0f, -3.0f}, {0.04f, 0.04f, 0.0f}, {0.005f, 0, 0}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.yaw);
        spin(o, r.yaw);
        step_frames(1);
        EXPECT_NEAR(hair->tmp_velr, r.hair_rate, 1e-3f);
        EXPECT_NEAR(skirt->tmp_velr, r.skirt_rate, 1e-3f);
    }
}

TEST_F(SwayTest, ARunningBodyLetsTheSkirtSettle) {
    object& o = avatar();
    auto* skirt = o.get<cs_skirt>();
    spin(o, 2.0f);
    step_frames(20);
    EXPECT_GT(skirt->tmp_velr_delayed, 1.0f);
    // The spin is never set back, so it is the running state that takes the skirt's rate to zero.
    // The delayed value needs the 60 frames to ease down.
    o.get<engine::animator>()->play("metarig|Run", 0);
    step_frames(60);
    EXPECT_FLOAT_EQ(skirt->tmp_velr, 0.0f);
    EXPECT_NEAR(skirt->tmp_velr_delayed, 0.0f, 1e-3f);
}

TEST_F(SwayTest, TheTailWagsFasterGoingForwardAndStaysSlowGoingBackwards) {
    // Equipped before avatar(), since the tail is made while the clothes are put on.
    cs_main::player.equip[6] = "81001";
    object& o = avatar();
    object* tail = o.get<cs_clothes>()->obj_tail.get();
    ASSERT_TRUE(tail);
    auto* sway = tail->get<cs_tail>();
    auto* anim = tail->get<engine::animator>();
    ASSERT_TRUE(sway && anim);
    auto* rb = o.get<engine::rigidbody>();
    // Forward is the tail's own direction, read once before the body moves. A speed of 2 along it
    // gives a target near 2 and a wag of 0.7; the same speed against it gives 0 and 0.35.
    const engine::vec3 tail_forward = tail->transform().forward();
    rb->set_velocity(tail_forward * 2.0f);
    step_frames(2);
    EXPECT_GT(sway->tail_x_target, 1.9f);
    EXPECT_FLOAT_EQ(anim->get_float("tail_speed"), 0.7f);
    rb->set_velocity(tail_forward * -2.0f);
    step_frames(2);
    EXPECT_FLOAT_EQ(sway->tail_x_target, 0.0f);
    EXPECT_FLOAT_EQ(anim->get_float("tail_speed"), 0.35f);
    spin(o, 0.04f);
    rb->set_velocity({0, 0, 0});
    step_frames(1);
    EXPECT_NE(sway->tail_z_target, 0.0f) << "0.04 is outside the tail's dead zone";
}

TEST_F(SwayTest, ABackpackTakesThePonytailsLastStrandAndStopsTheBackSwaying) {
    cs_main::player.hair = "ponytail";
    object& o = avatar();
    auto* hair = looks(o).obj_hair->get<cs_hair>();
    ASSERT_TRUE(hair->tail_bone3);
    o.get<cs_clothes>()->f_change_tail("81101");
    object* bag = o.get<cs_clothes>()->obj_tail.get();
    ASSERT_TRUE(bag);
    EXPECT_EQ(bag->name, "obj_randoseru");
    // The last strand now hangs on the bag and follows it instead of the hair.
    EXPECT_EQ(hair->tail_bone3->parent(), bag);
    EXPECT_FALSE(hair->back_enable);
    // Taken after the bag is on, so the spin that follows is the one thing that could sway the
    // back bone.
    const engine::quat back = rot(hair->back_bone2);
    spin(o, 2.0f);
    step_frames(10);
    EXPECT_NEAR(std::abs(glm::dot(rot(hair->back_bone2), back)), 1.0f, 1e-6f);

    // Taking the bag off brings a fresh hair that sways again.
    o.get<cs_clothes>()->f_change_tail("0");
    // The hair is looked up again because obj_hair is now another object, and the pointer held
    // above belongs to the replaced one.
    EXPECT_TRUE(looks(o).obj_hair->get<cs_hair>()->back_enable);
}

}  // namespace
}  // namespace game
