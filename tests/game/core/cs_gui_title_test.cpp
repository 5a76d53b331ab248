/*
 * Walks through the title screen by calling its handlers in the order of play: main menu, way of
 * play, the player's step, the partner's step for the ways that have one, then the trip into a
 * scene. Results are read from the visible panels, the labels and the static state in cs_main. A
 * departure shows only as a scene name in cs_loader::level_to_load, which keeps its value until it
 * is cleared, so tests that act twice clear it in between. Side paths from the menu, such as
 * continuing a save, the gallery, the credits and turning the camera, have tests of their own.
 */
#include "game/core/cs_gui_title.h"

#include <gtest/gtest.h>

#include "engine/core/text.h"
#include "engine/data/data_folder.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_save.h"
#include "game/items/cs_inv_cell.h"
#include "tests/game/core/title_fixture.h"

namespace game::testing {
namespace {

class CsGuiTitleTest : public TitleTest {
protected:
    // Main menu, new game, way of play, the player's step.
    void to_player_step(int mode) {
        // The mode is set between the two panels because f_title_pre preselects the story; a mode
        // set before it would not show what the panel does with a later choice.
        open_title();
        title->f_title_pre();
        title->f_mode(mode);
        title->f_title_create();
    }
    // The text of the shared notice panel. It says nothing about whether the panel is visible, so
    // a test that cares about that has to check shown() as well.
    std::string notice() { return label("gui_misc/gui_req/gui_req_text"); }
};

TEST_F(CsGuiTitleTest, TheMainMenuResetsTheGameAndFramesThePlayersStand) {
    // Values that differ from a new game, so the checks below can pass only if opening the menu
    // really resets them: money 5 becomes 25000, day 6 becomes 1 and mode 0 becomes 2.
    cs_main::player.money = 5;
    cs_main::player.daycount = 6;
    cs_main::player.mode = 0;
    open_title();
    EXPECT_EQ(cs_main::player.money, 25000);
    EXPECT_EQ(cs_main::player.daycount, 1);
    EXPECT_EQ(cs_main::player.mode, 2);
    EXPECT_EQ(cs_main::gui_state, "disable");
    EXPECT_TRUE(shown("gui_title/gui_main_menu"));
    EXPECT_TRUE(shown("gui_title/gui_sett_btn"));
    for (const char* hidden : {"gui_pre", "gui_credits", "gui_create", "gui_create_chara",
                               "gui_create_menu", "gui_achievements", "gui_close"})
        EXPECT_FALSE(shown(std::string("gui_title/") + hidden)) << hidden;
    EXPECT_EQ(label("gui_title/gui_main_menu/gui_title_version/gui_text"), cs_main::version);
    EXPECT_EQ(label("gui_title/gui_main_menu/btn_new_game/gui_text"),
              cs_message::f_gui_string("newgame"));
    EXPECT_FALSE(player_model().active_self());
    EXPECT_FALSE(girl_model().active_self());
    EXPECT_FALSE(pillow_model().active_self());
    EXPECT_EQ(cs_camera::camera_lock, 6);
    EXPECT_EQ(cam->camera_target.get(), &stand("obj_base"));
    // The current angle is checked rather than the target: the camera has to stand at 30 as soon
    // as the menu opens, without a visible swing.
    EXPECT_NEAR(cam->camera_x_current, 30.0f, 1e-3f);
    EXPECT_TRUE(cam->tilt_shift);
}

TEST_F(CsGuiTitleTest, TheWayOfPlayPanelOpensOnTheStoryAndItsMarkerSlides) {
    open_title();
    title->f_title_pre();
    EXPECT_TRUE(shown("gui_title/gui_pre"));
    EXPECT_FALSE(shown("gui_title/gui_main_menu"));
    // The marker stands at -450 for the story and at 450 for mode 0, so the target alone tells
    // which way is preselected.
    EXPECT_EQ(title->select_x_target, -450.0f);
    EXPECT_EQ(label("gui_title/gui_pre/gui_desc"), cs_message::f_gui_string("gamedesc2"));
    EXPECT_EQ(label("gui_title/gui_pre/gui_header/gui_text"),
              engine::to_upper_utf8(cs_message::f_gui_string("newgame")));
    title->f_mode(0);
    // The partner number follows the mode at once: 9 for mode 0, and back to 0 when the story is
    // chosen again, so no partner is left over from trying the other way.
    EXPECT_EQ(cs_main::player.gfref, 9);
    EXPECT_EQ(label("gui_title/gui_pre/gui_desc"), cs_message::f_gui_string("gamedesc0"));
    // The marker has 900 units to cover from -450 to 450. Two seconds bring it within one unit,
    // which is why the check is a near one.
    step_seconds(2.0f);
    EXPECT_NEAR(ui::anchored_position(&at("gui_title/gui_pre/gui_select")).x, 450.0f, 1.0f);
    title->f_mode(2);
    EXPECT_EQ(cs_main::player.gfref, 0);
}

TEST_F(CsGuiTitleTest, ThePlayersStepShowsTheModelOnTheStandWithTheStoredChoices) {
    to_player_step(2);
    EXPECT_TRUE(shown("gui_title/gui_create"));
    EXPECT_TRUE(shown("gui_title/gui_create_menu"));
    EXPECT_TRUE(shown("gui_title/gui_create_menu/create_girl"));
    EXPECT_FALSE(shown("gui_title/gui_create_menu/create_pillow"));
    EXPECT_FALSE(shown("gui_title/gui_pre"));
    EXPECT_FALSE(cam->tilt_shift);
    EXPECT_EQ(cam->target_height, 0.8f);
    ASSERT_TRUE(player_model().active_self());
    EXPECT_TRUE(player_model().get<engine::rigidbody>()->is_kinematic);
    // Shod, the model stands on its soles at once.
    EXPECT_EQ(player_model().get<cs_body>()->shoes_offset, 0.015f);
    // 0.515 is the stand's 0.5 plus the sole offset of 0.015 checked above. No frame is stepped in
    // between, so the step itself has to place the model.
    EXPECT_NEAR(player_model().transform().position().y, 0.515f, 1e-4f);
    EXPECT_EQ(label("gui_title/gui_create/gui_cname/cname_legend_img/cname_legend"),
              cs_message::f_gui_string("myname"));
    EXPECT_EQ(create->obj_player.get(), &player_model());
    EXPECT_EQ(looks(player_model()).hair, "long");
}

TEST_F(CsGuiTitleTest, TheStorySkipsThePartnerStepAndTravelsToTheIntro) {
    to_player_step(2);
    // Only the hair is changed, to 622. The other looks copied into the player by f_title_chara
    // are those of the default id 46: brown, shape 4, blue and size 0.0.
    create->f_active_hair(622);
    title->f_title_chara();
    EXPECT_EQ(cs_main::player.pname, "Taro");
    EXPECT_EQ(cs_main::player.hair, "ponytail");
    EXPECT_EQ(cs_main::player.hcolor, "brown");
    EXPECT_EQ(cs_main::player.eyes, 4);
    EXPECT_EQ(cs_main::player.ecolor, "blue");
    EXPECT_EQ(cs_main::player.bscale, 0.0f);
    EXPECT_FALSE(shown("gui_title/gui_create_chara"));
    // The girl still takes her field's name, and her tastes are drawn once, at the start.
    EXPECT_EQ(cs_main::girls[9].name, "Hana");
    EXPECT_FALSE(cs_main::girls[9].favfood.empty());
    EXPECT_EQ(cs_main::player.mode, 2);
    // The story begins without a partner, so gfref has to be 0 even though girl 9 has just been
    // given a name and tastes.
    EXPECT_EQ(cs_main::player.gfref, 0);
    EXPECT_EQ(cs_main::player.timecount, 8.0f);
    EXPECT_EQ(cs_loader::level_to_load, "scene_intro");
    EXPECT_EQ(cs_loader::load_kind, "level");
    EXPECT_EQ(cs_main::gui_state, "disable");
}

TEST_F(CsGuiTitleTest, ThePartnerWayCreatesTheGirlOrThePillowAndStartsAtHome) {
    to_player_step(0);
    // With mode 0 the same call that starts the story only moves on to the second stand; the trip
    // waits for f_title_final.
    title->f_title_chara();
    EXPECT_FALSE(shown("gui_title/gui_create"));
    EXPECT_TRUE(shown("gui_title/gui_create_chara"));
    EXPECT_EQ(cam->camera_target.get(), &stand("obj_base1"));
    EXPECT_TRUE(girl_model().active_self());
    EXPECT_EQ(label("gui_title/gui_create_chara/gui_cname_chara/cname_legend_img/cname_legend"),
              cs_message::f_gui_string("charaname"));
    EXPECT_EQ(cs_main::player.mode, 0);
    EXPECT_EQ(cs_main::player.gfref, 9);

    create->f_active_chara(1);
    EXPECT_EQ(cs_main::player.mode, 1);
    EXPECT_EQ(cs_main::player.gfref, 8);
    // The typed name goes to entry 9 and entry 8 alike, although the pillow is the chosen partner
    // at this point.
    field("gui_title/gui_create_chara/gui_cname_chara/cname_input").set_text("Mochi");
    title->f_title_final();
    EXPECT_EQ(cs_main::girls[9].name, "Mochi");
    EXPECT_EQ(cs_main::girls[8].name, "Mochi");
    // The girl's model kept the creation defaults.
    EXPECT_EQ(cs_main::girls[9].hair, "2tail");
    EXPECT_EQ(cs_main::girls[9].hcolor, "black");
    EXPECT_EQ(cs_main::girls[9].eyes, 4);
    EXPECT_EQ(cs_main::girls[9].ecolor, "blue");
    EXPECT_EQ(cs_loader::level_to_load, "scene_apart");
    // The partner way takes no rewards.
    EXPECT_EQ(cs_main::storage.inventory[5], "0");
}

TEST_F(CsGuiTitleTest, TypedNamesLoseMarkupAndControlsAndStopAtSixteenCharacters) {
    // Only the angle brackets go, not the tag's letters, so "<b>Ai</b>" becomes "bAi/b". Control
    // characters vanish wherever they stand and outer spaces are trimmed. The limit counts
    // characters, not bytes: the Japanese row has 18 characters of three bytes each and keeps 16,
    // with none cut in half.
    struct row {
        const char* typed;
        const char* kept;
    } rows[] = {
        {"Taro", "Taro"},
        {"  Taro  ", "Taro"},
        {"<b>Ai</b>", "bAi/b"},
        {"Ta\tr\no\x7f", "Taro"},
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnop"},
        {"さくらさくらさくらさくらさくらさくら", "さくらさくらさくらさくらさくらさ"},
        {"<>", ""},
        {"   ", ""},
        {"", ""},
    };
    for (const row& r : rows) EXPECT_EQ(cs_gui_title::f_clean_name(r.typed), r.kept) << r.typed;
}

TEST_F(CsGuiTitleTest, AnEmptyNameIsRefusedOnEitherStep) {
    to_player_step(0);
    // The field is not blank, but cleaning removes all three characters, so the check has to look
    // at the cleaned name and not at the typed one.
    field("gui_title/gui_create/gui_cname/cname_input").set_text("<\x01>");
    title->f_title_chara();
    EXPECT_EQ(notice(), cs_message::f_gui_string("cnameerror"));
    EXPECT_TRUE(shown("gui_title/gui_create"));
    EXPECT_FALSE(shown("gui_title/gui_create_chara"));
    EXPECT_EQ(cs_main::gui_state, "disable");  // the notice keeps the title's input off

    field("gui_title/gui_create/gui_cname/cname_input").set_text("Ren");
    title->f_title_chara();
    EXPECT_EQ(cs_main::player.pname, "Ren");
    field("gui_title/gui_create_chara/gui_cname_chara/cname_input").set_text(" ");
    // The scene name is static, so it is emptied first; an empty string afterwards then proves
    // that the refusal started no trip.
    cs_loader::level_to_load.clear();
    title->f_title_final();
    EXPECT_EQ(cs_loader::level_to_load, "");
    EXPECT_TRUE(shown("gui_misc/gui_req"));
    EXPECT_EQ(notice(), cs_message::f_gui_string("cnameerror"));
}

TEST_F(CsGuiTitleTest, TheStoryPutsTheRewardsOfReachedEndingsIntoTheBag) {
    to_player_step(2);
    // Endings 1 and 3 are reached and the ones between are not. The rewards are packed without
    // gaps into slots 5 and 6, right behind the item in slot 4, and slot 7 stays empty.
    cs_main::sett.achievements[1] = "90010";
    cs_main::sett.achievements[3] = "93020";
    title->f_title_chara();
    EXPECT_EQ(cs_main::storage.inventory[4], "94003");
    EXPECT_EQ(cs_main::storage.inventory[5], "90010");
    EXPECT_EQ(cs_main::storage.inventory[6], "93020");
    EXPECT_EQ(cs_main::storage.inventory[7], "0");
}

TEST_F(CsGuiTitleTest, RewardsStopAtTheLastBagSlot) {
    to_player_step(2);
    // Fills slots 5 to 17 and leaves 18 and 19 free, while every ending has a reward to give. Two
    // fit, the rest are dropped, the bag keeps its 20 slots and the trip still starts.
    for (int i = 5; i < 18; ++i) cs_main::storage.inventory[static_cast<std::size_t>(i)] = "99999";
    for (auto& a : cs_main::sett.achievements) a = "90016";
    title->f_title_chara();
    EXPECT_EQ(cs_main::storage.inventory[18], "90016");
    EXPECT_EQ(cs_main::storage.inventory[19], "90016");
    EXPECT_EQ(cs_main::storage.inventory.size(), 20u);
    EXPECT_EQ(cs_loader::level_to_load, "scene_intro");
}

TEST_F(CsGuiTitleTest, ContinueShowsNosaveOrBadsaveAndStaysOnTheTitle) {
    open_title();
    // Slot 1 has no file yet, which must give a different notice from the unreadable file written
    // to slot 2 below. In both cases no scene may be requested.
    title->f_continue_btn(1);
    EXPECT_EQ(notice(), cs_message::f_gui_string("nosave"));
    EXPECT_TRUE(cs_loader::level_to_load.empty()) << cs_loader::level_to_load;

    engine::data_folder::write_text(cs_save::slot_file(2), "not a save");
    title->f_continue_btn(2);
    EXPECT_EQ(notice(), cs_message::f_gui_string("badsave"));
    EXPECT_TRUE(cs_loader::level_to_load.empty());
}

TEST_F(CsGuiTitleTest, ContinueTravelsToTheSchoolOnlyOnTheStorysLastDayWithAPartner) {
    // The first row meets all three conditions for the school: story mode, a partner other than 0,
    // and day 8. The second and third rows each break one of them, the partner and the day; the
    // last two are the other ways of play.
    struct row {
        int mode, gfref, daycount;
        const char* scene;
    } rows[] = {{2, 3, 8, "scene_school"},
                {2, 0, 8, "scene_apart"},
                {2, 3, 7, "scene_apart"},
                {0, 9, 8, "scene_apart"},
                {1, 8, 2, "scene_apart"}};
    auto* save = root->get<cs_save>();
    expect_error("preview");
    for (const row& r : rows) {
        cs_main::player.mode = r.mode;
        cs_main::player.gfref = r.gfref;
        cs_main::player.daycount = r.daycount;
        save->f_save_game(1);
        open_title();  // the menu resets; the slot brings the game back
        // Without this the scene of the row before would still stand here, and a continue that did
        // nothing could pass.
        cs_loader::level_to_load.clear();
        title->f_continue_btn(1);
        EXPECT_EQ(cs_loader::level_to_load, r.scene) << r.mode << r.gfref << r.daycount;
        EXPECT_EQ(cs_main::player.daycount, r.daycount);
        EXPECT_FALSE(cam->tilt_shift);
    }
}

TEST_F(CsGuiTitleTest, TheGalleryShowsTheRewardsAndItsInfoBoxHidesAndRestoresIt) {
    open_title();
    // The index ties three things together: ending 2 fills gui_cell_big2, and its legend uses the
    // name of girl 2. Cell 1 has no ending and shows "0".
    cs_main::sett.achievements[2] = "90606";
    cs_main::girls[2].name = "Mei";
    title->f_achievements();
    EXPECT_EQ(cs_main::gui_state, "achievements");
    EXPECT_TRUE(shown("gui_title/gui_achievements"));
    EXPECT_TRUE(shown("gui_title/gui_close"));
    EXPECT_FALSE(shown("gui_title/gui_main_menu"));
    auto* cell = at("gui_title/gui_achievements/gui_cell_big2/pf_inv_cell").get<cs_inv_cell>();
    EXPECT_EQ(cell->cell_value, "90606");
    EXPECT_EQ(
        at("gui_title/gui_achievements/gui_cell_big1/pf_inv_cell").get<cs_inv_cell>()->cell_value,
        "0");
    EXPECT_EQ(label("gui_title/gui_achievements/gui_cell_big2/gui_legend/gui_text"),
              cs_message::f_gui_string("getending", "Mei"));
    // The eighth legend uses the translated word for the pillow, in lower case, where the others
    // have a girl's name.
    EXPECT_EQ(label("gui_title/gui_achievements/gui_cell_big8/gui_legend/gui_text"),
              cs_message::f_gui_string(
                  "getending", engine::to_lower_utf8(cs_message::f_gui_string("dakimakura"))));

    // The info box's preview over the gallery.
    title->f_achievements_hide();
    EXPECT_FALSE(shown("gui_title/gui_achievements"));
    engine::object& preview = spawn(R"({"name": "obj_preview"})");
    cs_main::action_details = engine::ref<engine::object>(&preview);
    cam->blur = true;
    title->f_achievements_close();
    EXPECT_TRUE(shown("gui_title/gui_achievements"));
    EXPECT_FALSE(cs_main::action_details);
    EXPECT_FALSE(cam->blur);
    EXPECT_EQ(w().find("obj_preview"), nullptr);
    EXPECT_EQ(cs_main::gui_state, "achievements");

    title->f_achievements_close();
    EXPECT_EQ(cs_main::gui_state, "disable");
    EXPECT_TRUE(shown("gui_title/gui_main_menu"));
}

TEST_F(CsGuiTitleTest, HoldingATurnControlTurnsUntilTheButtonIsReleased) {
    open_title();
    const float start = cam->camera_x_target;
    // The button has to be down before the handler runs, since the turn goes on only while it is
    // held. The target then moves 50 degrees in one second.
    hold("mouse 0");
    title->f_camera_rotate(1);
    step_seconds(1.0f);
    EXPECT_NEAR(cam->camera_x_target - start, 50.0f, 2.0f);
    release("mouse 0");
    // Gives the title frames in which to notice the release. After that the target must not move
    // at all, hence the exact comparison further down.
    step_frames(2);
    EXPECT_EQ(title->btn_hold, "none");
    const float stopped = cam->camera_x_target;
    step_frames(10);
    EXPECT_EQ(cam->camera_x_target, stopped);
    // A press without holding turns by one frame's worth.
    title->f_camera_rotate(-1);
    step_frames(3);
    // One frame's worth is 50 / 60, about 0.83 degrees. The tolerance of 0.5 rejects no turn at
    // all as well as two frames' worth, although three frames pass.
    EXPECT_NEAR(cam->camera_x_target - stopped, -50.0f * frame_delta, 0.5f);
}

TEST_F(CsGuiTitleTest, ReturnFocusesTheNameFieldOfTheShownStep) {
    to_player_step(2);
    auto& name = field("gui_title/gui_create/gui_cname/cname_input");
    // Opening the step does not focus the field by itself, so the focus checked below can come
    // only from the key.
    EXPECT_FALSE(name.is_focused());
    press("return");
    step_frames(1);
    EXPECT_TRUE(name.is_focused());
}

TEST_F(CsGuiTitleTest, CreditsAndTheBackdropHideTheMenu) {
    open_title();
    title->f_credits_btn();
    EXPECT_TRUE(shown("gui_title/gui_credits"));
    EXPECT_FALSE(shown("gui_title/gui_main_menu"));
    EXPECT_EQ(label("gui_title/gui_credits/gui_header/gui_text"),
              cs_message::f_gui_string("credits"));
    // Set by hand so the check below shows that the backdrop leaves the state as it found it,
    // while it still hides the panels and keeps the camera locked.
    cs_main::gui_state = "none";
    title->f_title_disclai1mer();
    EXPECT_FALSE(shown("gui_title/gui_credits"));
    EXPECT_FALSE(shown("gui_title/gui_sett_btn"));
    EXPECT_EQ(cs_main::gui_state, "none");
    EXPECT_EQ(cs_camera::camera_lock, 6);
    title->f_quit_btn();
    EXPECT_TRUE(w().quit_requested());
}

}  // namespace
}  // namespace game::testing
