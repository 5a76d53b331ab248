/*
 * Plays the owner's audio source when a collision begins at a relative speed above 2 units per
 * second; gentler contacts stay silent.
 */
#include "game/world/cs_bounce_sfx.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/collision.h"

namespace game {

namespace {
constexpr float knock_from = 2.0f;  // units per second
}

void cs_bounce_sfx::on_collision_enter(const engine::collision& c) {
    if (glm::length(c.relative_velocity) <= knock_from) return;
    if (auto* a = owner().get<engine::audio_source>()) a->play();
}

}  // namespace game
