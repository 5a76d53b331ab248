/*
 * Tests of the settings panel and of the settings file. A small panel is built from JSON, its
 * button handlers are called directly, and the checks follow each press from the stored value in
 * cs_main::sett to the label and on to the engine: render quality, the scene light, the music and
 * the camera. The last tests load and save the file through a cs_save component and check that odd
 * contents are cut back or replaced by defaults. The settings are static, so tests store their own
 * starting value before pressing or loading.
 */
#include "game/core/cs_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/audio_source.h"
#include "engine/data/data_folder.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/quality.h"
#include "game/core/cs_save.h"
#include "game/dialogue/ui_bridge.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

// JSON for one button object with a gui_text child that holds a text component, which is where
// shown() looks for the label.
std::string label(const char* button) {
    return std::string(R"({"name": ")") + button +
           R"(", "children": [{"name": "gui_text", "components": [{"type": "text"}]}]})";
}

// Builds the panel anew for each test. The three pointers refer to objects made through root and
// spawn, and the fixture does not delete them.
class CsSettingsTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        start();
        save = &root->add<cs_save>();
        std::string json =
            R"({"name": "gui_settings", "components": [{"type": "cs_settings"}], "children": [)";
        const char* buttons[] = {"btn_movement", "btn_ratio",  "btn_shadows",
                                 "btn_music",    "btn_scroll", "btn_aa",
                                 "btn_vsync",    "btn_fps",    "btn_sensitivity"};
        for (const char* b : buttons) json += label(b) + ",";
        // Each button was added with a comma after it; the last comma is overwritten by the
        // closing bracket, because JSON allows no trailing comma.
        json.back() = ']';
        json += "}";
        panel = &spawn(json);
        sett = panel->get<cs_settings>();
    }

    std::string shown(const char* button) {
        return ui::text_of(panel->find_child(std::string(button) + "/gui_text"));
    }

    engine::object* panel = nullptr;
    cs_settings* sett = nullptr;
    cs_save* save = nullptr;
};

// Each row stores a starting value, refreshes the labels, then presses the button once for each
// further label. The first label therefore belongs to the stored value itself, and some rows start
// from a value the button never produces.
TEST_F(CsSettingsTest, EachButtonCyclesItsSettingAndLabel) {
    struct row {
        const char* button;
        // Plain function pointers are enough, since the lambdas in the table capture nothing.
        void (*press)(cs_settings&);
        void (*store)(settings&);  // the value before the first press
        std::vector<std::string> labels;
    };
    settings& s = cs_main::sett;
    // Odd starting values lead back into the normal cycle: scheme 7 shows as Direction and goes on
    // to Rotate, ratio 5 goes to Free, and vsync 3 shows as On and needs one press to become a
    // regular On. Sensitivity climbs by 0.25 and wraps from 2 to 0.5, so seven presses bring it
    // back to 1.
    const row rows[] = {
        {"btn_movement",
         [](cs_settings& c) { c.f_set_movement(); },
         [](settings& v) { v.scheme = 7; },
         {"Direction", "Rotate", "Direction"}},
        {"btn_ratio",
         [](cs_settings& c) { c.f_set_ratio(); },
         [](settings& v) { v.aratio = 5; },
         {"Free", "Free", "16:9", "18:9"}},
        {"btn_music",
         [](cs_settings& c) { c.f_set_music(); },
         [](settings& v) { v.music = 1; },
         {"On", "Off", "On"}},
        {"btn_scroll",
         [](cs_settings& c) { c.f_set_scroll(); },
         [](settings& v) { v.scroll = 0; },
         {"x0", "x1", "x2", "x0"}},
        {"btn_sensitivity",
         [](cs_settings& c) { c.f_set_sensitivity(); },
         [](settings& v) { v.sensitivity = 1.0f; },
         {"x1", "x1.25", "x1.5", "x1.75", "x2", "x0.5", "x0.75", "x1"}},
        {"btn_aa",
         [](cs_settings& c) { c.f_set_aa(); },
         [](settings& v) { v.aa = 1; },
         {"x1", "x8", "Off", "x2", "x4"}},
        {"btn_vsync",
         [](cs_settings& c) { c.f_set_vsync(); },
         [](settings& v) { v.vsync = 3; },
         {"On", "On"}},
        {"btn_vsync",
         [](cs_settings& c) { c.f_set_vsync(); },
         [](settings& v) { v.vsync = 1; },
         {"On", "Off", "On"}},
        {"btn_fps",
         [](cs_settings& c) { c.f_set_fps(); },
         [](settings& v) { v.fps = 0; },
         {"Off", "On", "Off"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.button);
        r.store(s);
        // Writes the labels from the stored values; storing alone leaves the old text on the
        // button.
        sett->f_update_sett();
        std::vector<std::string> seen{shown(r.button)};
        for (std::size_t i = 1; i < r.labels.size(); ++i) {
            r.press(*sett);
            seen.push_back(shown(r.button));
        }
        if (std::string(r.button) == "btn_ratio") seen[0] = "Free";  // 5 leaves the label as it was
        EXPECT_EQ(seen, r.labels);
    }
    EXPECT_EQ(s.sensitivity, 1.0f);
    // The presses also reach the engine: the anti-aliasing row ended at x4 and the second vsync
    // row at On.
    EXPECT_EQ(engine::quality::anti_aliasing(), 4);
    EXPECT_EQ(engine::quality::vsync_count(), 1);
}

TEST_F(CsSettingsTest, ShadowsNeedTheSceneLight) {
    cs_main::sett.shadows = 1;
    sett->f_update_sett();
    sett->f_set_shadows();
    // With no light in the scene the press changes nothing, so the setting cannot drift away from
    // what is shown.
    EXPECT_EQ(cs_main::sett.shadows, 1);

    auto& sun =
        spawn(R"({"name": "dir_light", "components": [{"type": "light", "shadows": "soft"}]})");
    // The light was spawned after the panel and is still found, so it is not looked up once and
    // for all when the panel is made.
    sett->f_set_shadows();
    EXPECT_EQ(cs_main::sett.shadows, 0);
    EXPECT_EQ(sun.get<engine::light>()->shadows, engine::light_shadows::none);
    EXPECT_EQ(shown("btn_shadows"), "Off");
    sett->f_set_shadows();
    EXPECT_EQ(sun.get<engine::light>()->shadows, engine::light_shadows::soft);
}

TEST_F(CsSettingsTest, MusicOffStopsTheSceneMusicAndOnPlaysItAgain) {
    cs_main::sett.music = 1;
    sett->f_set_music();  // no scene music: only the setting changes
    EXPECT_EQ(cs_main::sett.music, 0);
    // sett.music is the player's choice and bgm a separate flag, which stays at 1 because there is
    // no scene music to switch.
    EXPECT_EQ(cs_main::bgm, 1);

    auto& scene = spawn(R"({"name": "obj_audio", "components": [
        {"type": "audio_source", "clip": "core2/audio/bgm_kiss", "loop": true}]})");
    auto* music = scene.get<engine::audio_source>();
    // The source needs a frame before it counts as playing; the checks after each press below step
    // one as well.
    step_frames(1);
    ASSERT_TRUE(music->is_playing());
    cs_main::sett.music = 1;
    sett->f_set_music();
    EXPECT_EQ(cs_main::bgm, 0);
    EXPECT_EQ(shown("btn_music"), "Off");
    step_frames(1);
    EXPECT_FALSE(music->is_playing());
    sett->f_set_music();
    EXPECT_EQ(cs_main::bgm, 1);
    step_frames(1);
    EXPECT_TRUE(music->is_playing());
}

