#include "game/world/buoyancy.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/particle_system.h"
#include "engine/scene/lookup.h"
#include "engine/scene/world.h"
#include "game/world/cs_weather.h"

namespace game {

namespace {
constexpr int binding_frames = 90;       // frames a character stays bound after a renewal
constexpr float river_push = 3.0f;       // current force per unit of mass
constexpr float splash_impulse = 20.0f;  // straight down, on a delayed splash
constexpr float ripple_lift = 0.003f;    // live ripples ride this far above the water
constexpr float splash_lift = 0.002f;    // a splash starts this far above the water
constexpr float ray_reach = 1000.0f;     // units, for the inside test

bool is_character(const engine::object& o) {
    return o.name == "obj_player" || o.name == "obj_chara";
}
bool is_water(const engine::object& o) { return o.name == "obj_pool" || o.name == "obj_river"; }
}  // namespace

std::vector<engine::vec3> Buoyancy::slice(const engine::vec3& min, const engine::vec3& size,
                                          int per_axis) {
    const int n = std::max(per_axis, 1);
    std::vector<engine::vec3> points;
    points.reserve(static_cast<std::size_t>(n * n * n));
    const float fn = static_cast<float>(n);
    for (int ix = 0; ix < n; ++ix)
        for (int iy = 0; iy < n; ++iy)
            for (int iz = 0; iz < n; ++iz)
                points.push_back(min + size * engine::vec3((static_cast<float>(ix) + 0.5f) / fn,
                                                           (static_cast<float>(iy) + 0.5f) / fn,
                                                           (static_cast<float>(iz) + 0.5f) / fn));
    return points;
}

void Buoyancy::weld(std::vector<engine::vec3>& points, int limit) {
    if (limit <= 1 || points.size() <= 2) return;
    while (points.size() > static_cast<std::size_t>(limit)) {
        std::size_t bi = 0, bj = 1;
        float best = engine::infinity;
        for (std::size_t i = 0; i < points.size(); ++i)
            for (std::size_t j = i + 1; j < points.size(); ++j) {
                const float d = glm::distance(points[i], points[j]);
                if (d < best) {
                    best = d;
                    bi = i;
                    bj = j;
                }
            }
        const engine::vec3 mid = (points[bi] + points[bj]) * 0.5f;
        points.erase(points.begin() + static_cast<std::ptrdiff_t>(bj));
        points.erase(points.begin() + static_cast<std::ptrdiff_t>(bi));
        points.push_back(mid);
    }
}

float Buoyancy::lift_share(float y, float water_level, float half_height) {
    if (!(half_height > 0.0f)) return y < water_level ? 1.0f : 0.0f;
    if (!(y - half_height < water_level)) return 0.0f;
    const float k = std::clamp((water_level - y) / (2.0f * half_height) + 0.5f, 0.0f, 1.0f);
    return std::sqrt(k);
}

bool Buoyancy::inside(const engine::collider& c, const engine::vec3& point) {
    static const engine::vec3 dirs[] = {{0, 1, 0}, {0, -1, 0}, {-1, 0, 0},
                                        {1, 0, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const engine::vec3& d : dirs) {
        engine::raycast_hit hit;
        if (!c.raycast(engine::ray{point - d * ray_reach, d}, hit, ray_reach)) return false;
    }
    return true;
}

void Buoyancy::on_enable() { water_ref = {}; }

void Buoyancy::on_start() { set_up(); }

void Buoyancy::set_up() {
    if (set_up_done_) return;
    set_up_done_ = true;
    engine::object& o = owner();
    engine::transform& t = transform();
    const engine::vec3 saved_pos = t.position();
    const engine::quat saved_rot = t.rotation();
    t.set_position_and_rotation(engine::vec3(0.0f), engine::identity_quat());

    engine::collider* col = o.get<engine::collider>();
    if (!col) {
        engine::log::warn("Buoyancy on '", o.name, "': no collider, a mesh collider is added");
        col = &o.add<engine::mesh_collider>();
    }
    auto* mesh = dynamic_cast<engine::mesh_collider*>(col);
    const engine::bounds box = col->bounds();
    const engine::vec3 size = box.extents * 2.0f;
    const int n = std::max(SlicesPerAxis, 1);
    voxelHalfHeight = std::min({size.x, size.y, size.z}) / (2.0f * static_cast<float>(n));

    engine::rigidbody* rb = o.get<engine::rigidbody>();
    if (!rb) {
        engine::log::warn("Buoyancy on '", o.name, "': no rigid body, one is added");
        rb = &o.add<engine::rigidbody>();
    }
    rb_comp = engine::ref<engine::rigidbody>(rb);
    rb->set_center_of_mass(t.inverse_transform_point(box.center));

    const std::vector<engine::vec3> grid = slice(box.min(), size, n);
    voxels.clear();
    if (mesh && IsConcave) {
        const bool was_convex = mesh->convex;
        mesh->convex = false;
        for (const engine::vec3& p : grid)
            if (inside(*mesh, p)) voxels.push_back(t.inverse_transform_point(p));
        mesh->convex = was_convex;
    } else {
        for (const engine::vec3& p : grid) voxels.push_back(t.inverse_transform_point(p));
    }
    // A body with no grid point inside still floats, on its middle.
    if (voxels.empty()) voxels.push_back(t.inverse_transform_point(box.center));

    t.set_position_and_rotation(saved_pos, saved_rot);
    weld(voxels, VoxelsLimit);
    recompute_lift();
}

void Buoyancy::recompute_lift() {
    const engine::rigidbody* rb = rb_comp.get();
    if (!rb || voxels.empty()) return;
    float density = Density;
    if (!(density > 0.0f)) {
        if (!density_warned_)
            engine::log::warn("Buoyancy on '", owner().name, "': Density ", Density,
                              " is not above 0; it floats as if it were 1");
        density_warned_ = true;
        density = 1.0f;
    }
    localArchimedesForce = rb->mass / density * std::abs(engine::physics_world::gravity_y) *
                           WaterDensity / static_cast<float>(voxels.size());
}

void Buoyancy::f_new_density(float new_density) {
    Density = new_density;
    weld(voxels, VoxelsLimit);
    recompute_lift();
}

void Buoyancy::on_fixed_update() {
    engine::rigidbody* rb = rb_comp.get();
    const engine::object* water = water_ref.get();
    if (!water || !water_float || !rb) return;
    const float level = water->transform().position().y;
    // The body's motion is read once; each voxel's force then adds its push and its turn, as
    // a force at that point would.
    const engine::mat4& m = transform().local_to_world();
    const engine::vec3 com = rb->world_center_of_mass();
    const engine::vec3 v = rb->velocity();
    const engine::vec3 w = rb->angular_velocity();
    engine::vec3 force(0.0f), torque(0.0f);
    for (const engine::vec3& local : voxels) {
        const engine::vec3 wp = engine::vec3(m * engine::vec4(local, 1.0f));
        const float share = lift_share(wp.y, level, voxelHalfHeight);
        if (share <= 0.0f) continue;
        const engine::vec3 arm = wp - com;
        const engine::vec3 f = -Dampfer * (v + glm::cross(w, arm)) * rb->mass +
                               engine::vec3(0.0f, share * localArchimedesForce, 0.0f);
        force += f;
        torque += glm::cross(arm, f);
    }
    if (const engine::object* wp = wp_current.get()) {
        const engine::vec3 f = wp->transform().forward();
        if (f.y < 0.9999f) force += f * river_push * rb->mass;
    }
    rb->add_force(force);
    rb->add_torque(torque);
}

void Buoyancy::on_update() {
    if (sea_delay > 0 && --sea_delay == 0 && is_character(owner())) water_ref = {};
}

// After the particles have moved, so the ripples stay flat on the water.
void Buoyancy::on_late_update() {
    const engine::object* water = water_ref.get();
    auto* ps = engine::component_on<engine::particle_system>(pf_ripple);
    if (!water || !ps) return;
    const float y = water->transform().position().y + ripple_lift;
    const bool local = ps->space == engine::simulation_space::local;
    const engine::transform& et = ps->transform();
    for (engine::particle& p : ps->particles()) {
        if (!local) {
            p.position.y = y;
            continue;
        }
        engine::vec3 w = et.transform_point(p.position);
        w.y = y;
        p.position = et.inverse_transform_point(w);
    }
}

void Buoyancy::on_trigger_enter(engine::collider& other) {
    const engine::object& me = owner();
    if (is_character(me) || (me.name == "pf_pillow" && me.parent())) return;
    engine::object& vol = other.owner();
    if (!is_water(vol)) return;
    water_float = true;
    f_activate(vol);
    if (vol.name == "obj_river") f_river_activate();
}

void Buoyancy::on_trigger_exit(engine::collider& other) {
    if (!is_water(other.owner())) return;
    wp_current = {};
    water_float = false;
}

void Buoyancy::f_activate(engine::object& water) {
    sea_delay = binding_frames;
    if (water_ref.get() != &water) {
        water_ref = engine::ref<engine::object>(&water);
        const engine::object* tpl = cs_weather::pf_water_ripple.get();
        if (!pf_ripple && tpl) {
            engine::object* r =
                world().instantiate(*tpl, transform().position(), transform().rotation());
            if (r) {
                r->set_parent(&owner(), true);
                pf_ripple = engine::ref<engine::object>(r);
            }
        }
    }
    f_splash();
}

void Buoyancy::f_splash() {
    const engine::object* water = water_ref.get();
    if (!water_float || !water) return;
    if (engine::object* r = pf_ripple.get()) {
        const engine::vec3 p = transform().position();
        r->transform().set_position({p.x, water->transform().position().y + splash_lift, p.z});
        if (auto* ps = r->get<engine::particle_system>()) ps->emit(2);
    }
    for (engine::object* c : owner().children())
        if (c->name == "sfx_splash") {
            if (auto* a = c->get<engine::audio_source>()) a->play();
            break;
        }
}

void Buoyancy::f_splash_delay(float delay) { start_routine(f_spl_delay(delay)); }

engine::routine Buoyancy::f_spl_delay(float delay) {
    co_await engine::wait_seconds(delay);
    if (engine::rigidbody* rb = rb_comp.get())
        rb->add_force(engine::vec3(0.0f, -splash_impulse, 0.0f), engine::force_mode::impulse);
    f_splash();
}

void Buoyancy::f_river_activate() {
    wp_river.clear();
    engine::object* river = world().find("wp_river");
    if (!river) return;
    for (engine::object* c : river->children()) wp_river.emplace_back(c);
    start_routine(f_river());
}

engine::routine Buoyancy::f_river() {
    while (water_float) {
        co_await engine::wait_seconds(1.0f);
        if (!water_float) break;
        const engine::vec3 here = transform().position();
        float best = engine::infinity;
        engine::ref<engine::object> nearest;
        for (const auto& w : wp_river) {
            const engine::object* o = w.get();
            if (!o) continue;
            const float d = glm::distance(o->transform().position(), here);
            if (d < best) {
                best = d;
                nearest = w;
            }
        }
        wp_current = nearest;
    }
}

}  // namespace game
