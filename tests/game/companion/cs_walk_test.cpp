// The walk-animation driver: the walk state from the body's and the agent's speed, the turn
// and the posture, the stop of a free character's drift, and the triggers it fires against
// the playing locomotion state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "game/companion/cs_chara.h"
#include "game/companion/cs_walk.h"
#include "game/town/cs_npc.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

using engine::vec3;

// Sets a speed and a turn on a test character, runs one physics step and compares the walk state
// that the driver names and the animation state that results. The first tests look at the name
// alone, from a free body, from a body with a standing agent and from an agent on a mesh; the last
// two add the animator. The posture is set before the step, since it decides how the same speed is
// read. This list lets those last tests check that no trigger is left set.
const char* const all_triggers[] = {"idle_walk",  "walk_idle",  "run_walk",    "idle_run",
                                    "walk_run",   "run_idle",   "idle_rotate", "rotate_idle",
                                    "idle_crawl", "crawl_idle", "idle_swim",   "swim_idle"};

// What a test character carries besides the driver and its animator.
struct parts {
    bool body = true;
    bool agent = false;
    bool npc = false;  // a cs_npc on the object
};

// A frame per physics step. Bodies float free of gravity and drag, so a set velocity holds.
class WalkDriverTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // At 0.02 seconds a frame, one step_frames(1) gives the driver one look at the speeds that
        // were just set.
        frame_delta = 0.02f;
    }

    // A character whose animator sits on its child "model", as in the scenes.
    cs_walk& character(const std::string& name, parts p = {}) {
        std::string comps = R"({"type": "cs_walk"})";
        if (p.body)
            comps += R"(, {"type": "rigidbody", "use_gravity": false, "drag": 0,
                           "angular_drag": 0, "constraints": 80},
                         {"type": "capsule_collider", "radius": 0.22, "height": 1.5,
                          "center": [0, 0.75, 0]})";
        if (p.agent) comps += R"(, {"type": "nav_agent", "speed": 5})";
        if (p.npc) comps += R"(, {"type": "cs_npc"})";
        chara = &spawn(R"({"name": ")" + name + R"(", "components": [)" + comps + R"(],
            "children": [{"name": "model", "components": [
                {"type": "animator", "controller": "anim/walk_driver"}]}]})");
        step_frames(1);  // starts it and builds the body
        return *chara->get<cs_walk>();
    }
    engine::rigidbody& body() { return *chara->get<engine::rigidbody>(); }
    engine::animator& anim() { return *chara->find_child("model")->get<engine::animator>(); }

    // One physics step with the body moving at v and turning at `spin` rad/s about y.
    const std::string& drive(vec3 v, float spin = 0.0f) {
        body().set_velocity(v);
        body().set_angular_velocity(vec3(0.0f, spin, 0.0f));
        step_frames(1);
        return chara->get<cs_walk>()->walk_state;
    }

    engine::object* chara = nullptr;
};

TEST_F(WalkDriverTest, NamesTheMotionFromSpeedTurnAndPosture) {
    struct row {
        int posture;
        vec3 velocity;
        float spin;
        const char* expected;
        const char* what;
    };
    // The limit for running is strict: (2.4, 1.8) has a length of exactly 3 and is still a walk.
    // The vertical part is left out, so a fall of 9 adds nothing. A swimmer already runs at 2, a
    // crawler does not run even at 3.5, and in the seated, riding and hiding postures neither
    // speed nor turn shows.
    const row rows[] = {
        {0, {2.0f, 0, 0}, 0, "walk", "free at 2"},
        {0, {0, 0, 3.5f}, 0, "run", "free at 3.5"},
        {0, {2.4f, 0, 1.8f}, 0, "walk", "free at exactly 3"},
        {0, {2.0f, 9.0f, 0}, 0, "walk", "a fall adds nothing"},
        {0, {0, -9.0f, 0}, 0, "idle", "falling straight down"},
        {0, {0.005f, 0, 0}, 0, "idle", "a creep below the floor"},
        {0, {0.08f, 0, 0}, 0, "idle", "a drift below the line"},
        {0, {0.08f, 0, 0}, 1.0f, "rotate", "turning on the spot"},
        {0, {0, 0, 0}, 0.005f, "idle", "a turn below the floor"},
        {50, {2.0f, 0, 0}, 0, "run", "swimming at 2"},
        {50, {1.0f, 0, 0}, 0, "walk", "swimming at 1"},
        {30, {3.5f, 0, 0}, 0, "walk", "a crawler never runs"},
        {9, {3.5f, 0, 0}, 1.0f, "idle", "riding"},
        {22, {2.0f, 0, 0}, 0, "idle", "hiding"},
        {1, {2.0f, 0, 0}, 0, "idle", "seated"},
        {6, {2.0f, 0, 0}, 1.0f, "idle", "at a desk"},
        {11, {2.0f, 0, 0}, 0, "idle", "at a table"},
        {21, {0, 0, 0}, 1.0f, "idle", "the catch pose"},
    };
    character("obj_chara");
    for (const row& r : rows) {
        cs_chara::sit_state = r.posture;
        EXPECT_EQ(drive(r.velocity, r.spin), r.expected) << r.what;
        // Without an agent nothing stops the body.
        EXPECT_NEAR(glm::length(body().velocity()), glm::length(r.velocity), 1e-3f) << r.what;
    }
}

