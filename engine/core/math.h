#pragma once
// Vectors, quaternions and the game-engine helpers the components use, over GLM.
// Axes: x right, y up, z forward. Euler angles are in degrees and compose as
// Ry(y) * Rx(x) * Rz(z): roll first, then pitch, then yaw. Rotating (0,0,1) by +90 about y
// gives (1,0,0); positive pitch looks down. All angles taken or returned here are degrees.
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using vec2 = glm::vec2;
using vec3 = glm::vec3;
using vec4 = glm::vec4;
using quat = glm::quat;
using mat3 = glm::mat3;
using mat4 = glm::mat4;

inline constexpr float pi = 3.14159265358979323846f;
inline constexpr float deg2rad = pi / 180.0f;
inline constexpr float rad2deg = 180.0f / pi;
inline constexpr float infinity = std::numeric_limits<float>::infinity();

// Rotation from Euler angles in degrees.
quat euler(float x, float y, float z);
inline quat euler(const vec3& e) { return euler(e.x, e.y, e.z); }
// The angles back, each in [0, 360); x comes from asin and lies in the +-90 band.
vec3 to_euler(const quat& q);
inline vec3 euler_angles(const quat& q) { return to_euler(q); }

inline quat identity_quat() { return quat(1.0f, 0.0f, 0.0f, 0.0f); }

// Scalars.

float clamp01(float t);
// -1 for negatives, +1 otherwise: zero counts as positive.
float sign(float f);
// Equal within a relative 1e-6 (and a tiny absolute floor near zero).
bool approximately(float a, float b);

// Interpolation; t is clamped to 0..1. t = 1 gives b exactly.
float lerp(float a, float b, float t);
vec2 lerp(const vec2& a, const vec2& b, float t);
vec3 lerp(const vec3& a, const vec3& b, float t);
vec4 lerp(const vec4& a, const vec4& b, float t);
float lerp_unclamped(float a, float b, float t);
vec2 lerp_unclamped(const vec2& a, const vec2& b, float t);
vec3 lerp_unclamped(const vec3& a, const vec3& b, float t);
vec4 lerp_unclamped(const vec4& a, const vec4& b, float t);
// Where value lies between a and b, clamped to 0..1; 0 when a == b.
float inverse_lerp(float a, float b, float value);
// Eases in and out between from and to (an interpolation, not GLSL's edge-based smoothstep).
float smooth_step(float from, float to, float t);

// Steps of at most max_delta toward target, never past it (a negative step moves away).
float move_towards(float current, float target, float max_delta);
vec2 move_towards(const vec2& current, const vec2& target, float max_delta);
vec3 move_towards(const vec3& current, const vec3& target, float max_delta);

// Critically damped spring toward target that arrives in about smooth_time seconds without
// overshooting; velocity is the caller's state between calls. delta_time is always the last
// argument; max_speed (units per second) limits the speed when given.
float smooth_damp(float current, float target, float& velocity, float smooth_time,
                  float delta_time);
float smooth_damp(float current, float target, float& velocity, float smooth_time, float max_speed,
                  float delta_time);
vec3 smooth_damp(const vec3& current, const vec3& target, vec3& velocity, float smooth_time,
                 float delta_time);
vec3 smooth_damp(const vec3& current, const vec3& target, vec3& velocity, float smooth_time,
                 float max_speed, float delta_time);

// t wrapped into [0, length); 0 when length <= 0.
float repeat(float t, float length);
// t bounced back and forth between 0 and length.
float ping_pong(float t, float length);

// Angles in degrees.

// Shortest turn from current to target, in (-180, 180].
float delta_angle(float current, float target);
// Like lerp, but the short way round (result not wrapped into 0..360).
float lerp_angle(float a, float b, float t);
float move_towards_angle(float current, float target, float max_delta);

// Rounding. Half-way cases go to the even neighbour (nearbyint under the default rounding
// mode, which the game never changes); game numbers are rounded this way, never half-up.
float round_half_even(float f);
// value to a multiple of step (0.01, 0.001, ...), half to even. The quotient value / step is
// taken in float, so a value within float precision of a half-step rounds as the half-step
// itself: 2.675f counts as 2.675 and gives 2.68. When step is 1/n for a whole n the multiple
// is formed as k / n, so the result equals the float literal of that decimal (2.68f).
float round_to(float value, float step);
// Out-of-range values saturate to the int limits; NaN gives 0.
int floor_to_int(float f);
int round_to_int(float f);  // half to even
int ceil_to_int(float f);

// Vectors.

float dot(const vec2& a, const vec2& b);
float dot(const vec3& a, const vec3& b);
float dot(const vec4& a, const vec4& b);
vec3 cross(const vec3& a, const vec3& b);
float magnitude(const vec2& v);
float magnitude(const vec3& v);
float magnitude(const vec4& v);
float sqr_magnitude(const vec2& v);
float sqr_magnitude(const vec3& v);
float sqr_magnitude(const vec4& v);
// Unit length; vectors shorter than 1e-5 give zero.
vec2 normalized(const vec2& v);
vec3 normalized(const vec3& v);
vec4 normalized(const vec4& v);
float distance(const vec2& a, const vec2& b);
float distance(const vec3& a, const vec3& b);
vec2 scale(const vec2& a, const vec2& b);  // component by component
vec3 scale(const vec3& a, const vec3& b);
vec2 clamp_magnitude(const vec2& v, float max_length);
vec3 clamp_magnitude(const vec3& v, float max_length);
// v onto the line of on_normal (zero if on_normal is zero).
vec3 project(const vec3& v, const vec3& on_normal);
// v with its component along plane_normal removed (v itself if the normal is zero).
vec3 project_on_plane(const vec3& v, const vec3& plane_normal);
// Unsigned angle between the directions, 0..180; 0 if either is zero.
float angle(const vec3& from, const vec3& to);
// The angle, signed as a rotation about axis: forward to right about +y is +90, as a
// positive yaw turns.
float signed_angle(const vec3& from, const vec3& to, const vec3& axis);

// Rotations. The vector forms take any length; zero axes and directions give the identity.

quat angle_axis(float degrees, const vec3& axis);
quat inverse(const quat& q);
// The rotation that takes one orientation to the other, in degrees, 0..180.
float angle(const quat& a, const quat& b);
// Spherical interpolation the short way round; slerp clamps t to 0..1.
quat slerp(const quat& a, const quat& b, float t);
quat slerp_unclamped(const quat& a, const quat& b, float t);
// The same blend between two unit quaternions, in two halves: the part that depends on the
// pair only (keyframes keep it), and the blend at t from it.
struct unit_slerp {
    bool flipped = false;  // b is taken negated, the short way round
    float cos = 1.0f;      // of the angle between the two
    float angle = 0.0f;    // radians; unset (0) when the two are nearly parallel
    float sin = 0.0f;
};
unit_slerp unit_slerp_between(const quat& a, const quat& b);
quat slerp_units(const quat& a, quat b, float t, const unit_slerp& u);
// From `from` toward `to` by at most max_degrees, never past it.
quat rotate_towards(const quat& from, const quat& to, float max_degrees);
// The rotation whose +z is forward and whose +y is as close to up as it can be. Forward
// parallel to up falls back to the smallest turn from +z to forward.
quat look_rotation(const vec3& forward, const vec3& up = vec3(0.0f, 1.0f, 0.0f));
// The smallest rotation taking direction a to direction b.
quat from_to_rotation(const vec3& a, const vec3& b);

}  // namespace engine
