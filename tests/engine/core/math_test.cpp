#include "engine/core/math.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(EulerTest, PositiveYawTurnsForwardTowardRight) {
    const vec3 v = euler(0, 90, 0) * vec3(0, 0, 1);
    EXPECT_NEAR(v.x, 1.0f, 1e-6f);
    EXPECT_NEAR(v.z, 0.0f, 1e-6f);
}

TEST(EulerTest, PositivePitchLooksDown) {
    const vec3 v = euler(30, 0, 0) * vec3(0, 0, 1);
    EXPECT_LT(v.y, 0.0f);
}

TEST(EulerTest, ReadBackGivesAnglesInZeroTo360) {
    struct row { vec3 in, out; };
    const row rows[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{0, 370, 0}, {0, 10, 0}},
        {{45, 180, 90}, {45, 180, 90}},
        {{120, 0, 0}, {60, 180, 180}},  // pitch past 90 reads back in the +-90 band
    };
    for (const row& r : rows) {
        const vec3 e = to_euler(euler(r.in));
        for (int i = 0; i < 3; ++i) {
            float d = std::fmod(std::fabs(e[i] - r.out[i]), 360.0f);
            d = std::fmin(d, 360.0f - d);
            EXPECT_LT(d, 1e-3f) << "axis " << i << " of (" << r.in.x << "," << r.in.y << ","
                                << r.in.z << ") read " << e[i];
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
    }
}

}  // namespace
}  // namespace engine
