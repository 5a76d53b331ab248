// Walk-tos: the count and the arrival, the push of a free body and the easing of a seated one,
// the bed with and without the body pillow, the ground, crawling and the catch crouch.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "game/avatar/cs_body.h"
#include "game/companion/cs_pillow.h"
#include "game/core/cs_main.h"
#include "game/dialogue/ui_bridge.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

using obj_ref = engine::ref<engine::object>;

// A frame per physics step, so each stepped frame runs the walk-to once.
class WalkToTest : public testing::GameTest {
protected:
    // The GUI state is written after start(), so whatever start() leaves there is replaced. "none"
    // matters for the stick test, where an open inventory refuses the crawl.
    void SetUp() override {
        GameTest::SetUp();
        frame_delta = 0.02f;
        start();
        cs_main::gui_state = "none";
    }

    // The avatar with its animator and blob shadow; `floating` leaves out gravity and floor.
    engine::object& avatar(bool floating = false) {
        // The floor's centre is at -0.1 and it is 0.2 thick, so its top lies at y 0, level with
        // the avatar's pivot. Tests that compare exact positions pass `floating` so that neither
        // gravity nor contact moves the body.
        if (!floating)
            spawn(R"({"name": "obj_floor", "position": [0, -0.1, 0], "scale": [40, 0.2, 40],
                      "components": [{"type": "box_collider"}]})");
        // The capsule is 1.6 high and centred at 0.8, so it spans y 0 to 1.6 and the pivot is at
        // the feet. Crawl tests change its axis and centre and compare against these numbers.
        player_ = &spawn(R"({"name": "obj_player", "layer": 8, "components": [
            {"type": "rigidbody", "mass": 60, "drag": 5, "angular_drag": 5, "constraints": 80,
             "use_gravity": )" +
                         std::string(floating ? "false" : "true") + R"(},
            {"type": "capsule_collider", "friction": 0, "radius": 0.42, "height": 1.6,
             "center": [0, 0.8, 0]},
            {"type": "cs_body"}, {"type": "cs_customize"}, {"type": "cs_clothes"}],
          "children": [
            {"name": "player_projector", "components": [{"type": "projector"}]},
            {"name": "model", "components": [{"type": "animator", "controller": "anim/avatar_walk"}]}]})");
        body_ = player_->get<cs_body>();
        rb_ = player_->get<engine::rigidbody>();
        clothes_ = player_->get<cs_clothes>();
        // One frame runs before the avatar is handed out, so a test acts on components that have
        // already been through a frame.
        step_frames(1);
        return *player_;
    }
    // Dereferences body_ and its animator reference without a check, so avatar() must have been
    // called first; playing() depends on the same order.
    engine::animator& anim() { return *body_->animator_comp.get(); }
    bool playing(const std::string& state) { return anim().current_state(0).is_name(state); }
    engine::vec3 pos() const { return player_->transform().position(); }
    bool shadow_on() {
        return player_->find_child("player_projector")->get<engine::projector>()->enabled();
    }

    // These four are plain pointers that stay null until avatar() fills them. The spawned object
    // owns the components, so a test must call avatar() before using any helper here.
    engine::object* player_ = nullptr;
    cs_body* body_ = nullptr;
    engine::rigidbody* rb_ = nullptr;
    cs_clothes* clothes_ = nullptr;
};

