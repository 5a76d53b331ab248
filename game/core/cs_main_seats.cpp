// The seat menus (the menu on the seat the avatar sits on, or for a swim ring the ring's own
// menu two levels up) and the hair salon's chair, where the avatar sits down to restyle.
#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"
#include "engine/scene/world.h"
#include "game/avatar/camera_mode.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "game/core/manager_helpers.h"
#include "game/dialogue/cs_trigger_menu.h"
#include "game/items/cs_gui_inv.h"
#include "game/looks/cs_clothes.h"

namespace game {

namespace {

using engine::object;
using obj_ref = engine::ref<object>;

// Lets a lookup start from a seat that may be missing: a null parent gives a null child.
object* child_of(object* o, std::string_view path) { return o ? o->find_child(path) : nullptr; }

// Null when either level is missing, so the caller needs only one test.
object* grandparent(object& o) { return o.parent() ? o.parent()->parent() : nullptr; }

}  // namespace

// Finds the menu that belongs to the current seat, or null. A menu on the seat itself wins; only
// the two swim ring seats look further up.
engine::object* cs_main::f_triggers_check() {
    object* seat = bench_spot.get();
    if (!seat) return nullptr;
    object* menu = seat->find_child("trigger_menu");
    if (!menu && (seat->name == "trigger_swimring2" || seat->name == "trigger_swimring"))
        if (object* grand = grandparent(*seat)) return grand->find_child("trigger_menu");
    return menu;
}

void cs_main::f_triggers_e() {
    object* menu = f_triggers_check();
    // The menu must be visible through all its parents, and the state must be exactly "none".
    // on_update also gets here in "nogui", where this test stops it.
    if (!menu || !menu->active_in_hierarchy() || gui_state != "none") return;
    if (auto* tm = menu->get<cs_trigger_menu>()) tm->f_trigger_action();
}

void cs_main::f_triggers_activate() {
    object* seat = bench_spot.get();
    if (!seat) return;
    if (object* menu = f_triggers_check()) {
        // Cleared before the menu is switched on, so whatever runs on activation already sees
        // false.
        if (auto* tm = menu->get<cs_trigger_menu>()) tm->first_run = false;
        menu->set_active(true);
    }
    // The school survey lies on the desk: sitting down opens it.
    if (object* book = seat->find_child("obj_book")) {
        book->set_active(false);
        engine::set_active(seat->find_child("obj_ico"), false);
        f_book_open("book_survey");
        if (auto* clothes = component_on<cs_clothes>(obj_player)) clothes->f_change_hold("90005");
    }
}

// Hides the seat's menu again. The survey book and its icon, which f_triggers_activate hides, are
// not brought back here.
void cs_main::f_triggers_reset() {
    object* seat = bench_spot.get();
    if (!seat) return;
    object* menu = seat->find_child("trigger_menu");
    if (!menu && seat->name == "trigger_swimring2")
        if (object* grand = grandparent(*seat)) menu = grand->find_child("trigger_menu");
    engine::set_active(menu, false);
}

void cs_main::f_hairstyle_player() {
    object* seat = bench_spot.get();
    object* chair = child_of(seat, "trigger_hair");
    // Both markers must exist. This is tested before anything is changed, so at any other seat the
    // call has no effect.
    if (!chair || !child_of(seat, "phair_start")) return;
    gui_state = "hair_player";
    lock_camera(camera_mode::conversation, obj_ref(chair));
    if (girlfriend_present(*this)) {
        object& chara = *obj_chara.get();
        engine::transform& at = chair->transform();
        // The offset follows the world axes and not the chair's direction, and the companion keeps
        // her own height. A chair at x 10, z 4 puts her at x 12, z 3.5, turned half round from the
        // chair.
        park_companion(
            chara, {at.position().x + 2.0f, chara.transform().position().y, at.position().z - 0.5f},
            at.rotation() * engine::euler(0.0f, 180.0f, 0.0f));
    }
    // The panel has to be active before it is told what to show.
    engine::set_active(gui_inv.get(), true);
    if (auto* inv = component_on<cs_gui_inv>(gui_inv)) inv->f_inv_appear("hair_player");
}

void cs_main::park_companion(engine::object& chara, const engine::vec3& pos,
                             const engine::quat& rot) {
    // An enabled agent steers the transform itself and could pull her back from the new place, so
    // it is switched off before the move.
    if (auto* agent = chara.get<engine::nav_agent>()) agent->set_enabled(false);
    chara.transform().set_position_and_rotation(pos, rot);
    // switch_collisions treats "ufo" as busy, so from the next frame the avatar and the parked
    // companion pass through each other.
    cs_chara::behavior = "ufo";
    // A companion on the ground keeps that posture: she has been moved, but no animation or
    // posture change follows.
    if (cs_chara::sit_state == posture::on_ground) return;
    if (auto* anim = chara.get_in_children<engine::animator>()) anim->play("metarig|AAAIdle", 0);
    // Written before f_ground_down is called, so that call begins from a standing posture.
    cs_chara::sit_state = posture::standing;
    if (auto* c = chara.get<cs_chara>()) c->f_ground_down();
}

}  // namespace game
