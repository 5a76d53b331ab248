// The companion in the water: the depth at her feet starts and ends her swimming, a floating
// body that left the water stands her up, and at an exit she climbs out, pushing the avatar
// out of her way, even when the climb animation never finishes.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_behavior.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "game/world/buoyancy.h"
#include "tests/game/companion/companion_fixture.h"

namespace game {
namespace {

using engine::object;
using engine::vec3;

// Tests the companion's water handling mostly by moving the water instead of her: she stays at the
// origin, and the height of the pool decides how deep she stands. Most cases hand the pool's
// collider straight to her trigger handler, while one leaves the contact to the physics steps.
// Posture and behaviour are static in cs_chara and outlive the objects, so the cases set them
// again where they matter and destroy girl and pool before the next row builds new ones.
class CsCharaSwimTest : public testing::CompanionTest {
protected:
    // She stands at the origin in a pool whose surface is `surface` above her feet; its one
    // exit is on the rim, at the height of the surface.
    cs_chara& swimmer(float surface, float bscale = 0.0f) {
        her(vec3(0.0f), R"(, {"type": "Buoyancy"})");
        c->bscale = bscale;
        // Forces do not move a kinematic body, so her feet stay at height 0 and the depth is
        // simply the height of the pool.
        rb().is_kinematic = true;
        // The box is 4 high and centred 2 below the pool's origin, so its top lies at that origin
        // and the pool's y is the surface. With a surface of 1.5 the exit is at (3, 1.5, 0) and
        // its trigger_spot at (3, 1.7, -0.5).
        pool = &spawn(R"({"name": "obj_pool", "position": [0, )" + std::to_string(surface) +
                      R"(, 0], "components": [{"type": "box_collider", "is_trigger": true,
                 "size": [20, 4, 20], "center": [0, -2, 0]}],
              "children": [{"name": "trigger_swimup1", "position": [3, 0, 0],
                "children": [{"name": "trigger_spot", "position": [0, 0.2, -0.5]}]}]})");
        return *c;
    }
    void in_water() { c->on_trigger_stay(*pool->get<engine::collider>()); }
    // Moves the whole pool, so the exit below it in the hierarchy keeps its place at the surface.
    void set_surface(float y) {
        vec3 p = pool->transform().position();
        p.y = y;
        pool->transform().set_position(p);
    }
    Buoyancy& floater() { return *girl->get<Buoyancy>(); }
    engine::animator& anim() { return *girl->get<engine::animator>(); }

    object* pool = nullptr;
};

TEST_F(CsCharaSwimTest, TheDepthAtHerFeetStartsAndEndsSwimmingByHerBodySize) {
    struct row {
        float bscale, start, keep, stop;
    };
    // A body size of 0.1 lowers the three depths by 0.1. At size 0, a depth of 1.15 keeps a
    // swimmer swimming, though the next test shows that it does not start a swim; at size 0.1 the
    // same 1.15 does start one.
    const row rows[] = {{0.0f, 1.25f, 1.15f, 1.05f}, {0.1f, 1.15f, 1.05f, 0.95f}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.bscale);
        cs_chara::behavior = "follow";
        cs_chara::sit_state = posture::standing;
        swimmer(r.start, r.bscale);
        in_water();
        EXPECT_EQ(cs_chara::sit_state, posture::swimming);
        EXPECT_EQ(cs_chara::behavior, "swim");
        EXPECT_TRUE(floater().water_float);
        EXPECT_EQ(floater().water_ref.get(), pool);
        EXPECT_EQ(floater().sea_delay, 90);
        EXPECT_FALSE(agent().enabled());
        EXPECT_TRUE(anim().current_state(0).is_name("metarig|SwimIdle"));
        set_surface(r.keep);
        in_water();
        EXPECT_EQ(cs_chara::sit_state, posture::swimming);
        set_surface(r.stop);
        in_water();
        EXPECT_EQ(cs_chara::sit_state, posture::standing);
        EXPECT_FALSE(floater().water_float);
        // The posture changes within the handler call, but the behaviour is checked after 0.6
        // seconds, which leaves room for a delayed return to follow.
        step_seconds(0.6f);
        EXPECT_EQ(cs_chara::behavior, "follow");
        w().destroy(girl);
        w().destroy(pool);
        step_frames(1);
    }
}

TEST_F(CsCharaSwimTest, ShallowWaterStandsHerUpFromASeatButLeavesFreePosturesAlone) {
    struct row {
        int posture;
        int after;
    };
    // The depth of 1.15 used here is too shallow to start a swim at size 0, yet deep enough to end
    // posture 5. Posture 3 and catch_crouch must come through unchanged.
    const row rows[] = {{5, posture::standing},
                        {posture::standing, posture::standing},
                        {3, 3},
                        {posture::catch_crouch, posture::catch_crouch}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.posture);
        swimmer(1.15f);
        cs_chara::sit_state = r.posture;
        cs_chara::behavior = "follow";
        in_water();
        EXPECT_EQ(cs_chara::sit_state, r.after);
        // The kiss screen ignores the water.
        cs_main::gui_state = "kiss";
        cs_chara::sit_state = posture::standing;
        // At 2.0 the water is far above the 1.25 that starts a swim, so it is the kiss screen that
        // keeps her standing.
        set_surface(2.0f);
        in_water();
        EXPECT_EQ(cs_chara::sit_state, posture::standing);
        // The screen state is static as well; left at kiss, it would make the next row's first
        // check ignore the water.
        cs_main::gui_state = "none";
        w().destroy(girl);
        w().destroy(pool);
        step_frames(1);
    }
}

