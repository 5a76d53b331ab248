// Rigid worn items: each is made from its item's template at a bone (or a slot point of the
// hair), attached keeping its world pose, then placed by a fixed local offset in the bone's
// units (the armature is at scale 100, so offsets are a hundredth of what they look). Hats
// and single accessories are scaled for the head before they are attached, so a smaller body
// wears a smaller hat.
#include <string>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "game/core/codes.h"
#include "game/core/item_value.h"
#include "game/looks/attach.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"
#include "game/looks/cs_hair.h"
#include "game/looks/item_look.h"

namespace game {

namespace {

// Makes, places and colours the rigid things a character wears on head, back, tail and arms. A
// change destroys the slot's old object, gathers the new item's look, instantiates the template at
// a bone or hair point, parents and places it, and then sets layer and materials. The object
// fields record what is worn and are how the next change finds what to destroy, so they are filled
// straight after instantiation. The hair has to be there before paired items are put on, because
// its slot points say where they go.
const engine::vec3 head_offset{0.0f, 0.0008f, 0.0004f};
const engine::vec3 square_hat_offset{0.0f, 0.00204f, 0.0004f};  // "pf_sq" sits higher
const engine::vec3 tail_offset{0.0f, 0.0004f, -0.00015f};
const engine::vec3 tail_turn{70.0f, 0.0f, 0.0f};  // degrees
const engine::vec3 back_offset{0.0f, 0.0011f, -0.0008f};
const engine::vec3 staff_offset{0.001f, 0.002f, -0.0007f};
const engine::vec3 staff_turn{0.0f, -10.0f, 50.0f};  // degrees
// The x of both wrist offsets is meant for the right arm. change_wrist negates it for the left, so
// 0.00001 becomes -0.00001.
const engine::vec3 upper_wrist_offset{0.00001f, 0.0012f, 0.0f};
const engine::vec3 wrist_offset{0.00001f, 0.0018f, 0.00004f};

// An empty slot keeps "0" as its category, which matches none of the three-digit cases tested
// below.
std::string category_of(const std::string& uid) {
    return uid == "0" ? "0" : std::string(item_value::category(uid));
}

// Reaches the object and its direct children; anything deeper keeps the layer it has.
void layer_with_children(engine::object& o, int layer) {
    o.set_layer(layer);
    for (engine::object* c : o.children()) c->set_layer(layer);
}

// The first object named `name` in a breadth-first walk of the subtree, the root first.
engine::object* find_deep(engine::object* root, std::string_view name) {
    // A null root is accepted because f_change_hat2 passes the hair without testing it.
    if (!root) return nullptr;
    std::vector<engine::object*> queue{root};
    // The queue grows while it is read. An index stays valid when push_back moves the storage,
    // where an iterator would not.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        if (queue[i]->name == name) return queue[i];
        for (engine::object* c : queue[i]->children()) queue.push_back(c);
    }
    return nullptr;
}

engine::object* hair_of(const cs_customize* looks) {
    return looks ? looks->obj_hair.get() : nullptr;
}

}  // namespace

// All that is needed to make and colour one item, gathered before anything is instantiated. tmpl
// is a plain pointer that is not owned here, and it is set in each look that rigid_look_of
// returns. mat and colour stay empty unless they were asked for and the item has them.
struct cs_clothes::rigid_look {
    std::string uid, category, template_name;
    engine::object* tmpl = nullptr;
    texture_ptr texture;
    std::shared_ptr<const engine::material> mat;
    std::optional<engine::colour> colour;
};

