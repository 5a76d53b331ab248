// The avatar's shape in each frame: the capsule height for soles and seats, the bicycle pose,
// and the two kiss leans.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/anim/animator.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "game/avatar/cs_body.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_ico_alert.h"
#include "game/minigames/cs_gui_kiss.h"
#include "game/world/cs_bicycle.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

// Steps the avatar in frames of 0.02 s and checks how far its capsule, bicycle pose and kiss leans
// have moved. The capsule's centre is 0.8 less shoes_offset and scale_offset, which creep towards
// their ends a fixed amount per frame. The bicycle pose goes from the steering to animator layer
// 5, and from the legs on layer 6 to the crank. Posture, shoes, bench spot and kiss state are
// static values shared with other classes, so a test sets them first and then steps.
class BodyShapeTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        frame_delta = 0.02f;
        player_ = &spawn(R"({"name": "obj_player", "layer": 8, "components": [
            {"type": "rigidbody", "use_gravity": false},
            {"type": "capsule_collider", "radius": 0.42, "height": 1.6, "center": [0, 0.8, 0]},
            {"type": "cs_body"}, {"type": "cs_customize"}],
          "children": [{"name": "body", "components": [
            {"type": "animator", "controller": "anim/avatar"}]}]})");
        body_ = player_->get<cs_body>();
        capsule_ = player_->get<engine::capsule_collider>();
    }
    float centre() const { return capsule_->center.y; }

    engine::object* player_ = nullptr;
    cs_body* body_ = nullptr;
    engine::capsule_collider* capsule_ = nullptr;
};

TEST_F(BodyShapeTest, ShoesLowerTheCapsuleOverThirtyFramesAndSeatsTakeThemOff) {
    ASSERT_NE(cs_main::player.equip[3], "0");  // the starting shoes
    // The full 0.015 takes 30 frames, so one frame is worth 0.0005: ten frames give 0.005 and a
    // centre of 0.8 - 0.005 = 0.795.
    step_frames(10);
    EXPECT_NEAR(body_->shoes_offset, 0.005f, 1e-6f);
    EXPECT_NEAR(centre(), 0.795f, 1e-6f);
    // At 35 frames the plain sum would be 0.0175, so the exact 0.015 shows that the offset stops
    // at its end.
    step_frames(25);
    EXPECT_EQ(body_->shoes_offset, 0.015f);
    EXPECT_NEAR(centre(), 0.785f, 1e-6f);

    // Postures off the feet and bare feet raise it again at the same rate.
    const struct row {
        int posture;
        const char* shoes;
        bool bare;
    } rows[] = {{1, "72000", true},  {11, "72000", true}, {13, "72000", true},
                {30, "72000", true}, {58, "72000", true}, {0, "0", true},
                {2, "72000", false}, {12, "72000", false}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.posture);
        // Starts between the two ends, so that one frame can show either direction: 0.0095 going
        // down or 0.0105 going up.
        body_->shoes_offset = 0.01f;
        cs_body::sit_state = r.posture;
        cs_main::player.equip[3] = r.shoes;
        step_frames(1);
        EXPECT_NEAR(body_->shoes_offset, r.bare ? 0.0095f : 0.0105f, 1e-6f);
    }
}

TEST_F(BodyShapeTest, SeatsLowerTheCapsuleByHalfTheBodySizeAndStandingRaisesIt) {
    body_->bscale = 0.1f;
    // Barefoot, so that only scale_offset moves the centre in this test.
    cs_main::player.equip[3] = "0";
    cs_body::sit_state = 1;
    // Half of the body size 0.1 is 0.05, reached at 0.005 per frame: nine frames give 0.045, and
    // two more stop at 0.05 instead of going on to 0.055.
    step_frames(9);
    EXPECT_NEAR(body_->scale_offset, 0.045f, 1e-6f);
    step_frames(2);
    EXPECT_EQ(body_->scale_offset, 0.05f);
    EXPECT_NEAR(centre(), 0.75f, 1e-6f);
    // A posture in between keeps it; only free standing lowers it again.
    cs_body::sit_state = 3;
    step_frames(5);
    EXPECT_EQ(body_->scale_offset, 0.05f);
    cs_body::sit_state = 0;
    // Standing takes the same 0.005 per frame off again: 0.05 - 4 × 0.005 = 0.03, and the ten
    // frames after that stop at 0.
    step_frames(4);
    EXPECT_NEAR(body_->scale_offset, 0.03f, 1e-6f);
    step_frames(10);
    EXPECT_EQ(body_->scale_offset, 0.0f);
    EXPECT_NEAR(centre(), 0.8f, 1e-6f);
    // Without a body size there is nothing to lower.
    body_->bscale = 0.0f;
    cs_body::sit_state = 6;
    step_frames(3);
    EXPECT_EQ(body_->scale_offset, 0.0f);
}

