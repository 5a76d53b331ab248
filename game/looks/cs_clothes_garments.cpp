// Skinned garments: a shirt or dress, a skirt, shoes. Each template carries its own armature
// under "metarig" with the body's bone names; every bone of the map is laid exactly on its
// body bone and made its child, so the body's animation moves the garment's mesh. The grafted
// bones then live under the body, so taking a garment off destroys each of them through its
// field before the garment object.
#include <span>
#include <string>
#include <vector>

#include "engine/anim/skinned_mesh_renderer.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "game/core/codes.h"
#include "game/core/item_value.h"
#include "game/looks/attach.h"
#include "game/looks/bone_walk.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"
#include "game/looks/cs_skirt.h"
#include "game/looks/item_look.h"

namespace game {

using bone_field = engine::ref<engine::object> cs_clothes::*;

// The values index the has[] array in find_garment_bones, so required must stay first and a new
// group needs a longer array there. The optional groups are worn as a whole or left out: the first
// row of the group decides for the rest.
enum class bone_group { required, sleeves, ring1, ring2 };

// One row ties a bone of the garment to a body bone and to the field that will hold it. The fields
// are member pointers, so one set of loops serves shirt, skirt and shoes. Rows of one group must
// stand together, because a change of group from one row to the next is what marks a key.
struct cs_clothes::graft_bone {
    const char* path;  // under the garment
    bone_field body;
    bone_field garment;
    bone_group group;
};

namespace {

using c = cs_clothes;
using g = bone_group;

// In grafting order; the first bone of an optional group is its key.
const c::graft_bone shirt_map[] = {
    {"metarig", &c::body_metarig, &c::shirt_metarig, g::required},
    {"metarig/hips", &c::body_hips, &c::shirt_hips, g::required},
    {"metarig/hips/hips.001", &c::body_hips_001, &c::shirt_hips_001, g::required},
    {"metarig/hips/spine", &c::body_spine, &c::shirt_spine, g::required},
    {"metarig/hips/spine/chest", &c::body_chest, &c::shirt_chest, g::required},
    {"metarig/hips/spine/chest/neck", &c::body_neck, &c::shirt_neck, g::required},
    {"metarig/hips/hips.001/thigh.L", &c::body_thigh_l, &c::shirt_thigh_l, g::required},
    {"metarig/hips/hips.001/thigh.R", &c::body_thigh_r, &c::shirt_thigh_r, g::required},
    {"metarig/hips/spine/chest/shoulder.L", &c::body_shoulder_l, &c::shirt_shoulder_l, g::required},
    {"metarig/hips/spine/chest/shoulder.R", &c::body_shoulder_r, &c::shirt_shoulder_r, g::required},
    {"metarig/hips/spine/chest/shoulder.L/upper_arm.L", &c::body_upper_arm_l, &c::shirt_upper_arm_l,
     g::required},
    {"metarig/hips/spine/chest/shoulder.R/upper_arm.R", &c::body_upper_arm_r, &c::shirt_upper_arm_r,
     g::required},
    {"metarig/hips/spine/chest/shoulder.L/upper_arm.L/forearm.L", &c::body_forearm_l,
     &c::shirt_forearm_l, g::sleeves},
    {"metarig/hips/spine/chest/shoulder.L/upper_arm.L/forearm.L/hand.L", &c::body_hand_l,
     &c::shirt_hand_l, g::sleeves},
    {"metarig/hips/spine/chest/shoulder.R/upper_arm.R/forearm.R", &c::body_forearm_r,
     &c::shirt_forearm_r, g::sleeves},
    {"metarig/hips/spine/chest/shoulder.R/upper_arm.R/forearm.R/hand.R", &c::body_hand_r,
     &c::shirt_hand_r, g::sleeves},
    {"metarig/hips/bone_skirt_l", &c::body_skirt_l, &c::shirt_skirt_l, g::ring1},
    {"metarig/hips/bone_skirt_l.001", &c::body_skirt_l_001, &c::shirt_skirt_l_001, g::ring1},
    {"metarig/hips/bone_skirt_l.002", &c::body_skirt_l_002, &c::shirt_skirt_l_002, g::ring1},
    {"metarig/hips/bone_skirt_r", &c::body_skirt_r, &c::shirt_skirt_r, g::ring1},
    {"metarig/hips/bone_skirt_r.001", &c::body_skirt_r_001, &c::shirt_skirt_r_001, g::ring1},
    {"metarig/hips/bone_skirt_r.002", &c::body_skirt_r_002, &c::shirt_skirt_r_002, g::ring1},
    {"metarig/hips/bone_skirt_l/bone_skirt_l.003", &c::body_skirt_l_003, &c::shirt_skirt_l_003,
     g::ring2},
    {"metarig/hips/bone_skirt_l.001/bone_skirt_l.004", &c::body_skirt_l_004, &c::shirt_skirt_l_004,
     g::ring2},
    {"metarig/hips/bone_skirt_l.002/bone_skirt_l.005", &c::body_skirt_l_005, &c::shirt_skirt_l_005,
     g::ring2},
    {"metarig/hips/bone_skirt_r/bone_skirt_r.003", &c::body_skirt_r_003, &c::shirt_skirt_r_003,
     g::ring2},
    {"metarig/hips/bone_skirt_r.001/bone_skirt_r.004", &c::body_skirt_r_004, &c::shirt_skirt_r_004,
     g::ring2},
    {"metarig/hips/bone_skirt_r.002/bone_skirt_r.005", &c::body_skirt_r_005, &c::shirt_skirt_r_005,
     g::ring2},
};

// Grafts onto the same body fields as the shirt, but has no neck, arm or sleeve rows. A skirt
// needs its spine and chest even so: they are required rows, and without them it is not worn.
const c::graft_bone skirt_map[] = {
    {"metarig", &c::body_metarig, &c::skirt_metarig, g::required},
    {"metarig/hips", &c::body_hips, &c::skirt_hips, g::required},
    {"metarig/hips/hips.001", &c::body_hips_001, &c::skirt_hips_001, g::required},
    {"metarig/hips/spine", &c::body_spine, &c::skirt_spine, g::required},
    {"metarig/hips/spine/chest", &c::body_chest, &c::skirt_chest, g::required},
    {"metarig/hips/hips.001/thigh.L", &c::body_thigh_l, &c::skirt_thigh_l, g::required},
    {"metarig/hips/hips.001/thigh.R", &c::body_thigh_r, &c::skirt_thigh_r, g::required},
    {"metarig/hips/bone_skirt_l", &c::body_skirt_l, &c::skirt_skirt_l, g::ring1},
    {"metarig/hips/bone_skirt_l.001", &c::body_skirt_l_001, &c::skirt_skirt_l_001, g::ring1},
    {"metarig/hips/bone_skirt_l.002", &c::body_skirt_l_002, &c::skirt_skirt_l_002, g::ring1},
    {"metarig/hips/bone_skirt_r", &c::body_skirt_r, &c::skirt_skirt_r, g::ring1},
    {"metarig/hips/bone_skirt_r.001", &c::body_skirt_r_001, &c::skirt_skirt_r_001, g::ring1},
    {"metarig/hips/bone_skirt_r.002", &c::body_skirt_r_002, &c::skirt_skirt_r_002, g::ring1},
    {"metarig/hips/bone_skirt_l/bone_skirt_l.003", &c::body_skirt_l_003, &c::skirt_skirt_l_003,
     g::ring2},
    {"metarig/hips/bone_skirt_l.001/bone_skirt_l.004", &c::body_skirt_l_004, &c::skirt_skirt_l_004,
     g::ring2},
    {"metarig/hips/bone_skirt_l.002/bone_skirt_l.005", &c::body_skirt_l_005, &c::skirt_skirt_l_005,
     g::ring2},
    {"metarig/hips/bone_skirt_r/bone_skirt_r.003", &c::body_skirt_r_003, &c::skirt_skirt_r_003,
     g::ring2},
    {"metarig/hips/bone_skirt_r.001/bone_skirt_r.004", &c::body_skirt_r_004, &c::skirt_skirt_r_004,
     g::ring2},
    {"metarig/hips/bone_skirt_r.002/bone_skirt_r.005", &c::body_skirt_r_005, &c::skirt_skirt_r_005,
     g::ring2},
};

// Metarig first, then the right leg and the left, as the grafting passes take them.
const c::graft_bone shoes_map[] = {
    {"metarig", &c::body_metarig, &c::shoes_metarig, g::required},
    {"metarig/thigh.R", &c::body_thigh_r, &c::shoes_thigh_r, g::required},
    {"metarig/thigh.R/shin.R", &c::body_shin_r, &c::shoes_shin_r, g::required},
    {"metarig/thigh.R/shin.R/foot.R", &c::body_foot_r, &c::shoes_foot_r, g::required},
    {"metarig/thigh.R/shin.R/foot.R/toe.R", &c::body_toe_r, &c::shoes_toe_r, g::required},
    {"metarig/thigh.L", &c::body_thigh_l, &c::shoes_thigh_l, g::required},
    {"metarig/thigh.L/shin.L", &c::body_shin_l, &c::shoes_shin_l, g::required},
    {"metarig/thigh.L/shin.L/foot.L", &c::body_foot_l, &c::shoes_foot_l, g::required},
    {"metarig/thigh.L/shin.L/foot.L/toe.L", &c::body_toe_l, &c::shoes_toe_l, g::required},
};

// The shirt's bones whose scale follows the body's, in this order.
const bone_field shirt_scaled[][2] = {
    {&c::shirt_metarig, &c::body_metarig},   {&c::shirt_hips, &c::body_hips},
    {&c::shirt_hips_001, &c::body_hips_001}, {&c::shirt_thigh_r, &c::body_thigh_r},
    {&c::shirt_thigh_l, &c::body_thigh_l},   {&c::shirt_spine, &c::body_spine},
    {&c::shirt_chest, &c::body_chest},       {&c::shirt_neck, &c::body_neck},
};

// Cleared at every skirt change and raised again just for category 800.
constexpr int skirt_shape = 5;
// Touched by a shoe change while the tights in the record are of category 700, and left alone
// otherwise.
constexpr int legwear_shape = 7;
constexpr int long_sleeves_shape = 10;
constexpr int short_sleeves_shape = 11;
constexpr int fit_shape = 0;  // the shirt's own body-size fit
// Blend shape weights run to 100, not to 1; the 50 in the shirt's fit is therefore half of a
// shape.
constexpr float shape_full = 100;

// "0" stands for an empty slot and is passed through without asking item_value, so a comparison
// with a category such as "551" simply fails for it.
std::string category_of(const std::string& uid) {
    return uid == "0" ? "0" : std::string(item_value::category(uid));
}

// A dress and a separate skirt exclude each other. f_change_shirt takes the skirt off for these
// two categories, and f_change_skirt turns its item into "0" while the shirt slot holds one.
bool is_dress(const std::string& category) { return category == "610" || category == "620"; }

// The walk of a map's paths, read once per map.
const bone_walk& walk_of(const c::graft_bone* map) {
    // Builds a walk from the paths in map order, so that result i of a later find() belongs to row
    // i of the same map.
    static const auto read = [](const c::graft_bone* m, std::size_t n) {
        return bone_walk(std::span(m, n), [](const c::graft_bone& b) { return b.path; });
    };
    // Function statics: all three walks are built on the first call, whichever map it asks for,
    // and shared by every character afterwards.
    static const bone_walk shirt = read(shirt_map, std::size(shirt_map));
    static const bone_walk skirt = read(skirt_map, std::size(skirt_map));
    static const bone_walk shoes = read(shoes_map, std::size(shoes_map));
    // The map is recognised by its address. Whatever is neither the shirt's nor the skirt's gets
    // the shoes' walk, so a fourth map needs a walk and a branch of its own here.
    if (map == shirt_map) return shirt;
    if (map == skirt_map) return skirt;
    return shoes;
}

}  // namespace

// Puts a new instance of the item's template on the character and returns it. Without a template
// pf and obj stay as they were; if the instance cannot be made, pf is already set and obj is
// empty. The armature is not touched yet: the caller goes on with find_garment_bones and
// graft_in_order.
engine::object* cs_clothes::make_garment(const std::string& uid, engine::ref<engine::object>& pf,
                                         engine::ref<engine::object>& obj) {
    const auto file = item_look::field(uid, "file");
    engine::object* tmpl = item_look::template_at(file.value_or(""), "garment '" + uid + "'");
    if (!tmpl) return nullptr;
    pf = tmpl;
    engine::object& self = owner();
    engine::object* g =
        world().instantiate(*tmpl, self.transform().position(), self.transform().rotation());
    obj = g;
    if (!g) return nullptr;
    const auto* looks = customize();
    // The scale is taken relative to the character's default one: a character at 0.9 with a
    // default of 0.9 gets a garment of scale 1, and one grown to 1.8 gets 2. A missing
    // cs_customize or a zero default counts as 1, which keeps the division valid.
    const float base = looks && looks->default_scale.y != 0.0f ? looks->default_scale.y : 1.0f;
    g->transform().set_local_scale(self.transform().local_scale() / base);
    attach_on(*g, self);
    g->set_layer(clothes_layer);
    // The layer goes to the garment and its direct children; objects deeper down are not visited.
    for (engine::object* ch : g->children()) ch->set_layer(clothes_layer);
    return g;
}

// Looks up the garment's bones and stores them in the fields of the map, without moving anything.
// It fails at the first required bone missing on either side, leaving sleeves and ring1 unwritten
// and the fields of earlier rows set. Since nothing is grafted by then, the bones still lie under
// the garment and go away with it.
bool cs_clothes::find_garment_bones(engine::object& garment, const graft_bone* map,
                                    std::size_t count, bool& sleeves, bool& ring1) const {
    // The fields are written through the map's member pointers, which takes a non-const object
    // although the method itself is const.
    auto* self = const_cast<cs_clothes*>(this);
    const std::vector<engine::object*> bones = walk_of(map).find(garment);
    // Indexed by bone_group. Required counts as present from the start; an optional group becomes
    // true when its key bone is found on both sides.
    bool has[4] = {true, false, false, false};
    for (std::size_t i = 0; i < count; ++i) {
        const graft_bone& b = map[i];
        const auto group = static_cast<std::size_t>(b.group);
        // The first row of each run of equal groups. In shirt_map row 12, forearm.L, follows the
        // required upper_arm.R and so becomes the key of the sleeves; row 16, bone_skirt_l,
        // becomes that of ring1.
        const bool key = i == 0 || map[i - 1].group != b.group;
        // Once the key of a group is missing, its other rows are passed over and their fields are
        // not written, even if the garment has some of those bones.
        if (b.group != bone_group::required && !key && !has[group]) continue;
        engine::object* found = bones[i];
        // Both sides are needed, because a grafted bone without a body bone to follow would leave
        // part of the mesh behind.
        if (b.group == bone_group::required && (!found || !(self->*b.body))) {
            engine::log::warn("cs_clothes on '", owner().name, "': garment '", garment.name,
                              "' lacks the bone '", b.path, "' or the body does; it is not worn");
            return false;
        }
        if (key && b.group != bone_group::required) {
            // A ring-2 key under a body without the second ring counts as no ring 2.
            has[group] = found && self->*b.body;
            // The field is written in both cases: an explicit null makes graft_in_order pass over
            // the key of an absent group.
            self->*b.garment = has[group] ? found : nullptr;
            continue;
        }
        // Past the key, a single missing bone of an optional group is tolerated. Its field becomes
        // null and the grafting skips it.
        self->*b.garment = found;
    }
    sleeves = has[static_cast<std::size_t>(bone_group::sleeves)];
    ring1 = has[static_cast<std::size_t>(bone_group::ring1)];
    return true;
}

// Destroys the bones of the first count rows, then the garment. A count of 0 is for a garment
// whose bones were never grafted: they are still its descendants, so destroying the object is
// enough.
void cs_clothes::take_off(engine::ref<engine::object>& garment, const graft_bone* map,
                          std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) world().destroy(this->*map[i].garment);
    world().destroy(garment);
}

