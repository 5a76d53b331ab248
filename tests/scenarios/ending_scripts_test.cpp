// The story's week ends as the app plays them: each replay script of content/scripts runs from
// the boot to its quit through the player's own input only, and the game is looked at at each of
// its screenshots. The week's grades come from three arithmetic tests on the first morning,
// every task answered right; the answers in the scripts are those of the app's --seed 1, so the
// replay draws from the same seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "game/avatar/camera_mode.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/avatar/posture.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "tests/scenarios/play_fixture.h"

namespace game {
namespace {

// The game as a screenshot saw it.
struct moment {
    int day = 0, money = 0, rent = 0, stamina = 0, gfref = 0, mode = 0;
    std::array<int, 7> grades{};
    std::array<int, 10> skills{};
    std::array<std::string, 10> achievements{};
    bool at_home = false, on_title = false, bag_empty = false;
    std::string state;
    // The end screens.
    bool game_over = false, game_end = false, bonfire = false, grayscale = false;
    std::string header, header1;
    int sit = 0, camera = 0;
};

struct ending_script {
    const char* name;                // the script, content/scripts/<name>.txt
    const char* prefix;              // of its screenshots, out/<prefix>_
    std::vector<const char*> shots;  // after the prefix
    int day;                         // of the ending
    const char* header;              // the game-over screen's, or empty at the bonfire
    int money, rent;                 // at the ending and in the slot continued
};
void PrintTo(const ending_script& s, std::ostream* os) { *os << s.name; }

class EndingScriptTest : public testing::PlayTest,
                         public ::testing::WithParamInterface<ending_script> {
protected:
    moment look() {
        moment m;
        const pstats& p = cs_main::player;
        m.day = p.daycount;
        m.money = p.money;
        m.rent = p.rent;
        m.stamina = p.stamina;
        m.gfref = p.gfref;
        m.mode = p.mode;
        m.grades = p.grades;
        m.skills = p.skills;
        m.achievements = cs_main::sett.achievements;
        m.at_home = w().is_scene_loaded("scene_apart");
        m.on_title =
            w().is_scene_loaded("scene_start") && shown("gui_main/gui_title/gui_main_menu");
        const auto& bag = cs_main::storage.inventory;
        m.bag_empty = std::all_of(bag.begin(), bag.end(), [](const auto& s) { return s == "0"; });
        m.state = cs_main::gui_state;
        const std::string panel = "gui_main/gui_misc/gui_game_end/";
        m.game_over = shown(panel + "game_over");
        m.game_end = shown(panel + "game_end");
        m.bonfire = shown("bonfire_parent/bonfire");
        if (const engine::object* cam = w().find("main_camera"))
            m.grayscale = cam->get<cs_camera>()->grayscale;
        if (m.game_over) {
            m.header = label(panel + "game_over/gui_header");
            m.header1 = label(panel + "game_over/gui_header1");
        }
        m.sit = cs_body::sit_state;
        m.camera = cs_camera::camera_lock;
        return m;
    }
};

TEST_P(EndingScriptTest, ReachesItsEndingAndContinuesTheDayItSaved) {
    const ending_script& r = GetParam();
    const std::string out = std::string("out/") + r.prefix + "_";
    std::map<std::string, moment> seen;
    engine::random::seed(1);
    const auto shots = replay(std::string(r.name) + ".txt", 40000, false,
                              [&](const std::string& file) { seen[file] = look(); });

    std::vector<std::string> files;
    for (const char* s : r.shots) files.push_back(out + s);
    ASSERT_EQ(shots.size(), files.size()) << ::testing::PrintToString(shots);
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(shots[i].substr(0, shots[i].find(' ')), files[i]);

    // Three perfect tests on the first morning, each worth twenty grade points and five of
    // science.
    const moment& title = seen[out + "title.png"];
    EXPECT_EQ(title.state, "disable");
    const moment& desk = seen[out + "desk.png"];
    EXPECT_EQ(desk.sit, posture::at_desk);
    EXPECT_EQ(desk.state, "none");
    const moment& lesson = seen[out + "lesson.png"];
    EXPECT_EQ(lesson.day, 1);
    EXPECT_EQ(lesson.state, "book_math");
    EXPECT_EQ(lesson.grades, (std::array<int, 7>{60, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(lesson.skills[0], desk.skills[0] + 15);
    EXPECT_EQ(lesson.stamina, desk.stamina - 6);

    // Home on day 1, where the slot is saved.
    const moment& home = seen[out + "home.png"];
    EXPECT_TRUE(home.at_home);
    EXPECT_EQ(home.day, 1);
    EXPECT_EQ(home.state, "none");
    EXPECT_EQ(home.grades, lesson.grades);
    EXPECT_EQ(home.money, r.money);
    EXPECT_EQ(home.rent, r.rent);

    // The ending.
    const moment& end = seen[out + r.shots[r.shots.size() - 3]];
    EXPECT_EQ(end.day, r.day);
    EXPECT_EQ(end.mode, mode_story);
    EXPECT_EQ(end.state, "exit");
    EXPECT_EQ(end.money, r.money);
    EXPECT_EQ(end.rent, r.rent);
    EXPECT_EQ(end.gfref, no_partner);
    EXPECT_EQ(end.achievements, settings{}.achievements) << "nobody confessed";
    if (*r.header) {
        EXPECT_TRUE(end.game_over);
        EXPECT_FALSE(end.game_end);
        EXPECT_EQ(end.header, r.header);
        EXPECT_EQ(end.header1, "\uffe5" + std::to_string(r.rent));
        EXPECT_TRUE(end.grayscale);
        EXPECT_EQ(end.grades, lesson.grades) << "the week's grades stand on the seventh morning";
    } else {
        EXPECT_FALSE(end.game_over);
        EXPECT_TRUE(end.game_end);
        EXPECT_TRUE(end.bonfire);
        EXPECT_EQ(end.sit, posture::ending_scene);
        EXPECT_EQ(end.camera, camera_mode::ending);
        EXPECT_FALSE(end.grayscale);
        EXPECT_TRUE(end.bag_empty) << "the bag is emptied for the last day";
    }

    // The end screen's close: the title again, with a fresh record, so what follows comes from
    // the slot.
    const moment& back = seen[out + "back.png"];
    EXPECT_TRUE(back.on_title);
    EXPECT_EQ(back.state, "disable");
    EXPECT_EQ(back.grades, (std::array<int, 7>{}));
    EXPECT_FALSE(back.grayscale);

    // Slot 1 continued from the title: home on the day it was saved, as it was saved.
    const moment& again = seen[out + "continued.png"];
    EXPECT_TRUE(again.at_home);
    EXPECT_EQ(again.state, "none");
    EXPECT_FALSE(again.grayscale);
    EXPECT_EQ(again.day, home.day);
    EXPECT_EQ(again.mode, mode_story);
    EXPECT_EQ(again.grades, home.grades);
    EXPECT_EQ(again.skills, home.skills);
    EXPECT_EQ(again.money, home.money);
    EXPECT_EQ(again.rent, home.rent);
    EXPECT_EQ(again.stamina, home.stamina);
}

const ending_script ending_scripts[] = {
    {"eviction",
     "eviction",
     {"title.png", "desk.png", "lesson.png", "home.png", "game_over.png", "back.png",
      "continued.png"},
     7,
     "EVICTED",
     25000,
     10000},
    {"shrine_ending",
     "shrine",
     {"title.png", "desk.png", "lesson.png", "bill.png", "home.png", "bonfire.png", "back.png",
      "continued.png"},
     8,
     "",
     15000,
     0},
};
std::string script_name(const ::testing::TestParamInfo<ending_script>& info) {
    return *info.param.header ? "Eviction" : "ShrineBonfire";
}
INSTANTIATE_TEST_SUITE_P(Scripts, EndingScriptTest, ::testing::ValuesIn(ending_scripts),
                         script_name);

}  // namespace
}  // namespace game
