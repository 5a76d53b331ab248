/*
 * Keeps a flat, back-to-front list of UI graphics with their computed rectangles, and turns mouse
 * and touch state into hook calls on components. A poll first rebuilds the list if a change
 * counter or a remembered value no longer matches, then routes the pointers against it, so drawing
 * and hit testing share one order. State kept per pointer id ties a press to its release and an
 * enter to its later exit. The list holds plain pointers, so a hit test has to follow a layout
 * check.
 */
#include "engine/ui/ui_system.h"

#include "engine/ui/ui_painter.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"

namespace engine {

using hook_fn = void (component::*)(const pointer_event&);

// The components are copied into refs first because a hook may add, remove or destroy components
// while the loop runs; each is checked again just before its turn. pointer_unhandled is shared by
// all components, so it is cleared before every call, and a hook that leaves it false counts as
// having handled the event. The remaining components still get an event that one has handled.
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
        // An inactive object is skipped but the climb goes on, so an active ancestor can still
        // take the event.
        if (cur->active_in_hierarchy() && deliver_pointer(*cur, hook, ev)) return cur;
        at = ref<object>(cur->parent());
    }
    return nullptr;
}

void ui_system::add(canvas& c) {
    note_change();
    ref<canvas> r(&c);
    if (std::find(canvases_.begin(), canvases_.end(), r) == canvases_.end()) canvases_.push_back(r);
}

void ui_system::remove(canvas& c) {
    note_change();
    ref<canvas> r(&c);
    // Refs whose canvas is already gone are swept out in the same pass.
    std::erase_if(canvases_, [&](const ref<canvas>& x) { return !x || x == r; });
}

input_field* ui_system::focus() const { return focus_.get(); }

// The new field is stored before the old one is deactivated, so focus() already answers with the
// new one while deactivate() runs. Setting the same field again does not end its edit, and null
// just clears the focus.
void ui_system::set_focus(input_field* f) {
    input_field* old = focus_.get();
    focus_ = ref<input_field>(f);
    if (old && old != f) old->deactivate();
}

namespace {

// What a component is to the layout, found with one dynamic_cast per type, not per frame.
enum ui_kind : unsigned { kind_none = 0, kind_rect = 1, kind_group = 2, kind_graphic = 4 };

// The cache is keyed by the dynamic type, whose answer cannot change while the program runs. The
// kinds are bits, so a type that matches several casts keeps them all.
unsigned kind_of(component& c) {
    static std::unordered_map<const std::type_info*, unsigned> cache;
    const std::type_info* t = &typeid(c);
    auto it = cache.find(t);
    if (it != cache.end()) return it->second;
    unsigned k = kind_none;
    if (dynamic_cast<rect_transform*>(&c)) k |= kind_rect;
    if (dynamic_cast<canvas_group*>(&c)) k |= kind_group;
    if (dynamic_cast<graphic*>(&c)) k |= kind_graphic;
    return cache.emplace(t, k).first->second;
}

// Order matters in the fold: children A, B give (2 * 31 + A) * 31 + B, and swapping them gives
// another number. Inactive children are folded in as well.
std::uintptr_t children_signature(const object& o) {
    std::uintptr_t h = o.children().size();
    for (const object* ch : o.children()) h = h * 31 + reinterpret_cast<std::uintptr_t>(ch);
    return h;
}

}  // namespace