// Gives the character a cs_skirt if it has none yet. It can clear miniskirt but does not set it;
// f_change_skirt puts it back to true. A short skirt therefore keeps whatever value the flag has
// at this point.
void cs_clothes::add_skirt_sway(bool long_skirt) {
    engine::object& self = owner();
    // Any other character keeps its skirt bones on the body without a sway component.
    if (self.name != "obj_player" && self.name != "obj_chara") return;
    auto* sway = skirt_sway();
    if (!sway) sway = &self.add<cs_skirt>();
    if (long_skirt) sway->miniskirt = false;
}

namespace {

// Grafts each bone whose field is set, one at a time in map order: laid on its body bone (the
// body bone's world rotation, then its world position) and made its child keeping the world
// pose, so it coincides with the body bone. The bone's own children keep their local poses.
void graft_in_order(cs_clothes& cl, const cs_clothes::graft_bone* map, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // Either side can be null: the garment's when an optional bone is absent, the body's when
        // a later bone of a ring is missing although its key was there. Such a bone stays under
        // its parent in the garment's own armature.
        engine::object* bone = (cl.*map[i].garment).get();
        engine::object* body = (cl.*map[i].body).get();
        if (bone && body) attach_on(*bone, *body);
    }
}

// The shared item material for a slot; until the scene sets one, the garment's own stays.
std::shared_ptr<engine::material> item_material(const std::shared_ptr<engine::material>& shared,
                                                const std::shared_ptr<engine::material>& kept) {
    if (shared) return shared;
    // A slot without a material gets a fresh one, so the list handed to the renderer has no null
    // where a texture is to be set.
    return kept ? kept : std::make_shared<engine::material>();
}

