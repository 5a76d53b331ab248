// The replay scripts of the town's minigames, each played from the boot to its quit as the app
// plays it headless: the pictures are checked with the place and the records they were taken
// in, the game's result at its telling picture, and the slot saved on the way, continued from
// the title at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/physics/rigidbody.h"
#include "engine/scene/lookup.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/minigames/cs_hideseek.h"
#include "game/minigames/cs_tennis.h"
#include "tests/scenarios/play_fixture.h"

namespace game {
namespace {

// What a picture shows of the game besides the interface state.
struct moment {
    std::string scene;
    int vr = vr_none;
    int money = 0;
    float intimacy = 0.0f;  // the partner's
    std::string hand;
    std::string behavior;  // the companion's
};

class MinigameScriptsTest : public testing::PlayTest {
protected:
    std::string scene_now() {
        for (const char* s : {"scene_start", "scene_intro", "scene_apart", "scene_school",
                              "scene_jinja", "scene_park", "scene_akihabara"})
            if (w().is_scene_loaded(s)) return s;
        return "none";
    }
    moment now() {
        return {scene_now(),
                cs_main::vr,
                cs_main::player.money,
                cs_main::girls[static_cast<std::size_t>(cs_main::player.gfref)].score,
                cs_main::player.equip[hand_slot],
                cs_chara::behavior};
    }
    // Plays the script; `at` and `stored` get the moment of each picture, and `look`, when given,
    // looks further at the game as each picture is taken.
    std::vector<std::string> play(const std::string& name, int max_frames,
                                  const std::function<void(const std::string&)>& look = {}) {
        return replay(name, max_frames, false, [&](const std::string& file) {
            at[file] = now();
            stored[file] = engine::split(cs_save::save_text(), '\n').at(2);
            if (look) look(file);
        });
    }
    static void expect_moment(const moment& m, const moment& want, const std::string& file) {
        EXPECT_EQ(m.scene, want.scene) << file;
        EXPECT_EQ(m.vr, want.vr) << file;
        EXPECT_EQ(m.money, want.money) << file;
        EXPECT_EQ(m.intimacy, want.intimacy) << file;
        EXPECT_EQ(m.hand, want.hand) << file;
        EXPECT_EQ(m.behavior, want.behavior) << file;
    }

