// Contacts after a step: which collider pairs touch, compared with the step before, sent to
// the components of both colliders' objects and of their bodies' objects.
#include <algorithm>

#include "engine/physics/bullet/backend.h"
#include "engine/scene/world.h"

namespace engine::physics_detail {

namespace {

constexpr float trigger_slop = 0.0f;  // a trigger counts from touching on
// Metres. Bullet keeps points a little before touching and lets its solver act on them, so a
// body slows down before it touches; counting those points reports the real impact speed and
// keeps resting contacts from flickering.
constexpr float collision_slop = 0.03f;

enum event { enter, stay, leave };

// The velocity of a collider's point as it went into the step (the solver has already
// stopped a body that hit something).
vec3 velocity_at(const collider_state& c, const btVector3& p) {
    if (!c.body || !c.body->body) return vec3(0.0f);
    const body_state& b = *c.body;
    if (b.built_kinematic) {
        const btRigidBody& k = *b.body;
        return from_bt(k.getVelocityInLocalPoint(p - k.getCenterOfMassPosition()));
    }
    return from_bt(b.step_lin + b.step_ang.cross(p - b.body->getCenterOfMassPosition()));
}

// Calls `hook` on every live component of the object that takes the event (components added
// meanwhile wait). A trigger event goes only to the types that override its hook.
template <class F>
void send(object* o, const char* what, std::uint32_t takes, F&& hook) {
    if (!o || o->is_destroyed() || !o->active_in_hierarchy()) return;
    // Pointers stay valid to the end of the frame even if a hook destroys a component.
    constexpr std::size_t inline_count = 16;
    component* fixed[inline_count];
    std::vector<component*> more;
    const auto& comps = o->components();
    component** list = fixed;
    if (comps.size() > inline_count) {
        more.resize(comps.size());
        list = more.data();
    }
    std::size_t n = 0;
    for (const auto& c : comps)
        if (takes == 0 || (c->takes(static_cast<component::trigger_hook>(takes))))
            list[n++] = c.get();
    for (std::size_t i = 0; i < n; ++i) {
        component* c = list[i];
        if (!c->is_active_and_enabled()) continue;
        world::guarded(what, c, [&] { hook(*c); });
    }
}

object* body_object(const ref<rigidbody>& r, const object& self) {
    rigidbody* b = r.get();
    return b && &b->owner() != &self ? &b->owner() : nullptr;
}

bool any_takes_stays(const object* o) {
    if (!o) return false;
    for (const auto& c : o->components())
        if (c->takes(component::takes_trigger_stay)) return true;
    return false;
}

// The objects a stay would reach are looked at again only after components came or went.
bool takes_stays(contact_pair& p) {
    const std::uint64_t now = object::component_changes();
    if (p.stay_checked == now) return p.stay_takers;
    collider* a = p.ra.get();
    collider* b = p.rb.get();
    p.stay_checked = now;
    p.stay_takers =
        a && b &&
        (any_takes_stays(&a->owner()) || any_takes_stays(body_object(p.body_a, a->owner())) ||
         any_takes_stays(&b->owner()) || any_takes_stays(body_object(p.body_b, b->owner())));
    return p.stay_takers;
}

}  // namespace

void deliver_trigger(const contact_pair& p, int ev) {
    collider* a = p.ra.get();
    collider* b = p.rb.get();
    if (!a || !b) return;
    const char* what = ev == enter  ? "on_trigger_enter"
                       : ev == stay ? "on_trigger_stay"
                                    : "on_trigger_exit";
    const component::trigger_hook takes = ev == enter  ? component::takes_trigger_enter
                                          : ev == stay ? component::takes_trigger_stay
                                                       : component::takes_trigger_exit;
    auto to = [&](object* o, collider& other) {
        send(o, what, takes, [&](component& c) {
            if (ev == enter)
                c.on_trigger_enter(other);
            else if (ev == stay)
                c.on_trigger_stay(other);
            else
                c.on_trigger_exit(other);
        });
    };
    to(&a->owner(), *b);
    to(body_object(p.body_a, a->owner()), *b);
    to(&b->owner(), *a);
    to(body_object(p.body_b, b->owner()), *a);
}

void deliver_collision(const contact_pair& p, bool entering) {
    collider* a = p.ra.get();
    collider* b = p.rb.get();
    if (!a || !b) return;
    const char* what = entering ? "on_collision_enter" : "on_collision_exit";
    auto to = [&](object* o, const collision& info) {
        send(o, what, 0, [&](component& c) {
            if (entering)
                c.on_collision_enter(info);
            else
                c.on_collision_exit(info);
        });
    };
    collision seen_by_a;
    seen_by_a.collider = p.rb;
    seen_by_a.rigidbody = p.body_b;
    seen_by_a.game_object = ref<object>(&b->owner());
    seen_by_a.relative_velocity = p.velocity_b - p.velocity_a;
    seen_by_a.contacts = p.points;
    collision seen_by_b;
    seen_by_b.collider = p.ra;
    seen_by_b.rigidbody = p.body_a;
    seen_by_b.game_object = ref<object>(&a->owner());
    seen_by_b.relative_velocity = p.velocity_a - p.velocity_b;
    seen_by_b.contacts = p.points;
    for (auto& pt : seen_by_b.contacts) pt.normal = -pt.normal;
    to(&a->owner(), seen_by_a);
    to(body_object(p.body_a, a->owner()), seen_by_a);
    to(&b->owner(), seen_by_b);
    to(body_object(p.body_b, b->owner()), seen_by_b);
}

namespace {

bool qualifies(const backend& be, const collider_state& c0, const collider_state& c1,
               bool trigger) {
    if (trigger ? !(c0.body || c1.body)
                : !((c0.body && c0.body->dynamic()) || (c1.body && c1.body->dynamic())))
        return false;
    return ((be.matrix[static_cast<std::size_t>(c0.layer)] >> static_cast<unsigned>(c1.layer)) &
            1u) != 0;
}

bool is_compound(const btCollisionObject* o) {
    return o->getUserIndex() == owned_by_body &&
           static_cast<const body_state*>(o->getUserPointer())->compound != nullptr;
}

}  // namespace

// Every touching collider pair of this step, sorted by creation order; a pair may appear once
// per manifold (compound parts) and stays adjacent.
void backend::gather_contacts() {
    raw.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const bool parts = is_compound(o0) || is_compound(o1);
        collider_state* last0 = nullptr;
        collider_state* last1 = nullptr;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            collider_state* c0 = collider_at(o0, pt.m_index0);
            collider_state* c1 = collider_at(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1 || (c0 == last0 && c1 == last1)) continue;
            const bool trigger = c0->owner->is_trigger || c1->owner->is_trigger;
            if (pt.getDistance() > (trigger ? trigger_slop : collision_slop)) continue;
            if (!qualifies(*this, *c0, *c1, trigger)) {
                if (!parts) break;
                continue;
            }
            last0 = c0;
            last1 = c1;
            const bool swap = c1->order < c0->order;
            collider_state* a = swap ? c1 : c0;
            collider_state* b = swap ? c0 : c1;
            raw.push_back({a->order, b->order, a, b, m, trigger});
            if (!parts) break;
        }
    }
    const bool same_order =
        raw.size() == raw_keys.size() && std::equal(raw.begin(), raw.end(), raw_keys.begin(),
                                                    [](const raw_contact& r, const auto& k) {
                                                        return r.ka == k.first && r.kb == k.second;
                                                    });
    if (!same_order) {
        raw_keys.clear();
        for (const raw_contact& r : raw) raw_keys.emplace_back(r.ka, r.kb);
        raw_order.resize(raw.size());
        for (std::size_t i = 0; i < raw_order.size(); ++i)
            raw_order[i] = static_cast<std::uint32_t>(i);
        std::stable_sort(
            raw_order.begin(), raw_order.end(),
            [this](std::uint32_t x, std::uint32_t y) { return raw_keys[x] < raw_keys[y]; });
        raw_in_order = true;
        for (std::size_t i = 0; i < raw_order.size() && raw_in_order; ++i)
            raw_in_order = raw_order[i] == i;
    }
    if (raw_in_order) return;
    raw_sorted.clear();
    for (std::uint32_t at : raw_order) raw_sorted.push_back(raw[at]);
    raw.swap(raw_sorted);
}

