/*
 * Builds small scenes in a fresh world, advances them frame by frame and checks the bodies,
 * callbacks and queries that come out. With a frame time of 0.02 s a frame is one physics step, so
 * a count of frames is also a span of time, and expected speeds and distances follow from it by
 * hand. Helpers make balls with bodies, static floors and static triggers, while logging
 * components write down the contact callbacks in the order they arrive. Most scenes change
 * something between steps, then check either at once, for what must hold without a step, or after
 * the next step. The later group of tests changes settings and objects while the simulation is
 * already running.
 */
#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"

namespace engine {
namespace {

// Writes the contact callbacks it receives as "enter:other", "stay:other", ... .
struct contact_log : component {
    // Grows in order of arrival and is not cleared by the log itself, so back() is the newest
    // callback and count() covers the log's whole life.
    std::vector<std::string> events;
    void on_trigger_enter(collider& c) override { events.push_back("enter:" + c.owner().name); }
    void on_trigger_stay(collider& c) override { events.push_back("stay:" + c.owner().name); }
    void on_trigger_exit(collider& c) override { events.push_back("exit:" + c.owner().name); }
    // The argument is copied whole, so contacts and velocities can be read after the step has
    // ended. A collision without a game object is written as "hit:?" instead of reading a null.
    void on_collision_enter(const collision& c) override {
        events.push_back("hit:" + (c.game_object ? c.game_object->name : std::string("?")));
        last_hit = c;
    }
    // Holds the newest enter only: a later hit overwrites it and an exit leaves it alone.
    collision last_hit;
    void on_collision_exit(const collision& c) override {
        events.push_back("left:" + (c.game_object ? c.game_object->name : std::string("?")));
    }
    // Counts exact matches, name included: "stay:a" does not count "stay:ab". The comparison gives
    // 0 or 1, which is added to the total.
    int count(const std::string& e) const {
        int n = 0;
        for (const auto& s : events) n += s == e;
        return n;
    }
};

class PhysicsTest : public world_test {
protected:
    // The base set-up runs first, so the frame time written here is the one that stands. Expected
    // values throughout rest on it: 10 frames are 0.2 s and 25 frames are 0.5 s.
    void SetUp() override {
        world_test::SetUp();
        frame_delta = 0.02f;  // one physics step per frame
    }
    physics_world& physics() { return w().system<physics_world>(); }

