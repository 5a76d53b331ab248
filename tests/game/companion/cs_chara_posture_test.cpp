// The companion's postures: which seat is hers and whether it is free, sitting down and getting
// up on each kind of seat, the ground, the bed and waking, rides, spots, the walk-to with its
// counts and arrivals, and the height fix.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/looks/cs_clothes.h"
#include "game/world/buoyancy.h"
#include "game/world/cs_cart.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

using engine::object;
using engine::vec3;

// A frame per physics step, so every stepped frame runs her physics step once.
class PostureTest : public testing::GameTest {
protected:
    // Sets up what every posture test relies on: a fixed frame length, no open screen, noon on the
    // clock, an empty hand and a floor. Much of this is static state, so a test that changes it
    // gets it back here and not from the test before.
    void SetUp() override {
        GameTest::SetUp();
        // Counts of frames are therefore also counts of physics steps, and times convert at 50
        // steps a second: 0.52 s is 26 steps.
        frame_delta = 0.02f;
        cs_main::gui_state = "none";
        cs_main::player.gfref = 2;
        cs_main::player.timecount = 12.0f;
        // Slot 8 holds the item in her hand, and some items keep her from sitting on the ground.
        // "0" stands for an empty hand.
        cs_main::girls[2].equip[8] = "0";
        // The slab is 0.2 thick and centred at -0.1, so its top face lies at exactly 0, the height
        // from which the tests measure.
        spawn(R"({"name": "obj_floor", "position": [0, -0.1, 0], "scale": [40, 0.2, 40],
                  "components": [{"type": "box_collider"}]})");
    }

    // She stands at the origin facing +z; `kinematic` holds her body still for exact placements.
    cs_chara& her(bool kinematic = true) {
        const std::string k = kinematic ? "true" : "false";
        girl = &spawn(R"({"name": "obj_chara", "layer": 11, "components": [
            {"type": "rigidbody", "mass": 50, "constraints": 112, "is_kinematic": )" +
                      k + R"(},
            {"type": "capsule_collider", "radius": 0.22, "height": 1.6, "center": [0, 0.8, 0]},
            {"type": "animator", "controller": "companion/chara_poses"},
            {"type": "cs_chara"}, {"type": "cs_behavior"}, {"type": "cs_clothes"},
            {"type": "cs_customize"}],
            "children": [{"name": "obj_h_dummy"}]})");
        c = girl->get<cs_chara>();
        // Going to bed switches this marker off and waking switches it on again, so the tests that
        // put her to bed need it to be set.
        c->obj_h_dummy = girl->find_child("obj_h_dummy");
        return *c;
    }

    // A seat trigger at `pos` turned by `yaw`, tagged as a seat unless it is a table.
    object& seat(const std::string& name, vec3 pos = vec3(0.0f), float yaw = 0.0f,
                 const std::string& children = "[]") {
        // Tables go without the seat tag, and yet she sits down at a trigger_2table below, so that
        // seat cannot be found by its tag.
        const bool table =
            name == "trigger_table" || name == "trigger_2table" || name == "trigger_2desk";
        return spawn(R"({"name": ")" + name + R"(", "tag": ")" +
                     (table ? "Untagged" : "tag_bench") + R"(", "position": [)" + num(pos.x) + "," +
                     num(pos.y) + "," + num(pos.z) + R"(], "rotation": [0, )" + num(yaw) + R"(, 0],
            "components": [{"type": "box_collider", "is_trigger": true, "size": [0.3, 0.3, 0.3]}],
            "children": )" +
                     children + "}");
    }
    static std::string num(float v) { return std::to_string(v); }

    // Places a small solid sphere that stands for whatever is in the way. The layer, and in some
    // checks the name, decides whether it counts.
    object& blocker(vec3 pos, int layer, const std::string& name = "obj_block") {
        return spawn(R"({"name": ")" + name + R"(", "layer": )" + std::to_string(layer) +
                     R"(, "position": [)" + num(pos.x) + "," + num(pos.y) + "," + num(pos.z) +
                     R"(], "components": [{"type": "sphere_collider", "radius": 0.1}]})");
    }

    // Clears the scene but the floor between the rows of a table.
    void reset_world() {
        // The list is copied because destroying a root changes the scene's own list during the
        // loop.
        const std::vector<object*> roots = w().roots();
        for (object* o : roots)
            if (o->name != "obj_floor") w().destroy(o);
        // A frame passes so that the destroyed objects are gone before the next row makes its
        // queries. From here until her() is called again, `girl` and `c` point to objects that no
        // longer exist.
        step_frames(1);
        // Posture and behavior are static and outlive the companion just destroyed, so the next
        // row would otherwise start seated.
        cs_chara::sit_state = 0;
        cs_chara::behavior = "follow";
        cs_main::walk_spot.reset();
    }

    void steps(int n) { step_frames(n); }
    void start_routine_on_her() { c->start_routine(c->f_start_pc()); }
    vec3 pos() const { return girl->transform().position(); }
    bool kinematic() const { return girl->get<engine::rigidbody>()->is_kinematic; }
    // Gives an empty string when the animator has no current state yet, so a comparison with a
    // state name fails without reading through a null.
    std::string state() const {
        return girl->get<engine::animator>()->current_state(0).valid()
                   ? girl->get<engine::animator>()->current_state(0).state->name
                   : "";
    }

    object* girl = nullptr;
    cs_chara* c = nullptr;
};

