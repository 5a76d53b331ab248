// The interface rig's shared panels in the sample content, driven through their own controls:
// the title's settings and language list, and the pages that fill their labels when they
// open (grades, status).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/data_folder.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "engine/ui/text.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_gui_btns.h"
#include "game/registry.h"

namespace game {
namespace {

using engine::object;

// Starts each test from the boot scene and reaches controls by their hierarchy path, judging a
// panel by whether it is active and a page by the text of its labels. The first test is one chain
// of taps from title to settings to the language list and back, so each step needs the panel
// opened by the step before. The second opens its pages by direct calls on the manager and so does
// not wait for the title menu.
class RigPanelsTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
        use_content("content");
        ASSERT_TRUE(load_scene("boot"));
    }

    // An absent path and an object under an inactive parent both give false. Each path a test
    // expects hidden is therefore also expected shown at another point of the same test, which
    // proves the path itself is right.
    bool shown(const std::string& path) {
        object* o = w().find(path);
        return o && o->active_in_hierarchy();
    }
    // For a missing object or text component the returned string carries the path, so a failed
    // equality check prints which label was not found.
    std::string text_at(const std::string& path) {
        object* o = w().find(path);
        const auto* t = o ? o->get<engine::text>() : nullptr;
        return t ? t->value : "<no label at " + path + ">";
    }
    // Ready means no load is pending, the loading overlay's alpha rests at exactly -1 and the menu
    // is active. The loader is used without a null check, so the boot scene must be loaded first.
    bool on_title_menu() {
        auto* loader = w().find("loader")->get<cs_loader>();
        return cs_loader::load_kind.empty() && loader->gui_loading_alpha == -1.0f &&
               shown("gui_main/gui_title/gui_main_menu");
    }
};

TEST_F(RigPanelsTest, TheTitlesSettingsAndLanguageListWorkThroughTheirButtons) {
    ASSERT_TRUE(run_until([&] { return on_title_menu(); }, 300));
    const std::string sett = "gui_main/gui_btns/gui_settings/";
    const std::string lang = "gui_main/gui_btns/gui_language/";

    ASSERT_TRUE(tap_ui("gui_main/gui_title/gui_sett_btn"));
    ASSERT_TRUE(shown(sett));
    EXPECT_FALSE(shown("gui_main/gui_title/gui_main_menu"));
    for (const char* row : {"btn_movement", "btn_ratio", "btn_shadows", "btn_music", "btn_scroll",
                            "btn_aa", "btn_vsync", "btn_fps", "btn_sensitivity", "btn_language"})
        EXPECT_NE(text_at(sett + row + "/gui_text"), "") << row;
    // The label is compared with its own earlier text, so the test holds whichever way the setting
    // starts: from "On", one tap must leave "Off" and a false setting.
    const std::string music = text_at(sett + "btn_music/gui_text");
    ASSERT_TRUE(tap_ui(sett + "btn_music"));
    EXPECT_NE(text_at(sett + "btn_music/gui_text"), music);
    EXPECT_EQ(text_at(sett + "btn_music/gui_text"), cs_main::sett.music ? "On" : "Off");

    ASSERT_TRUE(tap_ui(sett + "btn_language"));
    ASSERT_TRUE(shown(lang));
    EXPECT_FALSE(shown(sett));
    EXPECT_NE(text_at(lang + "gui_lang_legend/gui_text"), "");
    EXPECT_EQ(text_at(lang + "lang_en/gui_lang"), "English (100%)");
    EXPECT_EQ(text_at(lang + "lang_ja/gui_lang"), "日本語 (4%)");
    // The choice reaches the settings record on this tap, before the list's own button is pressed;
    // that button only has to lead back to the settings panel.
    ASSERT_TRUE(tap_ui(lang + "lang_ja"));
    EXPECT_EQ(cs_main::sett.lang, "ja");
    EXPECT_EQ(cs_main::sett.langfull, "日本語");
    ASSERT_TRUE(tap_ui(lang + "btn_ok"));
    EXPECT_TRUE(shown(sett));
    // The list shows name and percentage in one label, "日本語 (4%)", while the settings row splits
    // them over two.
    EXPECT_EQ(text_at(sett + "btn_language/gui_text"), "日本語");
    EXPECT_EQ(text_at(sett + "btn_language/gui_percent"), "4%");

    ASSERT_TRUE(tap_ui(sett + "btn_save"));
    EXPECT_FALSE(shown(sett));
    EXPECT_TRUE(shown("gui_main/gui_title/gui_main_menu"));
    EXPECT_TRUE(engine::data_folder::read_bytes("savesett.dat").has_value());
}

TEST_F(RigPanelsTest, TheGradesAndStatusPagesFillEveryLabel) {
    step_frames(1);
    cs_main* m = cs_main::manager();
    ASSERT_NE(m, nullptr);
    // The name is set before the page opens because the labels are filled on opening.
    cs_main::player.pname = "Aoi";
    m->gui_btns->get<cs_gui_btns>()->f_activate("grades");
    const std::string g = "gui_main/gui_btns/gui_grades/";
    EXPECT_TRUE(shown(g));
    EXPECT_EQ(text_at(g + "gui_name0"), "Aoi");
    for (const char* label : {"gui_header/gui_text", "gui_weekdays", "gui_scores0", "gui_scores3"})
        EXPECT_NE(text_at(g + label), "") << label;

    m->f_stats_success("stats_player");
    const std::string s = "gui_main/gui_stats/stats_";
    EXPECT_TRUE(shown(s + "left/player"));
    EXPECT_FALSE(shown(s + "left/chara"));
    EXPECT_FALSE(shown(s + "right/gui_hint"));
    EXPECT_EQ(text_at(s + "right/gui_text"), "Aoi");
    for (const char* label :
         {"left/gui_title", "left/player/panel1/gui_title", "left/player/panel1/skill5/gui_legend",
          "left/player/panel1/skill5/gui_text", "left/player/panel2/stats_drink"})
        EXPECT_NE(text_at(s + label), "") << label;

    // The stats page is still open from the player's view, so this call must switch sides by
    // itself: all three visibility checks flip.
    m->f_stats_success("stats_pillow");
    EXPECT_TRUE(shown(s + "left/chara"));
    EXPECT_FALSE(shown(s + "left/player"));
    EXPECT_TRUE(shown(s + "right/gui_hint"));
    for (const char* label : {"left/chara/panel1/gui_title", "left/chara/panel2/stats_score",
                              "left/chara/panel2/stats_likes_text"})
        EXPECT_NE(text_at(s + label), "") << label;
    EXPECT_FALSE(logged_containing("names no object"));
}

}  // namespace
}  // namespace game