namespace {

// The item's look, or nothing (logged) when it has no texture or its template is missing.
std::optional<cs_clothes::rigid_look> rigid_look_of(const std::string& uid, std::string_view who,
                                                    bool with_material) {
    const item_look::look_fields* item = item_look::look(uid);
    if (!item || !item->tex) {
        engine::log::warn(who, ": item '", uid, "' has no entry with a texture; nothing is worn");
        return std::nullopt;
    }
    cs_clothes::rigid_look look;
    look.uid = uid;
    look.category = category_of(uid);
    // An item without a file is looked up under an empty name; a null template ends the look, so
    // make_item can dereference tmpl.
    look.tmpl = item_look::template_at(item->file.value_or(""), who);
    if (!look.tmpl) return std::nullopt;
    look.template_name = look.tmpl->name;
    look.texture = item_look::texture_at(*item->tex, who);
    // Tail items pass false here, so they carry no material or colour of their own and dress_rigid
    // gives them the shared material when there is one.
    if (with_material) {
        if (item->mat) look.mat = item_look::material_at(*item->mat, who);
        if (item->color) look.colour = item_look::colour(uid, "color", item_look::item_grey);
    }
    return look;
}

}  // namespace

// The new object starts with the bone's world position and rotation but is not parented here;
// callers do that, and the order matters to them because scale is set before or after it.
engine::object* cs_clothes::make_item(const rigid_look& look, engine::object* at) {
    if (!at) {
        engine::log::warn("cs_clothes on '", owner().name, "': no bone for item '", look.uid,
                          "'; nothing is worn");
        return nullptr;
    }
    const auto& t = at->transform();
    return world().instantiate(*look.tmpl, t.position(), t.rotation());
}

void cs_clothes::dress_rigid(engine::object& item, const rigid_look& look, bool use_colour) const {
    auto* r = item.get_in_children<engine::renderer>(true);
    if (!r) return;
    // The content's list: first_material() below makes the renderer's own copies of what ends
    // up in it, so no copy is made of a slot that is replaced first.
    material_list list = r->shared_materials;
    // A renderer without materials gets a blank one, so that slot 0 exists for the lines below.
    if (list.empty()) list.push_back(std::make_shared<engine::material>());
    // Later assignments win: the item's own material comes before the shared mat_item, and that
    // before the template's. The item's material is copied, so the texture and colour set below do
    // not reach the loaded one.
    if (mat_item) list[0] = mat_item;
    if (look.mat) list[0] = std::make_shared<engine::material>(*look.mat);
    r->set_materials(list);
    engine::material* own = r->first_material();
    if (!own) return;
    own->set_main_texture(look.texture);
    // Without a colour the material keeps the one it came with.
    if (use_colour && look.colour) own->set_color(*look.colour);
}

// The scale is the character's present scale divided by the default height. With a default y of
// 0.9 and a present scale of 0.45 the ratio is 0.5, or 50 with times_100.
void cs_clothes::head_scale(engine::object& item, bool times_100) const {
    const auto* looks = customize();
    // A missing or zero default counts as 1, which avoids a division by zero.
    const float base = looks && looks->default_scale.y != 0.0f ? looks->default_scale.y : 1.0f;
    const float factor = times_100 ? 100.0f : 1.0f;
    item.transform().set_local_scale(owner().transform().local_scale() * factor / base);
}

