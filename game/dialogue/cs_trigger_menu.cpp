/*
 * Turns a click on a seat menu entry into an activity. on_update casts a ray at the entry's own
 * collider and calls f_trigger_action, which runs the shared stamina, hunger and rain checks and
 * then the gate function of the action. A gate answers with a verdict: pass, stop silently, or
 * stop with a message key. On a pass the entry stores itself and the request key in cs_main before
 * asking through cs_message::f_event_req; "cafe" and "pianotest" act at once and return earlier.
 */
#include "game/dialogue/cs_trigger_menu.h"

#include <string_view>

#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/physics/camera_ray.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/scene/lookup.h"
#include "engine/scene/world.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/companion/cs_pillow.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_message.h"
#include "game/interaction/cs_action.h"
#include "game/looks/cs_clothes.h"
#include "game/minigames/cs_piano.h"

namespace game {
namespace {

using engine::object;

constexpr int hungry_level = 50;
constexpr float piano_reach = 2.0f;  // units between the avatar and the girlfriend

// What an action asks once its checks pass.
struct question {
    // The key is stored in cs_main::req_action, while the event and the skills go to f_event_req.
    // An action with a single skill leaves skill2 null.
    std::string_view key;
    std::string_view event;
    const char* skill1;
    const char* skill2;
};

// Why an action stops before its question: nothing shown, or the line of `key`.
struct verdict {
    bool pass = true;
    std::string_view key;  // empty: stop silently
    bool with_name = false;
};

constexpr verdict allow{};
constexpr verdict silent{false, {}, false};
constexpr verdict refuse(std::string_view key) { return {false, key, false}; }
constexpr verdict needgf{false, "needgf", true};

object* named(std::string_view name) { return engine::world::current().find(name); }

object* child_of(object* o, std::string_view name) { return o ? o->find_child(name) : nullptr; }

bool parented_to(const object* o, std::string_view parent_name) {
    return o && o->parent() && o->parent()->name == parent_name;
}

int partner() { return cs_main::player.gfref; }

// The partner's name for "needgf"; a gfref from a bad save reads the default slot.
std::string partner_name() {
    const int ref = partner();
    return cs_main::girls[ref >= 0 && ref < 10 ? static_cast<std::size_t>(ref) : 0].name;
}

// "date": both seated side by side, or the pillow on this seat.
verdict date_gate(object& seat) {
    if (cs_body::sit_state != posture::seated) return refuse("notnow");
    // The pillow only has to be under this seat; no posture is read for it.
    if (partner() == pillow_partner) return child_of(&seat, "pf_pillow") ? allow : refuse("notnow");
    // She is looked for under the seat's parent, which takes in the neighbouring seats, and not
    // under the player's own seat.
    const bool her_here =
        child_of(seat.parent(), "obj_chara") && cs_chara::sit_state == posture::seated;
    return her_here ? allow : refuse("notnow");
}

// The rides: the avatar in the ride's posture, the partner aboard as `aboard` says.
template <class Aboard>
verdict ride_gate(int ride_posture, bool alone_ok, Aboard aboard) {
    // A wrong posture stops without a message, unlike a missing partner further down, which names
    // a reason.
    if (cs_body::sit_state != ride_posture) return silent;
    if (partner() == no_partner) return alone_ok ? allow : refuse("needsomebody");
    const bool pillow = partner() == pillow_partner;
    // The pillow passes on being aboard alone, while the girlfriend must also share the ride's
    // posture. Someone aboard in another posture falls through to "needgf".
    if (aboard(pillow ? "pf_pillow" : "obj_chara") &&
        (pillow || cs_chara::sit_state == ride_posture))
        return allow;
    return needgf;
}

// Both ends of the time window count: 9.0 and 11.0 pass on day 1, 11.5 is refused, and 10.0 on day
// 3 is refused too.
verdict kanji_gate() {
    const float t = cs_main::player.timecount;
    const int day = cs_main::f_check_weekday();
    if (t < 9.0f || t > 11.0f || day == 3 || day == 6 || day == 7) return refuse("notnow");
    return allow;
}

verdict piano_gate(const cs_main& m) {
    if (partner() == no_partner) return allow;
    if (partner() == pillow_partner) {
        // The pillow is judged by the seat it was placed on: the parent of its spot must carry one
        // of the two piano chair names. A missing pillow or an empty spot ends in "needgf".
        object* pillow = named("pf_pillow");
        const auto* p = engine::component_on<cs_pillow>(pillow);
        const object* seat = p ? p->spot.get() : nullptr;
        const bool at_piano =
            parented_to(seat, "obj_chair_piano") || parented_to(seat, "obj_chair_piano1");
        return at_piano ? allow : needgf;
    }
    object* her = named("obj_chara");
    object* avatar = m.obj_player.get();
    // Strictly less than piano_reach, so 1.9 units counts as beside and exactly 2.0 does not. A
    // missing object on either side counts as not beside.
    const bool beside =
        her && avatar &&
        engine::distance(her->transform().position(), avatar->transform().position()) < piano_reach;
    const bool ready = cs_chara::behavior == "follow" && cs_chara::sit_state == posture::at_desk;
    return ready && beside ? allow : needgf;
}

}  // namespace

void cs_trigger_menu::on_start() {
    // The menu's top object starts hidden; the entries under it show along with it.
    const object* parent = owner().parent();
    // The flag is cleared before hiding, so a later pass through here would not hide the object
    // again. Entries directly under "trigger_menu" keep the flag and stay active.
    if (first_run && !(parent && parent->name == "trigger_menu")) {
        first_run = false;
        owner().set_active(false);
    }
}

void cs_trigger_menu::on_update() {
    // Requiring gui_state "none" keeps a click meant for an open panel from also reaching the
    // entry behind it.
    if (!engine::input::key_down("mouse 0") || cs_main::gui_state != "none" || action == "none")
        return;
    const engine::camera* cam = engine::camera::main();
    const auto* own = owner().get<engine::collider>();
    if (!cam || !own) return;
    // Only this entry's collider counts, so a collider in front of it does not block it.
    const engine::ray r = engine::screen_point_to_ray(*cam, engine::input::mouse_position());
    engine::raycast_hit hit;
    if (own->raycast(r, hit, click_reach)) f_trigger_action();
}

// The order of the checks decides which message appears: stamina first, then hunger, then rain,
// then the action's own gate. These shared checks also apply to the actions that ask no question.
void cs_trigger_menu::f_trigger_action() {
    object* seat = cs_main::bench_spot.get();
    cs_main* m = cs_main::manager();
    if (!seat || !m || action == "none") return;

    const auto* spot = owner().get<cs_action>();
    // The cost comes from a cs_action on the same object and is 0 without one. A cost of 5 needs a
    // stamina of at least 5.
    const int cost = spot ? spot->stamina : 0;
    if (cs_main::player.stamina < cost) return cs_message::f_gui_message("tootired");
    // A cost of 0 or 1 skips hunger and rain. Hunger also needs a partner whose "obj_chara" is in
    // the world.
    if (cost > 1) {
        if (partner() != no_partner && named("obj_chara") && cs_main::f_check_hungry(hungry_level))
            return cs_message::f_gui_message("toohungry");
        if (m->f_check_wet()) return cs_message::f_gui_message("raintalk");
    }

    auto child_of_seat = [seat](const char* name) { return child_of(seat, name) != nullptr; };
    // Starting from silent means an action string that matches no branch below stops without a
    // message.
    verdict v = silent;
    question q{};
    if (action == "date") {
        v = date_gate(*seat);
        q = {"datereqfw", "dating", "intimacy", "social"};
    } else if (action == "mgr") {
        // Here the partner must hang under an object named "trigger_horse", not under the player's
        // seat as on the other two rides.
        v = ride_gate(posture::riding, false,
                      [](const char* name) { return parented_to(named(name), "trigger_horse"); });
        q = {"mgrreq", "merrygoround", "intimacy", nullptr};
    } else if (action == "rc") {
        v = ride_gate(posture::riding, false, child_of_seat);
        q = {"rcreq", "rollercoaster", "intimacy", nullptr};
    } else if (action == "wslide") {
        // The only ride that passes true for alone_ok, so it can be taken without a partner.
        v = ride_gate(posture::swim_ring, true, child_of_seat);
        q = {"wslidereq", "waterslide", "intimacy", nullptr};
    } else if (action == "cafe") {
        m->f_book_open("book_menu");
        if (auto* clothes = engine::component_on<cs_clothes>(m->obj_player))
            clothes->f_change_hold("90007");
        return;
    } else if (action == "kanji") {
        v = kanji_gate();
        q = {"kanjireq", "study", "science", nullptr};
    } else if (action == "draw") {
        v = allow;
        q = {"drawreq", "t-arts", "arts", nullptr};
    } else if (action == "pianotest") {
        object* panel = m->gui_piano.get();
        if (auto* piano = engine::component_on<cs_piano>(panel)) piano->f_piano_test();
        return;
    } else if (action == "piano") {
        v = piano_gate(*m);
        q = {"pianoreq", "piano", "intimacy", "arts"};
    }

    if (!v.pass) {
        if (v.with_name)
            cs_message::f_gui_message(v.key, partner_name());
        else if (!v.key.empty())
            cs_message::f_gui_message(v.key);
        return;
    }
    // Both values are set before the question opens, so they are in place when its answer is
    // handled. They are left untouched when a check refuses.
    cs_main::date_spot = engine::ref<object>(&owner());
    cs_main::req_action = std::string(q.key);
    cs_message::f_event_req(q.event, cost, q.skill1, q.skill2, nullptr);
}

}  // namespace game