    // A dynamic sphere. Angular drag is zeroed so that spin set by a test keeps its exact value;
    // linear drag stays at its default, and tests that need either drag set it themselves
    // afterwards.
    object& ball(const std::string& name, vec3 at, float radius = 0.5f, bool gravity = true) {
        object& o = w().create(name);
        o.transform().set_position(at);
        o.add<sphere_collider>().radius = radius;
        rigidbody& rb = o.add<rigidbody>();
        rb.use_gravity = gravity;
        rb.angular_drag = 0.0f;
        return o;
    }
    // The box is 1 thick, so its centre sits half a unit below the wanted surface: top 0 gives a
    // centre at y -0.5 and a span from -1 to 0. It gets no rigidbody and is therefore static.
    object& floor_box(const std::string& name = "floor", float top = 0.0f, int layer = 0) {
        object& o = w().create(name);
        o.set_layer(layer);
        o.transform().set_position(vec3(0, top - 0.5f, 0));
        o.add<box_collider>().size = vec3(40, 1, 40);
        return o;
    }
    // Has no rigidbody, so it is a static trigger that overlaps things without holding them. The
    // size is the full edge length: 4 reaches 2 to each side of the centre.
    object& trigger_box(const std::string& name, vec3 at, vec3 size) {
        object& o = w().create(name);
        o.transform().set_position(at);
        auto& b = o.add<box_collider>();
        b.size = size;
        b.is_trigger = true;
        return o;
    }
};

// The divisor is 1 + 1 * 0.02 = 1.02, giving 9.8039 after one step and about 8.2035 after ten. The
// first tolerance is tight enough to tell this rule from multiplying by 0.98, which would give
// 9.8.
TEST_F(PhysicsTest, DragDividesVelocityByOnePlusDragTimesStepEachStep) {
    object& o = ball("b", vec3(0, 10, 0), 0.5f, false);
    auto* rb = o.get<rigidbody>();
    rb->drag = 1.0f;
    rb->angular_drag = 1.0f;
    rb->set_velocity(vec3(10, 0, 0));
    rb->set_angular_velocity(vec3(0, 2, 0));
    step_frames(1);
    EXPECT_NEAR(rb->velocity().x, 10.0f / 1.02f, 1e-4f);
    step_frames(9);
    EXPECT_NEAR(rb->velocity().x, 10.0f / std::pow(1.02f, 10.0f), 1e-3f);
    EXPECT_NEAR(rb->angular_velocity().y, 2.0f / std::pow(1.02f, 10.0f), 1e-3f);
}

// The modes differ in whether mass and step length come in. For 10 units on mass 2 the changes are
// 0.1 for force, 0.2 for acceleration, 5 for impulse and 10 for velocity change, so no two modes
// can be mixed up unnoticed.
TEST_F(PhysicsTest, ForceModesChangeVelocityAsDefined) {
    struct row {
        force_mode mode;
        float expected_dv;  // for 10 units on mass 2 over one 0.02 s step
    };
    const row rows[] = {{force_mode::force, 10.0f / 2.0f * 0.02f},
                        {force_mode::acceleration, 10.0f * 0.02f},
                        {force_mode::impulse, 10.0f / 2.0f},
                        {force_mode::velocity_change, 10.0f}};
    int i = 0;
    for (const row& r : rows) {
        // Earlier balls stay in the world and keep moving, so each new one is placed 5 further
        // along x, clear of them. Gravity is off, and only x is compared.
        object& o = ball("b" + std::to_string(i), vec3(i * 5.0f, 10, 0), 0.5f, false);
        auto* rb = o.get<rigidbody>();
        rb->mass = 2.0f;
        // One step with the new mass passes before the force is added, so the row measures the
        // force alone.
        step_frames(1);
        rb->add_force(vec3(10, 0, 0), r.mode);
        EXPECT_EQ(rb->velocity().x, 0.0f) << "forces act in the step, not at once";
        step_frames(1);
        EXPECT_NEAR(rb->velocity().x, r.expected_dv, 1e-4f) << "mode " << i;
        ++i;
    }
}

// Ten steps are 0.2 s, so the speed should be -1.962. The position is only checked for direction,
// because the exact drop depends on how the step integrates.
TEST_F(PhysicsTest, GravityFallsAtNineEightyOne) {
    object& o = ball("b", vec3(0, 10, 0));
    step_frames(10);
    EXPECT_NEAR(o.get<rigidbody>()->velocity().y, -9.81f * 0.2f, 1e-3f);
    EXPECT_LT(o.transform().position().y, 10.0f);
}

// With velocity_change the spin becomes 1 rad/s whatever the inertia, so ten steps turn the ball
// 0.2 rad, about 11.5 degrees. The wide bounds check the sign and that the angle is in degrees:
// 0.2 would fail the lower one.
TEST_F(PhysicsTest, TorqueAboutUpIncreasesYaw) {
    object& o = ball("b", vec3(0, 10, 0), 0.5f, false);
    o.get<rigidbody>()->add_torque(vec3(0, 1, 0), force_mode::velocity_change);
    step_frames(10);
    const float yaw = o.transform().euler_angles().y;
    EXPECT_GT(yaw, 5.0f);
    EXPECT_LT(yaw, 90.0f);
    // Pushing the right side forward turns the body to the left, and the point moves faster.
    object& p = ball("p", vec3(5, 10, 0), 0.5f, false);
    auto* rb = p.get<rigidbody>();
    // The arm from the centre is (0.5, 0, 0) and the push is (0, 0, 1), so their cross product is
    // (0, -0.5, 0), a negative turn about up. At the pushed point that spin adds to the forward
    // speed, which is why v.z must exceed the body's own.
    rb->add_force_at_position(vec3(0, 0, 1), vec3(5.5f, 10, 0), force_mode::impulse);
    step_frames(1);
    EXPECT_LT(rb->angular_velocity().y, 0.0f);
    const vec3 v = rb->velocity_at_point(vec3(5.5f, 10, 0));
    EXPECT_GT(v.z, rb->velocity().z);
}

// The computed value is 0.4 * 1 * 0.5 * 0.5 = 0.1 for the default mass of 1. Each set or reset is
// followed by a step before the tensor is read back.
TEST_F(PhysicsTest, InertiaTensorCanBeSetAndReset) {
    object& o = ball("b", vec3(0, 10, 0), 0.5f, false);
    auto* rb = o.get<rigidbody>();
    step_frames(1);
    const vec3 computed = rb->inertia_tensor();
    EXPECT_NEAR(computed.x, 0.4f * 0.25f, 1e-3f);  // a solid sphere, 2/5 m r^2
    rb->set_inertia_tensor(vec3(0.1f, 2.4f, 0.1f));
    step_frames(1);
    EXPECT_NEAR(rb->inertia_tensor().y, 2.4f, 1e-4f);
    // An angular impulse of 2.4 over an inertia of 2.4 gives 1 rad/s. Had the step still used the
    // computed 0.1, the result would be 24, so this proves the override is used and not just
    // stored.
    rb->add_torque(vec3(0, 2.4f, 0), force_mode::impulse);
    step_frames(1);
    EXPECT_NEAR(rb->angular_velocity().y, 1.0f, 1e-3f);
    rb->reset_inertia_tensor();
    step_frames(1);
    EXPECT_NEAR(rb->inertia_tensor().y, computed.y, 1e-4f);
}

// A torque right after the body was turned by its transform meets the inertia of the new pose:
// a rod stood on end spins easily about the world's up axis.
TEST_F(PhysicsTest, TorqueAfterATurnByTransformUsesTheTurnedInertia) {
    // The rod is 4 long and 0.2 thick, so with mass 1 its inertia is about 1.337 across its length
    // and 0.0067 along it. The same small torque therefore gives about 0.0075 rad/s lying and 1.5
    // rad/s standing, far more apart than the tolerance of 0.02.
    object& o = w().create("rod");
    o.transform().set_position(vec3(0, 10, 0));
    o.add<box_collider>().size = vec3(4.0f, 0.2f, 0.2f);
    auto* rb = &o.add<rigidbody>();
    rb->use_gravity = false;
    rb->angular_drag = 0.0f;
    step_frames(1);
    const float lying = rb->inertia_tensor().y;
    const float along = rb->inertia_tensor().x;
    // The third pass lays the rod down again, so an inertia that turned once and then stuck would
    // be caught as well.
    for (const bool stood : {false, true, false}) {
        // The spin left by the previous pass is removed and stepped through first, so each pass
        // measures only its own torque.
        rb->set_angular_velocity(vec3(0.0f));
        step_frames(1);
        // A quarter turn about z brings the long x axis onto world y. No step may come between
        // this write and the torque, since the case under test is a pose that the simulation has
        // not stepped yet.
        o.transform().set_rotation(euler(0, 0, stood ? 90.0f : 0.0f));
        rb->add_torque(vec3(0, 0.01f, 0), force_mode::impulse);
        step_frames(1);
        EXPECT_NEAR(rb->angular_velocity().y, 0.01f / (stood ? along : lying), 0.02f) << stood;
    }
}

// Queries a spot in its step, then moves what it was given to move.
struct query_then_move : component {
    // Work for one step only; empty in the steps between.
    std::function<void()> move;
    // The query comes before the move on purpose: whatever it brings up to date is then out of
    // date again within the same step. It looks at y 20, away from the objects, so its result does
    // not matter.
    void on_fixed_update() override {
        world().system<physics_world>().overlap_sphere(vec3(0, 20, 0), 0.5f);
        // The exchange empties the member before the call, so the move runs in exactly one step
        // and later steps cannot send the object there again.
        if (move) std::exchange(move, nullptr)();
    }
};

// A pose change after a query in the same step still reaches the step.
TEST_F(PhysicsTest, BodiesMovedAfterAQueryInTheSameStepAreWhereTheyWereSent) {
    // Covers two ways of moving after a query: move_position on a kinematic body, and a plain
    // transform write on a static trigger. Both start at the origin, so at the end the origin must
    // be empty.
    object& pusher = w().create("pusher");
    object& lift = w().create("lift");
    lift.add<sphere_collider>().radius = 0.5f;
    auto& lift_rb = lift.add<rigidbody>();
    lift_rb.is_kinematic = true;
    object& gate = trigger_box("gate", vec3(0, 0, 0), vec3(1, 1, 1));
    auto& q = pusher.add<query_then_move>();
    // The bodies exist and have been stepped before the first move, so the moves are changes to
    // live bodies and not part of their creation.
    step_frames(2);
    auto found_at = [&](vec3 p) {
        std::vector<std::string> names;
        for (collider* c : physics().overlap_sphere(p, 0.1f)) names.push_back(c->owner().name);
        return names;
    };
    // This only stores the work. It runs inside the coming step, from on_fixed_update, right after
    // the query there.
    q.move = [&] { lift_rb.move_position(vec3(5, 0, 0)); };
    step_frames(1);
    EXPECT_EQ(found_at(vec3(5, 0, 0)), std::vector<std::string>{"lift"});
    q.move = [&] { gate.transform().set_position(vec3(-5, 0, 0)); };
    step_frames(1);
    EXPECT_EQ(found_at(vec3(-5, 0, 0)), std::vector<std::string>{"gate"});
    EXPECT_TRUE(found_at(vec3(0, 0, 0)).empty());
}

// Only the carrier is written. The rider follows through the hierarchy, so its body must pick up a
// pose change made on its parent and still give one enter, a run of stays and one exit on both
// sides.
TEST_F(PhysicsTest, KinematicParentCarriesKinematicChildThroughTrigger) {
    object& carrier = w().create("carrier");
    carrier.add<rigidbody>().is_kinematic = true;
    object& rider = w().create("rider", &carrier);
    // One unit above the carrier puts the rider at the zone's height, so x alone decides whether
    // they touch.
    rider.transform().set_local_position(vec3(0, 1, 0));
    rider.add<rigidbody>().is_kinematic = true;
    rider.add<sphere_collider>().radius = 0.25f;
    auto& rider_log = rider.add<contact_log>();
    object& zone = trigger_box("zone", vec3(3, 1, 0), vec3(1, 1, 1));
    auto& zone_log = zone.add<contact_log>();

    std::vector<int> entered_at;
    for (int step = 0; step < 40; ++step) {
        carrier.transform().set_position(vec3(step * 0.2f, 0, 0));
        step_frames(1);
        // The newest entry is the enter only in the step that made it, since the next step appends
        // a stay. Each enter is thus recorded once, with its step.
        if (!zone_log.events.empty() && zone_log.events.back() == "enter:rider")
            entered_at.push_back(step);
    }
    // The sphere (radius 0.25) reaches the box (x 2.5..3.5) at x 2.25 and leaves past 3.75.
    ASSERT_EQ(entered_at.size(), 1u);
    // Step 11 puts the rider at x 2.2, just short of 2.25, and step 12 at 2.4, the first position
    // inside.
    EXPECT_EQ(entered_at[0], 12);
    EXPECT_EQ(zone_log.count("enter:rider"), 1);
    EXPECT_EQ(zone_log.count("exit:rider"), 1);
    // It is inside from step 12 (x 2.4) to step 18 (x 3.6) and out at step 19 (x 3.8). The six
    // steps after the enter can give stays, and the bound leaves one to spare.
    EXPECT_GE(zone_log.count("stay:rider"), 5);
    EXPECT_EQ(rider_log.count("enter:zone"), 1);
    EXPECT_EQ(rider_log.count("exit:zone"), 1);
    EXPECT_EQ(zone_log.events.back(), "exit:rider");
}

// A fireball: a kinematic trigger moved by its transform each frame meets a resting body once.
TEST_F(PhysicsTest, AKinematicTriggerMovedByHandEntersARestingBodyOnce) {
    object& target = ball("target", vec3(0, 1, 6), 0.3f, false);
    // Together with the gravity switched off, this keeps the target exactly at z 6, so only the
    // shot's motion decides when they touch.
    target.get<rigidbody>()->constraints = rigidbody_constraints::freeze_all;
    auto& target_log = target.add<contact_log>();
    object& shot = w().create("shot");
    shot.transform().set_position(vec3(0, 1, 0));
    shot.add<rigidbody>().is_kinematic = true;
    sphere_collider& s = shot.add<sphere_collider>();
    s.radius = 0.2f;
    s.is_trigger = true;
    auto& shot_log = shot.add<contact_log>();
    for (int step = 0; step < 40; ++step) {
        // The radii add up to 0.5, so they touch while the shot is between z 5.5 and 6.5. Steps of
        // 0.3 land there at 5.7, 6.0 and 6.3, too fine to jump over the target, and a missing pair
        // between those steps would show as a second enter.
        shot.transform().set_position(shot.transform().position() + vec3(0, 0, 0.3f));
        step_frames(1);
    }
    EXPECT_EQ(target_log.count("enter:shot"), 1);
    EXPECT_EQ(shot_log.count("enter:target"), 1);
    EXPECT_EQ(target_log.count("exit:shot"), 1) << "it flew on through";
}

// The part has a collider but no rigidbody, so it belongs to the body above it. The log sits on
// that parent and must still hear of the zone, once, although two steps pass.
TEST_F(PhysicsTest, CallbacksReachTheBodyObjectOfAChildCollider) {
    object& body = w().create("body");
    body.transform().set_position(vec3(0, 1, 0));
    auto& rb = body.add<rigidbody>();
    rb.use_gravity = false;
    auto& body_log = body.add<contact_log>();
    object& part = w().create("part", &body);
    part.add<sphere_collider>().radius = 0.3f;
    trigger_box("zone", vec3(0, 1, 0), vec3(2, 2, 2));
    step_frames(2);
    EXPECT_EQ(body_log.count("enter:zone"), 1);
    EXPECT_EQ(part.get<sphere_collider>()->attached_rigidbody(), &rb);
}

// Trigger events go only to the types that override their hook; every taker still gets every
// one, in order, however it was made: added as its type, by name, or cloned.
std::vector<std::string>* trigger_order = nullptr;
// Writes "label<name": who received the stay, then whose collider it was given. The list is shared
// by all takers, so it shows the order between objects, and nothing is written while the pointer
// is null.
struct stay_taker : component {
    std::string label;
    void on_trigger_stay(collider& c) override {
        if (trigger_order) trigger_order->push_back(label + "<" + c.owner().name);
    }
};
struct inherits_stays : stay_taker {};  // overrides nothing itself
// Takes enters but no stays, so it shares an object with a stay taker without belonging in the
// stay order.
struct enter_taker : component {
    int enters = 0;
    void on_trigger_enter(collider&) override { ++enters; }
};

TEST_F(PhysicsTest, TriggerStaysReachEveryComponentThatTakesThemInOrder) {
    // The name has to be registered before add_by_name can find it below. It also makes the
    // static_cast there valid, since the name stands for this very type.
    type_registry::global().add<stay_taker>("test_stay_taker");
    std::vector<std::string> order;
    trigger_order = &order;
    object& zone = trigger_box("zone", vec3(0, 1, 0), vec3(4, 2, 4));
    zone.add<enter_taker>();
    zone.add<stay_taker>().label = "zone";
    object& a = ball("a", vec3(-1, 1, 0), 0.3f, false);
    a.add<inherits_stays>().label = "a";
    object& b = ball("b", vec3(1, 1, 0), 0.3f, false);
    auto* by_name = static_cast<stay_taker*>(b.add_by_name("test_stay_taker"));
    ASSERT_NE(by_name, nullptr);
    by_name->label = "b";
    // The clone brings its own stay_taker along. It is found with get and relabelled, so its
    // entries can be told from those of the ball it was copied from.
    object* c = w().instantiate(b, vec3(0, 1, 1), identity_quat());
    ASSERT_NE(c, nullptr);
    c->name = "c";
    c->get<stay_taker>()->label = "c";

    step_frames(1);  // the enters
    // Drops anything written during the enters, so the list holds exactly the stays of the three
    // steps that follow.
    order.clear();
    step_frames(3);
    // The list is a local while the takers live on in the world, so the pointer is cleared before
    // the list goes away.
    trigger_order = nullptr;
    // One step's worth: pairs in the order a, b, c, and within each pair the trigger's side before
    // the body's. Three steps repeat it unchanged, 18 entries in all.
    std::vector<std::string> one_step = {"zone<a", "a<zone", "zone<b",
                                         "b<zone", "zone<c", "c<zone"};
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), one_step.begin(), one_step.end());
    EXPECT_EQ(order, expected);
    // One enter for each of the three balls.
    EXPECT_EQ(zone.get<enter_taker>()->enters, 3);
}

