/*
 * Swings the rope as a row of shrinking, alternating swings and then eases it to rest.
 * f_rope_start sets the first target, on_fixed_update moves rope_angle towards it, and next_target
 * picks the following one until a target of 0 hands over to settle. on_update only spreads the
 * current angle over the links. Both updates do nothing while rope_swing is 0.
 */
#include "game/world/cs_rope.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/scene/object.h"

namespace game {

namespace {
constexpr float first_swing = -8.0f;   // degrees
constexpr float swing_shrink = -1.5f;  // each swing's target over the last one's
constexpr float reach_within = 0.01f;  // degrees; a target this near counts as reached
constexpr float rest_within = 0.001f;  // degrees
constexpr float settle_rate = 0.05f;   // of the angle per step
constexpr float flat_curve_k = 0.1f;   // speed factor when the swing has no width
}  // namespace

float cs_rope::curve_at(float t) const {
    const std::vector<engine::vec2>& keys = curve;
    if (keys.empty()) return 0.0f;
    if (t <= keys.front().x) return keys.front().y;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const engine::vec2 a = keys[i - 1];
        const engine::vec2 b = keys[i];
        // The earlier returns leave t greater than a.x here, so a and b enclose it. With the
        // default keys the result is t itself.
        if (t <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (t - a.x) / (b.x - a.x) : b.y;
    }
    return keys.back().y;
}

void cs_rope::f_rope_start() {
    if (rope_swing > 2) return;
    if (auto* bell = owner().get<engine::audio_source>()) bell->play();
    rope_angle = 0.0f;
    rope_angle_target = first_swing;
    rope_swing = rope_steps;
    // The first swing starts at 0, so its width is just the 8 degrees to the target.
    swing_full = std::abs(first_swing);
}

void cs_rope::on_fixed_update() {
    if (rope_swing <= 0) return;
    // A target of exactly 0 marks the settling phase; swings under way have a non-zero target.
    if (rope_angle_target == 0.0f) {
        settle();
        return;
    }
    // The curve is read at the share of the swing still to go. On the first step after a pull that
    // is 8 / 8 = 1, so with the defaults the rope moves 1 * 0.1 * 5 = 0.5 degrees, and less as it
    // nears the target.
    const float k = swing_full == 0.0f
                        ? flat_curve_k
                        : std::abs(curve_at(std::abs(rope_angle - rope_angle_target) / swing_full));
    const float amount = k * rope_speed * static_cast<float>(rope_swing);
    const bool below = rope_angle_target < 0.0f;
    if (below && rope_angle > rope_angle_target)
        rope_angle -= amount;
    else if (!below && rope_angle < rope_angle_target)
        rope_angle += amount;
    if (std::abs(rope_angle - rope_angle_target) <= reach_within ||
        (below ? rope_angle <= rope_angle_target : rope_angle >= rope_angle_target))
        next_target();
}

void cs_rope::next_target() {
    const float old = rope_angle_target;
    if (rope_swing > 1) {
        --rope_swing;
        // The negative divisor changes side and shrinks at once: with five swings the targets are
        // -8, 5.33, -3.56, 2.37 and -1.58.
        rope_angle_target = old / swing_shrink;
        // The old and new targets lie on opposite sides of 0, so their sizes add up: 8 + 5.33 =
        // 13.33 degrees for the second swing.
        swing_full = std::abs(old) + std::abs(rope_angle_target);
    } else {
        rope_angle_target = 0.0f;
        swing_full = std::abs(old);
    }
}

void cs_rope::settle() {
    if (std::abs(rope_angle) > rest_within) {
        // Takes off 5% per step, which only approaches 0; the rest_within test is what ends it,
        // after about 144 steps from 1.58 degrees.
        rope_angle = std::lerp(rope_angle, 0.0f, settle_rate);
        return;
    }
    rope_angle = 0.0f;
    rope_angle_target = 0.0f;
    rope_swing = 0;
    // on_update stops once rope_swing is 0, so the links have to be straightened here.
    for (auto* link : {&link0, &link1, &link2, &link3})
        if (engine::object* o = link->get())
            o->transform().set_local_rotation(engine::identity_quat());
}

void cs_rope::on_update() {
    if (rope_swing <= 0) return;
    // Upper links turn less: at -8 degrees they get about -5.33, -6.4, -6.4 and -8.
    const float divisors[] = {1.5f, 1.25f, 1.25f, 1.0f};
    const engine::ref<engine::object>* links[] = {&link0, &link1, &link2, &link3};
    for (int i = 0; i < 4; ++i)
        if (engine::object* o = links[i]->get())
            o->transform().set_local_rotation(engine::euler(0.0f, 0.0f, rope_angle / divisors[i]));
}

}  // namespace game
