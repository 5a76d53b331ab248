#pragma once
// A stick on the screen for touch play: pressed and dragged, it follows the pointer up to
// movement_range canvas units from its rest place and feeds "Horizontal" and "Vertical" with
// the offset over the range (-1..1 per axis); let go, it returns to rest and feeds 0.
#include <climits>
#include <string>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class onscreen_joystick : public component {
public:
    enum class axes { both, only_horizontal, only_vertical };
    float movement_range = 100.0f;  // canvas units
    axes axes_to_use = axes::both;
    std::string horizontal_axis = "Horizontal";
    std::string vertical_axis = "Vertical";

    vec2 value() const { return drag_.value; }
    bool is_held() const { return drag_.pointer != INT_MIN; }

    void on_enable() override;
    void on_disable() override;
    void on_update() override;
    void on_pointer_down(const pointer_event& ev) override;
    void on_pointer_up(const pointer_event& ev) override;

private:
    void release();
    void feed(vec2 v);
    struct drag_state {  // runtime only: a copy starts at rest
        int pointer = INT_MIN;
        vec2 press{0.0f};
        vec2 rest{0.0f};
        vec2 value{0.0f};
        drag_state() = default;
        drag_state(const drag_state&) {}
        drag_state& operator=(const drag_state&) { return *this; }
    };
    drag_state drag_;
};

}  // namespace engine