// A pair resting on objects that took no stays starts getting them once a taker is added, on
// the body's object as on the trigger's.
TEST_F(PhysicsTest, StayTakersAddedWhileAPairRestsGetTheirStays) {
    std::vector<std::string> order;
    trigger_order = &order;
    object& zone = trigger_box("zone", vec3(0, 1, 0), vec3(4, 2, 4));
    object& a = ball("a", vec3(0, 1, 0), 0.3f, false);
    // With the ball's own collider off, the child's is the only one that can touch the zone. The
    // body's object and the collider's object are then different, which the expected names below
    // depend on.
    a.get<sphere_collider>()->set_enabled(false);
    object& rider = w().create("rider");
    // Passing false keeps the local position, which is zero, so the rider sits at the centre of
    // its parent.
    rider.set_parent(&a, false);
    rider.add<sphere_collider>().radius = 0.3f;
    // The pair must already be touching while nobody takes stays. A taker added later would
    // otherwise be present at the enter, which is the easy case.
    step_frames(3);
    EXPECT_TRUE(order.empty());

    a.add<stay_taker>().label = "a";
    step_frames(1);
    EXPECT_EQ(order, std::vector<std::string>{"a<zone"});
    order.clear();
    zone.add<stay_taker>().label = "zone";
    step_frames(2);
    trigger_order = nullptr;
    // The zone is given the collider that touches it, so it sees the rider. On the other side the
    // callback goes to the body's object, so a receives it and not the rider.
    EXPECT_EQ(order, (std::vector<std::string>{"zone<rider", "a<zone", "zone<rider", "a<zone"}));
}

// One body leaves a trigger as another comes in on the same step, so the number of touching
// pairs stays the same: the one that stays in only stays.
TEST_F(PhysicsTest, ABodyStaysInATriggerWhileAnotherLeavesAndAThirdComesIn) {
    object& zone = trigger_box("zone", vec3(0, 1, 0), vec3(4, 2, 4));
    // Both a and c start 20 away, far outside the zone, which reaches from -2 to 2 in x.
    object& a = ball("a", vec3(20, 1, 0), 0.3f, false);
    object& b = ball("b", vec3(1, 1, 0), 0.3f, false);
    object& c = ball("c", vec3(-20, 1, 0), 0.3f, false);
    step_frames(2);  // b touches first, then a
    a.transform().set_position(vec3(-1, 1, 0));
    step_frames(2);
    // The logs are added only after both a and b have settled inside, so they record the swap and
    // nothing before it.
    auto& log = b.add<contact_log>();
    auto& zone_log = zone.add<contact_log>();
    // Both writes come before the same step: one pair ends as another begins and the count stays
    // at two. Comparing counts alone would see no change here, so the pairs themselves have to be
    // compared.
    a.transform().set_position(vec3(20, 1, 0));
    c.transform().set_position(vec3(0, 1, 1));
    step_frames(2);
    EXPECT_EQ(log.events, (std::vector<std::string>{"stay:zone", "stay:zone"}));
    EXPECT_EQ(zone_log.count("exit:a"), 1);
    EXPECT_EQ(zone_log.count("enter:c"), 1);
    EXPECT_EQ(zone_log.count("stay:b"), 2);
}

// Disabling gives its exit in the next step and no second one while the trigger stays off.
// Enabling counts as a new arrival, and destroying gives its exit during the call itself.
TEST_F(PhysicsTest, DisablingOrDestroyingATriggerWithSomethingInsideGivesExit) {
    object& b = ball("b", vec3(0, 1, 0), 0.3f, false);
    auto& log = b.add<contact_log>();
    object& zone = trigger_box("zone", vec3(0, 1, 0), vec3(2, 2, 2));
    step_frames(3);
    ASSERT_EQ(log.count("enter:zone"), 1);
    zone.get<box_collider>()->set_enabled(false);
    step_frames(1);
    EXPECT_EQ(log.count("exit:zone"), 1);
    step_frames(3);
    EXPECT_EQ(log.count("exit:zone"), 1);
    EXPECT_EQ(log.events.back(), "exit:zone");

    zone.get<box_collider>()->set_enabled(true);
    step_frames(1);
    EXPECT_EQ(log.count("enter:zone"), 2);
    // No step runs between this and the check, so the exit has to come from inside destroy. The
    // two steps after it show that it is not sent a second time.
    w().destroy(&zone);
    EXPECT_EQ(log.count("exit:zone"), 2) << "a destroyed trigger says goodbye at once";
    step_frames(2);
    EXPECT_EQ(log.count("exit:zone"), 2);
}

TEST_F(PhysicsTest, LayerMatrixSwitchedAtRunTime) {
    floor_box("floor", 0.0f, 0);
    object& b = ball("b", vec3(0, 0.5f, 0));
    b.set_layer(8);
    step_frames(25);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.05f) << "rests on the floor";
    // Set as (8, 0) and read back as (0, 8): the order of the two layers does not matter.
    physics().ignore_layer_collision(8, 0);
    EXPECT_TRUE(physics().get_ignore_layer_collision(0, 8));
    // Free fall over 25 steps is about 1.27, which takes the ball from 0.5 to about -0.78, beyond
    // the bound of -0.5.
    step_frames(25);
    EXPECT_LT(b.transform().position().y, -0.5f) << "falls through once the pair is off";

    object& c = ball("c", vec3(5, 0.5f, 0));
    c.set_layer(9);
    step_frames(25);
    EXPECT_NEAR(c.transform().position().y, 0.5f, 0.05f) << "other layers still collide";
    // The pair of layers 8 and 0 is still off, so changing the layer of a ball that already rests
    // on the floor is enough to let it fall.
    c.set_layer(8);
    step_frames(25);
    EXPECT_LT(c.transform().position().y, -0.5f) << "the object's layer is read each step";
}

