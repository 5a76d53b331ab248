/*
 * Exercises the button panel: save and load slots, grades, language choice, race taps and the
 * seesaw. Helper functions build the panel's JSON, and the fixture starts the game rig, adds a
 * cs_save to its root and spawns the panel. f_activate() picks a screen by name, after which the
 * tests read labels, active flags and colours. Much of the state passed between classes is static
 * in cs_main, such as player, gui_state and bench_spot, so tests set the fields they need before
 * the call that reads them.
 */
#include "game/dialogue/cs_gui_btns.h"

#include <gtest/gtest.h>

#include "engine/ui/graphic.h"

#include "engine/data/data_folder.h"
#include "engine/data/device_id.h"
#include "engine/data/png.h"
#include "engine/render/texture.h"
#include "engine/ui/text.h"
#include "game/avatar/cs_body.h"
#include "game/companion/cs_chara.h"
#include "game/companion/cs_pillow.h"
#include "game/core/cs_gui_title.h"
#include "game/core/cs_save.h"
#include "game/dialogue/cs_phone.h"
#include "game/dialogue/cs_plang.h"
#include "game/dialogue/ui_bridge.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

// A leaf object with a single component, text unless another kind is given.
std::string labelled(const std::string& name, const std::string& kind = "text") {
    return R"({"name": ")" + name + R"(", "components": [{"type": ")" + kind + R"("}]})";
}

