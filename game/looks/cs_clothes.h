#pragma once
// A character's clothes: the equipment record of the avatar, a girl or a townsperson put on
// the body. Underwear and legwear are drawn into the body's own material layers (chest, legs,
// hips) with their blend shapes; shirts, skirts and shoes are skinned garments whose bones are
// grafted onto the body's own so they bend with it; hats, accessories, tails and wrist items
// are rigid objects on bones; the held item sits in the right hand in its hold pose. The
// avatar, the companion and the townspeople call it after their own looks set-up; the
// inventory and every activity that puts something in a hand call the single slots.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/kept_lookup.h"
#include "game/looks/body_component.h"

namespace engine {
class animator;
class renderer;
class skinned_mesh_renderer;
}  // namespace engine

namespace game {

class cs_ref;
class cs_npc;
class cs_customize;
class cs_skirt;

class cs_clothes : public engine::component {
public:
    using texture_ptr = std::shared_ptr<const engine::texture>;
    using material_list = std::vector<std::shared_ptr<engine::material>>;
    using record = std::array<std::string, 12>;

    // Set-up and the whole record
    std::shared_ptr<engine::material> mat_item, mat_item2;  // the manager's, taken once
    engine::ref<engine::object> mesh_body;                  // set once initialised
    texture_ptr tex_empty;                                  // transparent, from the content
    int clothes_layer = 12;
    bool wrist_visible = true;
    // Once per character: the body, the shared item materials and the bones.
    void f_initialize();
    // All twelve slots from the character's record.
    void f_clothes_update();
    // The item document of a uid's first character.
    static pugi::xml_document& f_choose_xml(std::string_view id_first);

    // Body bones, by the paths of the character model
    engine::ref<engine::object> body_metarig, head_bone, tail_bone;
    engine::ref<engine::object> body_hips, body_hips_001, body_spine, body_chest, body_neck;
    engine::ref<engine::object> body_thigh_l, body_shin_l, body_foot_l, body_toe_l;
    engine::ref<engine::object> body_thigh_r, body_shin_r, body_foot_r, body_toe_r;
    engine::ref<engine::object> body_shoulder_l, body_upper_arm_l, body_forearm_l, body_hand_l;
    engine::ref<engine::object> body_shoulder_r, body_upper_arm_r, body_forearm_r, body_hand_r;
    engine::ref<engine::object> body_skirt_l, body_skirt_l_001, body_skirt_l_002;
    engine::ref<engine::object> body_skirt_l_003, body_skirt_l_004, body_skirt_l_005;
    engine::ref<engine::object> body_skirt_r, body_skirt_r_001, body_skirt_r_002;
    engine::ref<engine::object> body_skirt_r_003, body_skirt_r_004, body_skirt_r_005;

    // Underwear and legwear on the body's material layers
    texture_ptr tex_panties, tex_chest, tex_legs, tex_tights;
    material_list body_materials;  // the body's own list as last read
    void f_change_panties(const std::string& id);
    void f_change_chest(const std::string& id);
    void f_change_tights(const std::string& id);

    // The record each single slot consults: a girl's, a townsperson's, else the player's.
    const record& slot_record() const;
    // The record the whole dressing wears: the avatar's by name first.
    const record& dress_record() const;

    // Held item
    engine::ref<engine::object> obj_hold;  // named as its template; empty with the hand empty
    // The uid the hand was last given ("0" empty), whether or not an object could be made.
    std::string held = "0";
    engine::ref<engine::object> pf_hold;
    texture_ptr tex_hold, tex_hold2;
    // Replaces the held object and its pose; only the first five characters of `id` count
    // and "0" empties the hand. Writes no record.
    void f_change_hold(const std::string& id);
    // The recorded held item back after an activity lent the hand a temporary object.
    void f_restore_hold();
    // The avatar's or the companion's next idle action waits again.
    void f_idle_reset();
    // The hold pose and the placement in the hand that a held object's name asks for; a
    // balloon has no placement (it floats above the character).
    struct hold_pose {
        std::string state;
        int layer = 1;
        std::optional<float> time;  // normalised; none: started as any state by name
    };
    struct hand_place {
        engine::vec3 turn;    // degrees, relative to the character
        engine::vec3 offset;  // in the character's axes, hand-bone units
    };
    static hold_pose hold_pose_of(std::string_view name);
    static std::optional<hand_place> hand_place_of(std::string_view name);

