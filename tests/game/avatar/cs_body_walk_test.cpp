// The walk state read from the body's motion, the walk animation's triggers, the footstep
// loop, the swimming strokes and the water depth cleared out of water.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "game/avatar/cs_body.h"
#include "game/core/cs_main.h"
#include "game/world/buoyancy.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

const char* const triggers[] = {"idle_walk",  "walk_idle",  "run_walk",    "idle_run",
                                "walk_run",   "run_idle",   "idle_rotate", "rotate_idle",
                                "idle_crawl", "crawl_idle", "idle_sring",  "sring_idle",
                                "idle_swim",  "swim_idle"};

std::shared_ptr<const engine::audio_clip> clip(const std::string& name) {
    auto c = std::make_shared<engine::audio_clip>();
    c->name = name;
    c->samples.assign(44100, 0.1f);  // a second
    return c;
}

class WalkTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        frame_delta = 0.02f;
        cs_main::gui_state = "none";
        player_ = &spawn(R"({"name": "obj_player", "layer": 8, "components": [
            {"type": "rigidbody", "use_gravity": false, "angular_drag": 0, "drag": 0},
            {"type": "capsule_collider", "radius": 0.42, "height": 1.6, "center": [0, 0.8, 0]},
            {"type": "audio_source"}, {"type": "cs_body"}],
          "children": [
            {"name": "sfx_fsteps", "components": [{"type": "audio_source", "loop": true}]},
            {"name": "model", "components": [{"type": "animator", "controller": "anim/avatar_walk"}]}]})");
        body_ = player_->get<cs_body>();
        body_->audio_src = player_->get<engine::audio_source>();
        body_->audio_fsteps = player_->find_child("sfx_fsteps")->get<engine::audio_source>();
        rb_ = player_->get<engine::rigidbody>();
        body_->sfx_fsteps = clip("shod");
        body_->sfx_fsteps1 = clip("bare");
        body_->sfx_fsteps2 = clip("wet");
        body_->sfx_swim = clip("stroke");
        body_->sfx_swim1 = clip("paddle");
        cs_main::player.equip[3] = "30001";
    }
    // The body's motion this step, as the walk state section reads it.
    void motion(engine::vec3 velocity, float spin) {
        rb_->set_velocity(velocity);
        rb_->set_angular_velocity({0.0f, spin, 0.0f});
    }
    engine::animator& anim() { return *body_->animator_comp.get(); }
    // The one trigger the section fired, or "" for none; all are cleared for the next row.
    std::string fired() {
        std::string found;
        for (const char* t : triggers)
            if (anim().get_trigger(t)) {
                found += found.empty() ? t : std::string(" ") + t;
                anim().reset_trigger(t);
            }
        return found;
    }
    engine::audio_source& steps() { return *body_->audio_fsteps.get(); }

    engine::object* player_ = nullptr;
    cs_body* body_ = nullptr;
    engine::rigidbody* rb_ = nullptr;
};

