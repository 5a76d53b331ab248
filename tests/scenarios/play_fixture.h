#pragma once
// The sample game played from the title the way a player plays it: a new game in one of its
// three ways, the bed's nights, the action key at a spot, taps on the interface and on the 3D
// menu entries, the phone's save into slot 1 and that slot continued from the title, and a
// replay script of content/scripts played to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/random.h"
#include "engine/core/source_dir.h"
#include "engine/core/text.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/input_script.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/avatar/cs_body.h"
#include "game/core/codes.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/core/cs_save.h"
#include "game/dialogue/cs_message.h"
#include "game/minigames/cs_book.h"
#include "tests/scenarios/arrival_fixture.h"

namespace game::testing {

enum class way { story, girl, pillow };

class PlayTest : public ArrivalTest {
protected:
    cs_loader& loader() { return *w().find("loader")->get<cs_loader>(); }
    cs_main& manager() { return *w().find("gui_main")->get<cs_main>(); }
    bool shown(const std::string& path) {
        const engine::object* o = w().find(path);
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
    void new_game(way how = way::story) {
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
        ASSERT_NO_FATAL_FAILURE(get_up());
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
            ASSERT_NO_FATAL_FAILURE(sleep());
            ASSERT_EQ(cs_main::player.daycount, before + 1);
            ASSERT_EQ(cs_main::gui_state, "none") << "morning of day " << before + 1;
        }
    }

    // Stands the avatar on the open side of an interaction spot, facing it, and presses the
    // action key once the action marker says the spot is in reach.
    // A negative reach stands on the spot's back side.
    void act_at(const engine::object& spot, float reach = 0.4f) {
        ASSERT_NO_FATAL_FAILURE(get_up());
        const engine::vec3 at = spot.transform().position();
        engine::vec3 out = spot.transform().forward();
        out.y = 0.0f;
        out = engine::normalized(out) * reach;
        w().find("obj_player")
            ->transform()
            .set_position_and_rotation({at.x + out.x, 0.0f, at.z + out.z},
                                       engine::look_rotation(-out));
        ASSERT_TRUE(run_until(
            [&] { return shown("gui_main/gui_ml") && cs_main::action_trigger.get() == &spot; },
            120))
            << spot.name;
        press("e");
        step_frames(2);
    }
    void act_at(const std::string& path, float reach = 0.4f) {
        const engine::object* spot = w().find(path);
        ASSERT_NE(spot, nullptr) << path;
        act_at(*spot, reach);
    }

    // Stands the avatar just short of the seat and presses the sit key, until it sits there.
    void sit_at(const std::string& seat, int posture) {
        const engine::object* o = w().find(seat);
        ASSERT_NE(o, nullptr) << seat;
        const engine::vec3 at = o->transform().position();
        w().find("obj_player")
            ->transform()
            .set_position_and_rotation({at.x, 0.0f, at.z - 0.5f}, engine::identity_quat());
        step_seconds(0.5f);
        press("space");
        ASSERT_TRUE(run_until([&] { return cs_body::sit_state == posture; }, 300)) << seat;
    }

    // The open arithmetic test of the lesson book, each task answered with the sum that is
    // right.
    void answer_the_test() {
        auto* book = w().find("gui_main/gui_book")->get<cs_book>();
        ASSERT_NE(book, nullptr);
        for (int t = 0; t < cs_book::tasks; ++t) {
            const int right = book->correct_list[static_cast<std::size_t>(book->task_current)];
            ASSERT_TRUE(tap_ui("gui_main/gui_book/book_test/gui_answer" + std::to_string(right)));
            ASSERT_TRUE(tap_ui("gui_main/gui_book/book_base/btn_next"));
        }
        ASSERT_TRUE(book->test_done);
    }

    // The scene's map spot, used: the travel map opens.
    void open_map() {
        ASSERT_NO_FATAL_FAILURE(act_at("trigger_map"));
        ASSERT_EQ(cs_main::gui_state, "map");
    }

    // The scene's map spot and a place on the travel map.
    void go_by_map(const char* button, const char* scene) {
        ASSERT_NO_FATAL_FAILURE(open_map());
        ASSERT_TRUE(tap_ui(std::string("gui_main/gui_map/") + button));
        ASSERT_TRUE(arrive(scene));
        ASSERT_TRUE(run_until([&] { return cs_main::gui_state == "none"; }, 300));
    }

