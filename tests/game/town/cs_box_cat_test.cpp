// The box cat: what it does by the player's distance and sight, the pace of its throws, its
// fireballs' flight, and the three water balls that beat it.
#include <gtest/gtest.h>

#include <string>

#include "engine/nav/nav_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "game/avatar/cs_body.h"
#include "game/core/cs_main.h"
#include "game/town/cs_box_cat.h"
#include "tests/game/town/town_fixture.h"

namespace game {
namespace {

using engine::vec3;

// The cat, its target and any wall are placed along the z axis, so one number gives the distance
// and a wall across the axis blocks the sight.
class CsBoxCatTest : public testing::TownTest {
protected:
    void SetUp() override {
        TownTest::SetUp();
        start();
        yard();
        // Thrown fireballs carry the template's name, and only the active flag tells them apart
        // from it. The body is kinematic, so forces play no part in the flight.
        fireball = &spawn(R"({"name": "pf_fireball", "active": false, "components": [
            {"type": "rigidbody", "is_kinematic": true, "use_gravity": false},
            {"type": "sphere_collider", "radius": 0.2, "is_trigger": true}],
          "children": [{"name": "ps_expl", "active": false}]})");
    }
    // A bare object without a collider: the cat can see and chase it, but a fireball flies on
    // through it.
    engine::object& player_at(vec3 at) {
        return spawn(R"({"name": "obj_player", "position": [)" + num(at.x) + ",0," + num(at.z) +
                     "]}");
    }
    // Builds a complete cat and fills in by hand the two references the JSON leaves open. The box
    // reaches 0.3 units from its centre and stands on the floor, which is what `shoot_ball_at`
    // aims for.
    cs_box_cat& cat_at(vec3 at) {
        engine::object& o = spawn(R"({"name": "cat", "layer": 18, "position": [)" + num(at.x) +
                                  ",0," + num(at.z) + R"(], "components": [
            {"type": "nav_agent", "radius": 0.3, "speed": 1},
            {"type": "rigidbody", "is_kinematic": true, "use_gravity": false},
            {"type": "box_collider", "size": [0.6, 0.6, 0.6], "center": [0, 0.3, 0]},
            {"type": "audio_source"}, {"type": "animator", "controller": "anim/box_cat"},
            {"type": "cs_box_cat"}],
          "children": [
            {"name": "ps_hit", "components": [{"type": "particle_system", "play_on_awake": false}]},
            {"name": "body", "components": [{"type": "skinned_mesh_renderer"},
              {"type": "mesh_renderer", "mesh": "builtin/cube"}]},
            {"name": "hat"}]})");
        auto& cat = *o.get<cs_box_cat>();
        cat.obj_hat = engine::ref<engine::object>(o.find_child("hat"));
        cat.pf_fireball.root = engine::ref<engine::object>(fireball);
        return cat;
    }
    // The wall stands from the floor to y = 2 and is 8 units wide, enough to cut the straight line
    // between cat and player.
    void wall_at_z(float z) {
        spawn(R"({"name": "wall", "position": [0, 1, )" + num(z) + R"(], "components": [
            {"type": "box_collider", "size": [8, 2, 0.4]}]})");
    }
    // Looks at the root objects only and skips the inactive template, so the count is 0 before the
    // first throw.
    int fireballs() {
        int n = 0;
        for (engine::object* r : w().roots())
            if (r->name == "pf_fireball" && r->active_self()) ++n;
        return n;
    }
    // Starts one unit in front of the cat's present position, as it may have walked since the last
    // shot. At 20 units per second the ball reaches the box, 0.7 units away, within two frames. It
    // has no `cs_wgun_ball` and so no lifetime of its own: if it vanishes, the cat took it.
    void shoot_ball_at(const cs_box_cat& cat) {
        const vec3 at = cat.transform().position() + vec3(0, 0.3f, -1.0f);
        engine::object& ball = spawn(R"({"name": "obj_wball", "position": [)" + num(at.x) + "," +
                                     num(at.y) + "," + num(at.z) + R"(], "components": [
            {"type": "rigidbody", "use_gravity": false},
            {"type": "sphere_collider", "radius": 0.05}]})");
        ball.get<engine::rigidbody>()->set_velocity(vec3(0, 0, 20));
        balls.push_back(engine::ref<engine::object>(&ball));
    }
    std::vector<engine::ref<engine::object>> balls;
    engine::object* fireball = nullptr;  // the inactive template
};

TEST_F(CsBoxCatTest, WalksStandsAndThrowsByDistanceAndSight) {
    // At 12 the cat walks and throws, at 9 it is near enough to stand and throw, and at 20 it only
    // walks. At 30, behind a wall, it comes closer too but does not throw.
    struct row {
        float distance;
        bool wall;
        bool walks;   // its agent is on after the first checks
        bool throws;  // within the first three seconds
    } rows[] = {{12, false, true, true},
                {9, false, false, true},
                {20, false, true, false},
                {30, true, true, false}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.distance);
        player_at({0, 0, r.distance});
        if (r.wall) wall_at_z(r.distance * 0.5f);
        cs_box_cat& cat = cat_at({0, 0, 0});
        step_seconds(0.3f);
        EXPECT_EQ(cat.owner().get<engine::nav_agent>()->is_active_and_enabled(), r.walks);
        // Completes the three seconds. At a speed of 1 the cat that began at 20 is still about 17
        // away, too far for a throw.
        step_seconds(2.7f);
        EXPECT_EQ(fireballs() > 0, r.throws);
        if (r.walks) {
            EXPECT_LT(cat.player_dist, r.distance - 1.0f) << "it came closer";
        }
        // The loop runs over a copy of the root list, because destroying objects changes the list
        // itself. The inactive fireball template is kept for the next row.
        for (engine::object* o : std::vector<engine::object*>(w().roots()))
            if (o->name == "cat" || o->name == "wall" || o->name == "obj_player" ||
                (o->name == "pf_fireball" && o->active_self()))
                w().destroy(o);
        step_frames(1);
    }
}

