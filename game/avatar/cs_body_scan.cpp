// The avatar's scan for the interaction spot within reach, one section of its physics step.
// Candidates are told apart by name and tag; the order the physics query reports them in
// decides ties (see the comments on each group).
#include <string>

#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/avatar/camera_mode.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"

namespace game {

namespace {
constexpr float reach_height = 0.5f;
constexpr float reach_radius = 0.45f;
constexpr float facing_limit = 50.0f;  // degrees either side, exclusive
}  // namespace

bool cs_body::f_facing(const engine::object& spot) const {
    const engine::object* head = obj_h_dummy.get();
    const engine::vec3 from = head ? head->transform().position() : transform().position();
    const engine::vec3 dir = spot.transform().position() - from;
    if (dir.x == 0.0f && dir.z == 0.0f) return false;  // straight above or below: no heading
    const float heading = engine::to_euler(engine::look_rotation(dir)).y;
    float diff = heading - engine::to_euler(transform().rotation()).y;
    if (diff > 180.0f) {
        diff -= 360.0f;
    } else if (diff < -180.0f) {
        diff += 360.0f;
    }
    return diff > -facing_limit && diff < facing_limit;
}

cs_camera* cs_body::game_camera() {
    cs_camera* cam = game_camera_.get();
    if (!cam || !cam->is_active_and_enabled()) {
        cam = world().find_component<cs_camera>();
        game_camera_ = engine::ref<cs_camera>(cam);
    }
    return cam;
}

void cs_body::f_action_scan() {
    engine::vec3 centre = transform().position();
    centre.y += reach_height;
    world().system<engine::physics_world>().overlap_sphere(
        centre, reach_radius, scan_hits_, engine::all_layers, engine::query_triggers::include);

    const std::string held = cs_main::f_check_hold(0);
    const int pose = sit_state;
    bool found_first = false;  // pickup, ordinary and pillow spots
    bool found_c = false;
    bool found_360 = false;
    bool zone_seen = false;
    cs_camera* cam = game_camera();

    for (engine::collider* c : scan_hits_) {
        engine::object& o = c->owner();
        const std::string& tag = o.tag;
        if (o.name == "pf_item_obtain") {
            // Standing, a dropped item always wins and blocks later ordinary spots.
            if (pose == posture::standing) {
                cs_main::action_trigger = &o;
                found_first = true;
            }
        } else if (!(cs_main::vr == vr_cafe_job && held != "0" && o.name == "obj_h_dummy")) {
            // During the cafe job a character's head spot is passed over while the hands are
            // full, so the serving spot behind it can be reached.
            if (!found_first && tag == "tag_action" &&
                posture::any_of(pose, {posture::standing, posture::at_desk, posture::on_ground,
                                       posture::swimming})) {
                if (f_facing(o)) {
                    obj_look_target = &o;
                    cs_main::action_trigger = &o;
                    found_first = true;
                }
                if (pose == posture::at_desk || pose == posture::on_ground) obj_look_target.reset();
            }
        }
        if (tag == "tag_action" && o.name == "trigger_pillow" && pose == posture::seated) {
            obj_look_target = &o;
            cs_main::action_trigger = &o;
            found_first = true;
        }
        if (!found_first && tag == "tag_action_c" && pose != posture::swim_ring) {
            const bool kiss_seat = pose == posture::seated &&
                                   cs_chara::sit_state == posture::seated &&
                                   cs_chara::mood == "kiss";
            if (f_facing(o) || kiss_seat) {
                obj_look_target = &o;
                cs_main::action_trigger = &o;
                found_c = true;
            }
        }
        if (!found_first && !found_c && tag == "tag_action360" &&
            posture::standing_or_on_ground(pose)) {
            cs_main::action_trigger = &o;
            found_360 = true;
        }
        if (!zone_seen && tag == "tag_camera" && cam) {
            zone_seen = true;
            if (cs_camera::camera_lock == camera_mode::free ||
                (cs_camera::camera_lock == camera_mode::room && cam->cam3_rem.get() != &o)) {
                cam->f_camera_lock(camera_mode::room, &o);
            }
        }
    }

    if (!zone_seen && cs_camera::camera_lock == camera_mode::room && cam)
        cam->f_camera_lock(camera_mode::free, nullptr);
    if (!found_first && !found_c && !found_360) {
        obj_look_target.reset();
        look_target_lock = 0;
        if (cs_main::gui_state != "obtain") cs_main::action_trigger.reset();
    }
    if (pose == posture::in_bed || pose == posture::deck_chair) {
        obj_look_target.reset();
        look_target_lock = 0;
    }
}

}  // namespace game