    std::map<std::string, moment> at;
    std::map<std::string, std::string> stored;  // the stored things' line of a save made then
};

TEST_F(MinigameScriptsTest, TheTennisReplayBuysARacketServesToHerAndScoresTheMatchAtItsEnd) {
    const std::string tennis = "gui_main/gui_vr/gui_tennis/";
    bool struck = false;
    std::string player_label, her_label;
    int sports = -1;
    int rackets_at_score = -1;
    float played = 0.0f, ours = 0.0f, hers = 0.0f;  // seconds of the match's clocks
    const auto shots = play("tennis_match.txt", 13000, [&](const std::string& file) {
        if (file == "out/tennis_serve.png") {
            struck =
                !w().find("obj_tennis_net/pf_tennis_ball")->get<engine::rigidbody>()->is_kinematic;
        } else if (file == "out/tennis_score.png") {
            player_label = label(tennis + "gui_img/gui_text");
            her_label = label(tennis + "gui_img1/gui_text");
            sports = cs_main::player.skills[2];
            rackets_at_score = bag_count("90701");
            const auto* game = w().find("obj_tennis_net")->get<cs_tennis>();
            played = game->timer_match;
            ours = game->timer_player;
            hers = game->timer_chara;
        }
    });
    EXPECT_EQ(shots, (std::vector<std::string>{
                         "out/tennis_home.png 1 none", "out/tennis_shop.png 1 shop",
                         "out/tennis_park.png 1 none", "out/tennis_bag.png 1 inv_player",
                         "out/tennis_request.png 1 request", "out/tennis_ready.png 1 nogui",
                         "out/tennis_serve.png 1 nogui", "out/tennis_rally.png 1 nogui",
                         "out/tennis_score.png 1 announce", "out/tennis_after.png 1 none",
                         "out/tennis_continued.png 1 none"}));
    // The racket costs 3000 and waits in the bag until it is dragged into the hand; she plays
    // the match and follows again after it.
    const struct {
        const char* file;
        moment want;
    } moments[] = {
        {"out/tennis_home.png", {"scene_apart", vr_none, 25000, 0.0f, "0", "follow"}},
        {"out/tennis_shop.png", {"scene_akihabara", vr_none, 22000, 0.0f, "0", "follow"}},
        {"out/tennis_park.png", {"scene_park", vr_none, 22000, 0.0f, "0", "follow"}},
        {"out/tennis_bag.png", {"scene_park", vr_none, 22000, 0.0f, "90701", "follow"}},
        {"out/tennis_ready.png", {"scene_park", vr_tennis, 22000, 0.0f, "90701", "tennis"}},
        {"out/tennis_rally.png", {"scene_park", vr_tennis, 22000, 0.0f, "90701", "tennis"}},
        // One stroke in ninety seconds scores under ten: the match counts as broken off.
        {"out/tennis_score.png", {"scene_park", vr_none, 22000, -3.0f, "90701", "follow"}},
        // The slot was saved in the street with the racket bought, before the match.
        {"out/tennis_continued.png", {"scene_apart", vr_none, 22000, 0.0f, "0", "follow"}},
    };
    for (const auto& m : moments) {
        ASSERT_TRUE(at.count(m.file)) << m.file;
        expect_moment(at[m.file], m.want, m.file);
    }
    EXPECT_TRUE(struck) << "the serve missed the ball";
    EXPECT_GT(played, 90.0f);
    EXPECT_NEAR(ours + hers, played, 0.05f);
    EXPECT_GT(ours, 0.0f) << "the serve reached her half";
    EXPECT_LT(ours, 10.0f);
    EXPECT_EQ(player_label.substr(0, 5), "LOSE:");
    EXPECT_EQ(her_label.substr(0, 4), "WIN:");
    EXPECT_EQ(sports, 0) << "a broken-off match costs sports, which stops at 0";
    EXPECT_EQ(rackets_at_score, 0);
    EXPECT_EQ(stored["out/tennis_continued.png"], stored["out/tennis_shop.png"]);
    EXPECT_EQ(cs_main::player.mode, mode_created_girl);
    EXPECT_EQ(cs_main::player.gfref, created_girl);
    EXPECT_EQ(bag_count("90701"), 1);
}

TEST_F(MinigameScriptsTest, TheCapsuleReplayBuysACapsuleAndOpensItIntoTheCharmItHeld) {
    std::map<std::string, std::string> charm;
    std::map<std::string, int> capsules;
    const auto shots = play("capsule_machine.txt", 2600, [&](const std::string& file) {
        charm[file] = cs_main::player.equip[charm_slot];
        capsules[file] = bag_count("92000");
    });
    EXPECT_EQ(shots, (std::vector<std::string>{
                         "out/capsule_street.png 1 none", "out/capsule_machine.png 1 gachapon",
                         "out/capsule_bought.png 1 gachapon", "out/capsule_bag.png 1 inv_player",
                         "out/capsule_opened.png 1 inv_player", "out/capsule_charm.png 1 none",
                         "out/capsule_continued.png 1 none"}));
    // The capsule costs 300; opened on the hand it leaves the bag and its prize is worn as the
    // charm, one of the three the machine's capsule holds.
    const struct {
        const char* file;
        const char* scene;
        int money;
        int capsules;
        bool charm;
    } moments[] = {
        {"out/capsule_street.png", "scene_akihabara", 25000, 0, false},
        {"out/capsule_machine.png", "scene_akihabara", 25000, 0, false},
        {"out/capsule_bought.png", "scene_akihabara", 24700, 1, false},
        {"out/capsule_bag.png", "scene_akihabara", 24700, 1, false},
        {"out/capsule_opened.png", "scene_akihabara", 24700, 0, true},
        {"out/capsule_charm.png", "scene_akihabara", 24700, 0, true},
        {"out/capsule_continued.png", "scene_apart", 25000, 0, false},
    };
    const std::vector<std::string> prizes = {"90301/100", "90302/100", "90303/100"};
    for (const auto& m : moments) {
        EXPECT_EQ(at[m.file].scene, m.scene) << m.file;
        EXPECT_EQ(at[m.file].money, m.money) << m.file;
        EXPECT_EQ(capsules[m.file], m.capsules) << m.file;
        if (m.charm) {
            EXPECT_NE(std::find(prizes.begin(), prizes.end(), charm[m.file]), prizes.end())
                << m.file << ": " << charm[m.file];
        } else {
            EXPECT_EQ(charm[m.file], "0") << m.file;
        }
    }
    EXPECT_EQ(stored["out/capsule_continued.png"], stored["out/capsule_street.png"]);
    EXPECT_EQ(cs_main::storage.inventory, cstored::default_inventory());
}

TEST_F(MinigameScriptsTest, TheHideAndSeekReplayFindsHerAtHerHidingPlaceWithinTheSearch) {
    std::map<std::string, int> step;
    std::string hidden_at;
    const auto shots = play("hide_and_seek.txt", 4700, [&](const std::string& file) {
        const engine::object* spot = w().find("trigger_hs");
        if (auto* game = engine::component_on<cs_hideseek>(spot)) step[file] = game->hs_step;
        if (file != "out/hide_start.png") return;
        const engine::vec3 her = w().find("obj_chara")->transform().position();
        for (const engine::object* place : spot->children())
            if (engine::distance(place->transform().position(), her) < 0.1f)
                hidden_at = place->name;
        EXPECT_EQ(cs_chara::sit_state, posture::hiding);
    });
    EXPECT_EQ(shots, (std::vector<std::string>{
                         "out/hide_park.png 1 none", "out/hide_request.png 1 request",
                         "out/hide_start.png 1 nogui", "out/hide_search.png 1 nogui",
                         "out/hide_found.png 1 message", "out/hide_after.png 1 none",
                         "out/hide_continued.png 1 none"}));
    const struct {
        const char* file;
        moment want;
    } moments[] = {
        {"out/hide_park.png", {"scene_park", vr_none, 25000, 0.0f, "0", "follow"}},
        {"out/hide_start.png", {"scene_park", vr_hide_and_seek, 25000, 0.0f, "0", "hide"}},
        {"out/hide_search.png", {"scene_park", vr_hide_and_seek, 25000, 0.0f, "0", "hide"}},
        // Found within the search: the game ends with her glad of it.
        {"out/hide_found.png", {"scene_park", vr_none, 25000, 5.0f, "0", "follow"}},
        {"out/hide_continued.png", {"scene_apart", vr_none, 25000, 0.0f, "0", "follow"}},
    };
    for (const auto& m : moments) {
        ASSERT_TRUE(at.count(m.file)) << m.file;
        expect_moment(at[m.file], m.want, m.file);
    }
    EXPECT_EQ(step["out/hide_start.png"], 0) << "still counting";
    EXPECT_EQ(step["out/hide_search.png"], 1) << "searching";
    EXPECT_EQ(hidden_at.rfind("trigger_cspot", 0), 0u) << "not at a hiding place: " << hidden_at;
    EXPECT_NE(hidden_at, "trigger_cspot") << "that is where she waits after a lost game";
    EXPECT_EQ(stored["out/hide_continued.png"], stored["out/hide_park.png"]);
    EXPECT_EQ(cs_main::player.gfref, created_girl);
}

}  // namespace
}  // namespace game
