/*
 * Dresses a character's body from a looks record: hair object and tint, eye shape and colour, body
 * size and resting face. f_initialize has to come first, because it stores the unscaled size that
 * f_body_scale and f_hair_type measure against. f_body_rebuild then takes one record, from the
 * player, a girl or the component itself, and passes its values to the single setters. Each setter
 * also stores its value in the component's own field, so those fields follow what was last asked
 * for. Hair must be made before it is tinted, since a new hair object starts with the stored
 * default tint.
 */
#include "game/looks/cs_customize.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <pugixml.hpp>

#include "engine/anim/skinned_mesh_renderer.h"
#include "engine/core/log.h"
#include "engine/data/xml.h"
#include "engine/render/renderer.h"
#include "engine/resource/resources.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_ref.h"
#include "game/looks/attach.h"
#include "game/looks/bone_walk.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_hair.h"

namespace game {

namespace {

constexpr const char* head_path = "body/metarig/hips/spine/chest/neck/head";
// Where the hair sits on the head bone, in the bone's units (the armature is at scale 100).
const engine::vec3 hair_offset{0.0f, 0.0009f, 0.00045f};
constexpr int eyes_closed_shape = 0;
constexpr int full_body_shape = 8;
constexpr int small_body_shape = 16;
// The shapes f_eyes_type clears before it raises the chosen one. An eye shape left out of this
// list would stay raised when another is picked.
constexpr int eye_shapes[] = {1, 2, 3, 4, 12};
constexpr std::size_t eyes_slot = 4;  // body material of the eyes

// Values are RRGGBBAA without the leading '#', which f_hair_color puts in front before parsing.
constexpr std::pair<std::string_view, std::string_view> hair_colours[] = {
    {"pink", "964774FF"},   {"blue", "3E5D8EFF"},     {"aqua", "306E69FF"},
    {"green", "284727FF"},  {"red", "79293BFF"},      {"black", "303030FF"},
    {"brown", "4C3131FF"},  {"yellow", "BA974EFF"},   {"purple", "524081FF"},
    {"violet", "5A3865FF"}, {"magenta", "803159FF"},  {"lgreen", "74923BFF"},
    {"orange", "AE7447FF"}, {"darkblue", "2E3B67FF"}, {"sand", "9A9278FF"},
    {"white", "97A1ABFF"}};
constexpr std::string_view hair_grey = "6A6A6AFF";

struct eye_rgb {
    std::string_view name;
    int r, g, b;  // 0..255
};
constexpr eye_rgb eye_colours[] = {{"aqua", 50, 193, 193},  {"blue", 130, 158, 238},
                                   {"brown", 179, 90, 90},  {"green", 142, 193, 47},
                                   {"gray", 159, 159, 159}, {"red", 226, 84, 128},
                                   {"yellow", 241, 187, 36}};
constexpr eye_rgb eye_grey{"", 159, 159, 159};

std::string_view hair_colour_text(std::string_view name) {
    for (const auto& [n, text] : hair_colours)
        if (n == name) return text;
    return hair_grey;
}

// The grey stands unless a name matches, so an unknown name still gives a usable colour. "brown"
// gives 179/255, 90/255, 90/255, about 0.70, 0.35, 0.35.
engine::colour eye_colour_of(std::string_view name) {
    eye_rgb c = eye_grey;
    for (const eye_rgb& e : eye_colours)
        if (e.name == name) c = e;
    return engine::colour{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f};
}

struct hair_entry {
    std::string file, tex;
};

// The styles of the hair document, read once per asset: a reloaded document is a new asset and
// is read afresh. The first entry of a style wins, as the path "/index/item[uid=...]" gives.
const std::unordered_map<std::string, hair_entry>* hair_styles(
    const std::shared_ptr<const engine::text_asset>& asset) {
    // A weak pointer, so this cache does not keep an old document alive. Once that document is
    // gone, lock() gives null, which differs from any live asset and forces a fresh read.
    static std::weak_ptr<const engine::text_asset> read_from;
    static std::unordered_map<std::string, hair_entry> styles;
    static bool ok = false;
    if (read_from.lock() != asset) {
        styles.clear();
        pugi::xml_document doc;
        ok = engine::xml::load(doc, asset->text, asset->path);
        for (const pugi::xml_node item : doc.child("index").children("item"))
            styles.try_emplace(engine::xml::child_text(item, "uid"),
                               hair_entry{engine::xml::child_text(item, "file"),
                                          engine::xml::child_text(item, "tex")});
        // Remembered even when the load failed, so a broken document is parsed once and later
        // calls get null straight from ok.
        read_from = asset;
    }
    return ok ? &styles : nullptr;
}

// The template and texture paths of a style, empty when the document has no such style.
hair_entry find_hair(std::string_view id) {
    cs_main* m = cs_main::manager();
    if (!m || !m->xml_hair) return {};
    const auto* styles = hair_styles(m->xml_hair);
    if (!styles) return {};
    const auto it = styles->find(std::string(id));
    // Returned by value, because the map behind the pointer is cleared when another document is
    // read.
    return it == styles->end() ? hair_entry{} : it->second;
}

// The hair's own copy of the scene's material, else of the hair model's own.
std::shared_ptr<engine::material> own_copy(const std::shared_ptr<engine::material>& scene_mat,
                                           const std::shared_ptr<engine::material>& model_mat) {
    if (scene_mat) return std::make_shared<engine::material>(*scene_mat);
    // The result is never null, which lets f_hair_type write to slots 0 and 1 without a check.
    return model_mat ? std::make_shared<engine::material>(*model_mat)
                     : std::make_shared<engine::material>();
}

}  // namespace

struct cs_customize::looks_record {
    std::string hair, hcolor, ecolor, emotion;
    int eyes = 4, mouth = 0;
    float bscale = 0.0f;
    bool own = false;  // a townsperson: the component's own fields
};

// Picks the source in order: the object named "obj_player", then a marker with ref_id 0 to 9, then
// the component's own fields. The result is a copy, so setters that change those fields midway
// through a rebuild do not alter the values still to be applied.
cs_customize::looks_record cs_customize::record() const {
    auto from = [](const auto& r) {
        return looks_record{r.hair, r.hcolor, r.ecolor, r.emotion, r.eyes, r.mouth, r.bscale};
    };
    if (owner().name == "obj_player") return from(cs_main::player);
    if (const cs_ref* marker = ref_marker_.on(owner());
        marker && marker->ref_id >= 0 && marker->ref_id < 10)
        return from(cs_main::girls[static_cast<std::size_t>(marker->ref_id)]);
    // The values are matched by position, so their order must stay that of looks_record. Only this
    // branch sets own; the lambda above leaves it false.
    return {hair, hcolor, eye_color, emotion_default, eyes_default, mouth_default, bscale, true};
}

engine::renderer* cs_customize::body_renderer() const { return body_renderer_.on(mesh_body); }

engine::skinned_mesh_renderer* cs_customize::body_shapes() const {
    return body_shapes_.on(mesh_body);
}

void cs_customize::set_shape(int index, float weight) const {
    if (auto* s = body_shapes()) s->set_blend_shape_weight(index, weight);
}

void cs_customize::f_initialize() {
    // A non-zero default_scale marks the set-up as done. Without this return, a call after
    // f_body_scale would take the shrunken size as the default, and a character of scale 1 would
    // go to 0.9 and then 0.81 at body size 0.1.
    if (default_scale != engine::vec3(0.0f)) return;
    engine::object& self = owner();
    default_scale = self.transform().local_scale();
    using bone = std::pair<engine::ref<engine::object> cs_customize::*, const char*>;
    static constexpr bone bones[] = {
        {&cs_customize::mesh_body, "body/mesh_body"},
        {&cs_customize::spine_bone, "body/metarig/hips/spine"},
        {&cs_customize::chest_bone, "body/metarig/hips/spine/chest"},
        {&cs_customize::neck_bone, "body/metarig/hips/spine/chest/neck"},
        {&cs_customize::head_bone, head_path},
        {&cs_customize::armr_bone, "body/metarig/hips/spine/chest/shoulder.R/upper_arm.R"},
        {&cs_customize::forearmr_bone,
         "body/metarig/hips/spine/chest/shoulder.R/upper_arm.R/forearm.R"},
        {&cs_customize::arml_bone, "body/metarig/hips/spine/chest/shoulder.L/upper_arm.L"},
        {&cs_customize::forearml_bone,
         "body/metarig/hips/spine/chest/shoulder.L/upper_arm.L/forearm.L"},
        {&cs_customize::thighr_bone, "body/metarig/hips/hips.001/thigh.R"},
        {&cs_customize::legr_bone, "body/metarig/hips/hips.001/thigh.R/shin.R"},
        {&cs_customize::footr_bone, "body/metarig/hips/hips.001/thigh.R/shin.R/foot.R"},
        {&cs_customize::thighl_bone, "body/metarig/hips/hips.001/thigh.L"},
        {&cs_customize::legl_bone, "body/metarig/hips/hips.001/thigh.L/shin.L"},
        {&cs_customize::footl_bone, "body/metarig/hips/hips.001/thigh.L/shin.L/foot.L"},
        {&cs_customize::skirtr_bone, "body/metarig/hips/bone_skirt_r"},
        {&cs_customize::skirtl_bone, "body/metarig/hips/bone_skirt_l"}};
    // Built once and shared by all characters, since the paths are relative to the owner. The loop
    // below pairs results with table rows by index.
    static const bone_walk walk(bones, [](const bone& b) { return b.second; });
    const std::vector<engine::object*> found = walk.find(self);
    for (std::size_t i = 0; i < std::size(bones); ++i) this->*bones[i].first = found[i];
}

void cs_customize::f_body_scale(float new_scale) {
    const float s = new_scale;
    const engine::vec3 d = default_scale;
    bscale = s;
    // The same amount, a share of the default height, comes off all three axes. With a default of
    // 1 and s = 0.05 the scale becomes 0.95. Working from default_scale and not the current scale
    // keeps repeated calls from adding up.
    owner().transform().set_local_scale(d - engine::vec3(s * d.y));
    float shirt_fit = 100.0f;
    if (s > 0.0f) {
        // The weight rises with s and is capped at 100: 0.05 gives 50, and 0.1 or more gives 100.
        // Zero or a negative s takes the other branch and shows the full body.
        set_shape(small_body_shape, s >= 0.1f ? 100.0f : s * 1000.0f);
        set_shape(full_body_shape, 0.0f);
        shirt_fit = 0.0f;
    } else {
        set_shape(small_body_shape, 0.0f);
        set_shape(full_body_shape, 100.0f);
    }
    // The shirt is a separate mesh, so its shape 0 has to follow the body: 100 for the full body,
    // 0 for any smaller one.
    const auto* clothes = clothes_.on(owner());
    engine::object* shirt = clothes ? clothes->obj_shirt.get() : nullptr;
    if (auto* fit = shirt ? shirt->get_in_children<engine::skinned_mesh_renderer>(true) : nullptr)
        fit->set_blend_shape_weight(0, shirt_fit);
}

void cs_customize::f_hair_type(const std::string& id) {
    // Everything is looked up and loaded before the old hair goes, so a style that cannot be
    // shown leaves the character with the hair and tint it had.
    const hair_entry entry = find_hair(id);
    // Stored before the checks, so the field holds the requested style even when the old hair
    // stays on.
    hair = id;
    if (entry.file.empty() || entry.tex.empty()) {
        engine::log::warn("hair style '", id, "' has no entry with a file and a texture");
        return;
    }
    engine::object* tmpl = engine::resources::load_template(entry.file);
    auto tex = engine::resources::load<engine::texture>(entry.tex);
    engine::object* head = owner().find_child(head_path);
    if (!tmpl || !tex || !head) {
        engine::log::warn("hair style '", id, "': ",
                          !tmpl  ? "no template " + entry.file
                          : !tex ? "no texture " + entry.tex
                                 : "the character '" + owner().name + "' has no head bone");
        return;
    }
    world().destroy(obj_hair.get());
    tex_hair = std::move(tex);
    head_bone = engine::ref<engine::object>(head);
    engine::object* h =
        world().instantiate(*tmpl, head->transform().position(), head->transform().rotation());
    // Assigned before the null check, so the handle no longer refers to the destroyed hair if no
    // new one could be made.
    obj_hair = engine::ref<engine::object>(h);
    if (!h) return;
    head->transform().set_local_scale(engine::vec3(1.0f));
    // default_scale is still zero if f_initialize has not run; 1 then avoids a division by zero.
    const float base = default_scale.y != 0.0f ? default_scale.y : 1.0f;
    // The hair takes the body's size relative to its default: a body at 0.95 of a default of 1
    // gives hair at 0.95.
    h->transform().set_local_scale(owner().transform().local_scale() / base);
    attach_at(*h, *head, hair_offset, engine::identity_quat());
    h->set_layer(layer_worn);
    for (engine::object* c : h->children()) c->set_layer(layer_worn);
    if (auto* r = h->get_in_children<engine::renderer>(true)) {
        hair_materials = r->shared_materials;
        // Guarantees slots 0 and 1 for a model with fewer materials. Added slots are null until
        // own_copy fills them.
        hair_materials.resize(std::max<std::size_t>(hair_materials.size(), 2));
        hair_materials[0] = own_copy(mat_hair, hair_materials[0]);
        hair_materials[1] = own_copy(mat_hair_top, hair_materials[1]);
        // Every slot is the hair's own, so that no write through the renderer reaches the
        // template's materials.
        for (std::size_t i = 2; i < hair_materials.size(); ++i)
            if (hair_materials[i])
                hair_materials[i] = std::make_shared<engine::material>(*hair_materials[i]);
        for (std::size_t i = 0; i < 2; ++i) {
            // hair_hex starts as 76, 49, 49, the same as "brown" (4C3131FF), and not as the
            // character's hcolor. Callers therefore follow with f_hair_color, as both rebuilds do.
            hair_materials[i]->set_color(hair_hex);
            hair_materials[i]->set_main_texture(tex_hair);
        }
        r->set_own_materials(hair_materials);
    }
    h->add<cs_hair>().parent_body = engine::ref<engine::object>(&owner());
    h->name = tmpl->name;
}

void cs_customize::f_hair_color(const std::string& color_id) {
    // A text that does not read as a colour keeps the grey of a name outside the table.
    const auto parsed = engine::parse_html_colour("#" + std::string(hair_colour_text(color_id)));
    const engine::colour c =
        parsed ? *parsed : engine::colour{106 / 255.0f, 106 / 255.0f, 106 / 255.0f, 1.0f};
    engine::object* h = obj_hair.get();
    if (auto* r = h ? h->get_in_children<engine::renderer>(true) : nullptr) {
        hair_materials = r->materials();
        for (std::size_t i = 0; i < 2 && i < hair_materials.size(); ++i)
            if (hair_materials[i]) hair_materials[i]->set_color(c);
        write_back(*r, hair_materials);
    }
    // Kept even when there is no hair to tint, and in the form given, also for a name outside the
    // table.
    hcolor = color_id;
}

void cs_customize::f_eyes_type(int id) {
    set_shape(eyes_closed_shape, 100.0f);
    // Clearing comes before raising, because id is normally one of these shapes and would
    // otherwise be set back to 0. The eyes-closed shape raised above is not lowered here.
    for (int s : eye_shapes) set_shape(s, 0.0f);
    eyes_default = eyes_shape = id;
    set_shape(id, 100.0f);
    blink_count = 10;
}

void cs_customize::f_eye_color(const std::string& new_color) {
    if (auto* r = body_renderer()) {
        body_materials = r->materials();
        // Slot 4 needs at least five materials; a body with fewer keeps its look, while the name
        // is still stored below.
        if (body_materials.size() > eyes_slot && body_materials[eyes_slot])
            body_materials[eyes_slot]->set_colour("_Color2", eye_colour_of(new_color));
        write_back(*r, body_materials);
    }
    eye_color = new_color;
}

void cs_customize::f_hair_rebuild() {
    const looks_record r = record();
    f_hair_type(r.hair);
    f_hair_color(r.hcolor);
    // An accessory pair hangs on the old hair's points and went with it.
    auto* clothes = clothes_.on(owner());
    if (!clothes) return;
    const std::string& acc = clothes->dress_record()[charm_slot];
    // "0" stands for no accessory, so there is nothing to hang on the new hair.
    if (acc != "0") clothes->f_change_acc(acc);
}

void cs_customize::f_body_rebuild() {
    mesh_body = engine::ref<engine::object>(owner().find_child("body/mesh_body"));
    // Done before record() is read, so a townsperson's copy holds the 0 as well.
    if (mouth_default == 9) mouth_default = 0;
    const looks_record r = record();
    f_hair_type(r.hair);
    f_hair_color(r.hcolor);
    f_eyes_type(r.eyes);
    f_eye_color(r.ecolor);
    // Needs the default_scale from f_initialize: with it still zero, the body would be scaled to
    // zero.
    f_body_scale(r.bscale);
    // A townsperson's value came from this very field, so only the player and the girls need it
    // copied. It is in place before f_emotion sets the face.
    if (!r.own) mouth_default = r.mouth;
    f_emotion(r.emotion);
}

}  // namespace game
