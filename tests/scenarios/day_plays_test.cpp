// Days of the sample town played from the title through the player's own controls: a school day
// with its lesson and its patrol, the game over, an evening on the coaster with her, and the
// piano, the 100 m race and the kiss-stick game. Each is checked by the records it leaves and,
// where a slot was saved on the way, by that slot continued from the title. Where changing
// clothes or taking an item out of the bag (the bag panel's drag and drop) or waiting for an
// hour would only lengthen a case, the slot or the clock is set directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/image_effects.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/looks/cs_clothes.h"
#include "game/minigames/cs_book.h"
#include "game/minigames/cs_gui_kiss.h"
#include "game/minigames/cs_kiss_dot.h"
#include "game/minigames/cs_piano.h"
#include "game/town/cs_npc.h"
#include "game/world/cs_cart.h"
#include "tests/scenarios/play_fixture.h"

namespace game {
namespace {

using engine::object;

class DayPlaysTest : public testing::PlayTest {};

TEST_F(DayPlaysTest, ASchoolDaysLessonAndThenThePatrolsArrestOfAnUndressedPlayer) {
    ASSERT_NO_FATAL_FAILURE(new_game());
    ASSERT_NO_FATAL_FAILURE(go_by_map("obj_btn_school", "scene_school"));
    const std::vector<std::string> saved = save_slot1();
    const int money_saved = cs_main::player.money;
    const auto achievements = cs_main::sett.achievements;
    cs_main::player.timecount = 10.0f;  // the morning's lesson time
    cs_main::player.stamina = 20;
    cs_main::player.money = 5000;
    const int science = cs_main::player.skills[0];
    const int grade = cs_main::player.grades[0];

    // The lesson at the desk: seated, the desk's menu entry, the arithmetic test answered.
    ASSERT_NO_FATAL_FAILURE(sit_at("obj_sdesk_kanji/trigger_sdesk", posture::at_desk));
    ASSERT_NO_FATAL_FAILURE(tap_in_world(*w().find("obj_sdesk_kanji/trigger_sdesk/trigger_menu")));
    ASSERT_EQ(cs_main::req_action, "kanjireq");
    yes();
    step_frames(2);
    ASSERT_EQ(cs_main::gui_state, "book_math");
    ASSERT_NO_FATAL_FAILURE(answer_the_test());
    press("escape");
    step_frames(2);
    press("space");
    ASSERT_TRUE(run_until([&] { return cs_body::sit_state == posture::standing; }, 300));

    // Eleven o'clock: the lessons end and the teacher walks the school as a patrol.
    cs_main::player.timecount = 10.99f;
    cs_npc* patrol = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            for (cs_npc* n : w().find_components<cs_npc>())
                if (n->owner().name == "npc_teacher" && n->behavior == "patrol") patrol = n;
            return patrol != nullptr;
        },
        60 * 20));

    // Undressed in front of it, in the middle of one of its idle poses.
    cs_main::player.equip[shirt_slot] = "0";
    cs_main::player.equip[skirt_slot] = "0";
    if (auto* clothes = w().find("obj_player")->get<cs_clothes>()) clothes->f_clothes_update();
    patrol->f_idle_begin("free");
    const engine::vec3 p = patrol->transform().position();
    const engine::vec3 f = patrol->transform().forward();
    w().find("obj_player")->transform().set_position({p.x + f.x * 2.5f, 0.0f, p.z + f.z * 2.5f});
    ASSERT_TRUE(run_until([] { return cs_main::gui_state == "arrest"; }, 60 * 3))
        << "the patrol never saw the player";
    step_seconds(5.0f);
    EXPECT_EQ(cs_main::player.money, 5000 - 1000);
    EXPECT_EQ(bag_count("90101"), 1);
    EXPECT_EQ(patrol->sub_behavior, "cooldown");

    EXPECT_EQ(cs_main::player.daycount, 1);
    EXPECT_EQ(cs_main::player.skills[0], science + 5);
    EXPECT_EQ(cs_main::player.grades[0], grade + cs_book::tasks);
    EXPECT_EQ(cs_main::player.stamina, 18);
    EXPECT_EQ(cs_main::sett.achievements, achievements);

    // The arrest line confirmed, the quit key to the title; the slot saved on arriving at
    // school continues, as every continued game does, at home on that morning, before it all.
    ASSERT_TRUE(tap_ui("gui_main/gui_mess/gui_mess_back"));
    EXPECT_EQ(cs_main::gui_state, "none");
    ASSERT_NO_FATAL_FAILURE(quit_to_title());
    ASSERT_NO_FATAL_FAILURE(continue_slot1(saved, 1));
    EXPECT_EQ(cs_main::player.daycount, 1);
    EXPECT_EQ(cs_main::player.money, money_saved);
    EXPECT_EQ(cs_main::player.skills[0], science);
    EXPECT_EQ(bag_count("90101"), 0);
}

