#include "engine/ui/ui_system.h"

#include <algorithm>
#include <set>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"

namespace engine {

using hook_fn = void (component::*)(const pointer_event&);

bool deliver_pointer(object& o, hook_fn hook, const pointer_event& ev) {
    std::vector<ref<component>> comps;
    comps.reserve(o.components().size());
    for (const auto& c : o.components()) comps.emplace_back(c.get());
    bool handled = false;
    for (auto& r : comps) {
        component* c = r.get();
        if (!c || !c->is_active_and_enabled()) continue;
        component::pointer_unhandled = false;
        world::guarded("pointer", c, [&] { (c->*hook)(ev); });
        if (!component::pointer_unhandled) handled = true;
    }
    return handled;
}

object* deliver_pointer_bubbling(object& o, hook_fn hook, const pointer_event& ev) {
    ref<object> at(&o);
    while (object* cur = at.get()) {
        if (cur->active_in_hierarchy() && deliver_pointer(*cur, hook, ev)) return cur;
        at = ref<object>(cur->parent());
    }
    return nullptr;
}

void ui_system::add(canvas& c) {
    ref<canvas> r(&c);
    if (std::find(canvases_.begin(), canvases_.end(), r) == canvases_.end()) canvases_.push_back(r);
}

void ui_system::remove(canvas& c) {
    ref<canvas> r(&c);
    std::erase_if(canvases_, [&](const ref<canvas>& x) { return !x || x == r; });
}

input_field* ui_system::focus() const { return focus_.get(); }

void ui_system::set_focus(input_field* f) {
    input_field* old = focus_.get();
    focus_ = ref<input_field>(f);
    if (old && old != f) old->deactivate();
}

void ui_system::layout() {
    draw_.clear();
    std::vector<canvas*> roots;
    for (const auto& r : canvases_)
        if (canvas* c = r.get(); c && c->is_active_and_enabled() && c->is_root()) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(),
                     [](canvas* a, canvas* b) { return a->sort_order < b->sort_order; });
    const vec2 screen = input::screen_size();
    for (canvas* c : roots) walk(c->owner(), canvas_frame(*c, screen), group_state{});
}

void ui_system::walk(object& o, const rect_frame& frame, group_state groups) {
    groups = apply_groups(groups, o);
    for (const auto& c : o.components())
        if (auto* g = dynamic_cast<graphic*>(c.get()); g && g->is_active_and_enabled())
            draw_.push_back(drawn{&o, g, frame, groups});
    for (object* ch : o.children()) {
        if (!ch->active_in_hierarchy()) continue;
        walk(*ch, child_frame(frame, ch->get<rect_transform>(), ch->transform()), groups);
    }
}

object* ui_system::raycast(vec2 p) const {
    for (auto it = draw_.rbegin(); it != draw_.rend(); ++it)
        if (it->what->raycast_target && it->groups.blocks_raycasts &&
            it->frame.contains_screen_point(p))
            return it->owner;
    return nullptr;
}

std::vector<object*> ui_system::raycast_all(vec2 p) const {
    std::vector<object*> out;
    for (auto it = draw_.rbegin(); it != draw_.rend(); ++it)
        if (it->what->raycast_target && it->groups.blocks_raycasts &&
            it->frame.contains_screen_point(p) &&
            std::find(out.begin(), out.end(), it->owner) == out.end())
            out.push_back(it->owner);
    return out;
}

void ui_system::poll_input() {
    std::erase_if(canvases_, [](const ref<canvas>& c) { return !c; });
    layout();
    if (input::touch_count() > 0) route_touches();
    else route_mouse();
}

pointer_event ui_system::make_event(int id, int button, vec2 pos, object* target) const {
    pointer_event ev;
    ev.position = pos;
    ev.button = button;
    ev.pointer_id = id;
    ev.target = ref<object>(target);
    if (auto it = pointers_.find(id); it != pointers_.end()) ev.press_position = it->second.press_position;
    return ev;
}

void ui_system::route_mouse() {
    const vec2 pos = input::mouse_position();
    hover(-1, raycast(pos), pos);
    for (int b = 0; b < 3; ++b) {
        const bool down = input::mouse_button_down(b), up = input::mouse_button_up(b);
        if (down) pointer_down(-1 - b, b, pos);
        if (up) pointer_up(-1 - b, b, pos);
    }
}

void ui_system::route_touches() {
    for (const input::touch& t : input::touches()) {
        const bool ending = t.phase == input::touch_phase::ended ||
                            t.phase == input::touch_phase::canceled;
        const bool known = pointers_[t.id].down;
        hover(t.id, raycast(t.position), t.position);
        // A touch that began and ended between two frames still presses and lets go.
        if (!known && (t.phase == input::touch_phase::began || ending))
            pointer_down(t.id, 0, t.position);
        if (ending) {
            pointer_up(t.id, 0, t.position);
            hover(t.id, nullptr, t.position);
            pointers_.erase(t.id);
        }
    }
}

void ui_system::pointer_down(int id, int button, vec2 pos) {
    object* hit = raycast(pos);
    pointer_state& ps = pointers_[id];
    ps.down = true;
    ps.press_position = pos;
    ps.pressed = ref<object>(hit);
    // A press outside the field being edited ends its edit.
    if (input_field* f = focus_.get()) {
        object& fo = f->owner();
        if (!hit || (hit != &fo && !hit->is_child_of(fo))) f->deactivate();
    }
    if (!hit) return;
    const pointer_event ev = make_event(id, button, pos, hit);
    deliver_pointer_bubbling(*hit, &component::on_pointer_down, ev);
}

void ui_system::pointer_up(int id, int button, vec2 pos) {
    auto it = pointers_.find(id);
    if (it == pointers_.end() || !it->second.down) return;
    it->second.down = false;
    object* pressed = it->second.pressed.get();
    it->second.pressed.reset();
    if (!pressed) return;
    const pointer_event ev = make_event(id, button, pos, pressed);
    deliver_pointer_bubbling(*pressed, &component::on_pointer_up, ev);
    // A click needs the pointer to come up over the control it went down on.
    object* hit = raycast(pos);
    if (!hit || !pressed->active_in_hierarchy()) return;
    if (hit == pressed || hit->is_child_of(*pressed) || pressed->is_child_of(*hit))
        deliver_pointer_bubbling(*pressed, &component::on_pointer_click, ev);
}

void ui_system::hover(int id, object* hit, vec2 pos) {
    pointer_state& ps = pointers_[id];
    object* old = ps.hovered.get();
    if (old == hit) return;
    std::set<object*> old_chain, new_chain;
    for (object* o = old; o; o = o->parent()) old_chain.insert(o);
    for (object* o = hit; o; o = o->parent()) new_chain.insert(o);
    ps.hovered = ref<object>(hit);
    const int button = id < 0 ? -1 - id : 0;
    // Leave from the inside out, enter from the outside in.
    for (object* o = old; o; o = o->parent())
        if (!new_chain.count(o)) deliver_pointer(*o, &component::on_pointer_exit,
                                                 make_event(id, button, pos, old));
    std::vector<object*> entering;
    for (object* o = hit; o; o = o->parent())
        if (!old_chain.count(o)) entering.push_back(o);
    for (auto e = entering.rbegin(); e != entering.rend(); ++e) {
        ref<object> target(*e);
        if (target) deliver_pointer(**e, &component::on_pointer_enter, make_event(id, button, pos, hit));
    }
}

}  // namespace engine