TEST_F(BodyShapeTest, AnInstantFitSnapsTheSolesButMovesTheCapsuleOnlyAfterAStep) {
    auto* rb = player_->get<engine::rigidbody>();
    rb->is_kinematic = true;  // the frame leaves the height alone
    step_frames(3);
    EXPECT_EQ(body_->shoes_offset, 0.0f);
    // Drag and counter get values that differ from 5 and 60, so the restart of the standing lock
    // that comes with a height change can be seen.
    rb->drag = 50.0f;
    body_->rb_lock_counter = 7;
    body_->f_fix_height(true);
    EXPECT_EQ(body_->shoes_offset, 0.015f);
    EXPECT_NEAR(centre(), 0.785f, 1e-6f);
    EXPECT_EQ(rb->drag, 5.0f);
    EXPECT_EQ(body_->rb_lock_counter, 60);
    // Already at the end: nothing moves.
    capsule_->center.y = 0.5f;
    body_->rb_lock_counter = 7;
    body_->f_fix_height(true);
    EXPECT_EQ(centre(), 0.5f);
    EXPECT_EQ(body_->rb_lock_counter, 7);
    // Off with the shoes at once.
    cs_main::player.equip[3] = "0";
    // The centre comes back as 0.8, not 0.515, so it is worked out afresh from the base height and
    // the offsets and not shifted from its last value.
    body_->f_fix_height(true);
    EXPECT_EQ(body_->shoes_offset, 0.0f);
    EXPECT_NEAR(centre(), 0.8f, 1e-6f);
}

TEST_F(BodyShapeTest, TheBicyclePoseFollowsTheSteeringAndThePedalsFollowTheLegs) {
    engine::object& bike = spawn(R"({"name": "obj_bicycle",
        "components": [{"type": "cs_bicycle", "max_steer": 30, "steer_angle": 15,
                        "pedal_axis": "obj_bicycle/crank"}],
        "children": [{"name": "frame", "children": [{"name": "trigger_bicycle"}]},
                     {"name": "crank"}]})");
    auto* anim = player_->get_in_children<engine::animator>();
    ASSERT_EQ(body_->animator_comp.get(), anim);
    EXPECT_TRUE(anim->current_state(0).is_name("metarig|AAAIdle"));
    cs_main::bench_spot = bike.find_child("frame/trigger_bicycle");
    cs_body::sit_state = 9;
    // 1.25 is one whole cycle of the legs and a quarter; only the quarter shows in the crank's
    // angle.
    anim->play("metarig|Pedal", 6, 1.25f);
    step_frames(1);
    EXPECT_TRUE(anim->current_state(5).is_name("metarig|Bicycle"));
    // The steering range from -30 to 30 maps onto 0 to 1, so 15 gives (15 + 30) / 60 = 0.75, and
    // the -30 further down gives 0.
    EXPECT_NEAR(anim->current_state(5).normalized_time, 0.75f, 1e-5f);
    EXPECT_EQ(anim->get_float("bicycle_speed"), 0.0f);  // no wheels turning
    // Compares where a forward vector ends up, because Euler angles read back at 270 degrees about
    // x are ambiguous.
    const engine::vec3 crank =
        bike.find_child("crank")->transform().local_rotation() * engine::vec3(0, 0, 1);
    EXPECT_LT(glm::distance(crank, engine::euler(270.0f, 0.0f, 0.0f) * engine::vec3(0, 0, 1)),
              1e-4f);  // a quarter of the way round from the bottom
    // Off the bicycle's seat the pose is left alone.
    bike.get<cs_bicycle>()->steer_angle = -30.0f;
    cs_main::bench_spot.reset();
    step_frames(1);
    EXPECT_NEAR(anim->current_state(5).normalized_time, 0.75f, 1e-5f);
    cs_main::bench_spot = bike.find_child("frame/trigger_bicycle");
    step_frames(1);
    EXPECT_NEAR(anim->current_state(5).normalized_time, 0.0f, 1e-5f);

    // Getting off returns the upper body and the legs to their empty states.
    player_->set_parent(cs_main::bench_spot.get(), true);
    body_->f_rb_reset();
    EXPECT_TRUE(anim->current_state(5).is_name("metarig|UpperNone"));
    EXPECT_TRUE(anim->current_state(6).is_name("metarig|LegsNone"));
}

