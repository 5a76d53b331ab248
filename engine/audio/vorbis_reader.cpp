// The one translation unit that compiles stb_vorbis (Debian ships the implementation in the
// header).
#include <cstdlib>
#include <stdexcept>

#include "engine/audio/audio_clip.h"

#include <stb_vorbis.h>

namespace engine {

// Decodes the whole stream at once into 16-bit samples, interleaved by channel. The decoder
// allocates that buffer and leaves it to the caller, hence the free before each throw here and at
// the end.
audio_clip read_ogg_vorbis(std::string_view bytes) {
    int channels = 0, rate = 0;
    short* out = nullptr;
    const int frames =
        stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                 static_cast<int>(bytes.size()), &channels, &rate, &out);
    if (frames < 0 || !out) {
        std::free(out);
        throw std::runtime_error("not a readable Ogg Vorbis stream");
    }
    audio_clip clip;
    clip.channels = channels;
    clip.sample_rate = rate;
    if (channels < 1 || channels > 2) {
        std::free(out);
        throw std::runtime_error("Ogg Vorbis clips must be mono or stereo, this one has " +
                                 std::to_string(channels) + " channels");
    }
    // The decoder counts frames per channel, so 1000 stereo frames make 2000 samples.
    const std::size_t n = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
    clip.samples.resize(n);
    // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
    for (std::size_t i = 0; i < n; ++i) clip.samples[i] = out[i] / 32768.0f;
    std::free(out);
    return clip;
}

}  // namespace engine
