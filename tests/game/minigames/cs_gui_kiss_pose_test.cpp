// Where the kissing pair stands, how far the avatar leans and the pocky stick between them.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/world.h"
#include "game/avatar/cs_body.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "game/looks/cs_customize.h"
#include "game/minigames/cs_gui_kiss.h"
#include "tests/game/minigames/minigame_fixture.h"

namespace game::testing {
namespace {

// Both heads start at world height 1.5: the avatar's is 1.5 above 0, and hers is 1.4 above 0.1.
// The head bones and the game's two references are filled in by hand, so that the kiss works on
// exactly these objects.
class CsGuiKissPoseTest : public MinigameTest {
protected:
    void SetUp() override {
        MinigameTest::SetUp();
        cs_main::player.gfref = 2;
        player = &spawn(R"({"name": "obj_player", "position": [0, 0, 2],
            "components": [{"type": "cs_body"}, {"type": "cs_customize"},
                           {"type": "rigidbody", "use_gravity": false}],
            "children": [{"name": "head", "position": [0, 1.5, 0]}]})");
        chara = &spawn(R"({"name": "obj_chara", "position": [0, 0.1, 0],
            "components": [{"type": "cs_chara"}, {"type": "cs_customize"},
                           {"type": "rigidbody", "use_gravity": false}],
            "children": [{"name": "head", "position": [0, 1.4, 0]}]})");
        player->get<cs_body>()->head_bone = engine::ref<engine::object>(player->find_child("head"));
        chara->get<cs_chara>()->head_bone = engine::ref<engine::object>(chara->find_child("head"));
        at("gui_kiss").set_active(true);
        game = at("gui_kiss").get<cs_gui_kiss>();
        game->obj_player = engine::ref<engine::object>(player);
        game->obj_chara = engine::ref<engine::object>(chara);
    }
    void sizes(float mine, float hers) {
        player->get<cs_customize>()->bscale = mine;
        chara->get<cs_customize>()->bscale = hers;
    }
    engine::object* player = nullptr;
    engine::object* chara = nullptr;
    cs_gui_kiss* game = nullptr;
};

// Her own height of 0.1 is the base, and a shoe difference of 1 shifts the avatar by 0.015 the
// other way: -1 gives 0.115 and 1 gives 0.085. He stands 0.363 in front of her, turned by 180
// degrees to look back at her.
TEST_F(CsGuiKissPoseTest, StandingTheAvatarFacesHerAndMatchesHerShoes) {
    struct row {
        float shoe_diff, height;
    } rows[] = {{-1.0f, 0.115f}, {0.0f, 0.1f}, {1.0f, 0.085f}};
    for (const row& r : rows) {
        // The previous row left the avatar in the kissing place, so he goes back to his starting
        // distance first.
        player->transform().set_position(engine::vec3(0, 0, 2));
        cs_gui_kiss::kiss_mode = 0;
        cs_main::shoe_diff = r.shoe_diff;
        game->f_kiss_kiss();
        const engine::vec3 p = player->transform().position();
        EXPECT_NEAR(p.x, 0.0f, 1e-5f);
        EXPECT_NEAR(p.z, 0.363f, 1e-5f);
        EXPECT_NEAR(p.y, r.height, 1e-5f) << r.shoe_diff;
        EXPECT_NEAR(player->transform().euler_angles().y, 180.0f, 1e-3f);
        // Both bodies are made kinematic, so physics cannot push the pair apart while they stand
        // this close.
        EXPECT_TRUE(player->get<engine::rigidbody>()->is_kinematic);
        EXPECT_TRUE(chara->get<engine::rigidbody>()->is_kinematic);
        EXPECT_TRUE(chara->get<cs_customize>()->kiss_activated);
    }
}

