/*
 * Rebuilds the model on a display spot from the stored value of its slot. f_spawn_top resolves the
 * slot, removes the earlier model, looks up the item's entry and then runs a fixed chain: choose a
 * template, instantiate, place, dress, add a second portion, add a pick-up. The second portion is
 * cloned from the model once it is dressed, and before the pick-up is attached, so the clone
 * carries no pick-up of its own. Special cases hang on the category, the value's first three
 * characters, and on the name of the spot's array.
 */
#include "game/items/cs_spawn_top.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/text.h"
#include "engine/data/data_folder.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/core/item_value.h"
#include "game/interaction/cs_action.h"
#include "game/items/item_fields.h"
#include "game/looks/item_look.h"
#include "game/town/cs_cafe.h"
#include "game/town/cs_screen.h"
#include "game/world/cs_fruit_spawn.h"

namespace game {

namespace {

using engine::object;
using engine::vec3;

constexpr const char* box_model = "collect/obj_box_small";
constexpr const char* box_texture = "collect/tex_box";
constexpr float shelf_size = 0.25f;       // units: the largest half-size a shelf takes
constexpr float model_units = 100.0f;     // a display model's mesh units per world unit
constexpr float table_forward = 0.21f;    // units
constexpr float portion_forward = 0.42f;  // units
constexpr float photo_scale = 5.0f;       // a framed photo, times its model's own size
constexpr int home_table_rack = 2;

// Gives a pointer into the stored array itself, not a copy. An index below zero or past the end is
// logged and gives null, on which f_spawn_top stops before it touches the model already shown.
template <class A>
std::string* at(A& array, int i, const std::string& who) {
    if (i >= 0 && i < static_cast<int>(array.size())) return &array[static_cast<std::size_t>(i)];
    engine::log::warn("display spot '", who, "': slot ", i,
                      " is outside its array; it shows nothing");
    return nullptr;
}

bool listed(const auto& list, std::string_view v) { return item_fields::listed(list, v); }

// The entry of a uid in the document its first digit chooses; empty when there is none.
pugi::xml_node entry_of(const std::string& uid) {
    // The loop below subtracts '0' without checking for digits, so it leans on this test. The text
    // "30012" becomes the number 30012.
    if (!item_value::is_uid(uid)) return {};
    int number = 0;
    for (const char ch : uid) number = number * 10 + (ch - '0');
    return cs_main::index(cs_main::item_document(uid)).find_number(number);
}

// Keeps a missing element apart from an empty one: the first gives nullopt, the second an empty
// string. choose_model and dress decide by presence alone.
std::optional<std::string> child_text(pugi::xml_node item, const char* name) {
    const pugi::xml_node n = item.child(name);
    if (!n) return std::nullopt;
    return std::string(n.text().get());
}

// A missing colour is normal and turns grey silently; one that cannot be parsed is logged and
// turns grey as well, so the entry holds a usable colour in both cases.
engine::colour colour_or_grey(const std::optional<std::string>& text, const std::string& uid) {
    if (!text) return item_look::item_grey;
    if (const auto parsed = engine::parse_html_colour(*text)) return *parsed;
    engine::log::warn("item '", uid, "' has a colour that does not read: '", *text,
                      "'; it is shown grey");
    return item_look::item_grey;
}

float lowest_vertex(const engine::mesh& m) {
    // Without this, an empty mesh would return infinity and place() would move the model
    // infinitely far down.
    if (m.positions.empty()) return 0.0f;
    float low = std::numeric_limits<float>::infinity();
    for (const vec3& p : m.positions) low = std::min(low, p.y);
    return low;
}

// The copy lets dress() set colours and textures without changing the material other objects
// share. A null source gives a default material, so the result can be used without a test.
std::shared_ptr<engine::material> copy_of(const std::shared_ptr<const engine::material>& m) {
    return m ? std::make_shared<engine::material>(*m) : std::make_shared<engine::material>();
}

// Only these five digits may become part of the picture's file name in dress(). The default "0"
// and other stored text read no file.
bool photo_number(const std::string& n) {
    return n == "1" || n == "2" || n == "3" || n == "4" || n == "5";
}

}  // namespace

// The texts stay optional because their presence is a decision: outside the house categories a
// missing tex or file forces the box, and tex2 or mat2 asks for a second material.
struct cs_spawn_top::entry {
    std::optional<std::string> tex, tex2, file, mat, mat2;
    engine::colour colour1, colour2;
};

void cs_spawn_top::on_start() { f_spawn_top(); }

std::string* cs_spawn_top::slot() {
    const std::string& who = owner().name;
    // The home table is a fixed rack, so rack_id is ignored here, as it is for the ema, cafe and
    // house arrays.
    if (array_ref == "table_array")
        return at(cs_main::storage.racks[home_table_rack].items, array_id, who);
    if (array_ref == "ema_array") return at(cs_main::storage.ema, array_id, who);
    if (array_ref == "cafe_array") return at(cs_cafe::cafe_array, array_id, who);
    if (array_ref == "cafecook_array") return at(cs_cafe::cafecook_array, array_id, who);
    if (array_ref == "house_array") return at(cs_main::storage.house, array_id, who);
    if (array_ref != "rack_array" && array_ref != "cook_array") return nullptr;
    // 0 is the default of a spot that has been given no rack, so this case stays silent, while a
    // rack past the end is logged.
    if (rack_id < 1) return nullptr;
    if (rack_id >= static_cast<int>(cs_main::storage.racks.size())) {
        engine::log::warn("display spot '", who, "': rack ", rack_id,
                          " does not exist; it shows nothing");
        return nullptr;
    }
    return at(cs_main::storage.racks[static_cast<std::size_t>(rack_id)].items, array_id, who);
}

// The icon sits beside the spot, under one of two differently named triggers. f_spawn_top shows it
// when the table slot is empty and place() hides it once an item stands there.
object* cs_spawn_top::table_icon() const {
    object* parent = owner().parent();
    if (!parent) return nullptr;
    object* icon = parent->find_child("trigger_table/obj_ico");
    return icon ? icon : parent->find_child("trigger_2table/obj_ico");
}

void cs_spawn_top::f_spawn_top() {
    std::string* slot_value = slot();
    if (!slot_value) return;
    const std::string value = *slot_value;
    // The old model goes before the tests below, so a slot that now holds "0" or an unknown item
    // also loses what it showed.
    if (object* old = owner().find_child("obj_spawned")) world().destroy(old);
    mesh_bottom = std::numeric_limits<float>::infinity();
    std::string photo = "0";
    if (value.size() > 5) {
        const std::vector<std::string> parts = engine::split(value, '/');
        // With "90901/0/3" the photo is "3"; a value with fewer than three parts keeps "0".
        if (parts.size() > 2) photo = parts[2];
    }
    if (array_ref == "table_array" && value == "0") engine::set_active(table_icon(), true);
    if (value == "0") return;

    const std::string uid(item_value::uid(value));
    const std::string category(item_value::category(value));
    const pugi::xml_node item = entry_of(uid);
    if (!item) return;
    const entry e{child_text(item, "tex"),
                  child_text(item, "tex2"),
                  child_text(item, "file"),
                  child_text(item, "mat"),
                  child_text(item, "mat2"),
                  colour_or_grey(child_text(item, "color"), uid),
                  colour_or_grey(child_text(item, "color2"), uid)};
    bool box = false;
    object* tmpl = choose_model(e, uid, category, box);
    if (!tmpl) return;
    const engine::transform& t = owner().transform();
    object* o = world().instantiate(*tmpl, t.position(), t.rotation());
    if (!o) return;
    o->set_parent(&owner());
    o->name = "obj_spawned";
    place(*o, value, category);
    dress(*o, e, category, box, photo);
    second_portion(*o, category);
    food_pickup(*o, value, category);
}

// Sets `box` to tell dress() to ignore the item's own look. House categories skip both box tests
// and turn into the box only when their model cannot load. A house item without a file takes the
// box model with `box` still false, so it keeps its own colours. The result is null when the box
// cannot load either, and the rebuild stops there.
object* cs_spawn_top::choose_model(const entry& e, const std::string& uid,
                                   const std::string& category, bool& box) {
    const std::optional<std::string>& file = e.file;
    const bool house = listed(cs_main::house_allow, category);
    if (!house) {
        if (!e.tex || !file) {
            // Having a texture and a model is not enough: the category or the uid must be in
            // zoom_allow, or the category in shelf_disallow, for the item's own model to be used.
            box = true;
        } else if (!listed(cs_main::zoom_allow, category) && !listed(cs_main::zoom_allow, uid) &&
                   !listed(cs_main::shelf_disallow, category)) {
            box = true;
        }
    }
    object* tmpl = nullptr;
    if (!box) {
        tmpl = item_look::template_at(file.value_or(box_model), "display spot " + owner().name);
        if (!tmpl) box = true;  // a model that cannot load shows the box
    }
    if (tmpl && !house && !listed(cs_main::shelf_disallow, category)) {
        const auto* r = tmpl->get_in_children<engine::renderer>(true);
        // This measures the half-diagonal of the bounds, not the longest side: extents of 0.15 on
        // each axis give about 0.26, over the 0.25 limit, so the box is shown. Categories in
        // shelf_disallow skip the test.
        if (r && engine::magnitude(r->world_bounds().extents) > shelf_size) box = true;
    }
    if (box) tmpl = item_look::template_at(box_model, "display spot " + owner().name);
    return tmpl;
}

// Runs after the model has become a child of the spot, so local scale and angles count from the
// spot. Later steps build on the position left by earlier ones, except for categories 946 and 909,
// which start again from the spot.
void cs_spawn_top::place(object& o, const std::string& value, const std::string& category) {
    const bool house = array_ref == "house_array";
    engine::transform& ot = o.transform();
    const engine::transform& t = owner().transform();
    if (category == "941" && house) {
        ot.set_local_scale(t.local_scale());
        if (value.size() > 5)
            if (auto* curtains = engine::component_on<cs_action>(o.find_child("trigger_action")))
                curtains->f_curtains_start(item_value::field(value, 1, 0));
    }
    if (auto* plant = o.get<cs_fruit_spawn>(); plant && house) plant->f_spawn();
    if (category == "947") ot.set_local_euler_angles({15.0f, 0.0f, 0.0f});
    if (const auto* r = o.get<engine::mesh_renderer>(); r && r->mesh_data) {
        // Moves the model so that its lowest vertex rests at the spot's height: a lowest y of
        // -0.002 lifts it by 100 * 0.002 = 0.2 units. Only a mesh on the model's root object
        // counts; with the mesh on a child there is no shift.
        mesh_bottom = lowest_vertex(*r->mesh_data);
        // These keep their own origin at the spot, since a bottom of 0 makes the shift below zero.
        if (array_ref == "ema_array" || category == "941" || category == "945") mesh_bottom = 0.0f;
        ot.set_position(ot.position() - vec3(0.0f, model_units * mesh_bottom, 0.0f));
    }
    engine::set_active(o.find_child("scale"), false);
    if (array_ref == "table_array") {
        engine::set_active(table_icon(), false);
        // Other items go 0.21 forward, midway between the two places of category 330, whose first
        // portion stays at the spot and whose second goes 0.42 forward.
        if (category != "330") ot.set_position(ot.position() + t.forward() * table_forward);
    }
    if (!house) return;
    // Centres the model between this spot and the sibling spot with the next array_id. Without
    // such a sibling it stays where it is.
    if (category == "944") {
        const cs_spawn_top* next = nullptr;
        if (object* parent = owner().parent())
            for (object* c : parent->children())
                if (c->name.find("obj_spawn_top") != std::string::npos)
                    if (auto* s = c->get<cs_spawn_top>(); s && s->array_id == array_id + 1)
                        next = s;
        if (next) {
            // Half the way to the neighbour's spot, in world units whatever the spots' scale.
            const vec3 d = t.inverse_transform_point(next->transform().position());
            // Depth is left out of the distance. A neighbour 2 local units away under a scale of
            // 0.5 gives a shift of 2 * 0.5 / 2 = 0.5 world units, taken along the model's own
            // right.
            const float shift = engine::magnitude(vec3(d.x, d.y, 0.0f)) * t.lossy_scale().x / 2.0f;
            ot.set_position(ot.position() + ot.right() * shift);
        }
    } else if (category == "946") {
        // Set from the spot's position rather than the model's, which discards the lowest-vertex
        // shift made above; the same holds for category 909 below.
        ot.set_position(t.position() + ot.up() * 1.7f - ot.forward() * 0.45f);
    } else if (category == "909") {
        ot.set_position(t.position() + ot.up() * 1.6f - ot.forward() * 0.449f);
    }
    // Furniture in house slot 7 gives its nested spots rack_id 7, so their "rack_array" slots
    // resolve to racks[7]. Only direct children are reached, so a nested spot placed deeper would
    // keep its own rack.
    for (object* c : o.children())
        if (c->name.find("obj_spawn_top") != std::string::npos)
            if (auto* nested = c->get<cs_spawn_top>()) nested->rack_id = array_id;
}

// Builds the material list in stages: a default first entry, then the entry's own materials, then
// textures. For the box the entry is ignored, leaving grey and the box texture. Only the first
// renderer found is dressed.
void cs_spawn_top::dress(object& o, const entry& e, const std::string& category, bool box,
                         const std::string& photo) {
    auto* r = o.get_in_children<engine::renderer>(true);
    if (!r) return;
    const std::string who = "display spot " + owner().name;
    const engine::colour grey = item_look::item_grey;
    const engine::colour colour1 = box ? grey : e.colour1;
    const engine::colour colour2 = box ? grey : e.colour2;
    const std::string tex_path = box ? box_texture : e.tex.value_or(box_texture);
    const auto texture = item_look::texture_at(tex_path, who);
    const cs_main* m = cs_main::manager();

    // Every entry written below is a fresh copy, so the shared list is read without copies.
    std::vector<std::shared_ptr<engine::material>> list = r->shared_materials;
    if (list.empty()) list.resize(1);
    list[0] = copy_of(m ? m->mat_item : nullptr);
    std::shared_ptr<const engine::texture> texture2;
    if (!box) {
        const auto &tex2 = e.tex2, &mat = e.mat, &mat2 = e.mat2;
        if (tex2) texture2 = item_look::texture_at(*tex2, who);
        if (mat) {
            list[0] = copy_of(item_look::material_at(*mat, who));
            list[0]->set_color(colour1);
        }
        // A model with a single material has no second entry, and the writes to list[1] below need
        // one.
        if (list.size() < 2 && (mat2 || tex2 || category == "909")) list.resize(2);
        if (mat2) {
            list[1] = copy_of(item_look::material_at(*mat2, who));
            list[1]->set_color(colour2);
        }
        // Category 909 takes mat_item2 even when mat2 was just applied, because its second
        // material carries the photo. Other items take it only when they have a second texture but
        // no second material.
        if (category == "909" || (!mat2 && tex2)) {
            list[1] = copy_of(m ? m->mat_item2 : nullptr);
            list[1]->set_color(colour2);
        }
    }
    for (auto& entry : list)
        if (!entry) entry = std::make_shared<engine::material>();
    list[0]->set_main_texture(texture);
    list[0]->set_color(colour1);
    if (texture2 && list.size() > 1) list[1]->set_main_texture(texture2);
    if (!box && category == "909" && list.size() > 1) {
        std::shared_ptr<engine::texture> picture;
        if (photo_number(photo))
            if (auto bytes = engine::data_folder::read_bytes("tuzk_scr0" + photo + ".png"))
                picture = engine::texture::decode(*bytes, engine::texture_format::rgb24, true);
        // With no valid photo number or no readable file the picture is null, and it replaces any
        // tex2 texture set just above.
        list[1]->set_main_texture(picture);
        if (array_ref == "house_array")
            o.transform().set_local_scale(o.transform().local_scale() * photo_scale);
    }
    r->set_materials(std::move(list));
}

// A second serving for the partner: at the home table whenever there is one, in the cafe only
// while the customer on the neighbouring screen is the player, and at no other kind of spot.
void cs_spawn_top::second_portion(object& o, const std::string& category) {
    if (category != "330" || cs_main::player.gfref == no_partner) return;
    if (array_ref == "cafe_array") {
        object* parent = owner().parent();
        const auto* screen =
            engine::component_on<cs_screen>(parent ? parent->find_child("obj_screen") : nullptr);
        const object* customer = screen ? screen->customer_ref.get() : nullptr;
        if (!customer || customer->name != "obj_player") return;
    } else if (array_ref != "table_array") {
        return;
    }
    const engine::transform& t = owner().transform();
    object* copy =
        world().instantiate(o, t.position() + t.forward() * portion_forward, t.rotation());
    if (!copy) return;
    // Hung under the first portion rather than the spot, so it belongs to "obj_spawned" and is not
    // a separate child of the spot.
    copy->set_parent(&o);
    copy->transform().set_local_scale(t.local_scale());
}

// Makes food takeable at cook and cafecook spots, and at cafe spots only while the cafe job is
// running. Without a template the food is still shown but cannot be picked up.
void cs_spawn_top::food_pickup(object& o, const std::string& value, const std::string& category) {
    if (category != "300" && category != "310" && category != "330") return;
    const bool cooking = array_ref == "cook_array" || array_ref == "cafecook_array";
    if (!cooking && !(array_ref == "cafe_array" && cs_main::vr == vr_cafe_job)) return;
    cs_main* m = cs_main::manager();
    object* tmpl = m ? m->pf_item_obtain.get() : nullptr;
    if (!tmpl) {
        engine::log::warn("display spot '", owner().name, "': no pick-up template; the food stays");
        return;
    }
    const engine::transform& t = owner().transform();
    object* pickup = world().instantiate(*tmpl, t.position(), t.rotation());
    if (!pickup) return;
    pickup->set_parent(&o);
    pickup->name = "pf_item_obtain";
    if (auto* spot = pickup->get<cs_action>()) {
        spot->action = "obtain";
        // The whole stored value is handed over, not just the uid, so the fields behind the first
        // slash go with it.
        spot->obtain = value;
    }
}

void cs_spawn_top::f_daily_update() {
    // Works on the plant already standing and rebuilds nothing; an empty spot or a model without
    // the plant component is left alone.
    if (auto* plant = engine::component_on<cs_fruit_spawn>(owner().find_child("obj_spawned")))
        plant->f_grow();
}

}  // namespace game