void expect_near(const vec3& a, const vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A null result means the seat is taken. The direct check on a given seat and the search for a
// seat with occupancy switched on must agree in every row.
TEST_F(PostureTest, WhoMakesASeatTaken) {
    struct row {
        const char* seat;
        const char* other;  // what stands on the seat
        int layer;
        bool taken;
    } rows[] = {
        {"trigger_bench", "obj_player", 8, false},  // two share a bench
        {"trigger_chair", "obj_player", 8, true},
        {"trigger_chair", "pf_pillow", 0, false},  // layer 0 is not looked at
        {"trigger_chair", "pf_pillow", 4, true},
        {"trigger_bench", "obj_cushion", 12, true},  // layer 12 takes any seat
        {"trigger_chair", "obj_cushion", 3, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.seat) + " " + r.other);
        her();
        object& s = seat(r.seat, {0, 0, 0});
        // The blocker hovers half a metre above the seat and slightly to the side, so the check
        // has to cover the space over the seat and not just the trigger itself.
        blocker({0.1f, 0.5f, 0}, r.layer, r.other);
        EXPECT_EQ(c->f_check_occupied(&s) == nullptr, r.taken);
        EXPECT_EQ(c->f_check_bench(true) == nullptr, r.taken);
        reset_world();
    }
    her();
    // No seat at all gives the same null as a taken one, so callers need one test for both.
    EXPECT_EQ(c->f_check_occupied(nullptr), nullptr);
    object& s = seat("trigger_chair");  // her own capsule stands right on it
    // Her own collider has to be left out of the check, or a seat would count as taken as soon as
    // she stood at it.
    EXPECT_EQ(c->f_check_occupied(&s), &s);
}

TEST_F(PostureTest, TheSeatIsTheLastTheQueryReturnsNotTheNearest) {
    her();
    seat("trigger_chair", {0, 0.4f, 0.1f});
    seat("trigger_bench", {0, 0.5f, 0.4f});
    seat("obj_shelf", {0, 0.5f, 0});  // any name counts once it carries the seat tag
    // The lamp sits right at the centre of the search but has no seat tag, so it must not be
    // chosen.
    spawn(R"({"name": "obj_lamp", "position": [0, 0.5, 0],
              "components": [{"type": "box_collider", "is_trigger": true}]})");
    object* expected = nullptr;
    // The order in which a physics query returns its hits is not promised, so the expected seat is
    // worked out with the same sphere, 0.55 around a point 0.5 above her feet, and the last tagged
    // hit is kept.
    for (engine::collider* col : w().system<engine::physics_world>().overlap_sphere(
             vec3(0, 0.5f, 0), 0.55f, engine::all_layers))
        if (col->owner().tag == "tag_bench") expected = &col->owner();
    // Without this check, two null results would compare equal and the test would pass with no
    // seat found.
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(c->f_check_bench(false), expected);
}

// Behaviors that were taking her to a seat or keeping her there fall back to following. Eating and
// swinging stay as they are, though she stands up in those cases too.
TEST_F(PostureTest, ATakenSeatSendsHerBackToFollowing) {
    struct row {
        const char* before;
        const char* after;
    } rows[] = {{"walktospot", "follow"},
                {"walktobench", "follow"},
                {"wait", "follow"},
                {"eat", "eat"},
                {"swing", "swing"}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.before);
        her();
        seat("trigger_chair");
        // Layer 12 blocks every kind of seat, so the refusal does not depend on the seat's name.
        blocker({0, 0.5f, 0.1f}, 12);
        cs_chara::behavior = r.before;
        // She starts in the posture of sitting down, so the 0 below shows that the refusal stands
        // her up again.
        cs_chara::sit_state = 5;
        cs_main::girls[2].equip[hand_slot] = "30001";
        c->f_bench_down();
        EXPECT_EQ(cs_chara::sit_state, 0);
        EXPECT_EQ(cs_chara::behavior, r.after);
        EXPECT_EQ(girl->get<cs_clothes>()->held, "30001") << "her recorded item is back in hand";
        EXPECT_EQ(c->target_bench.get(), nullptr);
        reset_world();
    }
}

