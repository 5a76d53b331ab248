/*
 * Runs the whole rig from start-up and checks what the manager does frame by frame: settings, the
 * clock, button refreshes, keys and collision layers. start() reads savesett.dat and leaves free
 * play, so a test writes the file and spawns what start-up should find before calling it.
 * Afterwards tests set the static state by hand, step simulated frames and read the result from
 * sprites, labels and the statics. Several checks depend on exact frame or tick counts.
 */
#include <gtest/gtest.h>

#include "engine/data/data_folder.h"
#include "engine/physics/physics_world.h"
#include "engine/render/light.h"
#include "engine/render/quality.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/avatar/cs_body.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_message.h"
#include "game/items/cs_gui_inv.h"
#include "game/town/cs_npc_create.h"
#include "tests/game/core/rig_fixture.h"

namespace game {
namespace {

class CsMainStartupTest : public testing::RigTest {
protected:
    std::string clock_label() {
        return at("gui_phone/gui_time/gui_text").get<engine::text>()->value;
    }
    std::string sprite(const std::string& path) { return at(path).get<engine::image>()->sprite; }
};

TEST_F(CsMainStartupTest, StartsOnceAndLeavesFreePlay) {
    // A settings file from an older version.
    ASSERT_TRUE(engine::data_folder::write_text("savesett.dat", R"({"aa":1,"fps":1})"));
    cs_main& m = start();
    EXPECT_EQ(cs_main::gui_state, "none");
    // The stored 1 is turned into 4 samples.
    EXPECT_EQ(cs_main::sett.aa, 4);
    EXPECT_EQ(engine::quality::anti_aliasing(), 4);
    EXPECT_EQ(engine::quality::target_frame_rate(), -1);
    EXPECT_TRUE(shown("gui_fps"));
    EXPECT_EQ(at("gui_tl/gui_money/gui_text").get<engine::text>()->value, "25000 \u00a5");
    // The day begins at 8.0 and a tick adds 1/60 of an hour, one game minute.
    EXPECT_EQ(cs_main::player.timecount, 8.0f + 1.0f / 60.0f);  // the clock ticked once
    // A second manager (a reloaded rig) does not start the game again: the file is not read
    // a second time.
    ASSERT_TRUE(engine::data_folder::write_text("savesett.dat", R"({"aa":8,"fps":0})"));
    // The file now says aa 8 and fps 0, so a second start would show up in both values below. Two
    // frames give the new rig time to run its own start.
    engine::object& second = spawn(testing::full_rig_json);
    step_frames(2);
    EXPECT_EQ(cs_main::sett.fps, 1);
    EXPECT_EQ(cs_main::sett.aa, 4);
    (void)second;
    (void)m;
}

// What start-up hands the engine and the sun from the settings file, one fresh game each.
struct display_case {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* what;
    const char* file;  // null: no settings file
    // Spawns the touch controls, whose presence makes start-up set cs_main::mobile.
    bool touch;
    int aa, vsync, frame_rate;
    engine::light_shadows sun;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of its raw bytes.
void PrintTo(const display_case& c, std::ostream* os) { *os << c.what; }

class StartupDisplayTest : public CsMainStartupTest,
                           public ::testing::WithParamInterface<display_case> {};

TEST_P(StartupDisplayTest, TheStoredDisplaySettingsReachTheEngineAndTheSun) {
    const display_case& c = GetParam();
    if (c.file) {
        ASSERT_TRUE(engine::data_folder::write_text("savesett.dat", c.file));
    }
    // The controls and the sun must be in the scene before start(), which looks at them once.
    if (c.touch) spawn(R"({"name": "CNCONTROLS", "children": [{"name": "btns_main"}]})");
    // The light begins with soft shadows, so an expected none proves that start-up wrote to it.
    engine::object& sun =
        spawn(R"({"name": "dir_light", "components": [{"type": "light", "shadows": "soft"}]})");
    start();
    EXPECT_EQ(cs_main::mobile, c.touch);
    EXPECT_EQ(engine::quality::anti_aliasing(), c.aa);
    EXPECT_EQ(engine::quality::vsync_count(), c.vsync);
    EXPECT_EQ(engine::quality::target_frame_rate(), c.frame_rate);
    EXPECT_EQ(sun.get<engine::light>()->shadows, c.sun);
}

using engine::light_shadows;
// Without a file, touch lowers the defaults to 2 samples and no shadows and sets the frame rate to
// 60. Stored values win over those defaults: TouchStored gets 0 samples and soft shadows, yet
// keeps the rate of 60. A stored 1 for aa means 4 again in OldOn.
INSTANTIATE_TEST_SUITE_P(
    Files, StartupDisplayTest,
    ::testing::Values(display_case{"Defaults", nullptr, false, 4, 1, -1, light_shadows::soft},
                      display_case{"Stored", R"({"aa":8,"vsync":0,"shadows":0})", false, 8, 0, -1,
                                   light_shadows::none},
                      display_case{"OldOn", R"({"aa":1})", false, 4, 1, -1, light_shadows::soft},
                      display_case{"TouchDefaults", nullptr, true, 2, 1, 60, light_shadows::none},
                      display_case{"TouchStored", R"({"aa":0,"shadows":1})", true, 0, 1, 60,
                                   light_shadows::soft}),
    [](const ::testing::TestParamInfo<display_case>& i) { return std::string(i.param.what); });

TEST_F(CsMainStartupTest, TheClockShowsTheLaggingMinuteAndStartsSchoolOnce) {
    cs_main& m = start();
    cs_main::player.daycount = 1;  // a classroom day
    auto& spawner = spawn(R"({"name": "npc_creator", "components": [{"type": "cs_npc_create"}]})");
    step_frames(1);
    const cs_npc_create& school = *spawner.get<cs_npc_create>();
    // Set after the frames above, so ticks made by start-up do not count. The loop below steps no
    // frames, which leaves f_clock_tick as the clock's only source of time.
    cs_main::player.timecount = 8.0f;
    // ticks counts from 8.0 over the whole table. A tick writes the label before the time moves
    // on: after 60 ticks the time is 9.0 but the label still says 8 : 59, and tick 61 shows 9 : 00
    // and starts school. Tick 181 shows 11 : 00, since 180 / 60 = 3 hours, and 541 reaches 17 :
    // 00, where the clock stops.
    struct row {
        int ticks;
        const char* label;
        int school_state;
    } rows[] = {{1, "8 : 00", 0},    {60, "8 : 59", 0},   {61, "9 : 00", 1},
                {181, "11 : 00", 2}, {541, "17 : 00", 2}, {600, "17 : 00", 2}};
    // done carries over between rows, so the second row adds just 59 ticks. The rows must stay in
    // rising order.
    int done = 0;
    for (const row& r : rows) {
        for (; done < r.ticks; ++done) m.f_clock_tick();
        EXPECT_EQ(clock_label(), r.label) << r.ticks;
        EXPECT_EQ(school.school_state, r.school_state) << r.ticks;
    }
    EXPECT_EQ(cs_main::player.timecount, 17.0f);
    // 16.99 + 1/60 is about 17.007 and is cut to 17.0. This last tick shows 17 : 00 at once,
    // without the usual lag.
    cs_main::player.timecount = 16.99f;
    m.f_clock_tick();
    EXPECT_EQ(cs_main::player.timecount, 17.0f);
    EXPECT_EQ(clock_label(), "17 : 00");
}

TEST_F(CsMainStartupTest, TheClockTicksEveryFiveSeconds) {
    start();
    const float first = cs_main::player.timecount;
    // 4.9 seconds stay below the interval, and the 0.2 that follow cross it.
    step_seconds(4.9f);
    EXPECT_EQ(cs_main::player.timecount, first);
    step_seconds(0.2f);
    EXPECT_GT(cs_main::player.timecount, first);
}

TEST_F(CsMainStartupTest, TheSitButtonRefreshesAfter120FramesThenEvery61) {
    start();
    spawn(R"({"name": "obj_player", "components": [{"type": "cs_body"}]})");
    // A seat in reach on even frames only: the picture changes on each refresh.
    engine::object& bench = spawn(R"({"name": "trigger_bench", "position": [0, 0.4, 0],
        "components": [{"type": "box_collider", "is_trigger": true}]})");
    // Frame numbers at which the picture changed. A refresh is visible because 61 is odd: frame
    // 120 finds the seat active, 181 finds it gone and 242 finds it again. Refreshes an even
    // number of frames apart would see the same seat and go unnoticed.
    std::vector<int> refreshes;
    // This local hides the fixture's shown() for the rest of the test.
    std::string shown = sprite("gui_toolbar/gui_sit_btn");
    // 250 frames end before the next refresh, due at 303.
    for (int frame = 0; frame < 250; ++frame) {
        bench.set_active(frame % 2 == 0);
        step_frames(1);
        if (sprite("gui_toolbar/gui_sit_btn") != shown) {
            shown = sprite("gui_toolbar/gui_sit_btn");
            refreshes.push_back(frame);
        }
    }
    // The last refresh was on an even frame with the bench in reach, hence the sit1 picture below.
    EXPECT_EQ(refreshes, (std::vector<int>{120, 181, 242}));
    EXPECT_EQ(sprite("gui_toolbar/gui_sit_btn"), "gui/sit1");
}

TEST_F(CsMainStartupTest, TheKeyMapFollowsTheInterfaceState) {
    cs_main& m = start();
    m.obj_player = engine::ref<engine::object>(
        &spawn(R"({"name": "obj_player", "components": [{"type": "cs_body"}]})"));
    // A seat with a menu, for the key E without an action spot.
    engine::object& seat = spawn(R"({"name": "trigger_bench", "children": [
        {"name": "trigger_menu", "components": [
          {"type": "cs_trigger_menu", "action": "draw", "first_run": false}]}]})");
    cs_main::bench_spot = engine::ref<engine::object>(&seat);
    // One key press per row, starting from a given interface state. The last two rows show states
    // in which the key changes nothing.
    struct row {
        const char* state;
        bool message_shown;
        const char* key;
        bool toolbar;  // the toolbar is set back for the empty hand
        const char* state_after;
        const char* question;  // req_action afterwards
    } rows[] = {
        {"none", false, "escape", false, "request", "quitreq"},  // the phone's quit question
        {"inv_player", false, "escape", true, "none", "none"},   // back
        {"inv_player", false, "tab", true, "none", "none"},
        {"none", false, "e", false, "request", "drawreq"},  // the seat menu's question
        {"none", false, "q", false, "phone_zoom", "none"},  // the phone's photo camera
        {"none", false, "space", false, "none", "none"},    // sits down on the ground
        {"title", false, "tab", false, "title", "none"},
        {"disable", false, "e", false, "disable", "none"},
    };
    for (const row& r : rows) {
        cs_main::gui_state = r.state;
        // Cleared for each row, so a question left by an earlier row cannot pass for this one's.
        cs_main::req_action = "none";
        const bool inventory = std::string(r.state) == "inv_player";
        // Setting gui_state alone would build no cells; the inventory is really opened so that
        // closing it has something to remove.
        if (inventory) {
            at("gui_inv").set_active(true);
            at("gui_inv").get<cs_gui_inv>()->f_inv_appear("inv_player");
        }
        // The buttons are put the wrong way round first, so the checks below show that closing the
        // inventory set them back.
        if (r.toolbar) {
            m.gui_phone_btn->set_active(false);
            m.gui_drop_btn->set_active(true);
        }
        press(r.key);
        step_frames(1);
        if (inventory) {  // closed: its cells are gone
            EXPECT_TRUE(w().find_all_with_tag("tag_inv_cell").empty()) << r.key;
        }
        if (r.toolbar) {
            EXPECT_TRUE(m.gui_phone_btn->active_self()) << r.state << " " << r.key;
            EXPECT_FALSE(m.gui_drop_btn->active_self()) << r.state << " " << r.key;
        }
        EXPECT_EQ(cs_main::gui_state, r.state_after) << r.state << " " << r.key;
        EXPECT_EQ(cs_main::req_action, r.question) << r.state << " " << r.key;
        if (std::string(r.key) == "space") {
            EXPECT_EQ(cs_body::sit_state, 15);
        }
        // Back to free play, with two frames for whatever the key opened or closed to settle
        // before the next row.
        cs_main::gui_state = "none";
        step_frames(2);
    }
}

