#include "engine/core/math.h"

#include <cmath>

namespace engine {

quat euler(float x, float y, float z) {
    const quat qx = glm::angleAxis(x * deg2rad, vec3(1, 0, 0));
    const quat qy = glm::angleAxis(y * deg2rad, vec3(0, 1, 0));
    const quat qz = glm::angleAxis(z * deg2rad, vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

namespace {
float wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0.0f) a += 360.0f;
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
    sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
    const float x = std::asin(sx);
    float y, z;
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

}  // namespace engine
