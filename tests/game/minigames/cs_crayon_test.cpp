/*
 * Checks the crayon page from opening to saving, on 512 x 512 textures built in memory. SetUp
 * spawns the page from JSON, gives it a known picture with outlines, and opens it with f_activate.
 * From there a test either puts a finished drawing into save_scr and calls f_score, or moves a
 * simulated pointer and lets frames paint into the same texture. The score left in final_score
 * then decides what f_save does, so scoring has to come before saving. The save tests add an easel
 * object and follow the drawing through the file tuzk_draw.png to the texture shown there.
 */
#include "game/minigames/cs_crayon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/data_folder.h"
#include "engine/data/png.h"
#include "engine/render/texture.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "game/core/cs_main.h"
#include "game/minigames/cs_img_load.h"
#include "tests/game/minigames/minigame_fixture.h"

namespace game::testing {
namespace {

// The toolbar order matters to the eraser test, which reads the children's heights as crayon,
// crayon_red, eraser. The image colours matter too, because picking a child makes its colour the
// active one, with opaque white turned into the eraser.
const char* page_json = R"({
  "name": "gui_crayon",
  "components": [{"type": "cs_crayon", "gui_draw": "gui_crayon/gui_draw"}],
  "children": [
    {"name": "gui_draw", "active": false, "components": [{"type": "raw_image"}]},
    {"name": "gui_outlines", "components": [{"type": "raw_image"}]},
    {"name": "gui_base", "children": [{"name": "gui_preview", "children": [
      {"name": "gui_colored", "components": [{"type": "raw_image"}]},
      {"name": "gui_outlines", "components": [{"type": "raw_image"}]}]}]},
    {"name": "gui_toolbar", "children": [
      {"name": "crayon", "components": [{"type": "image", "colour": "#000000FF"},
                                        {"type": "rect_transform", "anchored_position": [0, 0]}]},
      {"name": "crayon_red", "components": [{"type": "image", "colour": "#FF0000FF"},
                                            {"type": "rect_transform", "anchored_position": [90, 0]}]},
      {"name": "eraser", "components": [{"type": "image", "colour": "#FFFFFFFF"},
                                        {"type": "rect_transform", "anchored_position": [180, 0]}]}]},
    {"name": "gui_info", "children": [{"name": "gui_text", "components": [{"type": "text"}]}]}]})";

using tex = std::shared_ptr<engine::texture>;

