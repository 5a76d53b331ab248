// The town's minigames played from the title through the player's own controls: tennis with her
// on the park's court and the water-gun battle in the shopping street. Each is checked by the
// records it leaves and by the slot saved on the way, continued from the title. Taking a tool
// out of the bag is the bag panel's drag and drop; the tool is put in the hand directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/rect_transform.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/items/cs_shop_btn.h"
#include "game/looks/cs_clothes.h"
#include "game/minigames/cs_teleport.h"
#include "game/minigames/cs_tennis.h"
#include "game/town/cs_box_cat.h"
#include "tests/scenarios/play_fixture.h"

namespace game {
namespace {

using engine::object;

class MinigamePlaysTest : public testing::PlayTest {
protected:
    static constexpr float gun_turn = 9.0f;     // degrees: the gun shoots that far right
    static constexpr float gun_hand = 0.3f;     // units right of the avatar's middle
    static constexpr float lowest_aim = 30.0f;  // the drag's lowest aim with the gun up
    float side = 1.0f;  // the avatar's step to one side, changed to dodge each fireball thrown
    std::vector<const object*> dodged;

    void take_in_hand(const std::string& uid) {
        cs_main::player.equip[hand_slot] = uid;
        w().find("obj_player")->get<cs_clothes>()->f_change_hold(uid);
        manager().f_hold_update();  // as the bag's closing does
        step_frames(2);
    }
    // Stands the avatar at `at` facing `target`, less the turn the tool adds to its shot, with
    // the view turned the same way, as a drag on the camera area turns it.
    void stand_facing(engine::vec3 at, const engine::vec3& target, float turn = 0.0f) {
        at.y = 0.0f;
        const float yaw = std::atan2(target.x - at.x, target.z - at.z) * 57.29578f - turn;
        w().find("main_camera")->get<cs_camera>()->camera_x_target = yaw;
        object* player = w().find("obj_player");
        player->transform().set_position_and_rotation(
            at, engine::angle_axis(yaw, engine::vec3(0, 1, 0)));
        auto* rb = player->get<engine::rigidbody>();
        rb->set_velocity(engine::vec3(0.0f));
        rb->set_angular_velocity(engine::vec3(0.0f));
    }
    // A tap on the camera area every few frames uses the raised tool, once its last use is
    // over; true when tapped.
    bool use_tool(int frame, int every) {
        if (w().find("obj_player")->get<cs_body>()->action_cooldown != 0 || frame % every != 0)
            return false;
        tap(900.0f, 400.0f);
        return true;
    }
    // The goggles on and the gun in the hand, filled at the park's tap, and back to the
    // shopping street.
    void arm_for_the_battle() {
        for (auto& slot : cs_main::storage.inventory)
            if (slot == "90700" || slot == "90804") slot = "0";
        cs_main::player.equip[charm_slot] = "90804";
        ASSERT_NO_FATAL_FAILURE(take_in_hand("90700"));
        ASSERT_NO_FATAL_FAILURE(go_by_map("obj_btn_park", "scene_park"));
        ASSERT_NO_FATAL_FAILURE(act_at("trigger_water"));
        ASSERT_TRUE(
            run_until([] { return cs_main::player.equip[hand_slot] == "90700/100"; }, 60 * 15))
            << cs_main::player.equip[hand_slot];
        ASSERT_NO_FATAL_FAILURE(go_by_map("obj_btn_akihabara", "scene_akihabara"));
    }
    static bool any_open(const std::vector<cs_teleport*>& portals) {
        return std::any_of(portals.begin(), portals.end(),
                           [](const cs_teleport* p) { return p->hp > 0; });
    }
    // A step to the other side whenever a cat throws a fireball: it flies straight at where
    // the avatar stood.
    void dodge_fireballs(object& arena) {
        for (cs_box_cat* cat : arena.get_all_in_children<cs_box_cat>()) {
            const object* fireball = cat->tmp_fireball.get();
            if (fireball && std::find(dodged.begin(), dodged.end(), fireball) == dodged.end()) {
                dodged.push_back(fireball);
                side = -side;
            }
        }
    }
    // The next portal still open: stood a few steps short of it, facing it, and shot until it
    // is empty, dodging. Gives back the number of shots.
    int empty_the_portals(object& arena, const std::vector<cs_teleport*>& portals) {
        int shots = 0;
        for (int n = 0; n < 60 * 60 && any_open(portals) && cs_main::vr == vr_water_gun; ++n) {
            dodge_fireballs(arena);
            for (cs_teleport* p : portals) {
                if (p->hp <= 0) continue;
                const engine::vec3 t = p->transform().position();
                stand_facing({t.x + side, 0.0f, t.z - 3.0f}, t, gun_turn);
                if (use_tool(n, 8)) ++shots;
                break;
            }
            step_frames(1);
        }
        return shots;
    }
    // Every cat not yet beaten, in turn: stood 3 units short of it with the aim dragged to its
    // lowest, shot until it is beaten, dodging, until the battle is over. The gun is in the
    // right hand, so the player aims that hand's offset to the left of the cat. Gives back the
    // number of shots.
    int beat_the_cats(object& arena) {
        auto* view = w().find("main_camera")->get<cs_camera>();
        int shots = 0;
        for (int n = 0; n < 60 * 60 && cs_main::vr == vr_water_gun; ++n) {
            dodge_fireballs(arena);
            for (cs_box_cat* cat : arena.get_all_in_children<cs_box_cat>()) {
                if (cat->hp <= 0) continue;
                const engine::vec3 c = cat->transform().position();
                const engine::vec3 at{c.x + side, 0.0f, c.z - 3.0f};
                const engine::vec3 right =
                    engine::normalized(engine::vec3(c.z - at.z, 0.0f, at.x - c.x));
                stand_facing(at, c - right * gun_hand, gun_turn);
                view->camera_y_wgun = lowest_aim;
                if (use_tool(n, 8)) ++shots;
                break;
            }
            step_frames(1);
        }
        return shots;
    }
    struct flight {
        float launch = 0.0f;  // height where the ball was first seen, just out of the gun
        float at = -1.0f;     // its height `ahead` units in front of the avatar; -1: fell short
    };
    // One shot with the aim held where a drag on the camera area leaves it, the avatar still
    // at `at` facing +z: where the ball passes `ahead` units in front of the avatar.
    flight shoot_once(const engine::vec3& at, float aim, float ahead) {
        auto* view = w().find("main_camera")->get<cs_camera>();
        const engine::vec3 facing = at + engine::vec3(0.0f, 0.0f, 1.0f);
        view->camera_y_wgun = aim;
        for (int n = 0; n < 60; ++n) {  // the arms bend to the aim over a few frames
            stand_facing(at, facing);
            step_frames(1);
        }
        tap(900.0f, 400.0f);
        flight f;
        bool flying = false;
        engine::vec3 last{0.0f};
        for (int n = 0; n < 120; ++n) {
            stand_facing(at, facing);
            step_frames(1);
            const object* ball = w().find("obj_wball");
            if (!ball && flying) break;
            if (!ball) continue;
            const engine::vec3 p = ball->transform().position();
            if (!flying) {
                flying = true;
                f.launch = p.y;
            } else if (p.z - at.z >= ahead) {
                f.at = last.y + (p.y - last.y) * (at.z + ahead - last.z) / (p.z - last.z);
                break;
            }
            last = p;
        }
        step_frames(100);  // the ball gone before the next shot
        return f;
    }
    // What the battle's start leaves to compare with.
    struct battle {
        int money = 0;  // before the shopping
        decltype(settings::achievements) achievements;
        std::vector<std::string> saved;  // slot 1, saved after the shopping
        int sports = 0;
        int stamina = 0;  // before the start
    };
    // From a new game: the gear and a ticket bought at the street's sports shop, the slot
    // saved, the gun filled, the arena's spot and yes (the ticket spent, the portals open),
    // then off the spot with the gun up.
    void start_the_battle(battle& b) {
        ASSERT_NO_FATAL_FAILURE(new_game());
        ASSERT_NO_FATAL_FAILURE(go_by_map("obj_btn_akihabara", "scene_akihabara"));
        cs_main::player.stamina = 20;
        b.money = cs_main::player.money;
        b.achievements = cs_main::sett.achievements;
        ASSERT_NO_FATAL_FAILURE(act_at("trigger_shop_sports"));
        ASSERT_EQ(cs_main::gui_state, "shop");
        for (const char* uid : {"90700", "90804", "90102"}) ASSERT_NO_FATAL_FAILURE(buy(uid));
        EXPECT_EQ(cs_main::player.money, b.money - 4500);
        for (const char* uid : {"90700", "90804", "90102"}) EXPECT_EQ(bag_count(uid), 1) << uid;
        press("escape");
        step_frames(2);
        ASSERT_EQ(cs_main::gui_state, "none");
        b.saved = save_slot1();

        ASSERT_NO_FATAL_FAILURE(arm_for_the_battle());
        cs_main::player.skills[2] = 10;
        b.sports = cs_main::player.skills[2];
        b.stamina = cs_main::player.stamina;

        ASSERT_NO_FATAL_FAILURE(act_at("trigger_wg"));
        ASSERT_EQ(cs_main::req_action, "wgreq");
        yes();
        ASSERT_EQ(cs_main::vr, vr_water_gun);
        EXPECT_EQ(bag_count("90102"), 0);
        const object* arena = w().find("trigger_wg");
        object* player = w().find("obj_player");
        const engine::vec3 start = arena->transform().position();
        player->transform().set_position({start.x, 0.0f, start.z + 2.0f});
        ASSERT_TRUE(run_until([&] { return !shown("gui_main/gui_ml"); }, 60));
        press("e");
        step_frames(20);
        ASSERT_EQ(cs_body::wgun, 2);
        ASSERT_NE(player->get<cs_clothes>()->obj_hold.get(), nullptr)
            << "the gun is not in the hand";
    }
    std::vector<cs_teleport*> portals_of(const object& arena) {
        std::vector<cs_teleport*> portals;
        for (const char* name : {"teleport", "teleport1", "teleport2"})
            portals.push_back(arena.find_child(name)->get<cs_teleport>());
        return portals;
    }
    // Taps the shop's cell that sells the item.
    void buy(const std::string& uid) {
        for (cs_shop_btn* b : w().find_components<cs_shop_btn>()) {
            if (!b->owner().active_in_hierarchy() || b->cell_value != uid) continue;
            const engine::rect_frame f = engine::frame_of(b->owner());
            const engine::vec2 at = f.screen_point(f.local.center());
            tap(at.x, at.y);
            step_frames(2);
            return;
        }
        ADD_FAILURE() << "the shop does not sell " << uid;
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
    ASSERT_NO_FATAL_FAILURE(take_in_hand("90701"));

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
    // behind it, turns to the middle of her half and swings.
    auto* game = net->get<cs_tennis>();
    const engine::vec3 aim = net->transform().position() + engine::vec3(0.0f, 0.0f, 6.0f);
    int swings = 0;
    for (int n = 0; n < 60 * 150 && cs_main::vr == vr_tennis; ++n) {
        const engine::vec3 b = ball->transform().position();
        if (b.z < net->transform().position().z - 0.5f && b.y < 1.5f && b.y > -0.5f) {
            engine::vec3 back = aim - b;
            back.y = 0.0f;
            stand_facing(b - engine::normalized(back), aim);
            if (use_tool(n, 6)) ++swings;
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

TEST_F(MinigamePlaysTest,
       TheWaterGunBattleInTheShoppingStreetEmptiesThePortalsAndIsLostWhenGivenUp) {
    battle b;
    ASSERT_NO_FATAL_FAILURE(start_the_battle(b));
    const int money = b.money;
    const int sports = b.sports;
    const int stamina = b.stamina;
    object* arena = w().find("trigger_wg");
    const std::vector<cs_teleport*> portals = portals_of(*arena);
    const int shots = empty_the_portals(*arena, portals);
    ASSERT_FALSE(any_open(portals))
        << "the gun ran dry first: " << cs_main::player.equip[hand_slot];
    ASSERT_EQ(cs_main::vr, vr_water_gun);
    EXPECT_LT(shots, 100);
    // Each emptied portal drops its prize; the first one is picked up.
    object* prizes = arena->find_child("prizes");
    ASSERT_EQ(prizes->children().size(), 3u);
    ASSERT_NO_FATAL_FAILURE(act_at(*prizes->children().front()->find_child("pf_item_obtain")));
    EXPECT_EQ(label("gui_main/gui_mess/gui_mess_text"), "Not now.") << "no pick-up in a battle";
    EXPECT_EQ(bag_count("92000"), 0);
    ASSERT_FALSE(arena->get_all_in_children<cs_box_cat>().empty()) << "no wave of cats came";

    // Given up with the close key while cats are out: lost, the arena cleared, the prizes gone
    // with it.
    press("escape");
    step_frames(2);
    EXPECT_EQ(cs_main::vr, vr_none);
    EXPECT_EQ(cs_main::gui_state, "announce");
    EXPECT_EQ(cs_main::player.hp, 0);
    EXPECT_EQ(cs_main::player.skills[2], sports - 3);
    EXPECT_EQ(cs_main::player.stamina, stamina - 2);
    EXPECT_EQ(cs_main::player.money, money - 4500);
    EXPECT_EQ(cs_main::player.daycount, 1);
    EXPECT_EQ(cs_main::sett.achievements, b.achievements);
    EXPECT_TRUE(prizes->children().empty());
    EXPECT_TRUE(arena->get_all_in_children<cs_box_cat>().empty());
    EXPECT_FALSE(arena->find_child("obj_wg_block")->active_self());
    for (cs_teleport* p : portals) EXPECT_FALSE(p->owner().active_self());

    // The banner closed and back to the title: the slot saved after shopping continues with the
    // things bought.
    press("escape");
    step_frames(2);
    ASSERT_EQ(cs_main::gui_state, "none");
    ASSERT_NO_FATAL_FAILURE(quit_to_title());
    ASSERT_NO_FATAL_FAILURE(continue_slot1(b.saved, 1));
    for (const char* uid : {"90700", "90804", "90102"}) EXPECT_EQ(bag_count(uid), 1) << uid;
    EXPECT_EQ(cs_main::player.money, money - 4500);
}

TEST_F(MinigamePlaysTest, TheWaterGunBattleIsWonWhenThePortalsAreEmptyAndEveryCatIsBeaten) {
    battle b;
    ASSERT_NO_FATAL_FAILURE(start_the_battle(b));
    object* arena = w().find("trigger_wg");
    const std::vector<cs_teleport*> portals = portals_of(*arena);
    const int portal_shots = empty_the_portals(*arena, portals);
    ASSERT_FALSE(any_open(portals))
        << "the gun ran dry first: " << cs_main::player.equip[hand_slot];
    ASSERT_EQ(cs_main::vr, vr_water_gun) << "lost while emptying the portals";
    ASSERT_FALSE(arena->get_all_in_children<cs_box_cat>().empty()) << "no cat to beat";
    const int cat_shots = beat_the_cats(*arena);
    ASSERT_EQ(cs_main::vr, vr_none)
        << "the battle did not end; " << arena->get_all_in_children<cs_box_cat>().size()
        << " cats left, hp " << cs_main::player.hp << ", gun " << cs_main::player.equip[hand_slot];
    EXPECT_LE(portal_shots + cat_shots, 100) << "one filling is enough";

    // Won: the banner, the sports, the arena opened, the spot armed for the next battle and the
    // prizes left to be picked up; the hit points stay as the fight left them.
    EXPECT_EQ(cs_main::gui_state, "none");
    EXPECT_TRUE(shown("gui_main/gui_misc/gui_announce"));
    EXPECT_EQ(label("gui_main/gui_misc/gui_announce/gui_text"), "Victory!");
    EXPECT_TRUE(run_until([&] { return !shown("gui_main/gui_misc/gui_announce"); }, 600))
        << "the banner stays";
    EXPECT_EQ(cs_main::player.skills[2], b.sports + 3);
    EXPECT_GT(cs_main::player.hp, 0);
    EXPECT_EQ(cs_main::player.stamina, b.stamina - 2);
    EXPECT_EQ(cs_main::player.money, b.money - 4500);
    EXPECT_EQ(cs_main::player.daycount, 1);
    EXPECT_EQ(cs_main::sett.achievements, b.achievements);
    EXPECT_TRUE(arena->get_all_in_children<cs_box_cat>().empty());
    EXPECT_FALSE(arena->find_child("obj_wg_block")->active_self());
    EXPECT_EQ(cs_main::date_spot.get(), nullptr);
    EXPECT_TRUE(arena->get<engine::box_collider>()->enabled());
    object* prizes = arena->find_child("prizes");
    ASSERT_EQ(prizes->children().size(), 3u);
    ASSERT_NO_FATAL_FAILURE(act_at(*prizes->children().front()->find_child("pf_item_obtain")));
    EXPECT_EQ(bag_count("92000"), 1);

    // Back to the title: the slot saved after shopping continues as it was, without the win.
    ASSERT_NO_FATAL_FAILURE(quit_to_title());
    ASSERT_NO_FATAL_FAILURE(continue_slot1(b.saved, 1));
    for (const char* uid : {"90700", "90804", "90102"}) EXPECT_EQ(bag_count(uid), 1) << uid;
    EXPECT_EQ(bag_count("92000"), 0);
    EXPECT_EQ(cs_main::player.money, b.money - 4500);
}

// With the gun up in the street's arena before a battle: at the neutral aim the shot leaves
// level, and the drag's aims reach a standing cat's body (0.9 high) from 3 to 10 units.
TEST_F(MinigamePlaysTest, TheWaterGunShootsLevelAndItsAimReachesACatFromThreeToTenUnits) {
    ASSERT_NO_FATAL_FAILURE(new_game());
    ASSERT_NO_FATAL_FAILURE(go_by_map("obj_btn_akihabara", "scene_akihabara"));
    ASSERT_NO_FATAL_FAILURE(take_in_hand("90700"));
    cs_main::player.equip[hand_slot] = "90700/100";
    const engine::vec3 at = w().find("trigger_wg")->transform().position() +
                            engine::vec3(0.0f, 0.0f, 1.5f);  // open ground for 12 units in +z
    stand_facing(at, at + engine::vec3(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(run_until([&] { return !shown("gui_main/gui_ml"); }, 60));
    press("e");
    step_frames(20);
    ASSERT_EQ(cs_body::wgun, 2);
    const struct {
        float aim;
        float ahead;       // units in front of the avatar
        bool from_muzzle;  // the range below is relative to the height the ball left at
        float low, high;   // units
    } rows[] = {
        {0.0f, 3.0f, true, -0.15f, 0.05f},  // neutral: level, only its fall below the muzzle
        {lowest_aim, 3.0f, false, 0.1f, 0.85f},
        {-10.0f, 10.0f, false, 0.1f, 0.85f},  // a raised aim
    };
    for (const auto& r : rows) {
        const flight f = shoot_once(at, r.aim, r.ahead);
        ASSERT_GT(f.launch, 0.5f) << "no shot at aim " << r.aim;
        const float base = r.from_muzzle ? f.launch : 0.0f;
        EXPECT_GE(f.at, base + r.low) << "aim " << r.aim << " at " << r.ahead << " units";
        EXPECT_LE(f.at, base + r.high) << "aim " << r.aim << " at " << r.ahead << " units";
    }
}

TEST_F(MinigamePlaysTest, ATapOnTheCapsuleMachinesCellBuysOneCapsuleOncePerTurn) {
    ASSERT_NO_FATAL_FAILURE(new_game());
    ASSERT_NO_FATAL_FAILURE(go_by_map("obj_btn_akihabara", "scene_akihabara"));
    const int money = cs_main::player.money;
    ASSERT_NO_FATAL_FAILURE(act_at("trigger_gachapon"));
    ASSERT_EQ(cs_main::gui_state, "gachapon");
    const std::string cell = "gui_main/gui_inv/gui_gachapon/gacha_cell";
    const cs_shop_btn* machine = w().find(cell)->get<cs_shop_btn>();
    const std::string capsule = machine->cell_value;
    ASSERT_NE(capsule, "0");
    ASSERT_GT(machine->cell_price, 0);
    // A tap while the face still turns from the last one buys nothing.
    const struct {
        int frames_after;
        int capsules;
    } taps[] = {{2, 1}, {20, 1}, {2, 2}};
    for (const auto& t : taps) {
        ASSERT_NO_FATAL_FAILURE(tap_control(cell));
        step_frames(t.frames_after);
        EXPECT_EQ(bag_count(capsule), t.capsules);
        EXPECT_EQ(cs_main::player.money, money - t.capsules * machine->cell_price);
    }
}

TEST_F(MinigamePlaysTest, TheMinigameTourReplayPlaysTheCraneAndContinuesTheStreetsSlotAtHome) {
    const auto achievements = settings{}.achievements;
    EXPECT_EQ(replay("minigame_tour.txt", 4000),
              (std::vector<std::string>{
                  "out/tour_street.png 1 none", "out/tour_crane.png 1 ufo",
                  "out/tour_crane_drop.png 1 ufo", "out/tour_crane_done.png 1 ufo",
                  "out/tour_street_again.png 1 none", "out/tour_continued.png 1 none"}));
    EXPECT_TRUE(w().is_scene_loaded("scene_apart"));
    EXPECT_EQ(cs_main::player.mode, 2);
    EXPECT_EQ(cs_main::player.daycount, 1);
    EXPECT_EQ(cs_main::player.money, 25000) << "the slot was saved before the credit was bought";
    EXPECT_EQ(cs_main::storage.inventory, cstored::default_inventory());
    EXPECT_EQ(cs_main::sett.achievements, achievements);
}

}  // namespace
}  // namespace game
