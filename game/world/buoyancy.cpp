/*
 * Makes a rigid body float by filling its collider's box with points and pushing at each one that
 * is in the water. set_up builds the points and the lift of each once; trigger callbacks then bind
 * and release the water, and each physics step sums the points' pushes into one force and one
 * torque. water_ref says which water is bound and water_float whether the body is in it, and both
 * must hold before lift acts. Splashes, ripples and the river current are run from the same state.
 */
#include "game/world/buoyancy.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Characters are treated apart: entering a water trigger does not bind them here, and their
// binding runs out unless f_activate renews it.
bool is_character(const engine::object& o) {
    return o.name == "obj_player" || o.name == "obj_chara";
}
bool is_water(const engine::object& o) { return o.name == "obj_pool" || o.name == "obj_river"; }
}  // namespace

// Gives the centres of equal cells, not their corners. A box from 0 to 2 with two cells per axis
// has points at 0.5 and 1.5 on each axis, eight in all.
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

// Merges the two closest points into their midpoint until the limit is met. A limit of 1 or less
// turns this off. Each round compares all pairs, so a fine grid with a low limit is costly.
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
        // The later index goes first; erasing the earlier one would shift it to another point.
        points.erase(points.begin() + static_cast<std::ptrdiff_t>(bj));
        points.erase(points.begin() + static_cast<std::ptrdiff_t>(bi));
        points.push_back(mid);
    }
}

// Treats the voxel as a slab around y and takes the root of its sunken part. At the water line
// that part is 0.5 and the share about 0.71; half a half_height above the line it is 0.25 and the
// share 0.5.
float Buoyancy::lift_share(float y, float water_level, float half_height) {
    // With no height there is nothing to grade, so the voxel is either wholly in or wholly out.
    // The negated test also catches a value that is not a number.
    if (!(half_height > 0.0f)) return y < water_level ? 1.0f : 0.0f;
    if (!(y - half_height < water_level)) return 0.0f;
    const float k = std::clamp((water_level - y) / (2.0f * half_height) + 0.5f, 0.0f, 1.0f);
    return std::sqrt(k);
}

// Casts from far outside towards the point along six directions; a surface must be met before the
// point each time. A single miss means it is open on that side. A point in a closed hollow passes
// as well.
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
    // Bounds are aligned with the world axes, so a turned body would give a larger box that does
    // not fit its sides. The points are therefore measured with the body unrotated at the origin,
    // and the pose is put back below.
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
    // Half a cell along the shortest side: a box of 2 by 1 by 4 with two slices gives 1 / 4 =
    // 0.25.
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
        // A convex collider would be hit on its hull, and points in a notch or a bowl would count
        // as inside. The flag is restored after the test.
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
    // Has to follow the weld, since the lift is divided by the number of points left.
    recompute_lift();
}

// The displaced volume is mass over density, and its weight in water is split among the points.
// With mass 10, density 500, water 1000, gravity 9.81 and 8 points, each lifts about 24.5, twice
// the body's weight in total. The result is stored, so a later change of mass reaches the drag but
// not the lift until this runs again.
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
    // Changes nothing unless VoxelsLimit has dropped since the last weld. Before set_up there are
    // no points yet, and the new density is simply used when they are built.
    weld(voxels, VoxelsLimit);
    recompute_lift();
}

// Adds the drag and lift of one point to the sums, and their torque about the centre of mass. The
// drag uses the point's own speed, spin included, so it also slows turning. It is neither scaled
// by the share nor divided by the number of points: a barely wet point brakes fully, and more wet
// points brake more.
void Buoyancy::add_push(const water_push& in, const engine::vec3& local, engine::vec3& force,
                        engine::vec3& torque) {
    const engine::vec3 wp = engine::vec3(in.pose * engine::vec4(local, 1.0f));
    const float share = lift_share(wp.y, in.level, in.half_height);
    if (share <= 0.0f) return;
    const engine::vec3 arm = wp - in.com;
    const engine::vec3 f = -Dampfer * (in.velocity + glm::cross(in.spin, arm)) * in.mass +
                           engine::vec3(0.0f, share * in.lift, 0.0f);
    force += f;
    torque += glm::cross(arm, f);
}

