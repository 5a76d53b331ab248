// Dressing reads each item's look from the item documents: the document by the uid's first
// digit, the entry "/index/item[uid=...]" with the uid bound as a number, never pasted into
// the query. The body's materials are read as the renderer's own list, changed and written
// back whole, so every character keeps its own layers.
#include "game/looks/cs_clothes.h"

#include <optional>
#include <utility>
#include <vector>

#include "engine/anim/skinned_mesh_renderer.h"
#include "engine/core/colour.h"
#include "engine/core/log.h"
#include "engine/data/xml.h"
#include "engine/render/renderer.h"
#include "engine/resource/resources.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/core/item_value.h"
#include "game/dialogue/cs_ref.h"
#include "game/looks/bone_walk.h"
#include "game/looks/cs_customize.h"
#include "game/looks/cs_skirt.h"
#include "game/looks/item_look.h"
#include "game/town/cs_npc.h"

namespace game {

namespace {

// Dresses the body mesh in underwear and legwear through textures, colours and blend-shape
// weights, and runs the whole outfit in a fixed order. f_initialize has to come first, since it
// sets mesh_body, through which the renderer and the shapes are reached, and fills the bone
// fields. A slot method turns an id into a uid, finds and loads its textures, then edits
// body_materials between read_materials and write_materials; chest and legwear also set a shape
// weight. The record helpers decide whose equipment is read, and dressing, single slots and
// restoring each have their own order of preference.
constexpr int chest_material = 1;
constexpr int legs_material = 2;
constexpr int hips_material = 3;
// read_materials refuses a shorter list, so the indices 1 to 3 above are in range for whatever
// list it returns.
constexpr int body_material_count = 6;
constexpr int chest_shape = 6;     // a "110" chest item
constexpr int legwear_shape = 7;   // "700" tights over shoes that leave them showing
constexpr float shape_full = 100;  // blend-shape weight
constexpr const char* default_panties = "10008";
constexpr const char* default_chest = "11005";
// Channels run from 0 to 1, so 183 of 255 is about 0.718. Bare legs get this tint, and so does
// legwear whose colour is absent or unreadable.
const engine::colour legwear_grey{183.0f / 255.0f, 183.0f / 255.0f, 183.0f / 255.0f, 1.0f};

// Twelve empty slots for a character without a record. dress_record returns it by reference, so it
// has to outlive the call, which the local static does.
const cs_clothes::record& bare_record() {
    static const cs_clothes::record r{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
    return r;
}

// Callers take an empty result as an item without a look and leave the slot as it was.
std::optional<std::string> tex_of(std::string_view uid) { return item_look::field(uid, "tex"); }
std::optional<std::string> tex2_of(std::string_view uid) { return item_look::field(uid, "tex2"); }
std::optional<std::string> color_of(std::string_view uid) { return item_look::field(uid, "color"); }

// f_change_panties and f_change_chest test the result for null and then try their default item.
cs_clothes::texture_ptr load_texture(const std::string& path) {
    return engine::resources::load<engine::texture>(path);
}

void no_look(const engine::object& o, std::string_view uid) {
    engine::log::warn("cs_clothes on '", o.name, "': item '", uid,
                      "' has no look (no entry with a texture); the slot stays as it was");
}

// The bones by the character model's paths.
struct bone_path {
    const char* path;
    // A pointer to member lets one shared table fill the fields of whichever character is being
    // set up.
    engine::ref<engine::object> cs_clothes::*field;
};

// f_initialize pairs entry i with answer i of the walk, so a path and its field must stay
// together, while the entries themselves may stand in any order. Shared beginnings cost nothing
// extra: after the hips entries, "body/metarig/hips/spine" adds a single new level.
const bone_path bone_paths[] = {
    {"body/metarig", &cs_clothes::body_metarig},
    {"body/metarig/hips", &cs_clothes::body_hips},
    {"body/metarig/hips/hips.001", &cs_clothes::body_hips_001},
    {"body/metarig/hips/hips.001/thigh.L", &cs_clothes::body_thigh_l},
    {"body/metarig/hips/hips.001/thigh.L/shin.L", &cs_clothes::body_shin_l},
    {"body/metarig/hips/hips.001/thigh.L/shin.L/foot.L", &cs_clothes::body_foot_l},
    {"body/metarig/hips/hips.001/thigh.L/shin.L/foot.L/toe.L", &cs_clothes::body_toe_l},
    {"body/metarig/hips/hips.001/thigh.R", &cs_clothes::body_thigh_r},
    {"body/metarig/hips/hips.001/thigh.R/shin.R", &cs_clothes::body_shin_r},
    {"body/metarig/hips/hips.001/thigh.R/shin.R/foot.R", &cs_clothes::body_foot_r},
    {"body/metarig/hips/hips.001/thigh.R/shin.R/foot.R/toe.R", &cs_clothes::body_toe_r},
    {"body/metarig/hips/spine", &cs_clothes::body_spine},
    {"body/metarig/hips/spine/chest", &cs_clothes::body_chest},
    {"body/metarig/hips/spine/chest/neck", &cs_clothes::body_neck},
    {"body/metarig/hips/spine/chest/neck/head", &cs_clothes::head_bone},
    {"body/metarig/hips/spine/chest/shoulder.L", &cs_clothes::body_shoulder_l},
    {"body/metarig/hips/spine/chest/shoulder.L/upper_arm.L", &cs_clothes::body_upper_arm_l},
    {"body/metarig/hips/spine/chest/shoulder.L/upper_arm.L/forearm.L", &cs_clothes::body_forearm_l},
    {"body/metarig/hips/spine/chest/shoulder.L/upper_arm.L/forearm.L/hand.L",
     &cs_clothes::body_hand_l},
    {"body/metarig/hips/spine/chest/shoulder.R", &cs_clothes::body_shoulder_r},
    {"body/metarig/hips/spine/chest/shoulder.R/upper_arm.R", &cs_clothes::body_upper_arm_r},
    {"body/metarig/hips/spine/chest/shoulder.R/upper_arm.R/forearm.R", &cs_clothes::body_forearm_r},
    {"body/metarig/hips/spine/chest/shoulder.R/upper_arm.R/forearm.R/hand.R",
     &cs_clothes::body_hand_r},
    {"body/metarig/hips/bone_tail", &cs_clothes::tail_bone},
    {"body/metarig/hips/bone_skirt_l", &cs_clothes::body_skirt_l},
    {"body/metarig/hips/bone_skirt_l.001", &cs_clothes::body_skirt_l_001},
    {"body/metarig/hips/bone_skirt_l.002", &cs_clothes::body_skirt_l_002},
    {"body/metarig/hips/bone_skirt_l/bone_skirt_l.003", &cs_clothes::body_skirt_l_003},
    {"body/metarig/hips/bone_skirt_l.001/bone_skirt_l.004", &cs_clothes::body_skirt_l_004},
    {"body/metarig/hips/bone_skirt_l.002/bone_skirt_l.005", &cs_clothes::body_skirt_l_005},
    {"body/metarig/hips/bone_skirt_r", &cs_clothes::body_skirt_r},
    {"body/metarig/hips/bone_skirt_r.001", &cs_clothes::body_skirt_r_001},
    {"body/metarig/hips/bone_skirt_r.002", &cs_clothes::body_skirt_r_002},
    {"body/metarig/hips/bone_skirt_r/bone_skirt_r.003", &cs_clothes::body_skirt_r_003},
    {"body/metarig/hips/bone_skirt_r.001/bone_skirt_r.004", &cs_clothes::body_skirt_r_004},
    {"body/metarig/hips/bone_skirt_r.002/bone_skirt_r.005", &cs_clothes::body_skirt_r_005},
};

}  // namespace

// Only the first character counts: "10008" and "11005" go to the underwear document, an id
// starting with 5 to the clothes. An empty id is read as '0' and so gets the clothes too.
pugi::xml_document& cs_clothes::f_choose_xml(std::string_view id_first) {
    const char c = id_first.empty() ? '0' : id_first.front();
    if (c == '1') return cs_main::xml_underwear;
    if (c == '3') return cs_main::xml_food;
    if (c == '9') return cs_main::xml_items;
    return cs_main::xml_clothes;
}

void cs_clothes::f_initialize() {
    // A set mesh_body marks the work as done. When no body is found it stays unset, so a later
    // call tries again.
    if (mesh_body) return;
    engine::object& self = owner();
    engine::object* body = self.find_child("body/mesh_body");
    if (!body) {
        engine::log::warn("cs_clothes on '", self.name, "': no body at \"body/mesh_body\"");
        return;
    }
    // Set before the bones are looked for, and kept when some of them are missing: a body that
    // lacks a bone can still take textures.
    mesh_body = body;
    if (cs_main* m = cs_main::manager()) {
        mat_item = m->mat_item;
        mat_item2 = m->mat_item2;
    }
    // Static, so the paths are split into levels once for all characters. The walk keeps names and
    // no objects, which is why it can be run again from each character's root.
    static const bone_walk walk(bone_paths, [](const bone_path& b) { return b.path; });
    const std::vector<engine::object*> found = walk.find(self);
    std::string missing;
    for (std::size_t i = 0; i < std::size(bone_paths); ++i) {
        if (!found[i]) missing += std::string(missing.empty() ? "" : ", ") + bone_paths[i].path;
        // A missing bone is stored as null, so code that uses these fields has to expect null even
        // after set-up.
        this->*bone_paths[i].field = found[i];
    }
    if (!missing.empty())
        engine::log::warn("cs_clothes on '", self.name, "': the body lacks ", missing);
}

// A girl's record when the character plays one; a marker outside the roster counts as none.
const cs_clothes::record* cs_clothes::girl_record() const {
    const auto* marker = ref_marker_.on(owner());
    if (!marker) return nullptr;
    // ref_id is used directly as an index. With five girls, 0 to 4 give a record, while -1 and 5
    // give null.
    if (marker->ref_id < 0 || marker->ref_id >= static_cast<int>(cs_main::girls.size()))
        return nullptr;
    return &cs_main::girls[static_cast<std::size_t>(marker->ref_id)].equip;
}

// Null when the character has no such component; callers then go without hair and without a
// default scale.
cs_customize* cs_clothes::customize() const { return customize_.on(owner()); }

cs_skirt* cs_clothes::skirt_sway() const { return skirt_sway_.on(owner()); }

const cs_clothes::record* cs_clothes::npc_record() const {
    const auto* npc = npc_marker_.on(owner());
    return npc ? &npc->clothes_array : nullptr;
}

// A character that is neither the player, a girl nor a townsperson gets the bare record here, not
// the player's clothes as in slot_record.
const cs_clothes::record& cs_clothes::dress_record() const {
    if (owner().name == "obj_player") return cs_main::player.equip;
    if (const record* girl = girl_record()) return *girl;
    if (const record* npc = npc_record()) return *npc;
    return bare_record();
}

// The player's name is not tested; the player's equipment is simply what remains when neither
// marker gives a record.
const cs_clothes::record& cs_clothes::slot_record() const {
    if (const record* girl = girl_record()) return *girl;
    if (const record* npc = npc_record()) return *npc;
    return cs_main::player.equip;
}

// The townsperson is asked before the girl, the reverse of slot_record. For a character with both
// markers the two methods therefore return different records.
const cs_clothes::record& cs_clothes::restore_record() const {
    if (const record* npc = npc_record()) return *npc;
    if (const record* girl = girl_record()) return *girl;
    return cs_main::player.equip;
}

void cs_clothes::f_clothes_update() {
    // A copy: a slot operation may change what the record holds.
    const record r = dress_record();
    // Panties before the chest (a chest item may cover them), legwear before the shoes, the
    // shirt before the skirt (a dress takes the skirt off).
    f_change_panties(r[panties_slot]);
    // This may call f_change_panties once more, when the chest item has no second texture.
    f_change_chest(r[chest_slot]);
    f_change_tights(r[tights_slot]);
    f_change_shoes(r[shoes_slot]);
    // An empty shirt or skirt slot makes no call at all. The other slots are called even with "0",
    // so that each applies its own rule for an empty slot.
    if (r[shirt_slot] != "0") f_change_shirt(r[shirt_slot]);
    if (r[skirt_slot] != "0") f_change_skirt(r[skirt_slot]);
    f_change_tail(r[tail_slot]);
    f_change_hat(r[hat_slot]);
    f_change_hold(r[hand_slot]);
    f_change_wrist_l(r[left_wrist_slot]);
    f_change_wrist_r(r[right_wrist_slot]);
    f_change_acc(r[charm_slot]);
}

void cs_clothes::f_change_panties(const std::string& id) {
    std::string uid(item_value::uid(id));
    // An empty slot wears the default pair, and with cs_main::mobile set every id does.
    if (uid == "0" || cs_main::mobile) uid = default_panties;
    const auto tex = tex_of(uid);
    if (!tex) return no_look(owner(), uid);
    // The default's texture is tried only when an existing look fails to load; an item without a
    // look has already returned.
    texture_ptr t = load_texture(*tex);
    if (!t)
        if (const auto fallback = tex_of(default_panties)) t = load_texture(*fallback);
    if (!t) {
        engine::log::warn("cs_clothes on '", owner().name, "': no texture for panties '", uid,
                          "' nor for ", default_panties);
        return;
    }
    material_list* list = read_materials();
    if (!list) return;
    // Assigned only once a texture and a complete list are both in hand, so an early return leaves
    // tex_panties as it was.
    tex_panties = t;
    (*list)[hips_material]->set_texture("_MainTex2", tex_panties);
    write_materials();
}

// A chest item with a second texture also draws the hips layer, over whatever panties are there.
// One without it gives that layer back to the recorded panties at the end.
void cs_clothes::f_change_chest(const std::string& id) {
    std::string uid = cs_main::mobile ? default_chest : std::string(item_value::uid(id));
    const auto tex = tex_of(uid);
    // An empty slot is looked up like any uid but is no fault of the content: no log line.
    if (!tex) {
        if (uid != "0") no_look(owner(), uid);
        return;
    }
    auto tex2 = tex2_of(uid);
    texture_ptr t = load_texture(*tex);
    if (!t) {
        // uid and tex2 switch to the default together, so that both layers and the shape chosen
        // below belong to the same item.
        uid = default_chest;
        tex2 = tex2_of(uid);
        if (const auto fallback = tex_of(uid)) t = load_texture(*fallback);
    }
    if (!t) {
        engine::log::warn("cs_clothes on '", owner().name, "': no texture for chest item '",
                          item_value::uid(id), "' nor for ", default_chest);
        return;
    }
    material_list* list = read_materials();
    if (!list) return;
    tex_chest = t;
    (*list)[chest_material]->set_texture("_MainTex2", tex_chest);
    if (tex2) {
        tex_panties = load_texture(*tex2);
        (*list)[hips_material]->set_texture("_MainTex2", tex_panties);
    }
    // Written back before f_change_panties can run, because that call fills body_materials anew
    // from the renderer.
    write_materials();
    // The weight is set for other categories too, since a shape left over from an earlier "110"
    // item would otherwise stay on.
    set_shape(chest_shape, item_value::category(uid) == "110" ? shape_full : 0.0f);
    // The previous chest item may have covered the hips layer with its second texture. Only a
    // chest id was passed in, so the panties have to come from the record.
    if (!tex2) f_change_panties(slot_record()[panties_slot]);
}

void cs_clothes::f_change_tights(const std::string& id) {
    const std::string uid(item_value::uid(id));
    // The shape depends on the shoes as well. They are read from the record, not from obj_shoes,
    // so it is the record at the time of the call that decides.
    const std::string& shoes = slot_record()[shoes_slot];
    const std::string shoes_category =
        shoes == "0" ? "0" : std::string(item_value::category(shoes));
    if (uid == "0") {
        // Legwear covers two layers: the second texture of the legs and the third of the hips,
        // whose second belongs to the panties. Both have to be emptied and the shape set to zero,
        // or parts of the last pair would remain.
        material_list* list = read_materials();
        if (!list) return;
        (*list)[legs_material]->set_texture("_MainTex2", tex_empty);
        (*list)[hips_material]->set_texture("_MainTex3", tex_empty);
        (*list)[legs_material]->set_colour("_Color2", legwear_grey);
        (*list)[hips_material]->set_colour("_Color3", legwear_grey);
        write_materials();
        set_shape(legwear_shape, 0.0f);
        return;
    }
    const auto tex = tex_of(uid);
    if (!tex) return no_look(owner(), uid);
    const auto tex2 = tex2_of(uid);
    engine::colour colour = legwear_grey;
    if (const auto text = color_of(uid)) {
        if (const auto parsed = engine::parse_html_colour(*text))
            colour = *parsed;
        else
            engine::log::warn("cs_clothes: legwear '", uid, "' has a colour that does not read: '",
                              *text, "'; it stays grey");
    }
    material_list* list = read_materials();
    if (!list) return;
    tex_legs = load_texture(*tex);
    // Without a second texture tex_tights keeps its old value, which is why the hips layer below
    // chooses tex_empty by tex2 and not by testing tex_tights.
    if (tex2) tex_tights = load_texture(*tex2);
    (*list)[legs_material]->set_texture("_MainTex2", tex_legs);
    (*list)[hips_material]->set_texture("_MainTex3", tex2 ? tex_tights : tex_empty);
    (*list)[legs_material]->set_colour("_Color2", colour);
    // With tex_empty on the hips layer there is nothing to tint, so its colour is left alone.
    if (tex2) (*list)[hips_material]->set_colour("_Color3", colour);
    write_materials();
    // Category "700" with shoes of category "721" gives weight 0. The same tights with an empty
    // shoe slot give 100, because its category "0" is not "721". Legwear of another category gives
    // 0 whatever the shoes.
    const bool shows = item_value::category(uid) == "700" && shoes_category != "721";
    set_shape(legwear_shape, shows ? shape_full : 0.0f);
}

// The pointer returned is to the member body_materials, which every call refills. A caller has to
// finish its edits and write them back before another slot method reads the list.
cs_clothes::material_list* cs_clothes::read_materials() {
    auto* r = body_renderer_.on(mesh_body);
    if (!r) {
        engine::log::warn("cs_clothes on '", owner().name, "': no body to dress (not initialised)");
        return nullptr;
    }
    body_materials = r->materials();
    bool complete = body_materials.size() >= body_material_count;
    // The loop stops at once when the list is too short, so it does not index past the end. Slot 0
    // is not tested; the slot methods here write to 1, 2 and 3.
    for (int i = 1; complete && i < body_material_count; ++i)
        complete = body_materials[static_cast<std::size_t>(i)] != nullptr;
    if (!complete) {
        engine::log::warn("cs_clothes on '", owner().name, "': the body has ",
                          body_materials.size(), " material slots, ", body_material_count,
                          " needed");
        return nullptr;
    }
    return &body_materials;
}

// Belongs after a read_materials that returned a list, since it hands over whatever body_materials
// holds.
void cs_clothes::write_materials() {
    if (auto* r = body_renderer_.on(mesh_body)) write_back(*r, body_materials);
}

engine::skinned_mesh_renderer* cs_clothes::body_shapes() const {
    return body_shapes_.on(mesh_body);
}

// Weights go from 0 to shape_full. Without a skinned renderer on the body the call does nothing.
void cs_clothes::set_shape(int index, float weight) {
    if (auto* shapes = body_shapes()) shapes->set_blend_shape_weight(index, weight);
}

}  // namespace game
