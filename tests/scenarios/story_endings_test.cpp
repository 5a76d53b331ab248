// Whole weeks on the sample town, from the title through the player's own controls: the story's
// two game overs and its three endings, and a week of each partner way. Each week ends with its
// records checked and a slot saved on the way continued from the title.
//
// Where a week of school lessons or a lucky run of dates would take too long, the records are
// set directly before the night that decides; the decision itself is always the game's own night,
// choice and scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/source_dir.h"
#include "engine/core/text.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/input_script.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/core/cs_save.h"
#include "game/dialogue/cs_message.h"
#include "game/interaction/cs_action.h"
#include "game/registry.h"

namespace game {
namespace {

enum class way { story, girl, pillow };

class StoryEndingsTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
    }

    cs_loader& loader() { return *w().find("loader")->get<cs_loader>(); }
    cs_main& manager() { return *w().find("gui_main")->get<cs_main>(); }
    bool idle() { return cs_loader::load_kind.empty() && loader().gui_loading_alpha == -1.0f; }
    bool arrive(const char* scene, int max_frames = 900) {
        return run_until([&] { return idle() && w().is_scene_loaded(scene); }, max_frames);
    }
    bool shown(const std::string& path) {
        engine::object* o = w().find(path);
        return o && o->active_in_hierarchy();
    }
    bool on_title_menu() {
        return arrive("scene_start") && cs_main::gui_state == "disable" &&
               shown("gui_main/gui_title/gui_main_menu");
    }
    std::string label(const std::string& path) {
        return w().find(path)->get<engine::text>()->value;
    }
    void yes() { ASSERT_TRUE(tap_ui("gui_main/gui_misc/gui_req/gui_req_ok")); }

    // The title's new game in the chosen way, and home on day 1.
    void new_game(way how) {
        ASSERT_TRUE(load_scene("boot"));
        ASSERT_TRUE(run_until([&] { return on_title_menu(); }, 300));
        const std::string title = "gui_main/gui_title/";
        ASSERT_TRUE(tap_ui(title + "gui_main_menu/btn_new_game"));
        ASSERT_TRUE(
            tap_ui(title + (how == way::story ? "gui_pre/gui_mode2" : "gui_pre/gui_mode0")));
        ASSERT_TRUE(tap_ui(title + "gui_pre/btn_ok"));
        ASSERT_TRUE(tap_ui(title + "gui_create/btn_ok"));
        if (how != way::story) {
            // The partner's step: the girl-or-pillow switch, the pillow's blue cover, start.
            ASSERT_TRUE(shown(title + "gui_create_chara"));
            const char* pick = how == way::girl ? "btn_girl" : "btn_pillow";
            ASSERT_TRUE(tap_ui(title + "gui_create_chara/gui_partner/" + pick));
            if (how == way::pillow) {
                ASSERT_TRUE(tap_ui(title + "gui_create_menu/create_pillow/btn_cover1"));
            }
            ASSERT_TRUE(tap_ui(title + "gui_create_chara/btn_ok"));
        }
        if (how == way::story) {
            // The story begins with the intro ride: the carriage door's map spot, then home.
            ASSERT_TRUE(arrive("scene_intro"));
            ASSERT_TRUE(run_until([&] { return shown("gui_main/gui_ml"); }, 120));
            press("e");
            step_frames(2);
            ASSERT_TRUE(tap_ui("gui_main/gui_map/obj_btn_home"));
        }
        ASSERT_TRUE(arrive("scene_apart"));
        ASSERT_EQ(cs_main::player.daycount, 1);
    }

    // Up from the bed if the morning left the avatar in it.
    void get_up() {
        if (cs_body::sit_state == 0) return;
        press("space");
        ASSERT_TRUE(run_until([&] { return cs_body::sit_state == 0; }, 600));
    }