TEST_F(CsMainStartupTest, EConfirmsAShownLineBeforeTheActionAndHoldsPickTheTool) {
    cs_main& m = start();
    engine::object& spot =
        spawn(R"({"name": "trigger_x", "components": [{"type": "cs_action", "action": "date"}]})");
    cs_main::action_trigger = engine::ref<engine::object>(&spot);
    // Seven frames are enough for the action hint to refresh; the same wait is used below after
    // each change to the spot or the state.
    step_frames(7);
    ASSERT_TRUE(shown("gui_ml"));
    EXPECT_EQ(sprite("gui_ml"), "gui/action");
    cs_message::f_gui_message("plain");
    ASSERT_EQ(cs_main::gui_state, "message");
    // E meets both a shown line and an action spot here. The line takes the key, and the spot gets
    // the next press.
    press("e");
    step_frames(1);
    EXPECT_EQ(cs_main::gui_state, "none");  // only the line closed
    step_frames(7);
    press("e");
    step_frames(1);
    EXPECT_EQ(cs_main::gui_state, "message");  // the date spot: nobody to date
    press("e");
    step_frames(1);

    // With the spot gone, E can only concern what the player holds.
    cs_main::action_trigger.reset();
    step_frames(7);
    EXPECT_FALSE(shown("gui_ml"));
    engine::object& player =
        spawn(R"({"name": "obj_player", "components": [{"type": "cs_body"}]})");
    m.obj_player = engine::ref<engine::object>(&player);
    cs_main::player.equip[8] = "90700/50";  // the water gun, lowered
    cs_body::wgun = 1;
    press("e");
    step_frames(1);
    EXPECT_EQ(cs_body::wgun, 2);            // raised
    EXPECT_EQ(cs_main::gui_state, "none");  // and no action spot's step ran
}

