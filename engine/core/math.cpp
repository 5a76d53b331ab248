/*
 * Provides the scalar, vector and rotation helpers on top of glm, with angles in degrees at the
 * interface. Overloads for different vector sizes mostly share small private templates. Degenerate
 * input such as a zero vector or an empty range is usually caught early and given a neutral result
 * instead of a division by zero. Nothing is remembered between calls: smoothing keeps its velocity
 * in a variable of the caller's, which must be passed back each time.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {

// The product turns a vector about z first, then x, then y. to_euler takes the matrix apart on the
// same assumption, so the two must change together.
quat euler(float x, float y, float z) {
    const quat qx = glm::angleAxis(x * deg2rad, vec3(1, 0, 0));
    const quat qy = glm::angleAxis(y * deg2rad, vec3(0, 1, 0));
    const quat qz = glm::angleAxis(z * deg2rad, vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

namespace {
float wrap360(float a) {
    // fmod gives back any angle inside one turn unchanged, and read-back angles nearly all
    // are: it is left out for them.
    if (!(a > -360.0f && a < 360.0f)) a = std::fmod(a, 360.0f);
    if (a < 0.0f) a += 360.0f;
    // A tiny negative angle plus 360 can round to 360 itself, which this brings back to 0.
    if (a >= 360.0f) a -= 360.0f;
    return a;
}
}  // namespace

vec3 to_euler(const quat& q_in) {
    const quat q = glm::normalize(q_in);
    // Columns of the rotation matrix R = Ry * Rx * Rz.
    const mat3 m = glm::mat3_cast(q);
    // With R = Ry Rx Rz: R[2][1] (column 2, row 1) = -sin(x).
    float sx = -m[2][1];
    // Rounding can push the value slightly past 1, where asin would give NaN.
    sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
    const float x = std::asin(sx);
    float y, z;
    // Both arguments of each atan2 below shrink with the cosine of x, so close to 90 degrees they
    // carry no usable direction.
    if (std::fabs(sx) < 0.9999999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: pitch is +-90, so only y - z (or y + z) is defined; put it all in y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return vec3(wrap360(x * rad2deg), wrap360(y * rad2deg), wrap360(z * rad2deg));
}

float clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

// Zero counts as positive, so the result is never 0.
float sign(float f) { return f < 0.0f ? -1.0f : 1.0f; }

// The tolerance is a millionth of the larger value: 1000 and 1000.0005 match, being within 0.001.
// The tiny floor lets two zeros pass the strict comparison.
bool approximately(float a, float b) {
    const float tiny = 8.0f * std::numeric_limits<float>::denorm_min();
    return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), tiny);
}

namespace {
// The ends are returned as they are, so a finished interpolation lands exactly on b.
template <class T>
T lerp_clamped(const T& a, const T& b, float t) {
    if (t <= 0.0f) return a;
    if (t >= 1.0f) return b;
    return a + (b - a) * t;
}
}  // namespace

float lerp(float a, float b, float t) { return lerp_clamped(a, b, t); }
vec2 lerp(const vec2& a, const vec2& b, float t) { return lerp_clamped(a, b, t); }
vec3 lerp(const vec3& a, const vec3& b, float t) { return lerp_clamped(a, b, t); }
vec4 lerp(const vec4& a, const vec4& b, float t) { return lerp_clamped(a, b, t); }
float lerp_unclamped(float a, float b, float t) { return a + (b - a) * t; }
vec2 lerp_unclamped(const vec2& a, const vec2& b, float t) { return a + (b - a) * t; }
vec3 lerp_unclamped(const vec3& a, const vec3& b, float t) { return a + (b - a) * t; }
vec4 lerp_unclamped(const vec4& a, const vec4& b, float t) { return a + (b - a) * t; }

// Gives 0 for an empty range instead of dividing by zero.
float inverse_lerp(float a, float b, float value) {
    return a != b ? clamp01((value - a) / (b - a)) : 0.0f;
}

// The curve starts and ends flat: from 0 to 10 at t = 0.25, t becomes 0.15625 and the result
// 1.5625.
float smooth_step(float from, float to, float t) {
    t = clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// A negative max_delta moves away from the target: from 0 towards 10 by -2 gives -2.
float move_towards(float current, float target, float max_delta) {
    if (std::fabs(target - current) <= max_delta) return target;
    return current + sign(target - current) * max_delta;
}

namespace {
template <class V>
V move_towards_v(const V& current, const V& target, float max_delta) {
    const V d = target - current;
    const float sq = glm::dot(d, d);
    // Squaring loses the sign of max_delta, so it is tested separately to let negative steps move
    // away. The zero test protects the division below.
    if (sq == 0.0f || (max_delta >= 0.0f && sq <= max_delta * max_delta)) return target;
    return current + d / std::sqrt(sq) * max_delta;
}
}  // namespace

vec2 move_towards(const vec2& current, const vec2& target, float max_delta) {
    return move_towards_v(current, target, max_delta);
}
vec3 move_towards(const vec3& current, const vec3& target, float max_delta) {
    return move_towards_v(current, target, max_delta);
}

namespace {
// The spring's decay over one step, exp(-omega * dt) by its Taylor-fitted approximation;
// the classic critically damped smoothing (Game Programming Gems 4, 1.10).
float damp_factor(float omega, float delta_time) {
    const float x = omega * delta_time;
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}
}  // namespace

float smooth_damp(float current, float target, float& velocity, float smooth_time,
                  float delta_time) {
    return smooth_damp(current, target, velocity, smooth_time, infinity, delta_time);
}

float smooth_damp(float current, float target, float& velocity, float smooth_time, float max_speed,
                  float delta_time) {
    // A paused frame changes nothing (and must not divide by zero).
    if (!(delta_time > 0.0f)) return current;
    // The lower limit keeps a smooth time of 0 from dividing by zero.
    smooth_time = std::fmax(0.0001f, smooth_time);
    const float omega = 2.0f / smooth_time;
    const float e = damp_factor(omega, delta_time);
    const float max_change = std::fmax(0.0f, max_speed * smooth_time);
    // Limiting the distance the spring sees is what limits its speed. From 0 to 10 with speed 2
    // and smooth time 1, change is -2 and the spring aims at 2 for this step.
    const float change = std::clamp(current - target, -max_change, max_change);
    const float moved_target = current - change;
    const float temp = (velocity + omega * change) * delta_time;
    velocity = (velocity - omega * temp) * e;
    float out = moved_target + (change + temp) * e;
    // Once past the real target, the value lands on it and the velocity is dropped, so it does not
    // swing back.
    if ((target > current && out > target) || (target < current && out < target)) {
        out = target;
        velocity = 0.0f;
    }
    return out;
}

vec3 smooth_damp(const vec3& current, const vec3& target, vec3& velocity, float smooth_time,
                 float delta_time) {
    return smooth_damp(current, target, velocity, smooth_time, infinity, delta_time);
}

vec3 smooth_damp(const vec3& current, const vec3& target, vec3& velocity, float smooth_time,
                 float max_speed, float delta_time) {
    if (!(delta_time > 0.0f)) return current;
    smooth_time = std::fmax(0.0001f, smooth_time);
    const float omega = 2.0f / smooth_time;
    const float e = damp_factor(omega, delta_time);
    const vec3 change = clamp_magnitude(current - target, max_speed * smooth_time);
    const vec3 moved_target = current - change;
    const vec3 temp = (velocity + omega * change) * delta_time;
    velocity = (velocity - omega * temp) * e;
    vec3 out = moved_target + (change + temp) * e;
    // A positive dot means the new point lies beyond the target, seen from the start; this is the
    // vector form of the overshoot test.
    if (glm::dot(target - current, out - target) > 0.0f) {
        out = target;
        velocity = vec3(0.0f);
    }
    return out;
}

// The result is at least 0 and below length, for negative input too: repeat(-1, 3) is 2.
float repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    float r = std::fmod(t, length);
    if (r < 0.0f) r += length;
    // A tiny negative remainder plus length can round up to length itself.
    if (r >= length) r = 0.0f;
    return r;
}

float ping_pong(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    t = repeat(t, length * 2.0f);
    // With length 3, an input of 4 stays 4 within the doubled range and comes back as 3 - 1 = 2.
    return length - std::fabs(t - length);
}

float delta_angle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    // Picks the shorter way round: from 10 to 350 the difference 340 becomes -20. Exactly half a
    // turn stays +180.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float lerp_angle(float a, float b, float t) { return a + delta_angle(a, b) * clamp01(t); }

float move_towards_angle(float current, float target, float max_delta) {
    const float d = delta_angle(current, target);
    if (-max_delta < d && d < max_delta) return target;
    // Aims at current + d rather than target, so from 350 towards 10 by 5 it gives 355 and does
    // not run back through 180. The result is not wrapped.
    return move_towards(current, current + d, max_delta);
}

float round_half_even(float f) { return std::nearbyint(f); }

float round_to(float value, float step) {
    if (!(step > 0.0f)) return value;
    const float k = std::nearbyint(value / step);
    // k * 0.01f would land a rounding error away from the literal about a third of the time;
    // k / 100 is the float nearest the decimal itself.
    const float n = std::nearbyint(1.0f / step);
    // A step of 0.1 gives n = 10, so 0.37 becomes 4 / 10. A step of 0.3 gives n = 3, which is not
    // its inverse, so it falls through to the plain product.
    if (n >= 1.0f && n <= 1e7f && std::fabs(n * step - 1.0f) <= 1e-6f) return k / n;
    return k * step;
}

namespace {
// Converting NaN or an out-of-range float to int is undefined in C++, so those cases are settled
// first. The limit is 2^31 because INT_MAX has no exact float.
int saturate_to_int(float f) {
    if (std::isnan(f)) return 0;
    if (f >= 2147483648.0f) return INT_MAX;
    if (f <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(f);
}
}  // namespace

int floor_to_int(float f) { return saturate_to_int(std::floor(f)); }
int round_to_int(float f) { return saturate_to_int(std::nearbyint(f)); }
int ceil_to_int(float f) { return saturate_to_int(std::ceil(f)); }

float dot(const vec2& a, const vec2& b) { return glm::dot(a, b); }
float dot(const vec3& a, const vec3& b) { return glm::dot(a, b); }
float dot(const vec4& a, const vec4& b) { return glm::dot(a, b); }
vec3 cross(const vec3& a, const vec3& b) { return glm::cross(a, b); }
float magnitude(const vec2& v) { return std::sqrt(glm::dot(v, v)); }
float magnitude(const vec3& v) { return std::sqrt(glm::dot(v, v)); }
float magnitude(const vec4& v) { return std::sqrt(glm::dot(v, v)); }
float sqr_magnitude(const vec2& v) { return glm::dot(v, v); }
float sqr_magnitude(const vec3& v) { return glm::dot(v, v); }
float sqr_magnitude(const vec4& v) { return glm::dot(v, v); }

namespace {
template <class V>
V normalized_v(const V& v) {
    const float m = std::sqrt(glm::dot(v, v));
    // Vectors too short to have a reliable direction become exactly zero, which the rotation
    // functions below test for.
    return m > 1e-5f ? v / m : V(0.0f);
}
template <class V>
V clamp_magnitude_v(const V& v, float max_length) {
    const float sq = glm::dot(v, v);
    if (sq <= max_length * max_length) return v;
    return v / std::sqrt(sq) * max_length;
}
}  // namespace

vec2 normalized(const vec2& v) { return normalized_v(v); }
vec3 normalized(const vec3& v) { return normalized_v(v); }
vec4 normalized(const vec4& v) { return normalized_v(v); }
float distance(const vec2& a, const vec2& b) { return magnitude(a - b); }
float distance(const vec3& a, const vec3& b) { return magnitude(a - b); }
vec2 scale(const vec2& a, const vec2& b) { return a * b; }
vec3 scale(const vec3& a, const vec3& b) { return a * b; }
vec2 clamp_magnitude(const vec2& v, float max_length) { return clamp_magnitude_v(v, max_length); }
vec3 clamp_magnitude(const vec3& v, float max_length) { return clamp_magnitude_v(v, max_length); }

// Dividing by the squared length means on_normal need not be a unit vector. If it is nearly zero
// the projection is zero, whereas project_on_plane then returns v unchanged.
vec3 project(const vec3& v, const vec3& on_normal) {
    const float sq = glm::dot(on_normal, on_normal);
    if (sq < std::numeric_limits<float>::epsilon()) return vec3(0.0f);
    return on_normal * (glm::dot(v, on_normal) / sq);
}

vec3 project_on_plane(const vec3& v, const vec3& plane_normal) {
    const float sq = glm::dot(plane_normal, plane_normal);
    if (sq < std::numeric_limits<float>::epsilon()) return v;
    return v - plane_normal * (glm::dot(v, plane_normal) / sq);
}

float angle(const vec3& from, const vec3& to) {
    // atan2 keeps small angles accurate where acos of a dot near 1 would not.
    return std::atan2(glm::length(glm::cross(from, to)), glm::dot(from, to)) * rad2deg;
}

float signed_angle(const vec3& from, const vec3& to, const vec3& axis) {
    // Positive when the turn from one to the other runs counter-clockwise about axis by the
    // right-hand rule. Parallel vectors give a zero cross product, which sign counts as positive,
    // so opposite ones give +180.
    return angle(from, to) * sign(glm::dot(axis, glm::cross(from, to)));
}

quat angle_axis(float degrees, const vec3& axis) {
    const vec3 n = normalized(axis);
    if (n == vec3(0.0f)) return identity_quat();
    return glm::angleAxis(degrees * deg2rad, n);
}

quat inverse(const quat& q) { return glm::inverse(q); }

float angle(const quat& a, const quat& b) {
    const quat r = glm::conjugate(a) * b;
    // The absolute value treats q and -q as the same rotation, which keeps the result within 0 to
    // 180.
    return 2.0f * std::atan2(glm::length(vec3(r.x, r.y, r.z)), std::fabs(r.w)) * rad2deg;
}

quat slerp(const quat& a, const quat& b, float t) { return slerp_unclamped(a, b, clamp01(t)); }

quat slerp_unclamped(const quat& a_in, const quat& b_in, float t) {
    // The helpers below take the dot product for a cosine, which holds only for unit quaternions.
    const quat a = glm::normalize(a_in);
    const quat b = glm::normalize(b_in);
    return slerp_units(a, b, t, unit_slerp_between(a, b));
}

namespace {
constexpr float nearly_parallel = 0.9995f;  // cosine above which the blend is linear
}  // namespace

unit_slerp unit_slerp_between(const quat& a, const quat& b) {
    unit_slerp u;
    u.cos = glm::dot(a, b);
    if (u.cos < 0.0f) {  // q and -q are the same rotation; take the short way
        u.flipped = true;
        u.cos = -u.cos;
    }
    // The angle and sine are left unset here because the linear blend does not use them.
    // slerp_units must test the same limit, or it would divide by a sine that was never worked
    // out.
    if (u.cos > nearly_parallel) return u;
    u.angle = std::acos(u.cos);
    u.sin = std::sin(u.angle);
    return u;
}

// The values in u must come from this same a and b, in this order; they do not depend on t, so one
// set serves many blends.
quat slerp_units(const quat& a, quat b, float t, const unit_slerp& u) {
    if (u.flipped) b = -b;
    if (u.cos > nearly_parallel) return glm::normalize(a * (1.0f - t) + b * t);
    return glm::normalize(a * (std::sin((1.0f - t) * u.angle) / u.sin) +
                          b * (std::sin(t * u.angle) / u.sin));
}

quat rotate_towards(const quat& from, const quat& to, float max_degrees) {
    const float a = angle(from, to);
    if (a == 0.0f) return to;
    // For rotations 90 degrees apart and a limit of 30, t is a third. The cap at 1 stops the turn
    // at the goal.
    return slerp_unclamped(from, to, std::fmin(1.0f, max_degrees / a));
}

quat from_to_rotation(const vec3& a, const vec3& b) {
    const vec3 u = normalized(a);
    const vec3 v = normalized(b);
    if (u == vec3(0.0f) || v == vec3(0.0f)) return identity_quat();
    const float d = glm::dot(u, v);
    // Near opposite directions both 1 + d and the cross product below fade to zero, leaving no
    // axis to normalise.
    if (d < -0.999999f) {
        // Opposite: half a turn about the axis across u nearest to up, so a horizontal
        // direction turns about by a yaw rather than flipping over.
        vec3 axis = project_on_plane(vec3(0.0f, 1.0f, 0.0f), u);
        // When u points straight up or down, nothing of up is left across it, so the x axis serves
        // instead.
        if (sqr_magnitude(axis) < 1e-6f) axis = project_on_plane(vec3(1.0f, 0.0f, 0.0f), u);
        return quat(0.0f, glm::normalize(axis));
    }
    // With w = 1 + cos and a vector part as long as the sine, normalising yields the half-angle
    // quaternion without any trigonometry. At 90 degrees both parts are 1 and become about 0.707.
    return glm::normalize(quat(1.0f + d, glm::cross(u, v)));
}

quat look_rotation(const vec3& forward, const vec3& up) {
    const vec3 f = normalized(forward);
    if (f == vec3(0.0f)) return identity_quat();
    const vec3 r = glm::cross(normalized(up), f);
    // If up is zero or runs along forward there is no sideways axis, so the shortest turn from +z
    // is used.
    if (sqr_magnitude(r) < 1e-10f) return from_to_rotation(vec3(0.0f, 0.0f, 1.0f), f);
    const vec3 right = glm::normalize(r);
    // Works out up afresh, because the given one need not be at right angles to forward and the
    // matrix needs perpendicular axes.
    const vec3 true_up = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(mat3(right, true_up, f)));
}

}  // namespace engine