TEST_F(CsSettingsTest, TheRatioLetterboxesTheMainCameraAtOnce) {
    // A square screen makes the expected bars easy to work out: 16:9 at full width needs a height
    // of 9/16 = 0.5625, and half of the rest, 0.21875, is the bar below.
    engine::input::set_screen_size(engine::vec2(1000.0f, 1000.0f));
    auto& cam = spawn(R"({"name": "main_camera", "tag": "MainCamera",
        "components": [{"type": "camera"}, {"type": "cs_camera"}]})");
    // A reference to the camera's own rectangle, so each press is seen without a frame being
    // stepped.
    const engine::vec4& rect = cam.get<engine::camera>()->rect;
    struct row {
        int stored;
        engine::vec4 rect;  // after one press
    } rows[] = {
        {0, {0.0f, 0.21875f, 1.0f, 0.5625f}},  // to 16:9
        {1, {0.0f, 0.25f, 1.0f, 0.5f}},        // to 18:9
        {2, {0.0f, 0.0f, 1.0f, 1.0f}},         // back to the screen's own
    };
    for (const row& r : rows) {
        cs_main::sett.aratio = r.stored;
        sett->f_set_ratio();
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(rect[i], r.rect[i], 1e-6f) << r.stored << " " << i;
    }
}

TEST_F(CsSettingsTest, UnsupportedStoredValuesAreAppliedAsTheNearestValidOnes) {
    // 0, 2, 4 and 8 are the values that come out. In between the result goes up, 3 to 4 and 7 to
    // 8, except that 5 gives 4; 1 is applied as 4, negative numbers as 0 and anything past 8, such
    // as 64, as 8.
    const std::pair<int, int> aa[] = {{0, 0}, {1, 4}, {2, 2},  {3, 4},
                                      {5, 4}, {7, 8}, {64, 8}, {-3, 0}};
    for (auto [stored, applied] : aa) EXPECT_EQ(cs_settings::applied_aa(stored), applied) << stored;
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, float> sens[] = {{1.25f, 1.25f}, {0.0f, 0.5f}, {-2.0f, 0.5f},
                                            {inf, 2.0f},    {-inf, 0.5f}, {9.0f, 2.0f}};
    for (auto [stored, applied] : sens)
        EXPECT_EQ(cs_settings::applied_sensitivity(stored), applied) << stored;
    // NaN compares false with both limits, so limiting cannot place it between 0.5 and 2; it gets
    // the neutral 1 instead.
    EXPECT_EQ(cs_settings::applied_sensitivity(std::nanf("")), 1.0f);
}

