/*
 * Turns one captured pointer into a clamped offset of the object's rect_transform and a pair of
 * virtual axis values. A press records the pointer and where it landed, and each update measures
 * the drag from there. The pointer going up, its position becoming unavailable and the component
 * being disabled all end in release(), the one way back to rest.
 */
#include "engine/ui/onscreen_joystick.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/input/pointer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void onscreen_joystick::on_enable() {
    if (auto* rt = get<rect_transform>()) drag_.rest = rt->anchored_position;
}

void onscreen_joystick::on_disable() { release(); }

void onscreen_joystick::on_pointer_down(const pointer_event& ev) {
    drag_.pointer = ev.pointer_id;
    drag_.press = ev.position;
}

void onscreen_joystick::on_pointer_up(const pointer_event& ev) {
    if (ev.pointer_id == drag_.pointer) release();
}

void onscreen_joystick::on_update() {
    if (!is_held()) return;
    vec2 at;
    if (!input::pointer_position(drag_.pointer, at)) {
        release();
        return;
    }
    const canvas* c = owner().get_in_parent<canvas>();
    const float k = c ? c->scale_factor() : 1.0f;
    // Pixels become canvas units here: at scale factor 2, a 100-pixel drag moves the stick 50
    // units and feeds 0.5 with the default range.
    vec2 offset = (at - drag_.press) / (k > 0.0f ? k : 1.0f);
    if (axes_to_use == axes::only_vertical) offset.x = 0.0f;
    if (axes_to_use == axes::only_horizontal) offset.y = 0.0f;
    const float r = std::max(movement_range, 1e-3f);
    // Each axis is clamped on its own, so the reach is a square and a full diagonal feeds (1, 1).
    offset = glm::clamp(offset, vec2(-r), vec2(r));
    if (auto* rt = get<rect_transform>()) rt->anchored_position = drag_.rest + offset;
    feed(offset / r);
}

void onscreen_joystick::release() {
    if (!is_held()) return;
    drag_.pointer = INT_MIN;
    if (auto* rt = get<rect_transform>()) rt->anchored_position = drag_.rest;
    feed(vec2(0.0f));
}

void onscreen_joystick::feed(vec2 v) {
    drag_.value = v;
    if (axes_to_use != axes::only_vertical) input::set_virtual_axis(horizontal_axis, v.x);
    if (axes_to_use != axes::only_horizontal) input::set_virtual_axis(vertical_axis, v.y);
}

}  // namespace engine
