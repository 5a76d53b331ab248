/*
 * Checks the developer hotkeys, screenshots, caption animation, document merge and timed routines
 * of cs_gui_dev inside a running game rig. The fixture builds the interface objects, adds the
 * component to the root beside the manager and runs one frame before it writes the player data the
 * tests watch. That data lives in statics of cs_main, so a test can change it directly and read it
 * back after stepping. Hotkeys go through the input system and need a stepped frame to act, while
 * the caption, the merge and the routines are called on the component itself.
 */
#include "game/dialogue/cs_gui_dev.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/data_folder.h"
#include "engine/input/input.h"
#include "engine/platform/gl_surface.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/core/cs_main.h"
#include "game/core/cs_save.h"
#include "game/dialogue/cs_plang.h"
#include "game/minigames/cs_book.h"
#include "tests/game/core/rig_fixture.h"

namespace game {
namespace {

using engine::object;
using obj_ref = engine::ref<object>;

// llvmpipe draws on its own worker threads; the leak checker of sanitizer runs sometimes
// crashes stopping them at exit, so these tests draw on the calling thread. Set before the
// rig is built, which may already bring GL up.
void single_threaded_gl() { setenv("LP_NUM_THREADS", "0", 0); }

// The static initialiser runs once, so a single context is created however many tests ask. The
// environment call passes 0 for overwrite, so a thread count already set outside the tests wins.
bool gl_available() {
    static const bool ok = [] {
        single_threaded_gl();
        return engine::platform::create_offscreen_context() != nullptr;
    }();
    return ok;
}

// Counts physics steps, to time the caption by them.
class step_counter : public engine::component {
public:
    void on_fixed_update() override { ++steps; }
    int steps = 0;
};

std::shared_ptr<engine::text_asset> doc(std::string text) {
    auto a = std::make_shared<engine::text_asset>();
    a->text = std::move(text);
    return a;
}

// The interface root with the tools beside the manager, the overlay and its caption, and the
// language list of the shared panels (two languages and a legend row without an entry).
class CsGuiDevTest : public testing::RigTest {
protected:
    void SetUp() override {
        single_threaded_gl();
        RigTest::SetUp();
        m = &start();
        spawn(R"({"name": "gui_white", "components": [{"type": "image"}], "children": [
            {"name": "gui_white_text", "components": [{"type": "text", "text": "New hairstyle"}]}]})")
            .set_parent(root);
        spawn(R"({"name": "gui_language", "children": [
            {"name": "row_en", "children": [{"name": "gui_lang",
               "components": [{"type": "cs_plang", "lang_code": "en"}]}]},
            {"name": "gui_lang_legend"},
            {"name": "row_ja", "children": [{"name": "gui_lang",
               "components": [{"type": "cs_plang", "lang_code": "ja"}]}]}]})")
            .set_parent(&at("gui_btns"));
        dev = &root->add<cs_gui_dev>();
        dev->gui_white = obj_ref(&at("gui_white"));
        dev->gui_white_text = obj_ref(&at("gui_white/gui_white_text"));
        // This frame runs before the partner, score and gallery values are written, so nothing the
        // components do as they start can overwrite them.
        step_frames(1);
        cs_main::player.gfref = 2;
        cs_main::girls[2].score = 10.0f;
        cs_main::sett.achievements[3] = "93020";
    }

    std::vector<std::string> data_files() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(data_dir))
            out.push_back(e.path().filename().string());
        return out;
    }
    std::vector<std::string> screenshots() const {
        std::vector<std::string> out;
        // "qx_scr.png" is exactly 10 characters long, so a file counts as a screenshot only when
        // something stands between the prefix and the extension.
        for (const std::string& f : data_files())
            if (f.rfind("qx_scr", 0) == 0 && f.size() > 10 && f.ends_with(".png")) out.push_back(f);
        return out;
    }
    void press_all() {
        // The five keys go down in the same frame. They are then released and given one more
        // frame, so a later press of one of them counts as new.
        for (const char* k : {"f10", "f11", "f7", "f2", "f6"}) hold(k);
        step_frames(1);
        for (const char* k : {"f10", "f11", "f7", "f2", "f6"}) release(k);
        step_frames(1);
    }
    // The f7 report starts with this tag, so its absence from the log shows that f7 did nothing.
    bool reported() const { return logged_containing("<index>"); }

    float overlay_alpha() { return at("gui_white").get<engine::graphic>()->colour.a; }
    engine::text& caption() { return *at("gui_white/gui_white_text").get<engine::text>(); }
    float caption_scale() { return at("gui_white/gui_white_text").transform().local_scale().x; }

    cs_main* m = nullptr;
    cs_gui_dev* dev = nullptr;
};

