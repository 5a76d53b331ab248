#pragma once
// The sway of a character's hair, on the hair object the looks component builds: the fringe
// and sides follow the head's tilt and the body's turning, and the back and tail strands also
// its forward speed and the spine's pitch. Nothing is simulated: each frame the bones take
// rotations that are fixed mixes of smoothed inputs. A school backpack fits the hair onto
// itself once (f_randoseru).
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/nav/nav_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/kept_lookup.h"

namespace game {

class cs_hair : public engine::component {
public:
    float h_rot_z = 0.0f, h_rot_z_delayed = 0.0f, h_rot_x = 0.0f, h_rot_x_delayed = 0.0f,
          h_rot_y = 0.0f;
    float tmp_velf = 0.0f, tmp_velr = 0.0f, tmp_velr_delayed = 0.0f, body_vel = 0.0f;
    engine::ref<engine::object> parent_body;  // the character wearing the hair
    engine::ref<engine::object> hair_base, body_bone;
    engine::ref<engine::object> front_bone1, front_bone2, front_bone3, side_bone_left,
        side_bone_right, back_bone1, back_bone2, back_bone3;
    engine::ref<engine::object> tail_bone1, tail_bone2, tail_bone3, tail_bone4;
    engine::ref<engine::object> tail_bone_left1, tail_bone_right1, tail_bone_left2,
        tail_bone_right2, tail_bone_left3, tail_bone_right3;
    float angle_diff = 0.0f;
    bool front_fix = false;
    bool back_enable = true;  // false once fitted to a backpack

    void f_initialize();
    void f_rot_reset();
    void f_randoseru(engine::object& randoseru);
    void on_update() override;
    void on_late_update() override;

    static constexpr std::size_t sway_bones = 18;  // fringe, sides, back and tail strands

private:
    // What the bones' rotations are made of in a frame.
    struct sway_inputs {
        float dl = 0.0f, dr = 0.0f, w = 0.0f, x = 0.0f, z = 0.0f, v = 0.0f, a = 0.0f, y = 0.0f;
        bool back_enable = true;
        bool operator==(const sway_inputs&) const = default;
    };
    bool found_ = false;
    engine::ref<engine::object> carrier_;  // holds the rigid body or agent
    mutable engine::kept_lookup<engine::rigidbody> rb_lookup_;
    mutable engine::kept_lookup<engine::nav_agent> agent_lookup_;
    engine::rigidbody* rb_comp() const;
    engine::nav_agent* navmesh_comp() const;
    sway_inputs last_in_;
    std::array<engine::quat, sway_bones> last_{};  // each bone's rotation as last written
    std::uint32_t written_ = 0;                    // the slots written last frame
    bool holds_last_sway(const sway_inputs& in) const;
    void put(std::size_t slot, const engine::quat& q);
    void sway_back(const sway_inputs& in);
    void sway_front(const sway_inputs& in);
};

}  // namespace game