    // The bed's sleep control and yes: the night runs. Returns once the night has handed over,
    // to the morning at home or to whatever the week's end made of it.
    void sleep() {
        get_up();
        ASSERT_TRUE(tap_ui("gui_bed/btn_sleep"));
        yes();
        ASSERT_EQ(cs_loader::load_kind, "day");
        ASSERT_TRUE(run_until(
            [&] { return loader().day_loaded == 0 && idle() && cs_main::gui_state != "disable"; },
            1500));
        step_seconds(0.2f);  // the morning's last step, where the story's week end is decided
    }

    // Nights in bed until the given morning.
    void sleep_until(int day) {
        while (cs_main::player.daycount < day) {
            const int before = cs_main::player.daycount;
            sleep();
            ASSERT_EQ(cs_main::player.daycount, before + 1);
            ASSERT_EQ(cs_main::gui_state, "none") << "morning of day " << before + 1;
        }
    }

    // The phone's save into slot 1; the notice confirmed and the phone put away.
    std::vector<std::string> save_slot1() {
        get_up();
        // The body pillow taken from the bed is put down first, on the open floor: the drop
        // button stands where the phone's does while the hand holds it.
        if (shown("gui_main/gui_toolbar/gui_drop_btn")) {
            w().find("obj_player")
                ->transform()
                .set_position_and_rotation({0.0f, 0.0f, -1.0f},
                                           engine::look_rotation({0.0f, 0.0f, -1.0f}));
            step_frames(2);
            tap_control("gui_main/gui_toolbar/gui_drop_btn");
            step_seconds(1.0f);
            EXPECT_TRUE(shown("gui_main/gui_toolbar/gui_phone_btn")) << "the pillow is still held";
        }
        expect_error("preview");  // the headless phone camera may give no preview picture
        EXPECT_TRUE(tap_ui("gui_main/gui_toolbar/gui_phone_btn"));
        EXPECT_TRUE(tap_ui("gui_main/gui_phone/pbtns/btn_save"));
        EXPECT_TRUE(tap_ui("gui_main/gui_btns/gui_save_load/slot1/btn_save"));
        EXPECT_TRUE(cs_save::f_check_save(1));
        const std::vector<std::string> saved = engine::split(cs_save::save_text(), '\n');
        EXPECT_TRUE(tap_ui("gui_main/gui_misc/gui_req/gui_req_ok"));
        press("escape");
        step_frames(2);
        EXPECT_EQ(cs_main::gui_state, "none");
        return saved;
    }

    // The end screen's close key, to the title, and slot 1 continued: home again with the
    // player, the companion and the stored things as they were saved.
    void close_and_continue(const std::vector<std::string>& saved, int day) {
        press("escape");
        ASSERT_TRUE(run_until([&] { return on_title_menu(); }, 900));
        continue_slot1(saved, day);
    }

    // Slot 1 continued from the title's load panel: home on the saved day, the save lines the
    // same as they were written.
    void continue_slot1(const std::vector<std::string>& saved, int day) {
        ASSERT_TRUE(tap_ui("gui_main/gui_title/gui_main_menu/btn_load_game"));
        ASSERT_TRUE(tap_ui("gui_main/gui_btns/gui_save_load/slot1/btn_load"));
        ASSERT_TRUE(arrive("scene_apart"));
        EXPECT_EQ(cs_main::player.daycount, day);
        std::vector<std::string> loaded = engine::split(cs_save::save_text(), '\n');
        ASSERT_EQ(loaded.size(), saved.size());
        if (cs_main::player.mode == mode_pillow) {
            // The body pillow is never left behind: put down for the save, it is back in the
            // hand on arrival.
            auto record = nlohmann::json::parse(loaded[0]);
            EXPECT_EQ(record["equip"][hand_slot], cs_main::player.pillow);
            record["equip"][hand_slot] = "0";
            EXPECT_EQ(record, nlohmann::json::parse(saved[0]));
            loaded[0] = saved[0];
        }
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(loaded[i], saved[i]) << "line " << i;
    }