TEST_F(PostureTest, TheBedWaitsForTheAfternoon) {
    her();
    c->bscale = 0.1f;
    object& bed = seat("trigger_bed", {0.2f, 0.3f, 0}, 90.0f);
    girl->add<engine::nav_agent>();
    // The target and the count are marks. Before 15:00 the bed is refused before the walk-to is
    // touched or the agent is switched off, so both must still be there.
    c->target_pos = vec3(4, 0, 4);
    c->target_pos_counter = 7;
    cs_main::player.timecount = 14.99f;
    c->f_bench_down();
    EXPECT_EQ(cs_chara::sit_state, 0);
    EXPECT_EQ(c->target_pos, vec3(4, 0, 4));
    EXPECT_EQ(c->target_pos_counter, 7);
    EXPECT_TRUE(girl->get<engine::nav_agent>()->enabled());

    c->target_pos_counter = 0;
    // The hour itself is included: 14.99 is refused and 15.0 is accepted.
    cs_main::player.timecount = 15.0f;
    c->f_bench_down();
    EXPECT_EQ(cs_chara::sit_state, 58);
    EXPECT_EQ(c->target_pos_counter, 90);
    EXPECT_FALSE(girl->get<engine::nav_agent>()->enabled());
    EXPECT_FALSE(c->obj_h_dummy->active_self());
    EXPECT_EQ(state(), "metarig|Sleep");
    // A count of n arrives after n - 1 steps, so 90 takes 89. Other tests use the same sum: 59
    // steps for 60 and 29 for 30.
    steps(89);
    // She lies slightly above the bed's origin along its own up axis: 0.1 / 2.2 is about 0.045 m.
    expect_near(pos(), bed.transform().position() + bed.transform().up() * (0.1f / 2.2f));
    // Unlike a chair, where 5 becomes 1 on arrival, the bed keeps 58 both on the way and when she
    // lies in it.
    EXPECT_EQ(cs_chara::sit_state, 58);
    EXPECT_TRUE(kinematic());
}

TEST_F(PostureTest, AtADeskSheGoesBesideItThenInFront) {
    her();
    c->bscale = 0.09f;
    // Height 0.2 belongs to the seat, while both targets below stay at her own height of 0.
    object& desk = seat("trigger_desk", {0.2f, 0.2f, 0.2f}, 90.0f);  // forward +x, right -z
    c->f_bench_down();
    EXPECT_EQ(cs_chara::sit_state, 8);
    EXPECT_EQ(c->target_pos_counter, 120);
    // Right is -z here, so stepping 0.7 to the left of the desk gives (0.2, 0, 0.9). She goes
    // there first because the way straight to the chair would lead through the desk's place.
    expect_near(c->target_pos, vec3(0.2f, 0.0f, 0.2f) - desk.transform().right() * 0.7f);
    // After 26 steps the first leg has been replaced by the second, although its count of 120 was
    // far from used up.
    step_seconds(0.52f);
    EXPECT_EQ(cs_chara::sit_state, 8);
    expect_near(c->target_pos, vec3(0.2f + 0.53f - 0.03f, 0.0f, 0.2f));
    EXPECT_FALSE(kinematic());  // the re-target frees her body
    // The second leg has its own shorter count, and a few steps of it may already be spent at this
    // point.
    EXPECT_LE(c->target_pos_counter, 60);
    ASSERT_TRUE(run_until([&] { return c->target_pos_counter <= 1; }, 70));
    EXPECT_EQ(cs_chara::sit_state, 6);
    EXPECT_TRUE(kinematic());
}

TEST_F(PostureTest, EachSeatHasItsOwnPlaceAndPosture) {
    // Seat at (0, 0.2, 0) facing +x (its right is -z); her height 0, body scale 0.12.
    const float b = 0.12f;
    // With right being -z, the signs of z show the side: the bench puts her 0.8 to the left,
    // trigger_rc 0.55 to the right, and trigger_deskr 0.7 to the right as the mirror of
    // trigger_desk. The 2table faces her back towards it. The saw and the deck alone lift her, by
    // half and a third of her body scale: 0.2 + 0.06 = 0.26 and 0.2 + 0.04 = 0.24.
    struct row {
        const char* seat;
        vec3 target;
        float yaw;  // of the target rotation
        int count;
        int posture;
        const char* state;
    } rows[] = {
        {"trigger_chair", {0.28f, 0, 0}, 90, 90, 5, "metarig|SitBench"},
        {"trigger_bench", {0.28f, 0, 0.8f}, 90, 90, 5, "metarig|SitBench"},
        {"trigger_rc", {0.28f, 0, -0.55f}, 90, 90, 5, "metarig|SitBench"},
        {"trigger_2table", {1.05f, 0, 0}, -90, 90, 8, "metarig|SitCafe"},
        {"trigger_deskr", {0, 0, -0.7f}, 90, 120, 8, "metarig|SitCafe"},
        {"trigger_saw", {b / 8, 0.2f + b / 2, 0}, 90, 90, 5, "metarig|SitSaw"},
        {"trigger_deck", {0, 0.2f + b / 3, 0}, 90, 90, 54, "metarig|AAAIdle"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.seat);
        her();
        c->bscale = b;
        seat(r.seat, {0, 0.2f, 0}, 90.0f);
        c->f_bench_down();
        expect_near(c->target_pos, r.target);
        // The yaws are compared as a wrapped difference, so 270 counts as -90.
        EXPECT_NEAR(engine::delta_angle(engine::to_euler(c->target_rot).y, r.yaw), 0.0f, 1e-3f);
        EXPECT_EQ(c->target_pos_counter, r.count);
        EXPECT_EQ(cs_chara::sit_state, r.posture);
        EXPECT_EQ(state(), r.state);
        reset_world();
    }
}

