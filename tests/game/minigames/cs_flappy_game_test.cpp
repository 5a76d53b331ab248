/*
 * Runs the flappy game on a small layout built from JSON and checks its scrolling, scoring, crash,
 * restart and autoplay. The layout is spawned inactive, so that switching it on starts a run. The
 * tests then place the rows, ground or character by hand and step frames, which lets the game
 * react to positions it would otherwise take a long time to reach. The partner's posture is shared
 * static state that keeps the game on or switches it off, so SetUp sets it before anything is
 * spawned.
 */
#include "game/minigames/cs_flappy_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/scene/world.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/dialogue/ui_bridge.h"
#include "game/minigames/cs_flappy_char.h"
#include "tests/game/game_fixture.h"

namespace game::testing {
namespace {

// The text in extra is pasted after the rect_transform inside the components list, so it has to
// begin with a comma.
std::string rect(const char* name, int x, int y, int w, int h, const char* extra = "") {
    return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "rect_transform",
        "anchored_position": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(], "size_delta": [)" +
           std::to_string(w) + ", " + std::to_string(h) + "]}" + extra + "]}";
}
// Measured from the centres, the top column covers y 40 to 200 and the bottom one -200 to -40.
// That leaves a gap of 80, which col_score fills from -40 to 40, so a character in the gap touches
// the score part and neither column.
std::string row(const char* name, int x) {
    return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "rect_transform",
        "anchored_position": [)" +
           std::to_string(x) + R"(, 0], "size_delta": [52, 400]}],
        "children": [)" +
           rect("col_top", 0, 120, 52, 160) + ", " + rect("col_bottom", 0, -120, 52, 160) + ", " +
           rect("col_score", 0, 0, 8, 80) + "]}";
}

std::string game_json() {
    return std::string(R"({"name": "pf_game_flappy", "active": false,
      "components": [{"type": "rect_transform", "size_delta": [560, 315]},
        {"type": "cs_flappy_game", "scroll_speed": 2,
         "game_over": "pf_game_flappy/game_over", "text_score": "pf_game_flappy/text_score",
         "character": "pf_game_flappy/character",
         "ground1": "pf_game_flappy/ground1", "ground2": "pf_game_flappy/ground2",
         "clouds1": "pf_game_flappy/clouds1", "clouds2": "pf_game_flappy/clouds2",
         "col_row1": "pf_game_flappy/cols/col_row1", "col_row2": "pf_game_flappy/cols/col_row2"},
        {"type": "audio_source"}],
      "children": [)") +
           rect("ground1", 0, -140, 320, 40) + ", " + rect("ground2", 320, -140, 320, 40) + ", " +
           rect("clouds1", 0, 120, 320, 60) + ", " + rect("clouds2", 320, 120, 320, 60) + ", " +
           R"({"name": "cols", "components": [{"type": "rect_transform",
               "anchored_position": [-260, 0]}], "children": [)" +
           row("col_row1", 240) + ", " + row("col_row2", 580) + "]}, " +
           rect("character", -64, 0, 24, 24,
                R"(, {"type": "cs_flappy_char", "pf_game": "pf_game_flappy"})") +
           ", " + rect("game_over", 0, 0, 200, 80) + ", " +
           R"({"name": "text_score", "components": [{"type": "text"}]}]})";
}

class CsFlappyGameTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Has to come before the game is switched on, as it turns itself off when she is not at
        // the desk. It also undoes the posture that an earlier test may have left behind.
        cs_chara::sit_state = posture::at_desk;
        obj = &spawn(game_json());
        game = obj->get<cs_flappy_game>();
        hero = obj->find_child("character")->get<cs_flappy_char>();
    }
    engine::object* part(const char* path) { return obj->find_child(path); }
    float x_of(const char* path) { return ui::anchored_position(part(path)).x; }
    // Puts the character onto a part of row 1 (the rows hang 260 to the left).
    void touch(const char* name) {
        const engine::vec2 p = ui::anchored_position(part(name));
        const float row_x = x_of("cols/col_row1") - 260.0f;
        // velocity holds the character's height, so it is set along with the position; otherwise
        // the next frame would move the character back. With gravity and jump at 0 it then stays
        // on the part it was put on.
        hero->velocity = ui::anchored_position(part("cols/col_row1")).y + p.y;
        ui::set_anchored_position(part("character"), engine::vec2(row_x, hero->velocity));
        hero->gravity = 0.0f;
        hero->jump = 0.0f;
    }

    engine::object* obj = nullptr;
    cs_flappy_game* game = nullptr;
    cs_flappy_char* hero = nullptr;
};

