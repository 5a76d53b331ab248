#pragma once
// The perched squirrel: the model of a squirrel item worn on a head or sitting on a carrier.
// Its tail follows the carrier's motion; a tap on it makes it hop with a heart and, on the
// companion, say what it thinks of her mood.
#include <string>

#include "engine/anim/animator.h"
#include "engine/physics/rigidbody.h"
#include "engine/resource/resource_fields.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/town/sq_look.h"

namespace game {

class cs_sq_simple : public engine::component {
public:
    sq_look::texture_ptr sq_blink, sq_eyes, sq_cute;  // closed, open and happy eyes
    engine::template_ref pf_ico_alert;
    int blink_state = 0;
    int blink_count = 0;
    int jump_cooldown = 0;  // physics steps left of a hop
    float tail_x_target = 0.0f, tail_x_current = 0.0f;
    float tail_z_target = 0.0f, tail_z_current = 0.0f;
    float start_y = 0.0f, target_y = 0.0f;  // local heights at rest and of the hop
    std::string parent_name;                // the parent at the last tap
    engine::ref<engine::rigidbody> parent_body;
    bool is_moving = true;  // while it has a carrier body

    void on_awake() override;
    void on_enable() override;
    void on_update() override;
    void on_fixed_update() override;
    void on_late_update() override;

    engine::routine f_check_parent();
    void f_jump();

private:
    void f_follow_carrier();

    sq_look::tail_bones tail_bones;
    engine::ref<engine::animator> animator_comp;
};

}  // namespace game
