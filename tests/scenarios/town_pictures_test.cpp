// The sample town's pictures: every picture the content names is there, no screen of the game
// falls back to the missing-picture box, and the travel map names its places in the player's
// language, marks where the player is and lights the place under the pointer.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/source_dir.h"
#include "engine/input/input.h"
#include "engine/platform/gl_surface.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/resource/resources.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_painter.h"
#include "game/core/cs_gui_create.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/core/cs_map.h"
#include "game/dialogue/cs_message.h"
#include "game/registry.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Checks the sample town's pictures and labels from two sides: the content's files are read for
// the paths they name, and the running game is taken from boot to the title and on through its
// screens. The tests that run the game wait on the loader before touching a new scene, since the
// panels they read are looked up in the world as it stands. Language and place are changed from
// outside the map panel, so it is closed and opened again before its labels or marker are read.
class TownPicturesTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
    }

    // Idle takes both signs: no load kind pending and the loading screen's alpha at exactly -1.
    // The loader object must already exist, as it is used without a check.
    bool idle() {
        return cs_loader::load_kind.empty() &&
               w().find("loader")->get<cs_loader>()->gui_loading_alpha == -1.0f;
    }
    // Idleness alone could still describe the scene being left, so the named scene must be loaded
    // as well. Gives false when the limit of 600 runs out.
    bool arrive(const char* scene) {
        return run_until([&] { return idle() && w().is_scene_loaded(scene); }, 600);
    }
    bool travel(const char* scene) {
        cs_loader::f_travel(scene);
        return arrive(scene);
    }
    engine::object& map_panel() { return *w().find("gui_main")->find_child("gui_map"); }
    // Switching the panel off first makes the second call a real activation even when the map was
    // already open. The map is left open, one frame on.
    void reopen_map() {
        map_panel().set_active(false);
        map_panel().set_active(true);
        step_frames(1);
    }
    // The button and its gui_text child must exist; only a missing text component gives an empty
    // string.
    std::string label(const std::string& button) {
        auto* t = map_panel().find_child(button + "/gui_text")->get<engine::text>();
        return t ? t->value : std::string();
    }
};

// Every picture path the content's scenes and templates name, and the item and hair pictures
// the item and hair documents call for.
std::set<std::string> named_pictures() {
    std::set<std::string> out;
    const fs::path content = engine::source_dir() / "content";
    for (const char* folder : {"templates", "scenes"})
        for (const auto& e : fs::recursive_directory_iterator(content / folder)) {
            if (e.path().extension() != ".json") continue;
            std::ifstream in(e.path());
            std::stringstream text;
            text << in.rdbuf();
            // The whole file is searched as plain text, so a path counts wherever it sits in the
            // JSON. With the opening quote at 10 and the closing one at 20, the piece taken starts
            // at 11 and is 9 long, which drops both quotes.
            const std::string s = text.str();
            // String values that are sprite paths: "sprites/...".
            for (std::size_t at = s.find("\"sprites/"); at != std::string::npos;
                 at = s.find("\"sprites/", at + 1))
                out.insert(s.substr(at + 1, s.find('"', at + 1) - at - 1));
        }
    // Each document's uids become picture names by prefix: a uid of 12 in the hair document gives
    // "hair/hair_12", and in any of the other four "item/i12".
    const struct {
        const char* doc;
        const char* prefix;
    } docs[] = {{"items", "item/i"},
                {"clothes", "item/i"},
                {"underwear", "item/i"},
                {"food", "item/i"},
                {"hair", "hair/hair_"}};
    for (const auto& d : docs) {
        pugi::xml_document x;
        x.load_file((content / "xml" / (std::string(d.doc) + ".xml")).c_str());
        for (pugi::xml_node item : x.child("index").children("item"))
            out.insert(d.prefix + std::string(item.child_value("uid")));
    }
    // Being a set, it holds a picture named in several places once, so it is loaded and reported
    // once.
    return out;
}

TEST_F(TownPicturesTest, EveryPictureTheContentNamesIsThere) {
    const std::set<std::string> named = named_pictures();
    // Guards the loop below, which would pass without checking anything if the content folder gave
    // no names.
    ASSERT_GT(named.size(), 50u);
    // Names are gathered instead of failing at the first, so one run lists every missing picture.
    std::string missing;
    for (const std::string& p : named)
        if (!engine::resources::load<engine::sprite>(p)) missing += " " + p;
    EXPECT_TRUE(missing.empty()) << "missing pictures (make them with tools/make_icons.py):"
                                 << missing;
}

