// Swimming: when the water is deep enough for the body's size, what the hand does on going
// under, climbing out at an exit spot, the race finish and the fireballs.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "game/avatar/cs_body.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/looks/cs_clothes.h"
#include "game/world/buoyancy.h"
#include "game/world/cs_weather.h"
#include "tests/game/avatar/avatar_fixture.h"

namespace game {
namespace {

class SwimTest : public testing::AvatarTest {
protected:
    // A pool whose surface is `surface` above the avatar's feet.
    engine::object& pool(float surface) {
        pool_ = &spawn(R"({"name": "obj_pool", "position": [0, )" + std::to_string(surface) +
                       R"(, 0], "components": [{"type": "rigidbody", "is_kinematic": true},
            {"type": "box_collider", "is_trigger": true, "size": [20, 4, 20],
             "center": [0, -2, 0]}]})");
        return *pool_;
    }
    void surface(float y) {
        pool_->transform().set_position({0, y, 0});
        step_frames(3);
    }
    engine::object* pool_ = nullptr;
};

TEST_F(SwimTest, TheDepthToSwimFollowsTheBodySize) {
    struct row {
        float bscale;
        float deep, between, shallow;  // water over the feet
    } rows[] = {{0.0f, 1.25f, 1.15f, 1.05f}, {0.1f, 1.15f, 1.05f, 0.95f}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.bscale);
        body_->bscale = r.bscale;
        pool(r.shallow + 0.1f);  // just too shallow to start
        step_frames(3);
        EXPECT_EQ(cs_body::sit_state, 0);
        surface(r.deep);
        EXPECT_EQ(cs_body::sit_state, 50);
        EXPECT_EQ(cs_main::bench_spot.get(), nullptr);
        surface(r.between);
        EXPECT_EQ(cs_body::sit_state, 50) << "a swimmer keeps swimming a little shallower";
        surface(r.shallow);
        EXPECT_EQ(cs_body::sit_state, 0);
        w().destroy(engine::ref<engine::object>(pool_));
        step_seconds(0.6f);
    }
}

TEST_F(SwimTest, GoingUnderThrowsThePillowAndPutsAwayAnythingElse) {
    auto* clothes = player_->get<cs_clothes>();
    struct row {
        const char* hand;
        bool dropped;  // let go of as a thrown or dropped thing
    } rows[] = {{"90202", true}, {"33001", false}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.hand);
        cs_main::player.equip[8] = r.hand;
        clothes->f_change_hold(r.hand);
        engine::object& model =
            spawn(R"({"name": "pf_pillow", "components": [{"type": "cs_pillow"}]})");
        model.set_parent(player_, false);
        clothes->obj_hold = engine::ref<engine::object>(&model);
        body_->f_swim_down();
        EXPECT_EQ(cs_body::sit_state, 50);
        EXPECT_EQ(clothes->held, "0");
        // A thrown pillow lies loose in the water; anything else is put away with its model.
        EXPECT_EQ(!model.is_destroyed() && model.parent() == nullptr, r.dropped);
        w().destroy(&model);
        cs_body::sit_state = 0;
        step_seconds(0.6f);
    }
}

TEST_F(SwimTest, TheSwimmerClimbsOutAtTheExitOnceTheClimbHasPlayed) {
    engine::object& exit = spawn(R"({"name": "trigger_swimup", "position": [-1, 0.5, 0],
        "children": [{"name": "trigger_spot", "position": [1, -0.1, 1]}]})");
    body_->target_bench = &exit;
    player_->get<Buoyancy>()->water_float = true;
    cs_body::sit_state = 50;
    anim().play("metarig|AAAIdle", 0);  // not a swimming state: the press is ignored
    body_->f_swim_up_pre();
    EXPECT_EQ(cs_body::sit_state, 50);
    anim().play("metarig|SwimIdle", 0);
    body_->f_swim_up_pre();
    EXPECT_EQ(cs_body::sit_state, 51);
    EXPECT_TRUE(rb_->is_kinematic);
    ASSERT_TRUE(run_until([] { return cs_body::sit_state == 52; }, 120));
    EXPECT_TRUE(plays(0, "metarig|SwimUp"));
    step_seconds(0.5f);
    EXPECT_EQ(cs_body::sit_state, 52);  // the climb has not played out yet
    ASSERT_TRUE(run_until([] { return cs_body::sit_state == 0; }, 120));
    EXPECT_NEAR(glm::distance(pos(), engine::vec3(-1, 0.5f, 0)), 0.0f, 1e-4f);  // at the exit
    EXPECT_FALSE(rb_->is_kinematic);
    EXPECT_FALSE(player_->get<Buoyancy>()->water_float);
}

TEST_F(SwimTest, TheFinishCountsOnlyDuringTheRaceAndFireballsOnlyWhileThereIsHp) {
    engine::object& race = spawn(R"({"name": "obj_100m", "components": [{"type": "cs_100m"}],
        "children": [{"name": "trigger_finish", "components": [{"type": "box_collider",
          "is_trigger": true}]}]})");
    auto* finish = race.find_child("trigger_finish")->get<engine::collider>();
    for (int vr : {0, 6}) {
        cs_main::vr = vr;
        cs_main::gui_state = "none";
        body_->on_trigger_enter(*finish);
        // The race ends: its victory banner shows and the event is over.
        EXPECT_EQ(cs_main::gui_state, vr == vr_race ? "announce" : "none") << vr;
        EXPECT_EQ(cs_main::vr, 0) << vr;
    }
    cs_main::gui_state = "none";
    cs_main::vr = 0;
    for (int hp : {0, 2}) {
        SCOPED_TRACE(hp);
        cs_main::player.hp = hp;
        engine::object& ball = spawn(R"({"name": "pf_fireball", "position": [0, 5, 0],
            "components": [{"type": "sphere_collider", "is_trigger": true}],
            "children": [{"name": "ps_expl", "active": false}]})");
        body_->on_trigger_enter(*ball.get<engine::collider>());
        EXPECT_EQ(ball.is_destroyed(), hp > 0);
        EXPECT_EQ(cs_main::player.hp, hp > 0 ? hp - 1 : 0);
        if (hp > 0) {
            engine::object* expl = w().find("ps_expl");
            ASSERT_NE(expl, nullptr);  // left behind, going off
            EXPECT_EQ(expl->parent(), nullptr);
        }
    }
}

// Running in deep water rings the body's floating ripples; walking, a cooling down splash or
// dry ground make none.
TEST_F(SwimTest, RunningInDeepWaterRipplesAroundTheBody) {
    engine::object& ripple = spawn(R"({"name": "pf_ripple", "components": [
        {"type": "particle_system", "play_on_awake": false}]})");
    player_->get<Buoyancy>()->pf_ripple = engine::ref<engine::object>(&ripple);
    auto& ps = *ripple.get<engine::particle_system>();
    cs_weather::weather = 0;
    cs_body::sit_state = posture::standing;
    struct row {
        float sea;
        const char* walk;
        int cooldown;
        int ripples;
    } rows[] = {
        {0.5f, "run", 0, 2}, {0.5f, "walk", 0, 0}, {0.5f, "run", 1, 0}, {0.0f, "run", 0, 0}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.walk + std::to_string(r.sea) + std::to_string(r.cooldown));
        body_->sea_level = r.sea;
        body_->walk_state = r.walk;
        body_->ps_cooldown = r.cooldown;
        const int before = ps.particle_count();
        body_->f_splashes();
        EXPECT_EQ(ps.particle_count() - before, r.ripples);
    }
}

}  // namespace
}  // namespace game
