/*
 * Simulates particles on the CPU and turns them into camera-facing quads. Each update ages and
 * moves the live particles, removes the expired ones, then emits new ones from the time that
 * passed. Positions are kept in the chosen simulation space and converted to world space when
 * bounds or quads are asked for. Stopping ends timed emission only, so the particles already alive
 * go on moving until their lifetime is over.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/render/backend.h"

namespace engine {

// Copies the settings only: the copy starts stopped, with no particles and a random state that
// on_awake seeds.
particle_system::particle_system(const particle_system& o)
    : renderer(o),
      duration(o.duration),
      looping(o.looping),
      play_on_awake(o.play_on_awake),
      start_lifetime(o.start_lifetime),
      start_speed(o.start_speed),
      start_size(o.start_size),
      start_colour(o.start_colour),
      gravity_modifier(o.gravity_modifier),
      max_particles(o.max_particles),
      rate_over_time(o.rate_over_time),
      shape(o.shape),
      shape_radius(o.shape_radius),
      shape_angle(o.shape_angle),
      shape_box(o.shape_box),
      space(o.space),
      fade_out(o.fade_out) {}

void particle_system::on_awake() {
    // The low bit is forced on because xorshift never leaves a state of zero.
    rng_ = static_cast<std::uint32_t>(creation_order() * 2654435761u) | 1u;
    if (play_on_awake) play();
}

void particle_system::on_update() { simulate(time::delta()); }

void particle_system::play() {
    // Calling play while already playing changes nothing; after a stop it restarts the cycle but
    // keeps the live particles.
    if (!playing_) {
        time_ = 0.0f;
        emit_debt_ = 0.0f;
    }
    playing_ = true;
}

void particle_system::stop() { playing_ = false; }

void particle_system::stop_and_clear() {
    playing_ = false;
    clear();
}

void particle_system::clear() { particles_.clear(); }

void particle_system::emit(int count) {
    for (int i = 0; i < count; ++i) spawn_one();
}

float particle_system::next_random() {
    // xorshift32: cheap and independent of the game's random source.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result can be 0 but never reaches 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void particle_system::spawn_one() {
    // At the limit the new particle is dropped, not queued, and this holds for direct emit calls
    // too.
    if (static_cast<int>(particles_.size()) >= max_particles) return;
    particle p;
    vec3 dir(0, 0, 1);
    switch (shape) {
        case particle_shape::point:
            break;
        case particle_shape::sphere: {
            vec3 d(next_random() * 2 - 1, next_random() * 2 - 1, next_random() * 2 - 1);
            // A vector this short has no reliable direction to normalize, so straight up is used.
            if (glm::length(d) < 1e-4f) d = vec3(0, 1, 0);
            dir = glm::normalize(d);
            p.position = dir * shape_radius * next_random();
            break;
        }
        case particle_shape::cone: {
            // Emits along the local +z axis from a disc, spreading by the cone's angle.
            const float a = next_random() * 2.0f * pi, r = std::sqrt(next_random());
            // The square root in r spreads points evenly over the disc; a plain random radius
            // would crowd the centre.
            const vec2 disc(std::cos(a) * r, std::sin(a) * r);
            p.position = vec3(disc * shape_radius, 0.0f);
            // The clamp stops short of 90 degrees, where the tangent blows up. At 45 degrees the
            // tangent is 1, so a particle on the rim leans 45 degrees and one at the centre flies
            // straight.
            const float spread = std::tan(glm::radians(std::clamp(shape_angle, 0.0f, 89.0f)));
            dir = glm::normalize(vec3(disc * spread, 1.0f));
            break;
        }
        case particle_shape::box:
            p.position = (vec3(next_random(), next_random(), next_random()) - 0.5f) * shape_box;
            break;
    }
    p.velocity = dir * start_speed;
    // World-space particles take the transform once, at birth, and do not follow the system
    // afterwards. Velocity is only rotated, so the object's scale leaves the speed alone.
    if (space == simulation_space::world) {
        const mat4& m = transform().local_to_world();
        p.position = vec3(m * vec4(p.position, 1.0f));
        p.velocity = transform().rotation() * p.velocity;
    }
    // The floor keeps the division by lifetime in billboards from being by zero.
    p.lifetime = std::max(0.001f, start_lifetime);
    p.size = start_size;
    p.col = start_colour;
    particles_.push_back(p);
}

void particle_system::simulate(float dt) {
    if (dt <= 0.0f) return;
    // Gravity pulls down in the world; in local space it is turned into the system's axes.
    vec3 g(0.0f, -9.81f * gravity_modifier, 0.0f);
    if (space == simulation_space::local) g = glm::inverse(transform().rotation()) * g;
    for (particle& p : particles_) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before emission, which frees their slots under max_particles for this
    // same step.
    std::erase_if(particles_, [](const particle& p) { return p.age >= p.lifetime; });

    if (!playing_) return;
    time_ += dt;
    if (time_ > duration) {
        if (looping && duration > 0.0f) {
            time_ = std::fmod(time_, duration);
        } else {
            // The last part of the cycle still emits.
            dt -= time_ - duration;
            // With duration 5, a step of 0.3 from 4.9 reaches 5.2, so 0.1 seconds still emit and
            // the clock rests at 5.
            time_ = duration;
            playing_ = false;
        }
    }
    // The fraction of a particle carries over between steps: at 10 per second and steps of 0.016
    // the debt grows by 0.16, so the seventh step emits one and keeps 0.12.
    emit_debt_ += std::max(0.0f, rate_over_time) * std::max(0.0f, dt);
    const int n = static_cast<int>(emit_debt_);
    emit_debt_ -= static_cast<float>(n);
    emit(n);
}

std::vector<vec3> particle_system::world_positions() const {
    std::vector<vec3> out;
    out.reserve(particles_.size());
    const mat4& m = transform().local_to_world();
    for (const particle& p : particles_)
        out.push_back(space == simulation_space::world ? p.position
                                                       : vec3(m * vec4(p.position, 1.0f)));
    return out;
}

bounds particle_system::world_bounds() const {
    // Starting from the system's own position gives a valid box even with no particles.
    bounds b{transform().position(), vec3(0.0f)};
    for (const vec3& p : world_positions()) b.encapsulate(p);
    b.extents += vec3(start_size * 0.5f);
    return b;
}

void particle_system::billboards(const view_basis& view, std::vector<billboard_batch>& out) const {
    if (particles_.empty()) return;
    billboard_batch b;
    b.mat = shared_material();
    b.sorting_order = sorting_order;
    const std::vector<vec3> pos = world_positions();
    // Back to front within the system.
    std::vector<std::size_t> order(pos.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indices by depth along the view direction, so particles_ keeps its order and pos[i]
    // still belongs to particles_[i].
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t c) {
        return glm::dot(pos[a] - view.position, view.forward) >
               glm::dot(pos[c] - view.position, view.forward);
    });
    for (std::size_t i : order) {
        const particle& p = particles_[i];
        const float h = p.size * 0.5f;
        const vec3 r = view.right * h, u = view.up * h;
        billboard_batch::quad q;
        q.corners[0] = pos[i] - r - u;
        q.corners[1] = pos[i] + r - u;
        q.corners[2] = pos[i] + r + u;
        q.corners[3] = pos[i] - r + u;
        q.uv = vec4(0, 0, 1, 1);
        q.tint = p.col;
        if (fade_out > 0.0f) {
            // With lifetime 5 and fade_out 0.2 the fade takes the last second: at age 4.5 this is
            // 0.5, and earlier values above 1 are clamped.
            const float left = (p.lifetime - p.age) / (p.lifetime * fade_out);
            q.tint.a *= std::clamp(left, 0.0f, 1.0f);
        }
        b.quads.push_back(q);
    }
    out.push_back(std::move(b));
}

}  // namespace engine