engine::renderer* garment_renderer(engine::object& g) {
    return g.get_in_children<engine::renderer>(true);
}

// The garment's renderer, set to keep skinning while off screen.
engine::renderer* keep_skinning(engine::object& g) {
    engine::renderer* r = garment_renderer(g);
    if (r) r->update_when_offscreen = true;
    return r;
}

// Does nothing when there is no garment or it has no skinned renderer.
void set_garment_shape(engine::object* g, int index, float weight) {
    if (auto* s = g ? g->get_in_children<engine::skinned_mesh_renderer>(true) : nullptr)
        s->set_blend_shape_weight(index, weight);
}

}  // namespace

// Settles the skirt, returns wrists and sleeve shapes to their bare state, removes the old shirt
// and then builds the new one. Every early return after that leaves the character without a shirt
// but with wrists shown and both shapes at 0.
void cs_clothes::f_change_shirt(const std::string& id) {
    const std::string uid(item_value::uid(id));
    const std::string cat = category_of(uid);
    const record& r = slot_record();
    // The skirt slot keeps its item while a dress hides it, which is how the skirt can come back.
    // f_change_skirt reads the shirt slot itself, so it returns only once the record no longer
    // names a dress there.
    if (r[skirt_slot] != "0") {
        if (is_dress(cat))
            f_change_skirt("0");
        else if (!obj_skirt)
            f_change_skirt(r[skirt_slot]);
    }
    // Undoes what long sleeves did before it is known whether the new shirt has any; otherwise
    // wrist items would stay hidden after undressing.
    wrist_visible = true;
    engine::set_active(obj_wrist_l, true);
    engine::set_active(obj_wrist_r, true);
    // Both are cleared because it is not remembered which one the old shirt had raised.
    set_shape(short_sleeves_shape, 0.0f);
    set_shape(long_sleeves_shape, 0.0f);
    take_off(obj_shirt, shirt_map, std::size(shirt_map));
    if (uid == "0") return;
    const auto tex = item_look::field(uid, "tex");
    const auto tex2 = item_look::field(uid, "tex2");
    // An item without a "tex" entry is not worn, whereas "tex2" is optional and asks for a second
    // material slot.
    if (!tex) return;
    engine::object* shirt = make_garment(uid, pf_shirt, obj_shirt);
    bool sleeves = false, ring1 = false;
    if (!shirt || !find_garment_bones(*shirt, shirt_map, std::size(shirt_map), sleeves, ring1)) {
        // Nothing has been grafted, so the bones go with the garment.
        take_off(obj_shirt, shirt_map, 0);
        return;
    }
    // This must come before grafting, while both armatures are nested alike. Afterwards a bone's
    // parent is its own body bone, and a copied scale of 1.2 would count on top of that bone's
    // 1.2, giving 1.44. All eight pairs are required rows, so neither side can be null here.
    for (const auto& [mine, body] : shirt_scaled)
        (this->*mine)->transform().set_local_scale((this->*body)->transform().local_scale());
    graft_in_order(*this, shirt_map, std::size(shirt_map));
    engine::renderer* rn = keep_skinning(*shirt);
    tex_shirt = item_look::texture_at(*tex, "shirt");
    if (tex2) tex_shirt2 = item_look::texture_at(*tex2, "shirt");
    if (rn) {
        dress_materials = rn->materials();
        // Grows the list where needed and never shrinks it: one material with a "tex2" becomes
        // two, the new slot being null until item_material fills it, while three stay three.
        dress_materials.resize(std::max<std::size_t>(dress_materials.size(), tex2 ? 2 : 1));
        // The grey goes onto the shared item materials themselves; the textures only onto this
        // renderer's copies.
        if (mat_item) mat_item->set_color(item_look::item_grey);
        dress_materials[0] = item_material(mat_item, dress_materials[0]);
        if (tex2) {
            if (mat_item2) mat_item2->set_color(item_look::item_grey);
            dress_materials[1] = item_material(mat_item2, dress_materials[1]);
        }
        rn->set_materials(dress_materials);
        // Asked for again after set_materials, since dress_materials still points at the shared
        // materials and a texture set through it would show on every item using them.
        const material_list& own = rn->materials();
        if (own[0]) own[0]->set_main_texture(tex_shirt);
        if (tex2 && own[1]) own[1]->set_main_texture(tex_shirt2);
    }
    set_shape(sleeves ? long_sleeves_shape : short_sleeves_shape, shape_full);
    // The skirt bones decide about the sway, not the category, so any shirt with the first ring
    // gets it. Category 610 is the long one.
    if (ring1) add_skirt_sway(cat == "610");
    if (sleeves) {
        wrist_visible = false;
        // Wrist items of category 551 stay visible over long sleeves. Each side is judged by its
        // own slot, and an empty slot counts as one to hide.
        if (category_of(std::string(item_value::uid(r[left_wrist_slot]))) != "551")
            engine::set_active(obj_wrist_l, false);
        if (category_of(std::string(item_value::uid(r[right_wrist_slot]))) != "551")
            engine::set_active(obj_wrist_r, false);
    }
    const auto* looks = customize();
    const float b = looks ? looks->bscale : 0.0f;
    // An exact comparison: a bscale of 0.1f gives weight 0, any other positive value such as 0.2
    // gives 50, and zero, a negative value or a missing cs_customize gives 100.
    set_garment_shape(shirt, fit_shape, b == 0.1f ? 0.0f : b > 0.0f ? 50.0f : shape_full);
}