// Each posture change is a countdown. For the catch, the count starts at 30, 28 steps bring it to
// 2 with the posture still 21, the 29th brings it to 1 and applies the arrival, and the 30th
// merely clears it to 0. Arrival is therefore tied to the count reaching 1, not 0.
TEST_F(WalkToTest, TimedPosturesArriveOnTheLastCountedStep) {
    avatar();
    // `during` is the posture code while the count runs and `after` the one set on arrival.
    // `capsule_axis` is 1 for an upright capsule and 2 for the crawl, whose capsule lies along the
    // body. `leaves_seat` tells whether the start itself already drops cs_main::bench_spot.
    const struct row {
        const char* name;
        int from;
        std::function<void(cs_body&)> start;
        int during, count, after;
        const char* state;
        bool kinematic_after;
        int capsule_axis;
        bool leaves_seat;
    } rows[] = {
        {"catch", 0, [](cs_body& b) { b.f_catch(); }, 21, 30, 0, "metarig|SitCatch", false, 1,
         false},
        {"ground down", 0, [](cs_body& b) { b.f_ground_down(); }, 15, 60, 11, "metarig|SitGround",
         true, 1, false},
        {"ground up", 11, [](cs_body& b) { b.f_ground_up(); }, 12, 60, 0, "metarig|SitGroundUp",
         false, 1, true},
        {"crawl down", 11, [](cs_body& b) { b.f_crawl_down(); }, 32, 60, 30, "metarig|SitCrawl",
         false, 2, false},
        {"crawl up", 30, [](cs_body& b) { b.f_crawl_up(); }, 35, 60, 11, "metarig|SitCrawlUp",
         false, 1, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        cs_body::sit_state = r.from;
        // Both seat references point at the avatar itself, since the checks ask merely whether
        // they are set. They are released at different times: bench_spot when getting up from the
        // ground begins, target_bench on arriving at posture 0.
        cs_main::bench_spot = obj_ref(player_);
        body_->target_bench = obj_ref(player_);
        r.start(*body_);
        EXPECT_EQ(cs_body::sit_state, r.during);
        EXPECT_EQ(body_->target_pos_counter, r.count);
        EXPECT_TRUE(playing(r.state));
        EXPECT_EQ(!cs_main::bench_spot, r.leaves_seat);
        // Stops two short of the full count, the last point at which nothing of the arrival may
        // have happened yet.
        step_frames(r.count - 2);
        EXPECT_EQ(cs_body::sit_state, r.during);
        EXPECT_EQ(body_->target_pos_counter, 2);
        step_frames(1);
        EXPECT_EQ(cs_body::sit_state, r.after);
        EXPECT_EQ(body_->target_pos_counter, 1);
        EXPECT_EQ(rb_->is_kinematic, r.kinematic_after);
        EXPECT_EQ(player_->get<engine::capsule_collider>()->direction, r.capsule_axis);
        // Only an arrival that frees the avatar lets go of its seat.
        EXPECT_EQ(!body_->target_bench, r.after == 0);
        step_frames(1);
        EXPECT_EQ(body_->target_pos_counter, 0);
        // Going down to the ground ends with a kinematic body. Freeing it here lets the next row
        // start from a free one, so its own kinematic result is what gets checked.
        body_->f_disable_kinematic();
    }
    // The last row is the crawl up, so the capsule centre must be back at the 0.8 it was spawned
    // with.
    EXPECT_EQ(body_->caps_center, 0.8f);
}

// A kinematic body is moved by interpolation rather than by velocity. The fraction grows with
// lerp_time: the first step covers 0.01 of the way, the second 0.02 of what is left, so x goes 0,
// 0.01, then 0.01 + 0.99 * 0.02 = 0.0298.
TEST_F(WalkToTest, ASeatedBodyEasesOntoTheTargetAndLandsExactly) {
    avatar(true);
    body_->f_enable_kinematic();
    const engine::vec3 goal{1.0f, 0.5f, 0.0f};
    const engine::quat turn = engine::euler(0, 90, 0);
    body_->f_walkto_spot(goal, turn);
    // This has to follow f_walkto_spot, which swaps the spot's height for the avatar's own; set
    // before the call, the 0.5 would be lost.
    body_->target_pos = goal;  // a seat's target keeps its height
    step_frames(1);
    EXPECT_NEAR(pos().x, 0.01f, 1e-6f);  // half a step's duration of the way
    const float first = pos().x;
    step_frames(1);
    EXPECT_NEAR(pos().x, first + (1.0f - first) * 0.02f, 1e-6f);
    EXPECT_EQ(body_->lerp_time, 0.02f);
    // Once within reach of the goal the walk-to ends early, exactly on it.
    EXPECT_TRUE(run_until([&] { return body_->target_pos_counter <= 1; }, 88));
    EXPECT_EQ(pos(), goal);
    EXPECT_EQ(player_->transform().rotation(), turn);
    // A zero vector means there is no target, so arrival clears target_pos. lerp_time goes back to
    // 0 as well, or the next easing would begin with the large fraction this one ended on.
    EXPECT_EQ(body_->target_pos, engine::vec3(0.0f));
    EXPECT_EQ(body_->lerp_time, 0.0f);
}

TEST_F(WalkToTest, AFreeBodyIsPushedAlongTheGroundAndPlacedOnTheSpot) {
    avatar();
    step_frames(20);  // settle on the floor
    const float height = pos().y;
    // Height 3 and the pitch of 20 are there to be dropped: the walk keeps the avatar's own height
    // and takes just the yaw of 45, so the body stays upright.
    body_->f_walkto_spot({0.05f, 3.0f, 1.5f}, engine::euler(20, 45, 0));
    EXPECT_EQ(body_->target_pos.y, height);  // the spot's ground point at his own height
    step_frames(1);
    // One step's push, clamped per axis: x is short of the floor of 0.2 and still pushed.
    const engine::vec3 v = rb_->velocity();
    EXPECT_GT(v.x, 0.0f);
    EXPECT_GT(v.z, v.x);
    // Taken after the first push, this distance is the mark the next 40 steps have to beat.
    float closest = glm::distance(pos(), body_->target_pos);
    step_frames(40);
    EXPECT_LT(glm::distance(pos(), body_->target_pos), closest);
    EXPECT_NEAR(engine::to_euler(player_->transform().rotation()).x, 0.0f, 1e-3f);  // upright
    // With the 1 and 40 steps before, this makes 89, which takes a count of 90 down to 1, the step
    // on which the body is placed on the spot.
    step_frames(48);
    EXPECT_EQ(body_->target_pos_counter, 1);
    // Placed on the spot; the step's own motion carries it on a few millimetres.
    EXPECT_NEAR(pos().x, 0.05f, 0.01f);
    EXPECT_NEAR(pos().z, 1.5f, 0.01f);
    EXPECT_NEAR(pos().y, height, 0.01f);
    EXPECT_NEAR(engine::to_euler(player_->transform().rotation()).y, 45.0f, 1e-3f);
    EXPECT_EQ(cs_body::sit_state, 0);  // a spot walk leaves the posture alone
}

// Walking to sit chains two countdowns. Posture 14 is the walk; since the target is where the
// avatar already stands, one step ends it and starts the way down, posture 15, with a fresh count
// of 60. Another 59 steps reach 1, where posture 11 and the kinematic body are set.
TEST_F(WalkToTest, SittingAtASpotAlreadyReachedArrivesAtOnceAndSitsDown) {
    avatar(true);
    player_->transform().set_position({1, 0, 1});  // the origin is no target
    body_->f_walkto_sit(pos(), player_->transform().rotation());
    EXPECT_EQ(cs_body::sit_state, 14);
    step_frames(1);
    EXPECT_EQ(cs_body::sit_state, 15);  // on the ground, going down
    EXPECT_EQ(body_->target_pos_counter, 60);
    step_frames(59);
    EXPECT_EQ(cs_body::sit_state, 11);
    EXPECT_TRUE(rb_->is_kinematic);
}

// f_target_pos is a routine that waits out its delay before touching anything. At 0.45 s the old
// posture 2 still holds; by 0.55 s the 0.5 s are over and the posture, target and count are
// replaced together, and the body is freed.
TEST_F(WalkToTest, TheDeskLegWaitsThenReplacesTheWalkTo) {
    avatar(true);
    body_->f_enable_kinematic();
    cs_body::sit_state = 2;
    // A walk-to that is still running, so the test shows the later leg taking over its count
    // instead of waiting for it to finish.
    body_->target_pos_counter = 90;
    body_->start_routine(body_->f_target_pos({2, 0, 0}, 0.5f, 5));
    step_seconds(0.45f);
    EXPECT_EQ(cs_body::sit_state, 2);
    step_seconds(0.1f);
    EXPECT_EQ(cs_body::sit_state, 5);
    EXPECT_FALSE(rb_->is_kinematic);
    EXPECT_EQ(body_->target_pos, engine::vec3(2, 0, 0));
    // The new count is 60, and the bound of 57 leaves room for the few steps that fit between the
    // end of the delay at 0.5 s and this check at 0.55 s.
    EXPECT_GE(body_->target_pos_counter, 57);
    step_frames(60);
    // Arrived with no seat under it: it rises as from the ground.
    EXPECT_EQ(cs_body::sit_state, 12);
}

class BedTest : public WalkToTest {
protected:
    // The bed is turned by 90 degrees so that its own right differs from the world's x axis; an
    // offset applied along the wrong axes would then show in the pillow's position.
    engine::object& bed() {
        return spawn(R"({"name": "trigger_bed", "tag": "tag_bench", "position": [3, 0.5, 2],
            "rotation": [0, 90, 0], "children": [{"name": "trigger_pillow", "position": [0, 0, 1]}]})");
    }
    // The body pillow in the hand, with its pickup spot.
    engine::object& pillow() {
        // The pillow's own child bears the same name as the place in the bed, trigger_pillow.
        // Lookups must therefore start from the right object: from the bed for the place, from the
        // pillow for its pickup spot.
        engine::object& p = spawn(R"({"name": "pf_pillow", "layer": 0, "components": [
            {"type": "cs_pillow"}, {"type": "box_collider"}, {"type": "rigidbody"}],
          "children": [{"name": "trigger_pillow"}]})");
        p.set_parent(player_, false);
        // Being held takes several things that must agree: the parent, obj_hold and the record in
        // equip[8]. Lying down clears the first two and leaves the record, which is what brings
        // the pillow back later.
        clothes_->obj_hold = obj_ref(&p);
        cs_main::player.gfref = 8;
        cs_main::player.equip[8] = "90201";
        return p;
    }
};