    // Rigid items on bones: hat, accessory, tail or back item, wrists
    engine::ref<engine::object> pf_hat, obj_hat, obj_hat2, obj_hat3, obj_hat4;
    engine::ref<engine::object> pf_acc, obj_acc, pf_tail, obj_tail;
    engine::ref<engine::object> pf_wrist_l, obj_wrist_l, pf_wrist_r, obj_wrist_r;
    texture_ptr tex_hat, tex_acc, tex_tail, tex_wrist_l, tex_wrist_r;
    void f_change_hat(const std::string& id);
    void f_change_acc(const std::string& id);
    void f_change_hat2(const std::string& id);
    void f_change_tail(const std::string& id);
    void f_change_wrist_l(const std::string& id);
    void f_change_wrist_r(const std::string& id);
    // Seats, beds, kisses and the ending take the hat or the tail item off for a while.
    void f_hide_hat();
    void f_restore_hat();
    void f_hide_tail();
    void f_restore_tail();

    // Skinned garments grafted onto the body's armature
    engine::ref<engine::object> pf_skirt, obj_skirt, pf_shoes, obj_shoes, pf_shirt, obj_shirt;
    texture_ptr tex_skirt, tex_shoes, tex_shirt, tex_shirt2;
    engine::ref<engine::object> shirt_metarig, shirt_hips, shirt_hips_001, shirt_spine, shirt_chest,
        shirt_neck, shirt_thigh_l, shirt_thigh_r, shirt_shoulder_r, shirt_shoulder_l,
        shirt_upper_arm_r, shirt_upper_arm_l, shirt_forearm_r, shirt_forearm_l, shirt_hand_r,
        shirt_hand_l, shirt_skirt_l, shirt_skirt_l_001, shirt_skirt_l_002, shirt_skirt_r,
        shirt_skirt_r_001, shirt_skirt_r_002, shirt_skirt_l_003, shirt_skirt_l_004,
        shirt_skirt_l_005, shirt_skirt_r_003, shirt_skirt_r_004, shirt_skirt_r_005;
    engine::ref<engine::object> shoes_metarig, shoes_thigh_r, shoes_shin_r, shoes_foot_r,
        shoes_toe_r, shoes_thigh_l, shoes_shin_l, shoes_foot_l, shoes_toe_l;
    engine::ref<engine::object> skirt_metarig, skirt_hips, skirt_hips_001, skirt_spine, skirt_chest,
        skirt_thigh_l, skirt_thigh_r, skirt_skirt_l, skirt_skirt_l_001, skirt_skirt_l_002,
        skirt_skirt_r, skirt_skirt_r_001, skirt_skirt_r_002, skirt_skirt_l_003, skirt_skirt_l_004,
        skirt_skirt_l_005, skirt_skirt_r_003, skirt_skirt_r_004, skirt_skirt_r_005;
    material_list dress_materials;  // the shirt renderer's list as last assigned
    void f_change_shirt(const std::string& id);
    void f_change_skirt(const std::string& id);
    void f_change_shoes(const std::string& id);

    // An item's rigid look, and one bone of a garment's graft map (in the .cpp files).
    struct rigid_look;
    struct graft_bone;

private:
    // The body's renderer and its own material list, or null (logged) when the body is not
    // there or has too few slots; write the list back with write_materials.
    material_list* read_materials();
    void write_materials();
    void set_shape(int index, float weight);
    engine::skinned_mesh_renderer* body_shapes() const;
    body_component<engine::renderer> body_renderer_;
    body_component<engine::skinned_mesh_renderer> body_shapes_;
    // Whether the character plays a girl or a townsperson: every slot asks, so the answer is
    // kept until components change.
    const record* girl_record() const;
    const record* npc_record() const;
    mutable engine::kept_lookup<cs_ref> ref_marker_;
    mutable engine::kept_lookup<cs_npc> npc_marker_;
    // The character's looks and skirt sway, asked for by most slots.
    mutable engine::kept_lookup<cs_customize> customize_;
    mutable engine::kept_lookup<cs_skirt> skirt_sway_;
    cs_customize* customize() const;
    cs_skirt* skirt_sway() const;

    // A rigid item's object made from its template at a bone or point, or null (logged).
    engine::object* make_item(const rigid_look& look, engine::object* at);
    void dress_rigid(engine::object& item, const rigid_look& look, bool use_colour) const;
    void head_scale(engine::object& item, bool times_100) const;
    void change_wrist(const std::string& id, bool left);
    // A garment made from the item's template, scaled and attached to the character, or null.
    engine::object* make_garment(const std::string& uid, engine::ref<engine::object>& pf,
                                 engine::ref<engine::object>& obj);
    bool find_garment_bones(engine::object& garment, const graft_bone* map, std::size_t count,
                            bool& sleeves, bool& ring1) const;
    void take_off(engine::ref<engine::object>& garment, const graft_bone* map, std::size_t count);
    void add_skirt_sway(bool long_skirt);
    // The held item: the record it is restored from (a townsperson's before a girl's), the
    // capsule of the avatar, the hand's reset, the placement and the materials.
    const record& restore_record() const;
    void set_capsule(float radius);
    void reset_hand(engine::animator* a);
    void place_held(engine::object& tmpl, const std::string& name, engine::animator* a);
    void dress_held(const std::string& id);
};

}  // namespace game
