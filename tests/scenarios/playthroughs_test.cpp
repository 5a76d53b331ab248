// Whole errands of the sample town played through the player's own controls, each checked by
// the records it leaves: the day, the money, the stats and the bag. The avatar is stood at each
// spot in turn; the action key, the request panel and the phone do the rest.
#include <gtest/gtest.h>

#include <string>

#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/minigames/cs_book.h"
#include "game/minigames/cs_hideseek.h"
#include "game/town/cs_cafe.h"
#include "game/town/cs_screen.h"
#include "tests/scenarios/play_fixture.h"

namespace game {
namespace {

using engine::object;

class PlaythroughsTest : public testing::PlayTest {};

TEST_F(PlaythroughsTest, ACafeShiftWithAServedCustomerIsPaidWhenStopped) {
    ASSERT_NO_FATAL_FAILURE(arrive_in("scene_akihabara"));
    cs_main::recipescafe = {"33011"};
    cs_main::player.stamina = 20;
    cs_main::player.money = 100;
    const int day = cs_main::player.daycount;
    cs_main::storage.inventory[0] = "31002";
    const auto own_bag = cs_main::storage.inventory;
    cs_main::player.equip[shirt_slot] = "61008";
    cs_main::player.equip[hat_slot] = "50028";

    ASSERT_NO_FATAL_FAILURE(act_at("obj_cafe/trigger_arubaito"));
    ASSERT_EQ(cs_main::req_action, "arubaito1req");
    yes();
    step_frames(2);
    ASSERT_EQ(cs_main::vr, vr_cafe_job);

    // The first customer walks to a table, reads the menu and orders on its screen.
    object* table = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            for (int i = 0; i < 6 && !table; ++i) {
                object* t = w().find("obj_cafe/obj_table" + std::to_string(i));
                if (t && t->find_child("obj_screen")->get<cs_screen>()->order_id != "0") table = t;
            }
            return table != nullptr;
        },
        60 * 90))
        << "no customer ordered";
    auto* screen = table->find_child("obj_screen")->get<cs_screen>();
    EXPECT_EQ(screen->order_id, "33011");

    // The dish from the kitchen in hand, served at the table's serve spot.
    cs_main::player.equip[hand_slot] = screen->order_id;
    ASSERT_NO_FATAL_FAILURE(act_at(*table->find_child("trigger_serve")));
    EXPECT_EQ(cs_main::player.equip[hand_slot], "0");
    EXPECT_EQ(screen->order_id, "0");
    // The customer eats: the served order and the bites score.
    ASSERT_TRUE(run_until([&] { return cs_cafe::cafe_score > 200; }, 60 * 30));
    const int earned = cs_cafe::cafe_score;

    ASSERT_TRUE(tap_ui("gui_main/gui_toolbar/gui_phone_btn"));
    ASSERT_EQ(cs_main::req_action, "cafestopreq");
    yes();
    step_frames(2);
    EXPECT_EQ(cs_main::vr, vr_none);
    EXPECT_EQ(cs_main::player.money, 100 + earned);
    EXPECT_EQ(cs_main::player.limits[2], 1);  // the job is done for the day
    EXPECT_EQ(cs_main::player.stamina, 18);
    EXPECT_EQ(cs_main::player.daycount, day);
    EXPECT_EQ(cs_main::storage.inventory, own_bag);  // the player's own bag is back
}

TEST_F(PlaythroughsTest, ASchoolMorningsLessonAtTheDeskScoresTheArithmeticTest) {
    ASSERT_NO_FATAL_FAILURE(arrive_in("scene_school"));
    ASSERT_EQ(cs_main::f_check_weekday(), 1);  // day 1: arithmetic
    cs_main::player.timecount = 10.0f;         // in lesson time
    cs_main::player.stamina = 20;
    cs_main::player.money = 5000;
    const int science = cs_main::player.skills[0];
    const int grade = cs_main::player.grades[0];

    // Seated at the lesson desk, the desk's menu entry asks for the lesson.
    ASSERT_NO_FATAL_FAILURE(sit_at("obj_sdesk_kanji/trigger_sdesk", posture::at_desk));
    ASSERT_NO_FATAL_FAILURE(tap_in_world(*w().find("obj_sdesk_kanji/trigger_sdesk/trigger_menu")));
    ASSERT_EQ(cs_main::req_action, "kanjireq");
    yes();
    step_frames(2);
    ASSERT_EQ(cs_main::gui_state, "book_math");

    // Twenty tasks, each answered with the sum that is right, then the score.
    ASSERT_NO_FATAL_FAILURE(answer_the_test());
    EXPECT_EQ(cs_main::player.skills[0], science + 5);
    EXPECT_EQ(cs_main::player.grades[0], grade + cs_book::tasks);
    EXPECT_EQ(cs_main::player.stamina, 18);
}

TEST_F(PlaythroughsTest, HideAndSeekInTheParkNotFoundInTimeBringsHerBackALittleSad) {
    ASSERT_NO_FATAL_FAILURE(arrive_in("scene_park", 3));
    ASSERT_TRUE(run_until([&] { return cs_chara::behavior == "follow"; }, 300));
    cs_main::girls[3].score = 10.0f;

    object* spot = w().find("trigger_hs");
    ASSERT_NO_FATAL_FAILURE(act_at(*spot));
    ASSERT_EQ(cs_main::req_action, "hsreq");
    yes();
    ASSERT_EQ(cs_main::vr, vr_hide_and_seek);
    EXPECT_EQ(cs_chara::behavior, "hide");
    // Ten seconds of counting, then the search runs out.
    auto* game = spot->get<cs_hideseek>();
    ASSERT_TRUE(run_until([&] { return game->hs_step == 1; }, 60 * 12));
    ASSERT_TRUE(run_until([&] { return cs_main::vr == vr_none; }, 60 * 95));
    EXPECT_EQ(cs_main::girls[3].score, 9.0f);
    EXPECT_EQ(cs_chara::behavior, "follow");
    const engine::vec3 meet = spot->find_child("trigger_cspot")->transform().position();
    EXPECT_LT(engine::distance(w().find("obj_chara")->transform().position(), meet), 1.0f);
}

}  // namespace
}  // namespace game