TEST_F(CsMainStartupTest, TheFrameRateShowsOnlyWhenSwitchedOn) {
    cs_main& m = start();
    step_seconds(2.0f);
    // While the option is off, frames are not even counted, and the label stays empty.
    EXPECT_EQ(m.m_frameCounter, 0);
    EXPECT_EQ(at("gui_fps/gui_text").get<engine::text>()->value, "");
    cs_main::sett.fps = 1;
    m.f_toggle_fps();
    EXPECT_TRUE(shown("gui_fps"));
    // Long enough for a full measuring period to end and write the label.
    step_seconds(2.5f);
    EXPECT_EQ(at("gui_fps/gui_text").get<engine::text>()->value, "FPS: 60");
}

TEST_F(CsMainStartupTest, TheTopLeftButtonShowsCloseOutsideFreePlay) {
    start();
    step_frames(7);
    EXPECT_EQ(sprite("gui_tl/gui_tl_ico"), "gui/rand");
    EXPECT_TRUE(shown("gui_tl/gui_tl_cogwheel"));
    cs_main::gui_state = "inv_player";
    step_frames(7);
    EXPECT_EQ(sprite("gui_tl/gui_tl_ico"), "gui/close");
    EXPECT_FALSE(shown("gui_tl/gui_tl_cogwheel"));
}