#if defined(__SSE2__)
// Four voxels at a time, each lane rounding exactly as add_push does for its voxel (the same
// operations in the same order, no fused steps); only the adding up is done voxel by voxel.
void Buoyancy::add_pushes(const water_push& in, const std::vector<engine::vec3>& voxels,
                          engine::vec3& force_out, engine::vec3& torque_out) {
    // The sums run in locals: through the references every add would wait on the store of
    // the one before, as they might alias.
    engine::vec3 force = force_out, torque = torque_out;
    const std::size_t n = voxels.size();
    std::size_t first = 0;
    // The lanes have no form of lift_share's case for a zero height, so such a body leaves first
    // at 0 and goes through the scalar loop entirely.
    if (in.half_height > 0.0f) {
        const auto all = [](float x) { return _mm_set1_ps(x); };
        const engine::mat4& m = in.pose;
        // The matrix is indexed by column and then row, so m10 is the x part of the second column.
        const __m128 m00 = all(m[0][0]), m10 = all(m[1][0]), m20 = all(m[2][0]), m30 = all(m[3][0]);
        const __m128 m01 = all(m[0][1]), m11 = all(m[1][1]), m21 = all(m[2][1]), m31 = all(m[3][1]);
        const __m128 m02 = all(m[0][2]), m12 = all(m[1][2]), m22 = all(m[2][2]), m32 = all(m[3][2]);
        const __m128 com_x = all(in.com.x), com_y = all(in.com.y), com_z = all(in.com.z);
        const __m128 w_x = all(in.spin.x), w_y = all(in.spin.y), w_z = all(in.spin.z);
        const __m128 v_x = all(in.velocity.x), v_y = all(in.velocity.y), v_z = all(in.velocity.z);
        const __m128 damp = all(-Dampfer), mass = all(in.mass), lift = all(in.lift);
        const __m128 level = all(in.level), half = all(in.half_height);
        const __m128 height = all(2.0f * in.half_height), mid = all(0.5f);
        const __m128 zero = _mm_setzero_ps(), one = all(1.0f);
        // Lane by lane: b where the mask is set, else a.
        const auto pick = [](__m128 mask, __m128 b, __m128 a) {
            return _mm_or_ps(_mm_and_ps(mask, b), _mm_andnot_ps(mask, a));
        };
        // Starting from the caller's sums keeps the order of additions the same as in the scalar
        // version.
        __m128 sum_f = _mm_setr_ps(force.x, force.y, force.z, 0.0f);
        __m128 sum_t = _mm_setr_ps(torque.x, torque.y, torque.z, 0.0f);
        for (; first + 4 <= n; first += 4) {
            const engine::vec3* p = &voxels[first];
            const __m128 lx = _mm_setr_ps(p[0].x, p[1].x, p[2].x, p[3].x);
            const __m128 ly = _mm_setr_ps(p[0].y, p[1].y, p[2].y, p[3].y);
            const __m128 lz = _mm_setr_ps(p[0].z, p[1].z, p[2].z, p[3].z);
            // The pose times (local, 1), summed as the matrix product sums it.
            const __m128 x = _mm_add_ps(_mm_add_ps(_mm_mul_ps(m00, lx), _mm_mul_ps(m10, ly)),
                                        _mm_add_ps(_mm_mul_ps(m20, lz), m30));
            const __m128 y = _mm_add_ps(_mm_add_ps(_mm_mul_ps(m01, lx), _mm_mul_ps(m11, ly)),
                                        _mm_add_ps(_mm_mul_ps(m21, lz), m31));
            const __m128 z = _mm_add_ps(_mm_add_ps(_mm_mul_ps(m02, lx), _mm_mul_ps(m12, ly)),
                                        _mm_add_ps(_mm_mul_ps(m22, lz), m32));
            // lift_share: clamped as std::clamp does, none above the water.
            __m128 k = _mm_add_ps(_mm_div_ps(_mm_sub_ps(level, y), height), mid);
            // A value that is not a number fails both comparisons and passes through unchanged, as
            // it does in std::clamp.
            k = pick(_mm_cmplt_ps(k, zero), zero, pick(_mm_cmplt_ps(one, k), one, k));
            const __m128 share =
                _mm_and_ps(_mm_cmplt_ps(_mm_sub_ps(y, half), level), _mm_sqrt_ps(k));
            const __m128 ax = _mm_sub_ps(x, com_x), ay = _mm_sub_ps(y, com_y),
                         az = _mm_sub_ps(z, com_z);
            const __m128 cx = _mm_sub_ps(_mm_mul_ps(w_y, az), _mm_mul_ps(ay, w_z));
            const __m128 cy = _mm_sub_ps(_mm_mul_ps(w_z, ax), _mm_mul_ps(az, w_x));
            const __m128 cz = _mm_sub_ps(_mm_mul_ps(w_x, ay), _mm_mul_ps(ax, w_y));
            // The scalar code adds a vector whose x and z are 0, which turns -0 into +0; adding
            // zero here repeats that to the bit.
            const __m128 gx =
                _mm_add_ps(_mm_mul_ps(_mm_mul_ps(damp, _mm_add_ps(v_x, cx)), mass), zero);
            const __m128 gy = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(damp, _mm_add_ps(v_y, cy)), mass),
                                         _mm_mul_ps(share, lift));
            const __m128 gz =
                _mm_add_ps(_mm_mul_ps(_mm_mul_ps(damp, _mm_add_ps(v_z, cz)), mass), zero);
            __m128 tx = _mm_sub_ps(_mm_mul_ps(ay, gz), _mm_mul_ps(gy, az));
            __m128 ty = _mm_sub_ps(_mm_mul_ps(az, gx), _mm_mul_ps(gz, ax));
            __m128 tz = _mm_sub_ps(_mm_mul_ps(ax, gy), _mm_mul_ps(gx, ay));
            // One voxel's push per register, added voxel by voxel as three lanes at once:
            // each lane rounds as the scalar sum would. A voxel out of the water adds -0 (one
            // whose share is not a number counts as wet, as the scalar test lets it through):
            // -0 leaves every sum as it is to the bit, a zero's sign included, so only the adds
            // wait on one another.
            const __m128 wet = _mm_cmpnle_ps(share, zero);
            const __m128 nothing = all(-0.0f);
            __m128 f0 = pick(wet, gx, nothing), f1 = pick(wet, gy, nothing),
                   f2 = pick(wet, gz, nothing), f3 = nothing;
            tx = pick(wet, tx, nothing);
            ty = pick(wet, ty, nothing);
            tz = pick(wet, tz, nothing);
            __m128 t3 = nothing;
            // Before this each register holds one axis of four voxels; after it each holds x, y, z
            // and a filler for one voxel.
            _MM_TRANSPOSE4_PS(f0, f1, f2, f3);
            _MM_TRANSPOSE4_PS(tx, ty, tz, t3);
            // The nesting fixes the order from the first voxel to the fourth. Adding in pairs
            // would round differently.
            sum_f = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_add_ps(sum_f, f0), f1), f2), f3);
            sum_t = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_add_ps(sum_t, tx), ty), tz), t3);
        }
        alignas(16) float out_f[4], out_t[4];
        _mm_store_ps(out_f, sum_f);
        _mm_store_ps(out_t, sum_t);
        force = engine::vec3(out_f[0], out_f[1], out_f[2]);
        torque = engine::vec3(out_t[0], out_t[1], out_t[2]);
    }
    // Takes what is left over: of 10 voxels, eight go through the lanes and two through here.
    for (; first < n; ++first) add_push(in, voxels[first], force, torque);
    force_out = force;
    torque_out = torque;
}
#else
void Buoyancy::add_pushes(const water_push& in, const std::vector<engine::vec3>& voxels,
                          engine::vec3& force, engine::vec3& torque) {
    for (const engine::vec3& local : voxels) add_push(in, local, force, torque);
}
#endif

