#pragma once
// Euler rotations for the bones the looks turn after animation, built and read back exactly as
// engine::euler and engine::to_euler build and read them, bit for bit, only cheaper: hair,
// skirt and tail build a few dozen of them per character every frame. A half angle's sine and
// cosine are taken once for every bone that shares the angle, the product of the three axis
// turns is written out without its zero terms, and a read-back works out only the angles it
// is asked for.
#include <cmath>

#include "engine/core/math.h"

namespace game::bone_turns {

// The cosine and sine of half an angle given in degrees; the default is no angle.
struct half {
    float c = 1.0f, s = 0.0f;
    half() = default;
    explicit half(float degrees) {
        const float a = degrees * engine::deg2rad * 0.5f;
        c = std::cos(a);
        s = std::sin(a);
    }
};

// engine::euler(x, y, z): Ry * Rx * Rz, normalised.
inline engine::quat euler(const half& x, const half& y, const half& z) {
    const float aw = y.c * x.c, ax = y.c * x.s, ay = y.s * x.c, az = -(y.s * x.s);
    return glm::normalize(engine::quat(aw * z.c - az * z.s, ax * z.c + ay * z.s,
                                       ay * z.c - ax * z.s, aw * z.s + az * z.c));
}

// engine::euler(x, 0, z), the turn nearly every swaying bone takes.
inline engine::quat euler_xz(const half& x, const half& z) {
    return glm::normalize(engine::quat(x.c * z.c, x.s * z.c, -(x.s * z.s), x.c * z.s));
}

// The angles of a rotation, each in 0..360, as engine::to_euler gives them.
class angles {
public:
    explicit angles(const engine::quat& rotation) : q_(glm::normalize(rotation)) {
        // fmax(-1, fmin(1, sx)) written out, a NaN reading as 1 as it does there.
        const float sx = -(2.0f * (q_.y * q_.z - q_.w * q_.x));
        sx_ = !(sx < 1.0f) ? 1.0f : (sx < -1.0f ? -1.0f : sx);
        locked_ = !(std::fabs(sx_) < 0.9999999f);
    }
    float x() const { return wrap360(std::asin(sx_) * engine::rad2deg); }
    float y() const {
        const float xx = q_.x * q_.x, yy = q_.y * q_.y, xz = q_.x * q_.z, wy = q_.w * q_.y;
        // Pitch at +-90 leaves only y - z (or y + z) defined, and all of it goes into y.
        if (locked_)
            return wrap360(std::atan2(-(2.0f * (xz - wy)), 1.0f - 2.0f * (yy + q_.z * q_.z)) *
                           engine::rad2deg);
        return wrap360(std::atan2(2.0f * (xz + wy), 1.0f - 2.0f * (xx + yy)) * engine::rad2deg);
    }
    float z() const {
        if (locked_) return 0.0f;
        const float xy = q_.x * q_.y, wz = q_.w * q_.z, xx = q_.x * q_.x, zz = q_.z * q_.z;
        return wrap360(std::atan2(2.0f * (xy + wz), 1.0f - 2.0f * (xx + zz)) * engine::rad2deg);
    }

private:
    static float wrap360(float a) {
        if (!(a > -360.0f && a < 360.0f)) a = std::fmod(a, 360.0f);
        if (a < 0.0f) a += 360.0f;
        if (a >= 360.0f) a -= 360.0f;
        return a;
    }
    engine::quat q_;
    float sx_ = 0.0f;
    bool locked_ = false;
};

}  // namespace game::bone_turns
