// The looks' own Euler turns and read-backs give what engine::euler and engine::to_euler give,
// bit for bit, over whole turns, negative angles, the gimbal lock at +-90 and rotations that
// are not quite unit length.
#include "game/looks/bone_turns.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/math.h"

namespace game {
namespace {

using engine::quat;
using engine::vec3;

std::vector<vec3> sample_angles() {
    std::vector<vec3> out = {
        {0, 0, 0},       {-0.0f, 0, -0.0f}, {90, 0, 0},         {-90, 30, 10},     {90, -45, 20},
        {180, 180, 180}, {359.9f, 0, -1},   {725, -400, 12.5f}, {1e-4f, 0, 3e-3f}, {-12, 0, 5.5f},
        {45, 180, 90},   {120, 0, 0},       {0, 0, 17.5f},      {-23, 0, 0}};
    // A fixed walk over awkward values, the same on every run.
    float a = 0.37f, b = -1.91f, c = 4.3f;
    for (int i = 0; i < 400; ++i) {
        a = std::fmod(a * 7.13f + 31.7f, 800.0f) - 400.0f;
        b = std::fmod(b * 3.71f - 17.3f, 200.0f) - 100.0f;
        c = std::fmod(c * 5.17f + 11.9f, 60.0f) - 30.0f;
        out.push_back({a, i % 3 == 0 ? 0.0f : b, c});
    }
    return out;
}

void expect_same(const quat& got, const quat& want, const vec3& e) {
    EXPECT_TRUE(got.w == want.w && got.x == want.x && got.y == want.y && got.z == want.z)
        << "(" << e.x << ", " << e.y << ", " << e.z << ")";
}

TEST(BoneTurnsTest, TurnsAreTheEnginesEulerBitForBit) {
    using bone_turns::half;
    for (const vec3& e : sample_angles()) {
        const quat want = engine::euler(e.x, e.y, e.z);
        expect_same(bone_turns::euler(half(e.x), half(e.y), half(e.z)), want, e);
        if (e.y == 0.0f) expect_same(bone_turns::euler_xz(half(e.x), half(e.z)), want, e);
    }
}

TEST(BoneTurnsTest, ReadBacksAreTheEnginesAnglesBitForBit) {
    std::vector<quat> rotations;
    for (const vec3& e : sample_angles()) {
        const quat q = engine::euler(e.x, e.y, e.z);
        rotations.push_back(q);
        rotations.push_back(q * 1.0001f);  // a world rotation that drifted off unit length
        rotations.push_back(q * engine::euler(e.z, e.x, e.y));
    }
    for (const quat& q : rotations) {
        const vec3 want = engine::to_euler(q);
        const bone_turns::angles got(q);
        EXPECT_EQ(got.x(), want.x);
        EXPECT_EQ(got.y(), want.y);
        EXPECT_EQ(got.z(), want.z);
    }
}

}  // namespace
}  // namespace game
