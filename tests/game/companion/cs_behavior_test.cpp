// The companion's director: the tick's cadence, following with its thresholds and speeds,
// mirroring the player's seat, the home routine, the tennis partner and putting her back on
// the navigation mesh.
#include "game/companion/cs_behavior.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/rigidbody.h"
#include "game/avatar/cs_body.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "tests/game/companion/companion_fixture.h"

namespace game {
namespace {

using engine::object;
using engine::vec3;

// Most tests here call the director's methods directly instead of waiting for its step count, then
// read what they left in the nav agent and in the static state of cs_chara and cs_main. That
// static state outlives the spawned objects. Table tests therefore destroy their objects, run a
// frame and, where a row changed shared values, put those back before the next row. The fixture
// supplies the floor, her and the avatar; the tennis tests add a net and a ball.
class CsBehaviorTest : public testing::CompanionTest {
protected:
    // The name decides which kind of seat or furniture the director sees. The children text is
    // pasted in as raw JSON, so it must be a complete array.
    object& bench(const std::string& name, vec3 at, const std::string& children = "[]") {
        return spawn(R"({"name": ")" + name + R"(", "tag": "tag_bench", "position": )" + v3(at) +
                     R"(, "components": [{"type": "box_collider", "is_trigger": true,
                                          "size": [0.3, 0.3, 0.3]}], "children": )" +
                     children + "}");
    }
};

TEST_F(CsBehaviorTest, DecidesOnStepSixtyThenEveryTwentyFirst) {
    her();
    // "walktospot" without a spot falls back to "follow" at the next decision; it is set
    // between decisions each time.
    int step = 0;
    // Each round stops one step short of the tick to show that nothing was decided early, then
    // takes the last step. For 81 that is 81 - 1 - 60 = 20 quiet steps and one deciding step.
    for (int tick : {60, 81, 102}) {
        cs_chara::behavior = "walktospot";
        step_frames(tick - 1 - step);
        EXPECT_EQ(cs_chara::behavior, "walktospot") << tick;
        step_frames(1);
        EXPECT_EQ(cs_chara::behavior, "follow") << tick;
        step = tick;
    }
}

TEST_F(CsBehaviorTest, FollowsBeyondFiveAtTheSpeedOfTheDistance) {
    // The rows sit in pairs on both sides of each limit. A limit itself belongs to the nearer
    // band: at exactly 8 she still walks at 2.5, and at 8.01 she runs at 6.
    const struct {
        float d;
        bool follows;
        float speed;
    } rows[] = {{5.0f, false, 0.0f}, {5.01f, true, 2.5f}, {8.0f, true, 2.5f},
                {8.01f, true, 6.0f}, {20.0f, true, 6.0f}, {20.01f, true, 10.0f}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.d);
        her();
        object& p = avatar({r.d, 0, 0});
        // With the agent off beforehand, finding it on can only mean that this tick started the
        // walk.
        agent().set_enabled(false);
        director->f_tick();
        EXPECT_EQ(agent().enabled(), r.follows);
        if (r.follows) {
            EXPECT_NEAR(engine::distance(agent().destination(), p.transform().position()), 0.0f,
                        0.3f);
            EXPECT_EQ(agent().stopping_distance, 2.0f);
            EXPECT_EQ(agent().speed, r.speed);
        }
        // Both must be gone before the next row spawns its own pair, or two companions would share
        // the static state.
        w().destroy(girl);
        w().destroy(&p);
        step_frames(1);
    }
}

TEST_F(CsBehaviorTest, StopsWithinThreeAndKeepsHerCourseWhenThePlayerIsOffTheMesh) {
    her();
    object& p = avatar({10, 0, 0});
    director->f_tick();
    const vec3 course = agent().destination();
    EXPECT_NEAR(course.x, 10.0f, 0.3f);
    p.transform().set_position({10, 30, 0});  // high above the mesh: no sample
    // A failed mesh sample must neither stop her nor touch the destination, so the old course is
    // compared exactly.
    director->f_tick();
    EXPECT_TRUE(agent().enabled());
    EXPECT_EQ(agent().destination(), course);
    p.transform().set_position({2.9f, 0, 0});
    director->f_tick();
    EXPECT_FALSE(agent().enabled());
    // No frame has run since she was spawned, so she is still at the origin and the distance is
    // exactly the player's x.
    EXPECT_EQ(director->player_dist, 2.9f);
}

