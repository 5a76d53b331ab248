/*
 * Scrolls two column rows, two ground halves and two cloud halves leftwards while a routine plays
 * the game by itself. on_enable starts a run and the routine; on_update moves the scenery, and
 * cs_flappy_char reports points and crashes back through f_game_score and f_game_over. A crash
 * only raises gameover: that flag stops the scrolling and the jumps, and f_autoplay is what later
 * clears it through f_game_start.
 */
#include "game/minigames/cs_flappy_game.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/dialogue/ui_bridge.h"
#include "game/minigames/cs_flappy_char.h"

namespace game {

namespace {
constexpr float ground_wrap = 320.0f;  // canvas units: a half leaves at -320, comes in at 320
constexpr float row_leave = -32.0f;    // canvas units
constexpr float row_enter = 580.0f;    // canvas units
constexpr float ground_pace = 50.0f;   // scroll units per second per speed
constexpr float cloud_pace = 20.0f;    // the clouds drift slower
constexpr float jump_push = 25.0f;
constexpr float restart_delay = 2.0f;  // seconds after a crash
constexpr float low_point = -5.0f;     // canvas units; below it the autoplay jumps

void move_x(const engine::ref<engine::object>& o, float dx, float wrap_at, float wrap_to) {
    engine::object* obj = o.get();
    if (!obj) return;
    engine::vec2 p = ui::anchored_position(obj);
    p.x -= dx;
    // The overshoot is dropped: from -319.5 a step of 0.8 gives -320.3, which becomes exactly 320.
    if (p.x <= wrap_at) p.x = wrap_to;
    ui::set_anchored_position(obj, p);
}

// Passing a gap switches its score part off, so a row must get it back before it comes round
// again.
void show_gap(const engine::ref<engine::object>& row) {
    if (engine::object* r = row.get()) engine::set_active(r->find_child("col_score"), true);
}
}  // namespace

void cs_flappy_game::on_enable() {
    // The flag keeps a repeated enable from starting a second autoplay routine beside the first.
    if (!gameactive) f_initialize();
}

void cs_flappy_game::f_initialize() {
    gameactive = true;
    f_game_start();
    start_routine(f_autoplay());
}

void cs_flappy_game::f_game_start() {
    score = 0;
    ui::set_text(text_score.get(), "SCORE : 0");
    gameover = false;
    engine::set_active(game_over, false);
    ui::set_anchored_position(character.get(), engine::vec2(-64.0f, 0.0f));
    // The rows start 340 apart. The first leaves after 272 units, when the second is at 308, so
    // from then on the spacing alternates between 272 and 340.
    ui::set_anchored_position(col_row1.get(), engine::vec2(240.0f, 0.0f));
    ui::set_anchored_position(col_row2.get(),
                              engine::vec2(row_enter, float(engine::random::range(-15, 15))));
    show_gap(col_row1);
    show_gap(col_row2);
}

void cs_flappy_game::f_game_action() {
    if (gameover) return;
    // Sets the push rather than adding to it, so quick jumps do not pile up.
    if (auto* c = engine::component_on<cs_flappy_char>(character)) c->jump = jump_push;
    if (!phone)
        if (auto* sound = owner().get<engine::audio_source>()) sound->play();
}

void cs_flappy_game::f_game_over() {
    gameover = true;
    engine::set_active(game_over, true);
}

void cs_flappy_game::f_game_score() {
    ++score;
    ui::set_text(text_score.get(), "SCORE : " + std::to_string(score));
}

void cs_flappy_game::scroll_row(const engine::ref<engine::object>& row, float dx) {
    engine::object* r = row.get();
    if (!r) return;
    engine::vec2 p = ui::anchored_position(r);
    p.x -= dx;
    if (p.x <= row_leave) {
        // The upper bound is excluded, so a row comes back at a height from -18 to 17.
        p = engine::vec2(row_enter, float(engine::random::range(-18, 18)));
        show_gap(row);
    }
    ui::set_anchored_position(r, p);
}

// A crash stops the ground and the columns; the clouds drift on.
void cs_flappy_game::on_update() {
    const float dt = engine::time::delta();
    if (!gameover) {
        const float dx = scroll_speed * dt * ground_pace;
        move_x(ground1, dx, -ground_wrap, ground_wrap);
        move_x(ground2, dx, -ground_wrap, ground_wrap);
        scroll_row(col_row1, dx);
        scroll_row(col_row2, dx);
    }
    const float drift = scroll_speed * dt * cloud_pace;
    move_x(clouds1, drift, -ground_wrap, ground_wrap);
    move_x(clouds2, drift, -ground_wrap, ground_wrap);
}

// Each pass checks posture first, then a crash, then plays. A crash during the short wait is
// noticed on the next pass, so the restart comes 2 to 2.3 s after it.
engine::routine cs_flappy_game::f_autoplay() {
    for (;;) {
        if (cs_chara::sit_state != posture::at_desk && !phone) {
            // Cleared before the object goes inactive, so that the next on_enable starts a new run
            // and a new routine.
            gameactive = false;
            owner().set_active(false);
            co_return;
        }
        if (gameover) {
            co_await engine::wait_seconds(restart_delay);
            f_game_start();
            continue;
        }
        co_await engine::wait_seconds(engine::random::range(0.2f, 0.3f));
        if (ui::anchored_position(character.get()).y < low_point) f_game_action();
    }
}

}  // namespace game