// One save slot with both buttons, a header text and a raw image; slot(2) is found as slot2, and
// the panel code chooses which button shows.
std::string slot(int n) {
    return R"({"name": "slot)" + std::to_string(n) +
           R"(", "children": [{"name": "btn_save"}, {"name": "btn_load"},
        {"name": "gui_header", "children": [)" +
           labelled("gui_text") + R"(]},)" + labelled("gui_img", "raw_image") + "]}";
}

// The component's paths start at gui_btns, not gui_main, because the panel is spawned as an object
// of its own. Each language entry carries its code and full name in a cs_plang on its gui_lang
// child.
std::string panels_json() {
    return R"({"name": "gui_btns", "components": [{"type": "cs_gui_btns",
        "gui_settings": "gui_btns/gui_settings", "gui_language": "gui_btns/gui_language",
        "gui_save_load": "gui_btns/gui_save_load"}],
      "children": [
        {"name": "btn_left", "children": [)" +
           labelled("gui_img", "image") + R"(]},
        {"name": "btn_right", "children": [)" +
           labelled("gui_img", "image") + R"(]},
        {"name": "screen"}, {"name": "gui_crayon"}, {"name": "gui_controls"},
        {"name": "gui_grades", "children": [)" +
           labelled("gui_name0") + "," + labelled("gui_name1") + "," + labelled("gui_weekdays") +
           "," + labelled("gui_scores0") + "," + labelled("gui_scores1") + R"(]},
        {"name": "gui_settings"},
        {"name": "gui_language", "children": [
          {"name": "en", "children": [{"name": "gui_lang", "components": [{"type": "text"},
             {"type": "cs_plang", "lang_code": "en", "language": "English"}]}]},
          {"name": "jp", "children": [{"name": "gui_lang", "components": [{"type": "text"},
             {"type": "cs_plang", "lang_code": "jp", "language": "日本語"}]}]},
          {"name": "gui_lang_legend", "children": [)" +
           labelled("gui_text") + R"(]}]},
        {"name": "gui_save_load", "children": [{"name": "gui_header", "children": [)" +
           labelled("gui_text") + "]}," + slot(1) + "," + slot(2) + R"(]}]})";
}

class CsGuiBtnsTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Set before start() and before cs_save is added, so both run with the fixed id.
        engine::set_device_id_for_tests("0f1e2d3c-4b5a-4697-a8b9-c0d1e2f30415");
        start();
        save = &root->add<cs_save>();
        panel = &spawn(panels_json());
        btns = panel->get<cs_gui_btns>();
    }
    void TearDown() override {
        engine::set_device_id_for_tests("");
        GameTest::TearDown();
    }
    // Looks below the panel, whereas at() looks in the rig, so message box texts have to be read
    // through at().
    std::string text(const std::string& path) { return ui::text_of(panel->find_child(path)); }

    engine::object* panel = nullptr;
    cs_gui_btns* btns = nullptr;
    cs_save* save = nullptr;
};

TEST_F(CsGuiBtnsTest, LoadPanelShowsNoDataAndThePreviewsThatExist) {
    // Slot 1 gets a save without a preview, and slot 2 below gets a preview without a save. This
    // shows that the header follows the save and the picture follows the preview file,
    // independently of each other.
    save->f_save_game(1);
    // One byte for each of three colour channels, 640 * 320 * 3 = 614400 in all.
    const std::vector<std::uint8_t> rgb(640 * 320 * 3, 200);
    ASSERT_TRUE(engine::data_folder::write_bytes(cs_save::preview_file(2),
                                                 engine::png::encode(rgb, 640, 320, 3)));
    btns->f_activate("load");
    EXPECT_EQ(cs_main::gui_state, "load");
    EXPECT_EQ(text("gui_save_load/slot1/gui_header/gui_text"), "SLOT 1");
    EXPECT_EQ(text("gui_save_load/slot2/gui_header/gui_text"), "NO DATA");
    EXPECT_TRUE(panel->find_child("gui_save_load/slot1/btn_load")->active_self());
    EXPECT_FALSE(panel->find_child("gui_save_load/slot1/btn_save")->active_self());
    EXPECT_EQ(ui::alpha(panel->find_child("gui_save_load/slot1/gui_img")), 0.0f);
    EXPECT_EQ(ui::alpha(panel->find_child("gui_save_load/slot2/gui_img")), 1.0f);
    // Asserted rather than expected, because the next lines dereference the picture.
    ASSERT_TRUE(btns->slot_picture(2));
    EXPECT_EQ(btns->slot_picture(2)->width(), 640);
    EXPECT_EQ(btns->slot_picture(2)->height(), 320);
    // The picture is what the slot's raw image shows.
    auto* shown = panel->find_child("gui_save_load/slot2/gui_img")->get<engine::raw_image>();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->runtime_texture.get(), btns->slot_picture(2));

    // The same panel serves both ways: "load" shows btn_load and "phone_save" shows btn_save,
    // never both at once. Opening another screen closes it.
    btns->f_activate("phone_save");
    EXPECT_TRUE(panel->find_child("gui_save_load/slot2/btn_save")->active_self());
    EXPECT_FALSE(panel->find_child("gui_save_load/slot2/btn_load")->active_self());
    btns->f_activate("100m");
    EXPECT_FALSE(panel->find_child("gui_save_load")->active_self());
    EXPECT_TRUE(panel->find_child("btn_right")->active_self());
}

TEST_F(CsGuiBtnsTest, GradesShowOnlyTheDaysGoneByButSumThemAll) {
    cs_main::player.daycount = 1;
    cs_main::player.pname = "Haru";
    // With daycount 1 only the first score shows and the next five lines are blank. The total is 7
    // + 8 + 9 + 0 + 0 + 0 = 24, so it includes the days not shown, while the seventh value, 5, is
    // left out.
    cs_main::player.grades = {7, 8, 9, 0, 0, 0, 5};
    btns->f_activate("grades");
    EXPECT_EQ(text("gui_grades/gui_name0"), "Haru");
    EXPECT_EQ(text("gui_grades/gui_scores0"), "7\n \n \n \n \n \n24/50点");
    const std::string days = text("gui_grades/gui_weekdays");
    // Five line breaks make six weekday lines, one beside each of the six score lines.
    EXPECT_EQ(std::count(days.begin(), days.end(), '\n'), 5);
}

TEST_F(CsGuiBtnsTest, ChoosingALanguageMarksItAtOnce) {
    btns->f_lang_btn();
    engine::object* jp = panel->find_child("gui_language/jp");
    // Takes the entry object itself, and the code and full name end up in cs_main::sett. The
    // chosen entry's text turns green and the other stays white.
    btns->f_set_lang(engine::ref<engine::object>(jp));
    EXPECT_EQ(cs_main::sett.lang, "jp");
    EXPECT_EQ(cs_main::sett.langfull, "日本語");
    auto colour_of = [&](const char* entry) {
        return panel->find_child(std::string("gui_language/") + entry + "/gui_lang")
            ->get<engine::text>()
            ->colour;
    };
    EXPECT_EQ(colour_of("jp").g, 1.0f);
    EXPECT_NEAR(colour_of("jp").r, 48.0f / 255.0f, 1e-6);
    EXPECT_EQ(colour_of("en"), engine::colour::white);
    EXPECT_FALSE(engine::data_folder::exists(cs_save::settings_file));  // kept only once saved
}

TEST_F(CsGuiBtnsTest, EveryRaceTapOfAOrDIsOneStride) {
    engine::object& player =
        spawn(R"({"name": "obj_player", "components": [{"type": "cs_body"}]})");
    btns->f_activate("100m");
    btns->obj_player = engine::ref<engine::object>(&player);
    btns->f_btn_a();
    btns->f_btn_d();
    // The value after one tap of each button, so a change to the stride size has to be matched
    // here.
    EXPECT_FLOAT_EQ(player.get<cs_body>()->run_force, 0.14f);
}

TEST_F(CsGuiBtnsTest, OnePushRocksTheSeesawUpAndBackToRest) {
    engine::object& board = spawn(R"({"name": "seesaw", "children": [{"name": "seat",
        "children": [{"name": "trigger_saw"}]}]})");
    // The spot is the trigger under a seat, and the board that tilts is two levels above it.
    cs_main::bench_spot = engine::ref<engine::object>(board.find_child("seat/trigger_saw"));
    spawn(R"({"name": "obj_player"})");
    cs_main::player.gfref = 0;
    btns->f_activate("gui_btns");
    btns->f_btn_a();
    EXPECT_EQ(btns->saw_angle_target, 0.0f) << "nobody on the other end";

    // With a partner set and sit_state at 9, the button that did nothing a moment ago sets the
    // target to 12.
    cs_main::player.gfref = 1;
    cs_chara::sit_state = 9;
    btns->f_btn_a();
    ASSERT_EQ(btns->saw_angle_target, 12.0f);
    // The angle moves towards its target only in on_fixed_update(), called by hand here so that
    // the steps can be counted. The first takes it from 0 to 2.5.
    btns->on_fixed_update();
    EXPECT_FLOAT_EQ(btns->saw_angle, 2.5f);
    float peak = 0.0f;
    for (int i = 0; i < 200; ++i) {
        btns->on_fixed_update();
        // Records the highest angle on the way, since by the end of the loop the board has swung
        // to the other side. A peak above 11 shows that it came near 12 before the target flipped
        // to -12.
        peak = std::max(peak, btns->saw_angle);
    }
    EXPECT_GT(peak, 11.0f);
    EXPECT_EQ(btns->saw_angle_target, -12.0f);
    EXPECT_LT(btns->saw_angle, -10.0f);
    // Euler angles are read back as positive degrees, so a tilt of -11 appears as 349, which is
    // 360 + -11.
    EXPECT_NEAR(board.transform().euler_angles().x, 360.0f + btns->saw_angle, 0.01f);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// With gfref 8 the partner is a pillow, and what counts is its spot field, not where it hangs in
// the tree. Only a spot on the other seat's trigger_saw allows a push; being a child of that
// trigger with no spot does not, nor does a spot on trigger_swing of the same board.
TEST_F(CsGuiBtnsTest, ThePillowPartnerMustBePlacedOnASeesawSeat) {
    engine::object& board = spawn(R"({"name": "seesaw", "children": [
        {"name": "seat", "children": [{"name": "trigger_saw"}]},
        {"name": "seat1", "rotation": [0, 180, 0], "children": [{"name": "trigger_saw"}]},
        {"name": "trigger_swing"}]})");
    engine::object* other_end = board.find_child("seat1/trigger_saw");
    engine::object* swing = board.find_child("trigger_swing");
    cs_main::bench_spot = engine::ref<engine::object>(board.find_child("seat/trigger_saw"));
    btns->obj_player = engine::ref<engine::object>(&spawn(R"({"name": "obj_player"})"));
    cs_main::player.gfref = 8;
    engine::object& pillow =
        spawn(R"({"name": "pf_pillow", "components": [{"type": "cs_pillow"}]})");
    struct row {
        const char* what;
        engine::object* spot;    // where it is placed
        engine::object* parent;  // what it hangs under
        bool pushes;
    } rows[] = {
        {"placed on the other end", other_end, nullptr, true},
        {"under the other end, not placed", nullptr, other_end, false},
        {"placed on another ride", swing, nullptr, false},
        {"lying about", nullptr, nullptr, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        pillow.get<cs_pillow>()->spot = engine::ref<engine::object>(r.spot);
        pillow.set_parent(r.parent);
        // A push leaves the target at 12, which would carry over into the next row and make a
        // refusal look like a push.
        btns->saw_angle = btns->saw_angle_target = 0.0f;
        // Emptied so that any text found after the call comes from this row.
        ui::set_text(&at("gui_mess/gui_mess_text"), "");
        btns->f_swing();
        EXPECT_EQ(btns->saw_angle_target, r.pushes ? 12.0f : 0.0f);
        // A refused push must also say why, and a successful one must not show that message, so
        // the two results are opposites.
        EXPECT_EQ(
            ui::text_of(&at("gui_mess/gui_mess_text")).find("along first") != std::string::npos,
            !r.pushes);
    }
}

TEST_F(CsGuiBtnsTest, SavingFromThePhoneClosesThePanelBackToThePhoneWithANotice) {
    cs_main& m = *root->get<cs_main>();
    // The panel was spawned apart from the rig, so the manager and the panel are given their
    // references to each other's objects by hand.
    m.gui_btns = engine::ref<engine::object>(panel);
    engine::object& phone = at("gui_phone");
    cs_phone& home = phone.add<cs_phone>();
    btns->gui_phone = engine::ref<engine::object>(&phone);
    // The phone button: start-up's close step put the phone away.
    phone.set_active(true);
    home.f_appear();
    ASSERT_EQ(cs_main::gui_state, "phone");

    // One button serves two places: with the phone active it opens the panel for saving, and
    // further down, with the phone inactive, the same call opens it for loading.
    btns->f_save_load_btn();
    ASSERT_EQ(cs_main::gui_state, "phone_save");
    EXPECT_EQ(text("gui_save_load/gui_header/gui_text"), "ERROR");  // no "savegame" text here
    // Saving to a slot also closes the panel, returns gui_state to "phone" and raises the "notify"
    // request.
    save->f_save_game(2);
    EXPECT_TRUE(cs_save::f_check_save(2));
    EXPECT_FALSE(panel->find_child("gui_save_load")->active_self());
    EXPECT_EQ(cs_main::gui_state, "phone");
    EXPECT_EQ(cs_main::req_action, "notify");

    // Leaving the phone for the title: the same button opens the load panel, and its cancel
    // goes back to the title menu.
    engine::object& title = w().create("gui_title", root);
    engine::object& menu = w().create("gui_main_menu", &title);
    // Hidden first, so that finding it active at the end proves the cancel step opened it.
    menu.set_active(false);
    title.add<cs_gui_title>().gui_main_menu = engine::ref<engine::object>(&menu);
    m.gui_title = engine::ref<engine::object>(&title);
    phone.set_active(false);
    btns->f_save_load_btn();
    EXPECT_EQ(cs_main::gui_state, "load");
    // Slot 2 now has a header because the save above went there.
    EXPECT_EQ(text("gui_save_load/slot2/gui_header/gui_text"), "SLOT 2");
    btns->f_save_load_cancel();
    EXPECT_FALSE(panel->find_child("gui_save_load")->active_self());
    EXPECT_TRUE(menu.active_self());
    EXPECT_EQ(cs_main::gui_state, "disable");
}

}  // namespace
}  // namespace game