TEST_F(WalkDriverTest, ReadsThePostureOfItsOwnCharacter) {
    cs_chara::sit_state = 0;
    // Posture 9 on the townsperson and 0 on the companion would give different names, so idle
    // shows whose posture was read.
    character("npc_girl", {.npc = true}).owner().get<cs_npc>()->sit_state = 9;
    EXPECT_EQ(drive({2.0f, 0, 0}), "idle");
    chara->get<cs_npc>()->sit_state = 0;
    EXPECT_EQ(drive({2.0f, 0, 0}), "walk");

    // The companion goes by her own posture, whatever a townsperson part on her says.
    character("obj_chara", {.npc = true}).owner().get<cs_npc>()->sit_state = 9;
    EXPECT_EQ(drive({2.0f, 0, 0}), "walk");
    cs_chara::sit_state = 22;
    EXPECT_EQ(drive({2.0f, 0, 0}), "idle");

    // A townsperson without its part counts as free.
    character("npc_bare");
    EXPECT_EQ(drive({3.5f, 0, 0}), "run");
}

TEST_F(WalkDriverTest, AStandingAgentStopsTheDriftOfAFreeBody) {
    struct row {
        int posture;
        float speed;
        float spin;
        const char* expected;
        bool stopped;
        const char* what;
    };
    // The agent has no destination, so any speed of the body is a drift. A free body is stopped at
    // 0.08 but not at 0.5, which is named rotate even without a turn; without an agent the first
    // test named 3.5 a run. The other postures are never stopped and keep their usual names.
    const row rows[] = {
        {0, 0.08f, 0, "idle", true, "a drift is stopped"},
        {0, 0.08f, 1.0f, "rotate", true, "a drift is stopped, the turn shows"},
        {0, 0.005f, 0, "idle", true, "a creep is stopped too"},
        {0, 0.5f, 0, "rotate", false, "a slide is left and shown as turning"},
        {0, 3.5f, 0, "rotate", false, "even a fast one"},
        {30, 0.08f, 0, "idle", false, "a crawler keeps her drift"},
        {30, 0.5f, 0, "walk", false, "a crawler slides as walking"},
        {9, 0.5f, 0, "idle", false, "a rider slides with her ride"},
    };
    character("obj_chara", {.agent = true});
    for (const row& r : rows) {
        cs_chara::sit_state = r.posture;
        EXPECT_EQ(drive({r.speed, 0, 0}, r.spin), r.expected) << r.what;
        EXPECT_NEAR(glm::length(body().velocity()), r.stopped ? 0.0f : r.speed, 1e-3f) << r.what;
    }
}

TEST_F(WalkDriverTest, AnAgentOnTheMeshWalksRunsAndStops) {
    spawn(R"({"name": "floor", "components": [
        {"type": "nav_surface", "shape": "plane", "size": [40, 0, 40]}]})");
    // The mesh has to be built before the agent is given a destination on it.
    ASSERT_TRUE(w().system<engine::nav_world>().rebuild());
    // There is no rigidbody here, so the speed can come from the agent alone. Do not call body()
    // or drive() in this test.
    cs_walk& walk = character("npc_walker", {.body = false, .agent = true, .npc = true});
    engine::nav_agent& agent = *chara->get<engine::nav_agent>();
    ASSERT_TRUE(agent.set_destination({0, 0, 15}));

    std::vector<std::string> seen;
    const bool stopped = run_until(
        [&] {
            // Notes a state only when it differs from the last one, so the list holds the order of
            // the changes and not their length.
            if (seen.empty() || seen.back() != walk.walk_state) seen.push_back(walk.walk_state);
            // The agent also stands still before it sets off. Waiting for more than two states
            // keeps that first rest from being taken for the arrival.
            return seen.size() > 2 && agent.velocity() == vec3(0.0f);
        },
        1000);
    ASSERT_TRUE(stopped);
    // The agent may have stopped after the driver last looked, so one more step lets the final
    // idle be named.
    step_frames(1);
    if (seen.back() != walk.walk_state) seen.push_back(walk.walk_state);
    // The agent's speed of 5 lies above the limit of 3, so it passes through the walking range
    // both when speeding up and when slowing down.
    EXPECT_EQ(seen, (std::vector<std::string>{"idle", "walk", "run", "walk", "idle"}));
    EXPECT_NEAR(agent.transform().position().z, 15.0f, 0.1f);
    EXPECT_TRUE(anim().current_state(0).is_tag("tag_idle"));
}

