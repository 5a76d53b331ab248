/*
 * Applies the choices of a character-creation screen to the player, the girl or the pillow. An id
 * is both the choice and the x its marker slides to, so the lookups turn positions into styles,
 * colours and sizes. The choosers for body, hair and eyes work on the character the camera frames:
 * they store the id in its array, change the model and set the marker's target, and on_update does
 * the sliding. Restoring replays a stored array through the same choosers, and switching the
 * partner ends with such a restore.
 */
#include "game/core/cs_gui_create.h"

#include <algorithm>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/resource/resources.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/core/codes.h"
#include "game/core/cs_gui_title.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/ui_bridge.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"
#include "game/town/cs_npc.h"

namespace game {

namespace {

// These are the indices into the five-element choice arrays, so a new order would give stored ids
// another meaning.
enum chooser { body, hair_style, hair_colour, eye_shape, eye_colour };

constexpr int girl_marker = 96;       // partner and cover markers: the girl, the pink cover
constexpr int pillow_marker = -96;    // the body pillow, any other cover
constexpr float marker_speed = 8.0f;  // fraction of the way per second

// Hair and eye colours sit 128 apart from 46.
std::optional<std::string> colour_at(int id, const std::array<const char*, 6>& names) {
    // Id 302 gives (302 - 46) / 128 = 2, the third name. The lower bound is needed because -82
    // would pass the remainder test and give k = -1.
    if (id < 46 || (id - 46) % 128 != 0) return std::nullopt;
    const int k = (id - 46) / 128;
    if (k >= static_cast<int>(names.size())) return std::nullopt;
    return std::string(names[static_cast<std::size_t>(k)]);
}

// Shapes and styles sit 144 apart from 46.
int step_index(int id) { return id >= 46 && (id - 46) % 144 == 0 ? (id - 46) / 144 : -1; }

void move_marker(engine::object* marker, int target, float dt) {
    if (!marker) return;
    auto* rt = marker->get<engine::rect_transform>();
    if (!rt) return;
    // Covers a share of the remaining distance, so the marker slows as it nears the target: at dt
    // = 0.016 it moves 12.8% of the way. The cap at 1 takes hold from dt = 0.125 and keeps a long
    // frame from overshooting.
    rt->anchored_position.x +=
        (static_cast<float>(target) - rt->anchored_position.x) * std::min(1.0f, dt * marker_speed);
}

void set_shown(engine::object* o, bool on) {
    if (o) o->set_active(on);
}

// A model on a stand stops being pushed around: kinematic, swept ahead, no smoothing.
void pin_body(engine::object& model) {
    if (auto* rb = model.get<engine::rigidbody>()) {
        rb->is_kinematic = true;
        rb->collision_detection = engine::collision_detection_mode::continuous_speculative;
        rb->interpolation = engine::rigidbody_interpolation::none;
    }
}

}  // namespace

// The three positions lie 192 apart and each adds 0.05. For another id there is no size, and the
// caller leaves the body's scale alone.
std::optional<float> cs_gui_create::body_size_of(int id) {
    switch (id) {
        case 46:
            return 0.0f;
        case 238:
            return 0.05f;
        case 430:
            return 0.1f;
        default:
            return std::nullopt;
    }
}

// Id 334 gives step 2 and so "2tail"; the last valid id is 622. An id between steps gives -1 from
// step_index and no style.
std::optional<std::string> cs_gui_create::hair_style_of(int id) {
    static constexpr std::array<const char*, 5> styles{"long", "short", "2tail", "braid",
                                                       "ponytail"};
    const int k = step_index(id);
    if (k < 0 || k >= static_cast<int>(styles.size())) return std::nullopt;
    return std::string(styles[static_cast<std::size_t>(k)]);
}

std::optional<std::string> cs_gui_create::hair_colour_of(int id) {
    return colour_at(id, {"brown", "black", "pink", "yellow", "red", "blue"});
}

// The shape numbers don't follow the order on screen: id 478 is step 3 and gives shape 12.
std::optional<int> cs_gui_create::eye_shape_of(int id) {
    static constexpr std::array<int, 5> shapes{4, 1, 3, 12, 2};
    const int k = step_index(id);
    if (k < 0 || k >= static_cast<int>(shapes.size())) return std::nullopt;
    return shapes[static_cast<std::size_t>(k)];
}

std::optional<std::string> cs_gui_create::eye_colour_of(int id) {
    return colour_at(id, {"blue", "aqua", "brown", "green", "gray", "red"});
}

cs_camera* cs_gui_create::camera() const { return world().find_component<cs_camera>(); }

// Picks the character by which stand the camera targets. Without a camera or a known stand both
// pointers are null. The model can be null while the choices are set, so callers test the two
// separately. The choices point at the member array itself, so writing through them changes the
// stored state.
cs_gui_create::framed cs_gui_create::framed_character() {
    cs_camera* cam = camera();
    if (!cam) return {};
    engine::object* target = cam->camera_target.get();
    if (!target) return {};
    if (target == obj_base.get()) return {obj_player.get(), &active_array};
    if (target == obj_base1.get()) return {npc_girl.get(), &active_array1};
    return {};
}

void cs_gui_create::play_hexagon(engine::object* stand) {
    if (!stand) return;
    engine::object* ps = stand->find_child("ps_hexagon");
    if (!ps) return;
    for (auto* p : ps->get_all_in_children<engine::particle_system>(true)) p->play();
}

// The id is stored and the marker sent there even if no size belongs to it; only the scaling is
// skipped. With no framed character just the marker moves.
void cs_gui_create::f_active_body(int id) {
    const framed f = framed_character();
    if (f.choices) {
        (*f.choices)[body] = id;
        if (f.model) {
            if (auto* b = f.model->get<cs_body>())
                b->f_idle_begin("free");
            else if (auto* n = f.model->get<cs_npc>())
                n->f_idle_begin("free");
            if (auto size = body_size_of(id))
                if (auto* c = f.model->get<cs_customize>()) c->f_body_scale(*size);
        }
        if (cs_camera* cam = camera()) play_hexagon(cam->camera_target.get());
    }
    active_body_target = id;
}

void cs_gui_create::f_active_hair(int id) {
    const framed f = framed_character();
    if (f.choices) {
        (*f.choices)[hair_style] = id;
        // Read before the new style goes on, so that the colour put back below is the one stored
        // for this character.
        const int colour = (*f.choices)[hair_colour];
        active_hcolor_target = colour;
        if (auto style = hair_style_of(id); style && f.model)
            if (auto* c = f.model->get<cs_customize>()) c->f_hair_type(*style);
        // New hair comes in its own colour; the chosen one goes back on.
        f_active_hcolor(colour);
    }
    active_hair_target = id;
}

// An id without a colour name is still stored and moves the marker, but leaves the model's hair as
// it is. The eye choosers below follow the same pattern.
void cs_gui_create::f_active_hcolor(int id) {
    const framed f = framed_character();
    if (f.choices) {
        (*f.choices)[hair_colour] = id;
        if (auto name = hair_colour_of(id); name && f.model)
            if (auto* c = f.model->get<cs_customize>()) c->f_hair_color(*name);
    }
    active_hcolor_target = id;
}

void cs_gui_create::f_active_eyes(int id) {
    const framed f = framed_character();
    if (f.choices) {
        (*f.choices)[eye_shape] = id;
        if (auto shape = eye_shape_of(id); shape && f.model)
            if (auto* c = f.model->get<cs_customize>()) c->f_eyes_type(*shape);
    }
    active_eyes_target = id;
}

void cs_gui_create::f_active_ecolor(int id) {
    const framed f = framed_character();
    if (f.choices) {
        (*f.choices)[eye_colour] = id;
        if (auto name = eye_colour_of(id); name && f.model)
            if (auto* c = f.model->get<cs_customize>()) c->f_eye_color(*name);
    }
    active_ecolor_target = id;
}

// Takes an item uid rather than a marker position. A bad number, an item without a "tex" entry or
// a texture that doesn't load returns before the player's pillow and the marker change, so the
// earlier choice stands. A missing stand or pillow object doesn't stop the choice from being
// stored.
void cs_gui_create::f_active_pillow(std::string id) {
    const auto number = engine::parse_int(id);
    if (!number) return;
    pugi::xml_node item = cs_main::index(cs_main::data_doc::items).find_number(*number);
    pugi::xml_node tex = item ? item.child("tex") : pugi::xml_node();
    if (!tex) return;
    const std::string path(engine::trim(tex.text().as_string()));
    auto texture = path.empty() ? nullptr : engine::resources::load<engine::texture>(path);
    if (!texture) {
        engine::log::warn("pillow cover ", id, ": no texture at '", path, "'");
        return;
    }
    engine::object* stand = obj_base1.get();
    engine::object* pillow = stand ? stand->find_child("npc_pillow") : nullptr;
    if (pillow)
        if (auto* r = pillow->get_in_children<engine::renderer>(true))
            if (engine::material* m = r->first_material()) m->set_main_texture(texture);
    play_hexagon(stand);
    cs_main::player.pillow = id;
    active_pillow_target = id == "90202" ? girl_marker : pillow_marker;
}

// Switches the partner: 0 shows the girl and her menu, any other id the pillow and its menu. The
// restore call in each branch then puts the stored choices back on whichever is shown.
void cs_gui_create::f_active_chara(int id) {
    engine::object* stand = obj_base1.get();
    play_hexagon(stand);
    engine::object* menu = nullptr;
    if (auto* title = get<cs_gui_title>()) menu = title->gui_create_menu.get();
    if (!menu) menu = owner().find_child("gui_create_menu");
    engine::object* pillow = stand ? stand->find_child("npc_pillow") : nullptr;
    engine::object* girl = npc_girl.get();
    if (id != 0) {
        if (menu) {
            set_shown(menu->find_child("create_girl"), false);
            set_shown(menu->find_child("create_pillow"), true);
        }
        set_shown(girl, false);
        set_shown(pillow, true);
        f_array_restore(2);
    } else {
        if (menu) {
            set_shown(menu->find_child("create_girl"), true);
            set_shown(menu->find_child("create_pillow"), false);
        }
        set_shown(girl, true);
        set_shown(pillow, false);
        // The girl is rebuilt, dressed and pinned before she is placed, and her stored choices are
        // applied last, on the finished model.
        if (auto* main = cs_main::manager()) main->f_chara_build();
        if (girl) {
            if (auto* c = girl->get<cs_customize>()) c->f_body_rebuild();
            if (auto* c = girl->get<cs_clothes>()) c->f_clothes_update();
            pin_body(*girl);
            auto* npc = girl->get<cs_npc>();
            if (npc) npc->f_fix_height();
            if (stand) {
                engine::vec3 p = girl->transform().position();
                // Only the height changes: a stand at y = 1.0 and a shoes_offset of 0.1 put her at
                // 1.1, with x and z kept.
                p.y = stand->transform().position().y + (npc ? npc->shoes_offset : 0.0f);
                girl->transform().set_position(p);
            }
        }
        f_array_restore(1);
    }
    cs_main::player.mode = id;
    cs_main::player.gfref = id == mode_pillow ? pillow_partner : created_girl;
    active_chara_target = id == 0 ? girl_marker : pillow_marker;
}

void cs_gui_create::f_label_rows() {
    // Each marker sits in its chooser's row; the row's legend says what the row chooses.
    const std::pair<engine::ref<engine::object> cs_gui_create::*, const char*> rows[] = {
        {&cs_gui_create::gui_active_body, "c_body"},
        {&cs_gui_create::gui_active_hair, "c_hair"},
        {&cs_gui_create::gui_active_hcolor, "c_hcolor"},
        {&cs_gui_create::gui_active_eyes, "c_eyes"},
        {&cs_gui_create::gui_active_ecolor, "c_ecolor"},
        {&cs_gui_create::gui_active_pillow, "c_cover"},
        {&cs_gui_create::gui_active_chara, "c_partner"},
    };
    // The table holds pointers to members, so the current marker is looked up on this object at
    // each call. A marker that is unset or has no parent leaves its row without a new label.
    for (const auto& [marker, key] : rows) {
        engine::object* m = (this->*marker).get();
        engine::object* row = m ? m->parent() : nullptr;
        if (row) ui::set_text(row->find_child("gui_legend"), cs_message::f_gui_string(key));
    }
}

// Id 0 replays the player's choices, 1 the girl's and 2 the pillow cover; another id just renews
// the labels. The choosers act on the framed character, so the camera has to target obj_base
// before 0 and obj_base1 before 1, or the values go to the other character or to none.
void cs_gui_create::f_array_restore(int id) {
    f_label_rows();
    if (id == 2) {
        f_active_pillow(cs_main::player.pillow);
        return;
    }
    if (id != 0 && id != 1) return;
    // Copied first: each chooser writes back into the array it reads.
    const std::array<int, 5> a = id == 0 ? active_array : active_array1;
    f_active_body(a[body]);
    f_active_hair(a[hair_style]);
    f_active_hcolor(a[hair_colour]);
    f_active_eyes(a[eye_shape]);
    f_active_ecolor(a[eye_colour]);
}

// Resets the stored choices alone. Models and markers keep their state until f_array_restore
// replays the arrays.
void cs_gui_create::f_array_reset() {
    cs_main::player.pillow = "90201";
    active_array = player_defaults;
    active_array1 = girl_defaults;
}

void cs_gui_create::on_update() {
    const float dt = engine::time::delta();
    move_marker(gui_active_body.get(), active_body_target, dt);
    move_marker(gui_active_eyes.get(), active_eyes_target, dt);
    move_marker(gui_active_hair.get(), active_hair_target, dt);
    move_marker(gui_active_chara.get(), active_chara_target, dt);
    move_marker(gui_active_pillow.get(), active_pillow_target, dt);
    // The colour markers also turn as they slide (degrees from their x).
    for (auto [marker, target] : {std::pair{gui_active_hcolor.get(), active_hcolor_target},
                                  std::pair{gui_active_ecolor.get(), active_ecolor_target}}) {
        move_marker(marker, target, dt);
        if (!marker) continue;
        if (auto* rt = marker->get<engine::rect_transform>()) {
            // The turn follows the marker's current x, not its target, so it rolls along with the
            // slide: x = 46 gives -23 degrees, 92 gives 0 and 302 gives 105.
            const float angle = rt->anchored_position.x * 0.5f - 46.0f;
            marker->transform().set_local_euler_angles({0.0f, 0.0f, angle});
        }
    }
}

}  // namespace game
