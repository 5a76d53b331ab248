#pragma once
// An interaction spot on a trigger object: what the place is (action), the item to pick up,
// the message key, the stamina cost and the owner object. The avatar's scan finds it and the
// manager's action button reads it. Each frame a curtain spot eases its furniture's blend
// shape toward the weight it was given, and the spot's icon turns to face the main camera.
#include <string>

#include "engine/scene/component.h"

namespace game {

class cs_action : public engine::component {
public:
    std::string action;
    std::string obtain = "0";
    std::string message;
    int stamina = 0;
    engine::ref<engine::object> parent_obj;

    void on_awake() override;
    void on_update() override;

    // Switches the spot back on after its event (box collider and icon); a spot without a
    // box collider is left alone.
    void f_activate();
    // Switches it off while its event runs.
    void f_deactivate();
    // Removes the spot's owner (its parent), e.g. a picked-up item.
    void f_destroy();
    // The curtain's weight to ease toward, 0..100.
    void f_curtains(int cweight_new);
    // The curtain at that weight at once, as the furniture is built.
    void f_curtains_start(int cweight_new);

    float curtain_weight() const { return cweight; }
    float curtain_target() const { return cweight_target; }

private:
    void apply_curtain() const;

    engine::ref<engine::object> obj_ico;
    float cweight = 0.0f;         // 0..100
    float cweight_target = 0.0f;  // 0..100
};

}  // namespace game