TEST_F(WalkDriverTest, FiresTheTriggerTheMotionAndThePlayingStateDisagreeOn) {
    struct row {
        const char* from;
        int posture;
        float speed;
        float spin;
        const char* to;
    };
    // From Rotate, a walk or a run leads to AAAIdle first, and the next step can go on from there.
    // Walk keeps playing during a turn on the spot, as the list of triggers has none from walking
    // to rotating. A crawler's turn plays Crawl, while a swimmer's turn, like a swim at 1, stays
    // in SwimIdle.
    const row rows[] = {
        {"Walk", 0, 0, 0, "AAAIdle"},
        {"Run", 0, 0, 0, "AAAIdle"},
        {"AAAIdle", 0, 2, 0, "Walk"},
        {"Run", 0, 2, 0, "Walk"},
        {"AAAIdle", 0, 3.5f, 0, "Run"},
        {"Walk", 0, 3.5f, 0, "Run"},
        {"AAAIdle", 0, 0, 1, "Rotate"},
        {"Rotate", 0, 0, 0, "AAAIdle"},
        {"Rotate", 0, 2, 0, "AAAIdle"},
        {"Rotate", 0, 3.5f, 0, "AAAIdle"},
        {"Rotate", 0, 0, 1, "Rotate"},
        {"Walk", 0, 2, 0, "Walk"},
        {"Walk", 0, 0, 1, "Walk"},
        {"Run", 0, 3.5f, 0, "Run"},
        {"SitBench", 1, 2, 0, "SitBench"},
        {"Walk", 9, 3.5f, 0, "AAAIdle"},
        // Crawling.
        {"CrawlIdle", 30, 2, 0, "Crawl"},
        {"CrawlIdle", 30, 0, 1, "Crawl"},
        {"Crawl", 30, 0, 0, "CrawlIdle"},
        {"Crawl", 30, 3.5f, 0, "Crawl"},
        {"CrawlIdle", 30, 0, 0, "CrawlIdle"},
        // Swimming; a swimmer out of the swimming states is put into them first.
        {"SwimIdle", 50, 2, 0, "SwimRun"},
        {"SwimRun", 50, 1, 0, "SwimIdle"},
        {"SwimRun", 50, 0, 0, "SwimIdle"},
        {"SwimRun", 50, 2, 0, "SwimRun"},
        {"SwimIdle", 50, 0, 1, "SwimIdle"},
        {"Walk", 50, 1, 0, "SwimIdle"},
        {"Run", 50, 2, 0, "SwimRun"},
    };
    character("obj_chara");
    for (const row& r : rows) {
        const std::string what = std::string(r.from) + " in posture " + std::to_string(r.posture) +
                                 " at " + std::to_string(r.speed);
        cs_chara::sit_state = r.posture;
        // Puts the animator straight into the starting state, so a row does not depend on where
        // the row before it ended.
        anim().play(std::string("metarig|") + r.from, 0);
        drive({r.speed, 0, 0}, r.spin);
        const engine::anim_state_info s = anim().current_state(0);
        EXPECT_TRUE(s.is_name(r.to)) << what << ": " << s.name();
        // Only the trigger it needed, and that one used up.
        for (const char* t : all_triggers) EXPECT_FALSE(anim().get_trigger(t)) << what << ": " << t;
    }
}

TEST_F(WalkDriverTest, TriggersWaitForARunningTransition) {
    cs_walk& walk = character("obj_chara");
    cs_chara::sit_state = 50;  // a swimmer is not even put into the swimming states
    // The fade lasts 0.3 seconds, or 15 steps of 0.02, so the ten steps of the loop stay inside
    // it.
    anim().cross_fade_fixed("metarig|Walk", 0.3f, 0);
    for (int i = 0; i < 10; ++i) {
        drive({2.0f, 0, 0});
        ASSERT_TRUE(anim().is_in_transition(0)) << i;
        // The transition holds back the triggers but not the name: walk_state follows the speed
        // all the while.
        EXPECT_EQ(walk.walk_state, "run") << i;
        EXPECT_TRUE(anim().next_state(0).is_name("Walk")) << i;
        for (const char* t : all_triggers) EXPECT_FALSE(anim().get_trigger(t)) << i << t;
    }
    cs_chara::sit_state = 0;
    // The posture is free again while the fade still runs, so this step names the run without
    // starting it.
    drive({3.5f, 0, 0});
    EXPECT_EQ(walk.walk_state, "run");
    ASSERT_TRUE(run_until([&] { return !anim().is_in_transition(0); }, 20));
    // The first step after the fade can fire the trigger at last, from Walk to Run, because the
    // motion still disagrees with the playing state.
    drive({3.5f, 0, 0});
    EXPECT_TRUE(anim().current_state(0).is_name("Run")) << anim().current_state(0).name();
}

}  // namespace
}  // namespace game
