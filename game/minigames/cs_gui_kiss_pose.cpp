// The bodily side of the kiss: where the pair stands, how far the avatar leans, the shoe
// heights matched while it leans, the pocky stick between their heads and the petals.
#include <algorithm>
#include <string>

#include "engine/core/colour.h"
#include "engine/core/math.h"
#include "engine/nav/nav_agent.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/core/manager_helpers.h"
#include "game/minigames/cs_gui_kiss.h"
#include "game/minigames/cs_petals.h"
#include "game/minigames/kiss_mode.h"
#include "game/minigames/minigame_helpers.h"

namespace game {

using minigame::anim_of;
using minigame::clothes_of;
using minigame::face_of;

namespace {
constexpr float stand_gap = 0.363f;     // units in front of her, standing
constexpr float sit_gap = 0.755f;       // units in front of her, sitting on the ground
constexpr float sit_size_share = 3.5f;  // body sizes taken off the sitting gap
constexpr float shoe_step = 0.015f;     // units one shoe-height class adds
constexpr float lean_base = 15.0f;      // degrees
constexpr float petal_lift = 0.2f;      // units above the look target
const engine::vec3 world_up{0.0f, 1.0f, 0.0f};
// Local to the avatar's head, while target_offset below is local to hers. Both are set after
// parenting, because set before it they would not be measured in head space.
const engine::vec3 stick_offset{0.0f, 0.0001f, 0.001f};
const engine::vec3 target_offset{0.0f, 0.0001f, 0.00105f};

// Picks the tint by item code. Channels are written as 0 to 255 and scaled to 0 to 1, and a kind
// that matches none of the codes takes the last colour.
engine::colour stick_colour(const std::string& kind) {
    auto rgba = [](int r, int g, int b) {
        return engine::colour{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
    };
    if (kind == "31022") return rgba(14, 64, 49);
    if (kind == "31023") return rgba(69, 21, 38);
    if (kind == "31024") return rgba(71, 54, 23);
    return rgba(30, 18, 18);
}

// Falls back to 0 when the object has no looks component, which leaves the sitting gap and the
// lean at their base values.
float bscale_of(const engine::ref<engine::object>& o) {
    const cs_customize* looks = face_of(o);
    return looks ? looks->bscale : 0.0f;
}

// L: from her towards the avatar, level.
engine::quat toward(const engine::object& from, const engine::object& to) {
    // Dropping the height difference keeps both bodies upright when one stands higher. The two
    // must not be exactly above one another, since the direction would then have no length.
    engine::vec3 d = to.transform().position() - from.transform().position();
    d.y = 0.0f;
    return engine::look_rotation(d, world_up);
}
// Multiplying on the right turns about the rotation's own up axis. Applied to L it makes the
// avatar face her.
engine::quat turned(const engine::quat& q) { return q * engine::angle_axis(180.0f, world_up); }

// Where the avatar kisses her from, with her facing rotation L.
engine::vec3 kiss_place(const engine::object& girl, const engine::quat& l, float sizes) {
    const engine::vec3 fwd = l * engine::vec3(0.0f, 0.0f, 1.0f);
    const engine::vec3 at = girl.transform().position();
    // Only the sitting gap depends on body size; the other modes take the fixed standing gap and
    // ignore sizes.
    if (cs_gui_kiss::kiss_mode == kiss_mode::sitting)
        return at + sit_gap * fwd - sizes / sit_size_share * fwd;
    return at + stand_gap * fwd;
}

engine::object* head_of_player(const engine::ref<engine::object>& p) {
    auto* body = engine::component_on<cs_body>(p);
    return body ? body->head_bone.get() : nullptr;
}
engine::object* head_of_girl(const engine::ref<engine::object>& g) {
    auto* chara = engine::component_on<cs_chara>(g);
    return chara ? chara->head_bone.get() : nullptr;
}
// An agent left running could go on steering her away from the spot the pose code gives her.
void navigation_off(const engine::ref<engine::object>& g) {
    if (auto* agent = engine::component_on<engine::nav_agent>(g)) agent->set_enabled(false);
}
void kiss_pose_on(const engine::ref<engine::object>& o) {
    if (auto* looks = face_of(o)) looks->kiss_activated = true;
}
}  // namespace

void cs_gui_kiss::f_pstick_create() {
    // Before a :: the compiler skips variables in name lookup, so kiss_mode::with_girl comes from
    // the scope in kiss_mode.h, while the bare kiss_mode in the brackets is this class's static
    // member.
    if (!kiss_mode::with_girl(kiss_mode)) return;
    if (!obj_player) {
        obj_player = engine::ref<engine::object>(world().find("obj_player"));
        obj_chara = engine::ref<engine::object>(world().find("obj_chara"));
    }
    // Any earlier stick goes first, so a repeated call does not leave two on the avatar's head.
    f_pstick_destroy();
    if (engine::object* her_head = head_of_girl(obj_chara)) {
        // The marker on her head is looked up before it is made, so later calls reuse it.
        // Destroying the stick leaves it in place.
        engine::object* target = her_head->find_child("pocky_target");
        if (!target) {
            target = &world().create("pocky_target");
            target->transform().set_position_and_rotation(her_head->transform().position(),
                                                          engine::quat(1, 0, 0, 0));
            target->set_parent(her_head);
            target->transform().set_local_position(target_offset);
        }
        pocky_target = engine::ref<engine::object>(target);
    }
    engine::object* head = head_of_player(obj_player);
    if (!pf_pstick || !head) return;
    engine::object* stick =
        world().instantiate(*pf_pstick, head->transform().position(), head->transform().rotation());
    if (!stick) return;
    stick->set_active(true);
    // The tint follows pocky_kind as it is now, so the kind has to be set before this call; a
    // later change does not recolour the stick.
    if (auto* r = stick->get_in_children<engine::renderer>(true))
        if (engine::material* mat = r->first_material()) mat->set_color(stick_colour(pocky_kind));
    stick->set_parent(head);
    stick->transform().set_local_position(stick_offset);
    if (auto* c = clothes_of(obj_player)) stick->set_layer(c->clothes_layer);
    obj_pstick = engine::ref<engine::object>(stick);
}

void cs_gui_kiss::f_pstick_destroy() { world().destroy(obj_pstick); }

// Prepares the pair before the lean: walks them to their places, empties their hands and sets her
// face. Unlike f_kiss_kiss it does not look the pair up, so both refs must already be filled or it
// does nothing.
void cs_gui_kiss::f_pose_setup() {
    engine::object* girl = obj_chara.get();
    engine::object* me = obj_player.get();
    if (!girl || !me) return;
    if (auto* c = clothes_of(obj_player)) c->f_change_hold("0");
    const engine::quat l = toward(*girl, *me);
    const float b = bscale_of(obj_player), c = bscale_of(obj_chara);
    // Standing leaves height_diff alone here; f_kiss_kiss works it out when the lean starts.
    if (kiss_mode == kiss_mode::sitting) cs_main::height_diff = b - c;
    const engine::vec3 p = kiss_place(*girl, l, b + c);
    auto* body = me->get<cs_body>();
    if (kiss_mode == kiss_mode::standing && body) body->f_walkto_spot(p, turned(l));
    if (kiss_mode == kiss_mode::sitting && body) body->f_walkto_sit(p, turned(l));
    navigation_off(obj_chara);
    if (kiss_mode == kiss_mode::standing || kiss_mode == kiss_mode::bench)
        minigame::set_kinematic(obj_chara, true);
    auto* her = girl->get<cs_chara>();
    // She is sent to the position she already has, so what changes is her facing, towards the
    // avatar.
    if (kiss_mode == kiss_mode::sitting) {
        if (her) her->f_walkto_sit(girl->transform().position(), l);
        kiss_pose_on(obj_chara);
    } else if (kiss_mode == kiss_mode::standing && her) {
        her->f_walkto_spot(girl->transform().position(), l);
    }
    if (her) her->f_idle_stop();
    cs_customize* face = face_of(obj_chara);
    cs_clothes* clothes = clothes_of(obj_chara);
    if (clothes && clothes->obj_hold) {
        clothes->f_change_hold("0");
        if (face) face->f_restore_pose();
    }
    // Every mode other than standing, pillow and bench included, gets the sitting expression.
    if (face) face->f_emotion(kiss_mode == kiss_mode::standing ? "kiss" : "sitkiss");
}

// Starts the kiss itself: plays the clips, sets the lean target and snaps the pair into place
// instead of walking them there.
void cs_gui_kiss::f_kiss_kiss() {
    if (!obj_player) {
        obj_player = engine::ref<engine::object>(world().find("obj_player"));
        obj_chara = engine::ref<engine::object>(world().find("obj_chara"));
    }
    minigame::set_kinematic(obj_player, true);
    kiss_pose_on(obj_player);
    engine::animator* mine = anim_of(obj_player);
    engine::animator* hers = anim_of(obj_chara);
    if (kiss_mode == kiss_mode::sitting) {
        if (hers) hers->play("metarig|SitKissC", 0, 0.0f);
        if (mine) mine->play("metarig|SitKiss", 0, 0.0f);
    } else if (kiss_mode == kiss_mode::standing) {
        if (mine) mine->play("metarig|AAAIdle", 0, 0.0f);
    } else if (kiss_mode == kiss_mode::bench) {
        if (hers) hers->play("metarig|BenchKissC", 0, 0.0f);
        if (mine) mine->play("metarig|BenchKiss", 0, 0.0f);
    }
    const float b = bscale_of(obj_player);
    float c = 0.0f;
    // For any other partner c stays 0 and height_diff keeps its earlier value.
    if (is_girl_partner(cs_main::player.gfref) && obj_chara) {
        c = bscale_of(obj_chara);
        cs_main::height_diff = b - c;
    }
    cs_body::kiss_angle_target = lean_base;
    // Just above zero on purpose: on_late_update matches the shoe heights only while the angle is
    // positive.
    cs_body::kiss_angle = 0.01f;
    // A larger avatar leans less here: a bscale of 0.1 gives 13.5 degrees instead of 15.
    if (kiss_mode == kiss_mode::pillow) cs_body::kiss_angle_target = (1.0f - b) * lean_base;
    engine::object* girl = obj_chara.get();
    engine::object* me = obj_player.get();
    if ((kiss_mode == kiss_mode::standing || kiss_mode == kiss_mode::sitting) && girl && me) {
        minigame::set_kinematic(obj_chara, true);
        navigation_off(obj_chara);
        const engine::quat l = toward(*girl, *me);
        girl->transform().set_rotation(l);
        engine::vec3 p = kiss_place(*girl, l, b + c);
        // Starts from her height, then shifts one shoe step when standing. These are the offsets
        // f_height_match begins with, so the first late update causes no jump.
        p.y = girl->transform().position().y;
        if (kiss_mode == kiss_mode::standing && cs_main::shoe_diff == -1.0f) p.y += shoe_step;
        if (kiss_mode == kiss_mode::standing && cs_main::shoe_diff == 1.0f) p.y -= shoe_step;
        me->transform().set_position_and_rotation(p, turned(l));
        // Takes the smaller of the two scales when height_diff is current. With 0.2 for the avatar
        // and 0.1 for her, the lean is 1.1 * 15 = 16.5 degrees.
        const float m = cs_main::height_diff > 0.0f ? c : b;
        cs_body::kiss_angle_target = (1.0f + m) * lean_base;
        kiss_pose_on(obj_chara);
        if (kiss_mode == kiss_mode::standing && hers) hers->play("metarig|AAAIdle", 0, 0.5f);
    }
    // On the bench the avatar stays put and she is moved, the reverse of standing and sitting.
    // With b = 0.2 and c = 0.4 she ends 0.42 - 0.075 = 0.345 to the avatar's left and 0.1 higher
    // along her own up axis, which is read before she is turned.
    if (kiss_mode == kiss_mode::bench && girl && me) {
        const engine::transform& t = me->transform();
        const engine::vec3 her_up = girl->transform().up();
        girl->transform().set_position_and_rotation(
            t.position() - (b / 2.0f) * her_up - 0.42f * t.right() + ((b + c) / 8.0f) * t.right() +
                (c / 2.0f) * her_up,
            t.rotation());
        kiss_pose_on(obj_chara);
    }
}

void cs_gui_kiss::on_late_update() {
    if (!pocky_kind.empty() && kiss_state > 0) f_pstick_step();
    if ((kiss_mode == kiss_mode::standing || kiss_mode == kiss_mode::sitting) &&
        cs_body::kiss_angle > 0.0f)
        f_height_match();
}

void cs_gui_kiss::f_pstick_step() {
    engine::object* stick = obj_pstick.get();
    engine::object* target = pocky_target.get();
    // With the stick or the marker gone this stays beyond every threshold below, so no distance
    // test fires.
    float d = 1.0f;
    if (stick && target) {
        const engine::vec3 sp = stick->transform().position();
        const engine::vec3 tp = target->transform().position();
        d = glm::distance(sp, tp);
        // Other modes aim the stick at her at any distance. On the bench it keeps its rotation
        // beyond 0.25, eases a tenth of the way per frame below that, and locks on under 0.15.
        if (kiss_mode != kiss_mode::bench || d < 0.15f) {
            stick->transform().look_at(tp, world_up);
        } else if (d < 0.25f) {
            // sp - tp points away from her, and the half turn brings the aim back towards her.
            const engine::quat aim = turned(engine::look_rotation(sp - tp, world_up));
            stick->transform().set_rotation(
                engine::slerp(stick->transform().rotation(), aim, 0.1f));
        }
    }
    if (kiss_mode == kiss_mode::sitting || kiss_mode == kiss_mode::bench) {
        // Freezes both clips once the heads are close. Setting kiss_speed to 0 keeps this branch
        // from running again, and state 2 then lets the clips go on at a quarter speed.
        if (d < 0.1f && kiss_state == 1 && kiss_speed > 0.25f) {
            minigame::set_anim_float(obj_player, "kiss_speed", 0.0f);
            minigame::set_anim_float(obj_chara, "kiss_speed", 0.0f);
            kiss_speed = 0.0f;
        } else if (kiss_state == 2 && kiss_speed == 0.0f) {
            minigame::set_anim_float(obj_player, "kiss_speed", 0.25f);
            minigame::set_anim_float(obj_chara, "kiss_speed", 0.25f);
        }
    }
    // The stick goes when its origin practically reaches the marker, or when the state passes 2
    // even if the heads never met.
    if (stick && (d < 0.01f || kiss_state > 2)) f_pstick_destroy();
}

void cs_gui_kiss::f_height_match() {
    engine::object* girl = obj_chara.get();
    engine::object* me = obj_player.get();
    if (!girl || !me) return;
    // Closes the shoe gap as the lean grows: at 5 degrees 0.005 of the 0.015 is made up, and from
    // 15 degrees on the two are level.
    const float rise = std::min(std::max(cs_body::kiss_angle / 1000.0f, 0.0f), shoe_step);
    auto set_height = [](engine::object& o, float y) {
        engine::vec3 p = o.transform().position();
        p.y = y;
        o.transform().set_position(p);
    };
    // The one who starts a step lower is raised, and the other serves as the reference. Any
    // shoe_diff other than exactly 1 or -1 moves nobody.
    if (cs_main::shoe_diff == 1.0f)
        set_height(*me, girl->transform().position().y - shoe_step + rise);
    else if (cs_main::shoe_diff == -1.0f)
        set_height(*girl, me->transform().position().y - shoe_step + rise);
}

void cs_gui_kiss::f_petals_create() {
    cs_camera* cam = main_camera();
    engine::object* target = cam ? cam->cam_inv_target.get() : nullptr;
    if (kiss_mode == kiss_mode::snack || !target || !pf_petals) return;
    engine::object* petals = world().instantiate(
        *pf_petals, target->transform().position() + petal_lift * target->transform().up(),
        engine::euler(engine::vec3(-90.0f, 0.0f, 0.0f)));
    if (!petals) return;
    // f_petals_disable finds the petals by this name under the same camera target, so the names
    // must stay in step.
    petals->name = "pf_petals";
    petals->set_active(true);
    petals->set_parent(target);
    // Moved out to be a sibling of pf_petals, because f_petals_disable looks up both names on the
    // target itself.
    if (engine::object* still = petals->find_child("pf_petals1")) still->set_parent(target);
}

void cs_gui_kiss::f_petals_disable() {
    cs_camera* cam = main_camera();
    engine::object* target = cam ? cam->cam_inv_target.get() : nullptr;
    if (!target) return;
    for (const char* name : {"pf_petals", "pf_petals1"})
        if (auto* p = engine::component_on<cs_petals>(target->find_child(name))) p->f_disable();
}

}  // namespace game
