// The manager across scene loads: the rig starts the game once and keeps working in a room
// that holds the player.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/data/data_folder.h"
#include "engine/physics/physics_world.h"
#include "game/avatar/cs_body.h"
#include "game/core/cs_main.h"
#include "tests/game/core/rig_fixture.h"

namespace game {
namespace {

class CsMainSceneTest : public testing::RigTest {};

TEST_F(CsMainSceneTest, TheRigStartsOnceAndFindsThePlayerInEachRoom) {
    ASSERT_TRUE(engine::data_folder::write_text("savesett.dat", R"({"aa":8})"));
    cs_main& m = start();
    ASSERT_EQ(cs_main::sett.aa, 8);
    // Once started, the settings file is not read again on a room's load.
    ASSERT_TRUE(engine::data_folder::write_text("savesett.dat", R"({"aa":2})"));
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
    EXPECT_EQ(cs_main::sett.aa, 8);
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
