// The town's outings as replay scripts of content/scripts, played as the app plays them
// headless: a swim in the park's pool, a date in the park with the created girl, a shift at the
// cafe stopped unpaid and one cooked, served and paid. Each picture is checked with the place and
// the state of the scene it shows, the records with what the outing gave, and the slot saved on
// the way with what the title's continue brings back.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/core/cs_save.h"
#include "game/dialogue/cs_message.h"
#include "game/interaction/cs_action.h"
#include "game/town/cs_cafe.h"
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

    // What a picture of a cafe shift shows beyond its note: the player, the bag, the kitchen's
    // cook array, the tables and the running score, the pending orders ("table dish ") and what
    // the screen of table 4 says.
    struct shift_moment {
        pstats player;
        std::array<std::string, 20> bag, kitchen;
        std::array<std::string, 6> tables;
        int score = 0;
        std::string orders, table4_screen, counter;
    };
    std::map<std::string, shift_moment> shift;  // by picture, without "out/" and ".png"
    std::string note_shift(const std::string& file) {
        shift_moment m{cs_main::player,
                       cs_main::storage.inventory,
                       cs_cafe::cafecook_array,
                       cs_cafe::cafe_array,
                       cs_cafe::cafe_score,
                       "",
                       "",
                       ""};
        for (cs_screen* s : w().find_components<cs_screen>()) {
            const std::string table = s->owner().parent()->name;
            if (s->order_id != "0") m.orders += table + " " + s->order_id + " ";
            if (const engine::text* t = s->screen_text.get(); t && table == "obj_table4")
                m.table4_screen = t->value;
        }
        if (const cs_main* main = cs_main::manager(); main && main->gui_vr)
            if (const engine::object* v = main->gui_vr->find_child("gui_hp/gui_img/gui_text"))
                m.counter = v->get<engine::text>()->value;
        shift[file.substr(4, file.size() - 8)] = m;
        const engine::object* stock = w().find("obj_cafe/cafe_storage/trigger_shop_kitchen");
        return place() + " vr " + std::to_string(cs_main::vr) +
               (stock && stock->active_in_hierarchy() ? " stock" : "");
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

TEST_F(OutingScriptsTest, TheCafeShiftIsCookedServedAndPaidWhenStopped) {
    const auto shots = replay_noting("cafe_shift_paid.txt", 9000,
                                     [&](const std::string& file) { return note_shift(file); });
    EXPECT_EQ(shots,
              (std::vector<std::string>{"out/paid_street.png 1 none scene_akihabara vr 0",
                                        "out/paid_ready.png 1 none scene_akihabara vr 5 stock",
                                        "out/paid_stock.png 1 shop scene_akihabara vr 5 stock",
                                        "out/paid_panel.png 1 cafecook scene_akihabara vr 5 stock",
                                        "out/paid_cooked.png 1 none scene_akihabara vr 5 stock",
                                        "out/paid_dish.png 1 none scene_akihabara vr 5 stock",
                                        "out/paid_served.png 1 none scene_akihabara vr 5 stock",
                                        "out/paid_eaten.png 1 none scene_akihabara vr 5 stock",
                                        "out/paid_stopped.png 1 none scene_akihabara vr 0",
                                        "out/paid_continued.png 1 none scene_apart vr 0"}));
    ASSERT_EQ(shift.size(), 10u);
    const auto at = [&](const char* picture) { return shift[picture]; };
    const auto cafe_bag = [](std::initializer_list<const char*> rest) {
        std::array<std::string, 20> bag;
        bag.fill("0");
        std::size_t i = 0;
        for (const char* v : {"99801", "99802", "99803", "99804"}) bag[i++] = v;
        for (const char* v : rest) bag[i++] = v;
        return bag;
    };
    // The kitchen stock sells into the shift's bag, free of charge.
    EXPECT_EQ(at("paid_stock").bag, cafe_bag({"32001", "32003"}));
    EXPECT_EQ(at("paid_stock").player.money, 19900);
    // The panel holds the pot, the flour and the rice; the first customer ordered curry rice.
    const shift_moment panel = at("paid_panel");
    EXPECT_EQ(panel.orders, "obj_table4 33011 ");
    EXPECT_EQ(panel.bag[1], "0");
    EXPECT_EQ((std::vector<std::string>{panel.kitchen[0], panel.kitchen[1], panel.kitchen[2]}),
              (std::vector<std::string>{"99802", "32001", "32003"}));
    // Cooked for the recipe's ten minutes: the dish at full quality on the counter, the
    // ingredients used up, the pot left, and a point of cooking for the three listed.
    const shift_moment cooked = at("paid_cooked");
    EXPECT_EQ(cooked.kitchen[0], "99802");
    EXPECT_EQ(cooked.kitchen[1], "0");
    EXPECT_EQ(cooked.kitchen[2], "0");
    EXPECT_EQ(cooked.kitchen[9], "33011/100");
    EXPECT_EQ(cooked.player.skills[4], 1);
    EXPECT_EQ(at("paid_dish").player.equip[hand_slot], "33011/100");
    EXPECT_EQ(at("paid_dish").kitchen[9], "0");
    // Served at the customer's table: +200, then 6 x 100 a bite for three bites.
    EXPECT_EQ(at("paid_served").player.equip[hand_slot], "0");
    EXPECT_EQ(at("paid_served").tables[4], "33011/100");
    EXPECT_EQ(at("paid_served").score, 200);
    EXPECT_EQ(at("paid_served").table4_screen, "COMPLETE");
    EXPECT_EQ(at("paid_eaten").score, 2000);
    EXPECT_EQ(at("paid_eaten").counter, "2000 \uffe5");
    EXPECT_EQ(at("paid_eaten").tables[4], "0");
    // Stopped: the score paid, done for the day, the player's own bag back with the shirt the
    // apron dress replaced; the shift's flour and rice are gone with the shift's bag.
    std::array<std::string, 20> own_bag = cstored::default_inventory();
    own_bag[5] = "60006";
    const shift_moment stopped = at("paid_stopped");
    EXPECT_EQ(stopped.player.money, 19900 + 2000);
    EXPECT_EQ(stopped.player.limits[2], 1);
    EXPECT_EQ(stopped.bag, own_bag);
    // The slot saved after the shift brings back the pay and the cooking with the uniform.
    std::array<std::string, 12> uniform = own_clothes;
    uniform[shirt_slot] = "61008";
    uniform[hat_slot] = "50028";
    std::array<int, 10> skills{};
    skills[4] = 1;
    skills[5] = 5;
    expect_continued({1, 21900, 18, uniform, skills, own_bag});
    EXPECT_EQ(cs_main::player.limits[2], 1);
}

}  // namespace
}  // namespace game
