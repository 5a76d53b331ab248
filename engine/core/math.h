#pragma once
// Vectors, quaternions and the game-engine helpers the components use, over GLM.
// Axes: x right, y up, z forward. Euler angles are in degrees and compose as
// Ry(y) * Rx(x) * Rz(z): roll first, then pitch, then yaw.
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

// Rotation from Euler angles in degrees.
quat euler(float x, float y, float z);
inline quat euler(const vec3& e) { return euler(e.x, e.y, e.z); }
// The angles back, each in [0, 360); x comes from asin and lies in the +-90 band.
vec3 to_euler(const quat& q);

inline quat identity_quat() { return quat(1.0f, 0.0f, 0.0f, 0.0f); }

}  // namespace engine
