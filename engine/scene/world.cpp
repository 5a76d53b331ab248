/*
 * Keeps the tree of live objects and drives their components from awake to destruction. A
 * registered component gets its awake and enable hooks, waits in the pending list for its start,
 * and then sits in the phase lists whose hooks it wants. Destroying only marks, unhooks and moves
 * things to the graveyards. finish_frame drops the raw pointers to them before it frees the
 * memory, then carries out a requested scene load. Clones and loaded files are built dormant, so
 * that their hooks run only once the tree is complete and its references are set.
 */
#include "engine/scene/world.h"

#include <algorithm>
#include <exception>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/type_registry.h"

namespace engine {

namespace {
// Follows construction: the newest world takes it over, and a world clears it on destruction only
// if it is still the current one.
world* g_current = nullptr;
}

world::world() : routines_(std::make_unique<routine_scheduler>()) { g_current = this; }

// Resets while g_current still points here, so hooks run by the teardown that ask for the current
// world get this one.
world::~world() {
    reset();
    if (g_current == this) g_current = nullptr;
}

world& world::current() {
    if (!g_current) {
        static world fallback;
        // The constructor sets this on first use only. The static is built once, so when another
        // world has since taken over and gone, the pointer must be set again here.
        g_current = &fallback;
    }
    return *g_current;
}

type_registry& world::types() { return type_registry::global(); }

// Hooks run through here so that an exception from one component is logged and does not cut short
// the loop that called it. `c` may be null; the log then shows "?" for the type and the object
// name.
bool world::guarded(const char* what, const component* c, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        log::error(what, " of ", c ? c->type_name() : std::string("?"), " on '",
                   c ? c->owner().name : std::string("?"), "' threw: ", e.what());
    } catch (...) {
        log::error(what, " of ", c ? c->type_name() : std::string("?"), " on '",
                   c ? c->owner().name : std::string("?"), "' threw an unknown exception");
    }
    return false;
}

// Objects ----------------------------------------------------------------------------------

object& world::create(std::string name, object* parent) {
    // Held by raw pointer in the parent's child list or in a root list. destroy_tree later hands
    // it to graveyard_objects_, which owns it until finish_frame deletes it.
    auto* o = new object(*this, std::move(name));
    if (parent) {
        o->parent_ = parent;
        o->transform_.join_tree(parent);
        parent->children_.push_back(o);
        // An object added below a tree that is not yet woken must wait with it, and wake() later
        // clears the mark for the whole tree.
        o->dormant_ = parent->dormant_;
    } else {
        roots_.push_back(o);
    }
    // Caches the object's own switch combined with its ancestors': an object that is switched on
    // below an inactive parent gets false.
    o->active_chain_ = o->active_self_ && (!parent || parent->active_chain_);
    return *o;
}

// Marks the object dormant whatever its parent is. Without a parent it goes to dormant_roots_,
// which the finds do not walk.
object& world::create_dormant(std::string name, object* parent) {
    auto* o = new object(*this, std::move(name));
    o->dormant_ = true;
    if (parent) {
        o->parent_ = parent;
        o->transform_.join_tree(parent);
        parent->children_.push_back(o);
    } else {
        dormant_roots_.push_back(o);
    }
    o->active_chain_ = o->active_self_ && (!parent || parent->active_chain_);
    return *o;
}

void world::attach_root(object& o) {
    if (o.dormant_) {
        dormant_roots_.push_back(&o);
    } else {
        roots_.push_back(&o);
    }
}

// The dormant mark chooses the list, so call this before the mark changes. An object that is not
// in that list is left alone.
void world::detach_root(object& o) {
    auto& list = o.dormant_ ? dormant_roots_ : roots_;
    // Searched from the back: the newest roots are the ones most often removed.
    auto it = std::find(list.rbegin(), list.rend(), &o);
    // A reverse iterator's base() is one element further on, hence the step. In [A, B, C] with B
    // found, base() would give C; std::next moves to A, whose base() is B.
    if (it != list.rend()) list.erase(std::next(it).base());
}

// The order number comes from a counter that only rises, and enlist sorts by it, so phases run
// components in the order they were registered.
void world::register_component(component& c) {
    c.handle_ = handle_table::acquire(&c);
    c.order_ = next_order();
    components_.push_back(&c);
    if (c.owner_->active_in_hierarchy()) component_became_live(c, true);
}