TEST_F(CsFlappyGameTest, EnablingStartsARunAndTheRowsComeRound) {
    obj->set_active(true);
    EXPECT_TRUE(game->gameactive);
    EXPECT_FALSE(game->gameover);
    EXPECT_EQ(ui::text_of(part("text_score")), "SCORE : 0");
    EXPECT_EQ(ui::anchored_position(part("cols/col_row1")), engine::vec2(240, 0));
    const float y2 = ui::anchored_position(part("cols/col_row2")).y;
    EXPECT_TRUE(y2 >= -15 && y2 <= 14);

    game->scroll_speed = 0.0f;
    // At 100 units a second one frame is enough to carry the row past its turning point and the
    // ground past -320. The row comes back at x 580 with a new height, and its score part is
    // switched on again for the next pass.
    ui::set_anchored_position(part("cols/col_row1"), engine::vec2(-31, 5));
    part("cols/col_row1/col_score")->set_active(false);
    ui::set_anchored_position(part("ground1"), engine::vec2(-319, -140));
    game->scroll_speed = 2.0f;  // 100 units a second
    hero->gravity = 0.0f;
    step_frames(1);
    const engine::vec2 back = ui::anchored_position(part("cols/col_row1"));
    EXPECT_EQ(back.x, 580.0f);
    EXPECT_TRUE(back.y >= -18 && back.y <= 17);
    EXPECT_TRUE(part("cols/col_row1/col_score")->active_self());
    // Exactly 320: the distance by which the ground passed -320 is not carried over.
    EXPECT_EQ(ui::anchored_position(part("ground1")), engine::vec2(320, -140));
}

TEST_F(CsFlappyGameTest, AGapScoresOnceAndAColumnEndsTheRunUntilTwoSecondsLater) {
    obj->set_active(true);
    game->scroll_speed = 0.0f;
    touch("cols/col_row1/col_score");
    // The row stands still, so the character stays in the gap for all three frames. The score
    // stays at 1 because the score part is switched off at the first touch.
    step_frames(3);
    EXPECT_EQ(game->score, 1);
    EXPECT_EQ(ui::text_of(part("text_score")), "SCORE : 1");
    EXPECT_FALSE(part("cols/col_row1/col_score")->active_self());

    // The scroll has to be running again, or the ground and the row would stand still whether or
    // not the crash had stopped them.
    game->scroll_speed = 2.0f;
    touch("cols/col_row1/col_bottom");
    step_frames(1);
    ASSERT_TRUE(game->gameover);
    EXPECT_TRUE(part("game_over")->active_self());
    const float ground = x_of("ground1"), row1 = x_of("cols/col_row1"), clouds = x_of("clouds1");
    step_seconds(1.0f);
    EXPECT_EQ(x_of("ground1"), ground);
    EXPECT_EQ(x_of("cols/col_row1"), row1);
    EXPECT_LT(x_of("clouds1"), clouds);

    int frames = 0;
    ASSERT_TRUE(run_until(
        [&] {
            ++frames;
            return !game->gameover;
        },
        120));
    // Two seconds after the autoplay sees the crash, which is at most 0.3 s after it.
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 80);
    EXPECT_EQ(game->score, 0);
    EXPECT_FALSE(part("game_over")->active_self());
    EXPECT_EQ(ui::anchored_position(part("character")), engine::vec2(-64, 0));
    EXPECT_EQ(ui::anchored_position(part("cols/col_row1")), engine::vec2(240, 0));
}

// The posture is not noticed at once, so two seconds are allowed for the game to switch itself
// off. With phone set, the same change of posture has to leave it on.
TEST_F(CsFlappyGameTest, ItSwitchesOffWhenSheLeavesTheDeskUnlessItIsAPhone) {
    obj->set_active(true);
    cs_chara::sit_state = posture::standing;
    step_seconds(2.0f);
    EXPECT_FALSE(obj->active_self());
    EXPECT_FALSE(game->gameactive);

    cs_chara::sit_state = posture::at_desk;
    obj->set_active(true);
    EXPECT_TRUE(game->gameactive);
    game->phone = true;
    cs_chara::sit_state = posture::standing;
    step_seconds(2.0f);
    EXPECT_TRUE(obj->active_self());
}

TEST_F(CsFlappyGameTest, TheAutoplayJumpsWhenTheCharacterIsLow) {
    obj->set_active(true);
    game->scroll_speed = 0.0f;
    // Far off to the right and not scrolling, so no column can end the run while the autoplay is
    // watched.
    ui::set_anchored_position(part("cols/col_row1"), engine::vec2(2000, 0));
    ui::set_anchored_position(part("cols/col_row2"), engine::vec2(2000, 0));
    hero->velocity = -20.0f;
    float highest = -100.0f;
    for (int i = 0; i < 180; ++i) {
        step_frames(1);
        highest = std::max(highest, hero->velocity);
    }
    // The character starts at -20 and gravity only pulls it down, so getting above -5 takes at
    // least one jump.
    EXPECT_GT(highest, -5.0f);  // it did not just fall to the floor
    EXPECT_GT(hero->velocity, -61.5f);
}

}  // namespace
}  // namespace game::testing