TEST_F(CsGuiDevTest, WithoutTheDebugFlagNoHotkeyDoesAnything) {
    const std::vector<std::string> before = data_files();
    press_all();
    step_frames(2);
    EXPECT_EQ(data_files(), before);
    EXPECT_EQ(cs_main::girls[2].score, 10.0f);
    EXPECT_EQ(cs_main::sett.achievements[3], "93020");
    EXPECT_FALSE(reported());
}

TEST_F(CsGuiDevTest, TheScoreShortcutRaisesOnlyARealPartner) {
    cs_main::debug = true;
    press("f2");
    step_frames(1);
    // The fixture sets 10, and one press adds 50.
    EXPECT_EQ(cs_main::girls[2].score, 60.0f);
    // Without a partner (or with a damaged reference) no record changes.
    for (int ref : {0, 10, -1}) {
        cs_main::player.gfref = ref;
        press("f2");
        step_frames(2);
    }
    // Record 0 exists in the array, so a shortcut that failed to treat reference 0 as "no partner"
    // would show up here.
    EXPECT_EQ(cs_main::girls[0].score, 0.0f);
    EXPECT_EQ(cs_main::girls[2].score, 60.0f);
}

TEST_F(CsGuiDevTest, TheEndingsShortcutClearsTheGalleryAndWritesTheSettings) {
    cs_main::debug = true;
    press("f6");
    step_frames(1);
    for (const std::string& a : cs_main::sett.achievements) EXPECT_EQ(a, "0");
    // The file reads back with no ending reached.
    cs_main::sett.achievements[3] = "93020";
    ASSERT_TRUE(engine::data_folder::exists(cs_save::settings_file));
    root->get<cs_save>()->f_load_sett();
    EXPECT_EQ(cs_main::sett.achievements[3], "0");
}

TEST_F(CsGuiDevTest, TheLanguageReportListsEveryEntryInOneLine) {
    cs_main::debug = true;
    press("f7");
    step_frames(1);
    // The legend row has no cs_plang and so adds no item. English is a fixed 100%, while the
    // Japanese figure is asked from f_lang_full, so the test holds however much of the content is
    // translated.
    const std::string expected = "<index>\n<item lang='en'>100%</item>\n<item lang='ja'>" +
                                 m->f_lang_full("ja") + "</item>\n</index>";
    EXPECT_TRUE(logged_containing(expected));
}

