// Corrections after the animation has posed the body, each frame: the head grows with the body
// size, small bodies lift their arms on seats and rides, the legs spread on the swim ring and
// follow a tilted seesaw, the forearms strike piano keys, grip handlebars and aim the water
// gun, the selfie arm holds the phone up, and the kissing pair lean toward each other. Turns
// add to the animated pose of this frame (the animator poses the bones anew each frame); only
// the three eased angles carry over.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/skinned_mesh_renderer.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "game/avatar/camera_mode.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "game/core/manager_helpers.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"
#include "game/minigames/cs_gui_kiss.h"
#include "game/town/cs_npc.h"
#include "game/world/cs_cart.h"

namespace game {

namespace {

using namespace posture;

constexpr float ease_rate = 6.0f;   // per second, the arm and leg angles
constexpr float wgun_rate = 10.0f;  // per second, the water-gun aim
// The same shape that step_talk drives in the fixed update.
constexpr int mouth_open_shape = 13;

// Moves a share of the remaining gap: at rate 6 and a frame of 0.02 s that is 12 percent. The
// clamp makes a very long frame land on the target instead of passing it.
float lerp_by(float a, float t, float rate) {
    return a + (t - a) * std::clamp(engine::time::delta() * rate, 0.0f, 1.0f);
}

// Turns the bone further about its own axes, on top of this frame's pose.
void turn(const engine::ref<engine::object>& bone, float x, float y, float z) {
    // A missing bone is skipped, so callers need not check the rig.
    if (engine::object* b = bone.get())
        b->transform().set_local_rotation(b->transform().local_rotation() * engine::euler(x, y, z));
}

// Replaces the animated rotation instead of adding to it, so turns made earlier in the frame on
// this bone are lost.
void set_rotation(const engine::ref<engine::object>& bone, float x, float y, float z) {
    if (engine::object* b = bone.get()) b->transform().set_local_rotation(engine::euler(x, y, z));
}

// An angle read back in 0..360 as a signed one in -180..180.
float signed_angle(float a) { return a > 180.0f ? a - 360.0f : a; }

const std::string& parent_name(const engine::object& o) {
    // Static because the function returns a reference, which must stay valid for a character
    // without a parent.
    static const std::string none;
    return o.parent() ? o.parent()->name : none;
}

}  // namespace

// Other npcs count as standing whatever their own state says, so the seat corrections pass them
// by.
int cs_customize::pose_posture(bool player, bool girl) const {
    if (player) return cs_body::sit_state;
    if (girl) return cs_chara::sit_state;
    if (const std::string& n = owner().name; n == "npc_customer" || n == "npc_girl")
        if (const auto* npc = get<cs_npc>()) return npc->sit_state;
    return posture::standing;
}

void cs_customize::on_late_update() {
    // Set outright from bscale, so it does not build up over frames: 0.1 gives a head of 1.1.
    if (engine::object* head = head_bone.get())
        head->transform().set_local_scale(engine::vec3(1.0f + bscale));
    const std::string& name = owner().name;
    const bool player = name == "obj_player", girl = !player && name == "obj_chara";
    const pose_frame f{pose_posture(player, girl), parent_name(owner()), player, girl};
    // Turns on the same bone build on each other and rotations do not commute, so the order of
    // these calls is part of the result.
    pose_small_arms(f);
    if (pose_legs(f)) {
        pose_seesaw(f);
        pose_float(f);
    }
    pose_bicycle(f);
    pose_water_gun(f);
    // Sets the left arm outright, discarding the turns made above on it; pose_kiss still adds to
    // it.
    pose_selfie(f);
    pose_kiss(f);
}

// The lift is eased in hands_angle_current and then applied in a way that suits the seat. Larger
// bodies need none, as it is in proportion to a positive bscale.
void cs_customize::pose_small_arms(const pose_frame& f) {
    if (bscale <= 0.0f) return;
    const int s = f.s;
    const std::string& seat = f.seat;
    float& h = hands_angle_current;
    if (posture::any_of(s, {at_desk, rising_from_desk, moving_to_desk, riding, in_train,
                            moving_onto_float, swim_ring})) {
        // Degrees per unit of body size: with bscale 0.1 the arms rise 15 at a desk, 17 in the
        // train, 5 on the swim ring and 4 on most rides.
        float factor = 150.0f;
        if (s == moving_onto_float || s == swim_ring) factor = 50.0f;
        if (s == in_train) factor = 170.0f;
        if (s == riding) factor = seat == "trigger_rc" ? 150.0f : 40.0f;
        float target = bscale * factor;
        const auto* clothes = get<cs_clothes>();
        const engine::object* held = clothes ? clothes->obj_hold.get() : nullptr;
        // Holding anything but the pencil eases the arms back to the animated pose.
        if (held && held->name != "obj_pencil") target = 0.0f;
        h = lerp_by(h, target, ease_rate);
    } else if (h > 0.01f) {
        // After leaving the seat the lift fades out; below 0.01 it snaps to zero, since easing
        // alone would only creep toward it.
        h = lerp_by(h, 0.0f, ease_rate);
    } else {
        if (h > 0.0f) h = 0.0f;
        return;
    }
    if (h <= 0.0f) return;
    if (s == riding && seat == "trigger_swing") {
        turn(forearmr_bone, 2 * h, 0, 2 * h);
        turn(forearml_bone, 2 * h, 0, -2 * h);
    } else if (s == riding &&
               (seat == "trigger_saw" || seat == "trigger_horse" || seat == "trigger_rhorse")) {
        turn(armr_bone, h, 0, -h);
        turn(arml_bone, h, 0, h);
    } else if (s == riding && seat == "trigger_rc") {
        // The train is the seat's grandparent; no train, or one standing still, no lift.
        const engine::object* p = owner().parent();
        const engine::object* train = p && p->parent() ? p->parent()->parent() : nullptr;
        const auto* cart = train ? train->get<cs_cart>() : nullptr;
        if (cart && (cart->cart_step == 2 || cart->cart_step == 3)) {
            turn(armr_bone, h, 0, 0);
            turn(arml_bone, h, 0, 0);
        }
    } else if (seat != "trigger_rc") {
        turn(armr_bone, h, 0, 0);
        turn(arml_bone, h, 0, 0);
    }
}

// Returns false only at the piano, where the forearms take the key strikes. The skirt bones get
// the same turn as the thighs so the cloth follows the legs.
bool cs_customize::pose_legs(const pose_frame& f) {
    const int s = f.s;
    float& l = legs_angle_current;
    auto spread = [&] {
        turn(thighr_bone, 0, 0, -l);
        turn(thighl_bone, 0, 0, l);
        turn(skirtr_bone, 0, 0, -l);
        turn(skirtl_bone, 0, 0, l);
    };
    if (f.player && f.seat == "trigger_swimring2" && (s == moving_onto_float || s == swim_ring)) {
        legs_angle_target = 10.0f;
        l = lerp_by(l, 10.0f, ease_rate);
        spread();
    } else if (s == getting_off_float) {
        // The legs close gradually while getting off. Any remainder is cleared by the next branch
        // once the posture changes.
        if (l != 0.0f) {
            legs_angle_target = 0.0f;
            l = lerp_by(l, 0.0f, ease_rate);
            spread();
        }
    } else if (s != moving_onto_float && s != swim_ring) {
        if (l != 0.0f) legs_angle_target = l = 0.0f;
        // Each hand's strike angle lifts its own forearm, with half of it turned sideways in
        // mirrored directions.
        if (s == at_desk && (cs_main::gui_state == "piano" || cs_main::gui_state == "pianotest")) {
            turn(forearmr_bone, -piano_right, 0, 0.5f * piano_right);
            turn(forearml_bone, -piano_left, 0, -0.5f * piano_left);
            return false;
        }
    }
    // Reached only away from the piano, so a strike left unfinished cannot show when the player
    // next sits down to play.
    if (piano_left != 0.0f || piano_right != 0.0f) piano_left = piano_right = 0.0f;
    return true;
}

// Only a negative tilt bends the legs. The parent exists here because the seat name was read from
// it.
void cs_customize::pose_seesaw(const pose_frame& f) {
    if (f.s != riding || f.seat != "trigger_saw") return;
    // The angle reads back as 350 for a tilt of -10, so without the sign change the clamp would
    // turn it into +12.
    const float tilt = signed_angle(owner().parent()->transform().euler_angles().x);
    const float x = std::clamp(tilt, -12.0f, 12.0f);
    if (x >= 0.0f) return;
    // At the limit of -12 the thighs turn by -12, the lower legs by 36 and the feet by -18.
    turn(thighr_bone, x, 0, 0);
    turn(thighl_bone, x, 0, 0);
    turn(skirtr_bone, x / 4, 0, x);
    turn(skirtl_bone, x / 4, 0, -x);
    turn(legr_bone, -3 * x, 0, x);
    turn(legl_bone, -3 * x, 0, -x);
    turn(footr_bone, 1.5f * x, 0, 0);
    turn(footl_bone, 1.5f * x, 0, 0);
}

void cs_customize::pose_float(const pose_frame& f) {
    if (f.s != dolphin_float || !f.girl || bscale <= 0.0f) return;
    // A body size of 0.1 gives 2.5 degrees, mirrored about z for the two arms.
    const float a = 25.0f * bscale;
    turn(armr_bone, a, 0, -a);
    turn(arml_bone, a, 0, a);
}

void cs_customize::pose_bicycle(const pose_frame& f) {
    const engine::object* spot = cs_main::bench_spot.get();
    if (!spot || spot->name != "trigger_bicycle") return;
    const int s = f.s;
    if (f.girl && s == dolphin_float) {
        // The signs are opposite to the spread in pose_legs, so the legs draw together.
        turn(thighr_bone, 0, 0, 10);
        turn(thighl_bone, 0, 0, -10);
        turn(legr_bone, 0, 0, 10);
        turn(legl_bone, 0, 0, -10);
        turn(forearmr_bone, 20 * bscale, 0, 0);
        turn(forearml_bone, 20 * bscale, 0, 0);
    } else if (f.player && (s == riding || s == moving_to_seat) && bscale > 0.0f) {
        // 18 degrees for a body size of 0.1, with a quarter of it, 4.5, sideways.
        const float a = bscale * 10 * 18;
        turn(forearmr_bone, a, 0, -a / 4);
        turn(forearml_bone, a, 0, a / 4);
    }
}

void cs_customize::pose_water_gun(const pose_frame& f) {
    if (!f.player || cs_body::wgun < 2) return;
    if (cs_camera::camera_lock != camera_mode::free && cs_camera::camera_lock != camera_mode::room)
        return;
    const cs_camera* cam = main_camera();
    const float y = std::clamp(cam ? cam->camera_y_wgun : 0.0f, -20.0f, 30.0f);
    // The clamped camera angle is halved, so the aim settles between -10 and 15. It keeps easing
    // for wgun values above 2, though only 2 turns the bones, which avoids a jump on return.
    wgun_current = lerp_by(wgun_current, y * 0.5f, wgun_rate);
    const float a = std::clamp(wgun_current, -10.0f, 15.0f);
    const engine::object* spine = spine_bone.get();
    // Read before the spine is turned below, so it holds the animated lean alone. A backward lean
    // of 10 reads as 350, gives 280 and is dropped; a forward lean of 40 gives 32.
    float e = spine ? spine->transform().euler_angles().x / 1.25f : 0.0f;
    if (e > 90.0f) e = 0.0f;
    if (cs_body::wgun != 2) return;
    turn(spine_bone, a / 1.5f, 0, 0);
    turn(head_bone, a, 0, 0);
    // The arms make up for the spine's lean: an aim of 15 with e at 32 gives z = -17, so the right
    // arm turns by 1.7 about x and -17 about z.
    const float z = wgun_current - e;
    turn(armr_bone, z / -10, 0, z);
    turn(arml_bone, z / -10, 0, -z);
}

void cs_customize::pose_selfie(const pose_frame& f) {
    if (!f.player || cs_main::gui_state != "phone_selfie") return;
    const cs_camera* cam = main_camera();
    const float d =
        owner().transform().euler_angles().y + 180.0f - (cam ? cam->camera_x_current : 0.0f);
    const float c = std::clamp(cam ? cam->camera_y_current : 0.0f, -30.0f, 30.0f);
    // The arm is posed only while the camera is within 35 degrees of straight ahead of the player.
    // d may lie whole turns away, which delta_angle evens out here and which makes no difference
    // to the rotation below.
    if (std::abs(engine::delta_angle(0.0f, d)) >= 35.0f) return;
    set_rotation(arml_bone, -5, c - 30, 60 - d);
    set_rotation(forearml_bone, 1, 60, 40);
}

namespace {

struct kiss_lean {
    float sx, nx, hx, f;  // spine, neck and head about x, and the arms' spread
};

// The lean of one of the kissing pair by mode and by who is taller: hd is the player's body
// size minus the girlfriend's, compared exactly (it only takes 0, ±0.05 and ±0.1).
kiss_lean kiss_table(int mode, bool player, float hd, float k, float h, float bscale) {
    const bool girl = !player;
    switch (mode) {
        case 0:
            // Both partners see the same hd and take opposite rows. With hd = -0.1 and k = 10 the
            // player, the shorter, gets spine 21 and neck 10; the girlfriend gets spine 2 and neck
            // -10.
            if ((hd == -0.1f && player) || (hd == 0.1f && girl))
                return {2.1f * k, k, -2.5f * k, k / 1.5f};
            if ((hd == -0.05f && player) || (hd == 0.05f && girl))
                return {1.43f * k, k / 1.5f, -2.3f * k, k / 3};
            if ((hd == 0.1f && player) || (hd == -0.1f && girl))
                return {k / 5, -k, -2.4f * k, k / 7};
            if ((hd == 0.05f && player) || (hd == -0.05f && girl))
                return {k / 1.5f, k / -1.5f, (bscale == 0.1f ? -2.0f : -2.2f) * k, k / 7};
            return {k, 0, -2.1f * k, k / 7};
        case 1:
            return {1.5f * k, -k, -2.1f * k, k / 1.1f};
        case 2:
            // h is 0.5 or 1, so the lean grows with the size difference: hd = 0.05 and k = 10 give
            // the taller one -3 at neck and head. Equal sizes need no lean.
            if ((hd < 0 && player) || (hd > 0 && girl)) return {0, 1.3f * k * h, -0.4f * k * h, 0};
            if ((hd > 0 && player) || (hd < 0 && girl)) return {0, -0.6f * k * h, -0.6f * k * h, 0};
            return {0, 0, 0, 0};
        case 3: {
            // The larger the body, the less the arms spread; a size other than these three gives
            // no spread.
            const float f = bscale == 0.1f    ? 0.55f
                            : bscale == 0.05f ? 0.625f
                            : bscale == 0.0f  ? 0.7f
                                              : 0;
            return {k, k / 1.5f, k / -5, f * k};
        }
        case 4:
            if ((hd < 0 && player) || (hd > 0 && girl))
                return {0.1f * k * h, 1.3f * k * h, -0.5f * k * h, 0};
            if ((hd > 0 && player) || (hd < 0 && girl))
                return {-0.1f * k * h, -0.5f * k * h, -0.5f * k * h, 0};
            return {0, 0, 0, 0};
        default:
            return {k, 0, -2.1f * k, 0};
    }
}

}  // namespace

void cs_customize::pose_kiss(const pose_frame& f) {
    const bool player = f.player, girl = f.girl;
    const int mode = cs_gui_kiss::kiss_mode;
    // In mode 3 the girlfriend is left to her animation, and nobody outside the pair gets further.
    if (!player && !(girl && mode != 3)) return;
    const int stage = cs_gui_kiss::kiss_state;
    const bool stick = !cs_gui_kiss::pocky_kind.empty();
    // Runs before the test of k, so the animation can be held at 40 percent of its length even
    // before any lean begins.
    if (mode == 3 && stage == 0 && cs_main::gui_state == "kiss")
        if (auto* anim = get<engine::animator>();
            anim && anim->current_state(1).normalized_time > 0.4f)
            anim->set_float("eat_speed", 0.0f);
    const float k = cs_body::kiss_angle;
    if (k <= 0.0f) {
        // The mouth is closed once as the kiss ends. Writing it on every idle frame would wipe out
        // the talking mouth, which uses the same shape.
        if (kiss_activated) {
            kiss_activated = false;
            set_shape(mouth_open_shape, 0.0f);
        }
        return;
    }
    const float hd = cs_main::height_diff;
    const kiss_lean lean = kiss_table(mode, player, hd, k, std::abs(hd * 10), bscale);
    const float kp = cs_body::kissp_angle;
    // The extra head roll waits for stage 2 when there is a stick and stage 1 when there is none.
    // With k = 10 and kp = 4 the head rolls by -10 before it and -6 after.
    const float a = (stage >= 1 && !stick) || (stage >= 2 && stick) ? kp : 0.0f;
    const bool bench_stick = (mode == 2 || mode == 4) && stage == 1 && stick;
    // Neck and spine roll in opposite directions by the same amount: kp = 12 gives 3 and -3, and a
    // further -1 to the spine's pitch.
    const float nz = bench_stick ? kp / 4 : 0.0f;
    const float sz = bench_stick ? -kp / 4 : 0.0f;
    turn(spine_bone, lean.sx + sz / 3, 0, sz);
    turn(head_bone, lean.hx, 0, a - k);
    turn(neck_bone, lean.nx, 0, nz + k / 5);
    turn(armr_bone, 0, 0, -lean.f);
    turn(arml_bone, 0, 0, lean.f);
    if (mode == 1) {
        turn(forearmr_bone, 0, 0, -1.75f * lean.f);
        turn(forearml_bone, 0, 0, 1.75f * lean.f);
    } else if (mode == 3) {
        turn(forearmr_bone, 0, 0, -0.25f * lean.f);
        turn(forearml_bone, 0, 0, 0.25f * lean.f);
    }
    // Standing, the one without shoes rises onto the toes.
    if (mode == 0 &&
        ((player && cs_main::shoe_diff == 1.0f) || (girl && cs_main::shoe_diff == -1.0f))) {
        turn(footr_bone, 0.5f * k, 0, 0);
        turn(footl_bone, 0.5f * k, 0, 0);
    }
    // With a stick the girlfriend's mouth stays at 50 through stage 1; from stage 2 both mouths
    // follow the head roll, so 4 degrees give 44. In all other cases the mouth is closed.
    float mouth = 0.0f;
    if (girl && stick && stage <= 1)
        mouth = 50.0f;
    else if (cs_body::kiss_angle_target > 0.0f && stick && stage >= 2)
        mouth = 11.0f * a;
    set_shape(mouth_open_shape, mouth);
}

// cs_hair::f_rot_reset calls this so that the strands are fitted to a backpack with chest and head
// unturned.
void cs_customize::f_rot_reset() {
    set_rotation(chest_bone, 0, 0, 0);
    set_rotation(head_bone, 0, 0, 0);
}

}  // namespace game
