/*
 * Holds one process-wide clock that the frame loop advances through detail::state(), while the
 * free functions read it and switch between frame and step values on in_fixed_step.
 */
#include "engine/core/time.h"

namespace engine::time {

namespace detail {
clock& state() {
    static clock c;
    return c;
}
void reset() { state() = clock{}; }
}  // namespace detail

float delta() {
    const auto& c = detail::state();
    return c.in_fixed_step ? c.fixed_delta : c.delta;
}
float unscaled_delta() { return detail::state().unscaled_delta; }
float fixed_delta() { return detail::state().fixed_delta; }
float time() {
    const auto& c = detail::state();
    return static_cast<float>(c.in_fixed_step ? c.fixed_time : c.time);
}
float unscaled_time() { return static_cast<float>(detail::state().unscaled_time); }
double realtime() { return detail::state().realtime; }
std::int64_t frame_count() { return detail::state().frame_count; }
float time_scale() { return detail::state().time_scale; }
// A negative scale is stored as zero, so scaled time can stop but does not run backwards.
void set_time_scale(float s) { detail::state().time_scale = s < 0.0f ? 0.0f : s; }

}  // namespace engine::time
