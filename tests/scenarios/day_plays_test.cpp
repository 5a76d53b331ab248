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

#include "engine/core/source_dir.h"
#include "engine/core/text.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/input_script.h"
#include "engine/render/camera.h"
#include "engine/render/image_effects.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/core/cs_save.h"
#include "game/looks/cs_clothes.h"
#include "game/minigames/cs_book.h"
#include "game/minigames/cs_gui_kiss.h"
#include "game/minigames/cs_kiss_dot.h"
#include "game/minigames/cs_piano.h"
#include "game/registry.h"
#include "game/town/cs_npc.h"
#include "game/world/cs_cart.h"

namespace game {
namespace {

using engine::object;

class DayPlaysTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
    }
    cs_loader& loader() { return *w().find("loader")->get<cs_loader>(); }
    bool idle() { return cs_loader::load_kind.empty() && loader().gui_loading_alpha == -1.0f; }
    bool arrive(const char* scene, int max_frames = 900) {
        return run_until([&] { return idle() && w().is_scene_loaded(scene); }, max_frames);
    }
    bool shown(const std::string& path) {
        const object* o = w().find(path);
        return o && o->active_in_hierarchy();
    }
    bool on_title_menu() {
        return arrive("scene_start") && cs_main::gui_state == "disable" &&
               shown("gui_main/gui_title/gui_main_menu");
    }
    void yes() { ASSERT_TRUE(tap_ui("gui_main/gui_misc/gui_req/gui_req_ok")); }

    // The title's new story game: the intro ride's map spot, then home on day 1.
    void new_story_game() {
        ASSERT_TRUE(load_scene("boot"));
        ASSERT_TRUE(run_until([&] { return on_title_menu(); }, 300));
        const std::string title = "gui_main/gui_title/";
        ASSERT_TRUE(tap_ui(title + "gui_main_menu/btn_new_game"));
        ASSERT_TRUE(tap_ui(title + "gui_pre/gui_mode2"));
        ASSERT_TRUE(tap_ui(title + "gui_pre/btn_ok"));
        ASSERT_TRUE(tap_ui(title + "gui_create/btn_ok"));
        ASSERT_TRUE(arrive("scene_intro"));
        ASSERT_TRUE(run_until([&] { return shown("gui_main/gui_ml"); }, 120));
        press("e");
        step_frames(2);
        ASSERT_TRUE(tap_ui("gui_main/gui_map/obj_btn_home"));
        ASSERT_TRUE(arrive("scene_apart"));
        ASSERT_EQ(cs_main::player.daycount, 1);
    }

    // Up from the bed if the morning left the avatar in it.
    void get_up() {
        if (cs_body::sit_state == 0) return;
        press("space");
        ASSERT_TRUE(run_until([&] { return cs_body::sit_state == 0; }, 600));
    }

    // Nights in the bed (its sleep control and yes) until the given morning at home.
    void sleep_until(int day) {
        while (cs_main::player.daycount < day) {
            ASSERT_NO_FATAL_FAILURE(get_up());
            ASSERT_TRUE(tap_ui("gui_bed/btn_sleep"));
            yes();
            ASSERT_TRUE(run_until(
                [&] {
                    return loader().day_loaded == 0 && idle() && cs_main::gui_state != "disable";
                },
                1500));
            step_seconds(0.2f);
        }
        ASSERT_NO_FATAL_FAILURE(get_up());
    }

    // Stands the avatar just short of the spot, facing it, and presses the action key once
    // the action marker says the spot is in reach.
    void act_at(const object& spot) {
        const engine::vec3 p = spot.transform().position();
        w().find("obj_player")
            ->transform()
            .set_position_and_rotation({p.x, 0.0f, p.z - 0.6f}, engine::identity_quat());
        ASSERT_TRUE(run_until(
            [&] { return shown("gui_main/gui_ml") && cs_main::action_trigger.get() == &spot; },
            120))
            << spot.name;
        press("e");
        step_frames(2);
    }

    // The scene's map spot and a place on the travel map.
    void go_by_map(const char* button, const char* scene) {
        ASSERT_NO_FATAL_FAILURE(act_at(*w().find("trigger_map")));
        ASSERT_EQ(cs_main::gui_state, "map");
        ASSERT_TRUE(tap_ui(std::string("gui_main/gui_map/") + button));
        ASSERT_TRUE(arrive(scene));
        ASSERT_TRUE(run_until([&] { return cs_main::gui_state == "none"; }, 300));
    }

