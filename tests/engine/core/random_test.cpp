/*
 * Checks the ranges, the spread and the repeatability of the random functions, which draw from one
 * generator that random::seed resets. The fixture seeds it before each test, so the statistical
 * limits see the same draws on each run and do not fail by chance. Changing how many draws a
 * function takes shifts the values that later calls in the same test receive.
 */
#include "engine/core/random.h"

#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

class RandomTest : public ::testing::Test {
protected:
    // Runs before each test, so its draws do not depend on which tests ran earlier.
    void SetUp() override { random::seed(1234); }
    static constexpr int draws = 20000;
};

TEST_F(RandomTest, IntRangeExcludesTheTopAndFlipsWhenReversed) {
    struct row {
        int a, b, lo, hi;
    };
    // The first argument is included and the second excluded in either order: 0, 3 gives 0 to 2,
    // and 3, 0 gives 1 to 3. Equal ends give that value.
    const row rows[] = {
        {0, 3, 0, 2}, {3, 0, 1, 3}, {-2, 2, -2, 1}, {5, 5, 5, 5}, {7, 8, 7, 7}, {8, 7, 8, 8},
    };
    for (const row& r : rows) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = random::range(r.a, r.b);
            ASSERT_GE(v, r.lo) << r.a << ".." << r.b;
            ASSERT_LE(v, r.hi) << r.a << ".." << r.b;
            seen.insert(v);
        }
        // The widest row has four values, so 2000 draws should hit each one; a lower count means a
        // value cannot be reached.
        EXPECT_EQ(static_cast<int>(seen.size()), r.hi - r.lo + 1) << r.a << ".." << r.b;
    }
    // The widest span neither overflows nor sticks to one end.
    std::set<int> wide;
    // The span is 2^32 - 1, too large for an int. A hundred draws from that many values should
    // hardly repeat.
    for (int i = 0; i < 100; ++i) wide.insert(random::range(INT_MIN, INT_MAX));
    EXPECT_GT(wide.size(), 90u);
    EXPECT_EQ(wide.count(INT_MAX), 0u);
}

TEST_F(RandomTest, IntRangeIsEvenlySpread) {
    int counts[6] = {};
    for (int i = 0; i < 60000; ++i) ++counts[random::range(0, 6)];
    // The standard deviation is about 91, so 400 leaves room of over four deviations.
    for (int c : counts) EXPECT_NEAR(c, 10000, 400);
}

TEST_F(RandomTest, FloatsStayWithinBothEndsInEitherOrder) {
    struct row {
        float a, b;
    };
    const row rows[] = {{0, 1}, {5, -3}, {0.1f, 0.7f}, {2, 2}, {-1e30f, 3e38f}};
    for (const row& r : rows) {
        const float lo = std::fmin(r.a, r.b), hi = std::fmax(r.a, r.b);
        // Starts crossed over, so the first draw sets both.
        float low = hi, high = lo;
        for (int i = 0; i < draws; ++i) {
            const float v = random::range(r.a, r.b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            low = std::fmin(low, v);
            high = std::fmax(high, v);
        }
        const float span = hi - lo;
        // About 20 of the 20000 draws should fall in this outer thousandth. For the 2, 2 row the
        // span is zero and the value must match exactly.
        EXPECT_LE(low - lo, span * 1e-3f) << r.a << ".." << r.b;
        EXPECT_LE(hi - high, span * 1e-3f) << r.a << ".." << r.b;
    }
    float mean = 0;
    for (int i = 0; i < draws; ++i) {
        const float v = random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        mean += v / draws;
    }
    EXPECT_NEAR(mean, 0.5f, 0.01f);
}

TEST_F(RandomTest, SameSeedGivesTheSameSequence) {
    // Mixes the kinds of draw, so the sequence also depends on how much each takes from the
    // generator.
    auto take = [] {
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(static_cast<float>(random::range(0, 1000)));
            out.push_back(random::range(-1.0f, 1.0f));
            out.push_back(random::on_unit_sphere().x);
        }
        return out;
    };
    random::seed(99);
    const auto first = take();
    random::seed(99);
    EXPECT_EQ(take(), first);
    random::seed(100);
    EXPECT_NE(take(), first);
}

TEST_F(RandomTest, SeedFortyTwoFollowsTheReferencePcg32Outputs) {
    // The PCG32 reference demo (seed 42, stream 54) prints 0xa15c02b7 0x7b47f409 0xba1d3330
    // first; a change of generator or derivation would change every seeded game.
    random::seed(42);
    // Uses the top 24 bits of the first output over 2^24 - 1, which is why 1.0 can be reached.
    // Each of the three calls takes one output, so their order matters.
    EXPECT_FLOAT_EQ(random::value(), 0xa15c02 / 16777215.0f);
    EXPECT_EQ(random::range(0, 100), static_cast<int>(0x7b47f409u % 100));
    // The reversed range covers 1 to 10, and the output's remainder of 4 gives 5.
    EXPECT_EQ(random::range(10, 0), static_cast<int>(1 + 0xba1d3330u % 10));
}

TEST_F(RandomTest, DiscBallAndSpherePointsAreUniform) {
    int inner_disc = 0, inner_ball = 0, upper = 0;
    vec3 sphere_sum(0);
    for (int i = 0; i < draws; ++i) {
        const vec2 c = random::inside_unit_circle();
        const vec3 b = random::inside_unit_sphere();
        const vec3 s = random::on_unit_sphere();
        ASSERT_LE(glm::dot(c, c), 1.0f);
        ASSERT_LE(glm::dot(b, b), 1.0f);
        ASSERT_NEAR(glm::length(s), 1.0f, 1e-5f);
        // Uniform by area / volume: a quarter of the disc and an eighth of the ball lie
        // within half the radius.
        inner_disc += glm::length(c) < 0.5f;
        inner_ball += glm::length(b) < 0.5f;
        upper += s.y > 0.5f;  // a quarter of the sphere's area lies above y = 0.5
        sphere_sum += s;
    }
    EXPECT_NEAR(inner_disc / float(draws), 0.25f, 0.015f);
    EXPECT_NEAR(inner_ball / float(draws), 0.125f, 0.01f);
    EXPECT_NEAR(upper / float(draws), 0.25f, 0.015f);
    // Opposite directions cancel in a uniform spread; the mean of this many unit vectors is
    // typically about 0.007 long.
    EXPECT_LT(glm::length(sphere_sum / float(draws)), 0.03f);
}

}  // namespace
}  // namespace engine
