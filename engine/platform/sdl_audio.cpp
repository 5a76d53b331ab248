/*
 * Opens an SDL output device whose callback pulls float samples from the global mixer, and moves
 * the mixer between the device clock and the frame clock as the device opens and closes. The
 * device id and its description are shared state: the callback reads the description to learn the
 * layout of its buffer, so it has to be filled in before playback starts and kept until the
 * callback has stopped.
 */
#include "engine/platform/sdl_audio.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/audio/mixer.h"
#include "engine/core/log.h"

namespace engine::platform {

namespace {

constexpr int wanted_rate = 48000;   // frames per second
constexpr int wanted_buffer = 1024;  // frames per callback

// Zero means that no device is open; SDL never gives out 0 as a valid id.
SDL_AudioDeviceID device = 0;
audio_device_info info;

// Runs on SDL's audio thread. len is in bytes: 8192 bytes of stereo floats are 8192 / (4 * 2) =
// 1024 frames.
void SDLCALL fill(void*, Uint8* stream, int len) {
    const int channels = info.channels > 0 ? info.channels : 2;
    const int frames = len / static_cast<int>(sizeof(float) * static_cast<std::size_t>(channels));
    audio_mixer::global().render(reinterpret_cast<float*>(stream), frames, info.rate, channels);
}

bool try_open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = wanted_rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = wanted_buffer;
    want.callback = fill;
    // Only the rate and the channel count may differ: the mixer writes floats.
    device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    // Shutting the subsystem down again lets a second attempt initialise it afresh and pick up a
    // changed driver setting.
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    info.open = true;
    info.rate = have.freq;
    info.channels = have.channels;
    const char* driver = SDL_GetCurrentAudioDriver();
    info.dummy = driver && SDL_strcmp(driver, "dummy") == 0;
    return true;
}

}  // namespace

bool open_audio_device() {
    if (device != 0) return true;
    if (!try_open()) {
        log::info("no audio device (", SDL_GetError(), "); using the silent dummy driver");
        // Overwrites any driver chosen in the environment, for the rest of the process; SDL reads
        // it when audio is initialised.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!try_open()) {
            log::warn("the dummy audio driver failed too (", SDL_GetError(),
                      "); sound runs on the frame clock");
            return false;
        }
    }
    audio_mixer::global().set_clock(audio_mixer::clock::device);
    // SDL opens devices paused, so no callback runs until this call, by which time info is filled
    // in and the mixer is on the device clock.
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void close_audio_device() {
    if (device == 0) return;
    SDL_CloseAudioDevice(device);  // waits for a running callback to finish
    device = 0;
    // Cleared only after the close, because fill reads it while the callback can still run.
    info = audio_device_info{};
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_mixer::global().set_clock(audio_mixer::clock::frames);
}

audio_device_info audio_device() { return info; }

}  // namespace engine::platform