    void expect_game_over(const char* header) {
        EXPECT_EQ(cs_main::gui_state, "exit");
        const std::string panel = "gui_main/gui_misc/gui_game_end/game_over/";
        EXPECT_TRUE(shown(panel + "gui_photo"));
        EXPECT_FALSE(shown(panel + "btn_pay"));
        EXPECT_EQ(label(panel + "gui_header"), header);
        EXPECT_EQ(label(panel + "gui_name"), cs_main::player.pname);
        EXPECT_TRUE(w().find("main_camera")->get<cs_camera>()->grayscale);
    }

    // Stands the avatar on the open side of an interaction spot, facing it, and presses the
    // action key once the action marker says the spot is in reach.
    // A negative reach stands on the spot's back side.
    void act_at(const std::string& path, float reach = 0.4f) {
        get_up();
        engine::object* spot = w().find(path);
        ASSERT_NE(spot, nullptr) << path;
        const engine::vec3 at = spot->transform().position();
        engine::vec3 out = spot->transform().forward();
        out.y = 0.0f;
        out = engine::normalized(out) * reach;
        w().find("obj_player")
            ->transform()
            .set_position_and_rotation({at.x + out.x, 0.0f, at.z + out.z},
                                       engine::look_rotation(-out));
        ASSERT_TRUE(run_until(
            [&] { return shown("gui_main/gui_ml") && cs_main::action_trigger.get() == spot; }, 120))
            << path;
        press("e");
        step_frames(2);
    }

    // The map spot of the scene, used: the travel map opens.
    void open_map() {
        ASSERT_NO_FATAL_FAILURE(act_at("trigger_map"));
        ASSERT_EQ(cs_main::gui_state, "map");
    }

    // The rent paid the player's way: the travel map's rent marker opens the bill, and the bill's
    // own pay control pays and returns to the map, where home is one tap away.
    void pay_rent() {
        ASSERT_NO_FATAL_FAILURE(open_map());
        ASSERT_TRUE(shown(rent_marker)) << "the marker shows while rent is due";
        ASSERT_TRUE(tap_ui(rent_marker));
        ASSERT_EQ(cs_main::gui_state, "rent");
        ASSERT_TRUE(tap_ui(bill + "btn_pay"));
        ASSERT_EQ(cs_main::player.rent, 0);
        ASSERT_EQ(cs_main::gui_state, "map");
        EXPECT_FALSE(shown(rent_marker));
        ASSERT_TRUE(tap_ui("gui_main/gui_map/obj_btn_home"));
        ASSERT_EQ(cs_main::gui_state, "none");
    }

    // A tap the player can make: the control lies on the screen and is the front-most target
    // where it is tapped.
    void tap_control(const std::string& path) {
        engine::object* o = w().find(path);
        ASSERT_NE(o, nullptr) << path << " is not shown";
        const engine::rect_frame f = engine::frame_of(*o);
        const engine::vec2 at = f.screen_point(f.local.center());
        const engine::vec2 screen = engine::input::screen_size();
        ASSERT_TRUE(at.x > 0.0f && at.y > 0.0f && at.x < screen.x && at.y < screen.y)
            << path << " lies off the screen at " << at.x << ", " << at.y;
        auto* ui = w().find_system<engine::ui_system>();
        ASSERT_NE(ui, nullptr);
        const engine::object* hit = ui->raycast(at);
        ASSERT_TRUE(hit && (hit == o || hit->is_child_of(*o)))
            << path << " is covered where it is tapped";
        ASSERT_TRUE(tap_ui(path));
    }

    // The message box's talk, tapped through as a player would: the box to go on, the first
    // answer and the confirm control beside it. Returns the running score at the last line.
    float talk_through(const char* state) {
        auto* box = w().find("gui_main/gui_mess")->get<cs_message>();
        float score = 0.0f;
        const std::string mess = "gui_main/gui_mess/";
        for (int tap = 0; tap < 80 && cs_main::gui_state == state; ++tap) {
            step_frames(12);  // the box takes no confirm in its first ten steps of a line
            score = box->tempscore;
            if (box->date_step == "choice") {
                tap_control(mess + "gui_mess_choice1");
                step_frames(12);
                tap_control(mess + "gui_mess_separator/gui_mess_reply");
            } else {
                tap_control(mess + "gui_mess_back");
            }
            if (testing::Test::HasFatalFailure()) break;
        }
        EXPECT_NE(cs_main::gui_state, state) << "the talk did not reach its end";
        return score;
    }