TEST_F(PostureTest, AnUnknownSeatLeavesHerStandingWithTheAgentOff) {
    her();
    girl->add<engine::nav_agent>();
    // The seat tag gets it found, but no placement goes with the name. Unlike the refused bed,
    // this path has already cleared the old target and switched the agent off by the time it ends.
    seat("trigger_piano");
    c->target_pos = vec3(1, 0, 1);
    c->f_bench_down();
    EXPECT_EQ(cs_chara::sit_state, 0);
    EXPECT_EQ(c->target_pos, vec3(0.0f));
    EXPECT_EQ(c->target_pos_counter, 0);
    EXPECT_FALSE(girl->get<engine::nav_agent>()->enabled());
}

TEST_F(PostureTest, AFloatMustFloatAndStandUpright) {
    her();
    // Without gravity the ring stays where it is, so its tilt and speed come from the test and
    // from her boarding.
    object& ring = spawn(R"({"name": "obj_swimring", "components": [
        {"type": "rigidbody", "use_gravity": false}, {"type": "Buoyancy"}],
        "children": [{"name": "trigger_swimring2", "tag": "tag_bench",
          "components": [{"type": "box_collider", "is_trigger": true}]}]})");
    // The ring is not yet marked as floating, so she neither sits down nor becomes its child.
    c->f_bench_down();
    EXPECT_EQ(cs_chara::sit_state, 0);
    EXPECT_EQ(girl->parent(), nullptr);

    ring.get<Buoyancy>()->water_float = true;
    // The limit itself is excluded: 15 degrees is too much and 14 will do.
    ring.transform().set_rotation(engine::euler(15.0f, 0.0f, 0.0f));
    c->f_sit();  // askew by 15: the toggle will not board it
    EXPECT_EQ(cs_chara::sit_state, 0);

    ring.transform().set_rotation(engine::euler(14.0f, 0.0f, 0.0f));
    c->f_sit();
    EXPECT_EQ(cs_chara::sit_state, 54);
    EXPECT_EQ(girl->parent(), ring.find_child("trigger_swimring2"));
    // Boarding moves the ring to layer 9 and makes her a child of its seat, so she moves with it.
    // Getting off has to undo both.
    EXPECT_EQ(ring.layer(), 9);
    steps(89);
    EXPECT_EQ(cs_chara::sit_state, 55);
    // Gravity is off for the ring, so this downward speed does not come from falling.
    EXPECT_LT(ring.get<engine::rigidbody>()->velocity().y, -1.0f);  // the delayed splash
    EXPECT_EQ(ring.get<Buoyancy>()->Density, 550.0f);
}

// A ledge of 0.4 mm still counts as flat and one of 1 mm does not. The ground at height 0 must
// also not lie below the sea level: 0.0 and -0.099 are accepted, 0.1 is refused.
TEST_F(PostureTest, TheGroundMustBeFlatUnderAllFourRays) {
    struct row {
        float step;  // height of a ledge under the forward ray
        float sea;
        bool sits;
    } rows[] = {{0.0f, 0.0f, true},
                {0.0004f, 0.0f, true},
                {0.001f, 0.0f, false},
                {0.0f, 0.1f, false},
                {0.0f, -0.099f, true}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.step);
        her();
        // The ledge is centred at half its height, so its top lies at exactly `step`. It covers z
        // from 0.35 to 0.65, under the forward ray alone, so one uneven ray is enough to refuse.
        if (r.step > 0.0f)
            spawn(R"({"name": "obj_ledge", "position": [0, )" + num(r.step / 2) +
                  R"(, 0.5], "scale": [0.3, )" + num(r.step) + R"(, 0.3],
                  "components": [{"type": "box_collider"}]})");
        c->sea_level = r.sea;
        c->f_sit();
        EXPECT_EQ(cs_chara::sit_state, r.sits ? 15 : 0);
        reset_world();
    }
}

TEST_F(PostureTest, TheToggleGoesByTheAnimationTag) {
    her();
    girl->get<engine::animator>()->play("metarig|Wave", 0);
    c->f_sit();
    EXPECT_EQ(cs_chara::sit_state, 0);  // neither idle, walking nor turning
    // The new state counts at once. The toggle reads it without a frame in between.
    girl->get<engine::animator>()->play("metarig|Walk", 0);
    c->f_sit();
    EXPECT_EQ(cs_chara::sit_state, 15);
    // Posture 15 is the way down and 11 the seat on the ground, where her body stays held. Posture
    // 12 is the way up, and her body is freed when that ends.
    steps(59);
    EXPECT_EQ(cs_chara::sit_state, 11);
    EXPECT_TRUE(kinematic());
    c->f_sit();  // SitGround is an idle state: she gets up
    EXPECT_EQ(cs_chara::sit_state, 12);
    EXPECT_EQ(state(), "metarig|SitGroundUp");
    girl->get<engine::animator>()->play("metarig|AAAIdle", 0);
    steps(59);
    EXPECT_EQ(cs_chara::sit_state, 0);
    EXPECT_FALSE(kinematic());
}

TEST_F(PostureTest, CountsOfTheWalkTo) {
    her();
    // A count of 60 with no target is a plain wait: 59 steps, then the arrival.
    cs_chara::sit_state = 21;
    c->target_pos_counter = 60;
    // One step short of the arrival the posture must still be the old one, so the next step pins
    // the exact moment.
    steps(58);
    EXPECT_EQ(cs_chara::sit_state, 21);
    steps(1);
    EXPECT_EQ(cs_chara::sit_state, 0);
    // A count of 1 does nothing at all.
    cs_chara::sit_state = 21;
    // The arrival belongs to the step that brings the count down to 1, as 60 - 59 does above.
    // Starting at 1 passes that moment, so the count just runs out.
    c->target_pos_counter = 1;
    steps(3);
    EXPECT_EQ(cs_chara::sit_state, 21);
    EXPECT_EQ(c->target_pos_counter, 0);
}