// Works like the shirt change: reset, take off, build, graft, dress. It does not write the record,
// so calling it with "0" hides a skirt without forgetting it.
void cs_clothes::f_change_skirt(const std::string& id) {
    std::string uid(item_value::uid(id));
    if (is_dress(category_of(std::string(item_value::uid(slot_record()[shirt_slot]))))) uid = "0";
    set_shape(skirt_shape, 0.0f);
    take_off(obj_skirt, skirt_map, std::size(skirt_map));
    // Every skirt change starts from a short skirt, and add_skirt_sway below switches to long for
    // category 801. Reversing the two would lose the long setting.
    if (auto* sway = skirt_sway()) sway->miniskirt = true;
    if (uid == "0") return;
    const auto tex = item_look::field(uid, "tex");
    if (!tex) return;
    engine::object* skirt = make_garment(uid, pf_skirt, obj_skirt);
    // The lookup needs both outputs, but skirt_map has no sleeve rows, so sleeves stays false and
    // is not read.
    bool sleeves = false, ring1 = false;
    if (!skirt || !find_garment_bones(*skirt, skirt_map, std::size(skirt_map), sleeves, ring1)) {
        take_off(obj_skirt, skirt_map, 0);
        return;
    }
    graft_in_order(*this, skirt_map, std::size(skirt_map));
    engine::renderer* rn = keep_skinning(*skirt);
    tex_skirt = item_look::texture_at(*tex, "skirt");
    if (rn) {
        // The content's list; first_material() makes the own copies of what ends up in it.
        material_list list = rn->shared_materials;
        // An empty list gets one null slot, so that list[0] exists for item_material to fill.
        if (list.empty()) list.resize(1);
        list[0] = item_material(mat_item, list[0]);
        rn->set_materials(list);
        if (engine::material* own = rn->first_material()) own->set_main_texture(tex_skirt);
    }
    const std::string cat = category_of(uid);
    if (cat == "800") set_shape(skirt_shape, shape_full);
    if (ring1) add_skirt_sway(cat == "801");
}

