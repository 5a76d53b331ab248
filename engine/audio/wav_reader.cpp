/*
 * Turns a RIFF WAVE file held in memory into float samples. It walks the chunks first, keeping the
 * format and a view of the sample bytes, and judges them only afterwards, so the two may come in
 * either order. Each sample is then decoded according to the checked format. Input it cannot use
 * ends in a std::runtime_error.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "engine/audio/audio_clip.h"

namespace engine {

namespace {

// Builds a little-endian number byte by byte, so neither alignment nor the host's byte order
// matters: 44 AC 00 00 gives 44100. The caller must make sure four bytes are there.
std::uint32_t u32(std::string_view b, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t u16(std::string_view b, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

struct format {
    int tag = 0;  // 1 integer PCM, 3 float
    int channels = 0;
    int rate = 0;
    int bits = 0;
    int block = 0;
};

format read_format(std::string_view chunk) {
    // The last fixed field is read at offset 14 and takes two bytes, so 16 is the least that will
    // do.
    if (chunk.size() < 16) throw std::runtime_error("WAV format chunk too short");
    format f;
    f.tag = u16(chunk, 0);
    f.channels = u16(chunk, 2);
    f.rate = static_cast<int>(u32(chunk, 4));
    f.block = u16(chunk, 12);
    f.bits = u16(chunk, 14);
    // WAVE_FORMAT_EXTENSIBLE keeps the real format in the first two bytes of its GUID.
    if (f.tag == 0xFFFE && chunk.size() >= 26) f.tag = u16(chunk, 24);
    return f;
}

// Takes a byte offset, not a sample index, and relies on read_wav having refused other encodings:
// whatever is not float, 8, 16 or 24 bits is read as 32-bit integer.
float sample_at(std::string_view data, std::size_t at, const format& f) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
    if (f.tag == 3) {
        float v;
        // Copied rather than cast, since the bytes may not be aligned for a float.
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    switch (f.bits) {
        case 8:
            // 8-bit samples are unsigned with silence at 128, so 0 becomes -1 and 255 about 0.99.
            return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16:
            return static_cast<std::int16_t>(p[0] | p[1] << 8) / 32768.0f;
        case 24: {
            std::int32_t v = p[0] | p[1] << 8 | p[2] << 16;
            // Extends the sign from 24 bits: 0xFFFFFF less 0x1000000 is -1.
            if (v & 0x800000) v -= 0x1000000;
            return static_cast<float>(v) / 8388608.0f;
        }
        default: {
            const std::int32_t v = static_cast<std::int32_t>(u32(data, at));
            return static_cast<float>(static_cast<double>(v) / 2147483648.0);
        }
    }
}

}  // namespace

audio_clip read_wav(std::string_view b) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE")
        throw std::runtime_error("not a RIFF WAVE file");
    format f;
    bool have_format = false;
    std::string_view data;
    bool have_data = false;
    // Room for a whole chunk header is checked first, so the subtraction for the bytes left cannot
    // go below zero.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string_view id = b.substr(at, 4);
        const std::size_t size = u32(b, at + 4);
        const std::size_t body = at + 8;
        // A writer that stopped early leaves a data chunk longer than the file: keep what is there.
        const std::size_t avail = std::min(size, b.size() - body);
        if (id == "fmt ") {
            f = read_format(b.substr(body, avail));
            have_format = true;
        } else if (id == "data") {
            data = b.substr(body, avail);
            have_data = true;
        }
        // Moves on by the declared size, not the bytes found; a size of 5 skips 6.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!have_format) throw std::runtime_error("WAV file without a format chunk");
    if (!have_data) throw std::runtime_error("WAV file without a data chunk");
    const bool pcm = f.tag == 1 && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool flt = f.tag == 3 && f.bits == 32;
    if (!pcm && !flt)
        throw std::runtime_error("unsupported WAV encoding (format " + std::to_string(f.tag) +
                                 ", " + std::to_string(f.bits) + " bits)");
    if (f.channels < 1 || f.channels > 2)
        throw std::runtime_error("WAV files must be mono or stereo, this one has " +
                                 std::to_string(f.channels) + " channels");
    // A rate too large for an int has turned negative by now and is refused along with zero.
    if (f.rate <= 0) throw std::runtime_error("WAV file with no sample rate");
    const int bytes = f.bits / 8;
    // The checks above leave at least one byte and one channel, so the division below is never by
    // zero.
    const std::size_t frame_bytes = static_cast<std::size_t>(bytes * f.channels);
    audio_clip clip;
    clip.channels = f.channels;
    clip.sample_rate = f.rate;
    // An incomplete last frame is dropped: 10 bytes of 16-bit stereo give 2 frames.
    const std::size_t frames = data.size() / frame_bytes;
    clip.samples.resize(frames * static_cast<std::size_t>(f.channels));
    for (std::size_t i = 0; i < clip.samples.size(); ++i)
        clip.samples[i] = sample_at(data, i * static_cast<std::size_t>(bytes), f);
    return clip;
}

}  // namespace engine