    // A tap on a menu entry over a seat, where the main camera shows it.
    void tap_in_world(const engine::object& o) {
        const engine::camera* cam = engine::camera::main();
        ASSERT_NE(cam, nullptr);
        const engine::vec3 at = cam->world_to_screen_point(o.transform().position());
        tap(at.x, at.y);
        step_frames(2);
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
            if (::testing::Test::HasFatalFailure()) break;
        }
        EXPECT_NE(cs_main::gui_state, state) << "the talk did not reach its end";
        return score;
    }

    // The phone's save into slot 1; the notice confirmed and the phone put away. Gives back
    // the save's lines.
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

    // The quit request of the quit key, yes: back to the title.
    void quit_to_title() {
        press("escape");
        step_frames(2);
        ASSERT_EQ(cs_main::req_action, "quitreq");
        yes();
    }

    // Slot 1 continued from the title's load panel: a continued game starts at home on the
    // saved day, with the player, the companion and the stored things as they were saved.
    void continue_slot1(const std::vector<std::string>& saved, int day) {
        ASSERT_TRUE(run_until([&] { return on_title_menu(); }, 900));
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

    // Plays a replay script of content/scripts as the app plays it by the command in its
    // header (its `--seed`, 1 when it names none; the app's default size) from the boot until
    // it quits; gives back its screenshots, each as `describe` tells of the game when it was
    // taken (given the file's name).
    std::vector<std::string> play_script(
        const std::string& name, int max_frames,
        const std::function<std::string(const std::string&)>& describe) {
        std::vector<std::string> shots;
        const std::string path = engine::source_dir().string() + "/content/scripts/" + name;
        auto script = engine::platform::input_script::read(path);
        EXPECT_TRUE(script) << name;
        if (!script) return shots;
        engine::random::seed(header_seed(path));
        engine::input::set_screen_size({1280.0f, 720.0f});
        expect_error("preview");
        EXPECT_TRUE(load_scene("boot"));
        bool quit = false;
        for (int n = 0; n < max_frames && !quit; ++n) {
            script->deliver(
                engine::time::time() + frame_delta,
                [&](const std::string& file) { shots.push_back(describe(file)); },
                [&] { quit = true; });
            step_frames(1);
        }
        EXPECT_TRUE(quit) << name;
        return shots;
    }

    // The seed the script's header runs the app with.
    static std::uint32_t header_seed(const std::string& path) {
        std::ifstream in(path);
        for (std::string line; std::getline(in, line) && line.rfind('#', 0) == 0;)
            if (const auto at = line.find("--seed "); at != std::string::npos)
                return static_cast<std::uint32_t>(std::stoul(line.substr(at + 7)));
        return 1;
    }

    // A replay whose screenshots read "file day state" with the day count and the interface
    // state each was taken in, or "file day hour state" with the clock's hour too.
    // `at_shot`, when given, sees the game at each screenshot, by its file name.
    std::vector<std::string> replay(const std::string& name, int max_frames, bool with_hour = false,
                                    const std::function<void(const std::string&)>& at_shot = {}) {
        return play_script(name, max_frames, [&](const std::string& file) {
            std::string shot = file + " " + std::to_string(cs_main::player.daycount);
            if (with_hour) {
                shot += " " + std::to_string(static_cast<int>(cs_main::player.timecount));
            }
            shot += " " + cs_main::gui_state;
            if (at_shot) at_shot(file);
            return shot;
        });
    }

    // The same replay, each screenshot as "file day state note", where the note is what
    // `note` tells of the scene at that moment (it is given the file's name).
    std::vector<std::string> replay_noting(
        const std::string& name, int max_frames,
        const std::function<std::string(const std::string&)>& note) {
        return play_script(name, max_frames, [&](const std::string& file) {
            return file + " " + std::to_string(cs_main::player.daycount) + " " +
                   cs_main::gui_state + " " + note(file);
        });
    }

    static int bag_count(const std::string& uid) {
        const auto& bag = cs_main::storage.inventory;
        return static_cast<int>(std::count(bag.begin(), bag.end(), uid));
    }
};

}  // namespace game::testing