void ui_system::layout() {
    draw_.clear();
    watched_.clear();
    watched_canvases_.clear();
    // The counters are stored before anything is read, so a change noted during the walk makes the
    // next check lay out again.
    seen_changes_ = changes_;
    seen_hierarchy_ = object::hierarchy_changes();
    laid_out_screen_ = input::screen_size();
    laid_out_ = true;
    ++layouts_done_;
    std::vector<canvas*> roots;
    for (const auto& r : canvases_)
        if (canvas* c = r.get(); c && c->is_active_and_enabled() && c->is_root())
            roots.push_back(c);
    // The sort is stable, so canvases with equal sort_order keep the order in which they were
    // added, and the later one is drawn in front.
    std::stable_sort(roots.begin(), roots.end(),
                     [](canvas* a, canvas* b) { return a->sort_order < b->sort_order; });
    for (canvas* c : roots) {
        watched_canvases_.push_back(
            watched_canvas{ref<canvas>(c), c->sort_order, c->scale_factor()});
        // walk() stamps this on each graphic it appends; hit_at() and raycast_all() skip entries
        // where it is set.
        walking_world_ = c->render_mode == canvas::mode::world_space ? c : nullptr;
        walk(c->owner(), canvas_frame(*c, laid_out_screen_), group_state{}, true);
    }
    walking_world_ = nullptr;
}

void ui_system::layout_if_changed() {
    if (changed_since_layout()) layout();
}

// The counters must be compared first: the loops below read raw rect and group pointers, which
// hold only while no change has been noted. The remaining checks catch plain field writes, which
// bump no counter, by comparing against the copies walk() took.
bool ui_system::changed_since_layout() const {
    if (!laid_out_ || changes_ != seen_changes_ || object::hierarchy_changes() != seen_hierarchy_ ||
        input::screen_size() != laid_out_screen_)
        return true;
    for (const watched_canvas& w : watched_canvases_) {
        const canvas* c = w.c.get();
        if (!c || c->sort_order != w.sort_order || c->scale_factor() != w.scale) return true;
    }
    for (const watched_object& w : watched_) {
        const object* o = w.o.get();
        if (!o || !o->active_in_hierarchy()) return true;
        const transform& t = o->transform();
        if (t.local_scale() != w.scale || t.local_rotation() != w.rotation) return true;
        if (const rect_transform* rt = w.rt;
            rt && (rt->anchor_min != w.anchor_min || rt->anchor_max != w.anchor_max ||
                   rt->pivot != w.pivot || rt->anchored_position != w.position ||
                   rt->size_delta != w.size))
            return true;
        if (const canvas_group* g = w.group;
            g &&
            (g->alpha != w.group_values.alpha || g->interactable != w.group_values.interactable ||
             g->blocks_raycasts != w.group_values.blocks_raycasts ||
             g->ignore_parent_groups != w.ignore_parent_groups))
            return true;
        if (children_signature(*o) != w.children) return true;
    }
    return false;
}

// Appends the object's own graphics before descending, which puts a parent behind its children and
// earlier siblings behind later ones. The first rect and the first group found on the object are
// the ones used.
void ui_system::walk(object& o, const rect_frame& outer, group_state groups, bool is_root) {
    const rect_transform* rt = nullptr;
    const canvas_group* group = nullptr;
    const std::size_t first_graphic = draw_.size();
    for (const auto& c : o.components()) {
        const unsigned k = kind_of(*c);
        if (k == kind_none) continue;
        if ((k & kind_rect) && !rt) rt = static_cast<rect_transform*>(c.get());
        if ((k & kind_group) && !group) group = static_cast<canvas_group*>(c.get());
        if ((k & kind_graphic) && c->is_active_and_enabled())
            draw_.push_back(drawn{&o, static_cast<graphic*>(c.get()), {}, {}, walking_world_});
    }
    // This reference points into watched_, which the recursion below grows, so it must not be used
    // once the children are being walked.
    watched_object& w = watched_.emplace_back();
    w.o = ref<object>(&o);
    w.rt = rt;
    if (rt) {
        w.anchor_min = rt->anchor_min;
        w.anchor_max = rt->anchor_max;
        w.pivot = rt->pivot;
        w.position = rt->anchored_position;
        w.size = rt->size_delta;
    }
    w.scale = o.transform().local_scale();
    w.rotation = o.transform().local_rotation();
    if (group && group->enabled()) {
        w.group = group;
        w.group_values = group_state{group->alpha, group->interactable, group->blocks_raycasts};
        w.ignore_parent_groups = group->ignore_parent_groups;
    }
    w.children = children_signature(o);
    // A canvas root takes the frame it was given as it stands; its own rect is watched but does
    // not move it.
    const rect_frame frame = is_root ? outer : child_frame(outer, rt, o.transform());
    // Groups multiply alpha and combine the flags with AND: 0.5 inside 0.5 gives 0.25, while a
    // group that ignores its parents stays at 0.5. A disabled group changes nothing.
    if (group && group->enabled()) {
        groups = group->ignore_parent_groups
                     ? group_state{group->alpha, group->interactable, group->blocks_raycasts}
                     : group_state{groups.alpha * group->alpha,
                                   groups.interactable && group->interactable,
                                   groups.blocks_raycasts && group->blocks_raycasts};
    }
    // Frame and groups are filled in only now because the rect or group may come after the graphic
    // in the component list. No child has been walked yet, so the entries from first_graphic on
    // are all this object's.
    for (std::size_t i = first_graphic; i < draw_.size(); ++i) {
        draw_[i].frame = frame;
        draw_[i].groups = groups;
    }
    for (object* ch : o.children())
        if (ch->active_in_hierarchy()) walk(*ch, frame, groups, false);
}