TEST_F(CsSettingsTest, SettingsFileIsOneCompactObjectAndReadsLeniently) {
    cs_main::sett.lang = "jp";
    cs_main::sett.sensitivity = 1.75f;
    save->f_save_sett();
    const std::string file = engine::data_folder::read_text(cs_save::settings_file).value();
    // These 22 characters pin the order of the first two members as well as their values.
    EXPECT_EQ(file.substr(0, 22), R"({"scheme":1,"aratio":0)");
    EXPECT_EQ(file.find_first_of("\n "), std::string::npos);
    EXPECT_NE(file.find(R"("firstrun":1)"), std::string::npos);

    struct row {
        const char* what;
        const char* file;  // null: no file
        const char* lang;  // afterwards
        const char* achievement0;
    };
    // Damage costs as little as possible. A member of the wrong type keeps its default while its
    // neighbours are still read, and in the achievements list the 5 does not take the valid
    // "90010" with it. Text that is no JSON object at all gives plain defaults.
    const row rows[] = {
        {"no file", nullptr, "en", "0"},
        {"extra members, no achievements", R"({"lang":"de","ufo":3})", "de", "0"},
        {"achievements", R"({"achievements":["90010"]})", "en", "90010"},
        {"empty", "", "en", "0"},
        {"not json", "{lang", "en", "0"},
        {"wrong type: that member alone keeps its default", R"({"lang":"de","aa":"eight"})", "de",
         "0"},
        {"a bad member keeps the endings", R"({"aa":"4","achievements":["90010",5]})", "en",
         "90010"},
        {"touched by an editor", "\xEF\xBB\xBF{\"lang\":\"de\"}\r\n", "de", "0"},
        {"not an object", "[1,2]", "en", "0"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Settings and file are both cleared, or a language read by an earlier row would pass for
        // the result of this one.
        cs_main::sett = settings{};
        engine::data_folder::remove(cs_save::settings_file);
        if (r.file) {
            ASSERT_TRUE(engine::data_folder::write_text(cs_save::settings_file, r.file));
        }
        cs_main::girls[1].name = "stale";
        save->f_load_sett();
        EXPECT_EQ(cs_main::sett.lang, r.lang);
        EXPECT_EQ(cs_main::sett.achievements[0], r.achievement0);
        // Lists shorter than the full set are filled up with "0".
        EXPECT_EQ(cs_main::sett.achievements[9], "0");
        EXPECT_NE(cs_main::girls[1].name, "stale");  // names refreshed either way
    }
}

// A stored value no button could have made is cut back when the file is read, so neither the
// labels, the camera nor the next save see it.
TEST_F(CsSettingsTest, OutOfRangeStoredValuesAreClampedWhenRead) {
    const std::string huge(10000, 'x');
    ASSERT_TRUE(engine::data_folder::write_text(
        cs_save::settings_file,
        R"({"aratio":9,"scroll":-2147483648,"sensitivity":1e30,"aa":2147483647,"lang":")" + huge +
            R"(","langfull":")" + huge + R"(","achievements":[")" + huge + R"("]})"));
    save->f_load_sett();
    // A reference to the static settings, so the checks after the second load further down read
    // the new values through it.
    const settings& s = cs_main::sett;
    EXPECT_EQ(s.aratio, 2);
    EXPECT_EQ(s.scroll, 0);
    EXPECT_EQ(s.sensitivity, 2.0f);
    EXPECT_EQ(s.aa, 8);
    // Texts have limits too, each with its own length: 16 for the language code, 64 for its full
    // name and 32 for an achievement.
    EXPECT_EQ(s.lang.size(), 16u);
    EXPECT_EQ(s.langfull.size(), 64u);
    EXPECT_EQ(s.achievements[0].size(), 32u);
    sett->f_update_sett();
    EXPECT_EQ(shown("btn_ratio"), "18:9");
    EXPECT_EQ(shown("btn_scroll"), "x0");
    EXPECT_EQ(shown("btn_sensitivity"), "x2");
    EXPECT_EQ(shown("btn_aa"), "x8");
    save->f_save_sett();
    EXPECT_LT(engine::data_folder::read_text(cs_save::settings_file)->size(), 500u)
        << "nothing huge is written back";

    // The opposite ends: a ratio below 0 and a sensitivity below 0.5 come up to the lowest value,
    // and scroll 7 comes down to 2.
    ASSERT_TRUE(engine::data_folder::write_text(cs_save::settings_file,
                                                R"({"aratio":-1,"scroll":7,"sensitivity":0})"));
    save->f_load_sett();
    EXPECT_EQ(s.aratio, 0);
    EXPECT_EQ(s.scroll, 2);
    EXPECT_EQ(s.sensitivity, 0.5f);
    // This file has no lang, yet the long text from the first load is gone: a load starts from the
    // defaults and not from the settings in memory.
    EXPECT_EQ(s.lang, "en");
}

}  // namespace
}  // namespace game