TEST_F(CsMainStartupTest, CollisionsFollowThePostures) {
    cs_main& m = start();
    engine::object& player =
        spawn(R"({"name": "obj_player", "components": [{"type": "cs_body"}]})");
    engine::object& chara = spawn(R"({"name": "obj_chara", "components": [{"type": "cs_chara"}]})");
    m.obj_player = engine::ref<engine::object>(&player);
    m.obj_chara = engine::ref<engine::object>(&chara);
    auto& physics = w().system<engine::physics_world>();
    // Layer 8 is the player, 9 loose objects and 11 the companion. A seated body such as 1 or 11
    // stops colliding with loose objects and with the companion, while 30 and 50 collide as if
    // standing. The companion's own state decides her contact with loose objects only: at 22 she
    // loses that but still meets the player. The behavior "ufo" switches off the player-companion
    // pair and nothing else.
    struct row {
        int body, chara_state;
        const char* behavior;
        bool loose_player, loose_chara, player_chara;  // colliding
    } rows[] = {
        {0, 0, "follow", true, true, true},     {1, 0, "follow", false, true, false},
        {11, 1, "follow", false, false, false}, {30, 22, "follow", true, false, true},
        {0, 0, "ufo", true, true, false},       {50, 50, "follow", true, true, true},
    };
    for (const row& r : rows) {
        cs_body::sit_state = r.body;
        cs_chara::sit_state = r.chara_state;
        cs_chara::behavior = r.behavior;
        step_frames(1);
        // The engine stores which layers ignore one another, so the value is negated to match the
        // table's colliding columns.
        EXPECT_EQ(!physics.get_ignore_layer_collision(8, 9), r.loose_player) << r.body;
        EXPECT_EQ(!physics.get_ignore_layer_collision(11, 9), r.loose_chara) << r.chara_state;
        EXPECT_EQ(!physics.get_ignore_layer_collision(8, 11), r.player_chara)
            << r.body << " " << r.chara_state << " " << r.behavior;
    }
}

}  // namespace
}  // namespace game