TEST_F(CsBehaviorTest, MirrorsThePlayersSeatWithinFifteen) {
    // Fifteen itself is already too far. A chair needs a trigger_cspot child to give her a place
    // to walk to; without one she sits down on the spot and her behaviour stays "follow".
    const struct {
        const char* seat;
        float d;
        bool with_cspot;
        const char* behaviour;  // after the tick
        bool sits;              // she sits down where she stands
    } rows[] = {
        {"trigger_bench", 14.9f, false, "walktobench", false},
        {"trigger_bench", 15.0f, false, "follow", false},
        {"trigger_chair", 10.0f, true, "walktobench", false},
        {"trigger_chair", 10.0f, false, "follow", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.seat) + " " + std::to_string(r.d));
        her();
        object& p = avatar({r.d, 0, 0});
        object& b =
            bench(r.seat, {r.d, 0, 0.5f},
                  r.with_cspot ? R"([{"name": "trigger_cspot", "position": [-1, 0, 0]}])" : "[]");
        cs_main::bench_spot = &b;
        // This is the player's posture; hers is the field of the same name on cs_chara, checked
        // after the tick.
        cs_body::sit_state = posture::seated;
        director->f_tick();
        EXPECT_EQ(cs_chara::behavior, r.behaviour);
        EXPECT_EQ(cs_chara::sit_state != posture::standing, r.sits);
        if (std::string(r.behaviour) == "walktobench") {
            // The first tick only picks the behaviour, so a destination can be checked only after
            // a second one.
            director->f_tick();  // the seat walk sets her course
            // A plain bench has no marked place, so hers is an offset from it: a bench at (14.9,
            // 0, 0.5) gives (14.0, 0, 1.2).
            const vec3 goal = r.with_cspot ? b.find_child("trigger_cspot")->transform().position()
                                           : b.transform().position() + vec3(-0.9f, 0, 0.7f);
            EXPECT_NEAR(engine::distance(agent().destination(), goal), 0.0f, 0.3f);
            EXPECT_EQ(agent().stopping_distance, 0.0f);
        }
        for (object* o : {girl, &p, &b}) w().destroy(o);
        step_frames(1);
        // The last row leaves her seated and others leave her walking to a bench; either would
        // change what a later tick does.
        cs_chara::sit_state = posture::standing;
        cs_chara::behavior = "follow";
    }
}

TEST_F(CsBehaviorTest, GoesHomeToHerPlaceByTheHourAndHerWish) {
    // At noon she goes to the desk, or to the table if there is no desk, and after 15 to the bed.
    // The wish 33011 overrides the hour: at 16 she would otherwise go to bed, but she goes to the
    // table. The last two wishes give her no place at all, even with a desk there at noon.
    const struct {
        float hour;
        const char* wish;
        bool desk;
        const char* goes_to;  // the furniture whose place she walks to, "" for none
    } rows[] = {
        {12.0f, "", true, "trigger_desk"},   {15.01f, "", true, "trigger_bed"},
        {12.0f, "", false, "trigger_table"}, {16.0f, "33011", true, "trigger_table"},
        {12.0f, "31001", true, ""},          {12.0f, "33999", true, ""},
    };
    // The unknown wish in the last row reports an error, which has to be announced before the loop
    // reaches it.
    expect_error("33999");
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.hour) + " " + r.wish);
        her();
        cs_main::player.timecount = r.hour;
        cs_main::girls[2].reqfood = r.wish;
        // The goal is the child spot and not the furniture: trigger_nspot at the bed and desk,
        // trigger_cspot at the table.
        object& bed = bench("trigger_bed", {5, 0, 5}, R"([{"name": "trigger_nspot"}])");
        object& table = bench("trigger_table", {-5, 0, 5}, R"([{"name": "trigger_cspot"}])");
        object* desk =
            r.desk ? &bench("trigger_desk", {5, 0, -5}, R"([{"name": "trigger_nspot"}])") : nullptr;
        director->f_check_apartment();
        const std::string goes = r.goes_to;
        object* spot = goes.empty()             ? nullptr
                       : goes == "trigger_bed"  ? bed.find_child("trigger_nspot")
                       : goes == "trigger_desk" ? desk->find_child("trigger_nspot")
                                                : table.find_child("trigger_cspot");
        EXPECT_EQ(cs_main::walk_spot.get(), spot);
        EXPECT_EQ(cs_chara::behavior, spot ? "walktospot" : "follow");
        for (object* o : {girl, &bed, &table, desk})
            if (o) w().destroy(o);
        step_frames(1);
        // The rows without a goal expect a null spot, so none may be carried over from an earlier
        // row.
        cs_main::walk_spot.reset();
        cs_chara::behavior = "follow";
    }
}

