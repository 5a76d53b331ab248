/*
 * Pins the numeric conventions of the scalar, vector and rotation helpers: +X is right, +Y is up,
 * +Z is forward, and angles are in degrees. Most tests run a table of hand-worked cases through
 * one helper, with exact comparison where a result must land on a given value and a tolerance
 * where rounding is expected. Rotation tests often check one helper through another, such as
 * look_rotation through to_euler, so a fault in euler or to_euler can fail several of them. The
 * smoothing tests carry a velocity from call to call; the other helpers are checked on their
 * arguments alone.
 */
#include "engine/core/math.h"

#include <climits>
#include <cmath>

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(EulerTest, PositiveYawTurnsForwardTowardRight) {
    const vec3 v = euler(0, 90, 0) * vec3(0, 0, 1);
    EXPECT_NEAR(v.x, 1.0f, 1e-6f);
    EXPECT_NEAR(v.z, 0.0f, 1e-6f);
}

// A pitch of 30 should give y = -sin(30) = -0.5; the test pins just the sign.
TEST(EulerTest, PositivePitchLooksDown) {
    const vec3 v = euler(30, 0, 0) * vec3(0, 0, 1);
    EXPECT_LT(v.y, 0.0f);
}

TEST(EulerTest, ReadBackGivesAnglesInZeroTo360) {
    struct row {
        vec3 in, out;
    };
    // Angles outside the range come back as the equal turn within it: -10 reads as 350 and 370 as
    // 10. The last row reads back as three different angles that describe the same rotation.
    const row rows[] = {
        {{10, 20, 30}, {10, 20, 30}},  {{-10, -20, -30}, {350, 340, 330}},
        {{0, 370, 0}, {0, 10, 0}},     {{45, 180, 90}, {45, 180, 90}},
        {{120, 0, 0}, {60, 180, 180}},  // pitch past 90 reads back in the +-90 band
    };
    for (const row& r : rows) {
        const vec3 e = to_euler(euler(r.in));
        for (int i = 0; i < 3; ++i) {
            // Measures the gap round the circle. A reading of 359.9999 for a wanted 0 is 0.0001
            // away, not 359.9999.
            float d = std::fmod(std::fabs(e[i] - r.out[i]), 360.0f);
            d = std::fmin(d, 360.0f - d);
            EXPECT_LT(d, 1e-3f) << "axis " << i << " of (" << r.in.x << "," << r.in.y << ","
                                << r.in.z << ") read " << e[i];
            EXPECT_GE(e[i], 0.0f);
            // 360 itself is not allowed. Adding 360 to a tiny negative angle such as -1e-7 rounds
            // to exactly 360 in float, so a plain wrap is not enough.
            EXPECT_LT(e[i], 360.0f);
        }
    }
}

// Compares component by component. Failures are reported at the lines in here, so the label is
// what tells the callers apart.
void expect_near(const vec3& got, const vec3& want, float tol, const char* what) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

TEST(AngleTest, DeltaAngleIsTheShortTurnInMinus180To180) {
    struct row {
        float current, target, want;
    };
    // A half turn could go either way and is given as +180, even for 0 to -180. One degree
    // further, 0 to 181, flips to -179. Whole turns drop out: 720 to 30 is 30.
    const row rows[] = {
        {0, 90, 90},    {10, 350, -20},     {350, 10, 20},     {0, 180, 180},
        {0, -180, 180}, {180, 0, 180},      {90, -90, 180},    {0, 181, -179},
        {720, 30, 30},  {-1e-6f, 0, 1e-6f}, {0, -0.5f, -0.5f},
    };
    for (const row& r : rows) {
        const float d = delta_angle(r.current, r.target);
        EXPECT_NEAR(d, r.want, 1e-4f) << r.current << " -> " << r.target;
        // The range is open at -180 and closed at 180, so each turn has one answer.
        EXPECT_GT(d, -180.0f);
        EXPECT_LE(d, 180.0f);
    }
}

