#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/platform/sdl_audio.h"
#include "engine/resource/resources.h"
#include "engine/testing/world_test.h"

namespace engine {
namespace {

using namespace std::string_literals;

class AudioTest : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        use_content("tests/fixtures/audio");
    }
    static std::shared_ptr<const audio_clip> clip(const char* path) {
        return resources::load<audio_clip>(path);
    }
    static std::shared_ptr<const audio_clip> constant(float value, int channels, int rate,
                                                      int frames) {
        auto c = std::make_shared<audio_clip>();
        c->name = "constant";
        c->channels = channels;
        c->sample_rate = rate;
        c->samples.assign(static_cast<std::size_t>(channels * frames), value);
        return c;
    }
    audio_source& source(const std::string& fields) {
        return *spawn(R"({"name": "speaker", "components": [{"type": "audio_source")" + fields +
                      "}]}")
                    .get<audio_source>();
    }
};

TEST_F(AudioTest, ClipsLoadFromWavAndOggWithTheirLength) {
    struct clip_case {
        const char* path;
        int channels, rate;
        float length;
    };
    const clip_case cases[] = {
        {"beep", 1, 8000, 0.5f},    // 16-bit mono
        {"click", 2, 11025, 0.1f},  // 8-bit stereo
        {"loop", 2, 22050, 0.25f},  // Ogg Vorbis
    };
    for (const clip_case& c : cases) {
        auto a = clip(c.path);
        ASSERT_TRUE(a) << c.path;
        EXPECT_EQ(a->channels, c.channels) << c.path;
        EXPECT_EQ(a->sample_rate, c.rate) << c.path;
        EXPECT_NEAR(a->length(), c.length, 1e-3f) << c.path;
        EXPECT_EQ(a->name, c.path);
        float peak = 0.0f;
        for (float s : a->samples) peak = std::max(peak, std::abs(s));
        EXPECT_NEAR(peak, 0.5f, 0.03f) << c.path;  // the tones were written at half scale
    }
    // The stereo WAV's right channel is the left one upside down.
    auto stereo = clip("click");
    EXPECT_NEAR(stereo->samples[10], -stereo->samples[11], 2.0f / 128);
    EXPECT_EQ(clip("beep"), clip("beep"));  // cached
}