TEST_F(CsGuiDevTest, ScreenshotsGoToTheDataFolderAtTheirSizes) {
    if (!gl_available()) GTEST_SKIP() << "no EGL device for offscreen GL";
    spawn(R"({"name": "cam", "tag": "MainCamera", "components": [{"type": "camera"}]})");
    cs_main::debug = true;
    engine::input::set_screen_size({320.0f, 180.0f});
    struct row {
        const char* key;
        int width, height;
    } rows[] = {
        {"f10", 320, 180},
#if !defined(__SANITIZE_ADDRESS__)
        // Once llvmpipe has drawn an 8-sample target, the leak checker of sanitizer runs
        // crashes at exit, whatever the size; the plain builds check the rendered shot.
        {"f11", 3840, 2160},
#endif
    };
    for (const row& r : rows) {
        // Shots of the row before are deleted, so the one file found below is the one this key
        // made.
        for (const std::string& f : screenshots()) engine::data_folder::remove(f);
        press(r.key);
        step_frames(2);
        const std::vector<std::string> shots = screenshots();
        ASSERT_EQ(shots.size(), 1u) << r.key;
        const auto bytes = engine::data_folder::read_bytes(shots.front());
        ASSERT_TRUE(bytes) << r.key;
        const auto pic = engine::texture::decode(*bytes);
        ASSERT_TRUE(pic) << r.key;
        EXPECT_EQ(pic->width(), r.width) << r.key;
        EXPECT_EQ(pic->height(), r.height) << r.key;
    }
    EXPECT_FALSE(dev->rt);  // the render target is freed with the routine's end
}

// This test does not ask for GL, so the refusal has to come before any drawing. It covers a zero
// width, a negative height and a width that is too large.
TEST_F(CsGuiDevTest, ARenderedScreenshotOfABadSizeIsRefused) {
    spawn(R"({"name": "cam", "tag": "MainCamera", "components": [{"type": "camera"}]})");
    cs_main::debug = true;
    for (auto [wd, ht] : {std::pair{0, 100}, std::pair{100, -5}, std::pair{100000, 100}}) {
        dev->resWidth = wd;
        dev->resHeight = ht;
        press("f11");
        step_frames(2);
    }
    EXPECT_TRUE(screenshots().empty());
    EXPECT_TRUE(logged_containing("is refused"));
}

TEST_F(CsGuiDevTest, TheCaptionFadesInZoomsShowsAndFadesOut) {
    // At rest the overlay and the caption are invisible and nothing moves.
    EXPECT_EQ(overlay_alpha(), 0.0f);
    EXPECT_EQ(caption_scale(), 10.0f);
    EXPECT_EQ(caption().colour.a, 0.0f);
    frame_delta = 0.02f;
    step_frames(20);
    EXPECT_EQ(overlay_alpha(), 0.0f);
    // Step 0 fades in, step 1 holds the caption, and step 2 covers both the fade-out and the rest
    // after it. That is why the resting component already reads 2.
    EXPECT_EQ(dev->gui_white_step, 2);

    auto& counter = root->add<step_counter>();
    step_frames(1);
    dev->f_white_begin();
    EXPECT_EQ(caption().value, "Backpacks");
    // Returns the physics steps that passed, not the frames, because the caption advances with the
    // physics step. Each call starts counting where the phase before it ended.
    auto steps_until = [&](const std::function<bool()>& done) {
        const int from = counter.steps;
        EXPECT_TRUE(run_until(done, 2000));
        return counter.steps - from;
    };
    const int fade_in = steps_until([&] { return dev->gui_white_step == 1; });
    EXPECT_NEAR(fade_in, 91, 1);  // 90 steps up to 0.9, then the wait starts
    EXPECT_NEAR(overlay_alpha(), 0.9f, 1e-5f);
    const int zoom = steps_until([&] { return caption_scale() == 1.0f; });
    // The scale falls from 10 to 1 by about 1 a step, so 9 steps. The zoom runs inside the hold of
    // 250 steps, which leaves about 241 for the next phase.
    EXPECT_NEAR(zoom, 9, 1);
    EXPECT_NEAR(caption().colour.a, 0.9f, 1e-5f);
    const int showing = steps_until([&] { return dev->gui_white_step == 2; });
    EXPECT_NEAR(showing, 250 - zoom, 2);
    const int fade_out = steps_until([&] { return overlay_alpha() == 0.0f; });
    // The way back mirrors the fade-in: 0.9 at 0.01 a step is 90 steps. The caption then has its
    // resting scale and alpha again, ready for another start.
    EXPECT_NEAR(fade_out, 90, 2);
    EXPECT_EQ(caption_scale(), 10.0f);
    EXPECT_EQ(caption().colour.a, 0.0f);
    step_frames(10);
    EXPECT_EQ(overlay_alpha(), 0.0f);
}