TEST_F(CsBehaviorTest, ArrivesAtTheSpotByItsParent) {
    her();
    object& room = spawn(R"({"name": "obj_room", "children": [{"name": "trigger_spot"}]})");
    cs_main::walk_spot = room.find_child("trigger_spot");
    cs_chara::behavior = "walktospot";
    room.find_child("trigger_spot")->transform().set_position({6, 0, 0});
    director->f_tick();
    EXPECT_TRUE(agent().enabled());
    EXPECT_EQ(agent().speed, 2.5f);
    EXPECT_NEAR(agent().destination().x, 6.0f, 0.3f);
    // Moving the spot onto her stands in for the walk, so a single tick sees the arrival. It
    // clears the spot, stops the agent and, for a spot under obj_room, leaves her waiting.
    room.find_child("trigger_spot")->transform().set_position(pos());
    director->f_tick();
    EXPECT_EQ(cs_chara::behavior, "wait");
    EXPECT_EQ(cs_main::walk_spot.get(), nullptr);
    EXPECT_FALSE(agent().enabled());
}

// The net is at the origin and she stands at z = 6, so positive z is her side. The ball has no
// gravity and keeps the height and velocity a test gives it.
class TennisPartnerTest : public CsBehaviorTest {
protected:
    // Call this before ball_at, which needs the ball pointer. The net must exist before the tick
    // that looks for it.
    void court() {
        net = &spawn(R"({"name": "obj_tennis_net", "children": [
            {"name": "pf_tennis_ball", "components": [
                {"type": "rigidbody", "mass": 0.06, "use_gravity": false},
                {"type": "sphere_collider", "radius": 0.04}, {"type": "audio_source"}]}]})");
        ball = net->find_child("pf_tennis_ball");
        her({0, 0, 6});
        cs_chara::behavior = "tennis";
        director->f_tick();  // finds the net and its ball
    }
    void ball_at(vec3 p, float vz) {
        ball->transform().set_position(p);
        ball->get<engine::rigidbody>()->set_velocity({0, 0, vz});
    }
    object* net = nullptr;
    object* ball = nullptr;
};

TEST_F(TennisPartnerTest, RunsToTheBallOnHerSideOnly) {
    court();
    agent().set_enabled(false);
    // Being on her half is not enough: a ball heading for the net leaves the agent off.
    ball_at({2, 1, 6}, -0.6f);  // on its way to the net
    director->f_tennis_check();
    EXPECT_FALSE(agent().enabled());
    ball_at({2, 1, 8}, 2.5f);
    director->f_tennis_check();
    EXPECT_TRUE(agent().enabled());
    EXPECT_EQ(agent().speed, 6.0f);
    EXPECT_NEAR(agent().stopping_distance, 0.3f, 1e-6f);
    EXPECT_NEAR(agent().destination().z, 10.0f, 0.3f);  // 8 + 2.5 / 1.25
}

TEST_F(TennisPartnerTest, SwingsWithinTwoAfterAThirdOfASecondAndCoolsDown) {
    court();
    // The ball is about 1.8 from her, height included, so it is in reach and she swings instead of
    // running.
    ball_at(pos() + vec3(0, 1, 1.5f), 0.0f);
    director->f_tennis_check();
    step_seconds(0.2f);
    EXPECT_EQ(ball->get<engine::rigidbody>()->velocity(), vec3(0.0f));
    // The two waits add up to 0.4 s, just past the third of a second at which the ball is struck.
    step_seconds(0.2f);
    EXPECT_GT(engine::magnitude(ball->get<engine::rigidbody>()->velocity()), 10.0f);
    EXPECT_EQ(c->action_cooldown, 1);
    // A second swing while she cools down ends at once.
    ball_at(pos() + vec3(0, 1, 1.5f), 0.0f);
    director->f_tennis_check();
    // Half a second is longer than the delay of a swing, so a ball still at rest proves that the
    // second one never struck.
    step_seconds(0.5f);
    EXPECT_EQ(ball->get<engine::rigidbody>()->velocity(), vec3(0.0f));
    // This makes 1.5 s since the first swing began, by which time the cooldown has run out.
    step_seconds(0.6f);
    EXPECT_EQ(c->action_cooldown, 0);
}

TEST_F(CsBehaviorTest, PutsHerBackOnTheMeshNearHerOrThePlayer) {
    her({3, 0, 3});
    avatar({0, 0, 0});
    agent().set_enabled(false);
    // She is half a unit above the floor's top at y = 0, which shows that only x and z are
    // corrected.
    girl->transform().set_position({3, 0.5f, 3});
    director->f_navmesh_enable();
    EXPECT_TRUE(agent().enabled());
    EXPECT_NEAR(pos().x, 3.0f, 0.05f);
    EXPECT_NEAR(pos().y, 0.5f, 1e-5f);  // her height is kept
    // Far off the mesh: she is put at the player.
    agent().set_enabled(false);
    // The floor reaches 40 units from the origin, so no mesh is near her here and the player's
    // place is used.
    girl->transform().set_position({200, 0, 200});
    director->f_navmesh_enable();
    EXPECT_TRUE(agent().enabled());
    EXPECT_NEAR(pos().x, 0.0f, 0.05f);
    EXPECT_NEAR(pos().z, 0.0f, 0.05f);
}

}  // namespace
}  // namespace game