void Buoyancy::on_fixed_update() {
    engine::rigidbody* rb = rb_comp.get();
    const engine::object* water = water_ref.get();
    if (!water || !water_float || !rb) return;
    // The body's motion is read once; each voxel's force then adds its push and its turn, as
    // a force at that point would.
    water_push in;
    in.pose = transform().local_to_world();
    // The centre of mass as world_center_of_mass() places it, on the pose already read when
    // the body is this object's own.
    in.com = &rb->owner() == &owner()
                 ? engine::vec3(in.pose * engine::vec4(rb->center_of_mass(), 1.0f))
                 : rb->world_center_of_mass();
    in.velocity = rb->velocity();
    in.spin = rb->angular_velocity();
    in.mass = rb->mass;
    in.level = water->transform().position().y;
    in.half_height = voxelHalfHeight;
    in.lift = localArchimedesForce;
    engine::vec3 force(0.0f), torque(0.0f);
    add_pushes(in, voxels, force, torque);
    // The push is 3 times the mass, so every body gains the same acceleration. It is added to the
    // force alone and does not turn the body. A waypoint facing straight up gives none.
    if (const engine::object* wp = wp_current.get()) {
        const engine::vec3 f = wp->transform().forward();
        if (f.y < 0.9999f) force += f * river_push * rb->mass;
    }
    // The torque was taken about the centre of mass, so this pair acts like all the single pushes
    // at their points.
    rb->add_force(force);
    rb->add_torque(torque);
}