TEST_F(AudioTest, BadWavDataIsRefusedWithTheReason) {
    auto wav = [](int format, int channels, int bits, bool with_data) {
        std::string b = "RIFF\0\0\0\0WAVEfmt \x10\0\0\0"s;
        auto put16 = [&](int v) { b += char(v & 255), b += char(v >> 8 & 255); };
        auto put32 = [&](int v) { put16(v & 0xFFFF), put16(v >> 16 & 0xFFFF); };
        put16(format), put16(channels), put32(8000), put32(8000 * channels * bits / 8);
        put16(channels * bits / 8), put16(bits);
        if (with_data) b += "data\x04\0\0\0\0\0\0\0"s;
        return b;
    };
    struct bad_case {
        std::string bytes;
        const char* reason;
    };
    const bad_case cases[] = {
        {"hello", "not a RIFF WAVE"},
        {wav(1, 1, 16, false), "without a data chunk"},
        {wav(2, 1, 4, true), "unsupported WAV encoding"},
        {wav(1, 4, 16, true), "mono or stereo"},
    };
    for (const bad_case& c : cases) {
        try {
            read_wav(c.bytes);
            ADD_FAILURE() << "accepted: " << c.reason;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    // Through the resources: a broken file is logged and gives no clip; a missing one too.
    expect_error("could not be read");
    EXPECT_FALSE(clip("broken"));
    EXPECT_TRUE(logged_containing("broken"));
    EXPECT_FALSE(clip("no_such_clip"));
    EXPECT_THROW(read_ogg_vorbis("OggS but not really"), std::runtime_error);
}

TEST_F(AudioTest, OneShotAndLoopingSourcesIsPlayingOverTime) {
    audio_source& once = source(R"(, "play_on_awake": false)");
    audio_source& music = source(R"(, "clip": "loop", "loop": true)");
    EXPECT_FALSE(once.is_playing());
    EXPECT_TRUE(music.is_playing());  // played on awake
    once.play_one_shot(clip("beep"), 0.5f);
    EXPECT_TRUE(once.is_playing());
    step_seconds(0.45f);
    EXPECT_TRUE(once.is_playing());
    step_seconds(0.05f);  // the half-second tone is over
    EXPECT_FALSE(once.is_playing());
    step_seconds(1.5f);
    EXPECT_TRUE(music.is_playing());
    EXPECT_LT(music.time(), 0.25f);
    // Two seconds of a quarter-second loop at 60 frames a second: back near its start.
    EXPECT_NEAR(music.time(), std::fmod(120 / 60.0f, 0.25f), 1e-3f);
    music.stop();
    EXPECT_FALSE(music.is_playing());
    EXPECT_EQ(music.time(), 0.0f);
}

TEST_F(AudioTest, PitchPauseAndClipSwap) {
    audio_source& s = source(R"(, "clip": "beep", "play_on_awake": false, "pitch": 2)");
    s.play();
    step_seconds(0.2f);
    EXPECT_NEAR(s.time(), 0.4f, 1e-3f);  // twice as fast
    s.pause();
    EXPECT_FALSE(s.is_playing());
    step_seconds(1.0f);
    s.unpause();
    EXPECT_TRUE(s.is_playing());
    EXPECT_NEAR(s.time(), 0.4f, 1e-3f);
    step_seconds(0.05f);
    EXPECT_FALSE(s.is_playing());  // the last 0.1 s of clip at double speed
    // A clip written into a playing source stops it until it is played again.
    s.pitch = 1.0f;
    s.play();
    s.clip = clip("click");
    step_frames(1);
    EXPECT_FALSE(s.is_playing());
    s.play();
    EXPECT_TRUE(s.is_playing());
    // A source without a clip plays silence without complaint.
    s.set_clip(nullptr);
    EXPECT_FALSE(s.is_playing());
    s.play();
    EXPECT_FALSE(s.is_playing());
    // Disabling the source stops it.
    s.set_clip(clip("beep"));
    s.play();
    s.set_enabled(false);
    EXPECT_FALSE(s.is_playing());
}

TEST_F(AudioTest, RecordingHookSeesEveryClipPlayed) {
    std::vector<std::string> heard;
    audio::set_play_hook([&](const play_record& r) { heard.push_back(r.clip); });
    audio_source& s = source(R"(, "clip": "loop")");
    s.play_one_shot(clip("click"));
    s.play_one_shot(clip("beep"), 0.25f);
    EXPECT_EQ(heard, (std::vector<std::string>{"loop", "click", "beep"}));
    ASSERT_EQ(audio::played().size(), 3u);
    EXPECT_TRUE(audio::played()[2].one_shot);
    EXPECT_FLOAT_EQ(audio::played()[2].volume, 0.25f);
    EXPECT_EQ(audio::played()[2].source, "speaker");
}

TEST_F(AudioTest, MixerSumsVoicesAndResamples) {
    audio_mixer& m = audio_mixer::global();
    // Mono at half the output rate: each clip frame lasts two output frames.
    const auto v = m.play(constant(0.5f, 1, 24000, 100), {0.5f, 1.0f, false, false});
    m.play(constant(-0.1f, 2, 48000, 100), {});
    std::vector<float> out(2 * 150);
    m.render(out.data(), 150, 48000, 2);
    EXPECT_FLOAT_EQ(out[0], 0.25f - 0.1f);  // both voices, the mono one on both channels
    EXPECT_FLOAT_EQ(out[1], 0.25f - 0.1f);
    EXPECT_FLOAT_EQ(out[2 * 120], 0.25f);  // the stereo one has finished
    EXPECT_TRUE(m.playing(v));
    m.render(out.data(), 50, 48000, 2);
    EXPECT_FALSE(m.exists(v));
    EXPECT_EQ(m.voice_count(), 0);
}

TEST_F(AudioTest, ListenerVolumeDistanceAndMuteScaleWhatIsHeard) {
    spawn(R"({"name": "ear", "position": [0, 0, 0], "components": [{"type": "audio_listener"}]})");
    audio_source& s = source(R"(, "play_on_awake": false, "volume": 0.8)");
    s.owner().transform().set_position(vec3(0, 0, 4));
    s.clip = constant(1.0f, 1, 48000, 48000);
    s.loop = true;
    s.play();
    auto heard = [&] {
        step_frames(1);  // the frame hands the volumes to the mixer
        float out[2];
        audio_mixer::global().render(out, 1, 48000, 2);
        return out[0];
    };
    struct level_case {
        float blend, listener;
        bool mute;
        float expect;
    };
    const level_case cases[] = {
        {0.0f, 1.0f, false, 0.8f},
        {1.0f, 1.0f, false, 0.2f},   // four units off with full volume within one
        {0.5f, 0.5f, false, 0.25f},  // halfway faded, then the listener halves it
        {0.0f, 1.0f, true, 0.0f},
    };
    for (const level_case& c : cases) {
        s.spatial_blend = c.blend;
        audio_listener::volume = c.listener;
        s.mute = c.mute;
        EXPECT_NEAR(heard(), c.expect, 1e-5f) << c.blend << " " << c.listener;
    }
}

TEST_F(AudioTest, DummyDeviceFollowsClipLengthsInRealTime) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(platform::open_audio_device());
    EXPECT_EQ(audio_mixer::global().current_clock(), audio_mixer::clock::device);
    audio_source& s = source(R"(, "clip": "click")");
    EXPECT_TRUE(s.is_playing());
    // The device plays the tenth of a second whatever the frames do.
    const auto start = std::chrono::steady_clock::now();
    while (s.is_playing() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(s.is_playing());
    EXPECT_GE(took, 0.05);
    platform::close_audio_device();
    EXPECT_EQ(audio_mixer::global().current_clock(), audio_mixer::clock::frames);
}

}  // namespace
}  // namespace engine