    const std::string rent_marker = "gui_main/gui_map/map_rent";
    const std::string bill = "gui_main/gui_misc/gui_game_end/game_over/";

    // Plays a replay script of content/scripts at the app's default size from the boot until
    // it quits; gives back its screenshots, each as "file day state" with the day count and
    // the interface state it was taken in.
    std::vector<std::string> replay(const std::string& name) {
        std::vector<std::string> shots;
        auto script = engine::platform::input_script::read(engine::source_dir().string() +
                                                           "/content/scripts/" + name);
        EXPECT_TRUE(script) << name;
        if (!script) return shots;
        engine::input::set_screen_size({1280.0f, 720.0f});
        expect_error("preview");
        EXPECT_TRUE(load_scene("boot"));
        bool quit = false;
        for (int n = 0; n < 20000 && !quit; ++n) {
            script->deliver(
                engine::time::time() + frame_delta,
                [&](const std::string& file) {
                    shots.push_back(file + " " + std::to_string(cs_main::player.daycount) + " " +
                                    cs_main::gui_state);
                },
                [&] { quit = true; });
            step_frames(1);
        }
        EXPECT_TRUE(quit) << name;
        return shots;
    }

    // The sixth day's records for a week that passes its end: a week of lessons, set directly,
    // and the rent paid.
    void pass_the_week() {
        cs_main::player.grades = {10, 10, 10, 10, 5, 5, 0};
        pay_rent();
        EXPECT_EQ(cs_main::player.money, 15000);
    }
};

TEST_F(StoryEndingsTest, TheMapsRentMarkerOpensTheBillWhichReturnsToTheMap) {
    new_game(way::story);
    ASSERT_NO_FATAL_FAILURE(open_map());
    ASSERT_TRUE(shown(rent_marker));
    ASSERT_TRUE(tap_ui(rent_marker));
    EXPECT_EQ(cs_main::gui_state, "rent");
    EXPECT_TRUE(shown(bill + "btn_pay"));
    EXPECT_FALSE(shown(bill + "gui_photo"));
    EXPECT_EQ(label(bill + "gui_header1"), "\uffe510000");
    // Closed unpaid: back on the map, the marker still there and nothing taken.
    press("escape");
    step_frames(2);
    EXPECT_EQ(cs_main::gui_state, "map");
    EXPECT_FALSE(shown(bill));
    EXPECT_TRUE(shown(rent_marker));
    EXPECT_FALSE(w().find("main_camera")->get<cs_camera>()->grayscale);
    EXPECT_EQ(cs_main::player.rent, 10000);
    // Opened again and paid: the money drops by the rent and the marker goes.
    ASSERT_TRUE(tap_ui(rent_marker));
    ASSERT_TRUE(tap_ui(bill + "btn_pay"));
    EXPECT_EQ(cs_main::gui_state, "map");
    EXPECT_FALSE(shown(bill));
    EXPECT_FALSE(shown(rent_marker));
    EXPECT_EQ(cs_main::player.rent, 0);
    EXPECT_EQ(cs_main::player.money, 15000);
}

TEST_F(StoryEndingsTest, AWeekOfSleepingThroughSchoolEndsInExpulsion) {
    new_game(way::story);
    sleep_until(3);
    const std::vector<std::string> saved = save_slot1();
    const int money = cs_main::player.money;
    sleep_until(6);
    sleep();  // the seventh morning: no lessons, no grades
    EXPECT_EQ(cs_main::player.daycount, 7);
    EXPECT_EQ(cs_main::player.grades, (std::array<int, 7>{}));
    EXPECT_EQ(cs_main::player.stamina, 20);
    EXPECT_EQ(cs_main::player.money, money);
    EXPECT_EQ(cs_main::player.rent, 10000);
    expect_game_over("EXPELLED");
    EXPECT_EQ(label("gui_main/gui_misc/gui_game_end/game_over/gui_text").substr(0, 10),
              "Monday : 0");
    close_and_continue(saved, 3);
    EXPECT_EQ(cs_main::player.mode, 2);
}

