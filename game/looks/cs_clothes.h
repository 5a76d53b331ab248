#pragma once
// A character's clothes: the equipment record of the avatar, a girl or a townsperson put on
// the body. Underwear and legwear are drawn into the body's own material layers (chest, legs,
// hips) with their blend shapes; the object slots (shoes, garments, hats, held items) are
// still stand-ins. The avatar, the companion and the townspeople call it after their own
// looks set-up; the inventory calls the single slots.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/core/call_log.h"

namespace engine {
class skinned_mesh_renderer;
}

namespace game {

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
    std::string held = "0";
    engine::ref<engine::object> obj_hold;  // the held item's object, empty with the hand empty
    void f_change_hold(const std::string& item) {
        call_log::note("cs_clothes.f_change_hold");
        held = item;
    }
    void f_restore_hold() { call_log::note("cs_clothes.f_restore_hold"); }

    // Hats and tails, hidden on seats, beds and travel
    engine::ref<engine::object> obj_hat;  // the worn hat's object, empty without one
    void f_hide_tail() { call_log::note("cs_clothes.f_hide_tail"); }
    void f_hide_hat() { call_log::note("cs_clothes.f_hide_hat"); }
    void f_restore_hat() { call_log::note("cs_clothes.f_restore_hat"); }
    void f_restore_tail() { call_log::note("cs_clothes.f_restore_tail"); }

    // Not built yet
    void f_change_shoes(const std::string&) { call_log::note("cs_clothes.f_change_shoes"); }
    void f_change_skirt(const std::string&) { call_log::note("cs_clothes.f_change_skirt"); }
    void f_change_shirt(const std::string&) { call_log::note("cs_clothes.f_change_shirt"); }
    void f_change_tail(const std::string&) { call_log::note("cs_clothes.f_change_tail"); }
    void f_change_hat(const std::string&) { call_log::note("cs_clothes.f_change_hat"); }
    void f_change_wrist_l(const std::string&) { call_log::note("cs_clothes.f_change_wrist_l"); }
    void f_change_wrist_r(const std::string&) { call_log::note("cs_clothes.f_change_wrist_r"); }
    void f_change_acc(const std::string&) { call_log::note("cs_clothes.f_change_acc"); }

private:
    // The body's renderer and its own material list, or null (logged) when the body is not
    // there or has too few slots; write the list back with write_materials.
    material_list* read_materials();
    void write_materials();
    void set_shape(int index, float weight);
    engine::skinned_mesh_renderer* body_shapes() const;
};

}  // namespace game
