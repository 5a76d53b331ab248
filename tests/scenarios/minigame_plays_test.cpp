// The town's minigames played from the title through the player's own controls: tennis with her
// on the park's court and the water-gun battle in the shopping street. Each is checked by the
// records it leaves and by the slot saved on the way, continued from the title. Taking a tool
// out of the bag is the bag panel's drag and drop; the tool is put in the hand directly.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/rigidbody.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/looks/cs_clothes.h"
#include "game/minigames/cs_tennis.h"
#include "tests/scenarios/play_fixture.h"

namespace game {
namespace {

using engine::object;

class MinigamePlaysTest : public testing::PlayTest {
protected:
    void hold(const char* uid) {
        cs_main::player.equip[hand_slot] = uid;
        w().find("obj_player")->get<cs_clothes>()->f_change_hold(uid);
        manager().f_hold_update();  // as the bag's closing does
        step_frames(2);
    }
};

TEST_F(MinigamePlaysTest, TennisWithHerOnTheParkCourtIsPlayedToItsScore) {
    ASSERT_NO_FATAL_FAILURE(new_game());
    cs_main::player.gfref = 3;  // out with her for the afternoon
    ASSERT_NO_FATAL_FAILURE(go_by_map("obj_btn_park", "scene_park"));
    ASSERT_TRUE(run_until([&] { return cs_chara::behavior == "follow"; }, 300));
    const std::vector<std::string> saved = save_slot1();
    cs_main::player.stamina = 20;
    const float intimacy = cs_main::girls[3].score;
    const int sports = cs_main::player.skills[2];
    const int money = cs_main::player.money;
    const auto achievements = cs_main::sett.achievements;
    ASSERT_NO_FATAL_FAILURE(hold("90701"));

    ASSERT_NO_FATAL_FAILURE(act_at("trigger_tennis"));
    ASSERT_EQ(cs_main::req_action, "tennisreq");
    yes();
    ASSERT_EQ(cs_main::vr, vr_tennis);
    EXPECT_EQ(cs_chara::behavior, "tennis");
    // To the baseline behind the waiting ball, out of the spot's reach, and the racket up.
    object* net = w().find("obj_tennis_net");
    object* ball = w().find("obj_tennis_net/pf_tennis_ball");
    object* player = w().find("obj_player");
    const engine::vec3 serve = ball->transform().position();
    player->transform().set_position_and_rotation({serve.x, 0.0f, serve.z - 1.0f},
                                                  engine::identity_quat());
    ASSERT_TRUE(run_until([&] { return !shown("gui_main/gui_ml"); }, 60));
    press("e");
    step_frames(20);
    ASSERT_EQ(cs_body::wgun, 3);

    // Whenever the ball is in the player's half and within a stroke's height, the avatar runs
    // behind it, the view (a drag on the camera area) turned to the middle of her half, and
    // swings.
    auto* game = net->get<cs_tennis>();
    auto* view = w().find("main_camera")->get<cs_camera>();
    const engine::vec3 aim = net->transform().position() + engine::vec3(0.0f, 0.0f, 6.0f);
    int swings = 0;
    for (int n = 0; n < 60 * 150 && cs_main::vr == vr_tennis; ++n) {
        const engine::vec3 b = ball->transform().position();
        if (b.z < net->transform().position().z - 0.5f && b.y < 1.5f && b.y > -0.5f) {
            const float yaw = std::atan2(aim.x - b.x, aim.z - b.z) * 57.29578f;
            view->camera_x_target = yaw;
            const engine::quat facing = engine::angle_axis(yaw, engine::vec3(0, 1, 0));
            player->transform().set_position_and_rotation(
                b - facing * engine::vec3(0.0f, 0.0f, 1.0f) - engine::vec3(0.0f, b.y, 0.0f),
                facing);
            auto* rb = player->get<engine::rigidbody>();
            rb->set_velocity(engine::vec3(0.0f));
            rb->set_angular_velocity(engine::vec3(0.0f));
            if (player->get<cs_body>()->action_cooldown == 0 && n % 6 == 0) {
                tap(900.0f, 400.0f);
                ++swings;
            }
        }
        step_frames(1);
    }
    ASSERT_EQ(cs_main::vr, vr_none) << "the match did not end";
    EXPECT_GT(swings, 2);
    EXPECT_GT(game->timer_chara, 0.0f) << "she never returned the ball";
    EXPECT_GT(game->timer_player, game->timer_chara);
    // The score: the longer time wins; she does not care for sports, so a match the player
    // wins comes out as her sulk and his sports.
    const std::string tennis = "gui_main/gui_vr/gui_tennis/";
    EXPECT_EQ(label(tennis + "gui_img/gui_text").substr(0, 4), "WIN:");
    EXPECT_EQ(label(tennis + "gui_img1/gui_text").substr(0, 5), "LOSE:");
    EXPECT_EQ(cs_main::girls[3].score, intimacy - 1.0f);
    EXPECT_EQ(cs_main::player.skills[2], sports + 3);
    EXPECT_EQ(cs_main::player.money, money);
    EXPECT_EQ(cs_main::player.daycount, 1);
    EXPECT_EQ(cs_main::player.equip[hand_slot], "90701");
    EXPECT_EQ(cs_main::sett.achievements, achievements);
    EXPECT_EQ(cs_chara::behavior, "follow");

    // The result banner closed with the close key, then back to the title.
    EXPECT_EQ(cs_main::gui_state, "announce");
    press("escape");
    step_frames(2);
    EXPECT_EQ(cs_main::gui_state, "none");
    ASSERT_NO_FATAL_FAILURE(quit_to_title());
    ASSERT_NO_FATAL_FAILURE(continue_slot1(saved, 1));
    EXPECT_EQ(cs_main::player.gfref, 3);
    EXPECT_EQ(cs_main::player.skills[2], sports);
}

}  // namespace
}  // namespace game
