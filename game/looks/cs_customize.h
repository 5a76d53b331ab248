#pragma once
// A character's body and face: body size, the hair object with its style and tint, the eye
// shape and colour, and the living face (expressions with their arm poses, the timed return
// to the default, blinking and the mouth moving while a line is spoken). Every character
// carries it: the avatar, the companion and the townspeople. It reads the looks record of
// the player, of the girl its `cs_ref` names, or, for a townsperson, its own fields, and it
// writes the body mesh's blend shapes and materials of "body/mesh_body".
#include <memory>
#include <string>
#include <vector>

#include "engine/core/colour.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/object.h"
#include "game/looks/body_component.h"
#include "game/looks/cs_clothes.h"

namespace engine {
class renderer;
class skinned_mesh_renderer;
}  // namespace engine

namespace game {

class cs_customize : public engine::component {
public:
    using texture_ptr = std::shared_ptr<const engine::texture>;

    // Bones and the body mesh, found once by f_initialize.
    engine::ref<engine::object> footr_bone, footl_bone;  // the bicycle's pedals hang on these
    engine::ref<engine::object> obj_hair;                // the current hair, on the head bone
    engine::vec3 default_scale{0.0f};                    // local scale at the first f_initialize
    void f_initialize();

    // Set in the scene: the face textures and the two hair materials.
    texture_ptr tex_eyes_std, tex_eyes_round, tex_eyes_small, tex_eyes_light, tex_eyes_light_r,
        tex_eyes_light_s, tex_ebrows_std, tex_ebrows_angry, tex_ebrows_sad, tex_blush, tex_blush2,
        tex_blush3, tex_blush_eyes, tex_empty;
    std::shared_ptr<engine::material> mat_hair, mat_hair_top;

    // The looks a townsperson keeps itself; the player and the girls read their records.
    std::string hair = "medium";
    std::string hcolor = "brown";
    int eyes_default = 4;  // eye-shape blend shape
    std::string eye_color = "blue";
    int mouth_default = 0;  // resting mouth blend shape, 0 for none
    std::string emotion_default = "std";
    float bscale = 0.0f;  // 0 normal, 0.05 small, 0.1 smallest

    // Body size, hair and eyes.
    void f_body_rebuild();
    void f_hair_rebuild();
    void f_hair_type(const std::string& id);
    void f_hair_color(const std::string& color_id);
    void f_eyes_type(int id);
    void f_eye_color(const std::string& new_color);
    void f_body_scale(float new_scale);

    // The face.
    std::string emotion_state = "std";  // expression shown
    std::string pose_shape = "none";    // arm pose on layer 1
    int emotion_counter = 0;            // physics steps before the face returns
    int talk_counter = 0;               // physics steps of mouth movement so far, 0 when still
    int blink_count = 300;              // physics steps to the next blink
    bool kiss_activated = false;        // set by the kiss game
    void f_emotion(const std::string& id);
    // The face returns now (0 or less) or after `counter` steps, to the default or the mood.
    void f_reset_emotion(int counter);
    // The mouth moves for a text of `id` characters plus 15 steps.
    void f_talk(int id);
    // A second later the kiss pose plays again while the kiss lasts.
    void f_restore_pose();
    // A forearm flick at the piano: up, and back 0.15 s later (only with the hand empty).
    engine::routine f_piano_left() { return f_piano_flick(piano_left); }
    engine::routine f_piano_right() { return f_piano_flick(piano_right); }
    void on_fixed_update() override;

    // After animation each frame: the head by the body size, then the seat, ride, tool,
    // selfie and kiss corrections on top of the animated pose.
    void on_late_update() override;
    void f_rot_reset();

    int eyes_shape_now() const { return eyes_shape; }
    int mouth_shape_now() const { return mouth_shape; }

private:
    engine::ref<engine::object> head_bone, neck_bone, spine_bone, chest_bone, armr_bone, arml_bone,
        forearmr_bone, forearml_bone, thighr_bone, thighl_bone, skirtr_bone, skirtl_bone, legr_bone,
        legl_bone;
    engine::ref<engine::object> mesh_body;
    body_component<engine::renderer> body_renderer_;
    body_component<engine::skinned_mesh_renderer> body_shapes_;
    // The character's marker, townsperson and clothes, asked for at every set-up step.
    mutable engine::kept_lookup<cs_ref> ref_marker_;
    mutable engine::kept_lookup<cs_npc> npc_marker_;
    mutable engine::kept_lookup<cs_clothes> clothes_;
    float hands_angle_current = 0.0f, piano_left = 0.0f, piano_right = 0.0f,
          legs_angle_target = 0.0f, legs_angle_current = 0.0f, wgun_current = 0.0f;
    texture_ptr tex_hair;
    engine::colour hair_hex{76 / 255.0f, 49 / 255.0f, 49 / 255.0f, 1.0f};
    std::vector<std::shared_ptr<engine::material>> hair_materials, body_materials;
    int blink_state = 0;
    int mouth_shape = 0;
    int eyes_shape = 4;
    int talk_state = 0;
    int talk_time = 0;

    struct looks_record;
    looks_record record() const;
    engine::renderer* body_renderer() const;
    engine::skinned_mesh_renderer* body_shapes() const;
    void set_shape(int index, float weight) const;
    void set_pose(const std::string& old_pose, int posture);
    int posture_code() const;
    void step_talk();
    void step_blink();
    engine::routine f_restr_pose();
    // What the corrections of one frame go by.
    struct pose_frame {
        int s = 0;                // posture code
        const std::string& seat;  // the parent's name, empty without a parent
        bool player = false, girl = false;
    };
    int pose_posture(bool player, bool girl) const;
    void pose_small_arms(const pose_frame& f);
    bool pose_legs(const pose_frame& f);  // false: the piano, skip to the bicycle
    void pose_seesaw(const pose_frame& f);
    void pose_float(const pose_frame& f);
    void pose_bicycle(const pose_frame& f);
    void pose_water_gun(const pose_frame& f);
    void pose_selfie(const pose_frame& f);
    void pose_kiss(const pose_frame& f);
    engine::routine f_piano_flick(float& arm) {
        const auto* clothes = owner().get<cs_clothes>();
        if (clothes && clothes->obj_hold) co_return;
        arm = 4.0f;
        co_await engine::wait_seconds{0.15f};
        arm = 0.0f;
    }
};

}  // namespace game