// Both refusals leave the posture as it was: 0 when no bed exists, 11 when the avatar is already
// sitting on the ground. The shadow check shows that a refused call has not hidden anything on the
// way.
TEST_F(BedTest, NoBedOrABusyAvatarMeansNoLyingDown) {
    avatar(true);
    body_->f_begin_sleep();
    EXPECT_EQ(cs_body::sit_state, 0);
    bed();
    cs_body::sit_state = 11;
    body_->f_begin_sleep();
    EXPECT_EQ(cs_body::sit_state, 11);
    EXPECT_TRUE(shadow_on());
}

TEST_F(BedTest, TheAvatarLiesDownAndTheHandIsEmptied) {
    avatar(true);
    player_->get<cs_customize>()->f_body_scale(0.22f);
    body_->bscale = 0.22f;
    engine::object& b = bed();
    // A "510" hat is put away for the night and a tail item comes off.
    cs_main::player.equip[7] = "51013";
    // The two items are treated differently: the hat object stays referenced and is just made
    // inactive, so it can be shown again, while the tail's reference is empty afterwards.
    clothes_->obj_hat = obj_ref(&spawn(R"({"name": "pf_hat_510"})"));
    clothes_->obj_tail = obj_ref(&spawn(R"({"name": "pf_tail_810"})"));
    body_->f_begin_sleep();
    EXPECT_EQ(cs_body::sit_state, 58);
    EXPECT_TRUE(rb_->is_kinematic);
    EXPECT_FALSE(shadow_on());
    EXPECT_EQ(player_->get<cs_customize>()->emotion_state, "sleep");
    EXPECT_FALSE(clothes_->obj_hat->active_self());
    EXPECT_FALSE(clothes_->obj_tail);
    EXPECT_EQ(clothes_->held, "0");
    EXPECT_TRUE(playing("metarig|SleepIdle"));
    // The lying place is the bed's position moved 0.1 along its own up axis, here from (3, 0.5, 2)
    // to (3, 0.6, 2).
    const engine::vec3 lying = b.transform().position() + b.transform().up() * 0.1f;
    EXPECT_NEAR(glm::distance(pos(), lying), 0.0f, 1e-5f);
    EXPECT_EQ(player_->transform().rotation(), b.transform().rotation());
}

