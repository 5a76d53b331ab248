// The camera's modes: what each one looks at and from where, the framing operations of talks,
// dates, close views and the phone, hiding and showing the avatar, and the per-frame steps
// that belong to single modes.
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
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
#include "game/dialogue/cs_message.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"
#include "game/minigames/cs_gui_kiss.h"
#include "game/town/cs_npc.h"

namespace game {

namespace {

using engine::object;
using engine::vec3;

// The inventory and stats views stand this far off, a little above the avatar.
constexpr float page_dist = 3.3f;
constexpr float page_height = 0.8f;
constexpr float page_pitch = 10.0f;
// Twelve sides at most are tried, from a turn of 0 up to 330 degrees.
constexpr float page_turn_step = 30.0f;
constexpr float page_sphere = 0.25f;
constexpr engine::layer_mask page_line_mask = 2;   // layer 1 only
// Comes to 5 degrees per second, so a full circle takes 72 seconds at any frame rate.
constexpr float kiss_circle_speed = 0.1f * 50.0f;  // degrees per second

float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Pitch comes first and yaw second, so callers pass the camera_y value before the camera_x value.
// Roll is always zero.
engine::quat view(float pitch, float yaw) { return engine::euler(pitch, yaw, 0.0f); }

float yaw_of(const object& o) { return o.transform().euler_angles().y; }
float pitch_of(const object& o) { return o.transform().euler_angles().x; }

template <class T>
T* on(const object* o) {
    // A null object gives null, so callers can pass an unchecked pointer and test just the result.
    // A component on the object itself wins over one on its children.
    if (!o) return nullptr;
    if (T* t = o->get<T>()) return t;
    return o->get_in_children<T>(true);
}

// Height of a head marker above its owner.
float head_rise(const object* owner, const object* marker) {
    // Subtracting the owner's own height lets two people on different ground levels be compared.
    // Both pointers must be non-null; f_zoom_spot checks them first.
    return marker->transform().position().y - owner->transform().position().y;
}

}  // namespace

// Entry point for changing the mode: it does the steps common to all modes, then hands over to one
// lock function. Those functions set camera_lock themselves, and some of them refuse the change,
// so the requested mode is not certain to be active afterwards.
void cs_camera::f_camera_lock(int mode, engine::ref<engine::object> target) {
    f_find_player();  // a lock may come before the camera's first frame
    if (!target) target = obj_player;
    // Close views and item details can open on top of a room camera, so they keep the zone that
    // lock_anchor_view remembered. The other modes forget it, and room and fixed store their own
    // again.
    if (mode != camera_mode::close_up && mode != camera_mode::item_details) cam3_rem.reset();
    // Takes the old target and the new one, so it has to run before a lock function overwrites
    // camera_target.
    f_fix_camheight(camera_target, target);
    // Can still be null when there is no avatar to fall back on, which is why the lock functions
    // test it.
    object* t = target.get();
    switch (mode) {
        case camera_mode::free:
            lock_free();
            break;
        case camera_mode::inventory:
        case camera_mode::stats:
            lock_inventory_view(mode, t);
            break;
        case camera_mode::conversation:
            lock_conversation(t);
            break;
        case camera_mode::room:
        case camera_mode::fixed:
            lock_anchor_view(mode, t);
            break;
        case camera_mode::close_up:
            lock_close_up();
            break;
        case camera_mode::kiss:
            lock_kiss();
            break;
        case camera_mode::title_stand:
            lock_title_stand(target);
            break;
        case camera_mode::zoom_spot:
        case camera_mode::plain:
            // These two modes only record their number here. The framing of a zoom spot is done by
            // f_zoom_spot, which sets the same mode itself.
            camera_lock = mode;
            break;
        case camera_mode::item_details:
            lock_item_details();
            break;
        case camera_mode::water_slide:
            lock_water_slide(target);
            break;
        case camera_mode::cart_ride:
            lock_cart_ride(target);
            break;
        case camera_mode::ending:
            lock_ending(target);
            break;
        // An unknown mode leaves camera_lock as it was, although the remembered zone has already
        // been cleared.
        default:
            break;
    }
}

// Returns to the normal view of the avatar. The look target is destroyed first and camera_target
// is then set to the avatar, because after a kiss it still refers to the destroyed object.
void cs_camera::lock_free() {
    drop_look_target();
    if (owner().parent()) {
        // Out of a ride: the camera belongs to the rig again and outlives the scene.
        owner().set_parent(nullptr, true);
        world().keep_across_loads(owner());
    }
    camera_target = obj_player;
    // Brings back the distance saved in camera_dist_remember, for example by lock_close_up or
    // f_zoom_spot, and steps the camera out if it was very near.
    f_cam_restore();
    target_height = default_height;
    camera_lock = camera_mode::free;
    camera_angled = 0;
    // A ride can leave a pitch past the vertical: a slide pitched at 70 degrees gives 70 + 25 =
    // 95, which is replaced by 10 here.
    if (camera_y_target > 90.0f || camera_y_target < -90.0f) camera_y_target = 10.0f;
}

void cs_camera::lock_close_up() {
    // The room camera has priority, so nothing is changed while it is active.
    if (camera_lock == camera_mode::room) return;
    // Must be saved before the next line overwrites it, since f_cam_restore reads it back.
    camera_dist_remember = camera_dist_target;
    camera_dist_target = 1.5f;
    // Any posture other than standing keeps the look height it already has.
    if (cs_body::sit_state == posture::standing) target_height = default_height - 0.2f;
    camera_lock = camera_mode::close_up;
    camera_angled = 1;
}

void cs_camera::lock_kiss() {
    // A kiss always starts with a fresh look target.
    drop_look_target();
    // The order matters: place_kiss_target returns at once without a look target, and
    // camera_target below has to refer to the new object.
    make_look_target();
    place_kiss_target(false);
    camera_dist_target = 1.3f;
    camera_y_target = 10.0f;
    camera_target = cam_inv_target;
    target_height = default_height - 0.2f;
    camera_lock = camera_mode::kiss;
}

// Height, distance and pitch jump straight to their final values. Yaw gets only a new target, as
// the rotation below is built from camera_x_current and so starts from the old yaw.
void cs_camera::lock_title_stand(engine::ref<engine::object> target) {
    const object* t = target.get();
    camera_target = target;
    target_height = current_height = 0.8f;
    camera_dist_current = camera_dist_target = 3.8f;
    camera_y_target = camera_y_current = 9.0f;
    camera_angled = 6;
    if (t) camera_x_target = yaw_of(*t);
    camera_lock = camera_mode::title_stand;
    camera_rot = view(camera_y_current, camera_x_current);
    if (t) player_pos = t->transform().position() + vec3(0.0f, 0.8f, 0.0f);
    transform().set_position(orbit_point(camera_rot, 3.8f));
}

void cs_camera::lock_item_details() {
    if (cs_main* m = cs_main::manager()) m->f_gui_simple();
    blur = true;
    // The item starts turned by half a circle. mode_details_turn adds to these two angles and
    // writes them to the item's pivot.
    details_x_target = 180.0f;
    details_y_target = 0.0f;
    // Opened from a room camera, the details leave the mode at room; only the blur, the simple
    // interface and the start angles take effect.
    if (camera_lock != camera_mode::room) camera_lock = camera_mode::item_details;
}

void cs_camera::lock_water_slide(engine::ref<engine::object> target) {
    camera_target = target;
    if (const object* t = target.get()) {
        camera_x_target = yaw_of(*t);
        // Steeper than the ride itself: mode_follow_and_aim later replaces the 25 with 10. A slide
        // pitched at 20 degrees starts with a target of 45 and then goes to 30.
        camera_y_target = pitch_of(*t) + 25.0f;
    }
    camera_dist_target = 1.1f;
    target_height = 0.2f;
    camera_lock = camera_mode::water_slide;
}

void cs_camera::lock_cart_ride(engine::ref<engine::object> target) {
    object* t = target.get();
    camera_target = target;
    if (t) {
        camera_x_target = yaw_of(*t);
        camera_y_target = pitch_of(*t) + 10.0f;
    }
    camera_dist_target = 1.5f;
    target_height = 0.2f;
    camera_lock = camera_mode::cart_ride;
    // Without a cart the mode and its distances are set, but the camera is neither moved nor
    // attached.
    if (!t) return;
    // Built from the target angles, not the current ones, so the camera is in its final place
    // before it is attached to the cart. mode_own_placement does not move it later.
    camera_rot = view(camera_y_target, camera_x_target);
    player_pos = t->transform().position() + vec3(0.0f, 0.2f, 0.0f);
    // Shifted a quarter unit to the cart's right, so the view is not exactly in line with it.
    transform().set_position(orbit_point(camera_rot, 1.5f) + t->transform().right() * 0.25f);
    transform().set_rotation(camera_rot);
    // Rides along with the cart until the free mode takes it out again.
    owner().set_parent(t, true);
}

// Sets targets only and does not move the camera. The view is turned 10 degrees off the target's
// facing and pitched 20 degrees further down.
void cs_camera::lock_ending(engine::ref<engine::object> target) {
    camera_target = target;
    if (const object* t = target.get()) {
        camera_x_target = yaw_of(*t) + 10.0f;
        camera_y_target = pitch_of(*t) + 20.0f;
    }
    camera_dist_target = 2.2f;
    target_height = 0.4f;
    camera_lock = camera_mode::ending;
}

// Opens the inventory or stats view only if there is room for the camera around the target. It
// settles who is framed, searches for an open side, and then locks the mode and opens the page.
// When every side is blocked the old mode stays active.
void cs_camera::lock_inventory_view(int mode, object* target) {
    cs_main* m = cs_main::manager();
    object* player = obj_player.get();
    // The camera's own reference to the companion comes first, with the manager's as fallback;
    // both may be empty.
    object* chara = obj_chara ? obj_chara.get() : (m ? m->obj_chara.get() : nullptr);
    const bool on_her = chara && target == chara;
    // Anything but the avatar or the companion is the held pillow: the view frames the avatar
    // and the pillow is lifted into it afterwards.
    const bool pillow_call = !on_her && target != player;
    if (pillow_call) target = player;
    camera_target = engine::ref<engine::object>(target);
    // The line test below starts from this point, so it must be set before the search.
    if (target) player_pos = target->transform().position() + vec3(0.0f, page_height, 0.0f);

    // The first side, in steps of 30 degrees, from which the view is open.
    auto& physics = world().system<engine::physics_world>();
    // Stays at the angle of the open side after the loop. With a yaw of 100 and the first two
    // sides blocked, it ends at 60 and the view takes a yaw of 160.
    float turn = 0.0f;
    bool clear = false;
    for (; turn < 360.0f; turn += page_turn_step) {
        const vec3 q = orbit_point(view(page_pitch, camera_x_current + turn), page_dist);
        // The line finds something standing between the target and the camera, while the sphere
        // finds something at the camera's own place. Either one rules the side out, and triggers
        // count for neither.
        const bool line =
            physics.linecast(player_pos, q, page_line_mask, engine::query_triggers::ignore);
        const bool sphere = physics.check_sphere(q, page_sphere, engine::default_query_mask,
                                                 engine::query_triggers::ignore);
        if (!line && !sphere) {
            clear = true;
            break;
        }
    }
    if (!clear) {
        // The target was already changed above, so it goes back to the avatar before the player is
        // told.
        camera_target = obj_player;
        cs_message::f_gui_message("poslock");
        return;
    }

    camera_dist_target = page_dist;
    target_height = page_height;
    // Pitch and yaw are set as current and target alike, so the camera takes the side that was
    // tested. The distance is given as a target only.
    camera_y_target = camera_y_current = page_pitch;
    camera_x_current = camera_x_target = camera_x_current + turn;
    camera_lock = mode;
    camera_angled = 2;
    // Without the manager the view is still locked, but no page is opened.
    if (!m) return;
    // The inventory keeps the distance of 3.3, while the stats pages below move in to 1.5.
    if (mode == camera_mode::inventory) {
        m->f_inv_success(on_her ? "inv_chara" : "inv_player");
        return;
    }
    if (pillow_call) {
        m->f_stats_success("stats_pillow");
        m->f_pillow_stats();
        // With the avatar hidden, the low look height of 0.1 frames the pillow alone.
        f_player_hide();
        camera_dist_target = 1.5f;
        target_height = 0.1f;
    } else if (on_her) {
        m->f_stats_success("stats_chara");
        // Works only because camera_target was set to the companion above; for any other target it
        // does nothing.
        f_default_chara_height();
        camera_dist_target = 1.5f;
    } else {
        m->f_stats_success("stats_player");
        camera_dist_target = 1.5f;
    }
}

void cs_camera::lock_conversation(object* target) {
    if (camera_lock == camera_mode::room) return;  // the room camera stays
    camera_dist_target = 3.0f;
    camera_target = engine::ref<engine::object>(target);
    camera_y_target = 10.0f;
    camera_lock = camera_mode::conversation;
    camera_angled = 1;
    // A talk aimed at the avatar keeps the present yaw and look height and uses only the distance
    // of 3 and the pitch of 10.
    if (!target || target == obj_player.get()) return;
    const float yaw = yaw_of(*target);
    if (target->name == "arrest_spot") {
        target_height = 1.25f;
        camera_dist_target = 4.0f;
        // Adding 180 makes the camera look against the spot's facing, so it sees the front, 15
        // degrees off centre. A spot with yaw 90 gives 285.
        camera_x_target = yaw + 180.0f + 15.0f;
        camera_y_target = 5.0f;
        camera_angled = 0;
    } else if (target->name == "trigger_hair") {
        camera_dist_target = 2.7f;
        // Seen from the front as well, but 30 degrees off to the other side: a spot with yaw 90
        // gives 240.
        camera_x_target = yaw + 180.0f - 30.0f;
        camera_y_target = 15.0f;
        target_height = 0.9f;
        camera_angled = 3;
    } else {
        // Looks along the spot's facing from behind it.
        target_height = 1.5f;
        camera_x_target = yaw;
        camera_y_target = 5.0f;
        camera_angled = 0;
    }
}

// Sets up a camera that stands at the zone's "cam_pos" child. It records how far and along which
// axes the camera may move, which mode_own_placement uses in room mode.
void cs_camera::lock_anchor_view(int mode, object* zone) {
    cam3_rem = engine::ref<engine::object>(zone);
    camera_y_wgun = 0.0f;
    object* anchor = zone ? zone->find_child("cam_pos") : nullptr;
    // A zone without this child leaves the mode and the view unchanged, though the zone itself is
    // already remembered.
    if (!anchor) return;
    cam3_pos = engine::ref<engine::object>(anchor);
    camera_target = obj_player;
    target_height = current_height = default_height;
    if (auto* box = zone->get<engine::box_collider>()) {
        const vec3 size = box->size * zone->transform().lossy_scale();
        // Half the box in world units, made positive because a scale may be negative. A size of 8
        // with a scale of 0.5 gives a reach of 2.
        camera3_size_z = std::fabs(size.z) / 2.0f;
        camera3_size_x = std::fabs(size.x) / 2.0f;
    } else {
        // A reach of zero keeps the camera at the anchor even on an axis that is free to move.
        camera3_size_z = camera3_size_x = 0.0f;
    }
    const auto* ctrl = zone->get<cs_cam_ctrl>();
    // A zone without the control component has both axes fixed.
    camera3_move_x = ctrl && ctrl->can_move_x;
    camera3_move_z = ctrl && ctrl->can_move_z;
    camera_dist_target = 3.3f;
    camera_lock = mode;
    transform().set_position(anchor->transform().position());
    if (const object* player = obj_player.get())
        player_pos = player->transform().position() + vec3(0.0f, current_height, 0.0f);
    transform().look_at(player_pos);
}

// Does not remove an earlier look target, so callers either drop it first, as lock_kiss does, or
// check that there is none.
engine::object& cs_camera::make_look_target() {
    object& o = world().create("cam_inv_target");
    cam_inv_target = engine::ref<engine::object>(&o);
    return o;
}

void cs_camera::drop_look_target() {
    if (object* o = cam_inv_target.get()) world().destroy(o);
    cam_inv_target.reset();
}

// Moves the look target to the companion or the avatar and copies that one's rotation. Called once
// when the kiss is locked and again from mode_kiss_framing; each_frame changes only the offset of
// kiss mode 2, from 0.3 to 0.4.
void cs_camera::place_kiss_target(bool each_frame) {
    object* look = cam_inv_target.get();
    if (!look) return;
    const object* player = obj_player.get();
    cs_main* m = cs_main::manager();
    const object* chara = obj_chara ? obj_chara.get() : (m ? m->obj_chara.get() : nullptr);
    const int kmode = cs_gui_kiss::kiss_mode;
    // The companion is framed only in kiss modes 0, 2 and 4 and never with the pillow as partner.
    // In all other cases the avatar is framed.
    const bool hers = chara && cs_main::player.gfref != pillow_partner &&
                      (kmode == 0 || kmode == 2 || kmode == 4);
    if (hers) {
        const auto& ct = chara->transform();
        vec3 p = ct.position();
        if (kmode == 0) p += ct.forward() * 0.2f;
        if (kmode == 2) p += ct.forward() * (each_frame ? 0.4f : 0.3f);
        if (kmode == 4) p += ct.right() * 0.2f - ct.forward() * 0.3f;
        look->transform().set_position(p);
        look->transform().set_rotation(ct.rotation());
    } else if (player) {
        const auto& pt = player->transform();
        // Seated, the point lies 0.2 behind the avatar; in other postures it is 0.1 in front.
        const float along = cs_body::sit_state == posture::seated ? -0.2f : 0.1f;
        look->transform().set_position(pt.position() + pt.forward() * along);
        look->transform().set_rotation(pt.rotation());
    }
}

// Frames a spot for a talk, a date or the "ufo" state. It fits height and pitch to the difference
// between the two heads, moves the companion and the avatar where the state needs it, and then
// hides the avatar.
void cs_camera::f_zoom_spot(engine::ref<engine::object> spot) {
    camera_lock = camera_mode::zoom_spot;
    camera_dist_remember = camera_dist_target;
    camera_target = spot;
    const std::string& state = cs_main::gui_state;
    camera_dist_target = state == "ufo" ? 2.5f : 1.0f;
    object* s = spot.get();
    object* player = obj_player.get();
    cs_main* m = cs_main::manager();
    object* chara = obj_chara ? obj_chara.get() : (m ? m->obj_chara.get() : nullptr);
    const int gfref = cs_main::player.gfref;

    // How much higher the avatar's head is than the framed one's, so both fit the view.
    float c = 0.0f;
    const auto* body = player ? player->get<cs_body>() : nullptr;
    const object* own_head = body ? body->obj_h_dummy.get() : nullptr;
    if (s && own_head) {
        if (const auto* npc = s->get<cs_npc>(); npc && npc->obj_h_dummy)
            c = head_rise(player, own_head) - head_rise(s, npc->obj_h_dummy.get());
        // On a date the companion's head replaces any townsperson's head found at the spot.
        if ((state == "date" || state == "final") && chara && gfref != pillow_partner)
            if (const auto* her = chara->get<cs_chara>(); her && her->obj_h_dummy)
                c = head_rise(player, own_head) - head_rise(chara, her->obj_h_dummy.get());
    }
    // The limit keeps the pitch set below between -5 and 15 degrees. If the avatar's head is 0.1
    // higher, the look height drops by 0.1 and the pitch becomes 10; at 0.35 higher, 0.2 is used
    // and the pitch is 15.
    c = clampf(c, -0.2f, 0.2f);
    if (gfref != pillow_partner)
        target_height = default_height - 0.15f - c;
    else
        target_height = cs_body::sit_state != posture::standing ? default_height - 0.1f : 1.3f;
    // The camera looks along the spot's facing, so it stands behind the spot; for "dateinvite" it
    // looks at the front instead.
    if (s) camera_x_target = yaw_of(*s) + (state == "dateinvite" ? 180.0f : 0.0f);
    camera_y_target = c * 50.0f + 5.0f;

    if (s && state == "ufo" && is_girl_partner(gfref) && chara && cs_chara::behavior == "follow") {
        // She holds still beside the view for the player's camera.
        const auto& st = s->transform();
        chara->transform().set_position(st.position() - st.forward() * 2.2f + st.right() * 1.2f);
        chara->transform().set_rotation(st.rotation() * engine::euler(0.0f, -35.0f, 0.0f));
        if (auto* anim = on<engine::animator>(chara)) anim->play("metarig|AAAIdle", 0);
        cs_chara::sit_state = posture::standing;
        // f_zoom_disable looks for this value to set her back to "follow". Only a companion who
        // was following is moved here.
        cs_chara::behavior = "ufo";
        if (auto* agent = chara->get<engine::nav_agent>()) agent->set_enabled(false);
    }
    // Only a standing avatar is moved behind the spot; one in any other posture stays where it is.
    if (s && player && cs_body::sit_state == posture::standing &&
        (state == "date" || state == "ufo")) {
        const auto& st = s->transform();
        const float back = state == "date" ? 0.9f : 1.5f;
        player->transform().set_position(st.position() - st.forward() * back);
        player->transform().set_rotation(st.rotation());
    }
    // The avatar now stands 0.9 behind the spot on a date and 1.5 in "ufo", with the camera 1.0 or
    // 2.5 away, so the body would block the view.
    f_player_hide();
}

// Puts the camera one unit behind the spot at once, matching the distance target of 1. It uses the
// fixed mode without a zone, which works because mode_own_placement moves only the room camera.
void cs_camera::f_zoom_simple(engine::ref<engine::object> spot) {
    camera_lock = camera_mode::fixed;
    camera_target = spot;
    target_height = 0.0f;
    camera_dist_remember = camera_dist_target;
    camera_dist_target = 1.0f;
    camera_y_target = 0.0f;
    if (const object* s = spot.get()) {
        camera_x_target = yaw_of(*s);
        const auto& st = s->transform();
        transform().set_position(st.position() - st.forward());
        transform().look_at(st.position());
    }
    f_player_hide();
}

void cs_camera::f_phone_zoom(const std::string& kind) {
    object* player = obj_player.get();
    auto* body = player ? player->get<cs_body>() : nullptr;
    object* head = body ? body->head_bone.get() : nullptr;
    // Both views are built on the head bone, so without it nothing is changed.
    if (!player || !head) return;
    const vec3 head_pos = head->transform().position();
    if (kind != "selfie") {
        // Through the avatar's eyes, turned by the phone's drag.
        camera_target = body->head_bone;
        target_height = current_height = 0.0f;
        transform().set_position(head_pos);
        // At distance zero the camera sits inside the head, so the avatar is hidden next.
        // f_cam_restore later moves the camera out again.
        camera_dist_current = camera_dist_target = 0.0f;
        camera_angled = 0;
        f_player_hide();
        return;
    }
    if (!cam_inv_target) make_look_target();
    camera_target = body->head_bone;
    body->f_idle_stop();
    target_height = current_height = 0.05f;
    transform().set_position(head_pos + vec3(0.0f, 0.05f, 0.5f));
    cam_inv_target->transform().set_position(transform().position());
    // Half a turn from the avatar's facing, so the camera looks at the face. mode_phone_turn then
    // keeps the yaw close to this value.
    camera_x_target = yaw_of(*player) - 180.0f;
    camera_y_target = clampf(camera_y_target, -15.0f, 20.0f);
    camera_dist_current = camera_dist_target = 1.0f;
    camera_angled = 4;
    // Needed when the phone switches from the view through the eyes, which hid the avatar.
    f_player_unhide();
    if (auto* clothes = on<cs_clothes>(player)) {
        clothes->f_restore_hold();
        if (object* held = clothes->obj_hold.get(); held && held->name == "pf_pillow") {
            auto& ht = held->transform();
            ht.set_position(ht.position() + ht.right() * 0.12f + ht.forward() * 0.01f);
            ht.set_rotation(ht.rotation() * engine::euler(0.0f, -15.0f, -10.0f));
        }
    }
}

void cs_camera::f_cam_restore() {
    camera_dist_target = camera_dist_remember;
    // Moves the camera back one unit and adds the same to the current distance, so the two stay in
    // step. A distance of 0 becomes 1, and 0.4 becomes 1.4.
    if (camera_dist_current < 1.0f) {
        transform().set_position(transform().position() - transform().forward());
        camera_dist_current += 1.0f;
    }
}

// Ends a zoom and puts the camera back in orbit around the avatar. It does not change camera_lock,
// so the mode has to be changed separately.
void cs_camera::f_zoom_disable() {
    target_height = default_height;
    // Has to be tested before the next line makes the avatar the target, or the condition could
    // never hold.
    if (camera_target.get() != obj_player.get()) current_height = 1.25f;
    camera_target = obj_player;
    // Comes before the placement below because it may raise camera_dist_current, which that
    // placement uses.
    f_cam_restore();
    inv_offset = 0.0f;
    camera_rot = view(camera_y_current, camera_x_current);
    transform().set_rotation(camera_rot);
    transform().set_position(orbit_point(camera_rot, camera_dist_current));
    camera_y_target = 0.0f;
    f_player_unhide();
    if (cs_chara::behavior == "ufo") cs_chara::behavior = "follow";
    if (object* bar = gui_toolbar.get()) bar->set_active(true);
}

void cs_camera::f_player_hide() {
    object* player = obj_player.get();
    if (!player) return;
    for (auto* r : player->get_all_in_children<engine::renderer>()) r->set_enabled(false);
    // The hat is switched off as an object of its own, not just through its renderer;
    // f_player_unhide asks the clothes to restore it.
    if (auto* clothes = on<cs_clothes>(player))
        if (object* hat = clothes->obj_hat.get()) hat->set_active(false);
    if (auto* rb = player->get<engine::rigidbody>()) {
        // The detection mode changes before the body becomes kinematic, and f_player_unhide goes
        // in reverse, so the body is not kinematic while in continuous_dynamic mode. Being
        // kinematic also keeps forces from moving the hidden avatar.
        rb->collision_detection = engine::collision_detection_mode::continuous_speculative;
        rb->is_kinematic = true;
    }
}

void cs_camera::f_player_unhide() {
    object* player = obj_player.get();
    if (!player) return;
    if (auto* clothes = on<cs_clothes>(player)) clothes->f_restore_hat();
    for (auto* r : player->get_all_in_children<engine::renderer>()) r->set_enabled(true);
    if (auto* rb = player->get<engine::rigidbody>()) {
        rb->is_kinematic = false;
        rb->collision_detection = engine::collision_detection_mode::continuous_dynamic;
    }
}

// Sets the look height for the companion, and only while the camera is aimed at her.
void cs_camera::f_default_chara_height() {
    cs_main* m = cs_main::manager();
    const object* chara = obj_chara ? obj_chara.get() : (m ? m->obj_chara.get() : nullptr);
    if (!chara || camera_target.get() != chara) return;
    // Off her feet, the height is the straight distance from her origin to her head bone. Without
    // a head bone the old height stays.
    if (cs_chara::sit_state != posture::standing) {
        const auto* her = chara->get<cs_chara>();
        if (const object* head = her ? her->head_bone.get() : nullptr)
            target_height =
                glm::distance(chara->transform().position(), head->transform().position());
        return;
    }
    const auto* looks = on<cs_customize>(chara);
    // A bscale of 0.1 lowers the look height from 1.25 to 1.15.
    target_height = 1.25f - (looks ? looks->bscale : 0.0f);
}

void cs_camera::mode_close_view_height(float zoom) {
    // Nearer than 1.5, zoom input also moves the look height by half its amount: 0.2 raises it
    // from 1.0 to 1.1. At exactly 1.5, where lock_close_up starts, it has no effect yet.
    if (camera_dist_target < 1.5f) target_height = clampf(target_height + 0.5f * zoom, 0.1f, 1.5f);
}

void cs_camera::mode_details_turn(float x, float y) {
    // Dragging takes priority over the automatic spin, and neither angle is limited, so the item
    // can be turned right round.
    if (mouse_rb_active) {
        details_y_target += -6.0f * y;
        details_x_target += -8.0f * x;
    } else if (cs_main::gui_state == "obtain") {
        details_x_target += 0.5f;  // an obtained item spins by a fixed step each frame
    }
    // The full rotation is written on every call, so the start angles from lock_item_details show
    // before any drag.
    if (object* pivot = cs_main::action_details.get())
        pivot->transform().set_rotation(view(details_y_target, details_x_target));
}

void cs_camera::mode_phone_turn(float x, float y, float zoom) {
    const bool selfie = cs_main::gui_state == "phone_selfie";
    if (mouse_rb_active && (x != 0.0f || y != 0.0f)) {
        camera_x_target += 5.0f * x;
        camera_y_target = clampf(camera_y_target - 3.0f * y, -35.0f, 65.0f);
        if (selfie) {
            // The selfie stays in front of the avatar, never passing behind it.
            camera_y_target = clampf(camera_y_target, -15.0f, 20.0f);
            if (const object* player = obj_player.get()) {
                const float facing = yaw_of(*player);
                // With the avatar facing 90, the yaw stays between -110 and -80, around the
                // starting value of -90.
                camera_x_target = clampf(camera_x_target, facing - 200.0f, facing - 170.0f);
            }
        }
    }
    // The phone zooms by narrowing the lens rather than moving the camera. The limits apply even
    // without zoom input, so a wider field of view is cut to 30 on the first call.
    if (auto* cam = owner().get<engine::camera>())
        cam->field_of_view = clampf(cam->field_of_view - 5.0f * zoom, 10.0f, 30.0f);
}

void cs_camera::mode_follow_and_aim(float x, float y) {
    (void)x;
    if (camera_lock == camera_mode::water_slide) {
        if (const object* t = camera_target.get()) {
            camera_x_target = yaw_of(*t);
            camera_y_target = pitch_of(*t) + 10.0f;
        }
    } else if (camera_lock == camera_mode::room && mouse_rb_active) {
        // The aiming pitch is kept apart from camera_y_target; lock_anchor_view resets it to zero
        // for each new zone.
        camera_y_wgun = clampf(camera_y_wgun - 3.0f * y, min_angle, max_angle);
    }
}

void cs_camera::mode_date_pointer() {
    // The look target exists only while the right button is held without a click, and is dropped
    // as soon as that ends.
    if (!mouse_rb_active || mouse_click) {
        drop_look_target();
        return;
    }
    object& look = cam_inv_target ? *cam_inv_target.get() : make_look_target();
    // The pointer in the camera's own viewport.
    vec3 vp(engine::input::mouse_viewport(), 0.0f);
    if (const auto* cam = owner().get<engine::camera>();
        cam && cam->rect.z > 0.0f && cam->rect.w > 0.0f) {
        // Converts from the whole window to this camera's part of it. With a left edge of 0.25 and
        // a width of 0.5, a pointer at 0.375 becomes 0.25. The size test above prevents a division
        // by zero.
        vp.x = (vp.x - cam->rect.x) / cam->rect.z;
        vp.y = (vp.y - cam->rect.y) / cam->rect.w;
    }
    const float vx = clampf(vp.x, 0.0f, 1.0f);
    const float vy = clampf(vp.y, 0.0f, 1.0f);
    const auto& ct = transform();
    // The point lies in the camera's own plane, up to half a unit to either side, and is lowered
    // by 0.1. The stored pointer position below leaves out that 0.1.
    look.transform().set_position(ct.position() + ct.right() * (vx - 0.5f) +
                                  ct.up() * (vy - 0.5f - 0.1f));
    mouse_pos_x = vx - 0.5f;
    mouse_pos_y = vy - 0.5f;
}

void cs_camera::mode_own_placement() {
    if (camera_lock != camera_mode::room)
        return;  // the fixed and the riding views stay where they were put
    const object* anchor = cam3_pos.get();
    const object* target = camera_target ? camera_target.get() : obj_player.get();
    if (!anchor || !target) return;
    const vec3 a = anchor->transform().position();
    const vec3 t = target->transform().position();
    // Starts from the present position, so an axis that is not free keeps its value.
    vec3 p = transform().position();
    // The zone camera backs away from the avatar along its free axes, up to half the box.
    if (camera3_move_z) {
        // The camera goes as far beyond the anchor as the avatar is in front of it. With the
        // anchor at 10, the avatar at 13 and a reach of 2, it moves to 8.
        const float dz = clampf(std::fabs(a.z - t.z), 0.0f, camera3_size_z);
        p.z = a.z < t.z ? a.z - dz : a.z + dz;
    }
    if (camera3_move_x) {
        const float dx = clampf(std::fabs(a.x - t.x), 0.0f, camera3_size_x);
        p.x = a.x < t.x ? a.x - dx : a.x + dx;
    }
    transform().set_position(p);
    transform().look_at(player_pos);
    // Takes the yaw from the finished look_at, so code that reads camera_x_current agrees with
    // what is seen.
    camera_x_current = transform().euler_angles().y;
}

void cs_camera::mode_selfie_look() {
    object* look = cam_inv_target.get();
    if (!look || cs_main::gui_state != "phone_selfie") return;
    // Once the turn is within a quarter degree of its target, the look target moves to the camera
    // and the countdown runs. Any larger turn leaves the look target behind and starts the count
    // again at 15.
    if (std::fabs(engine::delta_angle(camera_x_current, camera_x_target)) < 0.25f) {
        look->transform().set_position(transform().position());
        if (selfie_cooldown > 0) --selfie_cooldown;
    } else {
        selfie_cooldown = 15;
    }
}

// Sets height, yaw, pitch and distance from the stage of the kiss, after moving the look target.
// Postures other than seated and on the ground keep the look height they had.
void cs_camera::mode_kiss_framing() {
    place_kiss_target(true);
    if (cs_body::sit_state == posture::on_ground) target_height = 0.55f;
    if (cs_body::sit_state == posture::seated) target_height = 1.0f;

    const int stage = cs_gui_kiss::kiss_state;
    const bool side = cs_gui_kiss::kiss_mode == 4;
    const object* player = obj_player.get();
    const float facing = player ? yaw_of(*player) : 0.0f;
    struct framing {
        bool circles;  // a slow turn instead of a fixed yaw
        float yaw;     // from the avatar's facing
        float pitch, dist;
    };
    framing f{};
    switch (stage) {
        case 1:
            f = {false, 90.0f, 5.0f, 1.3f};
            break;
        case 2:
            f = {false, 75.0f, 15.0f, 1.5f};
            break;
        case 3:
            f = {false, 110.0f, 35.0f, 2.1f};
            break;
        case 4:
        case 5:
            f = {true, 0.0f, 35.0f, 2.1f};
            break;
        case 6:
        case 9:
            f = {false, 285.0f, 15.0f, 1.3f};
            break;
        case 7:
        case 8:
            f = {false, 300.0f, 35.0f, 2.1f};
            break;
        case -1:
            f = {false, 330.0f, 10.0f, 1.6f};
            break;
        default:
            // Stage 0 and stages above 9 end up here and circle slowly. For negative stages the
            // height has already been set above, but angles and distance stay.
            if (stage < 0) return;  // other negative stages hold the view
            f = {true, 0.0f, 15.0f, 1.6f};
            break;
    }
    if (f.circles) {
        const float turn = kiss_circle_speed * engine::time::delta();
        // Target and current yaw turn by the same amount, so the gap between them does not grow
        // and the circling stays even.
        camera_x_target += turn;
        camera_x_current += turn;
    } else {
        // With the avatar facing 30, stage 1 gives a yaw of 120. In kiss mode 4 it is 210, while
        // stage -1 turns the other way, from 360 to 270.
        camera_x_target = facing + f.yaw + (side ? (stage == -1 ? -90.0f : 90.0f) : 0.0f);
    }
    camera_y_target = f.pitch;
    camera_dist_target = f.dist;
    // Raises the low view left by sitting on the ground, 0.55, to 1.2; a seated avatar's 1.0 is
    // not below the limit and stays.
    if (stage == -1 && !side && target_height < 1.0f) target_height = 1.2f;
}

}  // namespace game