TEST(AngleTest, AngleInterpolationGoesTheShortWayAndStopsOnTarget) {
    // The delta is +20, and half of it added to 350 gives 360. The result is not wrapped back to
    // 0, nor is the -10 below turned into 350.
    EXPECT_NEAR(lerp_angle(350, 10, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(lerp_angle(10, 350, 2.0f), -10.0f, 1e-4f);  // t clamped
    EXPECT_FLOAT_EQ(move_towards_angle(350, 10, 5), 355.0f);
    // With 20 degrees to go and a limit of 50, the result is the target as it was passed in, 10
    // and not 370.
    EXPECT_FLOAT_EQ(move_towards_angle(350, 10, 50), 10.0f);
}

TEST(InterpolationTest, LerpClampsAndLandsOnTheEnds) {
    struct row {
        float a, b, t, want;
    };
    // The last row matters for exactness: a + (b - a) * t at t = 1 can miss b by a rounding error,
    // and the comparison below allows none.
    const row rows[] = {
        {0, 10, 0.25f, 2.5f},
        {0, 10, -1, 0},
        {0, 10, 2, 10},
        {0.1f, 0.7f, 1, 0.7f},
    };
    for (const row& r : rows) EXPECT_EQ(lerp(r.a, r.b, r.t), r.want) << r.t;
    EXPECT_FLOAT_EQ(lerp_unclamped(0, 10, 2), 20.0f);
    EXPECT_FLOAT_EQ(lerp_unclamped(0, 10, -0.5f), -5.0f);
    EXPECT_EQ(lerp(vec3(0), vec3(1, 2, 3), 5.0f), vec3(1, 2, 3));
    EXPECT_EQ(lerp(vec4(0), vec4(1), -5.0f), vec4(0));
    EXPECT_FLOAT_EQ(inverse_lerp(10, 20, 15), 0.5f);
    EXPECT_FLOAT_EQ(inverse_lerp(10, 20, 30), 1.0f);
    // An empty range gives 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(inverse_lerp(5, 5, 7), 0.0f);
    EXPECT_FLOAT_EQ(smooth_step(0, 10, 0.5f), 5.0f);
    // A straight line would give exactly 1 here, so a smaller value shows the slow start.
    EXPECT_LT(smooth_step(0, 10, 0.1f), 1.0f);  // eases in
    EXPECT_FLOAT_EQ(smooth_step(0, 10, 3.0f), 10.0f);
}

TEST(InterpolationTest, RepeatAndPingPongStayInRange) {
    struct row {
        float t, length, rep, pong;
    };
    // Negative t wraps upwards: -0.5 in a length of 2 repeats to 1.5. ping_pong runs back after
    // the first length, so 2.5 gives 4 - 2.5 = 1.5. The -1e-7 row catches a wrap that rounds up to
    // 360, and a zero length gives 0.
    const row rows[] = {
        {2.5f, 2, 0.5f, 1.5f}, {-0.5f, 2, 1.5f, 0.5f}, {4, 2, 0, 0},
        {3, 2, 1, 1},          {-1e-7f, 360, 0, 0},    {1, 0, 0, 0},
    };
    for (const row& r : rows) {
        const float rep = repeat(r.t, r.length);
        EXPECT_NEAR(rep, r.rep, 1e-5f) << r.t;
        EXPECT_NEAR(ping_pong(r.t, r.length), r.pong, 1e-5f) << r.t;
        // With length 0 the result is 0, which is not below the length, so the upper bound applies
        // to positive lengths only.
        if (r.length > 0) {
            EXPECT_LT(rep, r.length) << r.t;
        }
    }
}

TEST(MoveTowardsTest, StepsByTheLimitAndNeverOvershoots) {
    EXPECT_FLOAT_EQ(move_towards(0, 10, 3), 3.0f);
    EXPECT_FLOAT_EQ(move_towards(10, 0, 3), 7.0f);
    // Only 0.5 remains, less than the step, so the target itself is returned and exact comparison
    // holds.
    EXPECT_EQ(move_towards(9.5f, 10, 3), 10.0f);
    EXPECT_EQ(move_towards(vec3(0), vec3(0, 0, 10), 4), vec3(0, 0, 4));
    EXPECT_EQ(move_towards(vec3(1, 2, 3), vec3(1, 2, 3.5f), 4), vec3(1, 2, 3.5f));
    float x = 0;
    // About 0.9 is reached after three steps; the fourth lands on 1 and the other 96 must stay
    // there without jitter.
    for (int i = 0; i < 100; ++i) x = move_towards(x, 1.0f, 0.3f);
    EXPECT_EQ(x, 1.0f);
}

TEST(SmoothDampTest, ReachesTheTargetWithoutOvershooting) {
    float x = 0, v = 0;
    // Tracks the peak, because an overshoot that settles back would not show in the final value.
    float highest = 0;
    for (int i = 0; i < 200; ++i) {  // 4 s of 0.02 s steps, smooth time 0.3 s
        // v must outlive each call: it carries the speed reached so far into the next step.
        x = smooth_damp(x, 10, v, 0.3f, 0.02f);
        highest = std::fmax(highest, x);
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);
    EXPECT_LE(highest, 10.0f);

    vec3 p(0), pv(0);
    for (int i = 0; i < 200; ++i) p = smooth_damp(p, vec3(3, 0, -4), pv, 0.3f, 0.02f);
    expect_near(p, vec3(3, 0, -4), 1e-3f, "vector form");

    // A speed cap of 1 unit/s leaves it about 1 unit along after a second.
    float y = 0, yv = 0;
    // In this form the speed cap comes before the time step. Fifty steps of 0.02 s make the one
    // second.
    for (int i = 0; i < 50; ++i) y = smooth_damp(y, 10, yv, 0.3f, 1.0f, 0.02f);
    EXPECT_NEAR(y, 1.0f, 0.2f);

    float z = 2, zv = 1;
    // A step of zero time would divide by zero if the velocity were worked out as distance over
    // time, and a NaN in zv would spoil later frames.
    EXPECT_EQ(smooth_damp(z, 10, zv, 0.3f, 0.0f), 2.0f);  // a paused frame does nothing
    EXPECT_FALSE(std::isnan(zv));
}

TEST(RoundingTest, HalfWayGoesToEven) {
    struct row {
        float in, want;
    };
    // The -0.5 row does not pin the sign of the zero, as -0 equals 0 in the comparison.
    const row rows[] = {
        {0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-2.5f, -2}, {-0.5f, 0}, {3.5f, 4}, {2.4f, 2}, {2.6f, 3},
    };
    for (const row& r : rows) {
        EXPECT_EQ(round_half_even(r.in), r.want) << r.in;
        EXPECT_EQ(round_to_int(r.in), static_cast<int>(r.want)) << r.in;
    }
    EXPECT_EQ(floor_to_int(-0.5f), -1);
    EXPECT_EQ(ceil_to_int(0.2f), 1);
    // Casting an out-of-range float or a NaN to int is undefined in C++, so these must be caught
    // before the cast: large values stop at the int limits and NaN gives 0.
    EXPECT_EQ(floor_to_int(1e20f), INT_MAX);
    EXPECT_EQ(round_to_int(-1e20f), INT_MIN);
    EXPECT_EQ(round_to_int(std::nanf("")), 0);
}

TEST(RoundingTest, RoundToStepGivesTheDecimalsFloatLiteral) {
    struct row {
        float in, step, want;
    };
    // Ties are judged on the count of steps: 2.675 is 267.5 steps and goes to 268, while 1.005 is
    // 100.5 steps and goes to 100. The same holds for other steps: 7.25 / 0.5 = 14.5 goes to 14,
    // giving 7.
    const row rows[] = {
        {2.675f, 0.01f, 2.68f},    {0.125f, 0.01f, 0.12f},    {0.135f, 0.01f, 0.14f},
        {1.005f, 0.01f, 1.0f},     {-2.675f, 0.01f, -2.68f},  {3.14159f, 0.01f, 3.14f},
        {0.0125f, 0.001f, 0.012f}, {1.2345f, 0.001f, 1.234f}, {7.0f, 0.5f, 7.0f},
        {7.25f, 0.5f, 7.0f},       {12.0f, 5.0f, 10.0f},
    };
    for (const row& r : rows) EXPECT_EQ(round_to(r.in, r.step), r.want) << r.in << " / " << r.step;
    // Every two-decimal value comes back as its own literal.
    for (int i = -1000; i <= 1000; ++i) {
        // Dividing in double and then narrowing gives the float that the decimal literal would; a
        // float product i * 0.01f can be off in the last bit.
        const float lit = static_cast<float>(i / 100.0);
        ASSERT_EQ(round_to(lit, 0.01f), lit) << i;
    }
}

TEST(ScalarTest, SignApproximatelyAndClamp) {
    // Zero counts as positive, whichever sign bit it has.
    EXPECT_EQ(sign(0.0f), 1.0f);
    EXPECT_EQ(sign(-0.0f), 1.0f);
    EXPECT_EQ(sign(-3.0f), -1.0f);
    EXPECT_TRUE(approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(approximately(0.1f + 0.2f, 0.3f));
    EXPECT_FALSE(approximately(1.0f, 1.001f));
    // The tolerance shrinks with the operands, so near zero even 1e-30 counts as a difference.
    EXPECT_FALSE(approximately(0.0f, 1e-30f));
    EXPECT_EQ(clamp01(-1.0f), 0.0f);
    EXPECT_EQ(clamp01(0.3f), 0.3f);
    EXPECT_EQ(clamp01(7.0f), 1.0f);
}

TEST(VectorTest, AnglesBetweenDirections) {
    struct row {
        vec3 from, to;
        float want;
    };
    // Length plays no part, and a zero vector gives 0. In the last row the cosine of 0.001 degrees
    // differs from 1 by about 1.5e-10, which float cannot hold, so an angle taken from the arc
    // cosine of a float dot product would read 0 and fail.
    const row rows[] = {
        {{0, 0, 1}, {1, 0, 0}, 90},
        {{0, 0, 1}, {0, 0, -3}, 180},
        {{2, 0, 0}, {5, 0, 0}, 0},
        {{0, 0, 0}, {1, 0, 0}, 0},
        {{1, 1, 0}, {1, 0, 0}, 45},
        {{0, 0, 1}, {std::sin(0.001f * deg2rad), 0, std::cos(0.001f * deg2rad)}, 0.001f},
    };
    for (const row& r : rows) EXPECT_NEAR(angle(r.from, r.to), r.want, 1e-4f) << r.want;
    const vec3 fwd(0, 0, 1), right(1, 0, 0), up(0, 1, 0);
    EXPECT_NEAR(signed_angle(fwd, right, up), 90.0f, 1e-4f);  // as a positive yaw turns
    EXPECT_NEAR(signed_angle(right, fwd, up), -90.0f, 1e-4f);
    expect_near(angle_axis(90, up) * fwd, right, 1e-6f, "angle_axis matches the yaw");
}

TEST(VectorTest, LengthsProjectionsAndZeroVectors) {
    EXPECT_FLOAT_EQ(magnitude(vec3(3, 4, 0)), 5.0f);
    EXPECT_FLOAT_EQ(sqr_magnitude(vec2(3, 4)), 25.0f);
    EXPECT_FLOAT_EQ(distance(vec3(1, 1, 1), vec3(1, 4, 5)), 5.0f);
    // A length of 1e-6 is already treated as zero, which avoids blowing up noise into a direction.
    EXPECT_EQ(normalized(vec3(0, 0, 1e-6f)), vec3(0));
    expect_near(normalized(vec3(0, 3, 4)), vec3(0, 0.6f, 0.8f), 1e-6f, "normalized");
    expect_near(clamp_magnitude(vec3(0, 3, 4), 1), vec3(0, 0.6f, 0.8f), 1e-6f, "clamped");
    EXPECT_EQ(clamp_magnitude(vec3(0, 0.3f, 0), 1), vec3(0, 0.3f, 0));
    // The second vector need not be unit length: 15 / 25 * 5 = 3.
    EXPECT_EQ(project(vec3(2, 3, 4), vec3(0, 5, 0)), vec3(0, 3, 0));
    EXPECT_EQ(project(vec3(2, 3, 4), vec3(0)), vec3(0));
    EXPECT_EQ(project_on_plane(vec3(2, 3, 4), vec3(0, 5, 0)), vec3(2, 0, 4));
    // With no normal there is nothing to remove, so the input comes back whole. Together with the
    // zero from project above, the two parts still add up to the input.
    EXPECT_EQ(project_on_plane(vec3(2, 3, 4), vec3(0)), vec3(2, 3, 4));
    EXPECT_EQ(scale(vec3(1, 2, 3), vec3(2, 3, 4)), vec3(2, 6, 12));
}

TEST(RotationTest, LookRotationPointsPlusZAlongForward) {
    const vec3 e = to_euler(look_rotation(vec3(1, 0, 0)));
    EXPECT_NEAR(e.y, 90.0f, 1e-3f);
    // A level pitch may read just under 360, so the nearer of the two distances to zero is used.
    EXPECT_NEAR(std::fmin(e.x, 360 - e.x), 0.0f, 1e-3f);

    EXPECT_EQ(look_rotation(vec3(0)), identity_quat());

    // Straight up and straight down are parallel to the up axis, so a cross product with it
    // vanishes and right needs another source. The last direction is close to that case.
    const vec3 dirs[] = {{0, 0, -1}, {1, -2, 3}, {0, 1, 0}, {0, -5, 0}, {-1e-3f, 1, 0}};
    for (const vec3& d : dirs) {
        const quat q = look_rotation(d);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        expect_near(q * vec3(0, 0, 1), glm::normalize(d), 1e-5f, "forward");
        // A right axis with no y part means the rotation adds no roll.
        EXPECT_NEAR(glm::dot(q * vec3(1, 0, 0), vec3(0, 1, 0)), 0.0f, 1e-5f) << "right is level";
    }
    // Looking down 30 degrees is a pitch of +30, with the top of the head still up-ish.
    const quat down = look_rotation(vec3(0, -std::sin(30 * deg2rad), std::cos(30 * deg2rad)));
    EXPECT_NEAR(to_euler(down).x, 30.0f, 1e-3f);
    EXPECT_GT((down * vec3(0, 1, 0)).y, 0.0f);
}

TEST(RotationTest, FromToAndRotateTowards) {
    // Opposite pairs have a zero cross product and so no unique axis; they need a chosen one. The
    // last pair is already aligned and differs only in length.
    const vec3 pairs[][2] = {
        {{0, 0, 1}, {1, 0, 0}},  {{0, 0, 1}, {0, 0, -1}},    {{1, 0, 0}, {-2, 0, 0}},
        {{0, 1, 0}, {0, -1, 0}}, {{1, 2, 3}, {-3, 1, 0.5f}}, {{0, 0, 1}, {0, 0, 4}},
    };
    for (const auto& p : pairs) {
        expect_near(from_to_rotation(p[0], p[1]) * glm::normalize(p[0]), glm::normalize(p[1]),
                    1e-5f, "from_to");
    }
    // Turning about from forward to back is a yaw, not a flip onto the head.
    expect_near(from_to_rotation(vec3(0, 0, 1), vec3(0, 0, -1)) * vec3(0, 1, 0), vec3(0, 1, 0),
                1e-6f, "half turn keeps up");
    EXPECT_EQ(from_to_rotation(vec3(0), vec3(1, 0, 0)), identity_quat());

    const quat a = euler(0, 0, 0), b = euler(0, 90, 0);
    EXPECT_NEAR(angle(a, b), 90.0f, 1e-3f);
    EXPECT_NEAR(angle(b, b), 0.0f, 1e-3f);
    EXPECT_NEAR(angle(a, -b), 90.0f, 1e-3f);  // q and -q are one rotation
    EXPECT_NEAR(angle(a, rotate_towards(a, b, 30)), 30.0f, 1e-3f);
    // A limit beyond the 90 degrees between them stops at b.
    EXPECT_NEAR(angle(rotate_towards(a, b, 500), b), 0.0f, 1e-3f);
    EXPECT_NEAR(angle(slerp(a, b, 0.5f), euler(0, 45, 0)), 0.0f, 1e-3f);
    EXPECT_NEAR(angle(slerp(a, b, 2.0f), b), 0.0f, 1e-3f);
    // Continues past b by the same angle again, 90 * 2 = 180. The tolerance is ten times wider
    // than for the lines around it.
    EXPECT_NEAR(angle(slerp_unclamped(a, b, 2.0f), euler(0, 180, 0)), 0.0f, 1e-2f);
    // The short way from 10 to 350 passes through 0; averaging the plain numbers would give 180.
    EXPECT_NEAR(angle(slerp(euler(0, 10, 0), euler(0, 350, 0), 0.5f), a), 0.0f, 1e-3f);
    expect_near(inverse(b) * (b * vec3(1, 2, 3)), vec3(1, 2, 3), 1e-5f, "inverse");
    EXPECT_EQ(euler_angles(b), to_euler(b));
}

}  // namespace
}  // namespace engine
