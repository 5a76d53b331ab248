// The living face: expressions with their arm poses, the timed return, blinking and talking.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/looks/cs_clothes.h"
#include "tests/game/looks/looks_fixture.h"

namespace game {
namespace {

class CsCustomizeFaceTest : public testing::LooksTest {
protected:
    // Eye type 4 makes shape 4 the open eyes, which the expression and blink tests count on when
    // they expect the face at rest.
    engine::object& player() {
        engine::object& o = character("obj_player");
        looks(o).f_initialize();
        looks(o).f_eyes_type(4);
        return o;
    }
    static engine::animator& anim(engine::object& o) { return *o.get<engine::animator>(); }
    // The bare pointer serves only to compare textures; the material keeps the ownership.
    static const engine::texture_base* tex(engine::object& o, std::size_t slot, const char* p) {
        return body_material(o, slot).get_texture(p).get();
    }
};

TEST_F(CsCustomizeFaceTest, AnExpressionSetsItsShapesAndFaceTextures) {
    engine::object& o = player();
    cs_customize& c = looks(o);
    // A default mouth other than 0 is needed to tell "back to the default mouth" from "no mouth
    // shape set".
    c.mouth_default = 15;
    // The textures are given as pointers to members, so each row is compared with what this
    // character has loaded.
    struct row {
        const char* id;
        int eyes, mouth;
        cs_customize::texture_ptr cs_customize::*eye, cs_customize::*light, cs_customize::*blush,
            cs_customize::*brows;
    } rows[] = {
        {"std", 4, 15, &cs_customize::tex_eyes_std, &cs_customize::tex_eyes_light,
         &cs_customize::tex_empty, &cs_customize::tex_ebrows_std},
        {"shock", 17, 0, &cs_customize::tex_eyes_small, &cs_customize::tex_eyes_light_s,
         &cs_customize::tex_blush3, &cs_customize::tex_ebrows_std},
        {"unhappy", 12, 15, &cs_customize::tex_eyes_round, &cs_customize::tex_eyes_light_r,
         &cs_customize::tex_empty, &cs_customize::tex_ebrows_std},
        {"hungry", 3, 15, &cs_customize::tex_eyes_std, &cs_customize::tex_eyes_light,
         &cs_customize::tex_blush3, &cs_customize::tex_ebrows_angry},
        {"sleep", 0, 15, &cs_customize::tex_eyes_std, &cs_customize::tex_eyes_light,
         &cs_customize::tex_empty, &cs_customize::tex_ebrows_std},
    };
    int last_eyes = 4;
    for (const row& r : rows) {
        SCOPED_TRACE(r.id);
        c.f_emotion(r.id);
        // At most one of the listed shapes may be on, so the eyes of the row before must have been
        // cleared. For "sleep" the eyes are shape 0 and all five are off.
        for (int s : {1, 3, 4, 12, 17})
            EXPECT_FLOAT_EQ(shape(o, s), s == r.eyes ? 100.0f : 0.0f) << s;
        EXPECT_FLOAT_EQ(shape(o, 0), 100.0f);
        EXPECT_FLOAT_EQ(shape(o, 15), r.mouth == 15 ? 100.0f : 0.0f);
        EXPECT_EQ(tex(o, 4, "_MainTex2"), (c.*r.eye).get());
        EXPECT_EQ(tex(o, 4, "_MainTex3"), (c.*r.light).get());
        EXPECT_EQ(tex(o, 5, "_MainTex2"), (c.*r.blush).get());
        EXPECT_EQ(tex(o, 5, "_MainTex3"), (c.*r.brows).get());
        EXPECT_EQ(c.emotion_state, r.id);
        last_eyes = r.eyes;
    }
    // An unknown id changes nothing but the name it holds.
    c.f_emotion("grin");
    EXPECT_TRUE(logged_containing("emotion not set: grin"));
    EXPECT_EQ(c.emotion_state, "grin");
    // The last row was "sleep", so the eyes are still at shape 0 and the mouth at 15 after the
    // unknown id.
    EXPECT_EQ(c.eyes_shape_now(), last_eyes);
    EXPECT_FLOAT_EQ(shape(o, 15), 100.0f);
    EXPECT_EQ(tex(o, 4, "_MainTex2"), c.tex_eyes_std.get());
}

// The arm pose plays only when the posture allows it and the hand is empty.
TEST_F(CsCustomizeFaceTest, ArmPosesPlayOnLayerOneOnlyWhenFreeWithAnEmptyHand) {
    engine::object& o = player();
    cs_customize& c = looks(o);
    engine::animator& a = anim(o);
    // Poses are points in twelfths along one animation state. The answer is -1 when layer 1 is not
    // heading for that state, which matches no real pose.
    auto pose_time = [&] {
        const engine::anim_state_info next = a.next_state(1);
        return next.is_name("metarig|Pose") ? next.normalized_time : -1.0f;
    };
    c.f_emotion("think");
    EXPECT_NEAR(pose_time(), 2.0f / 12.0f, 1e-4f);
    c.f_emotion("foldarms");
    EXPECT_NEAR(pose_time(), 1.0f / 12.0f, 1e-4f) << "folded arms show the kiss pose";
    c.f_emotion("std");
    EXPECT_TRUE(a.next_state(1).is_name("metarig|HoldNone"));

    // Riding keeps its pose, and a full hand plays nothing.
    a.play("metarig|HoldNone", 1);
    cs_body::sit_state = posture::riding;
    c.f_emotion("rc");
    EXPECT_NEAR(pose_time(), 8.0f / 12.0f, 1e-4f);
    // The rider is put straight into the pose of "rc", with no blend under way, so a transition
    // seen afterwards could come only from "happy".
    a.play("metarig|Pose", 1, 8.0f / 12.0f);
    c.f_emotion("happy");
    EXPECT_EQ(c.pose_shape, "rc");
    EXPECT_FALSE(a.is_in_transition(1));
    // The same expression now lets go of the arms, which shows that the posture alone held them
    // before.
    cs_body::sit_state = posture::standing;
    c.f_emotion("happy");
    EXPECT_EQ(c.pose_shape, "none");
    EXPECT_TRUE(a.next_state(1).is_name("metarig|HoldNone"));

    a.play("metarig|HoldNone", 1);
    engine::object& held = spawn(R"({"name": "obj_phone"})");
    o.get<cs_clothes>()->obj_hold = engine::ref<engine::object>(&held);
    c.f_emotion("think");
    // The name of the pose is noted even with a full hand; it is just the animation that is held
    // back.
    EXPECT_EQ(c.pose_shape, "think");
    EXPECT_FALSE(a.is_in_transition(1));

    // The camera pose is one of the first two along the state.
    o.get<cs_clothes>()->obj_hold = {};
    c.f_emotion("std");
    for (int seed = 0; seed < 6; ++seed) {
        // Fixed seeds keep the random choice the same from run to run, and six of them give both
        // poses a chance to come up.
        engine::random::seed(static_cast<std::uint32_t>(seed));
        // The layer is put back to the empty pose, so the next state read below belongs to this
        // round's "camera".
        a.play("metarig|HoldNone", 1);
        c.f_emotion("std");
        c.f_emotion("camera");
        const float t = pose_time();
        EXPECT_TRUE(std::abs(t) < 1e-4f || std::abs(t - 1.0f / 12.0f) < 1e-4f) << t;
    }
}

TEST_F(CsCustomizeFaceTest, TheFaceReturnsOneStepBeforeTheCountRunsOut) {
    engine::object& o = character("obj_chara");
    cs_customize& c = looks(o);
    c.f_initialize();
    c.f_emotion("happy");
    c.f_reset_emotion(300);
    // After 298 steps a count of 300 stands at 2 and the face holds. The next step brings it to 1,
    // and that is when it returns.
    steps(c, 298);
    EXPECT_EQ(c.emotion_state, "happy");
    steps(c, 1);
    EXPECT_EQ(c.emotion_state, "std");

    // Her mood wins over the default; a date keeps her face.
    cs_chara::mood = "hungry";
    c.f_emotion("happy");
    // A count of 0 returns the face within the call itself, so no step is needed before the check.
    c.f_reset_emotion(0);
    EXPECT_EQ(c.emotion_state, "hungry");
    cs_main::gui_state = "date";
    c.f_emotion("shy");
    c.f_reset_emotion(0);
    EXPECT_EQ(c.emotion_state, "shy");

    // A count of 1 runs out on the next step without a return.
    cs_main::gui_state = "none";
    c.f_reset_emotion(1);
    // The first step takes the count from 1 to 0 and so passes by the moment of return. The
    // further steps show that it stays at 0 and does not go below.
    steps(c, 3);
    EXPECT_EQ(c.emotion_counter, 0);
    EXPECT_EQ(c.emotion_state, "shy");
}

TEST_F(CsCustomizeFaceTest, BlinksRunEightStepsAtRandomGapsAndNotWithClosedEyes) {
    engine::object& o = player();
    cs_customize& c = looks(o);
    c.f_eyes_type(4);
    steps(c, 1);
    EXPECT_FLOAT_EQ(shape(o, 4), 100.0f);
    // A blink closes in four steps of 25 and opens in four more, ending where it began.
    for (float expect : {75.0f, 50.0f, 25.0f, 0.0f, 25.0f, 50.0f, 75.0f, 100.0f}) {
        steps(c, 1);
        EXPECT_FLOAT_EQ(shape(o, 4), expect);
    }
    // The gaps between blinks: the countdown plus the step that reloads it.
    int last = -1, step = 0;
    // The start of a blink is seen by blink_count standing at 8. The first one only sets last,
    // since a gap needs two.
    for (; step < 5000; ++step) {
        steps(c, 1);
        if (c.blink_count == 8) {
            if (last >= 0) {
                // A countdown of 180 to 599 steps plus the one that reloads it gives gaps of 181
                // to 600.
                EXPECT_GE(step - last, 181);
                EXPECT_LE(step - last, 600);
            }
            last = step;
        }
    }
    c.f_emotion("sleep");
    // Twelve steps are more than the eight of a blink, so one still running would show as a dip in
    // the closed eyes.
    for (int i = 0; i < 12; ++i) {
        steps(c, 1);
        EXPECT_FLOAT_EQ(shape(o, 0), 100.0f);
    }
}

TEST_F(CsCustomizeFaceTest, TalkOpensTheMouthEveryElevenStepsAndClosesForGood) {
    engine::object& o = player();
    cs_customize& c = looks(o);
    c.f_talk(10);
    std::vector<int> open_steps;
    for (int s = 1; s <= 30; ++s) {
        const float before = shape(o, 13);
        steps(c, 1);
        const float now = shape(o, 13);
        // Only the step from closed to open counts, so a mouth that stays open for several steps
        // is one opening.
        if (now > 0.0f && before == 0.0f) {
            EXPECT_GE(now, 20.0f);
            EXPECT_LT(now, 90.0f);
            open_steps.push_back(s);
        }
        if (s == 5) {
            EXPECT_FLOAT_EQ(now, 0.0f) << "closed at phase 5";
        }
    }
    // Openings come 11 steps apart: 1, 12 and 23. A fourth would fall on step 34, beyond this
    // loop, so the counter at 0 is what shows that the talk has ended.
    EXPECT_EQ(open_steps, (std::vector<int>{1, 12, 23}));
    EXPECT_FLOAT_EQ(shape(o, 13), 0.0f);
    EXPECT_EQ(c.talk_counter, 0);
}

}  // namespace
}  // namespace game
