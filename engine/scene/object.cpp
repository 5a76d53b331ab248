#include "engine/scene/object.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/type_registry.h"
#include "engine/scene/world.h"

namespace engine {

object::object(engine::world& w, std::string n) : name(std::move(n)), world_(&w) {
    handle_ = handle_table::acquire(this);
    order_ = w.next_order();
}

object::~object() { handle_table::release(handle_); }

void object::set_layer(int layer) {
    if (layer < 0 || layer > 31) {
        log::warn("layer ", layer, " of '", name, "' is outside 0..31; kept ", layer_);
        return;
    }
    layer_ = layer;
}

bool object::is_persistent() const {
    const object* o = this;
    while (o->parent_) o = o->parent_;
    return o->persistent_;
}

void object::set_active(bool on) {
    if (active_self_ == on || destroyed_) return;
    active_self_ = on;
    refresh_activity();
}

namespace {
void collect_changes(object& o, bool parent_chain, std::vector<object*>& on,
                     std::vector<object*>& off);
}

// Recomputes the active chain below this object, then tells the components that started or
// stopped running: parents first, in child order. Every object's chain is its own flag and its
// parent's chain, kept so by each change; when this object's chain comes out as it was, no chain
// below it can differ, and the walk is skipped (a bone re-parented between two active parents).
void object::refresh_activity() {
    if (active_chain_ == (active_self_ && (!parent_ || parent_->active_chain_))) return;
    std::vector<object*> on, off;
    collect_changes(*this, !parent_ || parent_->active_chain_, on, off);
    for (object* o : off)
        for (auto& c : o->components_) world_->component_became_live(*c, false);
    for (object* o : on)
        if (o->active_in_hierarchy()) world_->wake_object(*o);
}

namespace {
void collect_changes(object& o, bool parent_chain, std::vector<object*>& on,
                     std::vector<object*>& off) {
    const bool was = o.active_in_hierarchy();
    o.set_chain(o.active_self() && parent_chain);
    const bool now = o.active_in_hierarchy();
    if (was != now && !o.is_destroyed()) (now ? on : off).push_back(&o);
    for (object* ch : o.children()) collect_changes(*ch, o.active_chain(), on, off);
}
}  // namespace

void object::set_parent(object* new_parent, bool keep_world) {
    if (new_parent == parent_ || destroyed_) return;
    if (new_parent && (new_parent == this || new_parent->is_child_of(*this))) {
        log::warn("'", name, "' cannot become a child of its own subtree");
        return;
    }
    // The world pose is read only when it is to be kept: a re-parenting that writes its own
    // local pose after it needs none.
    vec3 wp{0.0f}, ws{1.0f};
    quat wr = identity_quat();
    if (keep_world) {
        wp = transform_.position();
        wr = transform_.rotation();
        ws = transform_.lossy_scale();
    }
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else {
        world_->detach_root(*this);
    }
    parent_ = new_parent;
    transform_.join_tree(parent_);
    ++hierarchy_changes_;
    if (parent_) {
        // A bone that takes grafted bones takes several, one garment after another: its list
        // grows to room for eight at once instead of one more at a time.
        auto& kids = parent_->children_;
        if (kids.size() == kids.capacity()) kids.reserve(std::max<std::size_t>(8, kids.size() * 2));
        kids.push_back(this);
    } else {
        world_->attach_root(*this);
    }
    transform_.mark_dirty();
    if (keep_world) {
        transform_.set_position(wp);
        transform_.set_rotation(wr);
        if (parent_) {
            const vec3 ps = parent_->transform_.lossy_scale();
            transform_.set_local_scale(vec3(ps.x != 0 ? ws.x / ps.x : 0,
                                            ps.y != 0 ? ws.y / ps.y : 0,
                                            ps.z != 0 ? ws.z / ps.z : 0));
        } else {
            transform_.set_local_scale(ws);
        }
    }
    refresh_activity();
}

bool object::is_child_of(const object& ancestor) const {
    for (const object* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

int object::sibling_index() const {
    const auto& sib = parent_ ? parent_->children_ : world_->roots();
    auto it = std::find(sib.begin(), sib.end(), this);
    return it == sib.end() ? 0 : static_cast<int>(it - sib.begin());
}

void object::set_sibling_index(int index) {
    if (!parent_) return;  // root order is creation order
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void object::set_as_last_sibling() { set_sibling_index(1 << 30); }
void object::set_as_first_sibling() { set_sibling_index(0); }

object* object::find_child(std::string_view path) const {
    const object* cur = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (seg.empty()) continue;
        const object* next = nullptr;
        for (object* ch : cur->children_)
            if (ch->name == seg) {
                next = ch;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return cur == this ? nullptr : const_cast<object*>(cur);
}

void object::attach(std::unique_ptr<component> c) {
    if (destroyed_) {
        log::warn("a component was added to the destroyed object '", name, "'");
    }
    c->owner_ = this;
    own_component_changes_ = ++component_changes_;
    component& ref_ = *c;
    components_.push_back(std::move(c));
    world_->register_component(ref_);
}

component* object::add_by_name(std::string_view type_name) {
    auto c = world_->types().create(type_name);
    if (!c) {
        log::warn("unknown component type '", type_name, "' on '", name, "'");
        return nullptr;
    }
    component* raw = c.get();
    attach(std::move(c));
    return raw;
}

}  // namespace engine
