#pragma once
// Our own small mixer: voices playing clips at a volume and pitch, looping or not, summed
// into float frames for the audio device. It runs on one of two clocks: the game's frames
// (headless and in tests: each frame moves every voice on by the frame's time, so what is
// playing follows clip lengths deterministically) or the audio device, whose callback mixes
// and moves the voices on as it plays them. The device glue lives in engine/platform/.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

class audio_mixer {
public:
    using voice_id = std::uint64_t;  // 0 is no voice
    struct params {
        float volume = 1.0f;
        float pitch = 1.0f;  // playback speed; 0 holds the voice where it is
        bool loop = false;
        bool paused = false;
    };
    enum class clock { frames, device };

    static audio_mixer& global();

    voice_id play(std::shared_ptr<const audio_clip> clip, params p, double start_seconds = 0.0);
    void stop(voice_id v);
    void stop_all();
    void set_params(voice_id v, const params& p);
    // Still there (playing or paused).
    bool exists(voice_id v) const;
    bool playing(voice_id v) const;     // there and not paused
    double position(voice_id v) const;  // seconds into the clip
    void seek(voice_id v, double seconds);
    std::shared_ptr<const audio_clip> clip_of(voice_id v) const;
    int voice_count() const;

    void set_master_volume(float v);
    float master_volume() const;
    void set_paused_all(bool paused);  // the listener's pause

    void set_clock(clock c);
    clock current_clock() const;
    // The frame clock: moves every voice on by this much game time without mixing.
    void advance(double seconds);
    // The device: mixes `frames` frames into out (interleaved, `channels` per frame, at
    // `rate`) and moves the voices on by as much.
    void render(float* out, int frames, int rate, int channels);

private:
    struct voice {
        voice_id id = 0;
        std::shared_ptr<const audio_clip> clip;
        params p;
        double pos = 0.0;  // clip frames
    };
    voice* find(voice_id v);
    const voice* find(voice_id v) const;
    // Moves a voice on; false once it has played out.
    static bool step(voice& v, double frames);

    mutable std::mutex mutex_;
    std::vector<voice> voices_;
    voice_id next_ = 0;
    float master_ = 1.0f;
    bool paused_all_ = false;
    clock clock_ = clock::frames;
};

// What has been played, for tests and tools: every play and one-shot, in order.
struct play_record {
    std::string clip;    // the clip's content path (its name when it has none)
    std::string source;  // the object that played it
    bool one_shot = false;
    float volume = 1.0f;
    std::int64_t frame = 0;
};
namespace audio {
const std::vector<play_record>& played();
void clear_played();
// Called at each play as well; empty to stop.
void set_play_hook(std::function<void(const play_record&)> hook);
void record_play(play_record r);
}  // namespace audio

}  // namespace engine