TEST_F(BodyShapeTest, TheKissLeanEasesToItsTargetByTheKindOfKiss) {
    const struct row {
        int state, mode;
        const char* pocky;
        float settles;  // where the lean ends after a long kiss
    } rows[] = {{2, 0, "", 15.0f},      {1, 0, "", 15.0f},
                {1, 2, "pocky", 15.0f}, {1, 0, "pocky", 15.0f / 1.7f},
                {2, 0, "pocky", 15.0f}, {3, 0, "pocky", 0.0f},
                {0, 0, "", 0.0f}};
    // The target is 15 in each row, so where the lean settles depends only on state, mode and
    // kind. Kind "pocky" in state 1 and mode 0 stops at 15 / 1.7, about 8.82, and states 0 and 3
    // don't move it at all.
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.state) + " " + r.pocky);
        cs_body::kiss_angle = 0.0f;
        cs_body::kiss_angle_target = 15.0f;
        cs_gui_kiss::kiss_state = r.state;
        cs_gui_kiss::kiss_mode = r.mode;
        cs_gui_kiss::pocky_kind = r.pocky;
        step_seconds(20.0f);
        EXPECT_NEAR(cs_body::kiss_angle, r.settles, 0.02f);
        // Easing by a share of the rest would only come near 15, so the exact value shows the
        // final snap.
        if (r.settles == 15.0f) {
            EXPECT_EQ(cs_body::kiss_angle, 15.0f);  // snapped at the end
        }
    }
    // The first frame of a plain kiss moves by the frame's share.
    cs_body::kiss_angle = 0.0f;
    cs_gui_kiss::kiss_state = 2;
    cs_gui_kiss::pocky_kind.clear();
    step_frames(1);
    // 15 × 0.02 × 0.7 = 0.21 degrees in the first frame.
    EXPECT_NEAR(cs_body::kiss_angle, 15.0f * 0.02f * 0.7f, 1e-5f);
}

TEST_F(BodyShapeTest, TheSecondLeanSwingsWithAKissIconFromTheThirdStage) {
    // The template is inactive, so the icons copied from it stay where they are made and kisses()
    // can count them among the root objects.
    body_->pf_ico_alert.root =
        engine::ref<engine::object>(&spawn(R"({"name": "pf_ico_alert", "active": false,
        "components": [{"type": "cs_ico_alert"}]})"));
    auto kisses = [&] {
        int n = 0;
        for (engine::object* r : w().roots())
            if (auto* icon = r->get<cs_ico_alert>(); icon && icon->kind == "chuu") ++n;
        return n;
    };
    cs_body::kiss_angle_target = 15.0f;
    cs_gui_kiss::kiss_state = 2;
    step_frames(1);
    EXPECT_EQ(cs_body::kissp_angle_target, 8.0f);  // the first swing starts out
    EXPECT_EQ(kisses(), 0);
    float highest = 0.0f;
    bool back = false;
    // The limit of 3000 frames, a minute of play, ends the loop even if the swing never turns. The
    // peak is recorded each frame because the target drops to 0 once the lean has come close to 8.
    for (int i = 0; i < 3000 && !back; ++i) {
        step_frames(1);
        highest = std::max(highest, cs_body::kissp_angle);
        back = cs_body::kissp_angle_target == 0.0f;
    }
    ASSERT_TRUE(back);
    EXPECT_GT(highest, 7.0f);
    EXPECT_LE(highest, 8.0f);
    // The first swing out, at stage 2, made no icon. At stage 3 the next swing out must make
    // exactly one.
    cs_gui_kiss::kiss_state = 3;
    ASSERT_TRUE(run_until([] { return cs_body::kissp_angle_target == 8.0f; }, 3000));
    EXPECT_EQ(kisses(), 1);

    // The kiss ends: the target goes to 0 at once and both leans ease back.
    step_seconds(1.0f);
    // Ending the kiss also zeroes the second lean's easing time, so its way back starts from the
    // beginning instead of going on with the swing that was under way.
    cs_body::kiss_angle_target = 0.0f;
    step_frames(1);
    EXPECT_EQ(cs_body::kissp_angle_target, 0.0f);
    EXPECT_EQ(body_->kissp_lerp_time, 0.0f);
    step_seconds(5.0f);
    EXPECT_NEAR(cs_body::kiss_angle, 0.0f, 0.01f);
    EXPECT_NEAR(cs_body::kissp_angle, 0.0f, 0.011f);
}

}  // namespace
}  // namespace game