TEST_F(PostureTest, SheArrivesEarlyOnceSheIsThere) {
    her();
    cs_chara::sit_state = 2;
    // The remaining distance and the 0.9 degrees of turn are small enough to count as there, so
    // the first step arrives with 59 still to go, places her exactly on the target and clears it.
    c->target_pos = vec3(0.00005f, 0.0f, 0.0f);
    c->target_rot = engine::euler(0.0f, 0.9f, 0.0f);
    c->target_pos_counter = 60;
    steps(1);
    EXPECT_EQ(cs_chara::sit_state, 0);
    expect_near(pos(), vec3(0.00005f, 0.0f, 0.0f), 1e-6f);
    EXPECT_EQ(c->target_pos, vec3(0.0f));
}

TEST_F(PostureTest, AFreeBodyIsPushedWithinBounds) {
    her(false);
    // Without gravity, and with her lifted off the floor below, neither falling nor friction
    // disturbs the measured speed.
    girl->get<engine::rigidbody>()->use_gravity = false;
    girl->transform().set_position({0, 1, 0});
    cs_chara::sit_state = 2;
    c->target_pos = vec3(0.1f, 5.0f, 5.0f);  // the height is dropped for a free body
    c->target_rot = engine::identity_quat();
    c->target_pos_counter = 60;
    steps(1);
    const vec3 v = girl->get<engine::rigidbody>()->velocity();
    EXPECT_GT(v.z, 0.0f);
    // An unbounded push would keep the ratio of the distances, 0.1 / 5 = 0.02. The pushes are
    // bounded per axis instead: the long way is cut to 2.0 and the short one still gets 0.3.
    EXPECT_NEAR(v.x / v.z, 0.3f / 2.0f, 1e-3f);
    EXPECT_NEAR(v.y, 0.0f, 1e-4f);
    // The target's height of 5 has been replaced by her own, about 1, so the walk does not try to
    // lift her.
    EXPECT_NEAR(c->target_pos.y, pos().y, 0.05f);
}

TEST_F(PostureTest, RidesLetHerOffOnlyAtRest) {
    her();
    cs_chara::sit_state = 9;
    object& swing = spawn(R"({"name": "obj_swing", "rotation": [5, 0, 0],
        "components": [{"type": "rigidbody", "is_kinematic": true}],
        "children": [{"name": "trigger_swing", "tag": "tag_bench",
          "components": [{"type": "box_collider", "is_trigger": true}]}]})");
    // At 5 degrees the swing is still moving. The call just notes the wish to stop, she stays in
    // posture 9, and a later call has to let her off.
    c->f_bench_up();
    EXPECT_TRUE(c->swing_stop);
    EXPECT_EQ(cs_chara::sit_state, 9);
    swing.transform().set_rotation(engine::identity_quat());
    c->f_bench_up();
    EXPECT_EQ(cs_chara::sit_state, 2);
    EXPECT_EQ(c->target_pos_counter, 60);
    EXPECT_TRUE(kinematic());  // a swing keeps her body held until she is off
    reset_world();

    // The roller coaster only at its stops.
    for (int step : {2, 0}) {
        her();
        cs_chara::sit_state = 9;
        object& car = spawn(R"({"name": "obj_car", "components": [{"type": "cs_cart"}],
            "children": [{"name": "obj_seats", "children": [{"name": "trigger_rc",
              "tag": "tag_bench", "components": [{"type": "box_collider", "is_trigger": true}]}]}]})");
        car.get<cs_cart>()->cart_step = step;
        // Her place in the world is kept when she is seated by hand. Getting off must also detach
        // her, or the car would take her along on its next round.
        girl->set_parent(car.find_child("obj_seats/trigger_rc"), true);
        c->f_bench_up();
        EXPECT_EQ(cs_chara::sit_state, step == 0 ? 2 : 9);
        EXPECT_EQ(girl->parent() == nullptr, step == 0);
        reset_world();
    }
}