TEST_F(CsBoxCatTest, ThrowsEveryFiveSecondsAndTheFireballFliesAtFifteenUnitsPerSecond) {
    player_at({0, 0, 8});
    cat_at({0, 0, 0});
    std::vector<float> thrown;  // seconds from the cat's creation
    engine::ref<engine::object> first;
    vec3 first_from{0.0f};
    float flown = 0.0f;
    // 400 frames are 8 s. The first throw falls at 1 to 1.5 s, the second 5 to 5.5 s later, and a
    // third cannot come before 11 s, so exactly two are expected.
    for (int frame = 1; frame <= 400; ++frame) {
        step_frames(1);
        const float t = frame * frame_delta;
        // A throw is noticed when the count of live fireballs grows, so the first one must still
        // be flying when the second appears. The player's lack of a collider ensures that.
        if (fireballs() > static_cast<int>(thrown.size())) {
            thrown.push_back(t);
            if (!first) {
                // This has to be the thrown copy, not the template of the same name, which never
                // moves.
                first = engine::ref<engine::object>(w().find("pf_fireball"));
                first_from = first->transform().position();
            }
        }
        // Measured anew each frame until half a second after the throw, so the last value kept is
        // the distance flown in 0.5 s. The small addition absorbs rounding in the frame times.
        if (thrown.size() == 1 && t <= thrown[0] + 0.5f + 1e-3f && first)
            flown = engine::distance(first->transform().position(), first_from);
    }
    ASSERT_EQ(thrown.size(), 2u);
    EXPECT_GE(thrown[0], 1.0f - 1e-3f) << "a calm second after its creation";
    EXPECT_LE(thrown[0], 1.5f + 0.03f);
    EXPECT_GE(thrown[1] - thrown[0], 5.0f - 1e-3f);
    // Half a second of slack in the pace, plus a little more than one frame for the moment it is
    // noticed.
    EXPECT_LE(thrown[1] - thrown[0], 5.5f + 0.03f);
    // 15 × 0.5 = 7.5; the tolerance is slightly more than the 0.3 units flown in one frame.
    EXPECT_NEAR(flown, 7.5f, 0.35f);  // half a second of flight
}

// This player has a collider and a `cs_body`, so here the fireball can hit.
TEST_F(CsBoxCatTest, AFireballThatReachesTheAvatarCostsAHitPoint) {
    spawn(R"({"name": "obj_player", "layer": 8, "position": [0, 0, 6],
        "components": [{"type": "rigidbody", "use_gravity": false, "constraints": 126},
                       {"type": "capsule_collider", "radius": 0.3, "height": 1.6,
                        "center": [0, 0.8, 0]}, {"type": "cs_body"}]})");
    cs_main::player.hp = 5;
    cat_at({0, 0, 0});
    // A throw by 1.5 s and 6 units at 15 per second put the hit before 2 s, and the next throw
    // cannot come before 6 s, so exactly one point is lost.
    step_seconds(2.5f);
    EXPECT_EQ(cs_main::player.hp, 4);
    EXPECT_EQ(fireballs(), 0) << "the avatar took it";
}

TEST_F(CsBoxCatTest, ThreeWaterBallsBeatItAndAFourthPassesThrough) {
    // Far away and behind a wall, the player draws no fireballs that could disturb the count of
    // shots.
    player_at({0, 0, 40});
    wall_at_z(20);
    cs_box_cat& cat = cat_at({0, 0, 0});
    // References are taken beforehand because they turn false when their object is destroyed,
    // while the plain `cat` would dangle.
    engine::ref<engine::object> cat_ref(&cat.owner());
    engine::ref<engine::object> hat = cat.obj_hat;
    step_seconds(0.2f);
    for (int shot = 0; shot < 3; ++shot) {
        shoot_ball_at(cat);
        step_seconds(0.2f);
        EXPECT_FALSE(balls.back()) << "ball " << shot << " was taken";
    }
    EXPECT_EQ(cat.hp, 0);
    // The beaten cat disappears from view at once, but its object lives on for a while, so the
    // fourth shot can still be aimed at it.
    EXPECT_FALSE(cat.owner().find_child("body")->get<engine::renderer>()->enabled());
    EXPECT_FALSE(cat.owner().get<engine::nav_agent>()->enabled());
    EXPECT_FALSE(hat);
    shoot_ball_at(cat);
    step_seconds(0.2f);
    EXPECT_TRUE(balls.back()) << "a beaten cat takes no more balls";
    // With the 0.2 s after the third shot and the 0.2 s after the fourth this makes 2.2 s, just
    // over the two seconds allowed.
    step_seconds(1.8f);
    EXPECT_FALSE(cat_ref) << "gone within two seconds of the third ball";
}

}  // namespace
}  // namespace game