TEST_F(PhysicsTest, CollisionEnterAndExitReachBothSides) {
    object& fl = floor_box();
    auto& floor_log = fl.add<contact_log>();
    object& b = ball("b", vec3(0, 2, 0));
    auto& ball_log = b.add<contact_log>();
    // The ball drops 1.5 before touching, which takes about 0.55 s and ends at about 5.4 m/s. One
    // second leaves time to land, and a ball that lies still must not report another hit.
    step_frames(50);
    EXPECT_EQ(ball_log.count("hit:floor"), 1);
    EXPECT_EQ(floor_log.count("hit:b"), 1);
    const collision& hit = ball_log.last_hit;
    EXPECT_EQ(hit.collider.get(), fl.get<box_collider>());
    EXPECT_FALSE(hit.rigidbody) << "the floor is static";
    // Relative velocity is the other side's minus one's own, so the ball, moving down, sees the
    // still floor come up with a positive y.
    EXPECT_GT(hit.relative_velocity.y, 3.0f) << "the floor came up at the falling ball";
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-3f) << "from the floor towards the ball";
    EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.05f);
    EXPECT_EQ(floor_log.last_hit.rigidbody.get(), b.get<rigidbody>());
    // Each side gets the normal pointing towards itself, so the floor's copy is the reverse of the
    // ball's.
    EXPECT_NEAR(floor_log.last_hit.contacts[0].normal.y, -1.0f, 1e-3f);
    // Thrown up at 8, the ball is well clear of the floor after 0.2 s, so the exit comes once and
    // is not followed by a new landing within the window.
    b.get<rigidbody>()->set_velocity(vec3(0, 8, 0));
    step_frames(10);
    EXPECT_EQ(ball_log.count("left:floor"), 1);
    EXPECT_EQ(floor_log.count("left:b"), 1);
}

TEST_F(PhysicsTest, KinematicBodyPushesDynamicOnes) {
    floor_box();
    object& pusher = w().create("pusher");
    pusher.transform().set_position(vec3(-2, 0.5f, 0));
    pusher.add<box_collider>();
    pusher.add<rigidbody>().is_kinematic = true;
    object& b = ball("b", vec3(0, 0.5f, 0));
    step_frames(5);
    for (int i = 0; i < 40; ++i) {
        // Only the transform is written, so the body's speed must be worked out from the move:
        // 0.05 in 0.02 s is 2.5 m/s, over the bound of 2. Forty such moves take the pusher from x
        // -2 to where the ball stood.
        pusher.transform().translate(vec3(0.05f, 0, 0), space::world);
        step_frames(1);
    }
    EXPECT_GT(b.transform().position().x, 0.4f);
    EXPECT_GT(pusher.get<rigidbody>()->velocity().x, 2.0f);
}

// A write to the transform wins over the simulated pose but leaves the velocity alone. In the one
// step after the jump the ball falls about 0.02, well within the tolerance of 0.1.
TEST_F(PhysicsTest, MovingADynamicBodysTransformTeleportsIt) {
    object& b = ball("b", vec3(0, 10, 0));
    step_frames(5);
    const float vy = b.get<rigidbody>()->velocity().y;
    b.transform().set_position(vec3(20, 50, 0));
    EXPECT_TRUE(physics().check_sphere(vec3(20, 50, 0), 0.1f)) << "queries see it at once";
    step_frames(1);
    EXPECT_NEAR(b.transform().position().x, 20.0f, 1e-4f);
    EXPECT_NEAR(b.transform().position().y, 50.0f, 0.1f);
    EXPECT_LT(b.get<rigidbody>()->velocity().y, vy) << "it keeps falling";
}

// Between two queries of one frame, whatever moves a body or a collider, through whichever
// object of its tree, the second query finds it where it went.
TEST_F(PhysicsTest, AQueryAfterATreeMovesFindsItsBodiesWhereTheyWent) {
    // The rig chain puts the hand at (10, 0, 0) with its body two levels below the root. The other
    // trees hold a dynamic body, a static collider under a parent, and a static collider with an
    // empty child.
    object& rig = w().create("rig");
    object& arm = w().create("arm", &rig);
    arm.transform().set_local_position(vec3(10, 0, 0));
    object& hand = w().create("hand", &arm);
    hand.add<sphere_collider>().radius = 0.3f;
    hand.add<rigidbody>().is_kinematic = true;
    object& crate = ball("crate", vec3(-10, 0, 0), 0.3f, false);
    object& shelf = w().create("shelf");
    shelf.transform().set_position(vec3(0, 5, 0));
    object& cup = w().create("cup", &shelf);
    cup.transform().set_local_position(vec3(1, 0, 0));
    cup.add<sphere_collider>().radius = 0.3f;
    object& post = w().create("post");
    post.transform().set_position(vec3(0, 0, 10));
    post.add<box_collider>();
    object& flag = w().create("flag", &post);
    object& dock = w().create("dock");
    dock.transform().set_position(vec3(20, 0, 0));
    auto found_at = [&](vec3 p) {
        std::vector<std::string> names;
        for (collider* c : physics().overlap_sphere(p, 0.1f, all_layers))
            names.push_back(c->owner().name);
        return names;
    };
    // The collider called name must be found at was before the move and at now after it. Equal
    // points mean that the move must not disturb it.
    struct move_case {
        const char* what;
        std::function<void()> move;
        std::string name;
        vec3 was, now;
    };
    // The cases share one scene and build on each other. The first leaves the hand at (10, 3, 0),
    // where the fifth expects it, and the sixth moves the dock that the fifth attached it to, so
    // they cannot be reordered.
    const std::vector<move_case> cases = {
        {"the root above a kinematic body moves",
         [&] { rig.transform().set_position(vec3(0, 3, 0)); }, "hand", vec3(10, 0, 0),
         vec3(10, 3, 0)},
        {"a dynamic body written by the step is moved by hand",
         [&] { crate.transform().set_position(vec3(-10, 0, 5)); }, "crate", vec3(-10, 0, 0),
         vec3(-10, 0, 5)},
        {"a static collider's parent turns",
         [&] { shelf.transform().set_rotation(euler(0, 90, 0)); }, "cup", vec3(1, 5, 0),
         vec3(0, 5, -1)},
        {"something else in a still collider's tree moves",
         [&] { flag.transform().set_local_position(vec3(0, 4, 0)); }, "post", vec3(0, 0, 10),
         vec3(0, 0, 10)},
        {"a kinematic body joins another tree", [&] { hand.set_parent(&dock, false); }, "hand",
         vec3(10, 3, 0), vec3(20, 0, 0)},
        {"the tree it joined moves", [&] { dock.transform().set_position(vec3(20, 0, 7)); }, "hand",
         vec3(20, 0, 0), vec3(20, 0, 7)},
    };
    for (const move_case& c : cases) {
        // The step and the query before the move leave everything up to date. No step follows the
        // move, so the second query has to notice the change by itself.
        step_frames(1);
        EXPECT_EQ(found_at(c.was), std::vector<std::string>{c.name}) << c.what;
        c.move();
        EXPECT_EQ(found_at(c.now), std::vector<std::string>{c.name}) << c.what;
        // For the collider that stays put both points are the same, and it is rightly still there.
        if (c.was != c.now) {
            EXPECT_TRUE(found_at(c.was).empty()) << c.what;
        }
    }
}

// Queries and steps compare the poses of bodies and colliders only in trees that changed
// since they last looked: a still scene around one moving body costs one pose a query.
TEST_F(PhysicsTest, OnlyTreesThatChangedHaveTheirPosesComparedAgain) {
    floor_box();
    // These balls are moved by the step itself, so their transforms change each frame without
    // anyone outside writing them.
    std::vector<object*> drifting;
    for (int i = 0; i < 6; ++i) {
        object& o = ball("drift" + std::to_string(i), vec3(i * 2.0f, 5, 0), 0.3f, false);
        o.get<rigidbody>()->set_velocity(vec3(0, 0, 1));
        drifting.push_back(&o);
    }
    for (int i = 0; i < 6; ++i) {
        object& o = w().create("stone" + std::to_string(i));
        o.transform().set_position(vec3(i * 2.0f, 5, 8));
        o.add<box_collider>();
    }
    object& lift = w().create("lift");
    lift.add<sphere_collider>().radius = 0.3f;
    lift.add<rigidbody>().is_kinematic = true;
    object& other = w().create("other");
    step_frames(2);
    for (int frame = 0; frame < 3; ++frame) {
        // The counter only grows, so a query's cost is the difference from this value.
        const std::uint64_t before = physics().pose_reads();
        lift.transform().set_position(vec3(0, 1 + frame * 0.5f, -5));
        EXPECT_TRUE(physics().check_sphere(vec3(0, 1 + frame * 0.5f, -5), 0.1f));
        // The last step wrote six drifting balls. Reading those back as if they had been moved by
        // hand would make this 7 and not 1.
        EXPECT_EQ(physics().pose_reads() - before, 1u) << "the lift alone, frame " << frame;
        // This object has neither a body nor a collider. The count is still taken from the same
        // starting value, so 1 here means that this second query added nothing.
        other.transform().set_position(vec3(0, frame, 0));
        EXPECT_FALSE(physics().check_sphere(vec3(0, 1 + frame * 0.5f, 5), 0.1f));
        EXPECT_EQ(physics().pose_reads() - before, 1u) << "nothing with a pose moved";
        step_frames(1);
    }
    // Guards against a cheap but wrong count: five steps at 1 m/s are 0.1, so the balls did move
    // although their poses were not read again.
    for (object* o : drifting) EXPECT_GT(o->transform().position().z, 0.05f) << o->name;
}

