// Whole errands of the sample town played through the player's own controls, each checked by
// the records it leaves: the day, the money, the stats and the bag. The avatar is stood at each
// spot in turn; the action key, the request panel and the phone do the rest.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/camera.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/minigames/cs_book.h"
#include "game/minigames/cs_hideseek.h"
#include "game/registry.h"
#include "game/town/cs_cafe.h"
#include "game/town/cs_screen.h"

namespace game {
namespace {

using engine::object;

class PlaythroughsTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
    }
    cs_loader& loader() { return *w().find("loader")->get<cs_loader>(); }
    bool idle() { return cs_loader::load_kind.empty() && loader().gui_loading_alpha == -1.0f; }
    bool arrive(const char* scene) {
        return run_until([&] { return idle() && w().is_scene_loaded(scene); }, 600);
    }
    // From the boot to `scene` by the travel map's way, the interface at rest; with a girl
    // partner she comes along.
    void travel_to(const char* scene, int partner = 0) {
        ASSERT_TRUE(load_scene("boot"));
        ASSERT_TRUE(arrive("scene_start"));
        cs_main::player.gfref = partner;
        cs_loader::f_travel(scene);
        ASSERT_TRUE(arrive(scene));
        ASSERT_TRUE(run_until([&] { return cs_main::gui_state == "none"; }, 300));
    }
    bool shown(const char* path) {
        const object* o = w().find(path);
        return o && o->active_in_hierarchy();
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
    // Clicks a menu entry over a seat where the main camera shows it.
    void tap_in_world(const object& o) {
        const engine::camera* cam = engine::camera::main();
        ASSERT_NE(cam, nullptr);
        const engine::vec3 at = cam->world_to_screen_point(o.transform().position());
        tap(at.x, at.y);
        step_frames(2);
    }
    void yes() { ASSERT_TRUE(tap_ui("gui_main/gui_misc/gui_req/gui_req_ok")); }
};

TEST_F(PlaythroughsTest, ACafeShiftWithAServedCustomerIsPaidWhenStopped) {
    ASSERT_NO_FATAL_FAILURE(travel_to("scene_akihabara"));
    cs_main::recipescafe = {"33011"};
    cs_main::player.stamina = 20;
    cs_main::player.money = 100;
    const int day = cs_main::player.daycount;
    cs_main::storage.inventory[0] = "31002";
    const auto own_bag = cs_main::storage.inventory;
    cs_main::player.equip[shirt_slot] = "61008";
    cs_main::player.equip[hat_slot] = "50028";

    ASSERT_NO_FATAL_FAILURE(act_at(*w().find("obj_cafe/trigger_arubaito")));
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
    ASSERT_NO_FATAL_FAILURE(travel_to("scene_school"));
    ASSERT_EQ(cs_main::f_check_weekday(), 1);  // day 1: arithmetic
    cs_main::player.timecount = 10.0f;         // in lesson time
    cs_main::player.stamina = 20;
    cs_main::player.money = 5000;
    const int science = cs_main::player.skills[0];
    const int grade = cs_main::player.grades[0];

    // Seated at the lesson desk, the desk's menu entry asks for the lesson.
    object* desk = w().find("obj_sdesk_kanji/trigger_sdesk");
    ASSERT_NE(desk, nullptr);
    const engine::vec3 d = desk->transform().position();
    w().find("obj_player")
        ->transform()
        .set_position_and_rotation({d.x, 0.0f, d.z - 0.5f}, engine::identity_quat());
    step_seconds(0.5f);
    press("space");
    ASSERT_TRUE(run_until([&] { return cs_body::sit_state == posture::at_desk; }, 300));
    ASSERT_NO_FATAL_FAILURE(tap_in_world(*desk->find_child("trigger_menu")));
    ASSERT_EQ(cs_main::req_action, "kanjireq");
    yes();
    step_frames(2);
    ASSERT_EQ(cs_main::gui_state, "book_math");

    // Twenty tasks, each answered with the sum that is right, then the score.
    auto* book = w().find("gui_main/gui_book")->get<cs_book>();
    ASSERT_NE(book, nullptr);
    for (int t = 0; t < cs_book::tasks; ++t) {
        const int right = book->correct_list[static_cast<std::size_t>(book->task_current)];
        ASSERT_TRUE(tap_ui("gui_main/gui_book/book_test/gui_answer" + std::to_string(right)));
        ASSERT_TRUE(tap_ui("gui_main/gui_book/book_base/btn_next"));
    }
    EXPECT_TRUE(book->test_done);
    EXPECT_EQ(cs_main::player.skills[0], science + 5);
    EXPECT_EQ(cs_main::player.grades[0], grade + cs_book::tasks);
    EXPECT_EQ(cs_main::player.stamina, 18);
}

TEST_F(PlaythroughsTest, HideAndSeekInTheParkNotFoundInTimeBringsHerBackALittleSad) {
    ASSERT_NO_FATAL_FAILURE(travel_to("scene_park", 3));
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
