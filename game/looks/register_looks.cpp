#include "game/registry.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/render_fields.h"
#include "engine/resource/resource_fields.h"
#include "engine/scene/type_registry.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"

namespace game {

// The content names of clothes and faces.
void register_looks(engine::type_registry& r) {
    r.add<cs_customize>("cs_customize").field("emotion_state", &cs_customize::emotion_state);
    r.add<cs_clothes>("cs_clothes")
        .field("tex_empty", &cs_clothes::tex_empty)
        .field("clothes_layer", &cs_clothes::clothes_layer);
}

}  // namespace game
