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

#include "engine/ui/text.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_message.h"
#include "game/interaction/cs_action.h"
#include "tests/scenarios/play_fixture.h"

namespace game {
namespace {

using testing::way;

class StoryEndingsTest : public testing::PlayTest {
protected:
    // The end screen's close key, to the title, and slot 1 continued: home again with the
    // player, the companion and the stored things as they were saved.
    void close_and_continue(const std::vector<std::string>& saved, int day) {
        press("escape");
        continue_slot1(saved, day);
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

    const std::string rent_marker = "gui_main/gui_map/map_rent";
    const std::string bill = "gui_main/gui_misc/gui_game_end/game_over/";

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
    const auto shots = replay("expulsion_week.txt", 20000);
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
                        public ::testing::WithParamInterface<partner_week> {};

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
    EXPECT_EQ(replay(std::string(r.script) + ".txt", 20000),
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
std::string week_name(const ::testing::TestParamInfo<partner_week>& info) {
    return info.param.how == way::girl ? "CreatedGirl" : "BodyPillow";
}
INSTANTIATE_TEST_SUITE_P(Ways, PartnerWeekTest, ::testing::ValuesIn(partner_weeks), week_name);
INSTANTIATE_TEST_SUITE_P(Ways, PartnerScriptTest, ::testing::ValuesIn(partner_weeks), week_name);

}  // namespace
}  // namespace game
