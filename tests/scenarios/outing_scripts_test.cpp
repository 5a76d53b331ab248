// The town's outings as replay scripts of content/scripts, played as the app plays them
// headless: a swim in the park's pool, a date in the park with the created girl and a shift at
// the cafe. Each picture is checked with the place and the state of the scene it shows, the
// records with what the outing gave, and the slot saved on the way with what the title's
// continue brings back.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/core/cs_save.h"
#include "game/dialogue/cs_message.h"
#include "game/interaction/cs_action.h"
#include "game/town/cs_screen.h"
#include "tests/scenarios/play_fixture.h"

namespace game {
namespace {

class OutingScriptsTest : public testing::PlayTest {
protected:
    // The town's place that is loaded.
    std::string place() {
        for (const char* s : {"scene_start", "scene_intro", "scene_apart", "scene_park",
                              "scene_akihabara", "scene_school", "scene_jinja"})
            if (w().is_scene_loaded(s)) return s;
        return "nowhere";
    }
    static std::string posture() { return "posture " + std::to_string(cs_body::sit_state); }

    // The records that a continued slot 1 brings back: the day, the money, the stamina, the
    // clothes, the skills and the bag as they were when it was saved.
    struct saved_records {
        int day, money, stamina;
        std::array<std::string, 12> equip;
        std::array<int, 10> skills;
        std::array<std::string, 20> bag;
    };
    void expect_continued(const saved_records& r) {
        EXPECT_TRUE(cs_save::f_check_save(1));
        EXPECT_TRUE(w().is_scene_loaded("scene_apart"));
        EXPECT_EQ(cs_main::player.daycount, r.day);
        EXPECT_EQ(cs_main::player.money, r.money);
        EXPECT_EQ(cs_main::player.stamina, r.stamina);
        EXPECT_EQ(cs_main::player.equip, r.equip);
        EXPECT_EQ(cs_main::player.skills, r.skills);
        EXPECT_EQ(cs_main::storage.inventory, r.bag);
        EXPECT_EQ(cs_main::vr, vr_none);
    }

