/*
 * Moves one dot each frame by the rules of the game named in cs_main::gui_state, and leaves it
 * still under any other value. dot_state picks the step: the dot falls, then is caught or let
 * through, and either way it ends by destroying itself. pos is the height that counts: f_fall
 * writes it to the rect, and the tests against dot_level read it.
 */
#include "game/minigames/cs_kiss_dot.h"

#include "engine/core/time.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/minigames/cs_gui_kiss.h"
#include "game/minigames/cs_piano.h"

namespace game {

namespace {
constexpr float fall_rate = 60.0f;   // canvas units per second at speed 1
constexpr float fade_step = 0.1f;    // opacity per frame
constexpr float caught_rate = 5.0f;  // opacity lost and scale gained per second
}  // namespace

void cs_kiss_dot::on_awake() {
    if (cs_main* m = cs_main::manager()) {
        gui_kiss = m->gui_kiss;
        gui_piano = m->gui_piano;
    }
    f_set_alpha(alpha);
}

void cs_kiss_dot::f_set_alpha(float a) {
    alpha = a;
    if (auto* g = owner().get<engine::graphic>()) g->set_alpha(a);
}

void cs_kiss_dot::f_fall(float dt) {
    // At speed 3 this is 180 units a second, so a dot starting at 512 reaches 0 after about 2.8 s.
    pos -= speed * fall_rate * dt;
    if (auto* rt = owner().get<engine::rect_transform>()) rt->anchored_position.y = pos;
}

void cs_kiss_dot::f_fade_in() {
    if (alpha < 1.0f) f_set_alpha(alpha + fade_step);
}

void cs_kiss_dot::f_caught(float dt) {
    // From full opacity this takes about 0.2 s, in which the scale grows by about 1; the dot goes
    // on the frame after.
    if (alpha <= 0.0f) {
        world().destroy(&owner());
        return;
    }
    f_set_alpha(alpha - caught_rate * dt);
    engine::transform& t = owner().transform();
    const engine::vec3 s = t.local_scale();
    t.set_local_scale(engine::vec3(s.x + caught_rate * dt, s.y + caught_rate * dt, s.z));
}

void cs_kiss_dot::f_catch() {
    // A dot that is already caught or judged keeps its state.
    if (dot_state == 0) dot_state = 1;
}

void cs_kiss_dot::on_update() {
    const float dt = engine::time::delta();
    if (cs_main::gui_state == "kiss")
        f_kiss_step(dt);
    else if (cs_main::gui_state == "piano")
        f_piano_step(dt);
}

void cs_kiss_dot::f_kiss_step(float dt) {
    if (dot_state == 0) {
        f_fade_in();
        f_fall(dt);
        if (pos < dot_level - judge_below) {
            if (auto* game = engine::component_on<cs_gui_kiss>(gui_kiss)) {
                // A true f_check_dot makes the dot let through a miss, a false one a plus.
                if (game->f_check_dot(column, color))
                    game->f_miss_dot();
                else
                    game->f_plus_dot();
            }
            dot_state = 2;
        }
    } else if (dot_state == 2) {
        f_fall(dt);
        f_set_alpha(alpha - fade_step);
        if (alpha <= 0.0f) world().destroy(&owner());
    } else if (dot_state == 1) {
        f_caught(dt);
    }
}

void cs_kiss_dot::f_piano_step(float dt) {
    if (dot_state == 0) {
        f_fade_in();
        f_fall(dt);
        auto* piano = engine::component_on<cs_piano>(gui_piano);
        if (pos < dot_level && column > 8 && is_girl_partner(cs_main::player.gfref)) {
            cs_main* m = cs_main::manager();
            if (piano && m) piano->f_piano_key(m->obj_chara, column);
            // f_piano_key scores the note but leaves the dot alone, so the state changes here;
            // otherwise the note would play again next frame and could count as a miss further
            // down.
            dot_state = 1;
        }
        if (dot_state == 0 && pos < dot_level - judge_below) {
            if (piano) piano->f_miss_dot();
            world().destroy(&owner());
        }
    } else if (dot_state == 1) {
        f_caught(dt);
    }
}

}  // namespace game