TEST_F(BedTest, ThePillowGoesIntoBedAndComesBackToTheHandOnGettingUp) {
    avatar(true);
    engine::object& b = bed();
    engine::object& p = pillow();
    body_->bscale = 0.4f;
    cs_main::player.equip[7] = "51013";
    engine::object& hat = spawn(R"({"name": "pf_hat_510"})");
    clothes_->obj_hat = obj_ref(&hat);
    body_->f_begin_sleep();
    EXPECT_FALSE(hat.active_self());
    engine::object* place = b.find_child("trigger_pillow");
    ASSERT_EQ(p.parent(), place);
    EXPECT_FALSE(clothes_->obj_hold);
    EXPECT_EQ(clothes_->held, "0");
    EXPECT_EQ(cs_main::player.equip[8], "90201");  // the record keeps the item
    // In bed the pillow stops acting as a loose object: its pickup spot is off, its collider is a
    // trigger and its body is kinematic, so it neither pushes the sleeper nor falls.
    EXPECT_FALSE(p.find_child("trigger_pillow")->active_self());
    EXPECT_EQ(p.get<cs_pillow>()->mode, 1);
    EXPECT_EQ(p.layer(), 11);
    EXPECT_TRUE(p.get<engine::collider>()->is_trigger);
    EXPECT_TRUE(p.get<engine::rigidbody>()->is_kinematic);
    const engine::transform& pt = place->transform();
    EXPECT_NEAR(glm::distance(p.transform().position(), pt.position() + pt.right() * 0.1f), 0.0f,
                1e-5f);
    EXPECT_TRUE(playing("metarig|SleepPIdle"));

    // Getting up: the pillow in bed goes at once, the step forward follows 2.5 s later.
    player_->get<cs_customize>()->f_emotion("sleep");
    body_->f_bed_up(obj_ref(&b));
    EXPECT_EQ(cs_body::sit_state, 59);
    EXPECT_TRUE(playing("metarig|SleepUp"));
    EXPECT_EQ(player_->get<cs_customize>()->emotion_state, "std");
    EXPECT_TRUE(rb_->is_kinematic);
    EXPECT_EQ(body_->target_pos_counter, 60);
    // One frame has to pass before the pillow is gone from its place in the bed.
    step_frames(1);
    EXPECT_EQ(place->find_child("pf_pillow"), nullptr);
    // With the frame above this is 121 frames, 2.42 s, well past the 60 steps (1.2 s) of the rise
    // but short of the 2.5 s delay. The 0.1 s further down crosses it.
    step_seconds(2.4f);
    EXPECT_EQ(cs_body::sit_state, 59);  // the rise in place arrived and changed nothing
    EXPECT_EQ(clothes_->held, "0");
    // Read before the step forward starts, because afterwards the body is already moving and its
    // position would no longer give the same target.
    const engine::vec3 ahead = pos() + player_->transform().forward() * 0.35f;
    step_seconds(0.1f);
    EXPECT_EQ(cs_body::sit_state, 7);
    EXPECT_FALSE(rb_->is_kinematic);
    EXPECT_TRUE(shadow_on());
    EXPECT_EQ(clothes_->held, "90201") << "the recorded pillow is asked back into the hand";
    EXPECT_TRUE(hat.active_self()) << "the hat is worn again";
    EXPECT_NEAR(glm::distance(body_->target_pos, ahead), 0.0f, 1e-5f);
    EXPECT_GE(body_->target_pos_counter, 45);
}

