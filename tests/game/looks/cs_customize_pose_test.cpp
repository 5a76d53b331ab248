// The corrections after animation: arms of small bodies on seats and rides, the seesaw legs,
// the kiss lean and its mouth, and that they run before the hair, skirt and tail sway.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtx/string_cast.hpp>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/core/cs_main.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_hair.h"
#include "game/minigames/cs_gui_kiss.h"
#include "game/world/cs_cart.h"
#include "tests/game/looks/looks_fixture.h"

namespace game {
namespace {

using engine::object;

// Joint paths as find_child takes them from the character object. The tests use the result without
// a null check, so each path must match the model's node names exactly.
constexpr const char* arm_r = "body/metarig/hips/spine/chest/shoulder.R/upper_arm.R";
constexpr const char* thigh_r = "body/metarig/hips/hips.001/thigh.R";
constexpr const char* shin_r = "body/metarig/hips/hips.001/thigh.R/shin.R";
constexpr const char* shin_l = "body/metarig/hips/hips.001/thigh.L/shin.L";
constexpr const char* foot_r = "body/metarig/hips/hips.001/thigh.R/shin.R/foot.R";
constexpr const char* spine = "body/metarig/hips/spine";
constexpr const char* neck = "body/metarig/hips/spine/chest/neck";
constexpr const char* head = "body/metarig/hips/spine/chest/neck/head";

// Its tests call on_late_update directly on a posed character, so the joint angles they expect
// come from the corrections alone and not from a playing clip.
class PoseTest : public testing::LooksTest {
protected:
    // The seat and kiss values are statics that outlive the test's world, so a lean or a seat left
    // set here would bend the joints in the next test.
    void TearDown() override {
        cs_body::sit_state = posture::standing;
        cs_body::kiss_angle = 0.0f;
        cs_gui_kiss::kiss_mode = 0;
        cs_gui_kiss::kiss_state = 0;
        cs_gui_kiss::pocky_kind.clear();
        LooksTest::TearDown();
    }
    // The avatar, set up, its animator stopped so each correction shows on the rest pose.
    object& avatar(float size) {
        // The character is spawned at scale 1, so a size of 0.1 leaves a body of scale 0.9. Size 0
        // is the full-grown body, which needs no arm lift.
        object& o = character("obj_player");
        looks(o).f_initialize();
        o.get<cs_clothes>()->f_initialize();
        looks(o).f_body_scale(size);
        o.get<engine::animator>()->set_enabled(false);
        step_frames(1);
        return o;
    }
    // One correction on the rest pose; the eased angles carry over between calls.
    static void correct(object& o) {
        // Back to identity before each call, so what is read afterwards is the last call's
        // correction and not a sum over many calls.
        for (const char* p : {arm_r, thigh_r, shin_r, shin_l, foot_r, spine, neck, head})
            o.find_child(p)->transform().set_local_rotation(engine::identity_quat());
        looks(o).on_late_update();
    }
    // Angles are in degrees. A quaternion and its negative are the same rotation, hence the
    // absolute dot product. The tolerance of 1e-5 lets through about half a degree, since 1 -
    // cos(a/2) reaches 1e-5 near a = 0.5.
    static void expect_turn(object& o, const char* path, engine::vec3 euler) {
        const engine::quat want = engine::euler(euler);
        const engine::quat got = o.find_child(path)->transform().local_rotation();
        EXPECT_NEAR(std::abs(glm::dot(want, got)), 1.0f, 1e-5f)
            << path << " is " << glm::to_string(engine::to_euler(got));
    }
};

// At a desk the lift is 150 degrees per unit of size: 0.1 gives 15, and 0 gives none. A phone in
// the hand keeps the arm down, while a pencil counts as an empty hand.
TEST_F(PoseTest, SmallBodiesLiftTheirArmsAtADeskUnlessTheHandHoldsSomethingButAPencil) {
    struct row {
        float size;
        const char* held;
        float angle;
    } rows[] = {{0.1f, "", 15}, {0.1f, "obj_pencil", 15}, {0.1f, "obj_phone", 0}, {0, "", 0}};
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.held) + " " + std::to_string(r.size));
        object& o = avatar(r.size);
        if (*r.held)
            o.get<cs_clothes>()->obj_hold = &spawn(R"({"name": ")" + std::string(r.held) + "\"}");
        cs_body::sit_state = posture::at_desk;
        // The lift is eased, so a single call would show only part of it. 200 calls bring it
        // within the tolerance of its target.
        for (int i = 0; i < 200; ++i) correct(o);
        expect_turn(o, arm_r, {r.angle, 0, 0});
        // The head grows by what the body loses: on a body of scale 0.9 a head of 1.1 comes out at
        // 0.99, close to full size.
        EXPECT_FLOAT_EQ(o.find_child(head)->transform().local_scale().x, 1.0f + r.size);

        // Standing up, the lift eases back and drops to nothing.
        cs_body::sit_state = posture::standing;
        for (int i = 0; i < 200; ++i) correct(o);
        expect_turn(o, arm_r, {0, 0, 0});
        w().destroy(&o);
    }
}

// Size 0.05 gives 150 * 0.05 = 7.5 degrees at cart steps 2 and 3. Steps run in order on one
// avatar, so step 4 also shows that a lift already reached eases back to zero.
TEST_F(PoseTest, TheRollerCoasterLiftsTheArmsOnlyWhileTheTrainRuns) {
    object& train = spawn(R"({"name": "train", "components": [{"type": "cs_cart"}],
        "children": [{"name": "car", "children": [{"name": "trigger_rc"}]}]})");
    object& o = avatar(0.05f);
    // The seat lies two levels below the object that carries the cs_cart.
    o.set_parent(train.find_child("car/trigger_rc"), true);
    cs_body::sit_state = posture::riding;
    for (int step : {0, 2, 3, 4}) {
        train.get<cs_cart>()->cart_step = step;
        for (int i = 0; i < 200; ++i) correct(o);
        expect_turn(o, arm_r, {step == 2 || step == 3 ? 7.5f : 0.0f, 0, 0});
    }
}