TEST_F(CsGuiDevTest, TheCaptionTextCyclesThroughItsThreeTitles) {
    struct row {
        const char* before;
        const char* after;
    } rows[] = {{"New hairstyle", "Backpacks"},
                {"Backpacks", "Girlfriend's behaviors"},
                {"Girlfriend's behaviors", "New hairstyle"},
                {"Something else", "Something else"}};
    // The last row is a text outside the cycle: it stays as it is, but the animation still
    // restarts from step 0 with alpha 0.
    for (const row& r : rows) {
        caption().value = r.before;
        dev->f_white_begin();
        EXPECT_EQ(caption().value, r.after);
        EXPECT_EQ(dev->gui_white_step, 0);
        EXPECT_EQ(dev->gui_white_alpha, 0.0f);
    }
}

TEST_F(CsGuiDevTest, TheKanjiMergeWritesItsFileOnlyWhenTheDocumentsMatch) {
    auto& book = *at("gui_book").get<cs_book>();
    book.xml_kanji = doc("<index><item><uid>1</uid></item><item><uid>2</uid></item></index>");
    dev->xml_tmp = doc("<index><item>one</item></index>");
    EXPECT_FALSE(dev->f_kanji());  // too few items: nothing half-merged
    EXPECT_FALSE(engine::data_folder::exists("data1.xml"));

    // Three items for two uids are enough, and the surplus third is dropped. Markup inside an item
    // is flattened, so "t<b>w</b>o" becomes "two".
    dev->xml_tmp = doc("<index><item>one</item><item>t<b>w</b>o</item><item>x</item></index>");
    ASSERT_TRUE(dev->f_kanji());
    const auto text = engine::data_folder::read_text("data1.xml");
    ASSERT_TRUE(text);
    pugi::xml_document out;
    ASSERT_TRUE(out.load_string(text->c_str()));
    std::vector<std::string> merged;
    for (pugi::xml_node item : out.child("index").children("item"))
        merged.push_back(item.child("cz").child("text").text().get());
    EXPECT_EQ(merged, (std::vector<std::string>{"one", "two"}));
    EXPECT_STREQ(out.child("index").first_child().child("uid").text().get(), "1");

    book.xml_kanji.reset();
    EXPECT_FALSE(dev->f_kanji());
}

TEST_F(CsGuiDevTest, TheCanvasLeavesTheCameraAndGoesOutAfterFiveSeconds) {
    object& cam = spawn(R"({"name": "cam", "tag": "MainCamera", "position": [0, 2, 0],
        "components": [{"type": "camera"}],
        "children": [{"name": "360", "position": [0, 0, 1]}]})");
    object& canvas = *cam.find_child("360");
    dev->start_routine(dev->f_360_canvas());
    // No frame has been stepped yet, so the routine has to detach the canvas as soon as it is
    // started. The world position is kept: camera (0, 2, 0) plus local (0, 0, 1) gives (0, 2, 1).
    EXPECT_EQ(canvas.parent(), nullptr);
    EXPECT_EQ(canvas.transform().position(), engine::vec3(0, 2, 1));
    step_seconds(4.9f);
    EXPECT_TRUE(canvas.active_self());
    // The two checks stand at 4.9 s and 5.1 s, one on either side of the limit.
    step_seconds(0.2f);
    EXPECT_FALSE(canvas.active_self());
}

TEST_F(CsGuiDevTest, TheSecondsCounterCountsWhileItsObjectLives) {
    dev->start_routine(dev->f_time_counter());
    // The extra 0.05 s keeps the check clear of the third tick, so rounding in the step times
    // cannot turn 3 into 2.
    step_seconds(3.05f);
    EXPECT_EQ(dev->seconds, 3);
}

}  // namespace
}  // namespace game