TEST_F(PhysicsTest, OverlapSphereListsCollidersInCreationOrder) {
    auto run = [&] {
        std::vector<std::string> names;
        // Made far to near, so creation order differs from distance and from position.
        for (int i = 0; i < 6; ++i) {
            object& o = w().create("c" + std::to_string(i));
            // The first lies at x 2.5 with radius 0.2, so its near side at 2.3 is outside the
            // query's 2.0 and it must be missing. The second is about 2.02 away, which its radius
            // brings into reach.
            o.transform().set_position(vec3(2.5f - i * 0.5f, 0, (i % 2) * 0.3f));
            o.add<sphere_collider>().radius = 0.2f;
        }
        trigger_box("t", vec3(0, 0, 0), vec3(1, 1, 1));
        for (collider* c : physics().overlap_sphere(vec3(0), 2.0f))
            names.push_back(c->owner().name);
        const auto solids =
            physics().overlap_sphere(vec3(0), 2.0f, all_layers, query_triggers::ignore);
        // Triggers are included by default, and leaving them out drops just the one trigger box.
        EXPECT_EQ(solids.size() + 1, names.size());
        // Loops over a copy, since destroying a root changes the list of roots. The step after it
        // lets the removal finish before the scene is built again.
        for (object* r : std::vector<object*>(w().roots())) w().destroy(r);
        step_frames(1);
        return names;
    };
    const auto first = run();
    EXPECT_EQ(first, (std::vector<std::string>{"c1", "c2", "c3", "c4", "c5", "t"}));
    EXPECT_EQ(run(), first);
}

TEST_F(PhysicsTest, OverlapAndChecksHonourMasksAndShapes) {
    object& cap = w().create("cap");
    cap.set_layer(3);
    cap.add<capsule_collider>();  // radius 0.5, height 2 along y
    object& low = w().create("low");
    low.set_layer(2);
    low.transform().set_position(vec3(5, 0, 0));
    low.add<box_collider>();
    // The capsule's top is at y 1. A probe of radius 0.1 at 1.05 reaches down to 0.95 and touches,
    // while at 1.15 it ends at 1.05 and misses.
    EXPECT_TRUE(physics().check_sphere(vec3(0, 1.05f, 0), 0.1f));
    EXPECT_FALSE(physics().check_sphere(vec3(0, 1.15f, 0), 0.1f));
    EXPECT_FALSE(physics().check_sphere(vec3(0.6f, 0, 0), 0.05f)) << "beside the side wall";
    EXPECT_FALSE(physics().check_sphere(vec3(0, 0, 0), 1.0f, all_layers_but({3})));
    EXPECT_FALSE(physics().check_sphere(vec3(5, 0, 0), 1.0f)) << "layer 2 is off by default";
    EXPECT_TRUE(physics().check_sphere(vec3(5, 0, 0), 1.0f, all_layers));
    // The box's top is at 0.5. The second argument holds half sizes, so this probe spans y 0.4 to
    // 1.4 and overlaps, and the next spans 1.1 to 1.3 and does not.
    EXPECT_TRUE(physics().check_box(vec3(5, 0.9f, 0), vec3(0.5f, 0.5f, 0.5f), identity_quat(),
                                    layers_only({2})));
    EXPECT_FALSE(
        physics().check_box(vec3(5, 1.2f, 0), vec3(0.5f, 0.1f, 0.5f), identity_quat(), all_layers));
}

TEST_F(PhysicsTest, RaycastsHonourMasksAndTheTriggerRule) {
    object& wall = w().create("wall");
    wall.set_layer(4);
    wall.transform().set_position(vec3(0, 0, 10));
    wall.add<box_collider>().size = vec3(4, 4, 1);
    trigger_box("mist", vec3(0, 0, 5), vec3(4, 4, 1));
    const ray forward(vec3(0), vec3(0, 0, 1));
    struct row {
        layer_mask mask;
        query_triggers triggers;
        const char* expected;  // "" for no hit
        float distance;
    };
    // The faces towards the ray are at 5 - 0.5 = 4.5 for the mist and 10 - 0.5 = 9.5 for the wall.
    // A hidden trigger or masked layer must be passed through, so the ray finds what is behind it
    // and does not stop short.
    const row rows[] = {
        {default_query_mask, query_triggers::include, "mist", 4.5f},
        {default_query_mask, query_triggers::ignore, "wall", 9.5f},
        {all_layers_but({0}), query_triggers::include, "wall", 9.5f},
        {all_layers_but({0, 4}), query_triggers::include, "", 0.0f},
    };
    for (const row& r : rows) {
        raycast_hit hit;
        const bool got = physics().raycast(forward, hit, 100.0f, r.mask, r.triggers);
        ASSERT_EQ(got, *r.expected != 0) << r.expected;
        if (!got) continue;
        EXPECT_EQ(hit.game_object()->name, r.expected);
        EXPECT_NEAR(hit.distance, r.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    }
    const auto all = physics().raycast_all(forward, 100.0f);
    // Both are found in one cast, with the nearer first.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].game_object()->name, "mist");
    EXPECT_EQ(all[1].game_object()->name, "wall");
    // Ignoring the mist, the first face is at 9.5, so a reach of 9 falls short, as does a line
    // that ends at z 9.
    EXPECT_FALSE(physics().raycast(forward, 9.0f, default_query_mask, query_triggers::ignore));
    EXPECT_FALSE(
        physics().linecast(vec3(0), vec3(0, 0, 9), default_query_mask, query_triggers::ignore));
    EXPECT_TRUE(physics().linecast(vec3(0), vec3(0, 0, 11)));

    EXPECT_FALSE(physics().raycast(ray(vec3(0, 0, 10), vec3(0, 0, 1)), 5.0f))
        << "a ray that starts inside a collider does not hit it";
    raycast_hit hit;
    // Asks the collider directly, from behind, so the far face at 10 + 0.5 is hit. The ray at x 9
    // after it passes beside the wall, which reaches only to x 2.
    EXPECT_TRUE(wall.get<box_collider>()->raycast(ray(vec3(0, 0, 20), vec3(0, 0, -1)), hit));
    EXPECT_NEAR(hit.point.z, 10.5f, 1e-3f);
    EXPECT_FALSE(wall.get<box_collider>()->raycast(ray(vec3(9, 0, 20), vec3(0, 0, -1)), hit));
}

TEST_F(PhysicsTest, ARayThatStartsOutsideAColliderAndReachesItHitsItWhateverTheShape) {
    // Five shapes side by side along x, each with its top at y = 0.
    object& box = w().create("box");
    box.transform().set_position(vec3(0, -0.5f, 0));
    box.add<box_collider>().size = vec3(1, 1, 1);
    object& ball = w().create("ball");
    ball.transform().set_position(vec3(10, -0.5f, 0));
    ball.add<sphere_collider>().radius = 0.5f;
    object& pill = w().create("pill");
    // With a height of 2 the centre must be 1 below the surface to bring the rounded top to y 0.
    pill.transform().set_position(vec3(20, -1, 0));
    auto& cap = pill.add<capsule_collider>();
    cap.radius = 0.3f;
    cap.height = 2.0f;
    object& slab = w().create("slab");
    slab.transform().set_position(vec3(30, 0, 0));
    slab.add<mesh_collider>().set_triangles(
        {vec3(-1, 0, -1), vec3(-1, 0, 1), vec3(1, 0, 1), vec3(1, 0, -1)}, {0, 1, 2, 0, 2, 3});
    object& block = w().create("block");
    block.transform().set_position(vec3(40, -0.5f, 0));
    auto& hull = block.add<mesh_collider>();
    hull.convex = true;
    std::vector<vec3> corners;
    // The three bits of i pick the sign of x, y and z, so i = 5 gives (0.5, -0.5, 0.5). The
    // triangle list below relies on this numbering.
    for (int i = 0; i < 8; ++i)
        corners.emplace_back(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
    hull.set_triangles(corners, {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3});

    // The rows include very short rays, one whose length equals the distance exactly and must
    // still hit, and one that ends 0.01 short. The negative height starts below the surface:
    // inside the solid shapes, and under the flat slab with the ray leading away from it.
    const struct {
        float height;  // of the start above the top
        float length;
        bool hits;
    } rows[] = {{0.01f, 0.06f, true},   {0.02f, 0.06f, true}, {0.001f, 0.002f, true},
                {0.005f, 0.005f, true}, {0.3f, 0.5f, true},   {50.0f, 100.0f, true},
                {0.05f, 0.04f, false},  {-0.1f, 0.5f, false}};
    for (object* o : {&box, &ball, &pill, &slab, &block}) {
        collider& c = *o->get<collider>();
        const float x = o->transform().position().x;
        for (const auto& r : rows) {
            const vec3 start(x, r.height, 0);
            const ray down(start, vec3(0, -1, 0));
            const std::string what =
                o->name + " from " + std::to_string(r.height) + " over " + std::to_string(r.length);
            // The same ray goes through four ways of asking: nearest hit, all hits, a line between
            // two points and the collider's own cast. They must agree. The shapes stand 10 apart,
            // so a hit on a neighbour is not possible.
            raycast_hit hit;
            ASSERT_EQ(physics().raycast(down, hit, r.length), r.hits) << what;
            if (r.hits) {
                EXPECT_EQ(hit.collider, &c) << what;
                EXPECT_NEAR(hit.distance, r.height, 1e-4f) << what;
                EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f) << what;
                // Only the size of the vertical part is compared, so a normal facing either way
                // passes.
                EXPECT_NEAR(std::abs(hit.normal.y), 1.0f, 1e-4f) << what;
            }
            const auto all = physics().raycast_all(down, r.length);
            EXPECT_EQ(all.size(), r.hits ? 1u : 0u) << what;
            EXPECT_EQ(physics().linecast(start, start - vec3(0, r.length, 0)), r.hits) << what;
            raycast_hit own;
            EXPECT_EQ(c.raycast(down, own, r.length), r.hits) << what;
            if (r.hits) {
                EXPECT_NEAR(own.distance, r.height, 1e-4f) << what;
            }
        }
    }
}

// The centre is half the height above the object's origin, so the origin marks the feet. At a
// height of 1.6 a probe at y 1.5 touches, and at 0.8 it must not.
TEST_F(PhysicsTest, CapsuleResizedAtRunTime) {
    floor_box();
    object& body = w().create("body");
    auto& cap = body.add<capsule_collider>();
    cap.radius = 0.4f;
    cap.height = 1.6f;
    cap.center = vec3(0, 0.8f, 0);
    auto& rb = body.add<rigidbody>();
    // Keeps the capsule upright, since a fallen one would spoil the height checks.
    rb.constraints = rigidbody_constraints::freeze_rotation;
    step_frames(25);
    EXPECT_NEAR(body.transform().position().y, 0.0f, 0.03f);
    EXPECT_TRUE(physics().check_sphere(vec3(0, 1.5f, 0), 0.05f, all_layers));
    // Crawling: half the height, centre lowered; the feet stay on the floor.
    cap.height = 0.8f;
    // Has to change along with the height: at the old centre the shorter capsule would span 0.4 to
    // 1.2 above the origin, and the body would drop by 0.4.
    cap.center = vec3(0, 0.4f, 0);
    step_frames(25);
    EXPECT_NEAR(body.transform().position().y, 0.0f, 0.03f);
    EXPECT_FALSE(physics().check_sphere(vec3(0, 1.5f, 0), 0.05f, all_layers));
    EXPECT_TRUE(physics().check_sphere(vec3(0, 0.7f, 0), 0.05f, all_layers));
    EXPECT_NEAR(cap.bounds().max().y, 0.8f, 0.05f);
}

TEST_F(PhysicsTest, MeshColliderFloorHoldsABall) {
    object& ground = w().create("ground");
    auto& mesh = ground.add<mesh_collider>();
    // Two triangles that share the diagonal from (-10, -10) to (10, 10).
    mesh.set_triangles({vec3(-10, 0, -10), vec3(-10, 0, 10), vec3(10, 0, 10), vec3(10, 0, -10)},
                       {0, 1, 2, 0, 2, 3});
    object& b = ball("b", vec3(0, 2, 0));
    step_frames(60);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.05f);
    raycast_hit hit;
    // The point x = z = 3 lies on that shared diagonal, as does the spot where the ball lands, so
    // neither may slip through between the triangles.
    ASSERT_TRUE(physics().raycast(ray(vec3(3, 5, 3), vec3(0, -1, 0)), hit));
    EXPECT_EQ(hit.collider, &mesh);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
}