// A rotation of 350 is a tilt of -10. The thigh turns by that same angle, and the shins take
// opposite signs in z so that the legs mirror each other. One call is enough, as the leg angles
// are not eased.
TEST_F(PoseTest, ASeesawTiltedDownBendsTheLegsAndTiltedUpLeavesThem) {
    object& saw = spawn(R"({"name": "trigger_saw", "rotation": [350, 0, 0]})");
    object& o = avatar(0);
    o.set_parent(&saw, true);
    cs_body::sit_state = posture::riding;
    correct(o);
    expect_turn(o, thigh_r, {-10, 0, 0});
    expect_turn(o, shin_r, {30, 0, -10});
    expect_turn(o, shin_l, {30, 0, 10});
    expect_turn(o, foot_r, {-15, 0, 0});

    saw.transform().set_local_euler_angles({20, 0, 0});
    correct(o);
    expect_turn(o, thigh_r, {0, 0, 0});
}

// With k = 10 the head turns by -21 in x and -10 in z, the neck by 2 and the arm by about -1.4 in
// z.
TEST_F(PoseTest, AStandingKissOfEqualSizesLeansAndClosesTheMouthOnceAtTheEnd) {
    object& o = avatar(0);
    const float k = 10.0f;
    cs_body::kiss_angle = k;
    cs_main::height_diff = 0.0f;
    looks(o).kiss_activated = true;
    correct(o);
    expect_turn(o, spine, {k, 0, 0});
    expect_turn(o, head, {-2.1f * k, 0, -k});
    expect_turn(o, neck, {0, 0, k / 5});
    expect_turn(o, arm_r, {0, 0, -k / 7});
    EXPECT_FLOAT_EQ(shape(o, 13), 0.0f);

    // A weight of 40 stands in for an open mouth, so that closing shows as a change. The first
    // call at angle 0 clears both the shape and kiss_activated; after that the shape belongs to
    // others again.
    shapes(o).set_blend_shape_weight(13, 40);
    cs_body::kiss_angle = 0.0f;
    correct(o);
    EXPECT_FLOAT_EQ(shape(o, 13), 0.0f);
    EXPECT_FALSE(looks(o).kiss_activated);
    shapes(o).set_blend_shape_weight(13, 40);
    correct(o);
    EXPECT_FLOAT_EQ(shape(o, 13), 40.0f) << "closed once, then left alone";
}

TEST_F(PoseTest, TheKissLeanFollowsTheHeightDifferenceAndTheStickKissOpensHerMouth) {
    struct row {
        int mode;
        float hd;
        // The sign of the height difference is read in mirror: the avatar at -0.1 leans just as
        // the girl does at +0.1.
        bool girl;
        float sx, nx, hx;  // in units of K (modes 2 and 4 also of H)
    } rows[] = {{0, -0.1f, false, 2.1f, 1, -2.5f},
                {0, 0.1f, true, 2.1f, 1, -2.5f},
                {0, 0.05f, false, 1 / 1.5f, -1 / 1.5f, -2.2f},
                {1, 0, false, 1.5f, -1, -2.1f},
                {2, -0.1f, false, 0, 1.3f, -0.4f}};
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.mode) + " " + std::to_string(r.hd));
        object& o = r.girl ? character("obj_chara") : avatar(0);
        looks(o).f_initialize();
        cs_gui_kiss::kiss_mode = r.mode;
        cs_main::height_diff = r.hd;
        // Mode 2 also multiplies by H = |hd * 10|. For -0.1 that is 1, so the neck turns by 1.3 *
        // 8 = 10.4 while the spine stays upright.
        const float k = 8.0f, h = std::abs(r.hd * 10), scale = r.mode == 2 ? h : 1.0f;
        cs_body::kiss_angle = k;
        correct(o);
        expect_turn(o, spine, {r.sx * k * scale, 0, 0});
        expect_turn(o, neck, {r.nx * k * scale, 0, k / 5});
        w().destroy(&o);
    }

    object& girl = character("obj_chara");
    looks(girl).f_initialize();
    cs_gui_kiss::kiss_mode = 0;
    cs_gui_kiss::pocky_kind = "31021";
    // The angle of 8 and the height difference of -0.1 are still those of the last row, because
    // TearDown has not run yet.
    cs_gui_kiss::kiss_state = 1;
    correct(girl);
    EXPECT_FLOAT_EQ(shape(girl, 13), 50.0f);
}

TEST_F(PoseTest, TheCorrectionsComeBeforeTheHairReadsTheHead) {
    object& o = character("obj_player");
    looks(o).f_initialize();
    o.get<cs_clothes>()->f_initialize();
    looks(o).f_body_rebuild();
    cs_body::kiss_angle = 10.0f;  // the kiss rolls the head by -K
    // Just one frame: a hair that read the head before the kiss correction would hold the unrolled
    // value and miss the roll measured below.
    step_frames(1);
    auto* hair = looks(o).obj_hair->get<cs_hair>();
    const float roll = hair->hair_base->transform().euler_angles().z;
    // The hair's angle is the distance of the roll from 180, held to 25 either way: a roll of 170
    // gives 10, and one of 100 gives 25 rather than 80.
    EXPECT_NEAR(hair->h_rot_z, std::clamp(180.0f - roll, -25.0f, 25.0f), 1e-3f);
    EXPECT_GT(std::abs(hair->h_rot_z), 5.0f) << "the head's roll reached the hair";
}

}  // namespace
}  // namespace game