void cs_clothes::f_change_hat(const std::string& id) {
    const std::string uid(item_value::uid(id));
    // Both objects go before the new item is looked up. An item without a look therefore leaves
    // the head bare, and changing from a pair to a single hat leaves no second piece behind.
    world().destroy(obj_hat);
    world().destroy(obj_hat2);
    if (uid == "0") return;
    const auto look = rigid_look_of(uid, "hat", true);
    if (!look) return;
    pf_hat = look->tmpl;
    tex_hat = look->texture;
    engine::object* head = head_bone.get();
    // Category "520" is a pair worn on the hair. If either point or the head bone is missing,
    // neither piece is made.
    if (look->category == "520") {
        const auto* looks = customize();
        engine::object* hair = looks ? looks->obj_hair.get() : nullptr;
        engine::object* slot0 = hair ? hair->find_child("slot0") : nullptr;
        engine::object* slot1 = hair ? hair->find_child("slot1") : nullptr;
        if (!slot0 || !slot1 || !head) return;
        obj_hat = make_item(*look, slot0);
        obj_hat2 = make_item(*look, slot1);
        for (engine::object* o : {obj_hat.get(), obj_hat2.get()}) {
            if (!o) continue;
            o->set_parent(head, true);
            // Set after parenting, so it is the scale relative to the head bone; parenting with
            // the world pose kept would otherwise work out a different one.
            o->transform().set_local_scale(engine::vec3(1.0f));
            o->set_layer(clothes_layer);
            dress_rigid(*o, *look, true);
        }
        return;
    }
    engine::object* hat = make_item(*look, head);
    obj_hat = hat;
    if (!hat) return;
    hat->name = look->template_name;
    const bool square = hat->name == "pf_sq";
    // The hat keeps its world size when attached, so its local scale depends on the head's.
    // Setting the head to 1 first makes the result the same whatever scale the bone had.
    head->transform().set_local_scale(engine::vec3(1.0f));
    // "pf_sq" takes the body's ratio as it is; the other hats take a hundred times that.
    head_scale(*hat, !square);
    attach_at(*hat, *head, square ? square_hat_offset : head_offset, engine::identity_quat());
    layer_with_children(*hat, clothes_layer);
    dress_rigid(*hat, *look, true);
}

void cs_clothes::f_change_acc(const std::string& id) {
    const std::string uid(item_value::uid(id));
    world().destroy(obj_acc);
    world().destroy(obj_hat3);
    world().destroy(obj_hat4);
    const std::string category = category_of(uid);
    // These two categories put nothing on the head here, but whatever accessory was worn before
    // has already been removed.
    if (uid == "0" || category == "903" || category == "904") return;
    if (category == "520") return f_change_hat2(uid);
    const auto look = rigid_look_of(uid, "accessory", true);
    if (!look) return;
    pf_acc = look->tmpl;
    tex_acc = look->texture;
    engine::object* head = head_bone.get();
    engine::object* acc = make_item(*look, head);
    obj_acc = acc;
    if (!acc) return;
    acc->name = look->template_name;
    head->transform().set_local_scale(engine::vec3(1.0f));
    head_scale(*acc, true);
    attach_at(*acc, *head, head_offset, engine::identity_quat());
    layer_with_children(*acc, clothes_layer);
    dress_rigid(*acc, *look, true);
}

// Does not destroy an earlier pair itself; f_change_acc has done so before it calls this.
void cs_clothes::f_change_hat2(const std::string& id) {
    const std::string uid(item_value::uid(id));
    const auto look = rigid_look_of(uid, "accessory pair", true);
    if (!look) return;
    pf_hat = look->tmpl;
    tex_hat = look->texture;
    const auto* looks = customize();
    engine::object* hair = looks ? looks->obj_hair.get() : nullptr;
    // A side whose point the hair lacks goes without.
    const std::pair<const char*, engine::ref<engine::object>*> sides[] = {{"slot3", &obj_hat3},
                                                                          {"slot4", &obj_hat4}};
    for (const auto& [point_name, field] : sides) {
        // Searched at any depth of the hair, and each side on its own, so hair with only one of
        // the points still wears one piece.
        engine::object* point = find_deep(hair, point_name);
        if (!point) continue;
        engine::object* o = make_item(*look, point);
        *field = o;
        if (!o) continue;
        // The parent is the hair's point, not the head as for the "520" hat, so the piece follows
        // the hair.
        o->set_parent(point, true);
        o->transform().set_local_scale(engine::vec3(1.0f));
        o->set_layer(clothes_layer);
        dress_rigid(*o, *look, true);
    }
}