// The two values are multiplied: 0.6 * 0.6 = 0.36, and a zero on either side leaves no friction at
// all. An average would give 0.3 in the last two rows and stop the crate there too.
TEST_F(PhysicsTest, FrictionOfTheTwoSurfacesSlowsASlidingBox) {
    // Each row: the crate's and the floor's friction, and whether it keeps sliding.
    const struct row {
        float crate, floor;
        bool slides;
    } rows[] = {{0.6f, 0.6f, false}, {0.0f, 0.6f, true}, {0.6f, 0.0f, true}};
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.crate) + " on " + std::to_string(r.floor));
        object& ground = floor_box();
        ground.get<box_collider>()->friction = r.floor;
        object& crate = w().create("crate");
        crate.transform().set_position(vec3(0, 0.5f, 0));
        crate.add<box_collider>().friction = r.crate;
        rigidbody& rb = crate.add<rigidbody>();
        rb.constraints = rigidbody_constraints::freeze_rotation;
        step_frames(10);  // settle
        rb.set_velocity(vec3(2, 0, 0));
        // Slowing by 0.36 * 9.81, about 3.5 m/s each second, takes roughly 0.57 s from 2 m/s, so
        // 0.8 s is enough to stop.
        step_frames(40);
        if (r.slides) {
            EXPECT_NEAR(rb.velocity().x, 2.0f, 0.01f);
        } else {
            EXPECT_LT(rb.velocity().x, 0.01f);  // 0.36 g stops 2 m/s within 0.6 s
        }
        // Both go before the next row, because its floor and crate are made in the same places.
        w().destroy(ref<object>(&ground));
        w().destroy(ref<object>(&crate));
        step_frames(1);
    }
}

TEST_F(PhysicsTest, WheelCarRollsDownASlopeWithPositiveRpm) {
    // A ramp falling away towards +z, 10 degrees.
    object& ramp = w().create("ramp");
    // A positive turn about x lowers the +z side, so rolling down means moving towards +z. The car
    // gets the same tilt and starts parallel to the surface.
    ramp.transform().set_rotation(euler(10, 0, 0));
    ramp.add<box_collider>().size = vec3(20, 1, 80);
    object& car = w().create("car");
    car.transform().set_position(vec3(0, 3.0f, -10));  // the ramp's top is at 2.27 there
    car.transform().set_rotation(euler(10, 0, 0));
    auto& rb = car.add<rigidbody>();
    rb.mass = 100.0f;
    car.add<box_collider>().size = vec3(1.2f, 0.4f, 2.0f);
    std::vector<wheel_collider*> wheels;
    for (int i = 0; i < 4; ++i) {
        object& wo = w().create("wheel" + std::to_string(i), &car);
        // Odd numbers are at +x and the first two at +z, so 0 and 1 are the front pair.
        wo.transform().set_local_position(vec3(i % 2 ? 0.6f : -0.6f, -0.2f, i < 2 ? 0.8f : -0.8f));
        auto& wc = wo.add<wheel_collider>();
        wc.radius = 0.3f;
        wc.suspension_distance = 0.2f;
        wc.spring = 8000.0f;
        wc.damper = 800.0f;
        wheels.push_back(&wc);
    }
    const vec3 start = car.transform().position();
    step_frames(150);
    const vec3 end = car.transform().position();
    EXPECT_GT(end.z - start.z, 2.0f) << "rolled forward";
    EXPECT_LT(end.y, start.y);
    for (wheel_collider* wc : wheels) {
        EXPECT_TRUE(wc->is_grounded());
        EXPECT_GT(wc->rpm(), 10.0f);
    }
    EXPECT_LT(std::abs(car.transform().position().x), 0.2f) << "no sideways drift";
    vec3 hub;
    quat turn;
    wheels[0]->get_world_pose(hub, turn);
    // The hub may only be as far from its mounting point as the suspension travels, 0.2, with a
    // little slack.
    EXPECT_LT(glm::distance(hub, wheels[0]->transform().position()), 0.25f);
}

TEST_F(PhysicsTest, SceneFilesDeclareBodiesAndColliders) {
    object& o = spawn(R"({"name": "crate", "layer": 9, "position": [0, 3, 0], "components": [
        {"type": "rigidbody", "mass": 4, "drag": 0.5, "use_gravity": false, "constraints": 112},
        {"type": "box_collider", "size": [1, 2, 1], "center": [0, 1, 0], "is_trigger": false}],
        "children": [{"name": "handle", "components": [
            {"type": "capsule_collider", "radius": 0.1, "height": 1, "direction": 0}]}]})");
    auto* rb = o.get<rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->mass, 4.0f);
    EXPECT_EQ(rb->drag, 0.5f);
    EXPECT_FALSE(rb->use_gravity);
    // The number in the scene text must read back as this named value.
    EXPECT_EQ(rb->constraints, rigidbody_constraints::freeze_rotation);
    EXPECT_EQ(o.get<box_collider>()->size, vec3(1, 2, 1));
    step_frames(1);
    auto* handle = o.find_child("handle")->get<capsule_collider>();
    EXPECT_EQ(handle->direction, 0);
    EXPECT_EQ(handle->attached_rigidbody(), rb);
    // The object is at y 3 and the box is centred 1 above it, so it spans 3 to 5. A box that
    // ignored the centre would end at 4 and miss this probe, and the layer from the scene text
    // must match as well.
    EXPECT_TRUE(physics().check_sphere(vec3(0, 4.5f, 0), 0.1f, layers_only({9})));
}

// The collider starts with no body, joins that of its new parent and becomes free again. Each
// change is checked after one step.
TEST_F(PhysicsTest, ReparentingMovesAColliderBetweenBodies) {
    object& a = ball("a", vec3(0, 10, 0), 0.5f, false);
    object& part = w().create("part");
    part.transform().set_position(vec3(0, 20, 0));
    auto& box = part.add<box_collider>();
    step_frames(1);
    EXPECT_EQ(box.attached_rigidbody(), nullptr);
    part.set_parent(&a);
    step_frames(1);
    EXPECT_EQ(box.attached_rigidbody(), a.get<rigidbody>());
    a.get<rigidbody>()->set_velocity(vec3(1, 0, 0));
    step_frames(10);
    // Ten steps at 1 m/s are 0.2, and the part has no body of its own that could have moved it.
    EXPECT_NEAR(part.transform().position().x, 0.2f, 1e-3f) << "moves with its body";
    EXPECT_TRUE(physics().check_sphere(part.transform().position(), 0.1f));
    part.set_parent(nullptr);
    step_frames(1);
    EXPECT_EQ(box.attached_rigidbody(), nullptr);
}

