#pragma once
// Registers the audio components (source, listener) and the clip loader.
namespace engine {
class type_registry;
void register_audio_types(type_registry& registry);
}  // namespace engine
