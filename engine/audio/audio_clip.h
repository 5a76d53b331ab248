#pragma once
// A sound in memory: interleaved float samples (-1..1), mono or stereo, at the file's own
// rate. Loaded by content path from WAV (8-, 16-, 24-, 32-bit PCM or 32-bit float) or Ogg
// Vorbis files.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct audio_clip {
    std::string name;  // file name without extension
    std::string path;  // content path
    int channels = 1;
    int sample_rate = 44100;
    std::vector<float> samples;

    std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    float length() const {
        return sample_rate > 0 ? static_cast<float>(frames()) / static_cast<float>(sample_rate)
                               : 0.0f;
    }
};

// Decoders; they throw std::runtime_error with the reason when the data is not usable.
audio_clip read_wav(std::string_view bytes);
audio_clip read_ogg_vorbis(std::string_view bytes);

// Registers the clip loader (".wav", ".ogg") with the resources.
void register_audio_clip_loader();

}  // namespace engine