TEST_F(TownPicturesTest, TitleCreationMapAndEverySceneDrawWithoutAPlaceholder) {
    // Static, so the context is asked for once per process and the answer kept. Without one
    // nothing can be captured, and the test is skipped, not failed.
    static const bool gl = engine::platform::create_offscreen_context() != nullptr;
    if (!gl) GTEST_SKIP() << "no offscreen GL";
    auto& rs = w().system<engine::render_system>();
    // The two frames let the last tap or scene change reach the screen before it is captured. The
    // assertion leaves only this lambda, so after a failed capture the test goes on to the next
    // screen.
    const auto draw = [&](const char* what) {
        step_frames(2);
        ASSERT_NE(rs.capture_screen(), nullptr) << what;
    };
    ASSERT_TRUE(load_scene("boot"));
    ASSERT_TRUE(arrive("scene_start"));
    step_frames(20);
    draw("title");
    // A new game with a partner: the player's looks, then the girl's.
    ASSERT_TRUE(tap_ui("gui_main/gui_title/gui_main_menu/btn_new_game"));
    ASSERT_TRUE(tap_ui("gui_main/gui_title/gui_pre/gui_mode0"));
    ASSERT_TRUE(tap_ui("gui_main/gui_title/gui_pre/btn_ok"));
    draw("the player's looks");
    ASSERT_TRUE(tap_ui("gui_main/gui_title/gui_create/btn_ok"));
    draw("the girl's looks");
    // Travel is called directly from the creation screen, so the new game need not be finished
    // first.
    for (const char* scene :
         {"scene_apart", "scene_school", "scene_jinja", "scene_park", "scene_akihabara"}) {
        ASSERT_TRUE(travel(scene)) << scene;
        draw(scene);
        reopen_map();
        draw("the map");
        // Closed again so that the next scene's own picture is taken without the map over it.
        map_panel().set_active(false);
    }
    // Read once after all the captures, so a fallback on any of the screens above shows up here.
    std::string fell_back;
    for (const std::string& p : engine::missing_pictures()) fell_back += " " + p;
    EXPECT_TRUE(fell_back.empty()) << "drawn as placeholders:" << fell_back;
}

TEST_F(TownPicturesTest, TheMapNamesEachPlaceInTheLanguageAndMarksWhereThePlayerIs) {
    ASSERT_TRUE(load_scene("boot"));
    ASSERT_TRUE(arrive("scene_start"));
    ASSERT_TRUE(travel("scene_park"));
    const struct {
        const char* button;
        const char* key;
        const char* en;
        const char* ja;
    } rows[] = {
        {"obj_btn_home", "map_home", "Home", "家"},
        {"obj_btn_school", "map_school", "School", "学校"},
        {"obj_btn_jinja", "map_jinja", "Shrine", "神社"},
        {"obj_btn_park", "map_park", "Park", "公園"},
        {"obj_btn_akihabara", "map_akihabara", "Shopping street", "商店街"},
    };
    // The map is reopened after each change of language, before its labels are read.
    for (const char* lang : {"en", "ja"}) {
        cs_main::sett.lang = lang;
        reopen_map();
        for (const auto& r : rows) {
            // Two checks, because each misses something: the game's own lookup ties the button to
            // its key, but would agree with a wrong translation, which the literal names catch.
            EXPECT_EQ(label(r.button), cs_message::f_gui_string(r.key)) << lang << " " << r.key;
            EXPECT_EQ(label(r.button), std::string(lang) == "en" ? r.en : r.ja) << lang;
        }
    }
    // The marker stands over the place the player is in, and moves with the player.
    const auto marker_x = [&] {
        // Only x is compared, since the marker stands above its button and their heights may
        // differ.
        return map_panel()
            .find_child("map_you")
            ->get<engine::rect_transform>()
            ->anchored_position.x;
    };
    const auto button_x = [&](const char* b) {
        return map_panel().find_child(b)->get<engine::rect_transform>()->anchored_position.x;
    };
    EXPECT_TRUE(map_panel().find_child("map_you")->active_self());
    EXPECT_EQ(marker_x(), button_x("obj_btn_park"));
    // Closed before leaving, so the reopening in the school places the marker afresh.
    map_panel().set_active(false);
    ASSERT_TRUE(travel("scene_school"));
    reopen_map();
    EXPECT_EQ(marker_x(), button_x("obj_btn_school"));
}

