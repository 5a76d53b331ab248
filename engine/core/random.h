#pragma once
// The one seedable random source of the game. Tests seed it; the app seeds it from the clock
// or --seed. Until then it runs from a fixed start-up seed, and a seed gives the same numbers
// on every machine and compiler.
#include <cstdint>

#include "engine/core/math.h"

namespace engine::random {

void seed(std::uint32_t s);
// a..b-1; when b < a, b+1..a; when a == b, a.
int range(int a, int b);
// a..b, both ends included.
float range(float a, float b);
// 0..1, both ends included.
float value();
// Uniform over the disc / ball (edges included) and on the sphere's surface.
vec2 inside_unit_circle();
vec3 inside_unit_sphere();
vec3 on_unit_sphere();

}  // namespace engine::random