    const std::array<std::string, 12> own_clothes = {
        "11001", "10001", "0", "72007", "80002", "60006", "0", "0", "0", "0", "0", "0"};
};

TEST_F(OutingScriptsTest, TheSwimGoesDownTheRampAcrossThePoolAndClimbsOutByTheWestExit) {
    engine::vec3 climbed_at{0.0f};
    const auto shots = replay_noting("swimming.txt", 6000, [&](const std::string& file) {
        if (file == "out/swim_deck.png")
            climbed_at = w().find("obj_player")->transform().position();
        return place() + " " + posture();
    });
    EXPECT_EQ(shots,
              (std::vector<std::string>{"out/swim_park.png 1 none scene_park posture 0",
                                        "out/swim_length.png 1 none scene_park posture 50",
                                        "out/swim_wall.png 1 none scene_park posture 50",
                                        "out/swim_climb.png 1 none scene_park posture 52",
                                        "out/swim_deck.png 1 none scene_park posture 0",
                                        "out/swim_continued.png 1 none scene_apart posture 0"}));
    // On the deck where the west exit leads, dry and out of the water's footprint.
    EXPECT_NEAR(climbed_at.x, 3.2f, 0.3f);
    EXPECT_NEAR(climbed_at.z, 9.0f, 0.3f);
    EXPECT_GT(climbed_at.y, -0.1f);
    expect_continued({1, 25000, 20, own_clothes, {}, cstored::default_inventory()});
}

TEST_F(OutingScriptsTest, TheParkDateIsTalkedThroughAndItsScoreComesBackWithTheSlot) {
    std::string step_at_answer;
    float score = -1.0f;
    int stamina_after = -1;
    int cost = -1;
    const auto shots = replay_noting("park_date.txt", 8000, [&](const std::string& file) {
        if (file == "out/date_answer.png") {
            step_at_answer = w().find("gui_main/gui_mess")->get<cs_message>()->date_step;
        }
        if (file == "out/date_after.png") {
            score = cs_main::girls[created_girl].score;
            stamina_after = cs_main::player.stamina;
            cost = w().find("trigger_date")->get<cs_action>()->stamina;
        }
        return place() + " " + cs_chara::behavior + " camera " +
               std::to_string(cs_camera::camera_lock);
    });
    EXPECT_EQ(shots, (std::vector<std::string>{
                         "out/date_home.png 1 none scene_apart follow camera 0",
                         "out/date_park.png 1 none scene_park follow camera 0",
                         "out/date_answer.png 1 date scene_park date camera 7",
                         "out/date_closing.png 1 date scene_park date camera 7",
                         "out/date_after.png 1 none scene_park follow camera 0",
                         "out/date_continued.png 1 none scene_apart follow camera 0"}));
    EXPECT_EQ(step_at_answer, "choice");
    // The first answers' reactions sum to her intimacy; the social skill takes it, capped at 5,
    // and the date spot its stamina.
    EXPECT_EQ(score, 16.0f);
    EXPECT_EQ(stamina_after, 20 - cost);
    EXPECT_EQ(cs_main::player.mode, mode_created_girl);
    EXPECT_EQ(cs_main::player.gfref, created_girl);
    EXPECT_EQ(cs_main::girls[created_girl].score, 16.0f);
    std::array<int, 10> social{};
    social[3] = 5;
    expect_continued({1, 25000, 20 - cost, own_clothes, social, cstored::default_inventory()});
}

TEST_F(OutingScriptsTest, TheCafeShiftIsWorkedInTheBoughtUniformAndStoppedFromThePhone) {
    struct moment {
        pstats player;
        std::array<std::string, 20> bag;
    } ready, stopped;
    int orders = 0;
    const auto shots = replay_noting("cafe_shift.txt", 8000, [&](const std::string& file) {
        if (file == "out/cafe_ready.png") ready = {cs_main::player, cs_main::storage.inventory};
        if (file == "out/cafe_stopped.png") {
            stopped = {cs_main::player, cs_main::storage.inventory};
        }
        if (file == "out/cafe_order.png") {
            for (cs_screen* s : w().find_components<cs_screen>()) orders += s->order_id != "0";
        }
        return place() + " vr " + std::to_string(cs_main::vr);
    });
    EXPECT_EQ(shots,
              (std::vector<std::string>{"out/cafe_street.png 1 none scene_akihabara vr 0",
                                        "out/cafe_shop.png 1 shop scene_akihabara vr 0",
                                        "out/cafe_uniform.png 1 inv_player scene_akihabara vr 0",
                                        "out/cafe_ready.png 1 none scene_akihabara vr 5",
                                        "out/cafe_order.png 1 none scene_akihabara vr 5",
                                        "out/cafe_stopped.png 1 none scene_akihabara vr 0",
                                        "out/cafe_continued.png 1 none scene_apart vr 0"}));
    // The shift's bag is the cafe's cookware; the job spot took its stamina.
    EXPECT_EQ(ready.bag, (std::array<std::string, 20>{
                             "99801", "99802", "99803", "99804", "0", "0", "0", "0", "0", "0",
                             "0",     "0",     "0",     "0",     "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(ready.player.stamina, 18);
    EXPECT_EQ(orders, 1) << "the first customer did not order";
    // Stopped: nothing earned, done for the day, the player's own bag back with the shirt that
    // the apron dress replaced.
    std::array<std::string, 20> own_bag = cstored::default_inventory();
    own_bag[5] = "60006";
    EXPECT_EQ(stopped.player.money, 19900);
    EXPECT_EQ(stopped.player.limits[2], 1);
    EXPECT_EQ(stopped.bag, own_bag);
    // The slot was saved in the uniform before the shift: the dress and the cap bought for
    // 2,100 and 3,000, their fashion on the skills, and the day's shift still to do.
    std::array<std::string, 12> uniform = own_clothes;
    uniform[shirt_slot] = "61008";
    uniform[hat_slot] = "50028";
    std::array<int, 10> fashion{};
    fashion[5] = 5;
    expect_continued({1, 19900, 20, uniform, fashion, own_bag});
    EXPECT_EQ(cs_main::player.limits[2], 0);
}

}  // namespace
}  // namespace game
