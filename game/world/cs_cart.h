#pragma once
// The roller-coaster train: the lever, a 70-second run along the track played as the clip
// "cart5" on the train's kinematic body, the riders' ride pose, the rolling and wind sounds by
// the train's speed and the camera's field of view widening with it. The clip's events switch
// the chain-lift sound.
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/physics/rigidbody.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class animation;
}

namespace game {

class cs_cart : public engine::component {
public:
    int cart_step = 0;  // 0 idle, 1 lever pulled, 2 running, 3 slowing, 4 riders released
    std::vector<engine::ref<engine::audio_source>> a_sources;
    std::vector<float> min_pitch, min_volume, pitch_per_velocity;
    engine::ref<engine::audio_source> lift_sound;
    engine::vec3 lastpos{0.0f};
    engine::ref<engine::object> obj_lever;
    float lever_x = 0.0f;  // degrees about x
    float lever_x_target = 0.0f;
    float cart_vel_target = 0.0f;
    float cart_vel = 0.0f;

    void on_start() override;
    void on_update() override;
    void on_fixed_update() override;

    void f_rc_start();
    engine::routine f_rc_start1();
    engine::routine f_rc_stop();
    void EnableLift();
    void DisableLift();

private:
    void lever_sound();
    void set_lever(float degrees);
    void riders_pose(const std::string& state, float normalized_time);
    void sounds(float speed);
    engine::ref<engine::animation> clips_;
    engine::ref<engine::rigidbody> rb_;
};

}  // namespace game