// The order is right, left, then straight up. The last place, half a metre above the ring, is
// taken without a check, so she can get up even with both sides blocked.
TEST_F(PostureTest, RisingFromAFloatTakesTheFirstFreePlace) {
    struct row {
        bool right_blocked, left_blocked;
        vec3 expected;
    } rows[] = {{false, false, {1.1f, 0.6f, 0}},
                {true, false, {-1.1f, 0.6f, 0}},
                {true, true, {0, 0.5f, 0}}};
    for (const row& r : rows) {
        her();
        cs_chara::sit_state = 55;
        // A kinematic ring does not drift, so the places can be compared exactly.
        object& ring = spawn(R"({"name": "obj_swimring", "components": [
            {"type": "rigidbody", "use_gravity": false, "is_kinematic": true}, {"type": "Buoyancy"}],
            "children": [{"name": "trigger_swimring2", "tag": "tag_bench",
              "components": [{"type": "box_collider", "is_trigger": true}]}]})");
        girl->set_parent(ring.find_child("trigger_swimring2"), true);
        // Layer 0 blocks a landing place, although the occupancy check for seats ignores that
        // layer.
        if (r.right_blocked) blocker({1.1f, 0.6f, 0}, 0);
        if (r.left_blocked) blocker({-1.1f, 0.6f, 0}, 8, "obj_player");  // the player counts
        c->f_bench_up();
        EXPECT_EQ(cs_chara::sit_state, 56);
        expect_near(c->target_pos, r.expected);
        // With nobody left on it, the ring returns to density 450 and layer 0 from the 550 and 9
        // that her boarding gave it.
        EXPECT_EQ(ring.get<Buoyancy>()->Density, 450.0f);
        EXPECT_EQ(ring.layer(), 0);
        EXPECT_EQ(girl->parent(), nullptr);
        reset_world();
    }
}

TEST_F(PostureTest, ThePlayerAboardKeepsTheFloatAsItIs) {
    her();
    cs_chara::sit_state = 55;
    object& ring = spawn(R"({"name": "obj_swimring", "components": [
        {"type": "rigidbody", "use_gravity": false, "is_kinematic": true}, {"type": "Buoyancy"}],
        "children": [{"name": "trigger_swimring2", "tag": "tag_bench",
          "components": [{"type": "box_collider", "is_trigger": true}]}]})");
    // She is put aboard by hand in this test, so the layer that boarding would have set is set by
    // hand as well.
    ring.set_layer(9);
    object& player = spawn(R"({"name": "obj_player"})");
    // The player may hang anywhere below the ring: here directly under it, while she sits under
    // its seat trigger.
    player.set_parent(&ring, true);
    girl->set_parent(ring.find_child("trigger_swimring2"), true);
    c->f_bench_up();
    EXPECT_EQ(cs_chara::sit_state, 56);
    EXPECT_EQ(ring.layer(), 9);
    // Had the ring been treated as empty, this would be 450.
    EXPECT_EQ(ring.get<Buoyancy>()->Density, 700.0f);
}

TEST_F(PostureTest, AtTheDeskSheFindsSomethingToDo) {
    for (bool pc : {true, false}) {
        her();
        const std::string extra = pc ? R"(, {"name": "obj_monitor", "children": [
            {"name": "trigger_pc", "children": [{"name": "pf_game_flappy", "active": false}]}]})"
                                     : "";
        // The monitor hangs under the desk, beside the chair that holds her seat, so the search
        // for it has to climb above the chair.
        object& desk = spawn(R"({"name": "obj_desk", "children": [{"name": "obj_chair",
            "children": [{"name": "trigger_desk", "tag": "tag_bench",
              "components": [{"type": "box_collider", "is_trigger": true}]}]})" +
                             extra + "]}");
        start_routine_on_her();
        // The routine waits about three seconds before it acts: nothing has happened at 2.9 s, and
        // the choice is made by 3.1 s.
        step_seconds(2.9f);
        EXPECT_EQ(girl->get<cs_clothes>()->held, "0");
        step_seconds(0.2f);
        // With a monitor she switches on the game, which is inactive at the start. Without one she
        // takes item 90000 into her hand instead.
        if (pc)
            EXPECT_TRUE(desk.find_child("obj_monitor/trigger_pc/pf_game_flappy")->active_self());
        else
            EXPECT_EQ(girl->get<cs_clothes>()->held, "90000");
        reset_world();
    }
}

TEST_F(PostureTest, SleepAndWaking) {
    her();
    girl->add<engine::nav_agent>();
    object& bed = seat("trigger_bed", {0, 0.4f, 0});
    // No night skip while she walks, or once she is in bed or getting out of it.
    for (int s : {7, 58, 59}) {
        cs_chara::sit_state = s;
        c->f_instant_sleep(engine::ref<object>(&bed));
        EXPECT_EQ(cs_chara::sit_state, s);
    }
    cs_chara::sit_state = 0;
    // A running count means she is walking somewhere even when her posture says standing, so this
    // is refused as well.
    c->target_pos_counter = 5;
    c->f_instant_sleep(engine::ref<object>(&bed));
    EXPECT_EQ(cs_chara::sit_state, 0);

    c->target_pos_counter = 0;
    cs_chara::behavior = "wait";
    // She has an errand when the night is skipped. It must be dropped, or she would set off for
    // the old spot after waking.
    cs_main::walk_spot = engine::ref<object>(&bed);
    c->f_instant_sleep(engine::ref<object>(&bed));
    EXPECT_EQ(cs_chara::sit_state, 58);
    EXPECT_EQ(cs_chara::behavior, "follow");
    EXPECT_EQ(cs_main::walk_spot.get(), nullptr);
    // The skip goes straight to the sleeping state, whereas lying down in the usual way starts
    // with metarig|Sleep.
    EXPECT_EQ(state(), "metarig|SleepIdle");
    EXPECT_TRUE(kinematic());
    EXPECT_FALSE(c->obj_h_dummy->active_self());

    c->f_sit();  // SleepIdle is an idle state: she wakes
    EXPECT_EQ(cs_chara::sit_state, 59);
    EXPECT_EQ(state(), "metarig|SleepUp");
    // A zero target with a count is a plain wait: she stays on the bed, her body still held, while
    // the rising animation plays.
    EXPECT_EQ(c->target_pos, vec3(0.0f));
    EXPECT_EQ(c->target_pos_counter, 60);
    EXPECT_TRUE(kinematic());
    step_seconds(2.52f);
    EXPECT_EQ(cs_chara::sit_state, 7);
    EXPECT_FALSE(kinematic());
    EXPECT_TRUE(c->obj_h_dummy->active_self());
    EXPECT_GE(c->target_pos_counter, 48);  // a 50-step walk of 0.35 forward
    EXPECT_NEAR(c->target_pos.z, bed.transform().position().z + 0.35f, 1e-4f);
    // Awake and free, she goes to her desk by the home routine.
    object& desk = seat("trigger_desk", {10, 0, 10}, 0.0f, R"([{"name": "trigger_nspot"}])");
    ASSERT_TRUE(run_until([&] { return cs_chara::sit_state == 0; }, 60));
    // Standing free is not yet the start of the errand. The routine lets some time pass first.
    EXPECT_NE(cs_chara::behavior, "walktospot");
    step_seconds(2.0f);
    EXPECT_EQ(cs_chara::behavior, "walktospot");
    // The errand leads to the spot under the desk and not to the desk itself.
    EXPECT_EQ(cs_main::walk_spot.get(), desk.find_child("trigger_nspot"));
}