// Besides changing the shoes it keeps the legwear shape in step with them, which is why the tights
// are read from the record first.
void cs_clothes::f_change_shoes(const std::string& id) {
    const std::string uid(item_value::uid(id));
    const std::string cat = category_of(uid);
    const std::string tights =
        category_of(std::string(item_value::uid(slot_record()[tights_slot])));
    take_off(obj_shoes, shoes_map, std::size(shoes_map));
    // Done before the return for "0", so taking shoes off counts too. With tights of category 700,
    // shoes of category 721 give 0; removing them makes the category "0" and the weight 100 again.
    if (tights == "700") set_shape(legwear_shape, cat == "721" ? 0.0f : shape_full);
    if (uid == "0") return;
    const auto tex = item_look::field(uid, "tex");
    if (!tex) return;
    engine::object* shoes = make_garment(uid, pf_shoes, obj_shoes);
    bool sleeves = false, ring1 = false;
    if (!shoes || !find_garment_bones(*shoes, shoes_map, std::size(shoes_map), sleeves, ring1)) {
        take_off(obj_shoes, shoes_map, 0);
        return;
    }
    // Metarig, then per leg the rotations, positions and parents of thigh, shin, foot and
    // toe: each bone still ends on its body bone, so grafting them one at a time in that order
    // leaves the same pose.
    graft_in_order(*this, shoes_map, std::size(shoes_map));
    engine::renderer* rn = keep_skinning(*shoes);
    tex_shoes = item_look::texture_at(*tex, "shoes");
    if (rn) {
        // The content's list; first_material() makes the own copies of what ends up in it.
        material_list list = rn->shared_materials;
        if (list.empty()) list.resize(1);
        list[0] = item_material(mat_item, list[0]);
        // A material named by the item wins over the shared one. It is copied, so the loaded
        // material itself stays unchanged; if it cannot be loaded, the choice made above stands.
        if (const auto mat = item_look::field(uid, "mat"))
            if (auto m = item_look::material_at(*mat, "shoes"))
                list[0] = std::make_shared<engine::material>(*m);
        rn->set_materials(list);
        // Comes last so that the texture also lands on a material taken from "mat".
        if (engine::material* own = rn->first_material()) own->set_main_texture(tex_shoes);
    }
}

}  // namespace game