// The lean is 15 * (1 + the smaller size). Sizes 0.1 and 0.05 give 15 * 1.05 = 15.75 either way
// round, and a size of 0 on one side leaves 15. The last row, mode 1 with index 8, does not follow
// this: the smaller size there is 0, yet 13.5 is expected.
TEST_F(CsGuiKissPoseTest, TheLeanGrowsWithTheSmallerBody) {
    struct row {
        int mode;
        float mine, hers, lean;
    } rows[] = {{0, 0.0f, 0.0f, 15.0f},
                {0, 0.1f, 0.05f, 15.75f},
                {0, 0.05f, 0.1f, 15.75f},
                {2, 0.0f, 0.1f, 15.0f},
                {1, 0.1f, 0.0f, 13.5f}};
    for (const row& r : rows) {
        cs_gui_kiss::kiss_mode = r.mode;
        sizes(r.mine, r.hers);
        cs_main::player.gfref = r.mode == 1 ? 8 : 2;
        game->f_kiss_kiss();
        EXPECT_FLOAT_EQ(cs_body::kiss_angle_target, r.lean) << r.mode << " " << r.mine;
    }
}

TEST_F(CsGuiKissPoseTest, ThePockyStickJoinsTheHeadsPausesTheKissAndIsEatenUp) {
    engine::object& stick_template = spawn(R"({"name": "pf_pstick", "active": false,
        "components": [{"type": "mesh_renderer", "mesh": "builtin/cylinder",
                        "materials": [{"properties": {"_Color": "#FFFFFF"}}]}]})");
    game->pf_pstick = engine::ref<engine::object>(&stick_template);
    cs_gui_kiss::kiss_mode = 2;
    cs_gui_kiss::pocky_kind = "31022";
    // Makes sure the target is absent beforehand, so that finding it afterwards shows
    // f_pstick_create added it to her head.
    ASSERT_EQ(chara->find_child("head/pocky_target"), nullptr);
    game->f_pstick_create();
    engine::object* target = chara->find_child("head/pocky_target");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->transform().local_position(), engine::vec3(0, 0.0001f, 0.00105f));
    engine::object* stick = game->obj_pstick.get();
    ASSERT_NE(stick, nullptr);
    // The stick hangs on the avatar's head and so moves with him, while the target at its other
    // end belongs to her head.
    EXPECT_EQ(stick->parent(), player->find_child("head"));
    EXPECT_EQ(stick->transform().local_position(), engine::vec3(0, 0.0001f, 0.001f));
    const engine::colour c = stick->get<engine::renderer>()->materials()[0]->colours().at("_Color");
    // The template is white, so these values show that the colour for this pocky_kind was applied.
    // Colours are stored from 0 to 1 and are scaled by 255 to compare them as bytes.
    EXPECT_NEAR(c.g * 255.0f, 64.0f, 1e-3f);
    EXPECT_NEAR(c.r * 255.0f, 14.0f, 1e-3f);

    // Heads 0.05 apart in the first kiss stage: the kiss pauses.
    player->find_child("head")->transform().set_position(engine::vec3(0, 1.5f, 0.05f));
    chara->find_child("head")->transform().set_position(engine::vec3(0, 1.5f, 0.0f));
    // The same head distance is tested in two stages. In stage 1 the speed drops to 0 and the
    // stick stays, while in stage 3 the stick is gone after one frame. The pointer taken from it
    // above must not be used after that.
    cs_gui_kiss::kiss_state = 1;
    step_frames(1);
    EXPECT_EQ(game->kiss_speed, 0.0f);
    EXPECT_TRUE(game->obj_pstick);
    cs_gui_kiss::kiss_state = 3;
    step_frames(1);
    EXPECT_FALSE(game->obj_pstick);
}

TEST_F(CsGuiKissPoseTest, ThePillowAndTheSnackKissGetNoStick) {
    engine::object& stick_template = spawn(R"({"name": "pf_pstick", "active": false})");
    game->pf_pstick = engine::ref<engine::object>(&stick_template);
    // The template and a pocky kind are both set, so it is the mode alone that keeps the stick
    // from being made.
    for (int mode : {1, 3}) {
        cs_gui_kiss::kiss_mode = mode;
        cs_gui_kiss::pocky_kind = "31021";
        game->f_pstick_create();
        EXPECT_FALSE(game->obj_pstick) << mode;
    }
}

}  // namespace
}  // namespace game::testing
