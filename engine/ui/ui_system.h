#pragma once
// Lays the canvases out each frame and routes the pointers (the mouse, or the touches when
// there are any) to the front-most pointer target under them: canvases in sort order, later
// siblings in front, canvas groups honoured. Down, up and click go to the hit object's
// components and, when none of them handles the event, on up to the nearest ancestor that
// does (a button's label hands its click to the button). Up goes to what took the down, and
// a click needs the pointer to come up over the same control. Enter and exit go to every
// object on the way from the hit object up that the pointer entered or left.
#include <map>
#include <vector>

#include "engine/input/pointer.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class canvas;
class graphic;
class input_field;

class ui_system : public engine_system {
public:
    int order() const override { return -100; }  // pointer events come before everything else
    void poll_input() override;

    void add(canvas& c);
    void remove(canvas& c);

    // Computes every rectangle and the draw order (the frame does this before routing).
    void layout();
    // The front-most pointer target at a screen point after the last layout, or null.
    object* raycast(vec2 screen_point) const;
    // Every pointer target there, front-most first.
    std::vector<object*> raycast_all(vec2 screen_point) const;

    struct drawn {
        object* owner = nullptr;
        graphic* what = nullptr;
        rect_frame frame;
        group_state groups;
    };
    // The graphics in draw order (back to front) after the last layout.
    const std::vector<drawn>& draw_list() const { return draw_; }

    // The input field being edited (a press elsewhere ends the edit).
    void set_focus(input_field* f);
    input_field* focus() const;

private:
    struct pointer_state {
        ref<object> hovered;
        ref<object> pressed;
        vec2 press_position{0.0f};
        bool down = false;
    };
    void walk(object& o, const rect_frame& frame, group_state groups);
    void route_touches();
    void route_mouse();
    void pointer_down(int id, int button, vec2 pos);
    void pointer_up(int id, int button, vec2 pos);
    void hover(int id, object* hit, vec2 pos);
    pointer_event make_event(int id, int button, vec2 pos, object* target) const;

    std::vector<ref<canvas>> canvases_;
    std::vector<drawn> draw_;
    std::map<int, pointer_state> pointers_;
    ref<input_field> focus_;
};

// Delivers a pointer hook to the object's live components; true when one of them handles it.
bool deliver_pointer(object& o, void (component::*hook)(const pointer_event&),
                     const pointer_event& ev);
// Delivers to the object, or to its nearest ancestor with a handler; the handling object.
object* deliver_pointer_bubbling(object& o, void (component::*hook)(const pointer_event&),
                                 const pointer_event& ev);

}  // namespace engine