void cs_clothes::f_change_tail(const std::string& id) {
    const std::string uid(item_value::uid(id));
    // The hair is rebuilt before the item goes: a backpack bends the hair onto itself.
    if (obj_tail) {
        if (auto* looks = customize()) looks->f_hair_rebuild();
        world().destroy(obj_tail);
    }
    if (uid == "0") return;
    const auto look = rigid_look_of(uid, "tail item", false);
    if (!look) return;
    pf_tail = look->tmpl;
    tex_tail = look->texture;
    // Back items start at the tail bone as well and are moved to the chest below, so without a
    // tail bone neither kind is made.
    engine::object* tail = make_item(*look, tail_bone.get());
    obj_tail = tail;
    if (!tail) return;
    if (look->category == "810") {
        // tail_bone can be dereferenced here because make_item returns null when it is missing,
        // and that case has already left.
        attach_at(*tail, *tail_bone, tail_offset, engine::euler(tail_turn));
    } else if (look->category == "811" && body_chest) {
        const bool staff = look->template_name == "obj_staff";
        attach_at(*tail, *body_chest, staff ? staff_offset : back_offset,
                  staff ? engine::euler(staff_turn) : engine::identity_quat());
        // Comes after attach_at, so f_randoseru receives the pack already in its place on the
        // chest.
        if (look->template_name == "obj_randoseru")
            if (auto* hair = engine::component_on<cs_hair>(hair_of(customize())))
                hair->f_randoseru(*tail);
    }
    layer_with_children(*tail, clothes_layer);
    dress_rigid(*tail, *look, false);
}

void cs_clothes::f_change_wrist_l(const std::string& id) { change_wrist(id, true); }
void cs_clothes::f_change_wrist_r(const std::string& id) { change_wrist(id, false); }

void cs_clothes::change_wrist(const std::string& id, bool left) {
    const std::string uid(item_value::uid(id));
    // A reference to the field, so that the destroy and the assignment below both act on the
    // chosen side.
    engine::ref<engine::object>& obj = left ? obj_wrist_l : obj_wrist_r;
    world().destroy(obj);
    if (uid == "0") return;
    const auto look = rigid_look_of(uid, left ? "left wrist" : "right wrist", true);
    if (!look) return;
    (left ? pf_wrist_l : pf_wrist_r) = look->tmpl;
    (left ? tex_wrist_l : tex_wrist_r) = look->texture;
    engine::object* forearm = (left ? body_forearm_l : body_forearm_r).get();
    engine::object* upper = (left ? body_upper_arm_l : body_upper_arm_r).get();
    const bool on_upper_arm = look->category == "551";
    engine::object* bone = on_upper_arm ? upper : forearm;
    // Made at the forearm even for a "551" band, which attach_at then puts on the upper arm;
    // without a forearm nothing is made.
    engine::object* item = make_item(*look, forearm);
    // Stored before the test below, so that the next change can still destroy the object after an
    // early return.
    obj = item;
    if (!item || !bone) return;
    layer_with_children(*item, clothes_layer);
    engine::vec3 offset = on_upper_arm ? upper_wrist_offset : wrist_offset;
    if (left) offset.x = -offset.x;
    attach_at(*item, *bone, offset, engine::identity_quat());
    dress_rigid(*item, *look, true);
    // Long sleeves cover all but the upper-arm bands.
    if (!wrist_visible && !on_upper_arm) item->set_active(false);
}

// Only a "510" hat is hidden, judged by the record and not by the object. It is switched off and
// not destroyed, so f_restore_hat can simply show it again.
void cs_clothes::f_hide_hat() {
    const std::string& hat = slot_record()[hat_slot];
    if (category_of(std::string(item_value::uid(hat))) == "510") engine::set_active(obj_hat, false);
}

void cs_clothes::f_restore_hat() {
    engine::set_active(obj_hat, true);
    engine::set_active(obj_hat2, true);
}

// Here the item is destroyed, so f_restore_tail has to make it anew. The hair is rebuilt first, as
// in f_change_tail.
void cs_clothes::f_hide_tail() {
    if (!obj_tail) return;
    if (auto* looks = customize()) looks->f_hair_rebuild();
    world().destroy(obj_tail);
}

// What returns is the item the record names at that moment, which may differ from the one taken
// off.
void cs_clothes::f_restore_tail() { f_change_tail(slot_record()[tail_slot]); }

}  // namespace game