TEST_F(PostureTest, TheHomeRoutineWaitsForHerToBeFree) {
    her();
    seat("trigger_bed");
    seat("trigger_desk", {10, 0, 10}, 0.0f, R"([{"name": "trigger_nspot"}])");
    cs_chara::sit_state = 58;
    c->f_bench_up();
    step_seconds(3.0f);
    // Posture 11 is sitting on the ground. The routine has to look at her posture again when its
    // wait ends, or it would send her walking while she sits.
    cs_chara::sit_state = 11;  // sat down again meanwhile
    step_seconds(2.0f);
    EXPECT_NE(cs_chara::behavior, "walktospot");
    EXPECT_EQ(cs_main::walk_spot.get(), nullptr);
}

TEST_F(PostureTest, TheSpotWarpKeepsTheEndingPostures) {
    object& spot = spawn(R"({"name": "return_spot", "position": [3, 0, 2]})");
    // Postures 13 and 99 must survive the warp, while an ordinary seat such as 1 turns into
    // standing.
    for (int s : {13, 99, 1}) {
        her();
        // The agent starts switched off, as sitting down leaves it, so the check at the end shows
        // that the warp turns it on.
        girl->add<engine::nav_agent>().set_enabled(false);
        cs_chara::sit_state = s;
        cs_chara::behavior = "fw";
        c->target_pos_counter = 12;
        c->f_spot_warp(engine::ref<object>(&spot));
        EXPECT_EQ(cs_chara::sit_state, s == 1 ? 0 : s);
        EXPECT_EQ(cs_chara::behavior, "follow");
        EXPECT_EQ(pos(), vec3(3, 0, 2));
        // A count left running would go on with the old walk from the new place.
        EXPECT_EQ(c->target_pos_counter, 0);
        EXPECT_FALSE(kinematic());
        EXPECT_TRUE(girl->get<engine::nav_agent>()->enabled());  // back on the mesh
    }
}

// Items 90601 and 90703 stop her at posture 0, and the "/3" after an item's number does not get it
// past the check. 90704 is allowed although it is the next number. The same 90601 passes when she
// comes from posture 14.
TEST_F(PostureTest, GroundRefusesDisallowedItemsOnlyWhenStanding) {
    struct row {
        const char* held;
        int before;
        int after;
    } rows[] = {
        {"90601/3", 0, 0}, {"90703", 0, 0}, {"90704", 0, 15}, {"90601", 14, 15}, {"0", 0, 15}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.held);
        her();
        cs_main::girls[2].equip[8] = r.held;
        cs_chara::sit_state = r.before;
        c->f_ground_down();
        EXPECT_EQ(cs_chara::sit_state, r.after);
        reset_world();
    }
}

// The exits lie at x = -2 and 2. A player at x = -1 is 1 m from the first and 3 m from the second.
// At (0, 0, 5) both are equally far, and the first one wins the tie.
TEST_F(PostureTest, LeavingTheWheelPicksTheNearerExit) {
    struct row {
        vec3 player;
        const char* exit;
    } rows[] = {
        {{-1, 0, 0}, "return_spot1"}, {{1, 0, 0}, "return_spot2"}, {{0, 0, 5}, "return_spot1"}};
    for (const row& r : rows) {
        her();
        object& wheel = spawn(R"({"name": "obj_fw", "children": [
            {"name": "obj_gondola"},
            {"name": "obj_entrance", "children": [
              {"name": "return_spot1", "position": [-2, 0, 0]},
              {"name": "return_spot2", "position": [2, 0, 0]}]}]})");
        object& player = spawn(R"({"name": "obj_player"})");
        player.transform().set_position(r.player);
        c->obj_player = &player;
        // The way out is searched from the gondola she sits in, so she has to be below the wheel
        // for the entrance to be found.
        girl->set_parent(wheel.find_child("obj_gondola"), true);
        c->f_fw_end();
        EXPECT_EQ(pos(),
                  wheel.find_child(std::string("obj_entrance/") + r.exit)->transform().position())
            << r.exit;
        EXPECT_EQ(girl->parent(), nullptr);
        reset_world();
    }
}