// Differs from the previous test in that a child called pf_pillow already fills the place. The
// held one then keeps its parent and mode 0, and the plain sleep pose is played even though a
// pillow is in the hand.
TEST_F(BedTest, APillowAlreadyInBedStaysInTheHand) {
    avatar(true);
    engine::object& b = bed();
    spawn(R"({"name": "pf_pillow"})").set_parent(b.find_child("trigger_pillow"), false);
    engine::object& p = pillow();
    body_->f_begin_sleep();
    EXPECT_EQ(p.parent(), player_);
    EXPECT_EQ(p.get<cs_pillow>()->mode, 0);
    EXPECT_TRUE(playing("metarig|SleepIdle"));
}

TEST_F(WalkToTest, CrawlingUpUnderATableIsRefused) {
    avatar();
    cs_body::sit_state = 30;
    // The table top spans y 1.25 to 1.35, inside the 1.6 that the upright capsule needs, so
    // standing up from the crawl would push into it.
    engine::object& table = spawn(R"({"name": "obj_table", "position": [0, 1.3, 0],
        "components": [{"type": "box_collider", "size": [1, 0.1, 1]}]})");
    body_->f_crawl_up();
    EXPECT_EQ(cs_body::sit_state, 30);
    EXPECT_EQ(body_->target_pos_counter, 0);
    EXPECT_EQ(ui::text_of(&at("gui_mess/gui_mess_text")), "There is no room here.");
    // A trigger volume overhead is no obstacle.
    table.get<engine::collider>()->is_trigger = true;
    // A frame passes between turning the collider into a trigger and the second try, so the
    // physics world has taken in the change.
    step_frames(1);
    body_->f_crawl_up();
    EXPECT_EQ(cs_body::sit_state, 35);
}