TEST_F(WalkTest, TheWalkStateFollowsTheBodysMotionAndPosture) {
    const struct row {
        const char* name;
        float speed, spin;
        bool run_stop;  // run toggle on and the stick at its stop
        int posture, wgun, race;
        float run_force;
        const char* state;
    } rows[] = {
        {"still", 0, 0, false, 0, 0, 0, 0, "idle"},
        {"slow slide", 0.09f, 0, false, 0, 0, 0, 0, "idle"},
        {"slow slide turning", 0.09f, 0.05f, false, 0, 0, 0, 0, "rotate"},
        {"spin below the floor", 0, 0.049f, false, 0, 0, 0, 0, "idle"},
        {"walking", 0.2f, 0, false, 0, 0, 0, 0, "walk"},
        {"running", 0.2f, 0, true, 0, 0, 0, 0, "run"},
        {"swimming fast", 0.2f, 0, true, 50, 0, 0, 0, "run"},
        {"crawling fast", 0.2f, 0, true, 30, 0, 0, 0, "walk"},
        {"seated", 0.5f, 1, true, 1, 0, 0, 0, "idle"},
        {"on the ground", 0.5f, 1, false, 11, 0, 0, 0, "idle"},
        {"catch crouch", 0.5f, 0, false, 21, 0, 0, 0, "idle"},
        {"aiming, small turn", 0, 0.2f, false, 0, 2, 0, 0, "idle"},
        {"aiming, real turn", 0, 0.4f, false, 0, 2, 0, 0, "rotate"},
        {"tool lowered, small turn", 0, 0.2f, false, 0, 1, 0, 0, "rotate"},
        {"race fast", 0, 0, false, 0, 0, 6, 0.6f, "run"},
        {"race slow", 3, 0, false, 0, 0, 6, 0.3f, "walk"},
        {"race fading", 3, 0, true, 0, 0, 6, 0.1f, "idle"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        cs_body::sit_state = r.posture;
        cs_body::wgun = r.wgun;
        cs_main::vr = r.race;
        body_->run_force = r.run_force;
        cs_main::toggle_run = r.run_stop;
        body_->key_forward = r.run_stop ? 1.0f : 0.5f;
        motion({0.0f, 5.0f, r.speed}, r.spin);  // vertical speed never counts
        body_->f_walk_animation();
        EXPECT_EQ(body_->walk_state, r.state);
    }
}

TEST_F(WalkTest, InTheRingTheRingsWholeVelocityCountsAndACentredStickIdles) {
    engine::object& ring = spawn(R"({"name": "obj_ring", "components": [
        {"type": "rigidbody", "use_gravity": false}], "children": [{"name": "trigger_ring"}]})");
    player_->set_parent(ring.find_child("trigger_ring"), true);
    auto* ring_rb = ring.get<engine::rigidbody>();
    cs_body::sit_state = 55;
    body_->sea_level = 0.3f;
    motion({0.0f, 0.0f, 0.0f}, 0);
    ring_rb->set_velocity({0.0f, 0.2f, 0.0f});  // bobbing
    body_->key_forward = 1.0f;
    body_->f_walk_animation();
    EXPECT_EQ(body_->walk_state, "walk");
    EXPECT_EQ(fired(), "idle_sring");
    body_->key_forward = 0.0f;
    body_->f_walk_animation();
    EXPECT_EQ(body_->walk_state, "idle");
    body_->key_forward = 1.0f;
    body_->sea_level = 0.04f;
    body_->f_walk_animation();
    EXPECT_EQ(body_->walk_state, "idle");
}

TEST_F(WalkTest, OneTriggerMovesTheAnimationTowardTheWalkState) {
    const struct row {
        int posture;
        const char* playing;
        const char* walk;  // made through the race's drive, or a spin for "rotate"
        bool stick;
        const char* trigger;
    } rows[] = {
        {0, "metarig|AAAIdle", "walk", true, "idle_walk"},
        {0, "metarig|AAAIdle", "run", true, "idle_run"},
        {0, "metarig|AAAIdle", "rotate", true, "idle_rotate"},
        {0, "metarig|AAAIdle", "idle", false, ""},
        {0, "metarig|Walk", "idle", false, "walk_idle"},
        {0, "metarig|Walk", "run", true, "walk_run"},
        {0, "metarig|Walk", "walk", true, ""},
        {0, "metarig|Run", "idle", false, "run_idle"},
        {0, "metarig|Run", "walk", true, "run_walk"},
        {0, "metarig|Rotate", "walk", true, "rotate_idle"},
        {0, "metarig|Rotate", "rotate", true, ""},
        {30, "metarig|AAAIdle", "rotate", true, "idle_crawl"},
        {30, "metarig|Walk", "idle", false, "crawl_idle"},
        {30, "metarig|Run", "idle", false, ""},
        {55, "metarig|AAAIdle", "walk", true, "idle_sring"},
        {55, "metarig|AAAIdle", "walk", false, ""},
        {55, "metarig|Walk", "idle", false, "sring_idle"},
        {50, "metarig|SwimRun", "walk", true, "swim_idle"},
        {50, "metarig|SwimIdle", "run", true, "idle_swim"},
        {50, "metarig|SwimIdle", "walk", true, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.posture) + " " + r.playing + " " + r.walk);
        cs_body::sit_state = r.posture;
        anim().play(r.playing, 0);
        body_->key_forward = r.stick ? 1.0f : 0.0f;
        const std::string w = r.walk;
        cs_main::vr = w == "rotate" ? 0 : 6;
        body_->run_force = w == "run" ? 1.0f : w == "walk" ? 0.3f : 0.0f;
        motion(engine::vec3(0.0f), w == "rotate" ? 1.0f : 0.0f);
        body_->f_walk_animation();
        ASSERT_EQ(body_->walk_state, w);
        EXPECT_EQ(fired(), r.trigger);
    }
}