// A new pair from its raw entries [first, last): references and, for a collision, the points.
contact_pair backend::make_pair(std::size_t first, std::size_t last) const {
    const raw_contact& r = raw[first];
    contact_pair p;
    p.ka = r.ka;
    p.kb = r.kb;
    p.a = r.a->owner;
    p.b = r.b->owner;
    p.trigger = r.trigger;
    p.ra = ref<collider>(p.a);
    p.rb = ref<collider>(p.b);
    p.body_a = ref<rigidbody>(r.a->body ? r.a->body->owner : nullptr);
    p.body_b = ref<rigidbody>(r.b->body ? r.b->body->owner : nullptr);
    if (p.trigger) return p;
    for (std::size_t k = first; k < last; ++k) {
        const btPersistentManifold* m = raw[k].manifold;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > collision_slop) continue;
            const collider_state* c0 = collider_at(m->getBody0(), pt.m_index0);
            const collider_state* c1 = collider_at(m->getBody1(), pt.m_index1);
            const bool swap = c0 == r.b;
            if ((swap ? c1 : c0) != r.a || (swap ? c0 : c1) != r.b) continue;
            // Bullet's normal points from body 1 towards body 0.
            const btVector3 normal = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
            const btVector3 at = pt.getPositionWorldOnB();
            if (p.points.empty()) {
                p.velocity_a = velocity_at(*r.a, at);
                p.velocity_b = velocity_at(*r.b, at);
            }
            p.points.push_back({from_bt(at), from_bt(normal), pt.getDistance()});
        }
    }
    return p;
}