object* ui_system::raycast(vec2 p) {
    layout_if_changed();
    return hit_at(p);
}

// Walks the draw list backwards, so the first match is the one painted last, on top.
object* ui_system::hit_at(vec2 p) const {
    for (auto it = draw_.rbegin(); it != draw_.rend(); ++it)
        if (!it->world_canvas && it->what->raycast_target && it->groups.blocks_raycasts &&
            it->frame.contains_screen_point(p))
            return it->owner;
    return nullptr;
}

std::vector<object*> ui_system::raycast_all(vec2 p) {
    layout_if_changed();
    std::vector<object*> out;
    // An object with several graphics under the point is listed once, at the place of its
    // front-most one.
    for (auto it = draw_.rbegin(); it != draw_.rend(); ++it)
        if (!it->world_canvas && it->what->raycast_target && it->groups.blocks_raycasts &&
            it->frame.contains_screen_point(p) &&
            std::find(out.begin(), out.end(), it->owner) == out.end())
            out.push_back(it->owner);
    return out;
}

void ui_system::poll_input() {
    std::erase_if(canvases_, [](const ref<canvas>& c) { return !c; });
    register_ui_painter();
    layout_if_changed();
    if (input::touch_count() > 0)
        route_touches();
    else
        route_mouse();
}

// press_position is filled in only when the pointer already has state; otherwise it keeps its
// default.
pointer_event ui_system::make_event(int id, int button, vec2 pos, object* target) const {
    pointer_event ev;
    ev.position = pos;
    ev.button = button;
    ev.pointer_id = id;
    ev.target = ref<object>(target);
    if (auto it = pointers_.find(id); it != pointers_.end())
        ev.press_position = it->second.press_position;
    return ev;
}

void ui_system::route_mouse() {
    const vec2 pos = input::mouse_position();
    hover(-1, hit_at(pos), pos);
    // Buttons 0, 1 and 2 use the ids -1, -2 and -3, so each remembers its own press; hovering
    // shares -1 with button 0. Down is routed before up, so a press and release within one frame
    // still make a click.
    for (int b = 0; b < 3; ++b) {
        const bool down = input::mouse_button_down(b), up = input::mouse_button_up(b);
        if (down) pointer_down(-1 - b, b, pos);
        if (up) pointer_up(-1 - b, b, pos);
    }
}