TEST_F(StoryEndingsTest, GoodGradesWithTheRentUnpaidEndInEviction) {
    new_game(way::story);
    sleep_until(6);
    const std::vector<std::string> saved = save_slot1();
    // A week of lessons, set directly.
    cs_main::player.grades = {10, 10, 10, 10, 5, 5, 0};
    sleep();
    EXPECT_EQ(cs_main::player.daycount, 7);
    expect_game_over("EVICTED");
    EXPECT_EQ(label("gui_main/gui_misc/gui_game_end/game_over/gui_header1"), "\uffe510000");
    EXPECT_EQ(cs_main::player.money, 25000);
    close_and_continue(saved, 6);
}

TEST_F(StoryEndingsTest, AWeekWithoutASweetheartEndsAloneAtTheShrineBonfire) {
    new_game(way::story);
    sleep_until(6);
    pass_the_week();
    const std::vector<std::string> saved = save_slot1();
    sleep();
    ASSERT_EQ(cs_main::gui_state, "none") << "no game over with good grades and the rent paid";
    EXPECT_EQ(cs_main::player.daycount, 7);
    cs_main::storage.inventory[0] = "33008";
    sleep();
    ASSERT_TRUE(arrive("scene_jinja"));
    EXPECT_EQ(cs_main::player.daycount, 8);
    EXPECT_EQ(cs_main::player.gfref, 0);
    EXPECT_EQ(cs_main::storage.inventory[0], "0");  // the bag is emptied for the last day
    EXPECT_EQ(cs_main::player.money, 15000);
    EXPECT_EQ(cs_main::gui_state, "exit");
    EXPECT_TRUE(shown("bonfire_parent/bonfire"));
    EXPECT_EQ(cs_body::sit_state, 13);
    EXPECT_EQ(cs_camera::camera_lock, 14);
    EXPECT_TRUE(shown("gui_main/gui_misc/gui_game_end/game_end"));
    EXPECT_EQ(cs_main::sett.achievements, settings{}.achievements) << "nobody confessed";
    close_and_continue(saved, 6);
}

TEST_F(StoryEndingsTest, TheBestLovedGirlWaitsAtTheSchoolConfessesAndSitsAtTheBonfire) {
    new_game(way::story);
    sleep_until(6);
    pass_the_week();
    const std::vector<std::string> saved = save_slot1();
    sleep();
    ASSERT_EQ(cs_main::gui_state, "none");
    // A week of dates, set directly: girl 3 is the best loved.
    cs_main::girls[3].score = 200.0f;
    cs_main::girls[4].score = 120.0f;
    cs_main::storage.inventory[0] = "33008";
    sleep();
    ASSERT_TRUE(arrive("scene_school"));
    EXPECT_EQ(cs_main::player.daycount, 8);
    EXPECT_EQ(cs_main::player.gfref, 3);
    ASSERT_TRUE(shown("trigger_final/player_block"));
    engine::object* chara = manager().obj_chara.get();
    ASSERT_NE(chara, nullptr);
    EXPECT_EQ(cs_chara::sit_state, 99);

    // Up to her at the final spot, where the action key starts her confession.
    ASSERT_NO_FATAL_FAILURE(act_at("trigger_final", -0.9f));
    ASSERT_EQ(cs_main::gui_state, "final");
    talk_through("final");
    ASSERT_TRUE(arrive("scene_jinja"));
    EXPECT_EQ(cs_main::player.daycount, 8);
    EXPECT_EQ(cs_main::gui_state, "exit");
    EXPECT_EQ(cs_main::sett.achievements[3], cs_main::achievements_ref[3]);
    EXPECT_EQ(cs_main::player.money, 15000);
    EXPECT_EQ(cs_main::storage.inventory[0], "0");  // the bag is emptied for the last day
    // At the bonfire she sits beside him.
    const engine::transform& pt = w().find("obj_player")->transform();
    const engine::vec3 beside = pt.position() + pt.right() * 0.3f + pt.forward() * 0.05f;
    chara = manager().obj_chara.get();
    ASSERT_NE(chara, nullptr);
    EXPECT_LT(engine::distance(chara->transform().position(), beside), 1e-3f);
    EXPECT_EQ(cs_chara::sit_state, 13);
    EXPECT_EQ(cs_body::sit_state, 13);
    EXPECT_EQ(cs_camera::camera_lock, 14);
    EXPECT_EQ(cs_main::girls[3].equip, cs_main::girls[3].bequip);
    close_and_continue(saved, 6);
}

