// Her attention after animation: the look cone with its lock, the head and chest limits, the
// eyes on her eye material, idle poses and following the pointer on a date.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/avatar/posture.h"
#include "game/looks/cs_customize.h"
#include "tests/game/companion/companion_fixture.h"

namespace game {
namespace {

// Drives the companion's late update by hand: each test sets the inputs, calls on_late_update and
// reads the head, chest and eye targets straight away, without running a frame in between. Many of
// the inputs are static members of cs_chara, cs_camera, cs_body and cs_main, so they outlive a
// test, and SetUp and TearDown put the pointer values back to rest. Tests that depend on easing
// call the update a few hundred times until the current value has reached its target.
class CharaLookTest : public testing::CompanionTest {
protected:
    void SetUp() override {
        CompanionTest::SetUp();
        her();
        // This frame runs before the values below are set, so anything it writes to them is
        // overwritten.
        step_frames(1);
        cs_camera::mouse_rb_active = false;
        cs_camera::mouse_pos_x = cs_camera::mouse_pos_y = 0.0f;
        cs_body::kiss_angle = 0.0f;
        cs_chara::behavior = "follow";
    }
    void TearDown() override {
        cs_camera::mouse_rb_active = false;
        cs_camera::mouse_pos_x = cs_camera::mouse_pos_y = 0.0f;
        CompanionTest::TearDown();
    }
    // A point 2 m from her head marker, `right` degrees to her right and `up` degrees above.
    engine::object& target(float right, float up = 0.0f) {
        // The direction has unit length, so the distance stays 2 m at any angle: 45 degrees right
        // and 0 up gives an offset of (1.414, 0, 1.414). It is built on world axes, so right and
        // up hold while she faces +z.
        const float r = glm::radians(right), u = glm::radians(up);
        engine::object& t = spawn(R"({"name": "obj_target"})");
        t.transform().set_position(
            c->obj_h_dummy->transform().position() +
            2.0f * engine::vec3(std::sin(r) * std::cos(u), std::sin(u), std::cos(r) * std::cos(u)));
        return t;
    }
    cs_camera& camera_with_target() {
        auto& cam = *spawn(R"({"name": "main_camera", "components": [{"type": "cs_camera"}]})")
                         .get<cs_camera>();
        // The target is assigned here by hand. A test can reset it later to make the camera's
        // target vanish.
        cam.cam_inv_target = &spawn(R"({"name": "cam_inv_target", "position": [0, 1.4, 3]})");
        return cam;
    }
};

// The two rows at 55 degrees differ only in the lock. A new target is taken up within 50 degrees
// and a held one is kept up to 60, so a target near one border does not make her head flick back
// and forth.
TEST_F(CharaLookTest, TheHeadTurnsWithinItsConeAndHoldsOnUntilSixtyDegrees) {
    struct row {
        float degrees;
        int lock_before;
        float head_yaw;
        int lock_after;
        float eye_x;
    } rows[] = {
        {45.0f, 0, 20.0f, 1, 0.1f},               // (45 - 20) / 120 clamped to 0.1
        {-30.0f, 0, -20.0f, 1, -10.0f / 120.0f},  // the eyes take the rest
        {10.0f, 0, 10.0f, 1, 0.0f},               // the head alone
        {55.0f, 1, 20.0f, 1, 0.1f},               // held on to
        {55.0f, 0, 0.0f, 0, 0.0f},                // first seen beyond 50: ignored
        {61.0f, 1, 0.0f, 0, 0.0f},                // released
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.degrees);
        engine::object& t = target(r.degrees);
        c->obj_look_target = &t;
        // One companion serves all rows, so the pose, the lock and the eyes are set anew each
        // time. An idle pose would keep its own head target and hide the result.
        c->idle_state = 0;
        c->look_target_lock = r.lock_before;
        // The fourth row leaves 0.1 here. Zeroing it keeps the zero expected in the fifth row
        // independent of the row before.
        c->eye_target = engine::vec2(0.0f);
        c->on_late_update();
        EXPECT_NEAR(c->head_rot_target.y, r.head_yaw, 1e-3f);
        EXPECT_EQ(c->look_target_lock, r.lock_after);
        EXPECT_NEAR(c->eye_target.x, r.eye_x, 1e-4f);
        w().destroy(engine::ref<engine::object>(&t));
    }
}

TEST_F(CharaLookTest, PitchIsClampedAndAnIdlePoseOrNoTargetDecidesTheRest) {
    engine::object& above = target(0.0f, 30.0f);
    engine::object& below = target(0.0f, -30.0f);
    c->obj_look_target = &above;
    c->on_late_update();
    // Which sign means up is left open. The checks pin the size, 30 degrees cut to 20, and that
    // the target below gives the exact opposite.
    const float up = c->head_rot_target.x;
    c->obj_look_target = &below;
    c->on_late_update();
    EXPECT_NEAR(std::abs(up), 20.0f, 1e-3f);
    EXPECT_NEAR(c->head_rot_target.x, -up, 1e-3f);

    // An idle pose keeps its targets with a look target and without one.
    c->head_rot_target = {3.0f, 4.0f, 0.0f};
    // Without the idle pose the first update would pitch the head by 20 degrees towards the target
    // below, and the second, with no target, would straighten it.
    c->idle_state = 1;
    c->on_late_update();
    c->obj_look_target.reset();
    c->on_late_update();
    EXPECT_EQ(c->head_rot_target, engine::vec3(3.0f, 4.0f, 0.0f));
    // Free gaze without a target: straight ahead, the lock gone.
    c->idle_state = 0;
    c->look_target_lock = 1;
    c->on_late_update();
    EXPECT_EQ(c->head_rot_target, engine::vec3(0.0f));
    EXPECT_EQ(c->look_target_lock, 0);
}

// Posture 1 while following is the one row that loses its chest turn. The head keeps its 10
// degrees in every row, so the seat rule touches the chest alone.
TEST_F(CharaLookTest, SeatedTheChestStaysStraightExceptOnTheGroundOrOnADate) {
    struct row {
        int posture;
        const char* behavior;
        bool chest_kept;
    } rows[] = {{posture::standing, "follow", true},
                {1, "follow", false},
                {posture::on_ground, "follow", true},
                {1, "date", true}};
    for (const row& r : rows) {
        cs_chara::sit_state = r.posture;
        cs_chara::behavior = r.behavior;
        c->obj_look_target.reset();
        // An idle pose without a look target leaves both values below as they are, so a chest of 0
        // can come only from the seat rule.
        c->idle_state = 1;
        c->head_rot_target = {0.0f, 10.0f, 0.0f};
        c->chest_rot_target = {0.0f, 8.0f, 0.0f};
        c->on_late_update();
        EXPECT_EQ(c->chest_rot_target.y, r.chest_kept ? 8.0f : 0.0f) << r.posture << r.behavior;
        EXPECT_EQ(c->head_rot_target.y, 10.0f);
    }
    // The kiss lean holds both straight.
    cs_chara::sit_state = posture::standing;
    // The idle pose and its targets of 10 and 8 degrees are still in place from the last row, so
    // the zeros show that the lean overrides a pose.
    cs_body::kiss_angle = 5.0f;
    c->on_late_update();
    EXPECT_EQ(c->head_rot_target, engine::vec3(0.0f));
    EXPECT_EQ(c->chest_rot_target, engine::vec3(0.0f));
}

TEST_F(CharaLookTest, TheHeadBoneTurnsOnTopOfItsPoseWithoutAddingUp) {
    engine::object& chest = spawn(R"({"name": "chest"})");
    engine::object& head = spawn(R"({"name": "head"})");
    c->head_bone = &head;
    c->chest_bone = &chest;
    c->obj_look_target = &target(45.0f);
    // No animation rewrites these bones between calls. If each update turned the head on top of
    // its own last result, the yaw would grow with every pass instead of settling at 20.
    for (int i = 0; i < 200; ++i) c->on_late_update();
    const auto yaw = [&] {
        // The signed difference from 0 makes a yaw of 359 read as -1, so the tolerance also works
        // across the wrap.
        return engine::delta_angle(0.0f, engine::to_euler(head.transform().rotation()).y);
    };
    EXPECT_NEAR(yaw(), 20.0f, 0.1f);
    for (int i = 0; i < 50; ++i) c->on_late_update();
    EXPECT_NEAR(yaw(), 20.0f, 0.1f);
}

TEST_F(CharaLookTest, TheEyeMaterialIsWrittenOnlyWhileAnOffsetMoves) {
    engine::object& body = spawn(R"({"name": "body", "components": [{"type": "mesh_renderer"}]})");
    body.set_parent(girl, false);
    auto* r = body.get<engine::renderer>();
    std::vector<std::shared_ptr<engine::material>> mats;
    // The eyes are read from slot 4, so the renderer needs at least five materials.
    for (int i = 0; i < 5; ++i) mats.push_back(std::make_shared<engine::material>());
    r->set_shared_materials(mats);
    c->obj_look_target = &target(45.0f);
    c->eye_saccade_target = {0.02f, -0.01f};
    for (int i = 0; i < 400; ++i) c->on_late_update();
    // The written offset is the sum of two eased parts: 0.1 from the look at 45 degrees plus 0.02
    // from the saccade gives 0.12, and 0 plus -0.01 gives the height.
    const engine::vec2 at = r->materials()[4]->get_texture_offset("_MainTex2");
    EXPECT_NEAR(at.x, 0.12f, 1e-3f);
    EXPECT_NEAR(at.y, -0.01f, 1e-3f);
    // Both offsets have arrived: a change on the material is left alone.
    c->tmp_e_current = c->eye_target;
    c->eye_saccade_current = c->eye_saccade_target;
    auto own = r->materials();
    // No eye offset in this test comes near 0.5, so a needless write would show.
    own[4]->set_texture_offset("_MainTex2", {0.5f, 0.5f});
    r->set_materials(own);
    c->on_late_update();
    EXPECT_EQ(r->materials()[4]->get_texture_offset("_MainTex2"), engine::vec2(0.5f, 0.5f));
    // Materials put in by new looks take the offset on the next frame it moves.
    std::vector<std::shared_ptr<engine::material>> fresh;
    for (int i = 0; i < 5; ++i) fresh.push_back(std::make_shared<engine::material>());
    r->set_shared_materials(fresh);
    // The new materials alone cause no write. A moved saccade target is needed to start one.
    c->eye_saccade_target = {-0.02f, 0.01f};
    c->on_late_update();
    EXPECT_EQ(r->materials()[4]->get_texture_offset("_MainTex2"),
              c->tmp_e_current + c->eye_saccade_current);
    // The write must go to the new set and not bring the old material back into the slot.
    EXPECT_NE(r->materials()[4], own[4]);
}

TEST_F(CharaLookTest, InASelfieSheLooksAtTheCameraOnceItsFramingHasSettled) {
    cs_camera& cam = camera_with_target();
    cs_main::gui_state = "phone_selfie";
    // While this count is above zero she does not yet take the camera as her target. No frame runs
    // here, so the test clears the count itself.
    cam.selfie_cooldown = 15;
    c->on_late_update();
    EXPECT_FALSE(c->obj_look_target);
    cam.selfie_cooldown = 0;
    c->on_late_update();
    EXPECT_EQ(c->obj_look_target.get(), cam.cam_inv_target.get());
}

TEST_F(CharaLookTest, OnADateHerChestFollowsThePointerByTheDayScore) {
    camera_with_target();
    cs_main::gui_state = "date";
    struct row {
        float dayscore, x, y;
        engine::vec3 chest;
    } rows[] = {
        {0.5f, 0.0f, 0.5f, {-10.0f, 0.0f, 0.0f}},  {0.5f, 0.0f, -0.5f, {0.0f, 0.0f, 0.0f}},
        {1.0f, 0.0f, 0.5f, {10.0f, 0.0f, 0.0f}},   {1.0f, 0.0f, -0.5f, {-10.0f, 0.0f, 0.0f}},
        {2.0f, 0.4f, 0.0f, {0.0f, -10.0f, -6.0f}},
    };
    for (const row& r : rows) {
        cs_main::girls[2].dayscore = r.dayscore;
        cs_camera::mouse_pos_x = r.x;
        cs_camera::mouse_pos_y = r.y;
        c->on_late_update();
        EXPECT_NEAR(c->chest_rot_target.x, r.chest.x, 1e-4f) << r.dayscore << " " << r.y;
        EXPECT_NEAR(c->chest_rot_target.y, r.chest.y, 1e-4f);
        EXPECT_NEAR(c->chest_rot_target.z, r.chest.z, 1e-4f);
    }
}

TEST_F(CharaLookTest, ALowDayScoreCrouchesAndScaresHerUntilThePointerLetsGo) {
    cs_camera& cam = camera_with_target();
    cs_main::gui_state = "date";
    cs_main::girls[2].dayscore = 0.5f;
    auto& face = *girl->get<cs_customize>();
    // She starts in an idle pose to show that following the pointer ends it.
    c->idle_state = 1;
    c->on_late_update();
    EXPECT_TRUE(c->cursor_track);
    EXPECT_EQ(c->idle_state, 0);
    EXPECT_EQ(face.emotion_state, "scared");
    EXPECT_EQ(c->obj_look_target.get(), cam.cam_inv_target.get());
    for (int i = 0; i < 300; ++i) c->on_late_update();
    EXPECT_NEAR(c->crouch_current, 0.32f, 1e-3f);
    // The sideways pointer sets the depth of the crouch: 0.32 at the centre, and none at -0.4.
    cs_camera::mouse_pos_x = -0.4f;
    for (int i = 0; i < 300; ++i) c->on_late_update();
    EXPECT_NEAR(c->crouch_current, 0.0f, 1e-3f);

    cs_camera::mouse_pos_x = 0.0f;
    // She is brought back into the crouch first, so that letting go has something to ease back
    // from.
    for (int i = 0; i < 300; ++i) c->on_late_update();
    // Losing the camera's target ends the tracking. That one update changes her face, drops the
    // look target and straightens her chest, while the crouch takes longer.
    cam.cam_inv_target.reset();
    c->on_late_update();
    EXPECT_FALSE(c->cursor_track);
    EXPECT_EQ(face.emotion_state, "surprize");
    EXPECT_FALSE(c->obj_look_target);
    EXPECT_EQ(c->chest_rot_target, engine::vec3(0.0f));
    // Not tracking, the crouch eases back to standing.
    for (int i = 0; i < 300; ++i) c->on_late_update();
    EXPECT_NEAR(c->crouch_current, 0.0f, 1e-3f);
}

TEST_F(CharaLookTest, IdlePosesFollowTheirKindAndTheDate) {
    // The poses are drawn at random, so the ranges are checked over many draws.
    for (int i = 0; i < 100; ++i) {
        c->f_idle_stop();
        // These values are marks: a "head" pose must leave the chest as it finds it.
        c->chest_rot_target = {1.0f, 2.0f, 3.0f};
        c->f_idle_begin("head");
        const engine::vec3 h = c->head_rot_target;
        EXPECT_TRUE(h.x >= -12 && h.x <= 11 && h.y >= -15 && h.y <= 14 && h.z == 0) << h.x;
        EXPECT_EQ(c->chest_rot_target, engine::vec3(1.0f, 2.0f, 3.0f));
        // The eyes go along with the head at 1/200 per degree, with yaw first: a head of pitch 10
        // and yaw -14 gives (-0.07, 0.05).
        EXPECT_EQ(c->eye_target, engine::vec2(h.y / 200.0f, h.x / 200.0f));
        c->f_idle_begin("sleep");
        EXPECT_TRUE(c->head_rot_target.y >= -2 && c->head_rot_target.y <= 1);
        EXPECT_FLOAT_EQ(c->chest_rot_target.y, c->head_rot_target.y / 1.5f);
    }
    cs_main::gui_state = "date";
    // These flags make sure that both kinds of date pose came up. Otherwise one branch could go
    // unchecked without a failure.
    bool turned = false, tilted = false;
    for (int i = 0; i < 200; ++i) {
        c->f_idle_begin("sleep");
        EXPECT_EQ(c->idle_state, 1);
        const engine::vec3 h = c->head_rot_target, ch = c->chest_rot_target;
        // A turned pose has at least 3 degrees of yaw, so a yaw of 0 marks the tilted kind. The
        // "sleep" that was asked for plays no part on a date.
        if (h.y != 0.0f) {
            turned = true;
            EXPECT_TRUE(std::abs(h.y) >= 3 && std::abs(h.y) <= 7 && h.x >= 0 && h.x <= 11);
            // The chest turns the other way by twice as much: a head yaw of 5 goes with a chest
            // yaw of -10.
            EXPECT_EQ(ch, engine::vec3(0.0f, -2.0f * h.y, 0.0f));
        } else {
            tilted = true;
            EXPECT_TRUE(std::abs(h.z) >= 3 && std::abs(h.z) <= 5);
            // When the chest pitches as well, the head takes back half of it: 8 at the chest gives
            // -4 at the head.
            EXPECT_TRUE(ch == engine::vec3(0.0f) || (ch.x >= 6 && ch.x <= 11 && h.x == -ch.x / 2));
        }
    }
    EXPECT_TRUE(turned && tilted);
    // The player looking around: no pose at all.
    c->f_idle_stop();
    cs_camera::mouse_rb_active = true;
    c->f_idle_begin("free");
    EXPECT_EQ(c->idle_state, 0);
    EXPECT_EQ(c->head_rot_target, engine::vec3(0.0f));
    EXPECT_EQ(c->eye_target, engine::vec2(0.0f));
}

}  // namespace
}  // namespace game