TEST_F(PhysicsTest, SameInputsGiveTheSameResults) {
    auto run = [&] {
        floor_box();
        std::vector<object*> balls;
        for (int i = 0; i < 12; ++i)
            balls.push_back(&ball("b" + std::to_string(i),
                                  vec3((i % 3) * 0.3f, 1.0f + i * 1.1f, (i % 2) * 0.2f)));
        step_frames(120);
        std::vector<float> out;
        for (object* b : balls) {
            const vec3 p = b->transform().position();
            out.insert(out.end(), {p.x, p.y, p.z});
        }
        // The positions are copied out before this, since the ball pointers do not outlive the
        // reset. The second run then starts from an empty world.
        w().reset();
        return out;
    };
    const auto first = run();
    // Compared exactly, without a tolerance: the same inputs must give the same floats.
    EXPECT_EQ(run(), first);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Uses the helpers of PhysicsTest unchanged and groups the tests that alter bodies, layers or
// settings once the simulation is running.
class PhysicsRuntimeTest : public PhysicsTest {};

TEST_F(PhysicsRuntimeTest, TriggerFlagSwitchedAtRunTime) {
    object& pad = w().create("pad");
    pad.transform().set_position(vec3(0, -0.5f, 0));
    auto& box = pad.add<box_collider>();
    box.size = vec3(4, 1, 4);
    box.is_trigger = true;
    auto& pad_log = pad.add<contact_log>();
    object& b = ball("b", vec3(0, 0.5f, 0));
    step_frames(10);
    EXPECT_LT(b.transform().position().y, 0.4f) << "a trigger holds nothing up";
    EXPECT_EQ(pad_log.count("enter:b"), 1);
    // Lifted to 0.1 above the surface with its speed removed, so the ball lands on the now solid
    // pad from outside and does not start inside it.
    b.transform().set_position(vec3(0, 0.6f, 0));
    b.get<rigidbody>()->set_velocity(vec3(0));
    box.is_trigger = false;
    step_frames(30);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.05f) << "now it is solid";
    // The change of kind ends the trigger pair once, and the landing then counts as a collision,
    // not as another trigger enter.
    EXPECT_EQ(pad_log.count("exit:b"), 1);
    EXPECT_EQ(pad_log.count("hit:b"), 1);
}

TEST_F(PhysicsRuntimeTest, LeavingByDeactivationOrDestructionGivesExit) {
    object& zone = trigger_box("zone", vec3(0, 1, 0), vec3(4, 4, 4));
    auto& log = zone.add<contact_log>();
    object& a = ball("a", vec3(-1, 1, 0), 0.3f, false);
    object& b = ball("b", vec3(1, 1, 0), 0.3f, false);
    step_frames(2);
    ASSERT_EQ(log.count("enter:a"), 1);
    ASSERT_EQ(log.count("enter:b"), 1);
    // Deactivation gives its exit in the next step, whereas the destroy below gives it at once.
    // Coming back active counts as a new enter.
    a.set_active(false);
    step_frames(1);
    EXPECT_EQ(log.count("exit:a"), 1);
    w().destroy(&b);
    EXPECT_EQ(log.count("exit:b"), 1);
    step_frames(3);
    EXPECT_EQ(log.count("exit:a"), 1);
    EXPECT_EQ(log.count("exit:b"), 1);
    a.set_active(true);
    step_frames(1);
    EXPECT_EQ(log.count("enter:a"), 2);
}

TEST_F(PhysicsRuntimeTest, SwitchingTheMatrixKeepsContactsOfTheLayersItKeeps) {
    object& zone = trigger_box("zone", vec3(0, 1, 0), vec3(4, 4, 4));
    zone.set_layer(9);
    auto& log = zone.add<contact_log>();
    object& b = ball("b", vec3(0, 1, 0), 0.3f, false);
    b.set_layer(8);
    step_frames(2);
    // The switches go on and off three times. If a change dropped contacts of unaffected pairs and
    // found them again, each pass would show up as an exit and an enter.
    for (int i = 0; i < 6; ++i) {
        physics().ignore_layer_collision(8, 11, i % 2 == 0);  // unrelated to the zone
        physics().ignore_layer_collision(9, 9, i % 2 == 0);   // on the zone's layer, not its pair
        step_frames(1);
    }
    EXPECT_EQ(log.count("enter:b"), 1);
    EXPECT_EQ(log.count("exit:b"), 0);
    physics().ignore_layer_collision(8, 9);
    step_frames(1);
    EXPECT_EQ(log.count("exit:b"), 1) << "the pair itself switched off";
}

TEST_F(PhysicsRuntimeTest, ResizingABodyInsideATriggerKeepsItInside) {
    object& zone = trigger_box("zone", vec3(0, 1, 0), vec3(4, 4, 4));
    auto& log = zone.add<contact_log>();
    object& b = ball("b", vec3(0, 1, 0), 0.3f, false);
    step_frames(2);
    // A changed radius or mass must reach the live body without breaking its pairs. Both sizes fit
    // well inside the zone, so anything but stays would be false.
    b.get<sphere_collider>()->radius = 0.6f;
    b.get<rigidbody>()->mass = 3.0f;
    step_frames(2);
    EXPECT_EQ(log.count("enter:b"), 1);
    EXPECT_EQ(log.count("exit:b"), 0);
    EXPECT_EQ(log.events.back(), "stay:b");
}

// No step runs in this test, so the collider must work out its shape when asked. Extents are half
// sizes: 6 along z gives 3, and 8 gives 4.
TEST_F(PhysicsRuntimeTest, AColliderAnswersForItselfBeforeTheNextStep) {
    object& o = w().create("o");
    o.transform().set_position(vec3(3, 0, 0));
    auto& box = o.add<box_collider>();
    box.size = vec3(2, 4, 6);
    EXPECT_NEAR(box.bounds().extents.z, 3.0f, 1e-3f) << "just made";
    box.size = vec3(2, 4, 8);
    EXPECT_NEAR(box.bounds().extents.z, 4.0f, 1e-3f) << "just resized";
    raycast_hit hit;
    EXPECT_TRUE(box.raycast(ray(vec3(3, 0, -10), vec3(0, 0, 1)), hit));
    // The resized box's near face is at z -4, which is 6 from the start at -10. The first size
    // would have given 7.
    EXPECT_NEAR(hit.distance, 6.0f, 1e-3f);
}

TEST_F(PhysicsRuntimeTest, CompoundPartsFollowTheLayerMatrixOneByOne) {
    floor_box();
    // A body with a sphere of its own and a lower one on a child without a rigidbody, so both move
    // as one. Locked rotation keeps the foot underneath.
    auto make = [&](float x) -> object& {
        object& body = w().create("body");
        body.transform().set_position(vec3(x, 2, 0));
        body.add<sphere_collider>().radius = 0.5f;
        body.add<rigidbody>().constraints = rigidbody_constraints::freeze_rotation;
        object& foot = w().create("foot", &body);
        foot.set_layer(5);
        foot.transform().set_local_position(vec3(0, -1, 0));
        foot.add<sphere_collider>().radius = 0.3f;
        return body;
    };
    object& standing = make(0.0f);
    object& sinking = make(5.0f);
    // Both bodies are live with both parts before the layers change, so the change has to reach an
    // existing compound.
    step_frames(1);
    // Only the second body's feet should pass through: switch the pair off for it alone by
    // moving its foot to a layer that then stops colliding with the floor.
    sinking.find_child("foot")->set_layer(6);
    physics().ignore_layer_collision(6, 0);
    step_frames(80);
    // The foot's bottom is 1 + 0.3 = 1.3 below the body's centre. Without the foot the upper
    // sphere, with radius 0.5, lands instead, so the other body comes to rest at 0.5.
    EXPECT_NEAR(standing.transform().position().y, 1.3f, 0.05f) << "stands on its foot";
    EXPECT_NEAR(sinking.transform().position().y, 0.5f, 0.05f) << "its foot passes the floor";
}

TEST_F(PhysicsRuntimeTest, ClonesGetTheirOwnBodies) {
    object& original = ball("proto", vec3(0, 5, 0));
    original.get<rigidbody>()->mass = 3.0f;
    original.get<rigidbody>()->set_velocity(vec3(1, 0, 0));
    // Settings such as the mass are copied, but the velocity is not: the copy should fall straight
    // down from x 10 while the original drifts 0.2 in ten steps.
    object* copy = w().instantiate(original, vec3(10, 5, 0), identity_quat());
    ASSERT_NE(copy, nullptr);
    auto* rb = copy->get<rigidbody>();
    EXPECT_EQ(rb->mass, 3.0f);
    step_frames(10);
    EXPECT_NEAR(copy->transform().position().x, 10.0f, 1e-4f) << "velocity is runtime state";
    EXPECT_NEAR(original.transform().position().x, 0.2f, 1e-3f);
    EXPECT_LT(copy->transform().position().y, 5.0f);
    // Exactly one collider there shows that the clone was not given its shape twice.
    EXPECT_EQ(physics().overlap_sphere(vec3(10, copy->transform().position().y, 0), 0.1f).size(),
              1u);
}

