// A night in the apartment through the bed question, and what the story makes of the week's
// end: the morning's game overs and the eighth day's choice of ending.
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/data/data_folder.h"
#include "engine/render/environment.h"
#include "engine/ui/text.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/companion/cs_chara.h"
#include "game/world/cs_weather.h"
#include "tests/game/core/loader_fixture.h"

namespace game {
namespace {

// Drives nights through the loader: a test writes the records, says yes to the bed question, and
// checks the game either after the night's first step or once the morning has come. The boot and
// the trip to the apartment come first. A confirmed night is left with its load still running, so
// it has to be played out to the morning before the next one starts. The records are statics of
// cs_main that carry over from one table row to the next, so the rows set again what they depend
// on.
class NightTest : public testing::LoaderTest {
protected:
    void at_home() {
        boot();
        cs_main::gui_state = "none";
        // A failed ASSERT leaves just this helper, not the test that called it.
        ASSERT_TRUE(travel("scene_apart"));
    }
    // The player says yes to the bed question and the night runs to the morning.
    void sleep() {
        // The confirmation acts on the pending request, so this has to be set before the call. The
        // load is expected to be a "day" at once, before a frame has run.
        cs_main::req_action = "bedreq";
        manager().f_req_confirm();
        ASSERT_EQ(cs_loader::load_kind, "day");
        step_frames(1);
    }
    bool morning() {
        return run_until(
            [&] {
                // The loader has to be done and the interface released. The last test is for "not
                // disabled" rather than "none" because a morning may also end in another state,
                // such as "exit" on a game over.
                return loader().day_loaded == 0 && cs_loader::load_kind.empty() &&
                       cs_main::gui_state != "disable";
            },
            400);
    }
    std::string label(const std::string& path) {
        return find("gui_main")->find_child(path)->get<engine::text>()->value;
    }
    std::string night_label(const std::string& path) {
        return find("loader")->find_child("gui_daycount/" + path)->get<engine::text>()->value;
    }
};

TEST_F(NightTest, ABedNightTurnsTheDayAndResetsTheDailyState) {
    at_home();
    pstats& p = cs_main::player;
    p.daycount = 1;
    p.stamina = 3;
    p.timecount = 16.5f;
    p.limits = {1, 2, 3, 4, 5};
    p.gfref = 3;
    p.equip[11] = "90401/50";  // a category 904 charm is used up by the night
    cs_main::girls[1].equip[5] = "60555";
    cs_main::girls[1].food = 40.0f;
    cs_main::girls[1].dayscore = 12.0f;
    cs_main::girls[4].skillreq = {20, 0, 10};
    cs_main::girls[9].skillreq = {20, 0, 10};
    cs_main::storage.inventory[5] = "33008";
    cs_main::storage.house[0] = "40101";  // garden plants: one on a house spot, one elsewhere
    cs_main::storage.house[2] = "40101";
    sleep();
    // All of the night's first step happens at once.
    EXPECT_EQ(cs_main::gui_state, "disable");
    EXPECT_EQ(cs_camera::camera_lock, 9);
    EXPECT_EQ(find("main_camera")->get<cs_camera>()->cam3_rem.get(), find("obj_cam_night"));
    // The night sky is set at once, while the clock record turns to 8 by the morning.
    EXPECT_EQ(find("sky_dome")->get<engine::sky_renderer>()->hour, 2.0f);
    EXPECT_EQ(p.daycount, 2);
    EXPECT_EQ(p.stamina, 20);
    EXPECT_EQ(p.limits, (std::array<int, 5>{}));
    EXPECT_EQ(p.gfref, 0);  // the story clears a girl partner each night
    EXPECT_EQ(p.equip[11], "0");
    EXPECT_EQ(night_label("gui_text"), "日 2/8");
    EXPECT_EQ(night_label("gui_weekday/gui_text"), "Tuesday");
    EXPECT_EQ(cs_main::girls[1].equip, cs_main::girls[1].bequip);
    EXPECT_EQ(cs_main::girls[1].food, 20.0f);
    EXPECT_EQ(cs_main::girls[1].dayscore, 0.0f);
    // The requirements already begun rise by 2 (20 to 22, 10 to 12) and a zero stays zero. Girl 9
    // starts from the same numbers and keeps her 20.
    EXPECT_EQ(cs_main::girls[4].skillreq[0], 22);
    EXPECT_EQ(cs_main::girls[4].skillreq[1], 0);
    EXPECT_EQ(cs_main::girls[4].skillreq[2], 12);
    EXPECT_EQ(cs_main::girls[9].skillreq[0], 20);
    // Day 2 is a Tuesday, so the grade just given is Monday's, in slot 0. Girl 1 draws from 15 to
    // 34.
    EXPECT_GE(cs_main::girls[1].grades[0], 15);
    EXPECT_LE(cs_main::girls[1].grades[0], 34);

    ASSERT_TRUE(morning());
    EXPECT_EQ(cs_body::sit_state, 58);  // the avatar lay down in the bed
    EXPECT_EQ(cs_main::gui_state, "none");
    EXPECT_EQ(cs_camera::camera_lock, 0);
    EXPECT_EQ(p.timecount, 8.0f);
    EXPECT_EQ(cs_main::storage.inventory[5], "33008/70/3");
    EXPECT_EQ(cs_main::storage.house[0], "40101/000/100");  // a night of growth written back
    EXPECT_EQ(cs_main::storage.house[2], "40101");
    step_seconds(0.2f);
    // The dome's hour is not the clock record's number: it shows 11 while timecount was set to 8.
    EXPECT_EQ(find("sky_dome")->get<engine::sky_renderer>()->hour, 11.0f);
}

TEST_F(NightTest, TheStoryClearsAGirlPartnerButKeepsThePillowAndTheLastingCharm) {
    const struct {
        int mode, gfref;
        const char* charm;
        int gfref_after;
        // In mode 2 partner 3 is cleared and partner 8 stays; the 903 charm lasts and the 904 one
        // is used up. The last row shows partner 9 staying in mode 0.
        const char* charm_after;
    } rows[] = {
        {2, 3, "90301/60", 0, "90301/60"},
        {2, 8, "90401/60", 8, "0"},
        {0, 9, "0", 9, "0"},
    };
    at_home();
    for (const auto& r : rows) {
        cs_main::player.mode = r.mode;
        cs_main::player.gfref = r.gfref;
        cs_main::player.equip[11] = r.charm;
        cs_main::player.daycount = 2;
        sleep();
        EXPECT_EQ(cs_main::player.gfref, r.gfref_after) << r.mode << "/" << r.gfref;
        EXPECT_EQ(cs_main::player.equip[11], r.charm_after) << r.charm;
        ASSERT_TRUE(morning());
    }
}

// The portrait needs both mode 2 and a night begun on day 6. The two cases that lack one of these
// run first, because a file once written would spoil their check. The last check comes right after
// the night's first step, without waiting for the morning.
TEST_F(NightTest, TheStorysSixthNightSavesThePortraitFirst) {
    at_home();
    cs_main::player.mode = 0;
    cs_main::player.daycount = 6;
    sleep();
    ASSERT_TRUE(morning());
    EXPECT_FALSE(engine::data_folder::exists("tuzk_portrait.png"));
    cs_main::player.mode = 2;
    cs_main::player.daycount = 5;
    sleep();
    ASSERT_TRUE(morning());
    EXPECT_FALSE(engine::data_folder::exists("tuzk_portrait.png"));
    cs_main::player.daycount = 6;
    sleep();
    EXPECT_TRUE(engine::data_folder::exists("tuzk_portrait.png"));
}

TEST_F(NightTest, TheGirlsDayGradesFollowTheWeekday) {
    at_home();
    for (int day = 1; day <= 7; ++day) {
        cs_main::player.daycount = day;
        sleep();
        // Read after the day has turned, so w is the new weekday and the day just graded sits at w
        // - 2: Tuesday (2) fills slot 0, Sunday (7) fills slot 5. After the seventh night w is 1
        // again and the week's grades are wiped.
        const int w = cs_main::f_check_weekday();
        for (int g = 0; g < 10; ++g) {
            const auto& grades = cs_main::girls[static_cast<std::size_t>(g)].grades;
            if (w == 1) {
                EXPECT_EQ(grades, (std::array<int, 7>{})) << "girl " << g;
                continue;
            }
            const int grade = grades[static_cast<std::size_t>(w - 2)];
            int lo = 5, hi = 24;
            if (g == 1) lo = 15, hi = 34;
            // Weekdays 4 and 7 grade the days before them, so girl 2 does better on Wednesday and
            // Saturday.
            if (g == 2 && (w == 4 || w == 7)) lo = 30, hi = 49;
            EXPECT_GE(grade, lo) << "girl " << g << " weekday " << w;
            EXPECT_LE(grade, hi) << "girl " << g << " weekday " << w;
            EXPECT_EQ(grades[6], 0);
        }
        // Switched only once the first step's grades are checked, and set back to 2 for the next
        // night.
        cs_main::player.mode = 0;  // no game over at the week's end
        ASSERT_TRUE(morning());
        cs_main::player.mode = 2;
    }
}

TEST_F(NightTest, RainComesAQuarterOfTheNightsAndStartsMinutesIntoTheDay) {
    at_home();
    cs_main::player.mode = 0;
    // The first rainy night: no earlier rain is waiting, so its own start can be timed.
    int nights = 0;
    // At one chance in four, fifty dry nights in a row are less than one in a million.
    do {
        sleep();
        ASSERT_TRUE(morning());
    } while (!loader().rain_due() && ++nights < 50);
    ASSERT_TRUE(loader().rain_due());
    frame_delta = 0.25f;  // longer frames are cut to a third of a second
    // Together the two waits bracket the start of the rain: not within 55 seconds, but by 305.
    step_seconds(55.0f);
    EXPECT_EQ(cs_weather::weather, 0);
    step_seconds(250.0f);
    EXPECT_NE(cs_weather::weather, 0);  // raining, not yet cleared
    frame_delta = 1.0f / 60.0f;
    int rainy = 0;
    for (int night = 0; night < 40; ++night) {
        sleep();
        if (loader().rain_due()) ++rainy;
        ASSERT_TRUE(morning());
    }
    // Forty nights should bring about ten rains; 4 to 19 pass, which leaves room for chance.
    EXPECT_GT(rainy, 3);
    EXPECT_LT(rainy, 20);
}

TEST_F(NightTest, TheSeventhMorningEndsTheStoryOnPoorGradesOrUnpaidRent) {
    const struct {
        std::array<int, 7> grades;
        int rent;
        const char* state;
        // The pass mark is a sum of 50: 10+10+10+10+5+4 is 49 and expels, one point more passes.
        // With both poor grades and unpaid rent, the expulsion comes first.
        const char* header;
    } rows[] = {
        {{10, 10, 10, 10, 5, 4, 0}, 0, "exit", "EXPELLED"},
        {{10, 10, 10, 10, 5, 4, 0}, 10000, "exit", "EXPELLED"},
        {{10, 10, 10, 10, 5, 5, 0}, 10000, "exit", "EVICTED"},
        {{10, 10, 10, 10, 5, 5, 0}, 0, "none", ""},
    };
    at_home();
    for (const auto& r : rows) {
        // The row before may have left the game over on screen, which would otherwise be taken for
        // this row's.
        cs_main::gui_state = "none";
        find("gui_main")->find_child("gui_misc/gui_game_end")->set_active(false);
        cs_main::player.daycount = 6;
        cs_main::player.grades = r.grades;
        cs_main::player.rent = r.rent;
        sleep();
        ASSERT_TRUE(morning());
        step_seconds(0.2f);
        EXPECT_EQ(cs_main::gui_state, r.state) << r.header;
        if (std::string(r.state) == "none") continue;
        EXPECT_TRUE(find("gui_main")->find_child("gui_misc/gui_game_end")->active_self());
        EXPECT_EQ(label("gui_misc/gui_game_end/game_over/gui_header"), r.header);
        EXPECT_EQ(label("gui_misc/gui_game_end/game_over/gui_name"), cs_main::player.pname);
        EXPECT_TRUE(find("main_camera")->get<cs_camera>()->grayscale);
    }
}

TEST_F(NightTest, TheExpulsionReportListsTheSixSchoolDays) {
    at_home();
    cs_main::player.grades = {10, 10, 10, 10, 5, 4, 0};
    loader().f_game_over("expulsion");
    EXPECT_EQ(label("gui_misc/gui_game_end/game_over/gui_header1"), "GRADES");
    EXPECT_EQ(label("gui_misc/gui_game_end/game_over/gui_text"),
              "Monday : 10\nTuesday : 10\nWednesday : 10\nThursday : 10\nFriday : 5\n"
              "Saturday : 4\n--------------------\nSCORE : 49/50点");
    cs_main::player.rent = 10000;
    loader().f_game_over("eviction");
    // The escape takes exactly four hex digits, so the text is a yen sign followed by 10000.
    EXPECT_EQ(label("gui_misc/gui_game_end/game_over/gui_header1"), "\uffe510000");
    EXPECT_EQ(label("gui_misc/gui_game_end/game_over/gui_text"), "Pay the rent");
}

TEST_F(NightTest, TheEighthDayGoesToTheSchoolWithTheBestPartnerElseToTheShrine) {
    struct score {
        int girl;
        float value;
    };
    const struct {
        std::vector<score> scores;
        int partner;
        // A score of 150 is enough and a tie goes to the lower number, so girl 2 wins over 3. Girl
        // 9's 200 leads to the shrine although girl 3 has 180: the choice does not pass on to the
        // next best. 149 falls short.
        const char* scene;
    } rows[] = {
        {{{2, 150.0f}, {3, 150.0f}}, 2, "scene_school"},
        {{{9, 200.0f}, {3, 180.0f}}, 0, "scene_jinja"},
        {{{4, 149.0f}}, 0, "scene_jinja"},
    };
    at_home();
    for (const auto& r : rows) {
        cs_main::gui_state = "none";
        // The row before ended on day 8 in another scene, so the day is turned back before the
        // trip home.
        cs_main::player.daycount = 1;
        ASSERT_TRUE(travel("scene_apart"));
        for (auto& g : cs_main::girls) g.score = 0.0f;
        for (const score& s : r.scores)
            cs_main::girls[static_cast<std::size_t>(s.girl)].score = s.value;
        cs_main::player.daycount = 7;
        // A sum of 120 and no rent owed keep both game overs out of the way.
        cs_main::player.grades = {20, 20, 20, 20, 20, 20, 0};
        cs_main::player.rent = 0;
        cs_main::player.equip[8] = "90700";
        cs_main::storage.inventory[0] = "99801";
        sleep();
        // This night ends outside the apartment, so the wait is for the ending's scene to be
        // loaded and idle.
        ASSERT_TRUE(run_until([&] { return idle() && w().is_scene_loaded(r.scene); }, 600))
            << r.scene;
        EXPECT_EQ(cs_main::player.gfref, r.partner);
        EXPECT_EQ(cs_main::player.equip[8], "0");
        EXPECT_EQ(cs_main::storage.inventory[0], "0");
    }
}

}  // namespace
}  // namespace game