tex blank() {
    auto t = std::make_shared<engine::texture>(512, 512);
    std::fill(t->raw().begin(), t->raw().end(), std::uint8_t(0));
    return t;
}
// The row stride is fixed at 512, so this suits textures from blank() and no other width. The
// rectangle has to lie inside the texture and c has to hold four bytes, as neither is checked.
void fill(engine::texture& t, int x0, int y0, int w, int h, std::vector<std::uint8_t> c) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            for (int i = 0; i < 4; ++i)
                t.raw()[(std::size_t(y) * 512 + std::size_t(x)) * 4 + i] = c[i];
}
std::vector<std::uint8_t> pixel_at(const engine::texture& t, int x, int y) {
    const std::uint8_t* p =
        &t.raw()[(std::size_t(y) * std::size_t(t.width()) + std::size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}
const std::vector<std::uint8_t> red{255, 0, 0, 255};
const std::vector<std::uint8_t> black{0, 0, 0, 255};
const std::vector<std::uint8_t> clear{0, 0, 0, 0};

class CsCrayonTest : public MinigameTest {
protected:
    void SetUp() override {
        MinigameTest::SetUp();
        // The picture: a red square of 100 x 100 inside the scored area; outlines a black frame
        // with a half-transparent grey inside it.
        reference = blank();
        // 100 x 100 gives 10,000 reference pixels, so 100 missing pixels cost one percent.
        fill(*reference, 200, 200, 100, 100, red);
        outlines = blank();
        // Covers x 196 to 303 and y 196 to 199, ending just above the red square's first row at y
        // 200.
        fill(*outlines, 196, 196, 108, 4, black);
        fill(*outlines, 250, 250, 10, 10, {128, 128, 128, 128});
        page = spawn(page_json).get<cs_crayon>();
        // All three samples are the same pair, so the results do not depend on which one the page
        // uses.
        page->spr_sample1 = page->spr_sample2 = page->spr_sample3 = outlines;
        page->spr_sample1_col = page->spr_sample2_col = page->spr_sample3_col = reference;
        cs_main::gui_state = "crayon";
        page->f_activate();
    }
    // The drawing stays in save_scr after scoring, so a following f_save works on the same pixels
    // and on the score just computed.
    int score_of(const tex& drawing) {
        page->save_scr = drawing;
        page->f_score();
        return page->final_score;
    }
    // The reference with n of its pixels left blank.
    tex copy_missing(int n) {
        tex d = blank();
        d->raw() = reference->raw();
        // Clears row by row from the top left corner of the square: 1000 empties the first ten
        // rows, 950 empties nine rows and half of the tenth. n must not exceed 10,000, or the
        // clearing runs on below the square.
        for (int i = 0; i < n; ++i) fill(*d, 200 + i % 100, 200 + i / 100, 1, 1, clear);
        return d;
    }
    int arts() const { return cs_main::player.skills[1]; }

    tex reference, outlines;
    cs_crayon* page = nullptr;
};

// With 950 pixels missing, 9,050 of 10,000 remain, which is 90.5 and is expected to round up to
// 91. The last row adds 200 x 100 = 20,000 red pixels clear of the square: 10,000 right less
// 20,000 stray is -10,000, or -100 percent, so a score can go below zero.
TEST_F(CsCrayonTest, TheScoreCountsTheReferencesPixelsAndPaintOutsideIt) {
    EXPECT_EQ(ui::text_of(w().find("gui_crayon/gui_info/gui_text")), "0 %");
    struct row {
        const char* what;
        tex drawing;
        int score;
    } rows[] = {
        {"blank", blank(), 0},
        {"the reference", copy_missing(0), 100},
        {"a tenth missing", copy_missing(1000), 90},
        {"near enough", copy_missing(950), 91},
        {"and paint outside",
         [&] {
             tex d = copy_missing(0);
             fill(*d, 90, 40, 200, 100, red);
             return d;
         }(),
         -100},
    };
    for (const row& r : rows) EXPECT_EQ(score_of(r.drawing), r.score) << r.what;
    EXPECT_EQ(ui::text_of(w().find("gui_crayon/gui_info/gui_text")), "-100 %");

    // Without an opaque pixel in the scored area there is nothing to score.
    page->spr_colored = blank();
    // The drawing still holds 10,000 red pixels here; with no reference pixels to divide by, the
    // expected result is 0.
    EXPECT_EQ(score_of(copy_missing(0)), 0);
}

// The limit is strict: 90 earns nothing, 91 earns 5. The 100 that follows in the same opening adds
// nothing more, and f_activate makes the reward available again.
TEST_F(CsCrayonTest, ArtsRiseOnceAnOpeningAboveNinety) {
    const int before = arts();
    score_of(copy_missing(1000));  // exactly 90
    EXPECT_EQ(arts(), before);
    score_of(copy_missing(950));
    score_of(copy_missing(0));
    EXPECT_EQ(arts(), before + 5);
    page->f_activate();
    score_of(copy_missing(0));
    EXPECT_EQ(arts(), before + 10);
}

TEST_F(CsCrayonTest, AHeldPointerStampsTheCrayonAndTheReleaseScores) {
    // 1920 x 1080: drawing pixel = (x / 2, (y - 28) / 2).
    mouse(engine::vec2(400, 428));
    hold("mouse 0");
    step_frames(1);
    // Bound once and read after later frames, which works because strokes paint into the existing
    // texture instead of replacing it.
    const engine::texture& d = *page->save_scr;
    // The pointer maps to (400 / 2, (428 - 28) / 2) = (200, 200). A brush of 16 reaches from 8
    // below the centre to 7 above it, so 192 and 207 are painted and 208 is not.
    EXPECT_EQ(pixel_at(d, 192, 192), black);
    EXPECT_EQ(pixel_at(d, 207, 207), black);
    EXPECT_EQ(pixel_at(d, 208, 200), clear);
    EXPECT_TRUE(page->mouse_down);

    // A fast stroke is filled between its two points.
    mouse(engine::vec2(600, 428));
    step_frames(1);
    // The second point is (300, 200). The stamps alone cover x 192 to 207 and 292 to 307, so 240
    // can be black only through the fill between them.
    EXPECT_EQ(pixel_at(d, 240, 200), black);
    EXPECT_EQ(pixel_at(d, 300, 200), black);

    // Leaving the paintable area breaks it: no fill on the way back in.
    mouse(engine::vec2(100, 428));
    step_frames(1);
    mouse(engine::vec2(800, 628));
    step_frames(1);
    EXPECT_EQ(pixel_at(d, 400, 300), black);
    // (350, 250) is halfway between the last painted point (300, 200) and the new one (400, 300),
    // so it would be black if the two had been joined.
    EXPECT_EQ(pixel_at(d, 350, 250), clear);

    release("mouse 0");
    step_frames(1);
    EXPECT_FALSE(page->mouse_down);
    EXPECT_LT(page->final_score, 0);  // black is not the picture's red
    EXPECT_EQ(ui::text_of(w().find("gui_crayon/gui_info/gui_text")),
              std::to_string(page->final_score) + " %");
}

TEST_F(CsCrayonTest, TheWhiteCrayonErasesWithTheLargerBrush) {
    engine::object* bar = w().find("gui_crayon/gui_toolbar");
    page->f_crayon(engine::ref<engine::object>(bar->find_child("eraser")));
    EXPECT_EQ(page->active_color, engine::colour::clear);
    EXPECT_EQ(page->brush_size, 32);
    std::vector<float> heights;
    for (engine::object* c : bar->children()) heights.push_back(ui::anchored_position(c).y);
    // The chosen crayon sits at height 0 and the others at -80, in the order of the children.
    EXPECT_EQ(heights, (std::vector<float>{-80, -80, 0}));

    page->save_scr = copy_missing(0);
    // f_paint takes drawing pixels, not screen coordinates. With a brush of 32 the stamp covers
    // 234 to 265, so 233 keeps its red.
    page->f_paint(engine::vec2(250, 250));
    EXPECT_EQ(pixel_at(*page->save_scr, 234, 234), clear);
    EXPECT_EQ(pixel_at(*page->save_scr, 233, 250), red);

    // Going back to a coloured crayon has to restore the smaller brush as well as the colour.
    page->f_crayon(engine::ref<engine::object>(bar->find_child("crayon_red")));
    EXPECT_EQ(page->brush_size, 16);
    EXPECT_EQ(page->active_color, engine::colour::red);
}

class CsCrayonSaveTest : public CsCrayonTest {
protected:
    void SetUp() override {
        CsCrayonTest::SetUp();
        easel = &spawn(R"({"name": "canvas_easel",
          "components": [{"type": "cs_img_load"}, {"type": "raw_image"}]})");
    }
    // Returns a plain pointer that owns nothing, null while the easel has no picture. The cast
    // assumes that runtime_texture holds an engine::texture.
    const engine::texture* shown() {
        return static_cast<const engine::texture*>(
            easel->get<engine::raw_image>()->runtime_texture.get());
    }
    engine::object* easel = nullptr;
};

TEST_F(CsCrayonSaveTest, FromNinetyTheOutlinedDrawingGoesToTheEasel) {
    // 8,900 of 10,000 pixels give 89, one short of what saving needs. Saving accepts exactly 90,
    // while the arts reward needs more than 90.
    score_of(copy_missing(1100));  // 89
    page->f_save();
    EXPECT_FALSE(engine::data_folder::exists("tuzk_draw.png"));

    score_of(copy_missing(1000));  // 90
    page->f_save();
    ASSERT_TRUE(engine::data_folder::exists("tuzk_draw.png"));
    const engine::texture* t = shown();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 512);
    EXPECT_EQ(pixel_at(*t, 250, 198), black);  // outline over the red
    EXPECT_EQ(pixel_at(*t, 280, 280), red);    // the drawing
    // The grey outline has alpha 128, so red becomes 255 * (127 / 255) + 128 = 255, green and blue
    // 0 + 128 = 128, and alpha 127 + 128 = 255. The outline's colour is added as it is, without
    // being multiplied by its alpha again.
    EXPECT_EQ(pixel_at(*t, 255, 255),
              (std::vector<std::uint8_t>{255, 128, 128, 255}));  // d(1 - a) + o
    EXPECT_EQ(pixel_at(*t, 10, 10), clear);

    easel->get<cs_img_load>()->f_delete();
    EXPECT_FALSE(engine::data_folder::exists("tuzk_draw.png"));
    // Compares pointers, so even replacing the texture with an equal copy would fail.
    EXPECT_EQ(shown(), t);  // the picture stays on the easel
}

