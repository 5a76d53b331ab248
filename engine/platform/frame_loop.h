#pragma once
// One frame of the game, in the engine's fixed order. The app calls it with the measured
// frame time, the test harness with a fixed one.
namespace engine {

class world;

class frame_loop {
public:
    explicit frame_loop(world& w) : world_(w) {}

    // delta: seconds since the last frame (clamped to 1/3 s). real_delta: the real clock's
    // advance (the same as delta headless).
    void frame(float delta, double real_delta);
    void frame(float delta) { frame(delta, delta); }

    static constexpr float max_delta = 1.0f / 3.0f;  // seconds

private:
    void physics_steps();
    world& world_;
};

}  // namespace engine