TEST_F(WalkTest, SwimmingStartsFromTheSwimIdleAndATransitionHoldsEveryTrigger) {
    cs_main::vr = 6;
    body_->run_force = 1.0f;
    cs_body::sit_state = 50;
    anim().play("metarig|Walk", 0);  // a land state on entering the water
    body_->f_walk_animation();
    EXPECT_TRUE(anim().current_state(0).is_name("metarig|SwimIdle"));
    EXPECT_EQ(fired(), "idle_swim");

    cs_body::sit_state = 0;
    anim().play("metarig|AAAIdle", 0);
    anim().cross_fade("metarig|Walk", 0.5f, 0);
    body_->f_walk_animation();
    EXPECT_EQ(fired(), "");
}

TEST_F(WalkTest, TheFootstepLoopPicksItsClipAndPitch) {
    const struct row {
        const char* name;
        const char* walk;
        int posture;
        const char* shoes;
        float sea;
        bool plays;
        const char* clip;
        float pitch;
    } rows[] = {
        {"walking shod", "walk", 0, "30001", 0, true, "shod", 1.5f},
        {"running", "run", 0, "30001", 0, true, "shod", 2.0f},
        {"turning on the spot", "rotate", 0, "30001", 0, true, "shod", 1.5f},
        {"barefoot", "walk", 0, "0", 0, true, "bare", 1.5f},
        {"crawling", "walk", 30, "30001", 0, true, "bare", 1.5f},
        {"wading", "walk", 0, "0", 0.1f, true, "wet", 1.5f},
        {"standing", "idle", 0, "30001", 0, false, "", 1.5f},
        {"walking again", "walk", 0, "30001", 0, true, "shod", 1.5f},
        {"into the water", "run", 50, "30001", 0.5f, false, "", 2.0f},
        {"walking again", "walk", 0, "30001", 0, true, "shod", 1.5f},
        {"in the ring", "walk", 55, "30001", 0.5f, false, "", 1.5f},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        body_->walk_state = r.walk;
        cs_body::sit_state = r.posture;
        cs_main::player.equip[3] = r.shoes;
        body_->sea_level = r.sea;
        body_->f_step_sounds();
        EXPECT_EQ(steps().is_playing(), r.plays);
        if (r.plays) {
            EXPECT_EQ(steps().clip->name, r.clip);
        }
        EXPECT_EQ(steps().pitch, r.pitch);
    }
}

TEST_F(WalkTest, StrokesSoundInTheirWindowAtMostEveryThreeTenths) {
    cs_body::sit_state = 50;
    body_->walk_state = "run";
    auto& src = *body_->audio_src.get();
    anim().play("metarig|SwimRun", 0, 1.25f);  // before the window
    body_->f_step_sounds();
    EXPECT_FALSE(src.is_playing());
    EXPECT_EQ(body_->sfx_cooldown, 0);
    anim().play("metarig|SwimRun", 0, 1.4f);
    body_->f_step_sounds();
    EXPECT_TRUE(src.is_playing());
    EXPECT_EQ(body_->sfx_cooldown, 1);
    src.stop();
    // Time passes on land, so that the step's own strokes stay out of the way.
    const auto wait = [&](float seconds) {
        cs_body::sit_state = 0;
        step_seconds(seconds);
        cs_body::sit_state = 50;
    };
    wait(0.2f);
    body_->walk_state = "run";
    anim().play("metarig|SwimRun", 0, 2.4f);
    body_->f_step_sounds();
    EXPECT_FALSE(src.is_playing());  // still cooling down
    wait(0.2f);
    EXPECT_EQ(body_->sfx_cooldown, 0);

    // Idle in the water: the cool-down starts without a sound.
    body_->walk_state = "idle";
    anim().play("metarig|SwimRun", 0, 0.45f);
    body_->f_step_sounds();
    EXPECT_FALSE(src.is_playing());
    EXPECT_EQ(body_->sfx_cooldown, 1);
}

TEST_F(WalkTest, OutOfWaterTheDepthIsClearedOnlyByTheFloatingBody) {
    body_->sea_level = 0.4f;
    body_->f_sea_reset();
    EXPECT_EQ(body_->sea_level, 0.4f);  // nothing to tell it is dry
    auto& floating = player_->add<Buoyancy>();
    floating.water_ref = engine::ref<engine::object>(player_);
    body_->f_sea_reset();
    EXPECT_EQ(body_->sea_level, 0.4f);
    floating.water_ref = {};
    body_->f_sea_reset();
    EXPECT_EQ(body_->sea_level, 0.0f);
}

}  // namespace
}  // namespace game
