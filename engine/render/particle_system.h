#pragma once
// CPU particles: emission over time from a shape, lifetime, speed, size, colour and gravity,
// play / stop / emit n / loop, and the live particles readable at any time (tests, game
// code). Drawn as camera-facing quads with the system's material.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/colour.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace engine {

enum class particle_shape { point, sphere, cone, box };
enum class simulation_space { local, world };

struct particle {
    vec3 position{0.0f};  // in the simulation space
    vec3 velocity{0.0f};
    float lifetime = 1.0f;  // seconds in all
    float age = 0.0f;
    float size = 1.0f;
    colour col = colour::white;
};

class particle_system : public renderer {
public:
    particle_system() = default;
    particle_system(const particle_system& other);
    particle_system& operator=(const particle_system&) = delete;

    void on_awake() override;
    void on_update() override;

    float duration = 5.0f;  // seconds of one emission cycle
    bool looping = true;
    bool play_on_awake = true;
    float start_lifetime = 5.0f;
    float start_speed = 5.0f;
    float start_size = 1.0f;
    colour start_colour = colour::white;
    float gravity_modifier = 0.0f;  // times 9.81 down
    int max_particles = 1000;
    float rate_over_time = 10.0f;  // particles per second
    particle_shape shape = particle_shape::cone;
    float shape_radius = 1.0f;
    float shape_angle = 25.0f;  // cone half angle, degrees
    vec3 shape_box{1.0f};
    simulation_space space = simulation_space::local;
    // Fades out over the last part of the life (0: no fade).
    float fade_out = 0.0f;

    void play();
    void stop();  // stops emitting; live particles run out
    void stop_and_clear();
    void clear();
    void emit(int count);
    // Advances the simulation (on_update calls it with the frame time).
    void simulate(float dt);

    bool is_playing() const { return playing_; }
    bool is_alive() const { return playing_ || !particles_.empty(); }
    int particle_count() const { return static_cast<int>(particles_.size()); }
    const std::vector<particle>& particles() const { return particles_; }
    // The live particles, for effects that hold them in place (ripples kept on a water surface).
    std::vector<particle>& particles() { return particles_; }
    // Live particle positions in world space.
    std::vector<vec3> world_positions() const;
    float playback_time() const { return time_; }

    bounds world_bounds() const override;
    void billboards(const view_basis& view, std::vector<billboard_batch>& out) const override;

private:
    void spawn_one();
    float next_random();  // 0..1, the system's own stream (the game's stays untouched)

    std::vector<particle> particles_;
    bool playing_ = false;
    float time_ = 0.0f;
    float emit_debt_ = 0.0f;
    std::uint32_t rng_ = 0;
};

}  // namespace engine
