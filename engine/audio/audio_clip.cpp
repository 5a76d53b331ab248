/*
 * Registers a loader that reads a whole .wav or .ogg file, decodes it by its extension and labels
 * the clip with its file stem and content path; a file that cannot be read throws.
 */
#include "engine/audio/audio_clip.h"

#include <filesystem>
#include <stdexcept>

#include "engine/resource/resources.h"

namespace engine {

void register_audio_clip_loader() {
    resources::register_loader<audio_clip>(
        {".wav", ".ogg"}, [](const std::filesystem::path& file, std::string_view path) {
            auto bytes = resources::read_file(file);
            if (!bytes) throw std::runtime_error("the file could not be opened");
            auto clip = std::make_shared<audio_clip>(
                file.extension() == ".ogg" ? read_ogg_vorbis(*bytes) : read_wav(*bytes));
            clip->name = file.stem().string();
            clip->path = std::string(path);
            return clip;
        });
}

}  // namespace engine
