/*
 * Paints small canvases through render_system on an offscreen GL context, reads the screen back as
 * a texture and judges it by pixel colour. The path in both tests is the same: set a 320 x 180
 * screen, spawn a canvas from JSON, step frames so that it is painted, then capture. Anchors at
 * one half therefore fall on x = 160 and y = 90. Without a GL context or a font the tests are
 * skipped.
 */
#include "engine/ui/ui_painter.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/platform/gl_surface.h"
#include "engine/render/render_system.h"
#include "engine/render/text_raster.h"
#include "engine/render/texture.h"
#include "engine/testing/world_test.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

class UiPainterTest : public world_test {
protected:
    // How many pixels of the block are lit (text is drawn white on the black screen).
    static int lit(const texture& t, int x0, int y0, int x1, int y1) {
        // The block is half-open: x1 and y1 are left out, so blocks that share an edge count no
        // pixel twice. Only red is compared, so yellow and magenta count as lit too, while pure
        // green does not.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (t.get_pixel(x, y).r > 0.5f) ++n;
        return n;
    }
};

TEST_F(UiPainterTest, LabelsDrawTheirTextInsideTheirRectangleLatinAndJapanese) {
    // Static, so the context is asked for once even when this test is repeated within one process.
    static const bool gl = platform::create_offscreen_context() != nullptr;
    if (!gl || !text_raster::available()) GTEST_SKIP() << "no offscreen GL or no font";
    input::set_screen_size(vec2(320, 180));
    // Two labels: one in the lower left quarter, one in the upper right.
    spawn(R"({"name": "gui", "components": [{"type": "canvas"}], "children": [
        {"name": "latin", "components": [
            {"type": "rect_transform", "anchor_min": [0, 0], "anchor_max": [0.5, 0.5],
             "pivot": [0.5, 0.5]},
            {"type": "text", "text": "Hello <color='yellow'>town</color>", "font_size": 24,
             "alignment": 4}]},
        {"name": "japanese", "components": [
            {"type": "rect_transform", "anchor_min": [0.5, 0.5], "anchor_max": [1, 1]},
            {"type": "text", "text": "こんにちは", "font_size": 24, "alignment": 4}]}]})");
    auto& rs = w().system<render_system>();
    step_frames(1);
    auto shot = rs.capture_screen();
    ASSERT_NE(shot, nullptr);
    // Pixel rows are counted from the bottom.
    EXPECT_GT(lit(*shot, 0, 0, 160, 90), 40) << "the Latin label";
    EXPECT_GT(lit(*shot, 160, 90, 320, 180), 40) << "the Japanese label";
    // Exactly zero, so a single glyph pixel spilling over x = 160 or y = 90 fails here.
    EXPECT_EQ(lit(*shot, 160, 0, 320, 90), 0) << "nothing where no label is";
    EXPECT_EQ(lit(*shot, 0, 90, 160, 180), 0) << "nothing where no label is";
}

TEST_F(UiPainterTest, AMissingPictureDrawsALabelledBoxAndIsNamedOnceInTheLog) {
    static const bool gl = platform::create_offscreen_context() != nullptr;
    if (!gl || !text_raster::available()) GTEST_SKIP() << "no offscreen GL or no font";
    use_content("tests/fixtures/ui");
    input::set_screen_size(vec2(320, 180));
    spawn(R"({"name": "gui", "components": [{"type": "canvas"}], "children": [
        {"name": "gone", "components": [
            {"type": "rect_transform", "anchor_min": [0, 0], "anchor_max": [0.5, 1],
             "size_delta": [0, 0]},
            {"type": "image", "sprite": "sprites/not_drawn_yet"}]},
        {"name": "there", "components": [
            {"type": "rect_transform", "anchor_min": [0.5, 0], "anchor_max": [1, 1],
             "size_delta": [0, 0]},
            {"type": "image", "sprite": "sprites/green"}]}]})");
    auto& rs = w().system<render_system>();
    // More than one frame, so the missing picture is drawn repeatedly and the check for a single
    // log line has something to prove.
    step_frames(3);
    auto shot = rs.capture_screen();
    ASSERT_NE(shot, nullptr);
    const auto magenta = [](colour c) { return c.r > 0.9f && c.g < 0.1f && c.b > 0.9f; };
    // The box covers x from 0 to 159. Columns 1 and 158 each lie one pixel in from its sides, so
    // the frame has to be at least two pixels wide there.
    EXPECT_TRUE(magenta(shot->get_pixel(1, 20))) << "the box's frame";
    EXPECT_TRUE(magenta(shot->get_pixel(158, 160))) << "the box's frame";
    EXPECT_LT(shot->get_pixel(20, 20).r, 0.3f) << "a dark box inside the frame";
    // The magenta frame would count as lit, so the block keeps 10 pixels away from the sides.
    EXPECT_GT(lit(*shot, 10, 60, 150, 120), 20) << "the picture's name across the box";
    EXPECT_EQ(lit(*shot, 10, 10, 150, 40), 0) << "the name stays in the middle";
    const colour found = shot->get_pixel(240, 90);
    EXPECT_GT(found.g, 0.9f) << "the picture that exists draws as itself";
    EXPECT_LT(found.r, 0.1f);
    EXPECT_EQ(missing_pictures(), std::vector<std::string>{"sprites/not_drawn_yet"});
    int lines = 0;
    // Each comparison adds 0 or 1, which counts the lines that hold the name, not how often it
    // occurs.
    for (const std::string& l : logged()) lines += l.find("sprites/not_drawn_yet") != l.npos;
    EXPECT_EQ(lines, 1) << "one line however many frames draw it";
}

}  // namespace
}  // namespace engine
