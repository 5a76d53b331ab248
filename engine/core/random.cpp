#include "engine/core/random.h"

#include <algorithm>
#include <cmath>

namespace engine::random {

namespace {

// PCG32 (XSH-RR). Every number below is derived from its 32-bit outputs with plain integer
// and IEEE float arithmetic only, so a seed gives the same game on every machine; the
// standard distributions are free to differ between libraries, so they are not used.
struct pcg32 {
    std::uint64_t state = 0;
    std::uint64_t inc = 0;

    static constexpr std::uint64_t multiplier = 6364136223846793005ULL;
    // The stream of the reference implementation's demo, so its published outputs check ours.
    static constexpr std::uint64_t stream = 54;

    constexpr void seed(std::uint32_t s) {
        state = 0;
        inc = (stream << 1u) | 1u;
        next();
        state += s;
        next();
    }

    constexpr std::uint32_t next() {
        const std::uint64_t old = state;
        state = old * multiplier + inc;
        const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rot = static_cast<std::uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((0u - rot) & 31u));
    }
};

constexpr std::uint32_t startup_seed = 42;

constexpr pcg32 seeded(std::uint32_t s) {
    pcg32 g;
    g.seed(s);
    return g;
}

// The game runs on one thread (routines interleave only at waits), so there is no lock.
constinit pcg32 source = seeded(startup_seed);

// Uniform in 0..n-1 for n >= 1, without the bias of a bare modulo.
std::uint32_t below(std::uint32_t n) {
    const std::uint32_t threshold = (0u - n) % n;  // 2^32 mod n
    for (;;) {
        const std::uint32_t r = source.next();
        if (r >= threshold) return r % n;
    }
}

// 2^24 evenly spaced values from 0 to 1, both ends included; every one is exact in a float.
float unit() {
    constexpr float top = 16777215.0f;  // 2^24 - 1
    return static_cast<float>(source.next() >> 8u) / top;
}

float signed_unit() { return 2.0f * unit() - 1.0f; }

}  // namespace

void seed(std::uint32_t s) { source.seed(s); }

int range(int a, int b) {
    if (a == b) return a;
    // Spans are taken in 64 bits, so range(INT_MIN, INT_MAX) works.
    if (a < b) {
        const auto span = static_cast<std::uint32_t>(std::int64_t{b} - a);
        return static_cast<int>(std::int64_t{a} + below(span));
    }
    const auto span = static_cast<std::uint32_t>(std::int64_t{a} - b);
    return static_cast<int>(std::int64_t{b} + 1 + below(span));
}

float range(float a, float b) {
    const float t = unit();
    // Weighted sum rather than a + (b - a) * t: it lands on b exactly at t = 1 and cannot
    // overflow for wide ranges. Rounding can still step an ulp outside, hence the clamp.
    const float r = a * (1.0f - t) + b * t;
    return std::clamp(r, std::fmin(a, b), std::fmax(a, b));
}

float value() { return unit(); }

vec2 inside_unit_circle() {
    for (;;) {
        const vec2 p(signed_unit(), signed_unit());
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

vec3 inside_unit_sphere() {
    for (;;) {
        const vec3 p(signed_unit(), signed_unit(), signed_unit());
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

vec3 on_unit_sphere() {
    // Points of the ball pushed out to its surface are uniform on it; those near the centre
    // are dropped since their direction is mostly rounding.
    for (;;) {
        const vec3 p(signed_unit(), signed_unit(), signed_unit());
        const float sq = glm::dot(p, p);
        if (sq > 1e-4f && sq <= 1.0f) return p / std::sqrt(sq);
    }
}

}  // namespace engine::random