TEST_F(StoryEndingsTest, ADateInTheParkIsTalkedThroughToItsEndAndSavedWithItsScore) {
    new_game(way::girl);
    ASSERT_NO_FATAL_FAILURE(open_map());
    ASSERT_TRUE(tap_ui("gui_main/gui_map/obj_btn_park"));
    ASSERT_TRUE(arrive("scene_park"));
    ASSERT_TRUE(run_until([&] { return cs_chara::behavior == "follow"; }, 300));
    gstats& her = cs_main::girls[created_girl];
    const float intimacy = her.score;
    const int social = cs_main::player.skills[3];
    const int stamina = cs_main::player.stamina;

    ASSERT_NO_FATAL_FAILURE(act_at("trigger_date"));
    ASSERT_EQ(cs_main::req_action, "datereq");
    yes();
    ASSERT_EQ(cs_main::gui_state, "date");
    // She walks to her place beside the spot, then the talk begins.
    ASSERT_TRUE(run_until(
        [&] { return cs_chara::behavior == "date" && shown("gui_main/gui_mess/gui_mess_text"); },
        600));
    auto* box = w().find("gui_main/gui_mess")->get<cs_message>();
    const std::size_t steps = box->xml_talk_array.size();
    ASSERT_GT(steps, 1u);
    const int score = static_cast<int>(std::nearbyint(talk_through("date")));

    EXPECT_EQ(cs_main::gui_state, "none");
    EXPECT_EQ(box->xml_talk_count, static_cast<int>(steps));
    EXPECT_FALSE(shown("gui_main/gui_mess"));
    EXPECT_EQ(cs_chara::behavior, "follow");
    EXPECT_EQ(her.score, intimacy + static_cast<float>(score));
    EXPECT_EQ(cs_main::player.skills[3], social + std::clamp(score, -5, 5));
    EXPECT_EQ(cs_main::player.stamina,
              stamina - w().find("trigger_date")->get<cs_action>()->stamina);
    EXPECT_EQ(cs_main::player.daycount, 1);
    EXPECT_EQ(cs_main::player.money, 25000);
    EXPECT_EQ(cs_main::player.gfref, created_girl);

    // Saved in the park, back to the title, and continued at home with the date's score.
    const std::vector<std::string> saved = save_slot1();
    const float after = her.score;
    ASSERT_TRUE(tap_ui("gui_main/gui_toolbar/gui_phone_btn"));
    ASSERT_TRUE(tap_ui("gui_main/gui_phone/pbtns/btn_quit"));
    yes();
    ASSERT_TRUE(run_until([&] { return on_title_menu(); }, 900));
    ASSERT_NO_FATAL_FAILURE(continue_slot1(saved, 1));
    EXPECT_EQ(cs_main::girls[created_girl].score, after);
    EXPECT_EQ(cs_main::player.skills[3], social + std::clamp(score, -5, 5));
}

