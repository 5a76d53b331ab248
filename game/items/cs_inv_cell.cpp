/*
 * Runs the pointer side of an inventory cell: dragging, tapping for the info box, and drawing the
 * item its value names. A press starts a drag or, on a locked cell of the wearer's screens, only a
 * tap count; the frame update then follows the pointer while a button is held and ends the drag on
 * release. Cells meet through two shared references in cs_gui_inv, the cell being dragged and the
 * cell under the pointer, and on release the target is asked to take the drop. Drawing is a
 * coroutine, because the sprite may take several frames to load.
 */
#include "game/items/cs_inv_cell.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/resource/resources.h"
#include "engine/scene/lookup.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/avatar/cs_body.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "game/dialogue/ui_bridge.h"
#include "game/items/cs_gui_inv.h"
#include "game/items/item_fields.h"

namespace game {

namespace {

namespace fields = item_fields;
using engine::object;

constexpr int tap_steps = 10;          // physics steps a press counts before it is no tap
constexpr float shake_start = 10.0f;   // canvas units of pull before a lock-2 cell shakes
constexpr float pull_limit = 100.0f;   // canvas units of pull that end a lock-2 drag
constexpr float shake_gain = 2.0f;     // per second per unit of pull beyond shake_start
constexpr int corner_size = 30;        // font size
constexpr int photo_number_size = 60;  // font size

bool wearer_screen() {
    return cs_main::gui_state == "inv_player" || cs_main::gui_state == "inv_chara";
}

bool any_button_held() { return engine::input::mouse_button(0) || engine::input::mouse_button(1); }

}  // namespace

const std::string& cs_inv_cell::slot_code() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string bag = "0";
    return cell_slot.empty() ? bag : cell_slot.front();
}

void cs_inv_cell::on_start() {
    gui_main = cs_main::gui_ref;
    // Read once, before any drag moves the cell; every drag ends by putting the cell back here.
    start_pos = ui::anchored_position(&owner());
    if (object* cam = world().find("camera_gui"))
        camera_gui = engine::ref<engine::camera>(cam->get<engine::camera>());
    f_set_sprite(cell_value);
}

void cs_inv_cell::f_pointer_enter() { cs_gui_inv::target_cell = engine::ref<object>(&owner()); }

void cs_inv_cell::f_pointer_exit() {
    // Only this cell's own exit clears the target: an exit that comes after the next cell's
    // enter must not undo it.
    if (cs_gui_inv::target_cell.get() == &owner()) cs_gui_inv::target_cell = {};
}

// The pointer in the interface root's rectangle, in its canvas units (1920 × 1080 reference).
bool cs_inv_cell::pointer_local(engine::vec2& out) const {
    const object* root = gui_main ? gui_main.get() : cs_main::gui_ref.get();
    const auto* rt = engine::component_on<engine::rect_transform>(root);
    if (!rt) {
        out = engine::input::mouse_position();
        return true;
    }
    return engine::screen_point_to_local_point_in_rectangle(*rt, engine::input::mouse_position(),
                                                            out);
}

void cs_inv_cell::f_drag_begin() {
    if (drag_active) return;
    // The dragged cell is shared between cells, so a second drag can't start while one is running,
    // and an empty cell has nothing to drag.
    const bool free_cell = !cs_gui_inv::drag_cell && cell_value != "0";
    // Such a cell never moves: only the counter starts, and on_update opens the info box if the
    // release comes in time.
    if (free_cell && (cell_lock == 1 || cell_lock >= 3) && wearer_screen()) {
        drag_counter = 1;
        return;
    }
    if (!free_cell || (cell_lock != 0 && cell_lock != 2)) return;
    engine::vec2 p{0.0f};
    pointer_local(p);
    remember_pos = {p.x, p.y, 0.0f};
    // Keeps the grabbed point under the pointer. With the cell at (90, 60) and the pointer at
    // (100, 50) the offset is (-10, 10), so a pointer at (200, 50) puts the cell at (190, 60).
    grab_offset = ui::anchored_position(&owner()) - p;
    // While dragged, the cell must not catch the pointer itself, or the cell beneath would not
    // become the target.
    if (auto* g = owner().get<engine::canvas_group>()) g->blocks_raycasts = false;
    drag_counter = 1;
    cs_gui_inv::drag_cell = engine::ref<object>(&owner());
    drag_active = true;
    if (object* parent = owner().parent()) parent->set_as_last_sibling();
    owner().set_as_last_sibling();
}