TEST_F(PostureTest, TheGondolaSeatsHerBesideThePlayer) {
    her();
    object& gondola = spawn(R"({"name": "obj_gondola", "children": [
        {"name": "trigger_fw", "tag": "tag_bench",
         "components": [{"type": "box_collider", "is_trigger": true}],
         "children": [{"name": "trigger_cspot", "position": [0.3, 0, 0]}]}]})");
    object& player = spawn(R"({"name": "obj_player"})");
    c->obj_player = &player;
    c->f_fw_warp();
    EXPECT_EQ(cs_chara::sit_state, 0);  // not in a gondola: nothing happens

    // The player's parent decides which gondola is hers, so the same call now succeeds.
    player.set_parent(&gondola, false);
    c->f_fw_warp();
    EXPECT_EQ(cs_chara::behavior, "fw");
    EXPECT_EQ(girl->parent(), &gondola);
    EXPECT_EQ(cs_chara::sit_state, 5);
    EXPECT_EQ(c->target_pos_counter, 90);
    // The two share a narrow cabin, so their layers stop colliding. Otherwise their bodies would
    // push each other off their seats.
    EXPECT_TRUE(w().system<engine::physics_world>().get_ignore_layer_collision(8, 11));
    EXPECT_EQ(cs_main::walk_spot.get(), gondola.find_child("trigger_fw/trigger_cspot"));
    steps(89);
    EXPECT_EQ(cs_chara::sit_state, 1);
    // Her final place comes from the trigger_cspot marker, 0.3 to the side of the seat, and not
    // from the offset a bench would use.
    EXPECT_NEAR(pos().x, 0.3f, 1e-4f);
    EXPECT_NEAR(pos().z, 0.0f, 1e-4f);
}

TEST_F(PostureTest, TheBenchSlideAndTheCrouch) {
    her();
    seat("trigger_bench", {0, 0, 0});
    c->f_bench_move(0.38f);
    EXPECT_EQ(cs_chara::sit_state, 0);  // only while seated
    cs_chara::sit_state = 1;
    // The shift goes along the bench's own right, which is +x at yaw 0, so a negative value moves
    // her to the left.
    c->f_bench_move(-0.38f);
    EXPECT_EQ(cs_chara::sit_state, 5);
    expect_near(c->target_pos, vec3(-0.38f, 0, 0));
    // The slide has a count of 30. On the way she is in posture 5 like someone sitting down, and
    // arriving makes her seated again.
    steps(29);
    EXPECT_EQ(cs_chara::sit_state, 1);  // the seat was still free at arrival

    cs_chara::sit_state = 0;
    c->f_catch();  // empty hand counts as "none", a one-hand hold
    EXPECT_EQ(cs_chara::sit_state, 21);
    EXPECT_EQ(c->target_pos_counter, 30);
}

TEST_F(PostureTest, HeightFollowsSeatsAndShoes) {
    her();
    girl->add<engine::nav_agent>();
    c->bscale = 0.1f;
    cs_main::girls[2].equip[3] = "72000";
    cs_chara::sit_state = 1;
    // The offset moves by 0.005 a call towards half her body scale, here 0.05, so ten calls are
    // needed to get there.
    c->f_fix_height(false);
    EXPECT_NEAR(c->scale_offset, 0.005f, 1e-6f);
    EXPECT_EQ(c->shoes_offset, 0.0f);  // seated: no soles
    // Three calls more than needed show that the offset stops at exactly 0.05 and does not run
    // past it.
    for (int i = 0; i < 12; ++i) c->f_fix_height(false);
    EXPECT_EQ(c->scale_offset, 0.05f);
    // The capsule sinks by the amount she is raised: 0.8 - 0.05 = 0.75. The agent's base offset
    // takes the same 0.05.
    EXPECT_NEAR(girl->get<engine::capsule_collider>()->center.y, 0.75f, 1e-5f);
    EXPECT_NEAR(girl->get<engine::nav_agent>()->base_offset, 0.05f, 1e-6f);

    cs_chara::sit_state = 0;
    c->f_fix_height(true);
    // Standing up eases the seat offset back by the same step, 0.05 to 0.045, while the soles add
    // their 0.015 at once.
    EXPECT_NEAR(c->scale_offset, 0.045f, 1e-6f);
    EXPECT_EQ(c->shoes_offset, 0.015f);
    // Nothing stepped: the capsule is left where the last step put it.
    c->scale_offset = 0.0f;
    // A centre of 1 fits no offset used here, so any rewrite of the capsule would show.
    girl->get<engine::capsule_collider>()->center = vec3(0, 1, 0);
    c->f_fix_height(false);
    EXPECT_EQ(girl->get<engine::capsule_collider>()->center, vec3(0, 1, 0));
}

}  // namespace
}  // namespace game