TEST_F(StoryEndingsTest, TheExpulsionReplayScriptSleepsThroughTheWeekAndContinuesDayThree) {
    const auto shots = replay("expulsion_week.txt");
    EXPECT_EQ(shots, (std::vector<std::string>{"out/expulsion_title.png 1 disable",
                                               "out/expulsion_game_over.png 7 exit",
                                               "out/expulsion_continued.png 3 none"}));
    EXPECT_TRUE(w().is_scene_loaded("scene_apart"));
    EXPECT_EQ(cs_main::player.daycount, 3);
    EXPECT_EQ(cs_main::player.mode, 2);
    EXPECT_EQ(cs_main::player.money, 25000);
    EXPECT_EQ(cs_main::player.rent, 10000);
}

// The partner ways have no week's end: the days run on past the eighth with the partner kept.
struct partner_week {
    way how;
    int mode, gfref;
    const char* script;
};
void PrintTo(const partner_week& week, std::ostream* os) { *os << week.script; }

class PartnerWeekTest : public StoryEndingsTest,
                        public testing::WithParamInterface<partner_week> {};

TEST_P(PartnerWeekTest, RunsOnPastTheEighthDayWithThePartnerKept) {
    const partner_week& r = GetParam();
    new_game(r.how);
    EXPECT_EQ(cs_main::player.mode, r.mode);
    EXPECT_EQ(cs_main::player.gfref, r.gfref);
    sleep_until(4);
    const std::vector<std::string> saved = save_slot1();
    sleep_until(9);
    EXPECT_EQ(cs_main::player.gfref, r.gfref);
    EXPECT_EQ(cs_main::player.rent, 10000);
    EXPECT_EQ(cs_main::player.money, 25000);
    EXPECT_TRUE(w().is_scene_loaded("scene_apart"));
    EXPECT_EQ(w().find("loader")->find_child("gui_daycount/gui_text")->get<engine::text>()->value,
              "\u65e5 9");
    EXPECT_EQ(cs_main::sett.achievements, settings{}.achievements);
    if (r.how == way::pillow) {
        EXPECT_EQ(cs_main::player.pillow, "90201");
    }
    // Back to the title through the phone's quit, and slot 1 continued.
    get_up();
    ASSERT_TRUE(tap_ui("gui_main/gui_toolbar/gui_phone_btn"));
    ASSERT_TRUE(tap_ui("gui_main/gui_phone/pbtns/btn_quit"));
    yes();
    ASSERT_TRUE(run_until([&] { return on_title_menu(); }, 900));
    ASSERT_NO_FATAL_FAILURE(continue_slot1(saved, 4));
    EXPECT_EQ(cs_main::player.mode, r.mode);
    EXPECT_EQ(cs_main::player.gfref, r.gfref);
}

class PartnerScriptTest : public PartnerWeekTest {};

TEST_P(PartnerScriptTest, RunsPastTheEighthDayAndContinuesDayFour) {
    const partner_week& r = GetParam();
    const std::string n = std::string("out/") + r.script;
    EXPECT_EQ(replay(std::string(r.script) + ".txt"),
              (std::vector<std::string>{n + "_title.png 1 disable", n + "_partner.png 1 disable",
                                        n + "_day9.png 9 none", n + "_continued.png 4 none"}));
    EXPECT_TRUE(w().is_scene_loaded("scene_apart"));
    EXPECT_EQ(cs_main::player.mode, r.mode);
    EXPECT_EQ(cs_main::player.gfref, r.gfref);
    EXPECT_EQ(cs_main::player.money, 25000);
    if (r.how == way::pillow) {
        EXPECT_EQ(cs_main::player.pillow, "90201");
    }
}

const partner_week partner_weeks[] = {
    {way::girl, mode_created_girl, created_girl, "partner_girl_week"},
    {way::pillow, mode_pillow, pillow_partner, "partner_pillow_week"}};
std::string week_name(const testing::TestParamInfo<partner_week>& info) {
    return info.param.how == way::girl ? "CreatedGirl" : "BodyPillow";
}
INSTANTIATE_TEST_SUITE_P(Ways, PartnerWeekTest, testing::ValuesIn(partner_weeks), week_name);
INSTANTIATE_TEST_SUITE_P(Ways, PartnerScriptTest, testing::ValuesIn(partner_weeks), week_name);

}  // namespace
}  // namespace game
