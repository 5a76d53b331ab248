// Contacts after a step: which collider pairs touch, compared with the step before, sent to
// the components of both colliders' objects and of their bodies' objects.
#include <algorithm>

#include "engine/physics/bullet/backend.h"
#include "engine/scene/world.h"

namespace engine::physics_detail {

namespace {

constexpr float trigger_slop = 0.0f;     // a trigger counts from touching on
constexpr float collision_slop = 0.01f;  // metres; keeps resting contacts from flickering

enum event { enter, stay, leave };

vec3 velocity_at(const collider_state& c, const btVector3& p) {
    if (!c.body || !c.body->body) return vec3(0.0f);
    const btRigidBody& b = *c.body->body;
    return from_bt(b.getVelocityInLocalPoint(p - b.getCenterOfMassPosition()));
}

// Calls `hook` on every live component of the object (components added meanwhile wait).
template <class F>
void send(object* o, const char* what, F&& hook) {
    if (!o || o->is_destroyed() || !o->active_in_hierarchy()) return;
    std::vector<component*> list;
    list.reserve(o->components().size());
    for (const auto& c : o->components()) list.push_back(c.get());
    for (component* c : list) {
        if (!c->is_active_and_enabled()) continue;
        world::guarded(what, c, [&] { hook(*c); });
    }
}

object* body_object(const ref<rigidbody>& r, const object& self) {
    rigidbody* b = r.get();
    return b && &b->owner() != &self ? &b->owner() : nullptr;
}

}  // namespace

void deliver_trigger(const contact_pair& p, int ev) {
    collider* a = p.ra.get();
    collider* b = p.rb.get();
    if (!a || !b) return;
    const char* what = ev == enter ? "on_trigger_enter" : ev == stay ? "on_trigger_stay"
                                                                     : "on_trigger_exit";
    auto to = [&](object* o, collider& other) {
        send(o, what, [&](component& c) {
            if (ev == enter) c.on_trigger_enter(other);
            else if (ev == stay) c.on_trigger_stay(other);
            else c.on_trigger_exit(other);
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
        send(o, what, [&](component& c) {
            if (entering) c.on_collision_enter(info);
            else c.on_collision_exit(info);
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

void backend::gather_contacts(std::vector<contact_pair>& out) {
    out.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            collider_state* c0 = collider_at(o0, pt.m_index0);
            collider_state* c1 = collider_at(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const bool trigger = c0->owner->is_trigger || c1->owner->is_trigger;
            if (pt.getDistance() > (trigger ? trigger_slop : collision_slop)) continue;
            if (trigger ? !(c0->body || c1->body)
                        : !((c0->body && c0->body->dynamic()) || (c1->body && c1->body->dynamic())))
                continue;
            if (((matrix[static_cast<std::size_t>(c0->layer)] >> static_cast<unsigned>(c1->layer)) &
                 1u) == 0)
                continue;
            const bool swap = c1->order < c0->order;
            collider_state* a = swap ? c1 : c0;
            collider_state* b = swap ? c0 : c1;
            if (out.empty() || out.back().ka != a->order || out.back().kb != b->order) {
                contact_pair p;
                p.ka = a->order;
                p.kb = b->order;
                p.a = a->owner;
                p.b = b->owner;
                p.trigger = trigger;
                out.push_back(std::move(p));
            }
            contact_pair& p = out.back();
            if (trigger) continue;
            // Bullet's normal points from body 1 towards body 0.
            const btVector3 normal = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
            const btVector3 at = pt.getPositionWorldOnB();
            p.points.push_back({from_bt(at), from_bt(normal), pt.getDistance()});
            if (p.points.size() == 1) {
                p.velocity_a = velocity_at(*a, at);
                p.velocity_b = velocity_at(*b, at);
            }
        }
    }
    std::stable_sort(out.begin(), out.end());
    // One entry per pair: a pair may span several manifolds (compound parts).
    std::vector<contact_pair> merged;
    merged.reserve(out.size());
    for (auto& p : out) {
        if (!merged.empty() && merged.back().same(p)) {
            auto& pts = merged.back().points;
            pts.insert(pts.end(), p.points.begin(), p.points.end());
            continue;
        }
        merged.push_back(std::move(p));
    }
    out = std::move(merged);
    for (auto& p : out) {
        p.ra = ref<collider>(p.a);
        p.rb = ref<collider>(p.b);
        p.body_a = ref<rigidbody>(p.a->state() && p.a->state()->body ? p.a->state()->body->owner
                                                                     : nullptr);
        p.body_b = ref<rigidbody>(p.b->state() && p.b->state()->body ? p.b->state()->body->owner
                                                                     : nullptr);
    }
}

void backend::deliver_contacts() {
    std::vector<contact_pair> now;
    gather_contacts(now);
    std::vector<contact_pair> exits = std::move(pending_exits);
    pending_exits.clear();
    std::vector<const contact_pair*> enters, stays;
    std::size_t i = 0, j = 0;
    while (i < pairs.size() || j < now.size()) {
        if (j == now.size() || (i < pairs.size() && pairs[i] < now[j])) {
            exits.push_back(std::move(pairs[i++]));
        } else if (i == pairs.size() || now[j] < pairs[i]) {
            enters.push_back(&now[j++]);
        } else {
            if (now[j].trigger) stays.push_back(&now[j]);
            ++i;
            ++j;
        }
    }
    // The new set is in place before any callback, so a collider that a callback switches
    // off leaves from it (and gets its exit at the next step).
    pairs = std::move(now);
    std::vector<contact_pair> entering, staying;
    entering.reserve(enters.size());
    for (const contact_pair* p : enters) entering.push_back(*p);
    staying.reserve(stays.size());
    for (const contact_pair* p : stays) staying.push_back(*p);

    auto live = [](const contact_pair& p) {
        collider* a = p.ra.get();
        collider* b = p.rb.get();
        return a && b && a->state() && b->state();
    };
    for (const auto& p : exits) {
        if (!p.ra || !p.rb) continue;
        if (p.trigger) deliver_trigger(p, leave);
        else deliver_collision(p, false);
    }
    for (const auto& p : entering) {
        if (!live(p)) continue;
        if (p.trigger) deliver_trigger(p, enter);
        else deliver_collision(p, true);
    }
    for (const auto& p : staying)
        if (live(p)) deliver_trigger(p, stay);
}

// A collider left the world between steps: its pairs end, and their exits go out at the next
// step (or at once, if it is being destroyed).
void backend::lose_collider(collider& c) {
    auto gone = [&](const contact_pair& p) { return p.a == &c || p.b == &c; };
    for (auto& p : pairs)
        if (gone(p)) pending_exits.push_back(p);
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(), gone), pairs.end());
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
        if (p.trigger) deliver_trigger(p, leave);
        else deliver_collision(p, false);
    }
}

}  // namespace engine::physics_detail
