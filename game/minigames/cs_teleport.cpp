/*
 * Counts water balls into a portal and closes it once enough have arrived. f_fill sets the count
 * to hp_max and shows it, and every ball entering the trigger lowers it by one. At zero
 * f_disappear throws out the prize, hides the counter and starts the timed f_disable. f_enable
 * readies the portal for another battle.
 */
#include "game/minigames/cs_teleport.h"

#include <string>

#include "engine/core/math.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"

namespace game {

namespace {
constexpr float prize_lift = 1.25f;  // units above the portal
constexpr float prize_push = 25.0f;  // impulse and impulsive torque, along the portal's up
constexpr float close_delay = 7.0f;  // seconds from emptied to hidden
}  // namespace

void cs_teleport::on_awake() { f_fill(); }

void cs_teleport::f_fill() {
    audio_src = engine::ref<engine::audio_source>(owner().get<engine::audio_source>());
    hp = hp_max;
    obj_ico = engine::ref<engine::object>(owner().find_child("obj_ico"));
    engine::object* ico = obj_ico.get();
    // Looked up under the counter, so with no obj_ico this reference is empty too.
    obj_ico_text = engine::ref<engine::object>(ico ? ico->find_child("obj_ico_text") : nullptr);
    f_show_hp();
}

void cs_teleport::f_show_hp() {
    if (auto* t = engine::component_on<engine::text_3d>(obj_ico_text))
        t->value = std::to_string(hp);
}

void cs_teleport::f_loop_particles(bool on) {
    engine::object* ps = owner().find_child("ps_teleport");
    if (!ps) return;
    for (auto* p : ps->get_all_in_children<engine::particle_system>(true)) {
        // Switching off clears only the looping flag and stops nothing; switching on also restarts
        // systems that have already run out.
        p->looping = on;
        if (on && !p->is_playing()) p->play();
    }
}

// A close still pending from the last battle must not hide the portal in this one.
void cs_teleport::f_enable() {
    stop_all_routines();
    f_fill();
    engine::set_active(obj_ico.get(), true);
    f_loop_particles(true);
}

void cs_teleport::on_fixed_update() {
    engine::object* ico = obj_ico.get();
    const engine::camera* cam = engine::camera::main();
    if (!ico || !cam) return;
    // Recomputed each physics step from the counter's own position, so it follows both a moving
    // camera and a moved portal.
    const engine::vec3 to_cam = cam->transform().position() - ico->transform().position();
    ico->transform().set_rotation(engine::look_rotation(to_cam, engine::vec3(0, 1, 0)));
}

void cs_teleport::on_trigger_enter(engine::collider& other) {
    engine::object& ball = other.owner();
    // Balls arriving during the closing delay are neither destroyed nor counted, so f_disappear
    // runs once per fill.
    if (ball.name != "obj_wball" || hp <= 0) return;
    world().destroy(&ball);
    --hp;
    f_show_hp();
    if (engine::audio_source* s = audio_src.get()) s->play();
    if (engine::object* hit = ps_hit.get())
        for (auto* p : hit->get_all_in_children<engine::particle_system>(true)) p->play();
    // With hp_max at 25, the 24th ball leaves 1 and the 25th brings 0 and lands here.
    if (hp <= 0) f_disappear();
}

void cs_teleport::f_disappear() {
    const engine::transform& t = transform();
    // The prize is put under a sibling of the portal, not under the portal itself, which is about
    // to be hidden.
    engine::object* prizes = owner().parent() ? owner().parent()->find_child("prizes") : nullptr;
    if (engine::object* tmpl = pf_prize.get()) {
        engine::object* prize =
            world().instantiate(*tmpl, t.position() + t.up() * prize_lift, t.rotation());
        if (prize) {
            prize->set_active(true);
            if (auto* rb = prize->get<engine::rigidbody>()) {
                // As an impulse the push depends on mass: a prize of mass 5 leaves at 5 units per
                // second.
                rb->add_force(t.up() * prize_push, engine::force_mode::impulse);
                rb->add_torque(t.up() * prize_push, engine::force_mode::impulse);
            }
            prize->set_parent(prizes, true);
        }
    }
    engine::set_active(obj_ico.get(), false);
    f_loop_particles(false);
    // The portal stays active through the delay, and f_enable can still cancel the close by
    // stopping this routine.
    start_routine(f_disable());
}

engine::routine cs_teleport::f_disable() {
    co_await engine::wait_seconds(close_delay);
    owner().set_active(false);
}

}  // namespace game