TEST_F(DayPlaysTest, AfterAGameOverTheContinuedSlotIsInColourAndTheEndTextsStandOut) {
    ASSERT_NO_FATAL_FAILURE(new_game());
    const std::vector<std::string> saved = save_slot1();
    loader().f_game_over("expulsion");
    ASSERT_EQ(cs_main::gui_state, "exit");
    object* cam = w().find("main_camera");
    ASSERT_TRUE(cam->get<engine::grayscale_effect>()->enabled());

    // Each text of the end panel against the panel it sits on.
    auto luma = [](const engine::colour& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; };
    const std::string over = "gui_main/gui_misc/gui_game_end/game_over";
    const float panel = luma(w().find(over)->get<engine::image>()->colour);
    for (const char* label : {"gui_header", "gui_name", "gui_header1", "gui_text"}) {
        const float text = luma(w().find(over + "/" + label)->get<engine::text>()->colour);
        EXPECT_GT(std::abs(panel - text), 0.5f) << label;
    }

    press("escape");
    ASSERT_NO_FATAL_FAILURE(continue_slot1(saved, 1));
    cam = w().find("main_camera");
    EXPECT_FALSE(cam->get<cs_camera>()->grayscale);
    EXPECT_FALSE(cam->get<engine::grayscale_effect>()->enabled()) << "the next game is grey";
}

TEST_F(DayPlaysTest, AnEveningAtTheFairOnTheCoasterWithHerRaisesHerScore) {
    ASSERT_NO_FATAL_FAILURE(new_game());
    cs_main::player.gfref = 3;  // out with her for the evening
    ASSERT_NO_FATAL_FAILURE(go_by_map("obj_btn_park", "scene_park"));
    ASSERT_TRUE(run_until([&] { return cs_chara::behavior == "follow"; }, 300));
    const std::vector<std::string> saved = save_slot1();
    cs_main::player.timecount = 18.0f;
    cs_main::player.stamina = 20;
    cs_main::girls[3].score = 10.0f;
    const int money = cs_main::player.money;
    const auto bag = cs_main::storage.inventory;

    // Both aboard the coaster's seat, she beside the avatar.
    object* player = w().find("obj_player");
    object* seat = w().find("obj_coaster_ride/obj_coaster/obj_cart/trigger_rc");
    const engine::vec3 at = seat->transform().position() + seat->transform().right() * 0.6f;
    w().find("obj_chara")->transform().set_position(at + engine::vec3(0.5f, 0.0f, 0.5f));
    player->transform().set_position({at.x, 0.0f, at.z});
    player->get<engine::rigidbody>()->set_velocity(engine::vec3(0.0f));
    step_frames(2);
    press("space");
    ASSERT_TRUE(run_until(
        [] {
            return cs_body::sit_state == posture::riding && cs_chara::sit_state == posture::riding;
        },
        600))
        << "she did not take the seat";

    // The seat's menu entry, yes, and the circuit round to the station.
    ASSERT_NO_FATAL_FAILURE(tap_in_world(*seat->find_child("trigger_menu")));
    ASSERT_EQ(cs_main::req_action, "rcreq");
    yes();
    auto* cart = w().find("obj_coaster_ride/obj_coaster")->get<cs_cart>();
    ASSERT_TRUE(run_until([&] { return cart->cart_step != 0; }, 300));
    ASSERT_TRUE(run_until([&] { return cart->cart_step == 0; }, 50 * 90));
    step_seconds(4.0f);  // the ride's end: her joy, and the line asking for the next ride

    EXPECT_GT(cs_main::girls[3].score, 10.0f);
    EXPECT_EQ(cs_main::gui_state, "message");
    EXPECT_EQ(cs_body::sit_state, posture::riding);
    EXPECT_EQ(cs_main::player.daycount, 1);
    EXPECT_EQ(cs_main::player.money, money);
    EXPECT_EQ(cs_main::storage.inventory, bag);

    ASSERT_TRUE(tap_ui("gui_main/gui_mess/gui_mess_back"));
    ASSERT_NO_FATAL_FAILURE(quit_to_title());
    ASSERT_NO_FATAL_FAILURE(continue_slot1(saved, 1));
    EXPECT_EQ(cs_main::player.gfref, 3);
    EXPECT_EQ(cs_main::player.daycount, 1);
}