TEST_F(PhysicsRuntimeTest, ContinuousDetectionStopsAFastBallAtAThinWall) {
    // Each shot leaves its wall and ball in the world, so x keeps the two lanes apart.
    auto shoot = [&](collision_detection_mode mode, float x) {
        object& wall = w().create("wall");
        wall.transform().set_position(vec3(x, 0, 5));
        wall.add<box_collider>().size = vec3(2, 2, 0.05f);
        object& b = ball("fast", vec3(x, 0, 0), 0.1f, false);
        auto* rb = b.get<rigidbody>();
        rb->collision_detection = mode;
        // At 100 m/s a step covers 2 units, so the ball is seen at z 4 and then at 6. The wall
        // lies between 4.975 and 5.025, and checking only those end points never finds it.
        rb->set_velocity(vec3(0, 0, 100));
        step_frames(5);
        return b.transform().position().z;
    };
    EXPECT_GT(shoot(collision_detection_mode::discrete, 0.0f), 6.0f) << "tunnels through";
    EXPECT_LT(shoot(collision_detection_mode::continuous_dynamic, 10.0f), 5.0f);
}

TEST_F(PhysicsRuntimeTest, KinematicSwitchKeepsThePoseAndMovePositionPushes) {
    floor_box();
    object& o = ball("o", vec3(0, 3, 0));
    auto* rb = o.get<rigidbody>();
    step_frames(5);
    rb->is_kinematic = true;
    step_frames(1);
    // Taken after the step that made the switch, and later compared exactly, so not even a tiny
    // drift is accepted.
    const float held = o.transform().position().y;
    step_frames(20);
    EXPECT_EQ(o.transform().position().y, held) << "a kinematic body ignores gravity";
    // The move takes effect in the next step. It covers 2 units in 0.02 s, a speed of 100 m/s,
    // which must not be kept when the body turns dynamic; x staying at 2 to the end checks that.
    rb->move_position(vec3(2, 3, 0));
    step_frames(1);
    EXPECT_NEAR(o.transform().position().x, 2.0f, 1e-5f);
    rb->is_kinematic = false;
    step_frames(60);
    EXPECT_NEAR(o.transform().position().y, 0.5f, 0.05f) << "dynamic again, it falls";
    EXPECT_NEAR(o.transform().position().x, 2.0f, 0.05f);
}

TEST_F(PhysicsRuntimeTest, RestingBodiesSleepAndWakeWhenPushed) {
    floor_box();
    object& o = ball("o", vec3(0, 0.5f, 0));
    auto* rb = o.get<rigidbody>();
    // Heavy drag takes away the last small motion, so the ball falls asleep within the 400 frames
    // allowed.
    rb->drag = 5.0f;
    rb->angular_drag = 5.0f;
    EXPECT_TRUE(run_until([&] { return rb->is_sleeping(); }, 400));
    rb->add_force(vec3(0, 0, 50), force_mode::impulse);
    step_frames(5);
    EXPECT_FALSE(rb->is_sleeping());
    EXPECT_GT(o.transform().position().z, 0.1f);
    // Both calls act at once, and the state is read with no step in between.
    rb->sleep();
    EXPECT_TRUE(rb->is_sleeping());
    rb->wake_up();
    EXPECT_FALSE(rb->is_sleeping());
}

TEST_F(PhysicsRuntimeTest, SleepersWakeWhenTheGroundGoesOrStopsColliding) {
    object& fl = floor_box();
    object& a = ball("a", vec3(0, 0.5f, 0));
    object& b = ball("b", vec3(3, 0.5f, 0));
    b.set_layer(7);
    for (object* o : {&a, &b}) o->get<rigidbody>()->drag = 5.0f;
    ASSERT_TRUE(run_until(
        [&] { return a.get<rigidbody>()->is_sleeping() && b.get<rigidbody>()->is_sleeping(); },
        400));
    // The drag was only there to bring sleep on quickly. It is removed so that the falls below run
    // at full speed: 20 steps drop a ball about 0.8, from 0.5 to below the floor's surface.
    for (object* o : {&a, &b}) o->get<rigidbody>()->drag = 0.0f;
    // Only b is on layer 7, so it alone must wake and fall. The other ball shares the same floor
    // and has to stay until that floor is disabled.
    physics().ignore_layer_collision(7, 0);
    step_frames(20);
    EXPECT_LT(b.transform().position().y, 0.0f);
    EXPECT_NEAR(a.transform().position().y, 0.5f, 0.02f);
    fl.get<box_collider>()->set_enabled(false);
    step_frames(20);
    EXPECT_LT(a.transform().position().y, 0.0f);
}

// A static collider that moves wakes the sleepers resting on it, and only those.
TEST_F(PhysicsRuntimeTest, SleepersWakeWhenTheGroundUnderThemMoves) {
    // Separate slabs with their tops at y 0, so one ball's ground can move without touching the
    // other's.
    auto slab = [&](const std::string& name, float x) -> object& {
        object& o = w().create(name);
        o.transform().set_position(vec3(x, -0.5f, 0));
        o.add<box_collider>().size = vec3(2, 1, 2);
        return o;
    };
    object& still = slab("still", 0.0f);
    object& moved = slab("moved", 10.0f);
    object& a = ball("a", vec3(0, 0.5f, 0));
    object& b = ball("b", vec3(10, 0.5f, 0));
    for (object* o : {&a, &b}) o->get<rigidbody>()->drag = 5.0f;
    ASSERT_TRUE(run_until(
        [&] { return a.get<rigidbody>()->is_sleeping() && b.get<rigidbody>()->is_sleeping(); },
        400));
    for (object* o : {&a, &b}) o->get<rigidbody>()->drag = 0.0f;
    moved.transform().set_position(vec3(10, -0.5f, 30));
    still.transform().set_position(vec3(0, -0.5f, 0));  // written, not moved
    step_frames(20);
    EXPECT_LT(b.transform().position().y, 0.0f) << "its ground went from under it";
    // Writing an equal position is not a move, so this ball must still be asleep and not just back
    // in the same place.
    EXPECT_TRUE(a.get<rigidbody>()->is_sleeping());
    EXPECT_NEAR(a.transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsRuntimeTest, WheelMotorDrivesAndBrakeStops) {
    floor_box();
    object& car = w().create("car");
    car.transform().set_position(vec3(0, 0.75f, 0));
    auto& rb = car.add<rigidbody>();
    rb.mass = 100.0f;
    car.add<box_collider>().size = vec3(1.2f, 0.4f, 2.0f);
    std::vector<wheel_collider*> wheels;
    for (int i = 0; i < 4; ++i) {
        object& wo = w().create("wheel", &car);
        wo.transform().set_local_position(vec3(i % 2 ? 0.6f : -0.6f, -0.2f, i < 2 ? 0.8f : -0.8f));
        auto& wc = wo.add<wheel_collider>();
        wc.radius = 0.3f;
        wc.suspension_distance = 0.2f;
        wc.spring = 8000.0f;
        wc.damper = 800.0f;
        wheels.push_back(&wc);
    }
    // Half a second for the car to settle onto its springs before the wheels are asked about the
    // ground.
    step_frames(25);
    EXPECT_TRUE(wheels[0]->is_grounded());
    // Wheels feel only what their layer collides with.
    for (auto* wc : wheels) wc->owner().set_layer(17);
    // Only the wheels are on layer 17, the car's box stays on its own. The grounded flag therefore
    // has to follow the wheels' layer, not the body's.
    physics().ignore_layer_collision(17, 0);
    step_frames(2);
    EXPECT_FALSE(wheels[0]->is_grounded());
    // False switches the pair back on, and the wheels must find the floor again without being made
    // anew.
    physics().ignore_layer_collision(17, 0, false);
    step_frames(25);
    EXPECT_TRUE(wheels[0]->is_grounded());
    for (auto* wc : wheels) wc->motor_torque = 30.0f;
    step_frames(100);
    EXPECT_GT(car.transform().position().z, 1.0f);
    EXPECT_GT(wheels[0]->rpm(), 10.0f);
    for (auto* wc : wheels) {
        // The motor is cut before braking, so the brake works only against the car's motion.
        // Before the steering part the brake is released the same way.
        wc->motor_torque = 0.0f;
        wc->brake_torque = 500.0f;
    }
    step_frames(100);
    EXPECT_LT(rb.velocity().z, 0.05f);
    EXPECT_NEAR(wheels[0]->rpm(), 0.0f, 2.0f);
    // Steering turns the car to the right while it drives.
    for (auto* wc : wheels) {
        wc->brake_torque = 0.0f;
        wc->motor_torque = 30.0f;
    }
    // These are the two front wheels, mounted at +z.
    wheels[0]->steer_angle = wheels[1]->steer_angle = 20.0f;
    step_frames(100);
    const float yaw = car.transform().euler_angles().y;
    // A turn to the left would read as a negative angle or as one above 180, so the two bounds
    // together accept only a turn to the right.
    EXPECT_GT(yaw, 5.0f);
    EXPECT_LT(yaw, 180.0f);
}

}  // namespace
}  // namespace engine