TEST_F(CsCrayonSaveTest, AFailedWriteIsLoggedAndTheEaselKeepsItsPicture) {
    // A directory that already has the file's name makes the write fail, while the score of 100
    // makes sure that f_save gets as far as trying.
    std::filesystem::create_directory(engine::data_folder::root() / "tuzk_draw.png");
    score_of(copy_missing(0));
    page->f_save();
    EXPECT_TRUE(logged_containing("could not be saved"));
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(CsCrayonSaveTest, AnUnreadableOrHugeFileCountsAsNoFile) {
    // A valid image of 5000 x 1 pixels: the file is small, so it is the width that has to get it
    // turned down.
    const std::vector<std::uint8_t> huge_pixels(5000 * 4, 255);
    const std::vector<std::vector<std::uint8_t>> files = {
        {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'},
        engine::png::encode(huge_pixels, 5000, 1),
    };
    for (const auto& bytes : files) {
        // Stops the test if the encoder returned nothing, since an empty file would no longer
        // exercise the size limit.
        ASSERT_FALSE(bytes.empty());
        ASSERT_TRUE(engine::data_folder::write_bytes("tuzk_draw.png", bytes));
        easel->get<cs_img_load>()->f_load();
        EXPECT_EQ(shown(), nullptr);
    }
    EXPECT_TRUE(logged_containing("tuzk_draw.png"));
}

TEST_F(CsCrayonTest, OpeningSpendsTheSpotsStaminaAndStartsBlank) {
    engine::object& spot = spawn(R"({"name": "trigger_draw",
      "components": [{"type": "cs_action", "action": "draw", "stamina": 3}]})");
    cs_main::date_spot = engine::ref<engine::object>(&spot);
    cs_main::player.stamina = 10;
    // Scoring 100 first makes the reset visible: without it, the zero score and blank drawing
    // checked below could be left over from SetUp.
    score_of(copy_missing(0));
    page->f_activate();
    EXPECT_EQ(cs_main::player.stamina, 7);
    EXPECT_EQ(page->final_score, 0);
    EXPECT_EQ(pixel_at(*page->save_scr, 250, 250), clear);
    EXPECT_TRUE(w().find("gui_crayon/gui_draw") != nullptr);
    page->f_save();  // the last page's score does not carry over
    EXPECT_FALSE(engine::data_folder::exists("tuzk_draw.png"));
}

}  // namespace
}  // namespace game::testing