TEST_F(TownPicturesTest, ThePlaceUnderThePointerIsLitAndOnlyThatOne) {
    ASSERT_TRUE(load_scene("boot"));
    ASSERT_TRUE(arrive("scene_start"));
    ASSERT_TRUE(travel("scene_park"));
    reopen_map();
    // Lit means both the glow switched on and the button grown beyond its normal size; either one
    // alone does not count.
    const auto lit = [&](const char* b) {
        engine::object* button = map_panel().find_child(b);
        return button->find_child("gui_glow")->active_self() &&
               button->transform().local_scale().x > 1.0f;
    };
    // The centre is taken in the button's own rectangle and then turned into a screen point, which
    // is what the pointer needs.
    const auto centre_of = [&](const char* b) {
        const engine::rect_frame f = engine::frame_of(*map_panel().find_child(b));
        return f.screen_point(f.local.center());
    };
    mouse(centre_of("obj_btn_jinja"));
    step_frames(2);
    EXPECT_TRUE(lit("obj_btn_jinja"));
    for (const char* other :
         {"obj_btn_home", "obj_btn_school", "obj_btn_park", "obj_btn_akihabara"})
        EXPECT_FALSE(lit(other)) << other;
    // Moving straight from one place to another also shows that the first goes dark again.
    mouse(centre_of("obj_btn_home"));
    step_frames(2);
    EXPECT_TRUE(lit("obj_btn_home"));
    EXPECT_FALSE(lit("obj_btn_jinja"));
    // Between the places nothing is lit.
    mouse(engine::vec2(2.0f, 2.0f));
    step_frames(2);
    EXPECT_FALSE(lit("obj_btn_home"));
}

TEST_F(TownPicturesTest, EachCreationRowSaysWhatItChoosesAndShowsItsOptions) {
    ASSERT_TRUE(load_scene("boot"));
    ASSERT_TRUE(arrive("scene_start"));
    step_frames(20);
    ASSERT_TRUE(tap_ui("gui_main/gui_title/gui_main_menu/btn_new_game"));
    ASSERT_TRUE(tap_ui("gui_main/gui_title/gui_pre/gui_mode0"));
    ASSERT_TRUE(tap_ui("gui_main/gui_title/gui_pre/btn_ok"));
    engine::object& title = *w().find("gui_main/gui_title");
    const struct {
        const char* row;
        const char* en;
        const char* ja;
    } rows[] = {
        {"gui_create_menu/create_girl/row_body", "Body", "体型"},
        {"gui_create_menu/create_girl/row_hair", "Hair", "髪型"},
        {"gui_create_menu/create_girl/row_hcolor", "Hair colour", "髪の色"},
        {"gui_create_menu/create_girl/row_eyes", "Eyes", "目"},
        {"gui_create_menu/create_girl/row_ecolor", "Eye colour", "目の色"},
        {"gui_create_menu/create_pillow", "Cover", "カバー"},
        {"gui_create_chara/gui_partner", "Partner", "パートナー"},
    };
    const auto legend = [&](const char* row) {
        return title.find_child(std::string(row) + "/gui_legend")->get<engine::text>()->value;
    };
    for (const auto& r : rows) EXPECT_EQ(legend(r.row), r.en) << r.row;
    // The title stays open here, so the legends are refreshed by the restore call instead of by
    // reopening a panel.
    cs_main::sett.lang = "ja";
    title.get<cs_gui_create>()->f_array_restore(0);
    for (const auto& r : rows) EXPECT_EQ(legend(r.row), r.ja) << r.row;
    // Every option shows a picture (a thumbnail) or its colour (a swatch), not a number.
    for (const auto& r : rows)
        for (engine::object* b : title.find_child(r.row)->children()) {
            // True only for names that begin with "btn_", so the legend and other children of the
            // row are passed over.
            if (b->name.rfind("btn_", 0) != 0) continue;
            auto* img = b->get<engine::image>();
            ASSERT_NE(img, nullptr) << b->name;
            // A plain white image without a sprite is the one case that fails: it would show the
            // player nothing to choose by.
            EXPECT_TRUE(!img->sprite.empty() || img->colour != engine::colour::white)
                << r.row << "/" << b->name;
            // An option need not have a text child, but one that does must leave it empty.
            if (engine::object* t = b->find_child("gui_text")) {
                EXPECT_EQ(t->get<engine::text>()->value, "") << r.row << "/" << b->name;
            }
        }
}

}  // namespace
}  // namespace game
