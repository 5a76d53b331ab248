/*
 * Drives the rain through its whole cycle and checks the sky, sound, particles and wetness along
 * the way. The static cs_weather::weather holds the state: 0 clear, 1 clouding over, 2 rain
 * growing, 3 full rain, 4 clearing. f_rain_start leaves state 0, frames carry it onwards, and
 * f_weather_reset returns to 0 at once. The tests wait for a state with until() and also set the
 * static fields directly to reach a case without playing through the cycle.
 */
#include "game/world/cs_weather.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/render/environment.h"
#include "engine/render/particle_system.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

using engine::object;
using engine::vec3;

class CsWeatherTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        frame_delta = 0.25f;  // the fades step per frame, the wait counts seconds
        // The particle system neither plays on awake nor emits by itself, so a playing system
        // later on is the work of f_rain_start. The sound, wind and ripple fields are paths from
        // the root object.
        dome = &spawn(R"({"name": "sky_dome", "components": [{"type": "sky_renderer"}],
          "children": [{"name": "Rain", "components": [
            {"type": "particle_system", "play_on_awake": false, "rate_over_time": 0},
            {"type": "cs_weather", "audio_rain": "sky_dome/Rain/sfx_rain",
             "audio_thunder": "sky_dome/Rain/sfx_thunder", "wind_zone": "sky_dome/Rain/wind",
             "pf_ripple": "sky_dome/Rain/ripple"}],
            "children": [{"name": "sfx_rain", "components": [
                           {"type": "audio_source", "clip": "core2/audio/bgm_kiss", "loop": true}]},
                         {"name": "sfx_thunder", "components": [{"type": "audio_source"}]},
                         {"name": "wind", "components": [{"type": "wind_zone"}]},
                         {"name": "ripple"}]}]})");
        rain = dome->find_child("Rain")->get<cs_weather>();
        player = &spawn(R"({"name": "obj_player", "position": [0, 0, 0]})");
    }
    object& roof() {
        // A flat box 4 units above the player, who stands at the origin, wide enough to cover that
        // point.
        return spawn(R"({"name": "roof", "position": [0, 4, 0],
            "components": [{"type": "box_collider", "size": [10, 0.2, 10]}]})");
    }
    engine::sky_renderer& sky() { return *dome->get<engine::sky_renderer>(); }
    engine::audio_source& sound() {
        return *dome->find_child("Rain/sfx_rain")->get<engine::audio_source>();
    }
    // The limit counts frames, not seconds: at 0.25 s a frame, 400 frames are 100 s.
    bool until(int state, int max_frames) {
        return run_until([&] { return cs_weather::weather == state; }, max_frames);
    }

    object* dome = nullptr;
    cs_weather* rain = nullptr;
    object* player = nullptr;
};

TEST_F(CsWeatherTest, ARainBuildsUpHoldsAndClearsByItself) {
    EXPECT_EQ(cs_weather::pf_water_ripple.get(), dome->find_child("Rain/ripple"));
    rain->f_rain_start();
    EXPECT_EQ(cs_weather::weather, 1);
    EXPECT_TRUE(dome->find_child("Rain")->get<engine::particle_system>()->is_playing());
    ASSERT_TRUE(until(2, 400));
    EXPECT_GT(sky().fogginess, 0.3f);
    EXPECT_TRUE(sound().is_playing());
    ASSERT_TRUE(until(3, 500));
    EXPECT_EQ(rain->rain_rate, 2000);
    EXPECT_GE(sky().cloud_coverage, 0.8f - 1e-4f);
    // The rain hangs 45 above the player, who is at height 0 here.
    EXPECT_NEAR(rain->transform().position().y, 45.0f, 1e-4f);
    const float held_from = engine::time::time();
    // The hold may last up to 300 s, which is 1200 frames, so 1300 leaves some room.
    ASSERT_TRUE(until(4, 1300));
    const float held = engine::time::time() - held_from;
    EXPECT_GE(held, 119.0f);
    EXPECT_LE(held, 300.0f);
    // Clearing lowers the rate by 5 a frame, so going from 2000 to 0 takes 400 frames, well within
    // the limit.
    ASSERT_TRUE(until(0, 700));
    EXPECT_EQ(rain->rain_rate, 0);
    EXPECT_EQ(sky().fogginess, 0.0f);
    EXPECT_NEAR(sky().cloud_coverage, 0.3f, 1e-6f);
    EXPECT_FALSE(sound().is_playing());
}

TEST_F(CsWeatherTest, TheRainSoundSettlesLowerUnderARoofAndOnlyFullRainWets) {
    for (bool covered : {true, false}) {
        object* r = covered ? &roof() : nullptr;
        step_frames(1);
        rain->f_rain_start();
        ASSERT_TRUE(until(2, 400));
        // State 2 already rains but does not wet anything yet; open ground counts as wet only in
        // state 3.
        EXPECT_FALSE(cs_weather::f_pos_wet(vec3(0.0f)));
        ASSERT_TRUE(until(3, 500));
        // The volume approaches its target gradually, so 120 frames pass before it is compared.
        step_frames(120);
        EXPECT_EQ(cs_weather::under_roof, covered);
        EXPECT_NEAR(sound().volume, covered ? 0.7f : 1.0f, 0.006f) << covered;
        EXPECT_EQ(cs_weather::f_pos_wet(vec3(0.0f)), !covered);
        rain->f_weather_reset();
        EXPECT_EQ(cs_weather::weather, 0);
        EXPECT_FALSE(cs_weather::f_pos_wet(vec3(0.0f)));
        // The roof has to go before the second pass, which expects open sky over the same spot.
        if (r) w().destroy(r);
    }
}

TEST_F(CsWeatherTest, AtExactlyTheAudibleRateTheVolumeTargetStays) {
    // Setting the state directly starts in the middle of clearing, where the rate can be placed
    // one step above the limit.
    cs_weather::weather = 4;
    cs_weather::under_roof = false;
    rain->rain_vol = 0.4f;
    rain->rain_rate = 155;  // this frame's clearing takes it to 150
    step_frames(1);
    EXPECT_EQ(rain->rain_rate, 150);
    EXPECT_EQ(rain->rain_vol, 0.4f);
    // The next step takes the rate to 145, below 150, and only then does the target drop to 0.
    step_frames(1);
    EXPECT_EQ(rain->rain_vol, 0.0f);
}

TEST_F(CsWeatherTest, StoryPlayRainsUntilTheSixthDayAndARunningRainIsNotRestarted) {
    cs_main::player.mode = mode_story;
    cs_main::player.daycount = 7;
    rain->f_rain_start();
    // Day 7 is refused outright, while day 6 is still accepted.
    EXPECT_EQ(cs_weather::weather, 0);
    cs_main::player.daycount = 6;
    rain->f_rain_start();
    EXPECT_EQ(cs_weather::weather, 1);
    ASSERT_TRUE(until(2, 400));
    // A restart would put the state back to 1, so staying at 2 shows the call was ignored.
    rain->f_rain_start();
    EXPECT_EQ(cs_weather::weather, 2);
    rain->f_set_wind(0.0f);
    EXPECT_EQ(dome->find_child("Rain/wind")->get<engine::wind_zone>()->main, 0.0f);
}

}  // namespace
}  // namespace game