// Moves a component between live and not live, and does nothing if it is already there. With
// `live` true it still checks the component's own switch and its owner, so callers may ask without
// checking. on_awake runs once in a lifetime, on_enable and on_disable at each change.
void world::component_became_live(component& c, bool live) {
    if (c.is_destroyed()) return;
    const bool can_run = c.enabled() && c.owner_->active_in_hierarchy();
    if (live && can_run) {
        if (!(c.flags_ & component::awoken)) {
            // Set before the hook, so that a hook which toggles its own component does not get a
            // second on_awake.
            c.flags_ |= component::awoken;
            guarded("on_awake", &c, [&] { c.on_awake(); });
            // Awake may have switched things off again.
            if (c.is_destroyed() || !c.enabled() || !c.owner_->active_in_hierarchy()) return;
        }
        // on_awake may have switched the component off and on again, in which case the nested call
        // has already enabled it.
        if (c.flags_ & component::live) return;
        c.flags_ |= component::live;
        guarded("on_enable", &c, [&] { c.on_enable(); });
        if (c.flags_ & component::started) {
            // on_enable may have disabled the component again, so the flag is read once more.
            if (c.flags_ & component::live) enlist(c);
        } else if (!(c.flags_ & component::start_pending)) {
            // The flag keeps a component that is toggled several times before its start from being
            // queued more than once.
            c.flags_ |= component::start_pending;
            pending_start_.push_back(&c);
        }
    } else if (!live && (c.flags_ & component::live)) {
        c.flags_ &= ~component::live;
        // The component stays in its lists until compact_phase_lists runs. If it is enabled again
        // before then, its member flags are still set, enlist skips it and it keeps its place.
        for (phase_list* p : {&fixed_list_, &update_list_, &late_list_}) p->dirty = true;
        guarded("on_disable", &c, [&] { c.on_disable(); });
        // Comes after on_disable, so routines started by that hook end too.
        routines_->stop_all(c);
    }
}

void world::wake_object(object& o) {
    // Index loop: a hook may add components to this object.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        // Checked before each component, because the previous one's hook may have destroyed or
        // deactivated the object.
        if (o.destroyed_ || !o.active_in_hierarchy()) return;
        component_became_live(*o.components_[i], true);
    }
}

void world::wake(object& root) {
    // Clear the dormant mark on the whole tree first, so that hooks see a complete scene.
    std::vector<object*> order;
    auto visit = [&](auto&& self, object& o) -> void {
        o.dormant_ = false;
        // Parents are visited before their children, so the parent's cached value is already up to
        // date here.
        o.active_chain_ = o.active_self_ && (!o.parent_ || o.parent_->active_chain_);
        // The hooks run from this snapshot, so they may change child lists freely. An object
        // destroyed meanwhile stays readable until finish_frame and is skipped by its mark.
        order.push_back(&o);
        for (object* ch : o.children_) self(self, *ch);
    };
    visit(visit, root);
    for (object* o : order)
        if (!o->destroyed_ && o->active_in_hierarchy()) wake_object(*o);
}

void world::adopt(const std::vector<object*>& dormant_roots) {
    // The roots move while still marked dormant, since detach_root uses that mark to find their
    // list. All are moved before the first one wakes.
    for (object* o : dormant_roots) {
        detach_root(*o);
        roots_.push_back(o);
    }
    for (object* o : dormant_roots)
        if (!o->destroyed_) wake(*o);
}

namespace {
// Copies the tree below `src` as dormant objects and records every old -> new handle.
object& clone_tree(world& w, const object& src, object* parent, remap_table& map,
                   std::vector<std::pair<component*, const component*>>& comps) {
    object& dst = w.create_dormant(src.name, parent);
    dst.tag = src.tag;
    dst.set_layer(src.layer());
    dst.set_active(src.active_self());
    dst.transform().copy_local_from(src.transform());
    map.add(src.self_handle(), dst.self_handle());
    for (const auto& c : src.components()) {
        // Destroyed components and those the registry cannot clone are left out of the copy, and
        // so get no entry in the map.
        if (c->is_destroyed()) continue;
        auto copy = type_registry::global().clone(*c);
        if (!copy) continue;
        component* raw = copy.get();
        dst.attach(std::move(copy));
        map.add(c->self_handle(), raw->self_handle());
        comps.emplace_back(raw, c.get());
    }
    for (object* ch : src.children())
        if (!ch->is_destroyed()) clone_tree(w, *ch, &dst, map, comps);
    return dst;
}
}  // namespace

