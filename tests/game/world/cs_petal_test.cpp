/*
 * Drops petals from an emitter and checks the limits on their number and distance, the kick a
 * passing body gives them and their removal with age. SetUp places a player 70 units from the
 * emitter and a template petal far below. The tests call f_drop and on_trigger_enter directly, so
 * neither a drop timer nor a real collision is needed.
 */
#include "game/world/cs_petal.h"

#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/world/cs_petal_create.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

using engine::object;
using engine::vec3;

class CsPetalTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        player = &spawn(R"({"name": "obj_player", "position": [0, 0, 70], "components": [
            {"type": "sphere_collider", "radius": 0.3}, {"type": "rigidbody", "use_gravity": false}]})");
        // The template is marked as not destructible, and it lies well away from both the emitter
        // and the player.
        spawn(R"({"name": "pf_petal", "position": [0, -50, 0], "components": [
            {"type": "sphere_collider", "radius": 0.05, "is_trigger": true},
            {"type": "rigidbody", "use_gravity": false}, {"type": "cs_petal", "destructible": false}]})");
        emitter = &spawn(R"({"name": "petals", "components": [
            {"type": "cs_petal_create", "pf_petal": "pf_petal"}]})");
        step_frames(1);
    }
    object* player = nullptr;
    object* emitter = nullptr;
};

TEST_F(CsPetalTest, AnEmitterNearThePlayerHoldsUpToThirtyFivePetals) {
    auto& e = *emitter->get<cs_petal_create>();
    // Forty attempts exceed the limit of 35, so the last five must add nothing.
    for (int i = 0; i < 40; ++i) e.f_drop();
    ASSERT_EQ(emitter->child_count(), 35u);
    for (const object* p : emitter->children()) {
        EXPECT_EQ(p->layer(), 13);
        const float s = p->transform().local_scale().x;
        EXPECT_TRUE(s >= 50.0f && s <= 74.0f) << s;
        EXPECT_LE(std::abs(p->transform().position().x), 3.0f);
    }
    // Removing one petal makes room under the limit, so the refused drop at 76 units can only be
    // due to distance. At 70 units drops were still accepted.
    w().destroy(emitter->child(0));
    player->transform().set_position({0.0f, 0.0f, 76.0f});
    step_frames(1);
    e.f_drop();
    EXPECT_EQ(emitter->child_count(), 34u);  // too far from the player
}

TEST_F(CsPetalTest, APasserByKicksAPetalOnceAndItSettlesAfterThreeSeconds) {
    emitter->get<cs_petal_create>()->f_drop();
    object& petal = *emitter->child(0);
    auto& p = *petal.get<cs_petal>();
    auto& body = *player->get<engine::rigidbody>();
    auto& player_col = *player->get<engine::sphere_collider>();
    body.set_velocity({0.1f, 0.0f, 0.0f});
    step_frames(2);
    // The player is still 70 units away; the call stands in for the contact, and the body's
    // velocity decides whether it kicks.
    p.on_trigger_enter(player_col);
    EXPECT_EQ(p.step, 0);  // a slow mover does not kick
    body.set_velocity({2.0f, 0.0f, 0.0f});
    step_frames(2);
    p.on_trigger_enter(player_col);
    EXPECT_EQ(p.step, 1);
    // A petal is on layer 2 while kicked up and returns to layer 13 when it settles.
    EXPECT_EQ(petal.layer(), 2);
    step_frames(1);
    const vec3 kicked = petal.get<engine::rigidbody>()->velocity();
    EXPECT_GT(kicked.y, 0.0f);
    p.on_trigger_enter(player_col);  // no second kick while up
    step_frames(1);
    // With gravity off the velocity should hardly change in one frame, so a second kick would show
    // as a jump.
    EXPECT_LT(glm::distance(petal.get<engine::rigidbody>()->velocity(), kicked), 1e-3f);
    step_seconds(3.1f);
    EXPECT_EQ(p.step, 0);
    EXPECT_EQ(petal.layer(), 13);
}

TEST_F(CsPetalTest, APetalFadesAwayTwoMinutesOn) {
    object& petal = spawn(R"({"name": "petal", "components": [
        {"type": "mesh_renderer"}, {"type": "cs_petal"}]})");
    step_seconds(119.0f);
    EXPECT_FALSE(petal.is_destroyed());
    // This passes the 120 s mark and leaves another 110/60 s, about 1.8 s, for the fade. The petal
    // is then looked up by name, since the reference may no longer be valid.
    step_seconds(1.0f + 110.0f / 60.0f);
    EXPECT_EQ(w().find("petal"), nullptr);
}

}  // namespace
}  // namespace game
