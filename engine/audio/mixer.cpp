/*
 * Keeps the sounding voices in one list behind a mutex and moves them on either by game time or by
 * mixing them into a float buffer. Both ways go through the same step, which decides whether a
 * voice carries on, wraps round or has ended and is erased. Callers hold ids rather than voices,
 * so a call on a voice that has ended does nothing or returns an empty answer. Neither way looks
 * at the clock setting: the caller must drive the mixer by just one of them, or voices move on
 * twice. A separate log of plays sits beside the mixer.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/statics.h"

namespace engine {

audio_mixer& audio_mixer::global() {
    // Never destroyed: the device's callback thread may still run while statics go at exit.
    static audio_mixer* m = new audio_mixer;
    return *m;
}

namespace {
struct play_log {
    std::vector<play_record> records;
    std::function<void(const play_record&)> hook;
};
// Built on first use, so it does not depend on the order in which statics are initialised.
play_log& log_state() {
    static play_log l;
    return l;
}
// Initialising this constant is what registers the reset handler. A reset leaves the clock choice
// and the id counter alone, so ids from before it are not handed out again.
const bool registered = statics::on_reset([] {
    audio_mixer::global().stop_all();
    audio_mixer::global().set_master_volume(1.0f);
    audio_mixer::global().set_paused_all(false);
    log_state().records.clear();
    log_state().hook = nullptr;
});
}  // namespace

namespace audio {
const std::vector<play_record>& played() { return log_state().records; }
void clear_played() { log_state().records.clear(); }
void set_play_hook(std::function<void(const play_record&)> hook) {
    log_state().hook = std::move(hook);
}
void record_play(play_record r) {
    // The hook runs before the record is moved into the list, so it gets the record intact, but
    // played() does not hold it yet.
    if (log_state().hook) log_state().hook(r);
    log_state().records.push_back(std::move(r));
}
}  // namespace audio

audio_mixer::voice* audio_mixer::find(voice_id v) {
    for (voice& x : voices_)
        if (x.id == v) return &x;
    return nullptr;
}
const audio_mixer::voice* audio_mixer::find(voice_id v) const {
    for (const voice& x : voices_)
        if (x.id == v) return &x;
    return nullptr;
}

audio_mixer::voice_id audio_mixer::play(std::shared_ptr<const audio_clip> clip, params p,
                                        double start_seconds) {
    if (!clip || clip->frames() == 0 || clip->sample_rate <= 0) return 0;
    std::lock_guard lock(mutex_);
    voice v;
    // The id is taken before the start position is checked, so a refused start uses one up.
    // Counting from 1 keeps 0 free to mean no voice.
    v.id = ++next_;
    v.clip = std::move(clip);
    v.p = p;
    // Positions are kept in clip frames, not seconds: 0.5 s into a 44100 Hz clip is 22050.
    v.pos =
        std::clamp(start_seconds, 0.0, static_cast<double>(v.clip->length())) * v.clip->sample_rate;
    // A start at or past the end gives no voice, even for a looping one.
    if (v.pos >= static_cast<double>(v.clip->frames())) return 0;
    voices_.push_back(std::move(v));
    return next_;
}

void audio_mixer::stop(voice_id v) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [v](const voice& x) { return x.id == v; });
}

void audio_mixer::stop_all() {
    std::lock_guard lock(mutex_);
    voices_.clear();
}

void audio_mixer::set_params(voice_id v, const params& p) {
    std::lock_guard lock(mutex_);
    if (voice* x = find(v)) x->p = p;
}

bool audio_mixer::exists(voice_id v) const {
    std::lock_guard lock(mutex_);
    return find(v) != nullptr;
}

bool audio_mixer::playing(voice_id v) const {
    std::lock_guard lock(mutex_);
    const voice* x = find(v);
    return x && !x->p.paused;
}

double audio_mixer::position(voice_id v) const {
    std::lock_guard lock(mutex_);
    const voice* x = find(v);
    return x ? x->pos / x->clip->sample_rate : 0.0;
}

void audio_mixer::seek(voice_id v, double seconds) {
    std::lock_guard lock(mutex_);
    // The upper limit is the last frame, so a seek alone never ends a voice: in a clip of 1000
    // frames the furthest position is 999.
    if (voice* x = find(v))
        x->pos = std::clamp(seconds * x->clip->sample_rate, 0.0,
                            static_cast<double>(x->clip->frames()) - 1.0);
}

std::shared_ptr<const audio_clip> audio_mixer::clip_of(voice_id v) const {
    std::lock_guard lock(mutex_);
    const voice* x = find(v);
    return x ? x->clip : nullptr;
}

int audio_mixer::voice_count() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

void audio_mixer::set_master_volume(float v) {
    std::lock_guard lock(mutex_);
    master_ = std::max(0.0f, v);
}
float audio_mixer::master_volume() const {
    std::lock_guard lock(mutex_);
    return master_;
}
void audio_mixer::set_paused_all(bool paused) {
    std::lock_guard lock(mutex_);
    paused_all_ = paused;
}

void audio_mixer::set_clock(clock c) {
    std::lock_guard lock(mutex_);
    clock_ = c;
}
audio_mixer::clock audio_mixer::current_clock() const {
    std::lock_guard lock(mutex_);
    return clock_;
}

// With a clip of 1000 frames, a voice at 990 moved by 25 reaches 1015: a looping one wraps to 15,
// any other has ended. The fmod also copes with a step longer than several whole loops.
bool audio_mixer::step(voice& v, double frames) {
    v.pos += frames;
    const double len = static_cast<double>(v.clip->frames());
    if (v.pos < len) return true;
    if (!v.p.loop) return false;
    v.pos = std::fmod(v.pos, len);
    return true;
}

void audio_mixer::advance(double seconds) {
    std::lock_guard lock(mutex_);
    if (paused_all_ || seconds <= 0.0) return;
    std::erase_if(voices_, [&](voice& v) {
        if (v.p.paused) return false;
        // A negative pitch counts as 0, so the voice stands still rather than playing backwards.
        return !step(v, seconds * v.clip->sample_rate * std::max(0.0f, v.p.pitch));
    });
}

void audio_mixer::render(float* out, int frames, int rate, int channels) {
    // Clearing comes before the early return, so a paused mixer gives silence and not the buffer's
    // old contents.
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * channels, 0.0f);
    std::lock_guard lock(mutex_);
    if (paused_all_ || rate <= 0 || channels <= 0) return;
    std::erase_if(voices_, [&](voice& v) {
        if (v.p.paused) return false;
        const audio_clip& c = *v.clip;
        // Clip frames per output frame: a 22050 Hz clip on a 44100 Hz device at pitch 1 moves 0.5
        // each time.
        const double rate_step =
            static_cast<double>(c.sample_rate) / rate * std::max(0.0f, v.p.pitch);
        const float gain = v.p.volume * master_;
        const std::size_t n = c.frames();
        const std::size_t cc = static_cast<std::size_t>(c.channels);
        for (int i = 0; i < frames; ++i) {
            // Linear interpolation between the two clip frames around the position.
            const std::size_t a = static_cast<std::size_t>(v.pos);
            // Past the last frame a looping voice blends into its first frame, which keeps the
            // seam smooth; any other holds its last frame.
            const std::size_t b = a + 1 < n ? a + 1 : (v.p.loop ? 0 : a);
            const float t = static_cast<float>(v.pos - static_cast<double>(a));
            float* o = out + static_cast<std::ptrdiff_t>(i) * channels;
            for (int ch = 0; ch < channels; ++ch) {
                // A mono clip feeds every output channel; a stereo one repeats its second channel
                // on outputs beyond the second.
                const std::size_t src = std::min(static_cast<std::size_t>(ch), cc - 1);
                const float s = c.samples[a * cc + src] * (1.0f - t) + c.samples[b * cc + src] * t;
                // Voices are summed without a limit, so the total can go past 1.
                o[ch] += s * gain;
            }
            if (!step(v, rate_step)) return true;
        }
        return false;
    });
}

}  // namespace engine