TEST_F(DayPlaysTest, APianoSongPlayedNoteForNoteAtTheSchoolPianoRaisesArts) {
    ASSERT_NO_FATAL_FAILURE(new_game());
    ASSERT_NO_FATAL_FAILURE(go_by_map("obj_btn_school", "scene_school"));
    cs_main::player.stamina = 20;
    const int arts = cs_main::player.skills[1];
    const int money = cs_main::player.money;

    ASSERT_NO_FATAL_FAILURE(sit_at("obj_chair_piano/trigger_chair", posture::seated));
    ASSERT_NO_FATAL_FAILURE(tap_in_world(*w().find("obj_chair_piano/trigger_chair/trigger_menu")));
    ASSERT_EQ(cs_main::req_action, "pianoreq");
    yes();
    step_frames(2);
    ASSERT_EQ(cs_main::gui_state, "book_piano");
    ASSERT_TRUE(tap_ui("gui_main/gui_book/book_index/book_entry1"));
    ASSERT_TRUE(run_until([] { return cs_main::gui_state == "piano"; }, 120));

    // Each falling note's key pressed as it reaches the line, until the song's score.
    static constexpr const char* keys[8] = {"a", "s", "d", "f", "j", "k", "l", ";"};
    int pressed = 0;
    for (int n = 0; n < 60 * 240 && cs_main::gui_state == "piano"; ++n) {
        for (object* o : w().find_all_with_tag("tag_dot")) {
            const auto* dot = o->get<cs_kiss_dot>();
            if (dot && dot->dot_state == 0 && dot->column >= 1 && dot->column <= 8 &&
                std::abs(dot->pos) < 10.0f) {
                press(keys[dot->column - 1]);
                ++pressed;
                break;
            }
        }
        step_frames(1);
    }
    ASSERT_EQ(cs_main::gui_state, "pianotest") << "the song did not end";
    const auto* piano = w().find("gui_main/gui_piano")->get<cs_piano>();
    EXPECT_EQ(piano->dots_player, pressed);
    EXPECT_EQ(piano->dots_missed, 0);
    EXPECT_GT(piano->music_accuracy, 90.0f);
    EXPECT_GT(pressed, 10);
    EXPECT_GT(cs_main::player.skills[1], arts);
    EXPECT_EQ(cs_main::player.money, money);
    EXPECT_EQ(cs_main::player.daycount, 1);
}

TEST_F(DayPlaysTest, TheHundredMetresOnTheSportsDayInUniformScoresSportsAndTheGrade) {
    ASSERT_NO_FATAL_FAILURE(new_game());
    ASSERT_NO_FATAL_FAILURE(sleep_until(3));
    ASSERT_EQ(cs_main::f_check_weekday(), 3);  // sports on the ground
    cs_main::player.timecount = 9.5f;
    cs_main::player.stamina = 20;
    // The sports uniform, set directly: changing is the bag panel's drag and drop.
    cs_main::player.equip[shirt_slot] = "60002";
    cs_main::player.equip[skirt_slot] = "80003";
    ASSERT_NO_FATAL_FAILURE(go_by_map("obj_btn_school", "scene_school"));
    const int sports = cs_main::player.skills[2];
    const int grade = cs_main::player.grades[2];

    object* start = w().find("wp_sports/trigger_100m");
    ASSERT_NE(start, nullptr) << "no race on the sports day";
    ASSERT_NO_FATAL_FAILURE(act_at(*start));
    ASSERT_EQ(cs_main::req_action, "100mreq");
    yes();
    step_frames(2);
    ASSERT_EQ(cs_main::vr, vr_race);
    // Run with the two keys in turn, to the finish line.
    for (int n = 0; n < 60 * 30 && cs_main::vr == vr_race; ++n) {
        press(n % 2 == 0 ? "a" : "d");
        step_frames(1);
    }
    ASSERT_EQ(cs_main::vr, vr_none) << "never finished";
    EXPECT_GT(cs_main::player.skills[2], sports);
    EXPECT_GT(cs_main::player.grades[2], grade);
    EXPECT_EQ(cs_main::player.daycount, 3);
}