TEST_F(WalkToTest, TheStickStartsACrawlOnlyFromAnIdleSitOnTheGround) {
    avatar();
    engine::object& bench = spawn(R"({"name": "trigger_bench", "position": [0, 0.4, 0],
        "components": [{"type": "box_collider", "is_trigger": true}]})");
    // The first row meets all the conditions, and each refused row breaks exactly one of them, so
    // a failure points at a single check. The open message differs too but must not stop the
    // crawl.
    const struct row {
        const char* name;
        bool mobile;
        const char* gui;
        bool holding, seat_near;
        int posture;
        bool idle_state;
        bool starts;
    } rows[] = {
        {"keyboard", false, "none", false, false, 11, true, true},
        {"message open", false, "message", false, false, 11, true, true},
        {"touch build", true, "none", false, false, 11, true, false},
        {"inventory", false, "inv_player", false, false, 11, true, false},
        {"hands full", false, "none", true, false, 11, true, false},
        {"seat in reach", false, "none", false, true, 11, true, false},
        {"standing", false, "none", false, false, 0, true, false},
        {"still sitting down", false, "none", false, false, 11, false, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        cs_main::mobile = r.mobile;
        cs_main::gui_state = r.gui;
        // Any object will do as the held one here, so the avatar's own reference is used.
        clothes_->obj_hold = r.holding ? obj_ref(player_) : engine::ref<engine::object>();
        bench.set_active(r.seat_near);
        cs_body::sit_state = r.posture;
        // Posture 11 alone is not enough: the animator must have reached the idle state. Playing
        // SitGround instead models an avatar whose posture code is set while the animation is
        // still going down.
        anim().play(r.idle_state ? "metarig|AAAIdle" : "metarig|SitGround", 0);
        body_->target_pos_counter = 0;
        axis("Vertical", 1.0f);
        step_frames(2);
        EXPECT_EQ(cs_body::sit_state, r.starts ? 32 : r.posture);
        if (r.starts) {
            // The centre drops to the capsule's radius, 0.42, so that the lying capsule rests on
            // the ground instead of hanging at the standing centre of 0.8.
            EXPECT_EQ(body_->caps_center, 0.42f);
        }
        // The stick is released and a frame run before the capsule is stood up again; otherwise
        // the next row would begin with input held over or with a lying capsule.
        axis("Vertical", 0.0f);
        step_frames(1);
        body_->f_capsule_reset();
    }
}

TEST_F(WalkToTest, TheCatchCrouchNeedsAFreeOneHandedAvatar) {
    avatar(true);
    // The two objects differ in nothing but their names, so it is by name that the leek passes as
    // a one-handed item and the box does not.
    engine::object& leek = spawn(R"({"name": "obj_leek"})");
    engine::object& box = spawn(R"({"name": "obj_box"})");
    const struct row {
        const char* name;
        int wgun, posture;
        engine::object* held;
        bool crouches;
    } rows[] = {
        {"empty hands", 0, 0, nullptr, true}, {"tool lowered", 1, 0, nullptr, true},
        {"a leek", 0, 0, &leek, true},        {"tool aimed", 2, 0, nullptr, false},
        {"seated", 0, 1, nullptr, false},     {"two hands", 0, 0, &box, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        cs_body::wgun = r.wgun;
        cs_body::sit_state = r.posture;
        // A crouch that starts leaves a count of 30 running. Clearing it keeps one row's crouch
        // from making the avatar busy in the next.
        body_->target_pos_counter = 0;
        clothes_->obj_hold = obj_ref(r.held);
        body_->f_catch();
        EXPECT_EQ(cs_body::sit_state, r.crouches ? 21 : r.posture);
    }
}

}  // namespace
}  // namespace game