object& world::clone_dormant(const object& original, object* parent) {
    remap_table map;
    std::vector<std::pair<component*, const component*>> comps;
    object& copy = clone_tree(*this, original, parent, map, comps);
    // Runs after the whole tree is copied, because a component may refer to an object that comes
    // later in the tree and has no new handle until then.
    for (auto& [c, src] : comps) type_registry::global().remap(*c, map);
    return copy;
}

// Moves a fresh dormant clone from the dormant roots to its place in the scene.
void world::place_clone(object& copy, object* parent, bool keep_world) {
    if (parent) {
        copy.set_parent(parent, keep_world);
    } else {
        detach_root(copy);
        roots_.push_back(&copy);
    }
}

object* world::instantiate(const object& original, object* parent) {
    if (original.is_destroyed()) return nullptr;
    // Built without a parent first. If `parent` were the original or lay inside it, a copy
    // attached at once would become part of the tree still being walked.
    object& copy = clone_dormant(original, nullptr);
    place_clone(copy, parent, false);
    wake(copy);
    // A hook run by wake() may have destroyed the copy, so callers must be ready for null.
    return copy.destroyed_ ? nullptr : &copy;
}

object* world::instantiate(const object& original, const vec3& position, const quat& rotation,
                           object* parent) {
    if (original.is_destroyed()) return nullptr;
    object& copy = clone_dormant(original, nullptr);
    // Set while the copy has no parent, so local values are world values; place_clone then keeps
    // the world pose. With position (5, 0, 0) and an unrotated, unscaled parent at (2, 0, 0), the
    // local position ends as (3, 0, 0).
    copy.transform().set_local_position(position);
    copy.transform().set_local_rotation(rotation);
    place_clone(copy, parent, true);
    wake(copy);
    return copy.destroyed_ ? nullptr : &copy;
}

void world::destroy(component* c) {
    if (!c || c->is_destroyed()) return;
    // Must come before the destroyed mark: component_became_live returns early on a destroyed
    // component, and on_disable would be lost.
    component_became_live(*c, false);
    c->flags_ |= component::destroyed;
    c->owner_->own_component_changes_ = ++object::component_changes_;
    // The call above ends routines only for a component that was live; this covers one that was
    // not.
    routines_->stop_all(*c);
    // A component that never woke gets no on_destroy, so the hook can rely on on_awake having been
    // called.
    if (c->flags_ & component::awoken) guarded("on_destroy", c, [&] { c->on_destroy(); });
    handle_table::release(c->handle_);
    object& o = *c->owner_;
    auto it = std::find_if(o.components_.begin(), o.components_.end(),
                           [c](const auto& p) { return p.get() == c; });
    if (it != o.components_.end()) {
        // Ownership moves to the graveyard instead of ending here, because the component may be
        // destroying itself from its own method, and the phase lists still point to it.
        graveyard_components_.push_back(std::move(*it));
        o.components_.erase(it);
    }
    components_dirty_ = true;
}

// Does not unlink `o` from its parent or root list; callers do that first. Each object of the tree
// gets its own graveyard entry.
void world::destroy_tree(object& o) {
    // Children go first so that a parent's on_destroy still sees a consistent object.
    for (object* ch : std::vector<object*>(o.children_)) destroy_tree(*ch);
    for (auto& c : o.components_) component_became_live(*c, false);
    for (auto& c : o.components_) {
        if (c->is_destroyed()) continue;
        c->flags_ |= component::destroyed;
        o.own_component_changes_ = ++object::component_changes_;
        routines_->stop_all(*c);
        if (c->flags_ & component::awoken) guarded("on_destroy", c.get(), [&] { c->on_destroy(); });
        handle_table::release(c->handle_);
    }
    o.destroyed_ = true;
    handle_table::release(o.handle_);
    components_dirty_ = true;
    graveyard_objects_.emplace_back(&o);
}

// Null and already destroyed objects are ignored, so asking twice in a frame is harmless.
void world::destroy(object* o) {
    if (!o || o->destroyed_) return;
    // Off the hierarchy at once: no find, child lookup or walk reaches it from now on.
    if (o->parent_) {
        auto& sib = o->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
    } else {
        detach_root(*o);
    }
    destroy_tree(*o);
}

// Finds ------------------------------------------------------------------------------------

