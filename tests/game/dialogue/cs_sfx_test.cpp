/*
 * Checks how interface effects, event music and the scene's own music give way to each other. The
 * static calls under test work on two sources of the interface, effects on gui_sfx and event music
 * on its child bgm, while the scene music plays on a separate obj_audio. Event music stops the
 * scene music, and f_resume_bgm starts it again unless cs_main::bgm is 0.
 */
#include "game/dialogue/cs_sfx.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "game/core/cs_main.h"
#include "tests/game/core/rig_fixture.h"

namespace game {
namespace {

class CsSfxTest : public testing::RigTest {
protected:
    void SetUp() override {
        RigTest::SetUp();
        start();
        scene_music = &spawn(R"({"name": "obj_audio", "components": [
            {"type": "audio_source", "clip": "core2/audio/bgm_kiss", "loop": true}]})");
        // One frame lets the spawned source begin playing, which the tests take as their starting
        // point.
        step_frames(1);
    }
    engine::audio_source& effects() { return *at("gui_sfx").get<engine::audio_source>(); }
    engine::audio_source& music() { return *at("gui_sfx/bgm").get<engine::audio_source>(); }
    engine::audio_source& scene() { return *scene_music->get<engine::audio_source>(); }
    engine::object* scene_music = nullptr;
};

TEST_F(CsSfxTest, MusicOffLeavesTheSceneMusicAndSilencesOnlyTheSting) {
    ASSERT_TRUE(scene().is_playing());
    cs_main::sett.music = 0;
    cs_sfx::f_gui_bgm("bgm_chase");
    EXPECT_TRUE(scene().is_playing());
    EXPECT_FALSE(music().is_playing());
    // This id goes through the effects call but obeys the music setting, so it stays silent while
    // the click below still plays.
    cs_sfx::f_gui_sfx("sfx_bgmend");
    EXPECT_FALSE(effects().is_playing());
    cs_sfx::f_gui_sfx("sfx_click");
    EXPECT_TRUE(effects().is_playing());
}

TEST_F(CsSfxTest, EventMusicReplacesTheSceneMusicAtFullVolumeAndPitch) {
    // Both values are changed beforehand so that the checks for 1 prove that new event music
    // resets them.
    cs_sfx::f_bgm_pitch(0.8f);
    cs_sfx::f_bgm_volume(0.3f);
    cs_sfx::f_gui_bgm("bgm_chase");
    EXPECT_FALSE(scene().is_playing());
    EXPECT_TRUE(music().is_playing());
    EXPECT_EQ(music().clip, cs_sfx::bank()->bgm_chase);
    EXPECT_EQ(music().pitch, 1.0f);
    EXPECT_EQ(music().volume, 1.0f);
    cs_sfx::f_bgm_stop();
    EXPECT_FALSE(music().is_playing());
    cs_sfx::f_resume_bgm();
    EXPECT_TRUE(scene().is_playing());
}

TEST_F(CsSfxTest, AnUnknownMusicIdReplaysTheLastClip) {
    cs_sfx::f_gui_bgm("bgm_nothing");  // no clip yet: silence, but the scene music stops
    EXPECT_FALSE(scene().is_playing());
    EXPECT_FALSE(music().is_playing());
    cs_sfx::f_gui_bgm("bgm_kiss");
    cs_sfx::f_bgm_stop();
    // The id matches no clip, so the one left from the call before, bgm_kiss, starts again.
    cs_sfx::f_gui_bgm("bgm_nothing");
    EXPECT_TRUE(music().is_playing());
    EXPECT_EQ(music().clip, cs_sfx::bank()->bgm_kiss);
}

TEST_F(CsSfxTest, TheRadioOffKeepsTheSceneMusicOff) {
    // Stopped first, since otherwise music that was still playing would hide whether f_resume_bgm
    // started it.
    scene().stop();
    cs_main::bgm = 0;
    cs_sfx::f_resume_bgm();
    EXPECT_FALSE(scene().is_playing());
}

TEST_F(CsSfxTest, OnlyTheInterfaceEffectsPlayById) {
    struct row {
        const char* id;
        bool plays;
    } rows[] = {{"sfx_click", true},  {"sfx_prize", true},   {"sfx_door", true},
                {"sfx_knock", false}, {"sfx_fsteps", false}, {"sfx_unknown", false}};
    for (const row& r : rows) {
        // Without this stop the sound of the row before could pass for this one's.
        effects().stop();
        cs_sfx::f_gui_sfx(r.id);
        EXPECT_EQ(effects().is_playing(), r.plays) << r.id;
    }
    EXPECT_EQ(cs_sfx::bank()->clip("sfx_door"), cs_sfx::bank()->sfx_door);
    EXPECT_EQ(cs_sfx::bank()->clip("sfx_nothing"), nullptr);
}

TEST_F(CsSfxTest, WithoutABankNothingHappens) {
    // The frame after this completes the removal, so the calls below run with no bank to find and
    // must return without touching the scene music.
    w().destroy(&at("gui_sfx"));
    step_frames(1);
    cs_sfx::f_gui_sfx("sfx_click");
    cs_sfx::f_gui_bgm("bgm_chase");
    cs_sfx::f_bgm_stop();
    cs_sfx::f_bgm_pitch(2.0f);
    EXPECT_TRUE(scene().is_playing());
}

}  // namespace
}  // namespace game