void Buoyancy::on_update() {
    // Fires once, when the count reaches 0. Other objects count down too but keep their water;
    // they stop floating through on_trigger_exit.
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
        // World-space particles take the height directly. Local ones go to world space and back,
        // so a tilted or scaled emitter still leaves them level.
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
    // A pillow that has a parent is skipped too, so it does not start to float while attached to
    // something.
    if (is_character(me) || (me.name == "pf_pillow" && me.parent())) return;
    engine::object& vol = other.owner();
    if (!is_water(vol)) return;
    // Has to be set before f_activate, which ends in f_splash; that returns at once while the flag
    // is false.
    water_float = true;
    f_activate(vol);
    if (vol.name == "obj_river") f_river_activate();
}

void Buoyancy::on_trigger_exit(engine::collider& other) {
    if (!is_water(other.owner())) return;
    wp_current = {};
    // water_ref is kept, so ripples already on the surface still follow its height, and f_river
    // ends at its next check.
    water_float = false;
}

void Buoyancy::f_activate(engine::object& water) {
    // Renewed on each call, even for the same water, so repeated calls within 90 frames keep a
    // character bound.
    sea_delay = binding_frames;
    if (water_ref.get() != &water) {
        water_ref = engine::ref<engine::object>(&water);
        const engine::object* tpl = cs_weather::pf_water_ripple.get();
        // One ripple object serves the body from then on: entering another water reuses it.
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
    // The downward kick acts whether or not the body is in the water, while the splash after it
    // needs both the flag and a bound water.
    if (engine::rigidbody* rb = rb_comp.get())
        rb->add_force(engine::vec3(0.0f, -splash_impulse, 0.0f), engine::force_mode::impulse);
    f_splash();
}

void Buoyancy::f_river_activate() {
    // The list is rebuilt on each entry, so waypoints added to or removed from the river since the
    // last one are taken into account.
    wp_river.clear();
    engine::object* river = world().find("wp_river");
    if (!river) return;
    for (engine::object* c : river->children()) wp_river.emplace_back(c);
    start_routine(f_river());
}

engine::routine Buoyancy::f_river() {
    while (water_float) {
        co_await engine::wait_seconds(1.0f);
        // The body may have left during the wait. Without this second check, wp_current would be
        // filled again after on_trigger_exit had cleared it.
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
        // Stays empty if no waypoint is left, which ends the push. As the wait comes first, a body
        // drifts without current for about a second after entering.
        wp_current = nearest;
    }
}

}  // namespace game