    // The phone's save into slot 1; the notice confirmed and the phone put away.
    std::vector<std::string> save_slot1() {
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

    // Slot 1 continued from the title's load menu: the player, the companion and the stored
    // things as they were saved.
    void continue_slot1(const std::vector<std::string>& saved, const char* scene) {
        ASSERT_TRUE(run_until([&] { return on_title_menu(); }, 900));
        ASSERT_TRUE(tap_ui("gui_main/gui_title/gui_main_menu/btn_load_game"));
        ASSERT_TRUE(tap_ui("gui_main/gui_btns/gui_save_load/slot1/btn_load"));
        ASSERT_TRUE(arrive(scene));
        const std::vector<std::string> loaded = engine::split(cs_save::save_text(), '\n');
        ASSERT_EQ(loaded.size(), saved.size());
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(loaded[i], saved[i]) << "line " << i;
    }

    // Plays a replay script of content/scripts at the app's default size from the boot until
    // it quits; gives back its screenshots, each as "file day hour state" with the day count,
    // the clock's hour and the interface state it was taken in.
    std::vector<std::string> replay(const std::string& name, int max_frames) {
        std::vector<std::string> shots;
        auto script = engine::platform::input_script::read(engine::source_dir().string() +
                                                           "/content/scripts/" + name);
        EXPECT_TRUE(script) << name;
        if (!script) return shots;
        engine::input::set_screen_size({1280.0f, 720.0f});
        expect_error("preview");
        EXPECT_TRUE(load_scene("boot"));
        bool quit = false;
        for (int n = 0; n < max_frames && !quit; ++n) {
            script->deliver(
                engine::time::time() + frame_delta,
                [&](const std::string& file) {
                    shots.push_back(file + " " + std::to_string(cs_main::player.daycount) + " " +
                                    std::to_string(static_cast<int>(cs_main::player.timecount)) +
                                    " " + cs_main::gui_state);
                },
                [&] { quit = true; });
            step_frames(1);
        }
        EXPECT_TRUE(quit) << name;
        return shots;
    }

    static int bag_count(const std::string& uid) {
        const auto& bag = cs_main::storage.inventory;
        return static_cast<int>(std::count(bag.begin(), bag.end(), uid));
    }
};

TEST_F(DayPlaysTest, ASchoolDaysLessonAndThenThePatrolsArrestOfAnUndressedPlayer) {
    ASSERT_NO_FATAL_FAILURE(new_story_game());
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
    object* desk = w().find("obj_sdesk_kanji/trigger_sdesk");
    ASSERT_NE(desk, nullptr);
    const engine::vec3 d = desk->transform().position();
    w().find("obj_player")
        ->transform()
        .set_position_and_rotation({d.x, 0.0f, d.z - 0.5f}, engine::identity_quat());
    step_seconds(0.5f);
    press("space");
    ASSERT_TRUE(run_until([&] { return cs_body::sit_state == posture::at_desk; }, 300));
    const engine::vec3 menu = desk->find_child("trigger_menu")->transform().position();
    const engine::vec3 at = engine::camera::main()->world_to_screen_point(menu);
    tap(at.x, at.y);
    step_frames(2);
    ASSERT_EQ(cs_main::req_action, "kanjireq");
    yes();
    step_frames(2);
    ASSERT_EQ(cs_main::gui_state, "book_math");
    auto* book = w().find("gui_main/gui_book")->get<cs_book>();
    for (int t = 0; t < cs_book::tasks; ++t) {
        const int right = book->correct_list[static_cast<std::size_t>(book->task_current)];
        ASSERT_TRUE(tap_ui("gui_main/gui_book/book_test/gui_answer" + std::to_string(right)));
        ASSERT_TRUE(tap_ui("gui_main/gui_book/book_base/btn_next"));
    }
    ASSERT_TRUE(book->test_done);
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
    press("escape");  // the quit request
    step_frames(2);
    ASSERT_EQ(cs_main::req_action, "quitreq");
    yes();
    ASSERT_NO_FATAL_FAILURE(continue_slot1(saved, "scene_apart"));
    EXPECT_EQ(cs_main::player.daycount, 1);
    EXPECT_EQ(cs_main::player.money, money_saved);
    EXPECT_EQ(cs_main::player.skills[0], science);
    EXPECT_EQ(bag_count("90101"), 0);
}

TEST_F(DayPlaysTest, AfterAGameOverTheContinuedSlotIsInColourAndTheEndTextsStandOut) {
    ASSERT_NO_FATAL_FAILURE(new_story_game());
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
    ASSERT_NO_FATAL_FAILURE(continue_slot1(saved, "scene_apart"));
    cam = w().find("main_camera");
    EXPECT_FALSE(cam->get<cs_camera>()->grayscale);
    EXPECT_FALSE(cam->get<engine::grayscale_effect>()->enabled()) << "the next game is grey";
}

TEST_F(DayPlaysTest, AnEveningAtTheFairOnTheCoasterWithHerRaisesHerScore) {
    ASSERT_NO_FATAL_FAILURE(new_story_game());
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
    const engine::vec3 menu = engine::camera::main()->world_to_screen_point(
        seat->find_child("trigger_menu")->transform().position());
    tap(menu.x, menu.y);
    step_frames(2);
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
    press("escape");
    step_frames(2);
    ASSERT_EQ(cs_main::req_action, "quitreq");
    yes();
    ASSERT_NO_FATAL_FAILURE(continue_slot1(saved, "scene_apart"));
    EXPECT_EQ(cs_main::player.gfref, 3);
    EXPECT_EQ(cs_main::player.daycount, 1);
}

TEST_F(DayPlaysTest, APianoSongPlayedNoteForNoteAtTheSchoolPianoRaisesArts) {
    ASSERT_NO_FATAL_FAILURE(new_story_game());
    ASSERT_NO_FATAL_FAILURE(go_by_map("obj_btn_school", "scene_school"));
    cs_main::player.stamina = 20;
    const int arts = cs_main::player.skills[1];
    const int money = cs_main::player.money;

    object* chair = w().find("obj_chair_piano/trigger_chair");
    ASSERT_NE(chair, nullptr);
    const engine::vec3 c = chair->transform().position();
    w().find("obj_player")
        ->transform()
        .set_position_and_rotation({c.x, 0.0f, c.z - 0.5f}, engine::identity_quat());
    step_seconds(0.5f);
    press("space");
    ASSERT_TRUE(run_until([&] { return cs_body::sit_state == posture::seated; }, 300));
    const engine::vec3 menu = engine::camera::main()->world_to_screen_point(
        chair->find_child("trigger_menu")->transform().position());
    tap(menu.x, menu.y);
    step_frames(2);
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
    ASSERT_NO_FATAL_FAILURE(new_story_game());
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
    ASSERT_NO_FATAL_FAILURE(new_story_game());
    ASSERT_NO_FATAL_FAILURE(go_by_map("obj_btn_school", "scene_school"));
    // The stick in the hand, set directly: taking it out is the bag panel's drag and drop.
    cs_main::player.equip[hand_slot] = "32104";
    if (auto* clothes = w().find("obj_player")->get<cs_clothes>()) clothes->f_change_hold("32104");
    const int money = cs_main::player.money;

    ASSERT_NO_FATAL_FAILURE(act_at(*w().find("trigger_simkiss")));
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
    const auto shots = replay("school_day.txt", 60000);
    EXPECT_EQ(shots, (std::vector<std::string>{
                         "out/school_arrival.png 1 8 none", "out/school_classroom.png 1 8 none",
                         "out/school_lesson.png 1 9 none", "out/school_patrol.png 1 11 none",
                         "out/school_continued.png 1 8 none"}));
    EXPECT_TRUE(w().is_scene_loaded("scene_apart"));
    EXPECT_EQ(cs_main::player.mode, 2);
}

TEST_F(DayPlaysTest, TheFairWalkReplayReachesTheParkAndWalksToTheMerryGoRound) {
    const auto shots = replay("fair_walk.txt", 3000);
    EXPECT_EQ(shots, (std::vector<std::string>{"out/fair_wheel.png 1 8 none",
                                               "out/fair_carousel.png 1 8 none"}));
    ASSERT_TRUE(w().is_scene_loaded("scene_park"));
    const engine::vec3 at = w().find("obj_player")->transform().position();
    const engine::vec3 ride = w().find("obj_carousel")->transform().position();
    EXPECT_LT(std::hypot(at.x - ride.x, at.z - ride.z), 8.0f) << "not by the merry-go-round";
}

}  // namespace
}  // namespace game
