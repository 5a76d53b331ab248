/*
 * Puts the started game into a given state, closes, resets or opens panels, and checks what is
 * left behind: gui_state, the partner's score, the panels shown and the camera lock. Many tests
 * write the static members of cs_main directly and then call one method such as f_close_all, so no
 * menu has to be walked through first. Static values carry over from one table row to the next,
 * which is why the loops set again what a row depends on before its call. The fixture runs before
 * each test and supplies the started cs_main, the companion object and the partner index.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/avatar/cs_camera.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_phone.h"
#include "game/items/cs_gui_inv.h"
#include "game/minigames/cs_book.h"
#include "game/minigames/cs_gui_kiss.h"
#include "tests/game/core/rig_fixture.h"

namespace game {
namespace {

// The companion is spawned only after start() has returned the cs_main that must hold it. gfref 2
// makes girls[2] the current partner, which is why the tests read and write that entry of the
// roster.
class CsMainGuiTest : public testing::RigTest {
protected:
    void SetUp() override {
        RigTest::SetUp();
        m = &start();
        engine::object& chara =
            spawn(R"({"name": "obj_chara", "components": [{"type": "cs_chara"}]})");
        m->obj_chara = engine::ref<engine::object>(&chara);
        cs_main::player.gfref = 2;
    }
    // Null until SetUp has run; the fixture does not own it.
    cs_main* m = nullptr;
};

// One table covers f_close_all for many states. For "nogui" the state alone does not choose the
// exit: vr tells which event is running, and for 1 and 3 the result also depends on whether the
// event's object exists.
TEST_F(CsMainGuiTest, EveryStateHasItsExit) {
    struct row {
        const char* state;
        int vr;
        const char* scene;  // object the exit needs, spawned first ("" none)
        const char* after;  // gui_state afterwards
        float intimacy;     // change of the partner's score
        bool new_game;      // it ends at the title menu, which starts a new game
    } rows[] = {
        {"none", 0, "", "none", 0.0f, false},
        {"final", 0, "", "disable", 0.0f, false},
        {"exit", 0, "", "disable", 0.0f, false},
        {"rent", 0, "", "map", 0.0f, false},
        {"settings", 0, "", "disable", 0.0f, true},
        {"achievements", 0, "", "disable", 0.0f, true},
        {"hair_player", 0, "", "none", 0.0f, false},
        {"phone_zoom", 0, "", "none", 0.0f, false},  // the camera itself: its own test below
        {"piano", 0, "", "message", -1.0f, false},
        {"pianotest", 0, "", "none", 0.0f, false},
        {"kiss", 0, "", "message", -1.0f, false},
        {"date", 0, "", "message", -1.0f, false},
        {"nogui", 1, R"({"name": "trigger_wg", "components": [{"type": "cs_wg"}]})", "announce",
         0.0f, false},
        {"nogui", 1, "", "none", 0.0f, false},  // the battle's object is gone: it ends anyway
        {"nogui", 2, "", "message", -1.0f, false},
        {"nogui", 3, R"({"name": "trigger_hs", "components": [{"type": "cs_hideseek"}]})",
         "message", -1.0f, false},  // given up counts as lost
        {"nogui", 3, "", "none", 0.0f, false},
        {"nogui", 4, "", "none", 0.0f, false},
        {"nogui", 0, "", "none", 0.0f, false},
        {"nogui", 5, "", "none", 0.0f, false},      // the cafe job keeps running
        {"book_test", 0, "", "none", 0.0f, false},  // the seat menu: the action button's test
        {"eat", 0, "", "none", 0.0f, false},
        {"crayon", 0, "", "none", 0.0f, false},
        {"inv_player", 0, "", "none", 0.0f, false},  // its cells go (below)
    };
    // The rows run in one game, so a value left by one would leak into the next.
    for (const row& r : rows) {
        // Testing the first character tells an empty string from a description, so rows with ""
        // spawn nothing and leave extra null.
        engine::object* extra = *r.scene ? &spawn(r.scene) : nullptr;
        // Leaving the title's settings or endings opens the main menu, which starts a new
        // game: the partner is set again for every row.
        cs_main::player.gfref = 2;
        // Starting from 10 makes both outcomes visible: a lost activity leaves 9, while a new game
        // leaves 0.
        cs_main::girls[2].score = 10.0f;
        cs_main::gui_state = r.state;
        cs_main::vr = r.vr;
        const bool inventory = std::string(r.state) == "inv_player";
        if (inventory) {
            // The cells have to exist before the close, otherwise finding none afterwards would
            // prove nothing.
            at("gui_inv").set_active(true);
            at("gui_inv").get<cs_gui_inv>()->f_inv_appear("inv_player");
            EXPECT_FALSE(w().find_all_with_tag("tag_inv_cell").empty());
        }
        m->f_close_all();
        if (inventory) {
            EXPECT_TRUE(w().find_all_with_tag("tag_inv_cell").empty());
        }
        // The state and event number are printed on failure because several rows share the state
        // "nogui".
        EXPECT_EQ(cs_main::gui_state, r.after) << r.state << " " << r.vr;
        // The title's menu makes a new game: the roster starts again from its records.
        EXPECT_EQ(cs_main::girls[2].score, r.new_game ? 0.0f : 10.0f + r.intimacy)
            << r.state << " " << r.vr;
        if (std::string(r.state) == "kiss") {
            EXPECT_EQ(cs_gui_kiss::kiss_state, -1);  // the game was cleared
        }
        // These three events must be switched off by the exit, even when their object is gone.
        if (r.vr == 1 || r.vr == 3 || r.vr == 4) {
            EXPECT_EQ(cs_main::vr, 0) << r.state << " " << r.vr;
        }
        const std::string after = r.after;
        // The announcement row is left out here, as is the job with vr 5, whose panel is expected
        // to be visible.
        if (r.vr != 5 && after != "announce") {
            EXPECT_FALSE(shown("gui_vr")) << r.state << r.vr;
        }
        if (r.vr == 5) {
            EXPECT_TRUE(shown("gui_vr"));  // its counters come back
        }
        // The toolbar is expected back wherever the exit does not end in "disable".
        if (after != "disable") {
            EXPECT_TRUE(shown("gui_toolbar")) << r.state;
        }
        // The object must not outlive its row: the second row with vr 1 expects "none" precisely
        // because no trigger_wg is there. Clearing vr also stops the job of row 5 from reaching
        // the next row.
        if (extra) w().destroy(extra);
        cs_main::vr = 0;
        step_frames(1);
    }
}

// Both camera states are reached through the phone's own methods rather than by writing gui_state,
// so that the camera and its render texture really are on before the close.
TEST_F(CsMainGuiTest, ClosingThePhoneCameraSwitchesItOffAndPutsThePhoneAway) {
    engine::object& panel = at("gui_phone");
    auto* phone = panel.get<cs_phone>();
    // The selfie needs an avatar with room in front of it.
    m->obj_player = engine::ref<engine::object>(&spawn(R"({"name": "obj_player", "layer": 8})"));
    // The selfie is entered from the zoom view, so the second pass repeats the first one's steps
    // and adds f_selfie. The panel is activated again because the previous close hid it.
    for (const char* state : {"phone_zoom", "phone_selfie"}) {
        panel.set_active(true);
        phone->f_appear();
        phone->f_camera_btn();
        if (std::string(state) == "phone_selfie") phone->f_selfie();
        // ASSERT ends the test here if the camera did not start, since the checks after the close
        // would then pass for the wrong reason.
        ASSERT_EQ(cs_main::gui_state, state);
        ASSERT_TRUE(phone->cam_update);
        ASSERT_TRUE(phone->render_tex);
        m->f_close_all();
        EXPECT_EQ(cs_main::gui_state, "none") << state;
        EXPECT_FALSE(phone->cam_update) << state;
        EXPECT_FALSE(phone->render_tex) << state;
        EXPECT_FALSE(shown("gui_phone")) << state;
    }
}

// Two exits leave the scene, and the request is read from the static fields of cs_loader.
TEST_F(CsMainGuiTest, TravelExitsAskTheLoader) {
    cs_main::gui_state = "final";
    m->f_close_all();
    EXPECT_EQ(cs_main::player.daycount, 8);
    EXPECT_EQ(cs_loader::level_to_load, "scene_jinja");
    EXPECT_EQ(cs_loader::load_kind, "level");
    // The second exit starts from day count 8 left by the first, so the 0 below shows a real
    // reset.
    cs_main::gui_state = "exit";
    m->f_close_all();
    EXPECT_EQ(cs_main::player.daycount, 0);
    EXPECT_EQ(cs_loader::level_to_load, "scene_start");
}

// With kiss_mode 3 the close takes no point and shows no message: 5 stays 5, where the "kiss" row
// of the table above loses 1 and ends in "message".
TEST_F(CsMainGuiTest, TheSimKissCostsNothing) {
    cs_gui_kiss::kiss_mode = 3;
    cs_main::girls[2].score = 5.0f;
    cs_main::gui_state = "kiss";
    m->f_close_all();
    EXPECT_EQ(cs_main::gui_state, "none");
    EXPECT_EQ(cs_main::girls[2].score, 5.0f);
}

// "ufo" is given up on a plain close, but "wait" survives it and ends only when her hair panel
// closes. The last two rows differ in nothing but the state.
TEST_F(CsMainGuiTest, CompanionBehavioursReturnToFollowing) {
    struct row {
        const char* state;
        const char* before;
        const char* after;
    } rows[] = {
        {"none", "ufo", "follow"}, {"hair_chara", "wait", "follow"}, {"none", "wait", "wait"}};
    for (const row& r : rows) {
        cs_chara::behavior = r.before;
        cs_main::gui_state = r.state;
        m->f_close_all();
        EXPECT_EQ(cs_chara::behavior, r.after) << r.state << " " << r.before;
    }
}

// A slot holding "0" is empty. With a full bag the item stays in the sale slot, yet the spot is
// released in both cases.
TEST_F(CsMainGuiTest, ClosingTheSaleReturnsTheItemWhenTheBagHasRoom) {
    engine::object& spot = spawn(R"({"name": "trigger_sell"})");
    struct row {
        bool bag_full;
        const char* slot_after;
        bool spot_cleared;
    } rows[] = {{false, "0", true}, {true, "31002/50", true}};
    for (const row& r : rows) {
        // Filling the whole bag with one item leaves no "0" to put anything into.
        cs_main::storage.inventory.fill(r.bag_full ? "30001" : "0");
        cs_main::sell_array[0] = "31002/50";
        // Set for each row, because the previous close cleared the reference.
        cs_main::interact_spot = engine::ref<engine::object>(&spot);
        cs_main::gui_state = "sell";
        m->f_close_all();
        EXPECT_EQ(cs_main::sell_array[0], r.slot_after);
        EXPECT_EQ(!cs_main::interact_spot, r.spot_cleared);
    }
    // Third case, outside the table: with nothing on sale the close must not touch the spot.
    cs_main::sell_array[0] = "0";
    cs_main::interact_spot = engine::ref<engine::object>(&spot);
    cs_main::gui_state = "sell";
    m->f_close_all();
    EXPECT_TRUE(cs_main::interact_spot);  // an empty sale slot leaves the spot
}

TEST_F(CsMainGuiTest, RideAndRoomCamerasSurviveThePanelReset) {
    // The component only has to exist in the scene; the lock itself is static and is read through
    // the class.
    engine::object& cam =
        spawn(R"({"name": "camera_main", "components": [{"type": "cs_camera"}]})");
    (void)cam;
    // Locks 3, 10 and 12 outlast the reset, while 1, 11 and 7 drop to 0. The state can overrule
    // this: lock 3 is kept under "none" but released under "zoom".
    struct row {
        int lock;
        const char* state;
        int after;
        bool zoom_ends;
    } rows[] = {{3, "none", 3, false}, {10, "none", 10, false}, {12, "none", 12, false},
                {1, "none", 0, false}, {11, "none", 0, false},  {7, "none", 0, true},
                {3, "zoom", 0, true}};
    for (const row& r : rows) {
        cs_chara::behavior = "ufo";  // holding still for the zoomed view
        cs_camera::camera_lock = r.lock;
        cs_main::gui_state = r.state;
        // Called directly instead of through f_close_all, so that only the panel reset is
        // measured.
        m->f_restore_all();
        EXPECT_EQ(cs_camera::camera_lock, r.after) << r.lock << " " << r.state;
        // Ending the zoom lets her follow again.
        EXPECT_EQ(cs_chara::behavior == "follow", r.zoom_ends) << r.lock << " " << r.state;
        EXPECT_EQ(cs_main::gui_state, r.state);  // the reset leaves the state alone
    }
}

TEST_F(CsMainGuiTest, BooksOpenAsTheirStateWithTheirPage) {
    struct row {
        const char* id;
        int last_page;  // the survey's last page, the test's last task, the list's pages
    } rows[] = {{"book_survey", 6}, {"book_math", 19}, {"book_piano", 0}};
    // The component is fetched once, and the same book serves all three ids, so page_total must be
    // set anew at each opening.
    const auto& book = *at("gui_book").get<cs_book>();
    for (const row& r : rows) {
        cs_main::gui_state = "none";
        m->f_book_open(r.id);
        EXPECT_EQ(cs_main::gui_state, r.id);
        EXPECT_TRUE(shown("gui_book"));
        // page_total is the last index and not a count: the arithmetic test has 20 tasks, numbered
        // 0 to 19, and gives 19.
        EXPECT_EQ(book.page_total, r.last_page) << r.id;
        EXPECT_EQ(cs_camera::camera_lock, 4);
    }
    // Read after the song list was opened, so opening another book must leave the tasks in place.
    EXPECT_EQ(book.task_list.size(), 20u);  // the arithmetic test was built
}

// Enabling and disabling the title are checked as a pair: the second call must bring back the
// companion that the first one hid.
TEST_F(CsMainGuiTest, TheTitleViewHandsOverToTheTitleMenu) {
    // A score other than 0 is needed to see the new game wipe it.
    cs_main::girls[2].score = 10.0f;
    m->f_title_enable();
    EXPECT_EQ(cs_main::girls[2].score, 0.0f);  // the title menu started a new game
    EXPECT_EQ(cs_main::gui_state, "disable");
    EXPECT_TRUE(shown("gui_title"));
    EXPECT_FALSE(shown("gui_toolbar"));
    EXPECT_FALSE(m->obj_chara->active_self());
    m->f_title_disable();
    EXPECT_EQ(cs_main::gui_state, "none");
    EXPECT_TRUE(m->obj_chara->active_self());
    EXPECT_FALSE(shown("gui_title"));
}

// Two dots with the same name and tag show that the clearing does not stop at the first match. No
// frame is stepped, so they must be gone from the tag search at once.
TEST_F(CsMainGuiTest, DotsAreCleared) {
    spawn(R"({"name": "dot", "tag": "tag_dot"})");
    spawn(R"({"name": "dot", "tag": "tag_dot"})");
    m->f_dots_clear();
    EXPECT_TRUE(w().find_all_with_tag("tag_dot").empty());
}

}  // namespace
}  // namespace game
