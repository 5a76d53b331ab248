/*
 * Binds component names to member pointers in the type registry, so audio sources can be handled
 * by field and method name, and sets up the clip loader in the same call.
 */
#include "engine/audio/audio_types.h"

#include "engine/audio/audio_source.h"
#include "engine/resource/resource_fields.h"
#include "engine/scene/type_registry.h"

namespace engine {

void register_audio_types(type_registry& r) {
    register_audio_clip_loader();
    r.add<audio_source>("audio_source")
        .field("clip", &audio_source::clip)
        .field("volume", &audio_source::volume)
        .field("pitch", &audio_source::pitch)
        .field("loop", &audio_source::loop)
        .field("play_on_awake", &audio_source::play_on_awake)
        .field("mute", &audio_source::mute)
        .field("spatial_blend", &audio_source::spatial_blend)
        .field("min_distance", &audio_source::min_distance)
        .field("max_distance", &audio_source::max_distance)
        .method("play", &audio_source::play)
        .method("stop", &audio_source::stop)
        .method("pause", &audio_source::pause)
        .method("unpause", &audio_source::unpause);
    // The listener is listed with no fields or methods, so the registry knows it by name only.
    r.add<audio_listener>("audio_listener");
}

}  // namespace engine
