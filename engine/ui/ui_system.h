#pragma once
// Lays the canvases out when something they read has changed and routes the pointers (the mouse, or
// the touches when there are any) to the front-most pointer target under them: canvases in sort
// order, later siblings in front, canvas groups honoured. Down, up and click go to the hit object's
// components and, when none of them handles the event, on up to the nearest ancestor that
// does (a button's label hands its click to the button). Up goes to what took the down, and
// a click needs the pointer to come up over the same control. Enter and exit go to every
// object on the way from the hit object up that the pointer entered or left.
#include <cstdint>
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

    // Computes every rectangle and the draw order.
    void layout();
    // The same, only when something the last layout read has changed since (the frame does
    // this before routing and before painting): rect fields, an object's scale or rotation,
    // a canvas group, a canvas's order or scale, the screen size, children added, removed,
    // re-parented, re-ordered, shown or hidden. Texts and colours are read when painted.
    void layout_if_changed();
    // UI components call this when they are enabled, disabled or destroyed.
    static void note_change() { ++changes_; }
    std::uint64_t layouts_done() const { return layouts_done_; }
    // The front-most pointer target at a screen point, or null. Both lay the screen out
    // again first when something changed since the last layout, so a control destroyed
    // since (and freed at the end of its frame) is never answered.
    object* raycast(vec2 screen_point);
    // Every pointer target there, front-most first.
    std::vector<object*> raycast_all(vec2 screen_point);

    struct drawn {
        object* owner = nullptr;
        graphic* what = nullptr;
        rect_frame frame;
        group_state groups;
        const canvas* world_canvas = nullptr;  // set when drawn on a canvas in the world
    };
    // The graphics in draw order (back to front) after the last layout.
    const std::vector<drawn>& draw_list() const { return draw_; }

    // The input field being edited (a press elsewhere ends the edit).
    void set_focus(input_field* f);
    input_field* focus() const;

private:
    struct pointer_state {
        ref<object> hovered;
        std::vector<ref<object>> hover_chain;  // hovered and its ancestors, inside out
        ref<object> pressed;
        vec2 press_position{0.0f};
        bool down = false;
    };
    // What the layout read from one object, to tell cheaply whether it still holds. The
    // component pointers are safe to read while no change was noted: destroying one notes it.
    struct watched_object {
        ref<object> o;
        const rect_transform* rt = nullptr;
        vec2 anchor_min{0.0f}, anchor_max{0.0f}, pivot{0.0f}, position{0.0f}, size{0.0f};
        vec3 scale{1.0f};
        quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        const canvas_group* group = nullptr;
        group_state group_values;
        bool ignore_parent_groups = false;
        std::uintptr_t children = 0;  // the active children in order, folded into one number
    };
    struct watched_canvas {
        ref<canvas> c;
        int sort_order = 0;
        float scale = 1.0f;
    };
    bool changed_since_layout() const;
    // The hit test on the draw list as it stands (the routing lays out just before).
    object* hit_at(vec2 screen_point) const;
    void walk(object& o, const rect_frame& outer, group_state groups, bool is_root);
    const canvas* walking_world_ = nullptr;
    void route_touches();
    void route_mouse();
    void pointer_down(int id, int button, vec2 pos);
    void pointer_up(int id, int button, vec2 pos);
    void hover(int id, object* hit, vec2 pos);
    pointer_event make_event(int id, int button, vec2 pos, object* target) const;

    std::vector<ref<canvas>> canvases_;
    std::vector<drawn> draw_;
    std::vector<watched_object> watched_;
    std::vector<watched_canvas> watched_canvases_;
    vec2 laid_out_screen_{-1.0f};
    std::uint64_t seen_changes_ = 0;
    std::uint64_t seen_hierarchy_ = 0;
    std::uint64_t layouts_done_ = 0;
    bool laid_out_ = false;
    static inline std::uint64_t changes_ = 0;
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