void cs_inv_cell::follow_pointer(float dt) {
    engine::vec2 p{0.0f};
    if (!pointer_local(p)) return;
    engine::vec2 at = p + grab_offset;
    // A lock-2 cell resists: at a pull of 60 the shake radius is dt * 2 * 50, so 2 units for a
    // step of 0.02 s. Past pull_limit the drag ends by itself.
    if (cell_lock == 2) {
        const float d = glm::length(p - engine::vec2(remember_pos));
        if (d > shake_start)
            at += engine::random::inside_unit_circle() * dt * shake_gain * (d - shake_start);
        ui::set_anchored_position(&owner(), at);
        if (d > pull_limit) f_drag_end();
        return;
    }
    ui::set_anchored_position(&owner(), at);
}

void cs_inv_cell::on_update() {
    if (!drag_active) {
        if (!any_button_held() && drag_counter > 0) {
            drag_counter = 0;
            if (cs_main* m = cs_main::manager()) m->f_infobox(&owner());
        }
        return;
    }
    if (any_button_held())
        follow_pointer(engine::time::delta());
    else
        f_drag_end();
}

void cs_inv_cell::on_fixed_update() {
    if (drag_counter < 1) return;
    // A press starts at 1, so the tenth step makes 11 and resets it to 0, which means no tap is
    // pending.
    ++drag_counter;
    if (drag_counter > tap_steps) drag_counter = 0;
}

void cs_inv_cell::f_drag_end() {
    if (!drag_active) return;
    if (auto* g = owner().get<engine::canvas_group>()) g->blocks_raycasts = true;
    // At least one physics step must have passed since the press, and fewer than tap_steps.
    if (drag_counter >= 2)
        if (cs_main* m = cs_main::manager()) m->f_infobox(&owner());
    // Cleared here, or on_update would open the info box again on the next frame.
    drag_counter = 0;
    // The target reads drag_cell to find the source, so that reference is cleared only after this
    // call. A lock-2 cell never drops.
    if (cell_lock != 2)
        if (auto* target = engine::component_on<cs_inv_cell>(cs_gui_inv::target_cell))
            target->f_drop_receive();
    drag_active = false;
    // A drop exchanges values, not cells, so the cell returns home whether or not anything moved.
    ui::set_anchored_position(&owner(), start_pos);
    cs_gui_inv::drag_cell = {};
}

void cs_inv_cell::f_set_sprite(const std::string& id) { start_routine(f_set_spr(id)); }

// The id is taken by value because the coroutine can outlive the caller's string.
engine::routine cs_inv_cell::f_set_spr(std::string id) {
    // A longer value carries a count: "30001/0/4" gives count 4, id "30001" and category "300".
    const int count = id.size() > 5 ? fields::count_of(id, 1) : 1;
    if (id.size() > 5) id.resize(5);
    const std::string category = id == "0" ? std::string() : id.substr(0, 3);
    if (slot_code() == "900") {
        const bool seated = (cs_main::gui_state == "inv_player" && cs_body::sit_state > 0) ||
                            (cs_main::gui_state == "inv_chara" && cs_chara::sit_state > 0);
        cell_lock = (category == "300" || category == "310" || seated) ? 1 : 0;
    } else if (slot_code() == "903" && category == "904") {
        cell_lock = 1;
    }
    engine::set_active(owner().find_child("cell_lock"), cell_lock == 1);
    auto* corner = owner().get_in_children<engine::text>(true);
    if (corner) {
        corner->alignment = engine::text_anchor::upper_right;
        corner->font_size = corner_size;
        // The order matters: a stack of two or more shows its count before the photo and zoom
        // cases are tried.
        if (count >= 2 && fields::listed(cs_main::stack_allow, category)) {
            corner->value = std::to_string(count);
        } else if (category == "909") {
            corner->value = std::to_string(count);
            corner->alignment = engine::text_anchor::middle_center;
            corner->font_size = photo_number_size;
        } else if (!fields::listed(cs_main::zoom_allow, category) &&
                   !fields::listed(cs_main::zoom_allow, id)) {
            corner->value.clear();
        } else {
            corner->value = "◥";
        }
    }
    auto* img = engine::component_on<engine::image>(owner().find_child("cell_img"));
    if (id == "0") {
        if (img) {
            img->sprite.clear();
            img->colour = engine::colour{1.0f, 1.0f, 1.0f, 0.0f};
        }
        if (cell_value != "0") cell_value = "0";
        co_return;
    }
    const std::string path = "item/i" + id;
    engine::resources::async_load<engine::sprite> load =
        engine::resources::load_async<engine::sprite>(path);
    while (!load.done()) co_await engine::next_frame();
    if (!img) co_return;
    img->colour = engine::colour::white;
    if (load.get()) {
        img->sprite = path;
        co_return;
    }
    const cs_main* m = cs_main::manager();
    img->sprite = m ? m->spr_no_item : std::string();
    if (corner) corner->value = id;
}

}  // namespace game