namespace {
// Takes the first active child that matches at each level and does not go back to try a sibling of
// the same name. For "b/c" it finds "b", then looks for "c" below it. An empty `rest` gives `o`
// itself.
object* find_path_below(object& o, std::string_view rest) {
    // `rest` starts with the segment o's children must match.
    object* cur = &o;
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view seg = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        // Skips doubled or trailing slashes, so "b//c" finds the same as "b/c".
        if (seg.empty()) continue;
        object* next = nullptr;
        for (object* ch : cur->children())
            if (ch->active_in_hierarchy() && ch->name == seg) {
                next = ch;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return cur;
}

// Searches depth first, testing an object before its children. A matching name whose remaining
// path fails does not end the search, which goes on below it. An inactive object hides its whole
// subtree.
object* find_in(object& o, std::string_view first, std::string_view rest) {
    if (!o.active_in_hierarchy()) return nullptr;
    if (o.name == first) {
        if (object* hit = find_path_below(o, rest)) return hit;
    }
    for (object* ch : o.children())
        if (object* hit = find_in(*ch, first, rest)) return hit;
    return nullptr;
}
}  // namespace

// Splits off the first name: "/a/b" gives first "a" and rest "b", tried on roots only, while "a/b"
// may start at any depth. An empty path or a lone "/" finds nothing.
object* world::find(std::string_view path) const {
    bool anchored = false;
    if (!path.empty() && path.front() == '/') {
        anchored = true;
        path.remove_prefix(1);
    }
    if (path.empty()) return nullptr;
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (object* r : roots_) {
        if (anchored) {
            if (r->active_in_hierarchy() && r->name == first)
                if (object* hit = find_path_below(*r, rest)) return hit;
        } else if (object* hit = find_in(*r, first, rest)) {
            return hit;
        }
    }
    return nullptr;
}

namespace {
// Visits active objects, parents first. False means that `f` asked to stop and is passed up
// through each level; an inactive subtree returns true, so the walk goes on with its siblings.
template <class F>
bool walk_active(object& o, F& f) {
    if (!o.active_in_hierarchy()) return true;
    if (!f(o)) return false;
    for (object* ch : o.children())
        if (!walk_active(*ch, f)) return false;
    return true;
}
}  // namespace

object* world::find_with_tag(std::string_view tag) const {
    object* found = nullptr;
    auto f = [&](object& o) {
        if (o.tag == tag) {
            found = &o;
            return false;
        }
        return true;
    };
    for (object* r : roots_)
        if (!walk_active(*r, f)) break;
    return found;
}

std::vector<object*> world::find_all_with_tag(std::string_view tag) const {
    std::vector<object*> out;
    auto f = [&](object& o) {
        if (o.tag == tag) out.push_back(&o);
        return true;
    };
    for (object* r : roots_) walk_active(*r, f);
    return out;
}

// First collects the addresses of all objects and components not marked destroyed, dormant trees
// included, then runs each registered reference field past a visitor that looks its target up in
// that set.
std::size_t world::references_to_dead_objects() const {
    std::unordered_set<const void*> live;
    std::vector<const object*> all;
    auto gather = [&](auto& self, const object& o) -> void {
        if (o.is_destroyed()) return;
        live.insert(&o);
        all.push_back(&o);
        for (const auto& c : o.components())
            if (!c->is_destroyed()) live.insert(c.get());
        for (const object* child : o.children()) self(self, *child);
    };
    for (const object* r : roots_) gather(gather, *r);
    for (const object* r : dormant_roots_) gather(gather, *r);
    std::size_t dead = 0;
    remap_table table;
    table.set_visitor([&](handle h) {
        // Handles that no longer resolve are not counted; only those that still lead to something
        // outside the live set are.
        if (const void* p = handle_table::resolve(h); p && !live.count(p)) ++dead;
    });
    for (const object* o : all)
        for (const auto& c : o->components()) {
            const type_info* info = type_registry::global().find(*c);
            if (!info || c->is_destroyed()) continue;
            for (const field_info& f : info->fields)
                if (f.remap) f.remap(*c, table);
        }
    return dead;
}

void world::keep_across_loads(object& root) {
    if (root.parent_) {
        log::warn("keep_across_loads: '", root.name, "' is not a root object");
        return;
    }
    // Only the root carries the mark. unload_scene_objects looks at roots alone, and the subtree
    // survives because its root is not destroyed.
    root.persistent_ = true;
}

// Scenes -----------------------------------------------------------------------------------

void world::set_scene_list(std::vector<std::string> names) { scene_list_ = std::move(names); }

bool world::scene_exists(std::string_view name) const {
    return std::find(scene_list_.begin(), scene_list_.end(), name) != scene_list_.end();
}

bool world::load_scene(std::string_view name) {
    if (!scene_exists(name)) {
        log::error("scene '", name, "' is not in the scene list");
        return false;
    }
    // Only the name is kept, so a second request in the same frame replaces the first.
    pending_scene_ = std::string(name);
    return true;
}

bool world::is_scene_loaded(std::string_view name) const {
    // False for every name while a load is waiting, even for the scene still on screen.
    return pending_scene_.empty() && scene_name_ == name;
}

void world::unload_scene_objects() {
    // Systems are told first, while the objects they may hold on to are still whole.
    for (engine_system* s : system_order_) s->before_scene_unload();
    // Last first: each root then leaves the end of the list, which costs nothing.
    const std::vector<object*> all(roots_);
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (!(*it)->persistent_) destroy(*it);
}

bool world::load_scene_now(std::string_view name) {
    if (!scene_exists(name)) {
        log::error("scene '", name, "' is not in the scene list");
        return false;
    }
    // Drops any waiting request, which would otherwise replace this scene at the end of the frame.
    pending_scene_.clear();
    unload_scene_objects();
    return build_scene(name);
}

// The order matters: the file's objects are made dormant, the registry's hooks see them before any
// has woken, adopt wakes them, and only then do the systems hear of the new scene. A failed load
// goes through the same steps with whatever was made.
bool world::build_scene(std::string_view name) {
    scene_name_ = std::string(name);
    scene_settings_ = nlohmann::ordered_json::object();
    std::vector<object*> made;
    const bool ok = scene_file::load_scene(*this, scene_name_, made, scene_settings_);
    // Recorded before adopt, so on_awake code can already read how the load went.
    last_load_ = {scene_name_, scene_file::scene_path(scene_name_), ok};
    for (auto hook : type_registry::global().scene_wake_hooks()) hook(*this, made, scene_settings_);
    adopt(made);
    for (engine_system* s : system_order_) s->after_scene_load(scene_settings_);
    return ok;
}

// Phases -----------------------------------------------------------------------------------

void world::flush_starts() {
    // A start may create more components; they join the list and start in this pass too.
    for (std::size_t i = 0; i < pending_start_.size(); ++i) {
        component* c = pending_start_[i];
        if (c->is_destroyed()) continue;
        if (!(c->flags_ & component::live)) {
            c->flags_ &= ~component::start_pending;  // starts when it is next enabled
            continue;
        }
        // Marked as started before the call: if on_start switches its component off and on,
        // component_became_live enlists it instead of queueing another start.
        c->flags_ = (c->flags_ & ~component::start_pending) | component::started;
        guarded("on_start", c, [&] { c->on_start(); });
        // Reached even when on_start threw, so a component whose start failed still gets its
        // updates.
        if (c->flags_ & component::live) enlist(*c);
    }
    pending_start_.clear();
}

// Adds the component to each phase list it wants and is not yet in. The member flag is set for
// deferred entries too, so it cannot be queued twice.
void world::enlist(component& c) {
    for (phase_list* p : {&fixed_list_, &update_list_, &late_list_}) {
        if (!(c.flags_ & p->want) || (c.flags_ & p->member)) continue;
        c.flags_ |= p->member;
        // run_phase is walking a list by index, and an insertion would shift entries under it,
        // running one twice.
        if (in_phase_) {
            p->deferred.push_back(&c);
            continue;
        }
        // Keeps the list sorted by order number: with 3, 7 and 9 present, a component numbered 5
        // that starts late goes in before 7.
        auto at = std::upper_bound(
            p->items.begin(), p->items.end(), &c,
            [](const component* a, const component* b) { return a->order_ < b->order_; });
        p->items.insert(at, &c);
    }
}

// Removes entries that are no longer live, started and interested in the phase. Only lists marked
// dirty are scanned.
void world::compact_phase_lists() {
    constexpr std::uint32_t keep = component::live | component::started;
    for (phase_list* p : {&fixed_list_, &update_list_, &late_list_}) {
        if (!p->dirty) continue;
        const std::uint32_t need = keep | p->want;
        p->items.erase(std::remove_if(p->items.begin(), p->items.end(),
                                      [&](component* c) {
                                          if ((c->flags_ & need) == need &&
                                              !(c->flags_ & component::destroyed))
                                              return false;
                                          // Without this, enlist would take the component for a
                                          // member and never add it again.
                                          c->flags_ &= ~p->member;
                                          return true;
                                      }),
                       p->items.end());
        p->dirty = false;
    }
}

// Runs one phase: pending starts first, so they can still join this pass, then the hooks, then the
// components that turned up meanwhile.
template <class F>
void world::run_phase(phase_list& list, const char* what, F&& call) {
    flush_starts();
    const std::uint32_t need = component::live | component::started | list.want;
    in_phase_ = true;
    // Components that join during the phase wait for the next one.
    const std::size_t n = list.items.size();
    for (std::size_t i = 0; i < n; ++i) {
        component* c = list.items[i];
        // Catches components disabled or destroyed by an earlier one in this same pass. They are
        // only skipped here; compact_phase_lists removes them.
        if ((c->flags_ & need) != need) {
            list.dirty = true;
            continue;
        }
        try {
            call(*c);
        } catch (...) {
            // Rethrows the exception being handled inside guarded, which logs it. The
            // std::function is thus built only when a hook has thrown.
            guarded(what, c, [] { throw; });
        }
        // The base hooks drop their flag: such a type leaves the list at the frame's end.
        if (!(c->flags_ & list.want)) list.dirty = true;
    }
    in_phase_ = false;
    for (phase_list* p : {&fixed_list_, &update_list_, &late_list_}) {
        if (p->deferred.empty()) continue;
        std::vector<component*> joined;
        joined.swap(p->deferred);
        for (component* c : joined) {
            // The flag was set when the component was deferred. It must be cleared, or enlist
            // would skip the component; in_phase_ is now false, so it goes into the sorted list.
            c->flags_ &= ~p->member;
            if (!c->is_destroyed()) enlist(*c);
        }
    }
}

void world::run_fixed_update() {
    run_phase(fixed_list_, "on_fixed_update", [](component& c) { c.on_fixed_update(); });
}

void world::run_update() {
    run_phase(update_list_, "on_update", [](component& c) { c.on_update(); });
}

void world::run_late_update() {
    run_phase(late_list_, "on_late_update", [](component& c) { c.on_late_update(); });
}

// Every raw pointer to a destroyed component must leave the phase lists, components_ and
// pending_start_ before the graveyards are cleared, since those sweeps read the components' flags.
void world::finish_frame() {
    if (components_dirty_) {
        for (phase_list* p : {&fixed_list_, &update_list_, &late_list_}) p->dirty = true;
    }
    compact_phase_lists();
    if (components_dirty_) {
        components_.erase(std::remove_if(components_.begin(), components_.end(),
                                         [](component* c) { return c->is_destroyed(); }),
                          components_.end());
        pending_start_.erase(std::remove_if(pending_start_.begin(), pending_start_.end(),
                                            [](component* c) { return c->is_destroyed(); }),
                             pending_start_.end());
        components_dirty_ = false;
    }
    graveyard_components_.clear();
    graveyard_objects_.clear();
    if (!pending_scene_.empty()) {
        // Emptied as it is taken, so the nested finish_frame below does not find the same request
        // and start the load again.
        const std::string name = std::exchange(pending_scene_, {});
        unload_scene_objects();
        finish_frame();  // free the old scene before the new one is built
        build_scene(name);
    }
}

// Destroys roots and dormant trees, frees them, and then drops routines, systems and scene state.
// The scene list is kept, so scenes can be loaded again afterwards.
void world::reset() {
    const std::vector<object*> all(roots_);
    for (auto it = all.rbegin(); it != all.rend(); ++it) destroy(*it);
    for (object* r : std::vector<object*>(dormant_roots_)) {
        detach_root(*r);
        destroy_tree(*r);
    }
    // After the destroying, so that a load requested by an on_destroy hook is dropped too and
    // finish_frame builds nothing.
    pending_scene_.clear();
    finish_frame();
    routines_->clear();
    components_.clear();
    pending_start_.clear();
    for (phase_list* p : {&fixed_list_, &update_list_, &late_list_}) {
        p->items.clear();
        p->deferred.clear();
    }
    // The raw pointers go before systems_, which owns the systems.
    system_order_.clear();
    systems_.clear();
    scene_name_.clear();
    scene_settings_ = nlohmann::ordered_json::object();
    last_load_ = {};
    quit_requested_ = false;
}

}  // namespace engine
