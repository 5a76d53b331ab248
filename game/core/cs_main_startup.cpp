// The manager's life outside the interface operations: the rest of the one-time start-up, the
// frame loop (frame rate, collisions by posture, the key map, the sit and action buttons) and
// the two routines that run for the life of the process, the frame-rate display and the clock.
#include <cmath>
#include <string>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/light.h"
#include "engine/render/quality.h"
#include "engine/routine/routine.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "game/core/cs_save.h"
#include "game/core/manager_helpers.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/cs_phone.h"
#include "game/dialogue/cs_sfx.h"
#include "game/dialogue/ui_bridge.h"
#include "game/interaction/cs_action.h"
#include "game/town/cs_npc_create.h"

namespace game {

namespace {

constexpr float clock_step = 1.0f / 60.0f;  // hours per tick: one game minute
// From 8 to 17 hours is 540 ticks of one minute each, so a full game day lasts 2700 real seconds,
// or 45 minutes.
constexpr float clock_pace = 5.0f;          // real seconds per tick
constexpr float day_start = 8.0f;           // hours
constexpr float day_end = 17.0f;
constexpr float fps_window = 0.5f;  // seconds
constexpr int bench_refresh = 60;   // frames, after the one that refreshes
constexpr int button_period = 5;    // the buttons refresh every 6th frame

// Looks at the object's own flag only. A panel that is switched on below a hidden parent still
// counts as shown.
bool shown(const engine::ref<engine::object>& o) {
    const engine::object* p = o.get();
    return p && p->active_self();
}

// Assigns only when the sprite differs, since the refresh code calls this again and again with the
// same value.
void set_sprite(const engine::ref<engine::object>& o, const std::string& sprite) {
    auto* img = component_on<engine::image>(o);
    if (img && img->sprite != sprite) img->sprite = sprite;
}

bool state_is(std::initializer_list<const char*> list) {
    for (const char* s : list)
        if (cs_main::gui_state == s) return true;
    return false;
}

std::string two_digits(int v) { return v < 10 ? "0" + std::to_string(v) : std::to_string(v); }

}  // namespace

void cs_main::f_startup_apply() {
    // Has to come first: the shadow, smoothing, sync and frame-rate display steps below all read
    // the settings it loads.
    if (auto* save = owner().get<cs_save>()) save->f_load_sett();
    if (auto* cam = world().find_component<cs_camera>()) cam->f_set_ratio();
    if (sett.shadows == 0)
        if (engine::object* sun = world().find("dir_light"))
            if (auto* l = sun->get<engine::light>()) l->shadows = engine::light_shadows::none;
    // Must run before the comparison below, or an old value of 1 would be handed to the quality
    // settings as a sample count.
    if (sett.aa == 1) sett.aa = 4;  // the setting's old "on"
    if (engine::quality::anti_aliasing() != sett.aa) engine::quality::set_anti_aliasing(sett.aa);
    engine::quality::set_vsync_count(sett.vsync);
    // Also finds gui_fps, which the display routine started next needs before it can write its
    // text.
    f_toggle_fps();
    start_routine(f_fps_update());
    engine::quality::set_target_frame_rate(mobile ? 60 : -1);
    f_close_all();
    f_money_update(0);
    start_routine(f_time_update());
}

// Looks the display up once and keeps the reference, so later toggles only switch it on or off.
void cs_main::f_toggle_fps() {
    if (!gui_fps) gui_fps = engine::ref<engine::object>(owner().find_child("gui_fps"));
    set_active(gui_fps, sett.fps == 1);
}

engine::routine cs_main::f_fps_update() {
    // The loop goes on while the display is off, so switching it on needs no restart and the text
    // follows within about a second.
    for (;;) {
        if (sett.fps == 1 && gui_fps) {
            const int rate = static_cast<int>(std::nearbyint(m_lastFramerate));
            ui::set_text(gui_fps->find_child("gui_text"), "FPS: " + std::to_string(rate));
        }
        co_await engine::wait_seconds{1.0f};
    }
}

engine::routine cs_main::f_time_update() {
    for (;;) {
        f_clock_tick();
        co_await engine::wait_realtime{clock_pace};
    }
}

// Moves the clock on by one game minute and shows it on the phone. The time is held between 8 and
// 17: a stored 0 becomes 8, and at 17 the clock stands still until something else sets timecount.
void cs_main::f_clock_tick() {
    float t = player.timecount + clock_step;
    if (t < day_start) t = day_start;
    if (t > day_end) t = day_end;
    player.timecount = t;
    // Single precision throughout: the shown minute lags the true one by a rounding.
    const float hour_f = std::floor(t);
    // The fraction of the hour becomes minutes: 9.5 leaves 0.5, then 50, then 3000, and dividing
    // by 100 gives 30. The first tick from 8.0 lands just below one full minute, so the display
    // still reads 8 : 00.
    const float fraction = t - hour_f;
    const float scaled = fraction * 100.0f;
    const float minutes = scaled * 60.0f;
    clock_hour = static_cast<int>(hour_f);
    clock_minute = std::floor(minutes / 100.0f);
    // On the full hour at 9 and 11 the school's start and end are passed to the spawner. Scenes
    // without an npc_creator skip this.
    if (clock_minute == 0.0f && (clock_hour == 11 || clock_hour == 9)) {
        if (auto* spawner = component_on<cs_npc_create>(world().find("npc_creator"))) {
            if (clock_hour == 11)
                spawner->f_school_end();
            else
                spawner->f_school_start(1);
        }
    }
    if (engine::object* phone = gui_phone.get())
        ui::set_text(
            phone->find_child("gui_time/gui_text"),
            std::to_string(clock_hour) + " : " + two_digits(static_cast<int>(clock_minute)));
}

// Sets which layers may touch, by posture and movement. The physics call takes an ignore flag,
// hence the negated values. The setting belongs to the layers, so it affects everything on them,
// not just these two objects.
void cs_main::switch_collisions(const engine::object* player_obj, const engine::object* chara_obj) {
    using namespace posture;
    auto& physics = engine::world::current().system<engine::physics_world>();
    const cs_body* body = component_on<cs_body>(player_obj);
    const cs_chara* chara = component_on<cs_chara>(chara_obj);
    // A missing component counts as not walking. A counter of 1 or more means a walk to a target
    // is under way, and collisions are off meanwhile.
    const int body_walk = body ? body->target_pos_counter : 0;
    const int chara_walk = chara ? chara->target_pos_counter : 0;
    // A pair of layers is updated only while its objects exist; otherwise its last setting stays
    // in force.
    if (player_obj) {
        const bool on =
            body_walk < 1 && posture::any_of(cs_body::sit_state, {standing, crawling, swimming});
        physics.ignore_layer_collision(layer_player, layer_loose, !on);
    }
    if (chara_obj) {
        const bool on =
            chara_walk < 1 && posture::any_of(cs_chara::sit_state, {standing, crawling, swimming});
        physics.ignore_layer_collision(layer_chara, layer_loose, !on);
    }
    if (player_obj && chara_obj) {
        bool busy = cs_chara::behavior == "ufo" || cs_chara::behavior == "fw" ||
                    state_is({"kiss", "afterkiss"});
        // The avatar's list is shorter than the companion's: hiding and final_scene allow contact
        // for her but not for the avatar. An avatar in any posture outside this list makes the
        // pair busy, even beside a standing companion.
        if (body_walk >= 1 ||
            !posture::any_of(cs_body::sit_state, {standing, on_ground, crawling, swimming}))
            busy = true;
        const bool on = posture::any_of(cs_chara::sit_state, {standing, on_ground, hiding, crawling,
                                                              swimming, final_scene}) &&
                        !busy && chara_walk < 1;
        physics.ignore_layer_collision(layer_player, layer_chara, !on);
    }
}

void cs_main::on_update() {
    if (sett.fps == 1) {
        // Frames are counted until half a second is full, and the frame that finds it full only
        // does the division: 30 frames in 0.5 seconds give 60. The divisor is at least fps_window
        // here, so it cannot be zero.
        if (m_timeCounter < fps_window) {
            ++m_frameCounter;
            m_timeCounter += engine::time::delta();
        } else {
            m_lastFramerate = static_cast<float>(m_frameCounter) / m_timeCounter;
            m_frameCounter = 0;
            m_timeCounter = 0.0f;
        }
    }
    // Retried on each frame until the avatar is found, for example after a change of scene.
    if (!obj_player) f_find_player();
    switch_collisions(obj_player.get(), obj_chara.get());

    if (gui_state != "title" && gui_state != "disable") {
        namespace in = engine::input;
        if (in::key_down("escape")) {
            if (gui_state == "none") {
                if (auto* p = component_on<cs_phone>(gui_phone)) p->f_quit_btn();
            } else {
                f_inv_btn();
            }
        }
        if (in::key_down("tab")) f_inv_btn();
        if (in::key_down("e")) {
            const bool free_play = state_is({"none", "nogui"});
            // The order of these branches decides what the key does: an open message is confirmed
            // first, then the action button, then an open panel is closed, and only in free play
            // without an action does it reach the seat or the held item.
            if (shown(gui_mess) && state_is({"message", "nogui"})) {
                if (auto* box = gui_mess->get<cs_message>()) box->f_message_confirm();
            } else if (shown(gui_action) && free_play) {
                // "book_ema" is left out of the next branch, so this key does not close that book,
                // though escape and tab still do.
                f_action_btn();
            } else if (!free_play && gui_state != "book_ema") {
                f_inv_btn();
            } else if (!shown(gui_action) && free_play) {
                // The bicycle sound is an extra; the held item or the seat menu below is handled
                // on the same key press all the same.
                if (cs_body::sit_state == posture::riding && bench_spot &&
                    bench_spot->name == "trigger_bicycle")
                    if (cs_sfx* bank = cs_sfx::bank())
                        if (auto* src = component_on<engine::audio_source>(obj_player))
                            src->play_one_shot(bank->sfx_bicycle1, 1.0f);
                // Categories 902 and 906 are put down and 907 switches the avatar's wgun. Anything
                // else, including the "0" of an empty hand, goes to the seat menu.
                const std::string held = f_check_hold(0);
                if (held == "902" || held == "906") {
                    f_drop_btn();
                } else if (held == "907") {
                    if (auto* body = component_on<cs_body>(obj_player)) body->f_wgun_switch();
                } else {
                    f_triggers_e();
                }
            }
        }
        if (in::key_down("q")) f_phone_fast();
        if (in::key_down("space") && shown(gui_toolbar)) f_sit_btn();
    }

    // The bench check runs on one frame in 61. Without an avatar the counter stays at 0, so the
    // button is refreshed on the first frame that has one.
    if (check_bench_counter >= 1) {
        --check_bench_counter;
    } else if (obj_player) {
        check_bench_counter = bench_refresh;
        auto* body = obj_player->get<cs_body>();
        set_sprite(gui_sit_btn, body && body->f_check_bench(false) ? spr_gui_sit1 : spr_gui_sit);
    }

    if (update_spr_counter < button_period) {
        ++update_spr_counter;
    } else {
        update_spr_counter = 0;
        const bool free_play = state_is({"none", "nogui"});
        if (mobile && cn_btns) set_active(cn_btns, state_is({"none", "nogui", "message"}));
        // Shows the button first and lets the test below hide it, so a trigger that was lost or a
        // panel that opened takes it away at the next refresh.
        if (free_play && action_trigger) {
            set_active(gui_action, true);
            const auto* spot = action_trigger->get<cs_action>();
            // A trigger without a cs_action still gets the button, with the plain action sprite.
            const std::string kind = spot ? spot->action : "noaction";
            set_sprite(gui_action, kind == "chara" ? spr_gui_heart : spr_gui_action);
        }
        if (shown(gui_action) && (!action_trigger || !free_play)) set_active(gui_action, false);
        const bool none = gui_state == "none";
        set_sprite(gui_tl_img, none ? spr_gui_rand : spr_gui_close);
        set_active(gui_tl_cogwheel, none);
    }

    // Stands outside the state test above, so any key closes the info box even in "title" and
    // "disable".
    if (engine::input::any_key() && shown(gui_infobox)) set_active(gui_infobox, false);
}

}  // namespace game
