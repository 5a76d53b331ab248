#pragma once
// Sound in the scene. An audio_source plays its clip (play, pause, stop; looping or not) and
// any number of one-shots over it; is_playing is true while any of them is heard, so it
// follows the clip's length in every mode. Swapping the clip stops what was playing. The
// listener is where the scene is heard from: sources with a spatial blend fade with their
// distance from it. The audio system feeds the mixer once a frame.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace engine {

class audio_source : public component {
public:
    std::shared_ptr<const audio_clip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool play_on_awake = true;
    bool mute = false;
    float spatial_blend = 0.0f;   // 0 flat, 1 fully by distance
    float min_distance = 1.0f;    // full volume within this
    float max_distance = 500.0f;  // no more fading beyond this

    // Plays the clip from the start (again, when it is already playing).
    void play();
    void stop();  // the clip and the one-shots
    void pause();
    void unpause();
    void play_one_shot(std::shared_ptr<const audio_clip> c, float volume_scale = 1.0f);
    bool is_playing() const;
    float time() const;  // seconds into the clip, 0 when stopped
    void set_time(float seconds);
    // Swaps the clip; a different clip stops the playing one.
    void set_clip(std::shared_ptr<const audio_clip> c);

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    // For the audio system: the mixer parameters this source wants now.
    void sync(float listener_gain);

private:
    audio_mixer::params params(float volume_scale) const;
    struct voices {  // runtime only: a copy plays nothing
        audio_mixer::voice_id main = 0;
        std::shared_ptr<const audio_clip> main_clip;
        bool paused = false;
        float gain = 1.0f;  // the listener's and the distance's share, from the last sync
        std::vector<std::pair<audio_mixer::voice_id, float>> shots;  // voice, volume scale
        voices() = default;
        voices(const voices&) {}
        voices& operator=(const voices&) { return *this; }
    };
    voices voices_;
};

class audio_listener : public component {
public:
    static inline float volume = 1.0f;  // the whole game's volume

    void on_enable() override;
    void on_disable() override;
};

class audio_system : public engine_system {
public:
    ~audio_system() override;
    int order() const override { return -90; }
    // Before the frame's updates: clip swaps and volumes reach the mixer, then, on the frame
    // clock, every voice moves on by this frame's time.
    void poll_input() override;

    void add(audio_source& s);
    void remove(audio_source& s);
    void add(audio_listener& l);
    void remove(audio_listener& l);
    audio_listener* listener() const;

private:
    std::vector<ref<audio_source>> sources_;
    std::vector<ref<audio_listener>> listeners_;
};

}  // namespace engine