TEST_F(CsCharaSwimTest, LeavingTheWaterStandsHerUpAndAnExitSwimBecomesAWalkOut) {
    for (const char* heading : {"swim", "swimup"}) {
        SCOPED_TRACE(heading);
        swimmer(1.5f);
        // No in_water() call follows, so the contact must come from the physics steps, and her
        // body is free to move with them.
        rb().is_kinematic = false;
        ASSERT_TRUE(run_until([] { return cs_chara::sit_state == posture::swimming; }, 5));
        // Entering the water has set the behaviour to swim. The row overwrites it, to choose
        // whether she was on her way to an exit when the contact is lost.
        cs_chara::behavior = heading;
        c->target_bench = pool->find_child("trigger_swimup1");
        girl->transform().set_position({30.0f, 0.0f, 0.0f});  // out of the volume
        step_frames(2);
        EXPECT_EQ(cs_chara::sit_state, posture::standing);
        EXPECT_EQ(c->sea_level, 0.0f);
        step_seconds(0.6f);
        if (std::string(heading) == "swim") {
            EXPECT_EQ(cs_chara::behavior, "follow");
        } else {
            EXPECT_EQ(cs_chara::behavior, "beachup");
            // The exit she was swimming to is handed on as the goal of the walk, with the agent
            // switched on again to take her there.
            EXPECT_EQ(cs_main::walk_spot.get(), c->target_bench.get());
            EXPECT_TRUE(agent().enabled());
            step_seconds(3.0f);
            EXPECT_EQ(cs_chara::behavior, "follow");
        }
        w().destroy(girl);
        w().destroy(pool);
        step_frames(1);
    }
}

TEST_F(CsCharaSwimTest, AtTheExitSheClimbsOutAndPushesTheAvatarOutOfHerWay) {
    for (const bool stuck : {false, true}) {
        SCOPED_TRACE(stuck ? "the climb never ends" : "the climb ends");
        object& rim = spawn(R"({"name": "rim", "position": [3, 1.4, 0], "scale": [2, 0.2, 2],
                  "components": [{"type": "box_collider"}]})");
        // The avatar is placed at (3, 1.5, 0), the very position of the exit, so it is in her way
        // when she climbs out. Without gravity it does not fall from there.
        object& p = spawn(R"({"name": "obj_player", "layer": 8, "position": [3, 1.5, 0],
            "components": [{"type": "rigidbody", "use_gravity": false}, {"type": "cs_body"}]})");
        m->obj_player = &p;
        swimmer(1.5f);
        in_water();
        // This has to come after in_water(), which sets the behaviour to swim.
        cs_chara::behavior = "swimup";
        object* exit = pool->find_child("trigger_swimup1");
        c->target_bench = exit;
        c->f_swim_up_pre();
        EXPECT_EQ(cs_chara::sit_state, posture::swimming_to_exit);
        EXPECT_TRUE(rb().is_kinematic);
        const vec3 spot = exit->find_child("trigger_spot")->transform().position();
        EXPECT_NEAR(glm::distance(c->target_pos, spot), 0.0f, 1e-5f);
        EXPECT_EQ(c->target_pos_counter, 50);
        // At speed 0 the clip never reaches its end, which leaves the time limit as the way out of
        // the climb.
        if (stuck) anim().speed = 0.0f;
        ASSERT_TRUE(run_until([] { return cs_chara::sit_state == posture::climbing_out; }, 60));
        EXPECT_TRUE(anim().current_state(0).is_name("metarig|SwimUp"));
        EXPECT_EQ(p.get<engine::rigidbody>()->drag, 5.0f);
        EXPECT_EQ(p.get<cs_body>()->target_pos_counter, 30);
        // A positive dot product means that the avatar is pushed the way she faces, ahead of her
        // and not back towards her.
        EXPECT_GT(glm::dot(p.get<engine::rigidbody>()->velocity(), girl->transform().forward()),
                  0.0f);
        // The climb ends with the clip, or at the latest after three seconds.
        ASSERT_TRUE(
            run_until([] { return cs_chara::sit_state == posture::standing; }, stuck ? 160 : 70));
        // She finishes at the exit itself, not at the trigger_spot she swam to, which lies 0.5 to
        // the side and 0.2 higher.
        EXPECT_NEAR(glm::distance(girl->transform().position(), exit->transform().position()), 0.0f,
                    0.05f);
        EXPECT_FALSE(rb().is_kinematic);
        EXPECT_EQ(c->sea_level, 0.0f);
        step_seconds(0.3f);
        EXPECT_EQ(cs_chara::behavior, "follow");
        // The message tells the two endings apart: it must be logged when the time limit ends the
        // climb, and must be absent when the clip does.
        EXPECT_EQ(logged_containing("did not end"), stuck);
        w().destroy(girl);
        w().destroy(pool);
        w().destroy(&p);
        w().destroy(&rim);
        step_frames(1);
    }
}

}  // namespace
}  // namespace game
