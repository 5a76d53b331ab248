#pragma once
// The audio device behind the mixer. Opening it hands the mixer's clock to the device: its
// callback mixes and moves the voices on in real time. With no sound card the SDL dummy
// driver runs the same path, so what is playing still follows clip lengths. Without an open
// device (headless runs, tests) the mixer runs on the game's frames.
namespace engine::platform {

struct audio_device_info {
    bool open = false;
    bool dummy = false;  // the dummy driver: nothing is heard
    int rate = 0;
    int channels = 0;
};

// Opens the default device, falling back to the dummy driver; false when even that fails
// (the mixer then stays on the frame clock).
bool open_audio_device();
void close_audio_device();
audio_device_info audio_device();

}  // namespace engine::platform
