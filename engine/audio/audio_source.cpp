/*
 * Connects scene components to voices in the global mixer. A source holds one main voice for its
 * clip and a list of one-shot voices, by id only, since the mixer owns the playback. Once a frame
 * the audio system works out each source's gain from the global volume and its distance to the
 * listener, and sync pushes it to the voices and forgets those that ended. That gain is kept, so a
 * sound started between two frames begins at the level last worked out.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// The listener volume is static and outlives any one scene, so the reset hook puts it back to
// full. The constant exists only to make the registration run at static initialization.
const bool registered = statics::on_reset([] { audio_listener::volume = 1.0f; });

void note_play(const audio_source& s, const audio_clip& c, bool one_shot, float volume) {
    audio::record_play(play_record{c.path.empty() ? c.name : c.path, s.owner().name, one_shot,
                                   volume, time::frame_count()});
}
}  // namespace

// Mute sets the volume to 0 but leaves the voice in place. A source volume of 0.5, a one-shot
// scale of 0.8 and a gain of 0.5 arrive as 0.5 * 0.4 = 0.2.
audio_mixer::params audio_source::params(float volume_scale) const {
    audio_mixer::params p;
    p.volume = mute ? 0.0f : volume * volume_scale;
    p.pitch = pitch;
    p.paused = voices_.paused;
    return p;
}

// Restarts the main voice only; one-shots keep sounding. The old voice is stopped first, so a
// missing clip or a disabled source still ends what was playing.
void audio_source::play() {
    auto& mixer = audio_mixer::global();
    mixer.stop(voices_.main);
    voices_.main = 0;
    voices_.main_clip = clip;
    voices_.paused = false;
    if (!clip) return;  // nothing to play is silence, not a fault
    if (!is_active_and_enabled()) {
        log::warn("audio source on '", owner().name, "' cannot play while it is disabled");
        return;
    }
    audio_mixer::params p = params(voices_.gain);
    p.loop = loop;
    voices_.main = mixer.play(clip, p);
    note_play(*this, *clip, false, volume);
}

void audio_source::stop() {
    auto& mixer = audio_mixer::global();
    mixer.stop(voices_.main);
    for (auto& [v, scale] : voices_.shots) mixer.stop(v);
    voices_.main = 0;
    voices_.shots.clear();
    voices_.paused = false;
}

// Syncing with the stored gain makes the pause reach the main voice and the one-shots at once, not
// at the next frame.
void audio_source::pause() {
    voices_.paused = true;
    sync(voices_.gain);
}

void audio_source::unpause() {
    voices_.paused = false;
    sync(voices_.gain);
}

void audio_source::play_one_shot(std::shared_ptr<const audio_clip> c, float volume_scale) {
    if (!c) {
        log::warn("audio source on '", owner().name, "' was asked to play a missing clip");
        return;
    }
    if (!is_active_and_enabled()) {
        log::warn("audio source on '", owner().name, "' cannot play while it is disabled");
        return;
    }
    // The parameters carry the paused flag, so a one-shot started on a paused source waits for
    // unpause.
    const audio_mixer::voice_id v =
        audio_mixer::global().play(c, params(volume_scale * voices_.gain));
    // An id of 0 means no voice and is not kept, though the play is still recorded below.
    if (v) voices_.shots.emplace_back(v, volume_scale);
    note_play(*this, *c, true, volume * volume_scale);
}

bool audio_source::is_playing() const {
    const auto& mixer = audio_mixer::global();
    if (voices_.main && mixer.playing(voices_.main)) return true;
    return std::any_of(voices_.shots.begin(), voices_.shots.end(),
                       [&](const auto& s) { return mixer.playing(s.first); });
}

float audio_source::time() const {
    return voices_.main ? static_cast<float>(audio_mixer::global().position(voices_.main)) : 0.0f;
}

void audio_source::set_time(float seconds) {
    if (voices_.main) audio_mixer::global().seek(voices_.main, seconds);
}

// Setting the same clip again leaves it playing.
void audio_source::set_clip(std::shared_ptr<const audio_clip> c) {
    if (c != clip && voices_.main) {
        audio_mixer::global().stop(voices_.main);
        voices_.main = 0;
    }
    clip = std::move(c);
}

void audio_source::sync(float gain) {
    auto& mixer = audio_mixer::global();
    voices_.gain = gain;
    // A clip written straight into the field stops the old one, as set_clip does.
    if (voices_.main && clip != voices_.main_clip) {
        mixer.stop(voices_.main);
        voices_.main = 0;
    }
    // Ended voices are dropped before parameters are sent, so set_params gets only ids the mixer
    // still knows.
    if (voices_.main && !mixer.exists(voices_.main)) voices_.main = 0;
    std::erase_if(voices_.shots, [&](const auto& s) { return !mixer.exists(s.first); });
    if (voices_.main) {
        audio_mixer::params p = params(gain);
        p.loop = loop;
        mixer.set_params(voices_.main, p);
    }
    for (auto& [v, scale] : voices_.shots) mixer.set_params(v, params(scale * gain));
}

// Runs on every enable, so with play_on_awake set, disabling and enabling the source starts its
// clip again.
void audio_source::on_enable() {
    world().system<audio_system>().add(*this);
    if (play_on_awake && clip) play();
}

void audio_source::on_disable() {
    stop();
    if (auto* s = world().find_system<audio_system>()) s->remove(*this);
}

void audio_source::on_destroy() { stop(); }

void audio_listener::on_enable() { world().system<audio_system>().add(*this); }
void audio_listener::on_disable() {
    if (auto* s = world().find_system<audio_system>()) s->remove(*this);
}

// Stops the whole global mixer, including voices that no source here started.
audio_system::~audio_system() { audio_mixer::global().stop_all(); }

void audio_system::add(audio_source& s) {
    ref<audio_source> r(&s);
    if (std::find(sources_.begin(), sources_.end(), r) == sources_.end()) sources_.push_back(r);
}
// Also sweeps out references whose source is already gone.
void audio_system::remove(audio_source& s) {
    ref<audio_source> r(&s);
    std::erase_if(sources_, [&](const auto& x) { return !x || x == r; });
}
void audio_system::add(audio_listener& l) {
    ref<audio_listener> r(&l);
    if (std::find(listeners_.begin(), listeners_.end(), r) == listeners_.end())
        listeners_.push_back(r);
}
void audio_system::remove(audio_listener& l) {
    ref<audio_listener> r(&l);
    std::erase_if(listeners_, [&](const auto& x) { return !x || x == r; });
}

// The first active listener in order of registration wins; with none, sources play without a
// distance fade.
audio_listener* audio_system::listener() const {
    for (const auto& l : listeners_)
        if (audio_listener* x = l.get(); x && x->is_active_and_enabled()) return x;
    return nullptr;
}

void audio_system::poll_input() {
    std::erase_if(sources_, [](const auto& s) { return !s; });
    const audio_listener* ear = listener();
    for (const auto& r : sources_) {
        audio_source* s = r.get();
        if (!s) continue;
        float gain = audio_listener::volume;
        if (s->spatial_blend > 0.0f && ear) {
            // Inverse-distance fade: full within min_distance, held from max_distance on.
            const float d = glm::distance(s->transform().position(), ear->transform().position());
            // The floor covers a min_distance of 0, which would otherwise silence the source at
            // any distance above 0.
            const float near = std::max(s->min_distance, 1e-4f);
            // With min_distance 2 and a distance of 8 this gives 2 / 8 = 0.25, and a spatial blend
            // of 0.5 makes the factor 0.625. Taking the larger of max_distance and near keeps the
            // result at 1 or below even when the two are set the wrong way round.
            const float att =
                d <= near ? 1.0f : near / std::min(d, std::max(s->max_distance, near));
            gain *= lerp(1.0f, att, clamp01(s->spatial_blend));
        }
        s->sync(gain);
    }
    auto& mixer = audio_mixer::global();
    // Comes after the syncs, so this frame's volumes, pauses and clip swaps hold for the time
    // being advanced. On another clock the mixer is not moved from here.
    if (mixer.current_clock() == audio_mixer::clock::frames) mixer.advance(time::unscaled_delta());
}

}  // namespace engine
