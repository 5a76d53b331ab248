/*
 * Exercises rendering on two levels: some tests draw real frames offscreen and compare pixels,
 * others check plain data such as sorted draw lists, posed vertices, imported models, screen
 * coordinates and particle counts. A pixel test first makes sure GL is there, then loads a scene
 * or spawns objects from JSON text, steps frames so that enabled cameras draw, and reads the
 * camera's target texture back into memory. A camera that is off is drawn by hand instead, which
 * needs no frame step. Rows are counted from the bottom, so a projected screen point can be used
 * directly as a pixel position.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/source_dir.h"
#include "engine/input/input.h"
#include "engine/platform/gl_surface.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/image_effects.h"
#include "engine/render/light.h"
#include "engine/render/model.h"
#include "engine/render/model_objects.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/skinning.h"
#include "engine/render/text_raster.h"
#include "engine/resource/resources.h"
#include "engine/testing/world_test.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

// Mesa's llvmpipe gives an EGL context on any machine with the drivers installed; a machine
// with no EGL at all skips the tests that need pixels.
bool gl_available() {
    // A function-local static, so creating the context is tried once per process and later calls
    // reuse the answer, whether it was yes or no.
    static const bool ok = platform::create_offscreen_context() != nullptr;
    return ok;
}

// A macro rather than a function because GTEST_SKIP returns from the function it is written in.
// Inside a helper it would leave only the helper, and the test body would carry on without GL.
#define REQUIRE_GL() \
    if (!gl_available()) GTEST_SKIP() << "no EGL device for offscreen GL"

// Fixture for the tests that need a world together with the render content. The helpers turn a
// camera's target into numbers that can be compared.
class RenderTest : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        // Asset names in the tests, such as "materials/grey" or "models/tri", are looked up under
        // this folder.
        use_content("tests/fixtures/render");
    }

    // The pixels of a render texture as a CPU texture.
    std::shared_ptr<texture> read_back(const std::shared_ptr<render_texture>& rt,
                                       texture_format f = texture_format::rgba32) {
        auto t = std::make_shared<texture>(rt->width(), rt->height(), f);
        // read_pixels has no source argument and reads from the active render texture. The target
        // must therefore be active before the read, and it is released afterwards so that it does
        // not stay bound for later work.
        render_texture::set_active(rt.get());
        t->read_pixels(pixel_rect{0, 0, rt->width(), rt->height()}, 0, 0);
        render_texture::set_active(nullptr);
        return t;
    }

    // The mean colour of a w x h block at (x, y).
    static colour mean(const texture& t, int x, int y, int w, int h) {
        // Alpha starts at zero too, so all four channels are averaged. The block must lie inside
        // the texture and hold at least one pixel, since the sum is divided by w * h (400 for a 20
        // x 20 block).
        colour sum{0, 0, 0, 0};
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) sum = sum + t.get_pixel(i, j);
        return sum / static_cast<float>(w * h);
    }

    // Neither lookup is checked, so a test must have loaded a scene or spawned an object named
    // "camera" that has a camera component before calling this.
    camera& main_camera() { return *w().find("camera")->get<camera>(); }
};

TEST_F(RenderTest, LitRedCubeShowsBeforeTheBluePlane) {
    REQUIRE_GL();
    ASSERT_TRUE(load_scene("red_cube"));
    step_frames(1);
    auto shot = read_back(main_camera().target_texture);

    // The view is 320 x 180, so this block covers x 150..169 and y 80..99 around its centre.
    // Averaging 400 pixels keeps a single odd pixel from deciding the test.
    const colour centre = mean(*shot, 150, 80, 20, 20);
    EXPECT_GT(centre.r, 0.6f) << "the cube's face toward the sun is lit well past ambient";
    EXPECT_LT(centre.g, 0.05f);
    EXPECT_LT(centre.b, 0.05f);
    // Four blocks near the corners, well clear of the cube in the middle, so they see nothing but
    // the plane.
    for (auto [x, y] : {std::pair{10, 10}, {290, 10}, {10, 150}, {290, 150}}) {
        const colour c = mean(*shot, x, y, 20, 20);
        EXPECT_GT(c.b, 0.4f) << "plane around the cube at " << x << ", " << y;
        EXPECT_LT(c.r, 0.05f);
    }
}

TEST_F(RenderTest, OnDemandCameraIntoA640By320TargetRoundTripsThroughPng) {
    REQUIRE_GL();
    ASSERT_TRUE(load_scene("red_cube"));
    camera& cam = main_camera();
    cam.set_enabled(false);  // renders only when asked, like the phone camera
    auto rt = std::make_shared<render_texture>(640, 320, 24);
    rt->anti_aliasing = 4;
    cam.target_texture = rt;
    // These frames exist to show that the disabled camera is passed over. The picture comes from
    // the explicit render() below, which draws at once without a frame step.
    step_frames(2);
    EXPECT_EQ(w().system<render_system>().views_drawn(), 0) << "a camera that is off draws nothing";

    cam.render();
    // Read as rgb24 so that the encoder gets pixels without alpha. That decides the PNG's colour
    // type and lets the raw bytes be compared after decoding.
    auto shot = read_back(rt, texture_format::rgb24);
    const std::vector<std::uint8_t> png = shot->encode_png();
    // A PNG begins with an 8 byte signature and a 25 byte IHDR chunk, 33 bytes together. The size
    // check also keeps the index below in range.
    ASSERT_GT(png.size(), 33u);
    // IHDR's data starts at byte 16 with 4 bytes of width and 4 of height. Bit depth follows at 24
    // and colour type at 25.
    EXPECT_EQ(png[25], 2) << "colour type 2: RGB without alpha";

    auto back = texture::decode(png);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width(), 640);
    ASSERT_EQ(back->height(), 320);
    EXPECT_EQ(back->raw(), shot->raw()) << "every pixel comes back as it was written";
    EXPECT_GT(back->get_pixel(320, 160).r, 0.6f) << "the cube is in the middle, right way up";
    EXPECT_GT(back->get_pixel(5, 5).b, 0.4f);
}

TEST_F(RenderTest, ACanvasInTheWorldIsDrawnInPlaceBehindWhatStandsInFrontAndTakesNoScreenTaps) {
    REQUIRE_GL();
    // The view is 90 pixels from centre to top and the camera sits 5 units from the sheet, which
    // gives the pixel positions sampled below.
    spawn(R"({"name": "camera", "position": [0, 0, -5], "components": [{"type": "camera",
        "field_of_view": 60, "clear_flags": "solid_colour", "background": "#000000",
        "target_texture": {"width": 320, "height": 180}}]})");
    // A 2 x 2 sheet at the origin facing the camera, green, with a red cube in front of its
    // left half.
    spawn(R"({"name": "screen", "scale": [0.01, 0.01, 0.01], "components": [
        {"type": "canvas", "render_mode": 2},
        {"type": "rect_transform", "size_delta": [200, 200]}], "children": [
        {"name": "face", "components": [
            {"type": "rect_transform", "anchor_min": [0, 0], "anchor_max": [1, 1],
             "size_delta": [0, 0]},
            {"type": "image", "colour": "#00ff00"}]}]})");
    // Covers x -1.0..-0.2 with its front face at z -1.4, which is 3.6 units from the camera. On
    // screen that face spans about x 117..151 and y 73..107.
    spawn(R"({"name": "cube", "position": [-0.6, 0, -1], "scale": [0.8, 0.8, 0.8],
        "components": [{"type": "mesh_renderer", "mesh": "builtin/cube",
        "materials": [{"properties": {"_Color": "#ff0000"}}]}]})");
    step_frames(1);
    auto shot = read_back(main_camera().target_texture);
    // At 5 units with a 60 degree field the sheet's half width of 1 is 1 / (5 tan 30) of the
    // view's half height: about 31 of 90 pixels.
    const colour right = mean(*shot, 180, 85, 6, 10);
    // The sheet spans about x 129..191, so the block at x 180..185 is on it and clear of the cube.
    // The block at 140..145 further down is where cube and sheet overlap, so depth decides which
    // one shows.
    EXPECT_GT(right.g, 0.6f) << "the sheet's own colour where nothing is in front";
    EXPECT_LT(right.r, 0.1f);
    const colour left = mean(*shot, 140, 85, 6, 10);
    EXPECT_GT(left.r, 0.1f) << "the cube hides the sheet (lit by the ambient light only)";
    EXPECT_LT(left.g, 0.1f);
    // x 230 lies beyond the sheet's right edge near 191, and y 150 in the next check lies beyond
    // its top edge near 121. Green in either place would mean the canvas was drawn at the wrong
    // size or laid over the screen.
    EXPECT_LT(mean(*shot, 230, 85, 6, 10).g, 0.05f) << "nothing past the sheet's edge";
    EXPECT_LT(mean(*shot, 190, 150, 6, 10).g, 0.05f) << "nothing above it";
    // Taps on the screen go to screen canvases only.
    EXPECT_EQ(w().system<ui_system>().raycast(vec2(50, 50)), nullptr);
}

TEST_F(RenderTest, MaterialCopyOnOneRendererLeavesTheOtherUnchanged) {
    // The percent sign marks where the object's name goes. The helper below replaces the first one
    // found in its own copy of the text, so the template can be used again.
    const std::string grey_cube = R"({"name": "%", "components": [{"type": "mesh_renderer",
        "mesh": "builtin/cube", "materials": ["materials/grey"]}]})";
    auto make = [&](const std::string& name) {
        std::string j = grey_cube;
        j.replace(j.find('%'), 1, name);
        return spawn(j).get<mesh_renderer>();
    };
    mesh_renderer* a = make("a");
    mesh_renderer* b = make("b");
    // Compares pointers, not colours: two equal but separate materials would fail here.
    ASSERT_EQ(a->shared_material(), b->shared_material()) << "one content material, shared";
    const colour grey = b->shared_material()->color();

    // Asking for first_material() gives this renderer a private copy, while shared_material()
    // keeps pointing at the content. Reading through the wrong one would hide the difference under
    // test.
    material* copy = a->first_material();
    copy->set_color(colour::red);
    EXPECT_EQ(a->first_material(), copy) << "the copy is made once, on first access";
    EXPECT_EQ(b->shared_material()->color(), grey);
    // This read has a side effect the later checks rely on: it makes b's private copy while the
    // shared material is still grey. Without it, b would first copy after the blue write below and
    // would no longer be grey.
    EXPECT_EQ(b->first_material()->color(), grey);

    // A write to the shared material reaches its users, not a renderer's own copy.
    auto shared = resources::load<material>("materials/grey");
    // Content is handed out as const, so writing to the shared material needs the cast. The change
    // reaches whoever still reads the shared one, as renderer c shows at the end of the test.
    std::const_pointer_cast<material>(shared)->set_color(colour::blue);
    EXPECT_EQ(a->first_material()->color(), colour::red);
    EXPECT_EQ(b->first_material()->color(), grey) << "b made its copy before the write";
    EXPECT_EQ(make("c")->shared_material()->color(), colour::blue);
}

// Copies share their properties until one writes: each kind of write stays on the material
// written, whether that is a copy or the original.
TEST(MaterialTest, AWriteToOneCopyShowsInNoOtherCopy) {
    auto tex_a = std::make_shared<texture>(1, 1);
    auto tex_b = std::make_shared<texture>(1, 1);
    material original("Standard");
    original.set_colour("_Color", colour::red);
    original.set_float("_Glossiness", 0.25f);
    original.set_texture("_MainTex", tex_a);
    original.set_texture_offset("_MainTex", vec2(0.5f, 0.0f));

    // A snapshot of the properties that the writes below can touch. It includes the second colour
    // and texture, which the original never sets, so adding a new property is noticed as well as
    // changing an old one. Textures are compared by pointer.
    struct look {
        colour c, c2;
        float gloss;
        const texture_base *tex, *tex2;
        vec2 offset, scale;
        bool operator==(const look&) const = default;
    };
    auto read = [](const material& m) {
        return look{m.get_colour("_Color"),           m.get_colour("_Color2"),
                    m.get_float("_Glossiness"),       m.get_texture("_MainTex").get(),
                    m.get_texture("_MainTex2").get(), m.get_texture_offset("_MainTex"),
                    m.get_texture_scale("_MainTex")};
    };
    // One entry per kind of write, each giving a value that differs from the original's. A new
    // kind of property needs an entry here and a field in look, or its sharing goes untested.
    const std::vector<std::function<void(material&)>> writes = {
        [](material& m) { m.set_colour("_Color", colour::blue); },
        [](material& m) { m.set_colour("_Color2", colour::blue); },
        [](material& m) { m.set_float("_Glossiness", 1.0f); },
        [&](material& m) { m.set_texture("_MainTex", tex_b); },
        [&](material& m) { m.set_texture("_MainTex2", tex_b); },
        [](material& m) { m.set_texture_offset("_MainTex", vec2(0.0f, 0.25f)); },
        [](material& m) { m.set_texture_scale("_MainTex", vec2(2.0f)); },
    };
    const look before = read(original);
    for (std::size_t i = 0; i < writes.size(); ++i) {
        SCOPED_TRACE("write " + std::to_string(i));
        // Fresh materials for each write, so an earlier write cannot mask a later one. Both ways
        // of copying are covered: first and second use the copy constructor, third starts empty
        // and takes the properties over.
        material source(original), first(source), second(source), third;
        third.copy_properties_from(source);
        writes[i](second);
        // Proves that the write had an effect. Without it, a setter that did nothing would pass
        // the unchanged checks that follow.
        EXPECT_NE(read(second), before);
        EXPECT_EQ(read(first), before);
        EXPECT_EQ(read(third), before);
        EXPECT_EQ(read(source), before);
        // Now the other direction: the source is written while first and third may still share its
        // properties. The same write also has to leave source and second reading alike, though
        // they no longer share.
        writes[i](source);
        EXPECT_EQ(read(source), read(second));
        EXPECT_EQ(read(first), before) << "the source written after it was copied";
        EXPECT_EQ(read(third), before);
    }
    // The loop only copies from the original, so a change here would mean that a write leaked back
    // through a chain of copies.
    EXPECT_EQ(read(original), before);
    EXPECT_EQ(material().get_colour("_Color"), colour::white) << "an empty material reads defaults";
    // One name may name a property of each kind.
    material kinds(original);
    // Stores a float under a name that already holds a colour. The kinds are kept apart, so
    // neither write replaces the other and each getter finds its own value.
    kinds.set_float("_Color", 0.5f);
    EXPECT_EQ(kinds.get_colour("_Color"), colour::red);
    EXPECT_EQ(kinds.get_float("_Color"), 0.5f);
    EXPECT_EQ(kinds.colours().at("_Color"), colour::red);
}

// A renderer keeps the materials it is given as its own: a write through it reaches no other.
TEST_F(RenderTest, OwnMaterialsAreGivenBackAsTheyAreNotCopied) {
    auto* r = spawn(R"({"name": "a", "components": [{"type": "mesh_renderer",
        "mesh": "builtin/cube", "materials": ["materials/grey"]}]})")
                  .get<mesh_renderer>();
    auto content = r->shared_material();
    auto own = std::make_shared<material>(*content);
    // The null entry checks that an empty slot keeps its place. Dropping it would shift later
    // materials onto the wrong submesh.
    r->set_own_materials({own, nullptr});
    ASSERT_EQ(r->materials().size(), 2u);
    EXPECT_EQ(r->materials()[0], own);
    EXPECT_EQ(r->materials()[1], nullptr);
    // Writing through the renderer must land on own, which was copied from the content beforehand.
    // The content material therefore has to stay as it was.
    r->materials()[0]->set_color(colour::red);
    EXPECT_NE(content->color(), colour::red);
}

TEST_F(RenderTest, HeadlessDrawsNothingUntilACameraHasATargetOrAScreenshotIsAsked) {
    REQUIRE_GL();
    spawn(R"({"name": "camera", "components": [{"type": "camera"}]})");
    // Three frames with an enabled camera that has no target and no screenshot pending, so there
    // is nothing to draw into.
    step_frames(3);
    auto& rs = w().system<render_system>();
    EXPECT_EQ(rs.views_drawn(), 0);
    EXPECT_EQ(rs.existing_backend(), nullptr) << "no GL context is made for nothing";

    const auto file = data_dir / "shot.png";
    // Asking only queues the screenshot; the drawing and the file come with the next frame step.
    rs.request_screenshot(file);
    step_frames(1);
    EXPECT_EQ(rs.views_drawn(), 1);
    EXPECT_TRUE(std::filesystem::exists(file));
    step_frames(1);
    // The count is not reset by a frame that draws nothing, so an unchanged 1 means that the
    // request was used up and no second view was drawn.
    EXPECT_EQ(rs.views_drawn(), 1) << "one screenshot, one draw";
}

TEST_F(RenderTest, AScreenshotMakesTheFolderItIsWrittenTo) {
    REQUIRE_GL();
    spawn(R"({"name": "camera", "components": [{"type": "camera"}]})");
    // Nothing in this test creates "out" or "run", so both levels have to be made when the picture
    // is written.
    const auto file = data_dir / "out" / "run" / "shot.png";
    w().system<render_system>().request_screenshot(file);
    step_frames(1);
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

// The phone's frozen shot: one camera's picture shown on a surface another camera sees.
TEST_F(RenderTest, ARenderTextureShowsOnASurfaceAsItsTexture) {
    REQUIRE_GL();
    ASSERT_TRUE(load_scene("red_cube"));
    auto shot = std::make_shared<render_texture>(64, 64);
    // A culling mask of 0 selects no layer, so this camera draws nothing but its green background.
    // Its texture is then one flat colour that can be compared exactly.
    camera& phone = spawn(R"({"name": "phone", "components": [{"type": "camera", "enabled": false,
        "clear_flags": "solid_colour", "background": "#00ff00", "culling_mask": 0}]})")
                        .get<camera>()[0];
    phone.target_texture = shot;
    // The picture must be taken before the frame step below, because the quad shows whatever the
    // texture holds when the main camera draws.
    phone.render();
    object& screen = spawn(R"({"name": "screen", "position": [0, 0, -2.5], "components": [
        {"type": "mesh_renderer", "mesh": "builtin/quad",
         "materials": [{"shader": "Unlit/Texture"}]}]})");
    // The unlit shader passes the texture's colour through without lighting, which is what allows
    // an exact match with green at the centre.
    screen.get<mesh_renderer>()->first_material()->set_main_texture(shot);
    step_frames(1);
    EXPECT_EQ(read_back(main_camera().target_texture)->get_pixel(160, 90), colour::green);
}

// Layered materials: overlay textures lie over the base by their alpha, tinted by their colour,
// each on its own (a third layer without a second one).
TEST_F(RenderTest, OverlayTexturesLieOverTheBaseByTheirAlpha) {
    REQUIRE_GL();
    ASSERT_TRUE(load_scene("red_cube"));
    auto half = std::make_shared<texture>(2, 2);  // left column opaque, right column clear
    // Pixels are given row by row, so white, clear, white, clear makes a white left column and a
    // clear right one.
    half->set_pixels({colour::white, colour::clear, colour::white, colour::clear});
    // Point filtering keeps the border between the two columns hard. Smooth filtering would mix
    // them and could spoil the exact colour comparisons.
    half->filter = filter_mode::point;
    half->apply();
    mesh_renderer* cube = w().find("cube")->get<mesh_renderer>();
    material* m = cube->first_material();
    m->shader = "Unlit/Layered";
    // Layer 3 is set while layer 2 is left unset, so a shader that stopped at the first missing
    // layer would fail here.
    m->set_texture("_MainTex3", half);
    m->set_colour("_Color3", colour::green);
    step_frames(1);
    auto shot = read_back(main_camera().target_texture);
    // The cube spans about x 121..199, so x 140 and x 180 fall near a quarter and three quarters
    // of its width, close to the centres of the two texels.
    EXPECT_EQ(shot->get_pixel(140, 90), colour::green) << "opaque overlay texel";
    EXPECT_EQ(shot->get_pixel(180, 90), colour::red) << "clear overlay texel shows the base";
}

TEST_F(RenderTest, ViewportsSplitOneTargetBetweenCameras) {
    REQUIRE_GL();
    auto rt = std::make_shared<render_texture>(200, 100);
    auto make = [&](const char* name, vec4 rect, colour bg, float depth) {
        camera& c =
            spawn(std::string(R"({"name": ")") + name + R"(", "components": [{"type": "camera"}]})")
                .get<camera>()[0];
        // The rectangle is in fractions of the target as x, y, width, height. On the 200 pixel
        // wide target, a width of 0.5 gives each camera 100 columns.
        c.rect = rect;
        c.background = bg;
        c.clear_flags = camera_clear::solid_colour;
        c.depth = depth;
        c.target_texture = rt;
        // Switched off so that only the explicit render() calls draw, in the order written.
        c.set_enabled(false);
        return &c;
    };
    camera* left = make("left", {0, 0, 0.5f, 1}, colour::red, 0);
    camera* right = make("right", {0.5f, 0, 0.5f, 1}, colour::green, 1);
    left->render();
    // Drawn second, so its clear must stay inside its own half. A clear of the whole target would
    // wipe out the red that the first camera left.
    right->render();
    auto shot = read_back(rt);
    EXPECT_EQ(shot->get_pixel(50, 50), colour::red);
    EXPECT_EQ(shot->get_pixel(150, 50), colour::green);
}

TEST_F(RenderTest, GrayscaleEffectTurnsTheViewGreyWhileOn) {
    REQUIRE_GL();
    ASSERT_TRUE(load_scene("red_cube"));
    camera& cam = main_camera();
    auto& grey = cam.owner().add<grayscale_effect>();
    step_frames(1);
    colour c = read_back(cam.target_texture)->get_pixel(160, 90);
    // Without the effect this pixel is strongly red with almost no green, as the end of the test
    // confirms. Near equal channels can therefore only come from the effect, and the check on red
    // rules out plain black.
    EXPECT_NEAR(c.r, c.g, 0.02f);
    EXPECT_NEAR(c.g, c.b, 0.02f);
    EXPECT_GT(c.r, 0.1f);

    grey.set_enabled(false);
    step_frames(1);
    c = read_back(cam.target_texture)->get_pixel(160, 90);
    EXPECT_GT(c.r, 0.6f);
    EXPECT_LT(c.g, 0.05f);
}

TEST_F(RenderTest, BlurSoftensEveryEdgeAndTiltShiftOnlyThoseOutsideItsBand) {
    REQUIRE_GL();
    ASSERT_TRUE(load_scene("red_cube"));
    camera& cam = main_camera();
    // The cube spans about x 121..199 and y 51..129 of the 320 x 180 view.
    auto red_near = [&](int x, int y) { return read_back(cam.target_texture)->get_pixel(x, y).r; };
    step_frames(1);
    // Both sample points lie 4 pixels outside the cube's edge. They must be free of red before any
    // effect is added, or red found later would prove nothing.
    ASSERT_LT(red_near(117, 90), 0.01f) << "sharp left edge";
    ASSERT_LT(red_near(160, 133), 0.01f) << "sharp bottom edge";

    auto& blur = cam.owner().add<blur_effect>();
    step_frames(1);
    EXPECT_GT(red_near(117, 90), 0.02f);
    EXPECT_GT(red_near(160, 133), 0.02f);
    // The plain blur has to be off before tilt shift is measured, since it would also soften the
    // rows meant to stay sharp.
    blur.set_enabled(false);

    auto& tilt = cam.owner().add<tilt_shift_effect>();
    tilt.focus = 0.5f;
    // The band reaches 0.15 of the height to either side of the focus: 90 - 27 = 63 and 90 + 27 =
    // 117. Row 90 is inside it and row 133 is outside.
    tilt.blur_area = 0.15f;  // rows 63..117 stay sharp
    tilt.max_blur_size = 6.0f;
    step_frames(1);
    EXPECT_LT(red_near(117, 90), 0.01f) << "inside the band";
    EXPECT_GT(red_near(160, 133), 0.02f) << "outside the band";
}

TEST_F(RenderTest, FogTurnsFarSurfacesToTheFogColour) {
    REQUIRE_GL();
    ASSERT_TRUE(load_scene("red_cube"));
    auto& fog = render_settings::current();
    fog.fog = true;
    fog.fog_colour = colour::white;
    // The cube's face at 4 is 3 of the 5 units from start to end, so it gets a mixture. The plane
    // at 8 is past the end and must be exactly the fog colour.
    fog.fog_start = 1.0f;
    fog.fog_end = 6.0f;  // the cube's face (4 away) is partly fogged, the plane (8) wholly
    step_frames(1);
    auto shot = read_back(main_camera().target_texture);
    EXPECT_EQ(shot->get_pixel(10, 10), colour::white);
    const colour cube = shot->get_pixel(160, 90);
    // The unfogged cube has almost no green, so green here measures how much white fog was mixed
    // in. The upper limit makes sure the cube is not fogged completely.
    EXPECT_GT(cube.g, 0.2f);
    EXPECT_LT(cube.g, 0.9f);
}

TEST_F(RenderTest, TransparentSurfacesDrawBackToFrontAfterOpaqueOnes) {
    // Only the CPU side is used: build_view sorts the scene into lists without drawing, so this
    // test needs no GL.
    auto& rs = w().system<render_system>();
    spawn(R"({"name": "camera", "components": [{"type": "camera"}]})");
    // Spawned out of order on purpose, so neither the spawn order nor its reverse would pass. The
    // camera stands at the origin looking along +z, which makes the depth equal to z.
    for (float z : {2.0f, 8.0f, 5.0f}) {
        object& o = spawn(R"({"name": "glass", "components": [{"type": "mesh_renderer",
            "mesh": "builtin/quad", "materials": ["materials/glass"]}]})");
        o.transform().set_position(vec3(0, 0, z));
    }
    spawn(R"({"name": "wall", "position": [0, 0, 9], "components": [{"type": "mesh_renderer",
        "mesh": "builtin/quad", "materials": ["materials/grey"]}]})");
    const view_data v = rs.build_view(*w().find("camera")->get<camera>());
    // The wall is the farthest object, yet it goes to the opaque list and takes no part in the
    // back to front order of the glass.
    ASSERT_EQ(v.opaque.size(), 1u);
    ASSERT_EQ(v.transparent.size(), 3u);
    EXPECT_FLOAT_EQ(v.transparent[0].depth, 8.0f);
    EXPECT_FLOAT_EQ(v.transparent[1].depth, 5.0f);
    EXPECT_FLOAT_EQ(v.transparent[2].depth, 2.0f);
}

TEST_F(RenderTest, ClonesJoinTheRenderSystemAndLeaveItWhenDestroyed) {
    auto& rs = w().system<render_system>();
    object& original = spawn(R"({"name": "lamp", "components": [{"type": "light"},
        {"type": "camera"}, {"type": "sky_renderer"}, {"type": "projector"},
        {"type": "mesh_renderer", "mesh": "builtin/cube", "materials": ["materials/grey"]}]})");
    // The clone must register its components with the render system itself. The original is then
    // destroyed, so a count of 1 shows both that the clone joined and that the original left.
    object* copy = w().instantiate(original, vec3(1, 0, 0), identity_quat());
    ASSERT_TRUE(copy);
    w().destroy(&original);
    step_frames(1);
    ASSERT_EQ(rs.lights().size(), 1u);
    EXPECT_EQ(&rs.lights()[0]->owner(), copy);
    ASSERT_EQ(rs.cameras().size(), 1u);
    ASSERT_EQ(rs.renderers().size(), 1u);
    EXPECT_EQ(rs.sky(), copy->get<sky_renderer>());
    // No frame is stepped after this, so deactivating an object has to take its components out of
    // the lists at once.
    copy->set_active(false);
    EXPECT_TRUE(rs.lights().empty());
    EXPECT_TRUE(rs.renderers().empty());
    EXPECT_EQ(rs.sky(), nullptr);
}

TEST_F(RenderTest, CullingMaskLeavesOutOtherLayers) {
    auto& rs = w().system<render_system>();
    camera& cam =
        spawn(R"({"name": "camera", "components": [{"type": "camera"}]})").get<camera>()[0];
    object& player = spawn(R"({"name": "player", "layer": 8, "position": [0, 0, 3],
        "components": [{"type": "mesh_renderer", "mesh": "builtin/cube",
                        "materials": ["materials/grey"]}]})");
    spawn(R"({"name": "wall", "position": [0, 0, 5], "components": [{"type": "mesh_renderer",
        "mesh": "builtin/cube", "materials": ["materials/grey"]}]})");
    // One bit per layer: bit 8 selects the player's layer, and the wall, which names no layer, is
    // left out.
    cam.culling_mask = 1 << 8;
    const view_data v = rs.build_view(cam);
    ASSERT_EQ(v.opaque.size(), 1u);
    // Column 3 of the model matrix holds the translation. Its z is 3 for the player and would be 5
    // for the wall, so this tells which of the two was kept.
    EXPECT_EQ(v.opaque[0].model[3].z, player.transform().position().z);
}

// Every built-in shape: its size, and every triangle wound to face along its vertex normals
// (clockwise seen from the front), so none is culled from outside.
TEST(MeshTest, BuiltInShapesHaveTheirSizesAndFaceOutward) {
    struct row {
        const char* name;
        // Half sizes measured from the centre, so the plane's 5 stands for a plane 10 units
        // across.
        vec3 extents;
    };
    for (const row& r : {row{"cube", {0.5f, 0.5f, 0.5f}}, row{"sphere", {0.5f, 0.5f, 0.5f}},
                         row{"capsule", {0.5f, 1.0f, 0.5f}}, row{"cylinder", {0.5f, 1.0f, 0.5f}},
                         row{"plane", {5.0f, 0.0f, 5.0f}}, row{"quad", {0.5f, 0.5f, 0.0f}}}) {
        auto m = mesh::builtin(r.name);
        ASSERT_TRUE(m) << r.name;
        const bounds b = m->local_bounds();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(b.extents[i], r.extents[i], 1e-3f) << r.name;
        EXPECT_NEAR(glm::length(b.center), 0.0f, 1e-4f) << r.name;
        int inward = 0;
        for (const auto& sub : m->submeshes)
            for (std::size_t i = 0; i + 2 < sub.size(); i += 3) {
                const vec3 a = m->positions[sub[i]], c1 = m->positions[sub[i + 1]],
                           c2 = m->positions[sub[i + 2]];
                // The sum of the three vertex normals stands for the outward direction. Its length
                // does not matter because only the sign of the dot product is used.
                const vec3 n = m->normals[sub[i]] + m->normals[sub[i + 1]] + m->normals[sub[i + 2]];
                // The cross product follows the winding and must point the same way as the
                // normals. A triangle without area gives zero and is counted as wrong too.
                if (glm::dot(glm::cross(c1 - a, c2 - a), n) <= 0.0f) ++inward;
            }
        EXPECT_EQ(inward, 0) << r.name;
    }
    // The lookup ignores case and returns the same mesh object for both spellings; the comparison
    // is of pointers.
    EXPECT_EQ(mesh::builtin("Cube"), mesh::builtin("cube")) << "made once, shared";
    EXPECT_FALSE(mesh::builtin("teapot"));
}

TEST(SkinningTest, BlendShapesThenBonesPoseTheVertices) {
    mesh m;
    m.positions = {vec3(0, 0, 0), vec3(0, 1, 0)};
    m.normals = {vec3(0, 0, -1), vec3(0, 0, -1)};
    m.submeshes = {{0, 1, 0}};
    // Moves vertex 0 by 2 along z at full weight and leaves vertex 1 alone. Weights are
    // percentages, so the 50 used below moves it by 1.
    blend_shape smile{"smile", {vec3(0, 0, 2), vec3(0)}, {}};
    m.blend_shapes = {smile};
    // Vertex 0 follows bone 0 only; vertex 1 is shared half and half.
    m.bone_weights = {bone_weight{{0, 0, 0, 0}, {1, 0, 0, 0}},
                      bone_weight{{0, 1, 0, 0}, {0.5f, 0.5f, 0, 0}}};
    // A bind pose takes a vertex from mesh space into its bone's space. Bone 1 sits at (0, 1, 0),
    // so its pose shifts by -1 in y and puts vertex 1 at the bone's origin, where the bone's
    // rotation cannot move it.
    m.bind_poses = {mat4(1.0f), glm::translate(mat4(1.0f), vec3(0, -1, 0))};
    const std::vector<mat4> bones = {
        glm::translate(mat4(1.0f), vec3(10, 0, 0)),
        glm::translate(mat4(1.0f), vec3(0, 1, 0)) * glm::mat4_cast(angle_axis(90, vec3(0, 0, 1)))};
    mesh out;
    pose_mesh(m, bones, {50}, out);
    // The shape must come first: (0, 0, 0) plus half of (0, 0, 2) is (0, 0, 1), and bone 0 then
    // adds 10 in x.
    EXPECT_EQ(out.positions[0], vec3(10, 0, 1)) << "half the shape, then the bone";
    // Bone 1 at rest holds vertex 1 where it is; the blend moves it halfway to bone 0's place.
    EXPECT_NEAR(out.positions[1].x, 5.0f, 1e-4f);
    // Bone 0 puts vertex 1 at (10, 1, 0) and bone 1 puts it at (0, 1, 0). Half of each gives (5,
    // 1, 0).
    EXPECT_NEAR(out.positions[1].y, 1.0f, 1e-4f);
    EXPECT_EQ(out.submeshes, m.submeshes);
    // The output mesh is reused, so the earlier result (10, 0, 1) has to be overwritten fully.
    // With an empty bone list, the bone weights still present in the mesh must be ignored.
    pose_mesh(m, {}, {100}, out);
    EXPECT_EQ(out.positions[0], vec3(0, 0, 2)) << "no bones: only the shapes";
}

TEST(ModelTest, GltfIsReadIntoOurAxesWithBlendShapesMaterialsAndClips) {
    auto m = read_model(engine::source_dir() / "tests/fixtures/render/models/tri.gltf");
    ASSERT_TRUE(m);
    ASSERT_EQ(m->meshes.size(), 1u);
    const mesh& tri = *m->meshes[0];
    EXPECT_EQ(tri.name, "tri_mesh");
    ASSERT_EQ(tri.vertex_count(), 3);
    EXPECT_EQ(tri.positions[1], vec3(-1, 0, 0)) << "x is mirrored";
    // glTF measures v downward from the top of the image, so the reader has to flip it along with
    // the axes.
    EXPECT_EQ(tri.uvs[2], vec2(0, 0)) << "v runs up";
    const auto& t = tri.submeshes.at(0);
    // Mirroring x reverses the winding of a triangle. Unless the reader also swaps the index
    // order, the cross product would point against the normal and the face would be culled from
    // the front.
    const vec3 face = glm::cross(tri.positions[t[1]] - tri.positions[t[0]],
                                 tri.positions[t[2]] - tri.positions[t[0]]);
    EXPECT_GT(glm::dot(face, tri.normals[0]), 0.0f) << "front faces stay front faces";
    ASSERT_EQ(tri.blend_shape_index("smile"), 0);
    EXPECT_EQ(tri.blend_shapes[0].delta_positions[0], vec3(0, 0, 1));
    EXPECT_EQ(m->mesh_materials.at(0).at(0)->color(), (colour{1, 0.5f, 0.25f, 1}));

    ASSERT_EQ(m->nodes.size(), 1u);
    EXPECT_EQ(m->nodes[0].position, vec3(-1, 2, 3));
    // A quarter turn about y in the file's axes is a quarter turn the other way in ours.
    EXPECT_NEAR(to_euler(m->nodes[0].rotation).y, 270.0f, 1e-3f);
    ASSERT_EQ(m->clips.size(), 1u);
    EXPECT_EQ(m->clips[0].name, "slide");
    EXPECT_FLOAT_EQ(m->clips[0].length, 2.0f);
    // The animated positions need the same mirroring as the node. Otherwise the object would jump
    // to the other side in x as soon as the clip played.
    EXPECT_EQ(vec3(m->clips[0].channels.at(0).values.at(1)), vec3(-1, 2, 5));

    // A file that does not exist gives an empty result, so callers have to test for it before use.
    EXPECT_FALSE(read_model(engine::source_dir() / "tests/fixtures/render/missing.gltf"));
}

TEST_F(RenderTest, MeshFieldsNameBuiltInsAndModelMeshes) {
    object& o = spawn(R"({"name": "m", "components": [
        {"type": "mesh_renderer", "mesh": "models/tri#tri_mesh"},
        {"type": "mesh_renderer", "mesh": "builtin/sphere"}]})");
    // The two renderers are expected in the order in which the JSON lists them. The part of a mesh
    // name before the hash picks the model, and the part after it picks the mesh within.
    auto rs = o.get_all<mesh_renderer>();
    ASSERT_EQ(rs.size(), 2u);
    ASSERT_TRUE(rs[0]->mesh_data);
    EXPECT_EQ(rs[0]->mesh_data->name, "tri_mesh");
    EXPECT_EQ(rs[1]->mesh_data, mesh::builtin("sphere"));
}

TEST_F(RenderTest, ModelNodesBecomeObjectsWithTheirMeshes) {
    auto m = resources::load<model>("models/tri");
    ASSERT_TRUE(m);
    object& root = build_model_objects(w(), *m);
    EXPECT_EQ(root.name, "tri");
    // The root carries the model's name and the node becomes a child, here with the same name. The
    // node's transform belongs to the child, so moving the root does not overwrite it.
    object* node = root.find_child("tri");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->transform().local_position(), vec3(-1, 2, 3));
    auto* r = node->get<mesh_renderer>();
    ASSERT_TRUE(r);
    // The renderer points at the model's own mesh rather than a copy, so objects built from one
    // model share the vertex data.
    EXPECT_EQ(r->mesh_data, m->meshes[0]);
    ASSERT_EQ(r->shared_materials.size(), 1u);
    EXPECT_EQ(r->shared_materials[0]->color(), (colour{1, 0.5f, 0.25f, 1}));
}

TEST_F(RenderTest, SkyFollowsTheHourAndCloudsGreyIt) {
    sky_renderer& sky = spawn(R"({"name": "sky_dome", "components": [{"type": "sky_renderer",
        "cloud_coverage": 0}]})")
                            .get<sky_renderer>()[0];
    auto brightness = [](const colour& c) { return c.r + c.g + c.b; };
    sky.hour = 12;
    // Colours are worked out from the fields as they stand at the call, so a result taken earlier
    // is not altered by changing the hour afterwards.
    const sky_colours noon = sky.colours();
    sky.hour = 0;
    const sky_colours night = sky.colours();
    EXPECT_GT(brightness(noon.top), 3 * brightness(night.top));
    // The direction is the one in which sunlight travels, so with the sun overhead y is close to
    // -1.
    EXPECT_LT(noon.sun_direction.y, -0.9f) << "noon sun shines down";
    EXPECT_GT(noon.top.b, noon.top.r) << "a clear day is blue";
    // The hour has to return to noon first, so that cloud cover is the only difference from the
    // clear sky it is compared with.
    sky.hour = 12;
    sky.cloud_coverage = 1;
    const sky_colours overcast = sky.colours();
    // Blue minus red measures how blue the sky is. Comparing brightness instead would miss a sky
    // that turns grey without getting darker.
    EXPECT_LT(overcast.top.b - overcast.top.r, noon.top.b - noon.top.r);
}

TEST_F(RenderTest, CameraMapsWorldPointsToScreenAndRaysBack) {
    // The camera has no target texture, so its mapping depends on this size. Setting it makes the
    // centre (640, 360) whatever the machine's display.
    input::set_screen_size(vec2(1280, 720));
    camera& cam =
        spawn(R"({"name": "c", "position": [0, 1, -10], "components": [{"type": "camera"}]})")
            .get<camera>()[0];
    const vec3 centre = cam.world_to_screen_point(vec3(0, 1, 0));
    EXPECT_NEAR(centre.x, 640.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 360.0f, 1e-3f);
    // The third component is the distance in front of the camera, from z -10 to 0 here.
    // screen_to_world_point takes the same value back as its input.
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    EXPECT_GT(cam.world_to_screen_point(vec3(1, 1, 0)).x, 640.0f) << "+x is right on screen";
    EXPECT_GT(cam.world_to_screen_point(vec3(0, 2, 0)).y, 360.0f) << "+y is up";
    const view_ray r = cam.screen_point_to_ray(vec2(900, 200));
    const vec3 p = cam.screen_to_world_point(vec3(900, 200, 10));
    // The cross product of two parallel vectors is zero, so this holds when the point lies on the
    // ray, however long the direction is.
    EXPECT_NEAR(glm::length(glm::cross(p - r.origin, r.direction)), 0.0f, 1e-3f);
    const vec3 back = cam.world_to_screen_point(p);
    EXPECT_NEAR(back.x, 900.0f, 1e-2f);
    EXPECT_NEAR(back.y, 200.0f, 1e-2f);
    // The view now covers x 320..960 of the 1280 wide screen. Its centre stays at 640, while its
    // width drops to 640 and the aspect with it.
    cam.rect = vec4(0.25f, 0, 0.5f, 1);
    EXPECT_NEAR(cam.world_to_screen_point(vec3(0, 1, 0)).x, 640.0f, 1e-3f)
        << "letterbox keeps the centre";
    EXPECT_NEAR(cam.aspect(), 640.0f / 720.0f, 1e-5f);
}

// Draws one quad over the screen's lower left quarter, as a canvas would.
struct test_canvas : ui_source {
    std::shared_ptr<const texture_base> tex;
    camera* over = nullptr;
    // Names the camera whose view the quads are laid over; the test sets it before registering the
    // canvas.
    camera* ui_camera() const override { return over; }
    void build_ui(ui_draw_list& out, vec2 size) override {
        ui_quad q;
        q.corners[0] = {0, 0};
        // Corners are in pixels of the given size. For a 320 x 180 view the quad reaches x 160 and
        // y 90, so pixel (20, 20) is inside it and (300, 170) is outside.
        q.corners[1] = {size.x / 2, 0};
        q.corners[2] = {size.x / 2, size.y / 2};
        q.corners[3] = {0, size.y / 2};
        q.tint = colour::yellow;
        // The texture stays empty in this test, and the quad then has to show its tint alone.
        q.tex = tex;
        out.quads.push_back(q);
    }
};

TEST_F(RenderTest, SpritesParticlesAndUiDrawOverTheScene) {
    REQUIRE_GL();
    ASSERT_TRUE(load_scene("red_cube"));
    // A white sprite left of the cube, a particle burst right of it.
    auto white = std::make_shared<texture>(64, 64);
    std::vector<colour> px(64 * 64, colour::white);
    white->set_pixels(px);
    white->apply();
    object& s = spawn(R"({"name": "sprite", "position": [-2.5, 0, -1.5],
        "components": [{"type": "sprite_renderer",
                        "materials": [{"shader": "Sprites/Default"}]}]})");
    s.get<sprite_renderer>()->image = sprite::from_texture(white);
    // With start on awake off and a speed of 0, the system holds exactly the one particle emitted
    // below, and that particle stays at the object's position.
    object& p = spawn(R"({"name": "burst", "position": [2.5, 0, -1.5], "components": [
        {"type": "particle_system", "play_on_awake": false, "start_speed": 0, "shape": "point",
         "start_size": 0.5, "start_colour": "#00ff00",
         "materials": [{"shader": "Particles/Standard Unlit"}]}]})");
    p.get<particle_system>()->emit(1);

    camera& cam = main_camera();
    test_canvas canvas;
    canvas.over = &cam;
    w().system<render_system>().add(&canvas);
    step_frames(1);
    // The render system was given a plain pointer to a local variable. It must be taken out before
    // the test body ends, because the world outlives the canvas.
    w().system<render_system>().remove(&canvas);
    auto shot = read_back(cam.target_texture);

    const vec3 sp = cam.world_to_screen_point(vec3(-2.5f, 0, -1.5f));
    const vec3 pp = cam.world_to_screen_point(vec3(2.5f, 0, -1.5f));
    EXPECT_EQ(shot->get_pixel(static_cast<int>(sp.x), static_cast<int>(sp.y)), colour::white);
    EXPECT_EQ(shot->get_pixel(static_cast<int>(pp.x), static_cast<int>(pp.y)), colour::green);
    EXPECT_EQ(shot->get_pixel(20, 20), colour::yellow) << "the canvas quad over the camera's view";
    EXPECT_GT(shot->get_pixel(300, 170).b, 0.4f) << "outside the quad the scene shows";
}

TEST_F(RenderTest, SkyFillsTheBackgroundOnEveryFrame) {
    REQUIRE_GL();
    ASSERT_TRUE(load_scene("red_cube"));
    // Removes the plane that fills the view behind the cube, so the sky has somewhere to show.
    w().find("backdrop")->set_active(false);
    spawn(R"({"name": "sky_dome", "components": [{"type": "sky_renderer", "hour": 12}]})");
    camera& cam = main_camera();
    cam.clear_flags = camera_clear::skybox;
    // Another camera paints the target red first, so only a sky drawn this frame passes; later
    // frames run with the GL state the earlier ones left behind.
    camera& painter = spawn(R"({"name": "painter", "components": [{"type": "camera",
        "enabled": false, "clear_flags": "solid_colour", "background": "#ff0000",
        "culling_mask": 0}]})")
                          .get<camera>()[0];
    painter.target_texture = cam.target_texture;
    for (int frame = 0; frame < 3; ++frame) {
        // Must run before the frame step: the main camera then has to cover the red completely. If
        // the sky were skipped on a later frame, the sample would read red.
        painter.render();
        step_frames(1);
        // Row 170 is above the cube, which ends near row 129, so the sample sees only the
        // background.
        const colour c = read_back(cam.target_texture)->get_pixel(160, 170);
        EXPECT_GT(c.b, 0.5f) << "frame " << frame;
        EXPECT_GT(c.b, c.r) << "frame " << frame;
    }
}

// A point light lights what is near it; a spot light only inside its cone.
TEST_F(RenderTest, PointAndSpotLightsReachAsFarAsTheirRangeAndCone) {
    REQUIRE_GL();
    ASSERT_TRUE(load_scene("red_cube"));
    w().find("sun")->set_active(false);
    w().find("cube")->set_active(false);
    // With the sun off and the ambient light black, the lamp is the only light left. Anything
    // bright in the samples must come from it.
    render_settings::current().ambient_light = colour::black;
    camera& cam = main_camera();
    const vec3 centre = cam.world_to_screen_point(vec3(0, 0, 3));
    const vec3 side = cam.world_to_screen_point(vec3(3, 0, 3));
    struct row {
        const char* light;
        bool side_lit;
    };
    // The lamp is 1.5 from the plane's centre and about 3.35 from the side point, so a range of 6
    // reaches both and a range of 2 only the first. From the spot's axis the side point is about
    // 63 degrees off, far outside the 15 degree half angle.
    for (const row& r : {row{R"("light_type": "point", "range": 6)", true},
                         row{R"("light_type": "point", "range": 2)", false},
                         row{R"("light_type": "spot", "range": 6, "spot_angle": 30)", false}}) {
        object& l = spawn(std::string(R"({"name": "lamp", "position": [0, 0, 1.5],
            "components": [{"type": "light", "intensity": 2, )") +
                          r.light + "}]}");
        step_frames(1);
        auto shot = read_back(cam.target_texture);
        // Blue is read because the plane is blue and would reflect hardly any of the other
        // channels.
        const float lit = shot->get_pixel(static_cast<int>(centre.x), static_cast<int>(centre.y)).b;
        const float away = shot->get_pixel(static_cast<int>(side.x), static_cast<int>(side.y)).b;
        EXPECT_GT(lit, 0.1f) << r.light;
        if (r.side_lit)
            EXPECT_GT(away, 0.02f) << r.light;
        else
            EXPECT_LT(away, 0.005f) << r.light;
        w().destroy(&l);
        // A frame passes after the lamp is destroyed, so that it is gone before the next row adds
        // its own. Two lamps together would falsify the dark side check.
        step_frames(1);
    }
}

TEST_F(RenderTest, TheSunCastsShadowsOnlyWhenItsLightHasThemOn) {
    REQUIRE_GL();
    camera& cam = spawn(R"({"name": "camera", "position": [0, 5, -8], "rotation": [30, 0, 0],
        "components": [{"type": "camera", "clear_flags": "solid_colour",
                        "target_texture": {"width": 320, "height": 180}}]})")
                      .get<camera>()[0];
    light& sun = spawn(R"({"name": "sun", "rotation": [60, 0, 0],
        "components": [{"type": "light", "light_type": "directional"}]})")
                     .get<light>()[0];
    // The box spans y 1..2 and hangs above the ground. The camera's line of sight to the shaded
    // point passes beneath it, at a height of about 0.77 below the near edge, so the box does not
    // hide its own shadow.
    spawn(R"({"name": "box", "position": [0, 1.5, 0], "components": [{"type": "mesh_renderer",
        "mesh": "builtin/cube", "materials": ["materials/grey"]}]})");
    spawn(R"({"name": "ground", "components": [{"type": "mesh_renderer",
        "mesh": "builtin/plane", "materials": ["materials/grey"]}]})");
    // The box's shadow falls 1.5 / tan 60 ahead of it.
    const vec3 shade = cam.world_to_screen_point(vec3(0, 0, 0.87f));
    // The same depth but 3 units to the side. The box is only 0.5 wide to either side of its
    // centre, so its shadow cannot reach this point, and the two points differ in little but the
    // shadow.
    const vec3 open = cam.world_to_screen_point(vec3(3, 0, 0.87f));
    for (light_shadows mode : {light_shadows::none, light_shadows::hard, light_shadows::soft}) {
        // Only this field changes between passes, so a difference between the two samples can be
        // put down to the shadow mode.
        sun.shadows = mode;
        step_frames(1);
        auto shot = read_back(cam.target_texture);
        const float dark = shot->get_pixel(static_cast<int>(shade.x), static_cast<int>(shade.y)).r;
        const float lit = shot->get_pixel(static_cast<int>(open.x), static_cast<int>(open.y)).r;
        if (mode == light_shadows::none)
            EXPECT_NEAR(dark, lit, 0.02f);
        else
            EXPECT_LT(dark, lit * 0.6f) << "mode " << static_cast<int>(mode);
    }
}

TEST_F(RenderTest, ProjectorCastsItsTextureOnlyInsideItsFrustum) {
    REQUIRE_GL();
    ASSERT_TRUE(load_scene("red_cube"));
    // The cube stands between the camera and the middle of the backdrop and would hide the spot
    // where the projection lands.
    w().find("cube")->set_active(false);
    // A blob shadow pointing at the backdrop from in front of it, 1 unit wide there.
    spawn(R"({"name": "blob", "position": [0, 0, 2], "components": [{"type": "projector",
        "orthographic": true, "orthographic_size": 0.5, "near_clip": 0, "far_clip": 2,
        "material": {"shader": "Projector/Multiply", "properties": {"_Color": "#000000"}}}]})");
    step_frames(1);
    auto shot = read_back(main_camera().target_texture);
    // The backdrop is at z 3, within the projector's reach of z 2..4. The orthographic size is a
    // half height of 0.5, so x 0 is inside the square and x 1.5 is well outside.
    const vec3 in = main_camera().world_to_screen_point(vec3(0, 0, 3));
    const vec3 out = main_camera().world_to_screen_point(vec3(1.5f, 0, 3));
    // Multiplying by black turns the blue surface black inside the projection, while outside it
    // the surface keeps its blue.
    EXPECT_LT(shot->get_pixel(static_cast<int>(in.x), static_cast<int>(in.y)).b, 0.05f);
    EXPECT_GT(shot->get_pixel(static_cast<int>(out.x), static_cast<int>(out.y)).b, 0.4f);
}

// The labels themselves are the interface's; this checks that both scripts reach pixels.
TEST(TextRasterTest, LatinAndJapaneseLinesHaveInkAndWidth) {
    if (!text_raster::available()) GTEST_SKIP() << "no font installed";
    text_raster::font_style style;
    style.size_px = 24;
    for (const char* line : {"SLOT 1", "こんにちは、世界", "/50点"}) {
        auto t = text_raster::render_line(line, style);
        ASSERT_TRUE(t) << line;
        int w = 0, h = 0;
        ASSERT_TRUE(text_raster::measure(line, style, w, h));
        // Layout code can call measure() without drawing, so the measured width has to agree with
        // that of the finished texture.
        EXPECT_EQ(t->width(), w);
        EXPECT_GT(w, 24) << line;
        int ink = 0;
        // Starts at byte 3 and steps by 4 to visit the alpha of each four byte pixel. Each value
        // above 128 adds one, so faint edge pixels are not counted as ink.
        for (std::size_t i = 3; i < t->raw().size(); i += 4) ink += t->raw()[i] > 128;
        EXPECT_GT(ink, 20) << line << ": glyphs drawn, not boxes of nothing";
    }
    for (char32_t c : {U'A', U'こ', U'点', U'￥'}) EXPECT_TRUE(text_raster::has_glyph(c, style));
    // An empty line gives no texture at all, so callers must be ready for a null result.
    EXPECT_FALSE(text_raster::render_line("", style));
}

class ParticleTest : public world_test {
protected:
    // The fields are pasted in after a comma, so they must be at least one JSON member and must
    // not end with a comma. The world owns the returned system.
    particle_system& make(const std::string& fields) {
        return *spawn(R"({"name": "ps", "components": [{"type": "particle_system", )" + fields +
                      "}]}")
                    .get<particle_system>();
    }
};

TEST_F(ParticleTest, EmitAddsParticlesThatRunOutAtTheirLifetime) {
    particle_system& ps = make(R"("play_on_awake": false, "start_lifetime": 1, "start_speed": 2,
        "shape": "point", "max_particles": 5)");
    EXPECT_FALSE(ps.is_playing());
    // emit() works on a system that is not playing, which lets a test choose an exact number of
    // particles.
    ps.emit(3);
    EXPECT_EQ(ps.particle_count(), 3);
    // Three are alive and ten more are asked for, but only two fit under the limit of 5. The
    // surplus is dropped rather than replacing older particles.
    ps.emit(10);
    EXPECT_EQ(ps.particle_count(), 5) << "capped at max_particles";
    ps.simulate(0.5f);
    for (const vec3& p : ps.world_positions())
        EXPECT_NEAR(p.z, 1.0f, 1e-4f) << "2 units/s along +z";
    // Brings the age to 1.1, past the lifetime of 1, so all of them are removed.
    ps.simulate(0.6f);
    EXPECT_EQ(ps.particle_count(), 0);
}

TEST_F(ParticleTest, PlayEmitsAtItsRateLoopingOrOnceAndStopLetsParticlesRunOut) {
    struct row {
        bool looping;
        float seconds;
        int emitted;
    };
    // At 10 per second, looping for 3 seconds gives 30, while a single run ends at its duration of
    // 2 and gives 20. The lifetime of 100 keeps any from expiring, so the live count equals the
    // number emitted.
    for (const row r : {row{true, 3.0f, 30}, row{false, 3.0f, 20}}) {
        particle_system& ps = make(std::string(R"("duration": 2, "rate_over_time": 10,
            "start_lifetime": 100, "looping": )") +
                                   (r.looping ? "true" : "false"));
        EXPECT_TRUE(ps.is_playing()) << "plays on awake";
        // Small fixed steps, 150 of 0.02 seconds for the 3 seconds. Rounding in the accumulated
        // time may shift one emission, which is why the count below is allowed to be off by one.
        for (int i = 0; i < static_cast<int>(r.seconds * 50); ++i) ps.simulate(0.02f);
        EXPECT_NEAR(ps.particle_count(), r.emitted, 1) << "looping " << r.looping;
        // A system that does not loop stops by itself at the end of its duration; stop() below
        // then has to be harmless on it.
        EXPECT_EQ(ps.is_playing(), r.looping);
        ps.stop();
        const int n = ps.particle_count();
        ps.simulate(0.5f);
        EXPECT_EQ(ps.particle_count(), n) << "stopping emits no more and keeps the live ones";
        // Being alive is separate from playing: a stopped system still counts as alive while it
        // has particles left.
        EXPECT_TRUE(ps.is_alive());
    }
}

TEST_F(ParticleTest, WorldSpaceParticlesStayWhereTheyWereBornWhenTheSystemMoves) {
    for (const char* space : {"world", "local"}) {
        particle_system& ps = make(std::string(R"("play_on_awake": false, "start_speed": 0,
            "shape": "point", "simulation_space": ")") +
                                   space + "\"");
        ps.emit(1);
        // Moved after the particle was born at the origin. In world space it stays at x 0, while
        // in local space it is carried along to x 5.
        ps.transform().set_position(vec3(5, 0, 0));
        ps.simulate(0.1f);
        // Positions are reported in world coordinates in both modes, so the two results can be
        // compared directly.
        const float x = ps.world_positions().at(0).x;
        EXPECT_FLOAT_EQ(x, std::string(space) == "world" ? 0.0f : 5.0f) << space;
    }
}

}  // namespace
}  // namespace engine
