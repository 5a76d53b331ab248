// The companion's body in the world: her drag when she stands and when she moves, the turn
// toward a look-at point outside her view, the extra pull of gravity, and the pause at a door.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "game/companion/cs_chara.h"
#include "game/companion/cs_walk.h"
#include "game/core/cs_main.h"
#include "game/world/cs_door.h"
#include "tests/game/companion/companion_fixture.h"

namespace game {
namespace {

using engine::object;
using engine::vec3;

class CsCharaBodyTest : public testing::CompanionTest {};

TEST_F(CsCharaBodyTest, DragIsFiftyAfterSixtyStillFramesOnGround) {
    her();
    step_frames(30);  // her soles have settled: the height fix no longer moves her
    agent().set_enabled(false);
    c->rb_lock_counter = 60;
    rb().drag = 5.0f;
    step_frames(59);
    EXPECT_EQ(rb().drag, 5.0f) << pos().y << " " << c->rb_lock_counter;
    step_frames(1);
    EXPECT_EQ(rb().drag, 50.0f) << pos().y << " " << c->rb_lock_counter;
    // Moving again: the agent on brings it back to 5 at once.
    agent().set_enabled(true);
    step_frames(1);
    EXPECT_EQ(rb().drag, 5.0f);
    // Still but with no ground under her feet.
    agent().set_enabled(false);
    rb().is_kinematic = true;
    girl->transform().set_position({0, 0.5f, 0});
    c->rb_lock_counter = 1;
    step_frames(1);
    EXPECT_EQ(rb().drag, 5.0f);
}

TEST_F(CsCharaBodyTest, FallingFasterOnlyInItsBand) {
    her();
    const struct { float vy, after; } rows[] = {{-1.0f, -1.35f}, {-20.0f, -20.0f}, {-0.1f, -0.1f}};
    for (const auto& r : rows) {
        rb().set_velocity({0, r.vy, 0});
        c->f_extra_gravity();
        EXPECT_NEAR(rb().velocity().y, r.after, 1e-4f) << r.vy;
    }
    cs_chara::sit_state = posture::swimming;
    rb().set_velocity({0, -1, 0});
    c->f_extra_gravity();
    EXPECT_NEAR(rb().velocity().y, -1.0f, 1e-4f);
}

TEST_F(CsCharaBodyTest, TurnsTowardALookPointOutsideHerView) {
    const struct {
        float yaw;  // of the point from her facing, degrees
        float bscale;
        bool target;
        float spin;  // sign of her turn about y, 0 none
    } rows[] = {
        {30.0f, 0.0f, true, 0.0f}, {60.0f, 0.0f, false, 1.0f}, {-70.0f, 0.1f, false, -1.0f}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.yaw);
        her();
        agent().set_enabled(false);
        c->bscale = r.bscale;
        const float a = r.yaw * engine::deg2rad;
        object& point =
            spawn(R"({"name": "obj_poster", "tag": "tag_action_p", "position": )" +
                  v3(pos() + vec3(0, 0.8f, 0) + vec3(std::sin(a), 0, std::cos(a)) * 0.5f) +
                  R"(, "components": [{"type": "sphere_collider", "radius": 0.05,
                                                   "is_trigger": true}]})");
        rb().set_angular_velocity(vec3(0.0f));
        c->f_scan();
        step_frames(1);
        EXPECT_EQ(c->obj_look_target.get() == &point, r.target);
        const float spin = rb().angular_velocity().y;
        if (r.spin == 0.0f) {
            EXPECT_NEAR(spin, 0.0f, 1e-3f);
        }
        // Yaw grows clockwise seen from above: a point to her right turns her that way.
        if (r.spin != 0.0f) {
            EXPECT_GT(spin * r.spin, 0.0f) << spin << " " << c->action_h_angle;
        }
        w().destroy(girl);
        w().destroy(&point);
        step_frames(1);
    }
}

TEST_F(CsCharaBodyTest, OpensAClosedDoorWithOnePauseAndResumesHerWalk) {
    her();
    object& door = spawn(R"({"name": "obj_door", "position": [0, 0, 0.6],
        "components": [{"type": "cs_door", "move_target": 1.2}],
        "children": [{"name": "door_spot", "tag": "tag_action", "components": [
            {"type": "box_collider", "is_trigger": true, "size": [0.4, 0.4, 0.4],
             "center": [0, 0.5, 0]},
            {"type": "cs_action", "action": "door"}]}]})");
    object& room = spawn(R"({"name": "obj_room", "children": [
        {"name": "trigger_spot", "position": [0, 0, 10]}]})");
    cs_main::walk_spot = room.find_child("trigger_spot");
    cs_chara::behavior = "walktospot";
    step_frames(1);
    EXPECT_EQ(cs_chara::behavior, "wait");
    EXPECT_EQ(door.get<cs_door>()->door_state, 1);  // she asked it to slide open
    EXPECT_FALSE(agent().enabled());
    step_seconds(0.5f);
    EXPECT_NE(door.get<cs_door>()->door_state, 3);  // she waits: a second ask would shut it
    step_seconds(0.6f);
    EXPECT_EQ(cs_chara::behavior, "walktospot");
    EXPECT_TRUE(agent().enabled());
    // A locked door is left alone.
    w().destroy(&door);
    step_frames(1);
    object& locked = spawn(R"({"name": "obj_door", "position": [0, 0, 0.6],
        "components": [{"type": "cs_door", "move_target": 1.2, "door_lock": "91001"}],
        "children": [{"name": "door_spot", "tag": "tag_action", "components": [
            {"type": "box_collider", "is_trigger": true, "size": [0.4, 0.4, 0.4],
             "center": [0, 0.5, 0]},
            {"type": "cs_action", "action": "door"}]}]})");
    step_frames(2);
    EXPECT_EQ(locked.get<cs_door>()->door_state, 0);
    EXPECT_EQ(cs_chara::behavior, "walktospot");
}

}  // namespace
}  // namespace game
