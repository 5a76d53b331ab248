/*
 * Ends a ride when the seated player enters the trigger. The name of the player's parent tells the
 * rides apart: a swim ring's seat or the coaster's, and any other seat is left alone. Both free
 * the camera, and the ring also starts a routine that changes its physics a second later.
 */
#include "game/world/cs_wslide.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/lookup.h"
#include "game/avatar/camera_mode.h"
#include "game/core/cs_main.h"
#include "game/core/manager_helpers.h"

namespace game {

namespace {
constexpr int ring_score = 2;
constexpr int coaster_score = 3;
constexpr float ring_drag = 3.0f;
}  // namespace

void cs_wslide::on_trigger_enter(engine::collider& other) {
    engine::object& rider = other.owner();
    if (rider.name != "obj_player") return;
    engine::object* seat = rider.parent();
    if (!seat) return;
    int score = 0;
    if (seat->name == "trigger_swimring" || seat->name == "trigger_swimring2") {
        // The splash sound hangs under the ring, which is the seat's parent; a ring without it
        // simply has nothing to stop.
        if (engine::object* ring = seat->parent())
            if (auto* sfx =
                    engine::component_on<engine::audio_source>(ring->find_child("ps_splash")))
                sfx->stop();
        lock_camera(camera_mode::free, {});
        start_routine(f_ring_release(engine::ref<engine::object>(seat)));
        score = ring_score;
    } else if (seat->name == "trigger_rc") {
        lock_camera(camera_mode::free, {});
        score = coaster_score;
    } else {
        return;
    }
    // Only the score depends on this. By now the camera is free and the ring's release is under
    // way, so a lone rider still gets off properly.
    if (!seat->find_child("obj_chara") && !seat->find_child("pf_pillow")) return;
    if (cs_main* m = cs_main::manager()) m->f_ride_end(score);
}

engine::routine cs_wslide::f_ring_release(engine::ref<engine::object> seat) {
    co_await engine::wait_seconds(1.0f);
    // The seat is held as a reference and looked up again after the wait, since it may have gone
    // within that second.
    engine::object* s = seat.get();
    if (!s) co_return;
    if (auto* sphere = s->get<engine::sphere_collider>()) sphere->set_enabled(true);
    if (auto* rb = engine::component_on<engine::rigidbody>(s->parent())) {
        rb->drag = ring_drag;
        rb->angular_drag = ring_drag;
    }
}

}  // namespace game
