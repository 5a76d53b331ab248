/*
 * Checks the piano minigame from reading a part's text, through judging single notes, to the
 * result of a whole song. A seat set with on_chair() and a song id decide the mode and the two
 * hands' parts; f_music_step turns these into falling dots, and f_catch_dot turns presses into an
 * accuracy that f_piano_end converts to score, intimacy and skill. Keys 1 to 8 belong to the
 * player and higher ones to the partner. Tests of single notes skip the song and set the piano's
 * fields directly.
 */
#include "game/minigames/cs_piano.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/scene/world.h"
#include "game/core/cs_main.h"
#include "game/minigames/cs_kiss_dot.h"
#include "tests/game/minigames/minigame_fixture.h"

namespace game::testing {
namespace {

class CsPianoTest : public MinigameTest {
protected:
    // Partner 0 means playing alone; tests that need her set gfref themselves.
    void SetUp() override {
        MinigameTest::SetUp();
        piano = at("gui_piano").get<cs_piano>();
        cs_main::player.gfref = 0;
    }
    // Puts one falling note on a key at a chosen distance from it. The new dot is taken from the
    // end of the tag list, so this relies on the latest object coming last.
    cs_kiss_dot& note(int key, float pos) {
        at("gui_piano").set_active(true);
        piano->f_update_btns();
        piano->piano_mode = "play_right";
        piano->f_spawn_dot(key);
        engine::object* o = w().find_all_with_tag("tag_dot").back();
        auto* dot = o->get<cs_kiss_dot>();
        dot->pos = pos;
        return *dot;
    }
    // The bench spot refers to the seat trigger, not to the chair, so the piano has to go from the
    // child to its parent to learn the chair's name.
    void on_chair(const char* chair) {
        engine::object& c = spawn(std::string(R"({"name": ")") + chair +
                                  R"(", "children": [{"name": "trigger_seat"}]})");
        cs_main::bench_spot = engine::ref<engine::object>(c.find_child("trigger_seat"));
    }
    cs_piano* piano = nullptr;
};

// A plus joins keys into one step and a star is a step without keys, so "1+5*3" gives {1, 5}, {}
// and {3}. Characters that name no key, such as x, a space or 9, add no step.
TEST_F(CsPianoTest, APartIsReadStepByStep) {
    struct row {
        const char* part;
        std::vector<std::vector<int>> steps;
    } rows[] = {
        {"1+5*3", {{1, 5}, {}, {3}}},
        {"x1 2", {{1}, {2}}},
        {"2+6", {{2, 6}}},
        {"4+", {{4}}},    // a chord that runs out ends with the part
        {"9-+8", {{8}}},  // a rest joined to a key is the key
    };
    for (const row& r : rows) {
        // f_take_step cuts what it has read off the front of the string, and the loop below ends
        // only when nothing is left.
        std::string part = cs_piano::f_notes(r.part);
        std::vector<std::vector<int>> steps;
        while (!part.empty()) steps.push_back(cs_piano::f_take_step(part));
        EXPECT_EQ(steps, r.steps) << r.part;
    }
}

// A note dead on its key keeps 100. One caught 66 away brings it to 75, the figure that averaging
// 100 with 50 gives. A press without a note takes off 10.
TEST_F(CsPianoTest, PressesAndMissesMakeTheAccuracy) {
    cs_main::gui_state = "piano";
    piano->f_update_btns();
    note(1, 0.0f);
    piano->f_catch_dot(1);
    EXPECT_FLOAT_EQ(piano->music_accuracy, 100.0f);
    note(2, 66.0f);
    piano->f_catch_dot(2);
    EXPECT_FLOAT_EQ(piano->music_accuracy, 75.0f);
    EXPECT_EQ(text("gui_piano/gui_stage/gui_acc_img/gui_text"), "75%");
    EXPECT_EQ(piano->dots_player, 2);

    // Back at 100, ten misses land exactly on 0 and the eleventh shows that the value stops there,
    // although the miss itself is still counted.
    piano->music_accuracy = 100.0f;
    std::vector<float> seen;
    for (int i = 0; i < 11; ++i) {
        piano->f_catch_dot(3);  // no note falls there
        seen.push_back(piano->music_accuracy);
    }
    EXPECT_EQ(seen, (std::vector<float>{90, 80, 70, 60, 50, 40, 30, 20, 10, 0, 0}));
    EXPECT_EQ(piano->dots_missed, 11);
}

// Key 9 is on her side. If music is among her topics the accuracy stays at 100, otherwise it drops
// to 75; either way the note is not added to the player's own count.
TEST_F(CsPianoTest, HerNotesPullTheAccuracyTowardsHerTaste) {
    cs_main::player.gfref = 2;
    struct row {
        bool music;
        float after;
    } rows[] = {{true, 100.0f}, {false, 75.0f}};
    for (const row& r : rows) {
        cs_main::girls[2].topics =
            r.music ? std::vector<std::string>{"music"} : std::vector<std::string>{};
        piano->music_accuracy = 100.0f;
        // With both counts at zero, each row starts from the same weight.
        piano->dots_caught = 0;
        piano->dots_player = 0;
        piano->f_catch_dot(9);
        EXPECT_FLOAT_EQ(piano->music_accuracy, r.after) << r.music;
        EXPECT_EQ(piano->dots_player, 0);
    }
}

// The score is the song's maximum times the accuracy, so 95% of 1000 is 950. The skill follows the
// notes caught, 34 giving 3 while 9 and 0 still give 1. At 50% the game counts as broken off, and
// even 40 notes do not prevent the loss of a point in both values.
TEST_F(CsPianoTest, TheResultFollowsTheAccuracy) {
    struct row {
        float accuracy;
        int caught;
        const char* line;
        float intimacy, arts;
        const char* score;
    } rows[] = {{95.0f, 34, "Well played!", 4.0f, 3.0f, "Score: 950"},
                {60.0f, 9, "Better luck next time.", 1.0f, 1.0f, "Score: 600"},
                {87.5f, 0, "Better luck next time.", 4.0f, 1.0f, "Score: 875"},
                {50.0f, 40, "You stopped halfway.", -1.0f, -1.0f, "Score: 500"}};
    cs_main::player.gfref = 2;
    for (const row& r : rows) {
        cs_main::girls[2].score = 20.0f;
        cs_main::player.skills[1] = 10;
        // f_piano_end leaves "pianotest" behind, so each row puts the playing state back.
        cs_main::gui_state = "piano";
        piano->f_update_btns();
        piano->music_accuracy = r.accuracy;
        piano->dots_player = r.caught;
        piano->music_max_score = 1000;
        piano->f_piano_end();
        EXPECT_EQ(said(), r.line) << r.accuracy;
        EXPECT_FLOAT_EQ(cs_main::girls[2].score, 20.0f + r.intimacy) << r.accuracy;
        EXPECT_EQ(cs_main::player.skills[1], 10 + static_cast<int>(r.arts)) << r.accuracy;
        EXPECT_EQ(text("gui_piano/gui_stage/gui_stage_text"), r.score);
        EXPECT_EQ(cs_main::gui_state, "pianotest");
    }
}

TEST_F(CsPianoTest, ASongPlaysToItsEndAndLeavesTheKeysToPractice) {
    on_chair("obj_chair_piano");
    cs_main::gui_state = "none";
    piano->f_piano_start("plain");
    EXPECT_EQ(cs_main::gui_state, "piano");
    EXPECT_EQ(piano->piano_mode, "play_right");
    EXPECT_EQ(piano->music_right, "12");
    EXPECT_EQ(piano->music_left, "");  // alone: no left hand
    // Nobody presses a key, so both notes of "12" fall through as misses; the limit keeps a song
    // that never ends from hanging the test.
    EXPECT_TRUE(run_until([&] { return cs_main::gui_state == "pianotest"; }, 60 * 12));
    EXPECT_EQ(piano->dots_missed, 2);
    EXPECT_EQ(said(), "Better luck next time.");
    EXPECT_TRUE(w().find_all_with_tag("tag_dot").empty());
    const float kept = piano->music_accuracy;
    // After the song the keys still sound for practice, but a press must not change the finished
    // result.
    press("a");
    step_frames(2);
    EXPECT_FLOAT_EQ(piano->music_accuracy, kept);
    m->f_close_all();
    EXPECT_EQ(cs_main::gui_state, "none");
}

// An ordinary chair blocks both the song and free practice. With a real piano seat, the id has to
// match a song.
TEST_F(CsPianoTest, ASeatThatIsNoPianoOrAnUnknownSongStartsNothing) {
    on_chair("obj_chair");
    cs_main::gui_state = "none";
    piano->f_piano_start("plain");
    piano->f_piano_test();
    EXPECT_EQ(cs_main::gui_state, "none");
    EXPECT_EQ(piano->piano_mode, "none");
    on_chair("obj_chair_piano1");
    // The id with quotes must be compared as one plain value; read as part of a query it would
    // match every song.
    for (const char* uid : {"nosuch", "plain' or '1'='1", ""}) {
        piano->f_piano_start(uid);
        EXPECT_EQ(cs_main::gui_state, "none") << uid;
    }
}

// With a partner the first chair gives the player the right hand and the second the left, both
// from the same two parts. Alone, even the second chair gives the right hand, with the song's solo
// part "8" and nothing on the left.
TEST_F(CsPianoTest, TheChairAndThePartnerChooseTheHands) {
    struct row {
        const char* chair;
        int gfref;
        const char* mode;
        const char* right;
        const char* left;
    } rows[] = {{"obj_chair_piano", 2, "play_right", "1+5*32+6", "12"},
                {"obj_chair_piano1", 2, "play_left", "1+5*32+6", "12"},
                {"obj_chair_piano1", 0, "play_right", "8", ""}};
    for (const row& r : rows) {
        cs_main::player.gfref = r.gfref;
        on_chair(r.chair);
        cs_main::gui_state = "none";
        piano->f_piano_start("duet");
        EXPECT_EQ(piano->piano_mode, r.mode) << r.chair << r.gfref;
        EXPECT_EQ(piano->music_right, r.right) << r.chair << r.gfref;
        EXPECT_EQ(piano->music_left, r.left) << r.chair << r.gfref;
        EXPECT_EQ(piano->music_range, "c1/c2/c3/c4/c5/c6/c7/c8/d1/d2/d3/d4/d5/d6/d7/d8");
        // Closed after each row so that the next song starts from "none".
        m->f_close_all();
    }
}

// The longer hand sets the length: "123" against "5" makes three steps, and her single note falls
// in one of them. f_music_step returns false once both parts are used up.
TEST_F(CsPianoTest, AShortLeftHandRestsWhileTheRightPlaysOn) {
    cs_main::player.gfref = 2;
    at("gui_piano").set_active(true);
    piano->f_update_btns();
    piano->piano_mode = "play_right";
    piano->music_right = "123";
    piano->music_left = "5";
    int steps = 0;
    while (piano->f_music_step()) ++steps;
    EXPECT_EQ(steps, 3);
    int hers = 0, mine = 0;
    for (engine::object* o : w().find_all_with_tag("tag_dot"))
        ++(o->get<cs_kiss_dot>()->column > 8 ? hers : mine);
    EXPECT_EQ(mine, 3);
    EXPECT_EQ(hers, 1);
}

TEST_F(CsPianoTest, ASongWithoutItsSettingsPlaysOnTheDefaults) {
    on_chair("obj_chair_piano");
    // A marker value, so that the check shows the default was really written and not just left in
    // place.
    piano->music_range = "x";
    piano->f_piano_start("bare");
    EXPECT_EQ(piano->music_range, cs_piano::default_range);
    EXPECT_FLOAT_EQ(piano->music_speed, 0.35f);
    EXPECT_EQ(piano->music_max_score, 0);
    EXPECT_TRUE(logged_containing("piano song 'bare'"));
}

// The slash also separates the key names in a song's range, so ".." arrives as a name of its own.
// No such name may lead to a clip.
TEST_F(CsPianoTest, KeySoundsStayInsideTheSoundFolder) {
    piano->music_range = "../../secret/a3/b3/c4/d4/e4/f4/g4/a4/b4/c5/d5/e5/f5/g5/x";
    piano->f_update_btns();
    for (const auto& clip : piano->sfx_l) EXPECT_EQ(clip, nullptr);
}

}  // namespace
}  // namespace game::testing