TEST_F(DayPlaysTest, TheKissStickGamePlayedByItsRulesEatsTheStickWithoutAMiss) {
    ASSERT_NO_FATAL_FAILURE(new_game());
    ASSERT_NO_FATAL_FAILURE(go_by_map("obj_btn_school", "scene_school"));
    // The stick in the hand, set directly: taking it out is the bag panel's drag and drop.
    cs_main::player.equip[hand_slot] = "32104";
    if (auto* clothes = w().find("obj_player")->get<cs_clothes>()) clothes->f_change_hold("32104");
    const int money = cs_main::player.money;

    ASSERT_NO_FATAL_FAILURE(act_at("trigger_simkiss"));
    ASSERT_TRUE(run_until([] { return cs_main::gui_state == "kiss"; }, 300));
    auto* game = w().find("gui_main/gui_kiss")->get<cs_gui_kiss>();
    ASSERT_NE(game, nullptr);

    // Each dot the rule wants caught is caught on its lane's key; the others are let fall.
    static constexpr const char* keys[4] = {"a", "d", "left", "right"};
    int caught = 0;
    for (int n = 0; n < 60 * 600 && cs_main::gui_state == "kiss"; ++n) {
        for (object* o : w().find_all_with_tag("tag_dot")) {
            const auto* dot = o->get<cs_kiss_dot>();
            if (dot && dot->dot_state == 0 && dot->column >= 0 && dot->column < 4 &&
                std::abs(dot->pos) < 20.0f && game->f_check_dot(dot->column, dot->color)) {
                press(keys[dot->column]);
                ++caught;
                break;
            }
        }
        step_frames(1);
    }
    ASSERT_EQ(cs_main::gui_state, "afterkiss") << "the game did not end";
    EXPECT_EQ(game->dots_missed, 0);
    EXPECT_GT(caught, 10);
    EXPECT_EQ(cs_main::player.equip[hand_slot], "0");  // eaten
    EXPECT_EQ(cs_main::player.money, money);
    EXPECT_EQ(cs_main::player.daycount, 1);
}

TEST_F(DayPlaysTest, TheSchoolDayReplayWatchesTheLessonAndTheEndOfLessonsThenContinuesAtHome) {
    const auto shots = replay("school_day.txt", 60000, true);
    EXPECT_EQ(shots, (std::vector<std::string>{
                         "out/school_arrival.png 1 8 none", "out/school_classroom.png 1 8 none",
                         "out/school_lesson.png 1 9 none", "out/school_patrol.png 1 11 none",
                         "out/school_continued.png 1 8 none"}));
    EXPECT_TRUE(w().is_scene_loaded("scene_apart"));
    EXPECT_EQ(cs_main::player.mode, 2);
}

TEST_F(DayPlaysTest, TheFairWalkReplayReachesTheParkAndWalksToTheMerryGoRound) {
    const auto shots = replay("fair_walk.txt", 3000, true);
    EXPECT_EQ(shots, (std::vector<std::string>{"out/fair_wheel.png 1 8 none",
                                               "out/fair_carousel.png 1 8 none"}));
    ASSERT_TRUE(w().is_scene_loaded("scene_park"));
    const engine::vec3 at = w().find("obj_player")->transform().position();
    const engine::vec3 ride = w().find("obj_carousel")->transform().position();
    EXPECT_LT(std::hypot(at.x - ride.x, at.z - ride.z), 8.0f) << "not by the merry-go-round";
}

}  // namespace
}  // namespace game
