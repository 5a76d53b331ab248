#pragma once
// A portal of the water-gun battle: it counts the water balls shot into it on its floating
// counter and, emptied, drops its prize and closes 7 s later. The battle fills it again.
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/resource/resource_fields.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_teleport : public engine::component {
public:
    int hp_max = 25;  // water balls of a full portal
    int hp = 25;
    engine::ref<engine::object> obj_ico;       // the floating counter
    engine::ref<engine::object> obj_ico_text;  // its 3D text
    engine::template_ref pf_prize;             // with a rigid body
    engine::ref<engine::object> ps_hit;        // hit particles
    engine::ref<engine::audio_source> audio_src;

    void on_awake() override;
    void on_fixed_update() override;
    void on_trigger_enter(engine::collider& other) override;

    void f_enable();
    void f_disappear();
    engine::routine f_disable();

private:
    void f_fill();
    void f_show_hp();
    void f_loop_particles(bool on);
};

}  // namespace game