// A step where pairs came or went: the pairs merged with this step's, in order, noting which
// entered and which stayed.
void backend::merge_contacts(std::vector<contact_pair>& exits, std::vector<std::size_t>& enters,
                             std::vector<std::size_t>& stays) {
    std::vector<contact_pair> next;
    next.reserve(raw.size());
    std::size_t i = 0, j = 0;
    auto before = [](std::uint64_t a1, std::uint64_t b1, std::uint64_t a2, std::uint64_t b2) {
        return a1 != a2 ? a1 < a2 : b1 < b2;
    };
    while (i < pairs.size() || j < raw.size()) {
        if (i < pairs.size() && pairs[i].lost) {
            ++i;  // its exit is already pending; if it still touches it enters again
            continue;
        }
        std::size_t k = j;
        if (j < raw.size())
            while (k < raw.size() && raw[k].ka == raw[j].ka && raw[k].kb == raw[j].kb) ++k;
        if (j == raw.size() ||
            (i < pairs.size() && before(pairs[i].ka, pairs[i].kb, raw[j].ka, raw[j].kb))) {
            exits.push_back(std::move(pairs[i++]));
        } else if (i == pairs.size() || before(raw[j].ka, raw[j].kb, pairs[i].ka, pairs[i].kb)) {
            enters.push_back(next.size());
            next.push_back(make_pair(j, k));
            j = k;
        } else {
            if (pairs[i].trigger) stays.push_back(next.size());
            next.push_back(std::move(pairs[i++]));
            j = k;
        }
    }
    // The new set is in place before any callback, so a collider that a callback switches
    // off leaves it (and gets its exit at the next step).
    pairs = std::move(next);
}

// Whether this step's touching pairs are the last step's, one for one, none of them lost.
bool backend::same_pairs_as_before() const {
    std::size_t i = 0;
    for (std::size_t j = 0; j < raw.size(); ++i) {
        if (i == pairs.size() || pairs[i].lost || pairs[i].ka != raw[j].ka ||
            pairs[i].kb != raw[j].kb)
            return false;
        const std::uint64_t ka = raw[j].ka, kb = raw[j].kb;
        while (j < raw.size() && raw[j].ka == ka && raw[j].kb == kb) ++j;
    }
    return i == pairs.size();
}

void backend::deliver_contacts() {
    gather_contacts();
    std::vector<contact_pair> exits = std::move(pending_exits);
    pending_exits.clear();
    // The index lists keep their room from step to step; a callback that steps the world
    // again finds the members empty and uses its own.
    std::vector<std::size_t> enters = std::move(enter_list), stays = std::move(stay_list);
    enters.clear();
    stays.clear();
    if (exits.empty() && same_pairs_as_before()) {
        // The usual step: nothing enters or leaves, and the pairs stay as they are.
        for (std::size_t at = 0; at < pairs.size(); ++at)
            if (pairs[at].trigger) stays.push_back(at);
    } else {
        merge_contacts(exits, enters, stays);
    }

    auto live = [this](std::size_t at) {
        const contact_pair& p = pairs[at];
        collider* a = p.ra.get();
        collider* b = p.rb.get();
        return !p.lost && a && b && a->state() && b->state();
    };
    for (const auto& p : exits) {
        if (!p.ra || !p.rb) continue;
        if (p.trigger)
            deliver_trigger(p, leave);
        else
            deliver_collision(p, false);
    }
    for (std::size_t at : enters) {
        if (at >= pairs.size() || !live(at)) continue;
        const contact_pair p = pairs[at];  // a callback may change the list
        if (p.trigger)
            deliver_trigger(p, enter);
        else
            deliver_collision(p, true);
    }
    // Whether anything takes the stays is known without looking the colliders up; a pair
    // whose collider is gone is worked out as taking none, which it never will again.
    for (std::size_t at : stays) {
        if (at >= pairs.size() || !takes_stays(pairs[at]) || !live(at)) continue;
        const contact_pair p = pairs[at];
        deliver_trigger(p, stay);
    }
    enter_list = std::move(enters);
    stay_list = std::move(stays);
}

// A collider left the world between steps: its pairs end, and their exits go out at the next
// step (or at once, if it is being destroyed).
void backend::lose_collider(collider& c) {
    for (auto& p : pairs)
        if (!p.lost && (p.a == &c || p.b == &c)) {
            pending_exits.push_back(p);
            p.lost = true;
        }
}

void backend::deliver_exits_of(collider& c) {
    std::vector<contact_pair> now;
    for (auto it = pending_exits.begin(); it != pending_exits.end();) {
        if (it->a == &c || it->b == &c) {
            now.push_back(std::move(*it));
            it = pending_exits.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& p : now) {
        if (p.trigger)
            deliver_trigger(p, leave);
        else
            deliver_collision(p, false);
    }
}

}  // namespace engine::physics_detail