void ui_system::route_touches() {
    for (const input::touch& t : input::touches()) {
        const bool ending =
            t.phase == input::touch_phase::ended || t.phase == input::touch_phase::canceled;
        // Read before the press below sets it; a touch id not seen before gets a fresh entry here
        // with down false.
        const bool known = pointers_[t.id].down;
        hover(t.id, hit_at(t.position), t.position);
        // A touch that began and ended between two frames still presses and lets go.
        if (!known && (t.phase == input::touch_phase::began || ending))
            pointer_down(t.id, 0, t.position);
        if (ending) {
            pointer_up(t.id, 0, t.position);
            // Hovering over nothing sends exit to everything the touch had entered. It has to come
            // before the erase, which drops the chain those exits are read from.
            hover(t.id, nullptr, t.position);
            pointers_.erase(t.id);
        }
    }
}

void ui_system::pointer_down(int id, int button, vec2 pos) {
    object* hit = hit_at(pos);
    pointer_state& ps = pointers_[id];
    ps.down = true;
    ps.press_position = pos;
    ps.pressed = ref<object>(hit);
    // A press outside the field being edited ends its edit.
    if (input_field* f = focus_.get()) {
        object& fo = f->owner();
        // A press on the field's own object or on one of its descendants keeps the edit going.
        if (!hit || (hit != &fo && !hit->is_child_of(fo))) f->deactivate();
    }
    if (!hit) return;
    const pointer_event ev = make_event(id, button, pos, hit);
    deliver_pointer_bubbling(*hit, &component::on_pointer_down, ev);
}

void ui_system::pointer_up(int id, int button, vec2 pos) {
    auto it = pointers_.find(id);
    if (it == pointers_.end() || !it->second.down) return;
    // The press is cleared before any hook runs, so a second release for the same id does nothing.
    it->second.down = false;
    object* pressed = it->second.pressed.get();
    it->second.pressed.reset();
    if (!pressed) return;
    const pointer_event ev = make_event(id, button, pos, pressed);
    deliver_pointer_bubbling(*pressed, &component::on_pointer_up, ev);
    // A click needs the pointer to come up over the control it went down on.
    object* hit = hit_at(pos);
    // The up hook may have hidden the control, so it is checked again before the click.
    if (!hit || !pressed->active_in_hierarchy()) return;
    // Either object may be the ancestor: pressing a button's label and releasing on the button's
    // background still clicks, and the event climbs from the label to the button.
    if (hit == pressed || hit->is_child_of(*pressed) || pressed->is_child_of(*hit))
        deliver_pointer_bubbling(*pressed, &component::on_pointer_click, ev);
}

void ui_system::hover(int id, object* hit, vec2 pos) {
    pointer_state& ps = pointers_[id];
    // Both can be null because the hovered object was destroyed; a chain that is not empty then
    // still has ancestors waiting for their exit.
    if (ps.hovered.get() == hit && (hit || ps.hover_chain.empty())) return;
    // The chains are kept as refs: an object destroyed under the pointer leaves its
    // ancestors entered, and they must not be entered twice.
    std::vector<ref<object>> chain;
    for (object* o = hit; o; o = o->parent()) chain.emplace_back(o);
    // The new chain is in place before any hook is called. Objects in both chains get neither
    // event: moving between two siblings leaves one and enters the other, and their parent hears
    // nothing.
    const std::vector<ref<object>> old = std::move(ps.hover_chain);
    ps.hover_chain = chain;
    ps.hovered = ref<object>(hit);
    const int button = id < 0 ? -1 - id : 0;
    auto contains = [](const std::vector<ref<object>>& v, const ref<object>& r) {
        return std::find(v.begin(), v.end(), r) != v.end();
    };
    // Leave from the inside out, enter from the outside in.
    object* old_target = old.empty() ? nullptr : old.front().get();
    for (const ref<object>& r : old)
        if (object* o = r.get(); o && !contains(chain, r))
            deliver_pointer(*o, &component::on_pointer_exit,
                            make_event(id, button, pos, old_target));
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (object* o = it->get(); o && !contains(old, *it))
            deliver_pointer(*o, &component::on_pointer_enter, make_event(id, button, pos, hit));
}

}  // namespace engine
