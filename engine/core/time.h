#pragma once
// Frame and step time. Game time advances by delta * time_scale each frame; physics steps are
// fixed_delta (0.02 s, 50 per second) of game time. Inside a physics step, delta() and time()
// read the step's values.
#include <cstdint>

namespace engine::time {

inline constexpr float default_fixed_delta = 0.02f;  // seconds per physics step

float delta();
float unscaled_delta();
float fixed_delta();
float time();  // game time of the current frame or step, seconds
float unscaled_time();
double realtime();  // seconds since start-up, real clock (headless: advances with frames)
std::int64_t frame_count();
float time_scale();
void set_time_scale(float s);

// Driven by the frame loop and the test harness only.
namespace detail {
struct clock {
    double time = 0.0;
    double unscaled_time = 0.0;
    double fixed_time = 0.0;
    double realtime = 0.0;
    float delta = 0.0f;
    float unscaled_delta = 0.0f;
    float fixed_delta = default_fixed_delta;
    float time_scale = 1.0f;
    std::int64_t frame_count = 0;
    bool in_fixed_step = false;
};
clock& state();
void reset();
}  // namespace detail

}  // namespace engine::time
