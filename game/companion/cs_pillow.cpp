// The body pillow as partner: its kiss window, hearts and kiss spot on the physics step, and the
// bend after the avatar's legs once the animation has posed them.
#include "game/companion/cs_pillow.h"

#include <algorithm>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/scene/lookup.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_ico_alert.h"
#include "game/dialogue/cs_message.h"

namespace game {

namespace {

// The window is counted in physics steps by f_kiss_window, which acts at the value 1, so 0 is free
// to mean that no window is open.
constexpr int kiss_window = 7200;    // physics steps
constexpr float kiss_leave = 50.0f;  // units from the avatar that break the window
constexpr int mood_period = 5;       // the mood step runs when the counter reaches 0
constexpr int heart_turn = 5;        // the icon counter's value that may spawn a heart

// The x angle of a world rotation in (-180, 180], degrees.
float signed_pitch(const engine::object& bone) {
    // Folds angles above 180 to negative ones, so 350 becomes -10 and 180 stays as it is.
    // on_late_update takes the larger of two such pitches, and an unfolded 350 would win over a
    // real forward tilt of 30.
    const float a = engine::to_euler(bone.transform().rotation()).x;
    return a > 180.0f ? a - 360.0f : a;
}

// The record of the current partner, or null when gfref lies outside the girls list. Callers must
// test the result.
gstats* pillow_girl() {
    const int gf = cs_main::player.gfref;
    if (gf < 0 || gf >= static_cast<int>(cs_main::girls.size())) return nullptr;
    return &cs_main::girls[gf];
}

}  // namespace

void cs_pillow::on_awake() {
    if (!obj_player) f_initialize();
}

// Safe to repeat: without a manager or an avatar obj_player stays empty, and on_fixed_update calls
// this again on each step while the mode is 0. The skirt bones hang under the avatar, so they can
// only be looked up once it is there.
void cs_pillow::f_initialize() {
    if (cs_main* m = cs_main::manager()) obj_player = m->obj_player;
    pbone = engine::ref<engine::object>(owner().find_child("prig/pbone.002"));
    hbone = engine::ref<engine::object>(owner().find_child("prig/pbone.001/pbone.003"));
    if (engine::object* avatar = obj_player.get()) {
        leg_l = engine::ref<engine::object>(avatar->find_child("body/metarig/hips/bone_skirt_l"));
        leg_r = engine::ref<engine::object>(avatar->find_child("body/metarig/hips/bone_skirt_r"));
    }
    trigger_pillow = engine::ref<engine::object>(owner().find_child("trigger_pillow"));
}

// Puts both bones back to their resting angles and empties the seat. The mode must already be 1,
// since on_late_update rewrites the body angle while it is 0, and a seat recorded before this call
// would be lost.
void cs_pillow::f_reset() {
    engine::object* body = pbone.get();
    engine::object* head = hbone.get();
    if (!body || !head) return;
    body->transform().set_local_euler_angles({-90.0f, 0.0f, 0.0f});
    head->transform().set_local_euler_angles({0.0f, 0.0f, 0.0f});
    spot = {};
}

void cs_pillow::on_fixed_update() {
    if (mode == 0 && !obj_player) f_initialize();
    // Counts 5, 4, 3, 2, 1, 0 and then reloads, so the mood step comes round every sixth physics
    // step, not every fifth.
    mood_counter = mood_counter > 0 ? mood_counter - 1 : mood_period;
    f_kiss_window();
    // The window still runs down during a date or a kiss; only the mood, the hearts and the
    // opening of a new window wait. Running after f_kiss_window lets the mood step see the counter
    // as it stands after this step.
    if (mood_counter == 0 && cs_main::gui_state != "date" && cs_main::gui_state != "kiss")
        f_mood_step();
}

void cs_pillow::f_kiss_window() {
    auto close = [](bool say) {
        if (say) cs_message::f_gui_message("baka");
        cs_main::f_intimacy_effect(-1.0f);
        cs_main::kiss_counter = 0;
    };
    // Time has run out. Closing sets the counter to 0, which also skips the block below, so the
    // intimacy effect is applied once. During a date or a kiss the message is held back, but the
    // effect still applies.
    if (cs_main::kiss_counter == 1) {
        close(cs_main::gui_state != "date" && cs_main::gui_state != "kiss");
        show_spot(false);
    }
    if (cs_main::kiss_counter > 0) {
        --cs_main::kiss_counter;
        engine::object* avatar = obj_player.get();
        // Leaving the pillow behind ends the window early, with the message in any gui state. The
        // kiss spot is left to the next mood step, which hides it when it finds the counter below
        // 2.
        if (avatar &&
            engine::distance(avatar->transform().position(), transform().position()) > kiss_leave) {
            close(true);
            if (cs_chara::behavior == "wait") cs_chara::behavior = "follow";
        }
    }
}

void cs_pillow::f_mood_step() {
    gstats* g = pillow_girl();
    // Setting kissready together with the counter keeps this from opening a second window until
    // something puts the flag back to 0.
    if (g && g->kissready == 0 && g->dayscore > 15.0f) {
        g->kissready = 1;
        cs_main::kiss_counter = kiss_window;
    }
    // At 1 the next physics step closes the window, so the mood already falls back here.
    if (cs_main::kiss_counter >= 2) {
        cs_chara::mood = "kiss";
        f_ico_spawn("heart");
        show_spot(mode == 0);
    } else {
        cs_chara::mood = "std";
        show_spot(false);
    }
}

void cs_pillow::show_spot(bool on) {
    engine::object* t = trigger_pillow.get();
    if (t && t->active_self() != on) t->set_active(on);
}

// The turn counter advances on every call, whatever the kind and even if nothing can be spawned.
// Hearts and bubbles need the counter at 5 and then a lucky draw; with the mood step asking every
// 6 physics steps, that is one draw in 36 steps. A "chuu" skips both tests, and an unknown kind
// spawns nothing.
void cs_pillow::f_ico_spawn(const std::string& kind) {
    ico_spawn_counter = ico_spawn_counter < heart_turn ? ico_spawn_counter + 1 : 0;
    const engine::object* tpl = pf_ico_alert.get();
    engine::object* body = pbone.get();
    if (!tpl || !body) return;
    const bool drawn = kind == "heart" || kind == "bubble";
    if (!drawn && kind != "chuu") return;
    if (drawn && (ico_spawn_counter != heart_turn || engine::random::range(0, 2) != 1)) return;
    engine::transform& b = body->transform();
    engine::vec3 at = b.position() + engine::vec3(engine::random::range(-0.1f, 0.1f), 0.35f,
                                                  engine::random::range(-0.1f, 0.1f));
    if (kind == "chuu") at += b.forward() * 0.1f;
    if (engine::object* ico = world().instantiate(*tpl, at, transform().rotation()))
        if (auto* alert = ico->get<cs_ico_alert>()) alert->kind = kind;
}

void cs_pillow::on_late_update() {
    engine::object* left = leg_l.get();
    engine::object* right = leg_r.get();
    engine::object* body = pbone.get();
    engine::object* head = hbone.get();
    if (mode != 0 || !left || !right || !body || !head) return;
    // The body leans back by the steeper leg but never rises above -95: pitches of 10 and 30 give
    // -110, while 0 and 5 give -85, which is held at -95.
    float p = std::min(-80.0f - std::max(signed_pitch(*left), signed_pitch(*right)), -95.0f);
    const float k = cs_body::kiss_angle;
    if (k > 0.0f) {
        const bool standing = cs_body::sit_state == posture::standing;
        // Off her feet the avatar's kiss is shared between head and body. With k at 22 the head
        // turns 20 and the body comes up by 33, from -95 to -62; standing, the head takes the full
        // 22 and the body stays.
        head->transform().set_local_euler_angles({standing ? k : k / 1.1f, 0.0f, 0.0f});
        if (!standing) p += 1.5f * k;
    }
    body->transform().set_local_euler_angles({p, 0.0f, 0.0f});
}

}  // namespace game
