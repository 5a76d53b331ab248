// The manager across scene loads: the rig starts the game once and keeps working in a room
// that holds the player.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/physics/physics_world.h"
#include "game/avatar/cs_body.h"
#include "game/core/cs_main.h"
#include "tests/game/core/rig_fixture.h"

namespace game {
namespace {

class CsMainSceneTest : public testing::RigTest {};

TEST_F(CsMainSceneTest, TheRigStartsOnceAndFindsThePlayerInEachRoom) {
    cs_main& m = start();
    w().keep_across_loads(*root);
    use_content("tests/fixtures/game/core2");
    ASSERT_TRUE(load_scene("core2_room"));
    step_frames(2);
    ASSERT_TRUE(m.obj_player);
    EXPECT_EQ(m.obj_player->name, "obj_player");
    // Free play: the player collides with loose objects.
    EXPECT_FALSE(w().system<engine::physics_world>().get_ignore_layer_collision(8, 9));
    cs_body::sit_state = 1;
    step_frames(1);
    EXPECT_TRUE(w().system<engine::physics_world>().get_ignore_layer_collision(8, 9));

    // A water-gun battle broken off in this room ends through its own defeat.
    cs_main::vr = 1;
    cs_main::gui_state = "nogui";
    press("tab");
    step_frames(1);
    EXPECT_EQ(cs_main::gui_state, "announce");

    ASSERT_TRUE(load_scene("core2_room"));
    step_frames(2);
    EXPECT_TRUE(m.obj_player);  // found again in the new room
    EXPECT_EQ(call_log::count("cs_save.f_load_sett"), 1);
}

TEST_F(CsMainSceneTest, BreakingOffTheBattleWithoutItsObjectStillEndsIt) {
    start();
    cs_main::vr = 1;
    cs_main::gui_state = "nogui";
    at("gui_vr").set_active(true);
    expect_error("without its object");
    press("tab");
    step_frames(1);
    EXPECT_EQ(cs_main::gui_state, "none");
    EXPECT_EQ(cs_main::vr, 0);
    EXPECT_FALSE(shown("gui_vr"));
}

}  // namespace
}  // namespace game
