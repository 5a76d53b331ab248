#include <gtest/gtest.h>

#include "engine/platform/gl_surface.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/image_effects.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/resource/resources.h"
#include "engine/testing/world_test.h"

namespace engine {
namespace {

// Mesa's llvmpipe gives an EGL context on any machine with the drivers installed; a machine
// with no EGL at all skips the tests that need pixels.
bool gl_available() {
    static const bool ok = platform::create_offscreen_context() != nullptr;
    return ok;
}

#define REQUIRE_GL() \
    if (!gl_available()) GTEST_SKIP() << "no EGL device for offscreen GL"

class RenderTest : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        use_content("tests/fixtures/render");
    }

    // The pixels of a render texture as a CPU texture.
    std::shared_ptr<texture> read_back(const std::shared_ptr<render_texture>& rt,
                                       texture_format f = texture_format::rgba32) {
        auto t = std::make_shared<texture>(rt->width(), rt->height(), f);
        render_texture::set_active(rt.get());
        t->read_pixels(pixel_rect{0, 0, rt->width(), rt->height()}, 0, 0);
        render_texture::set_active(nullptr);
        return t;
    }

    // The mean colour of a w x h block at (x, y).
    static colour mean(const texture& t, int x, int y, int w, int h) {
        colour sum{0, 0, 0, 0};
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) sum = sum + t.get_pixel(i, j);
        return sum / static_cast<float>(w * h);
    }

    camera& main_camera() { return *w().find("camera")->get<camera>(); }
};

TEST_F(RenderTest, LitRedCubeShowsBeforeTheBluePlane) {
    REQUIRE_GL();
    ASSERT_TRUE(load_scene("red_cube"));
    step_frames(1);
    auto shot = read_back(main_camera().target_texture);

    const colour centre = mean(*shot, 150, 80, 20, 20);
    EXPECT_GT(centre.r, 0.6f) << "the cube's face toward the sun is lit well past ambient";
    EXPECT_LT(centre.g, 0.05f);
    EXPECT_LT(centre.b, 0.05f);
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
    step_frames(2);
    EXPECT_EQ(w().system<render_system>().views_drawn(), 0) << "a camera that is off draws nothing";

    cam.render();
    auto shot = read_back(rt, texture_format::rgb24);
    const std::vector<std::uint8_t> png = shot->encode_png();
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png[25], 2) << "colour type 2: RGB without alpha";

    auto back = texture::decode(png);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width(), 640);
    ASSERT_EQ(back->height(), 320);
    EXPECT_EQ(back->raw(), shot->raw()) << "every pixel comes back as it was written";
    EXPECT_GT(back->get_pixel(320, 160).r, 0.6f) << "the cube is in the middle, right way up";
    EXPECT_GT(back->get_pixel(5, 5).b, 0.4f);
}

TEST_F(RenderTest, MaterialCopyOnOneRendererLeavesTheOtherUnchanged) {
    const std::string grey_cube = R"({"name": "%", "components": [{"type": "mesh_renderer",
        "mesh": "builtin/cube", "materials": ["materials/grey"]}]})";
    auto make = [&](const std::string& name) {
        std::string j = grey_cube;
        j.replace(j.find('%'), 1, name);
        return spawn(j).get<mesh_renderer>();
    };
    mesh_renderer* a = make("a");
    mesh_renderer* b = make("b");
    ASSERT_EQ(a->shared_material(), b->shared_material()) << "one content material, shared";
    const colour grey = b->shared_material()->color();

    material* copy = a->first_material();
    copy->set_color(colour::red);
    EXPECT_EQ(a->first_material(), copy) << "the copy is made once, on first access";
    EXPECT_EQ(b->shared_material()->color(), grey);
    EXPECT_EQ(b->first_material()->color(), grey);

    // A write to the shared material reaches its users, not a renderer's own copy.
    auto shared = resources::load<material>("materials/grey");
    std::const_pointer_cast<material>(shared)->set_color(colour::blue);
    EXPECT_EQ(a->first_material()->color(), colour::red);
    EXPECT_EQ(b->first_material()->color(), grey) << "b made its copy before the write";
    EXPECT_EQ(make("c")->shared_material()->color(), colour::blue);
}

TEST_F(RenderTest, HeadlessDrawsNothingUntilACameraHasATargetOrAScreenshotIsAsked) {
    REQUIRE_GL();
    spawn(R"({"name": "camera", "components": [{"type": "camera"}]})");
    step_frames(3);
    auto& rs = w().system<render_system>();
    EXPECT_EQ(rs.views_drawn(), 0);
    EXPECT_EQ(rs.existing_backend(), nullptr) << "no GL context is made for nothing";

    const auto file = data_dir / "shot.png";
    rs.request_screenshot(file);
    step_frames(1);
    EXPECT_EQ(rs.views_drawn(), 1);
    EXPECT_TRUE(std::filesystem::exists(file));
    step_frames(1);
    EXPECT_EQ(rs.views_drawn(), 1) << "one screenshot, one draw";
}

TEST_F(RenderTest, ViewportsSplitOneTargetBetweenCameras) {
    REQUIRE_GL();
    auto rt = std::make_shared<render_texture>(200, 100);
    auto make = [&](const char* name, vec4 rect, colour bg, float depth) {
        camera& c = spawn(std::string(R"({"name": ")") + name + R"(", "components": [{"type": "camera"}]})")
                        .get<camera>()[0];
        c.rect = rect;
        c.background = bg;
        c.clear_flags = camera_clear::solid_colour;
        c.depth = depth;
        c.target_texture = rt;
        c.set_enabled(false);
        return &c;
    };
    camera* left = make("left", {0, 0, 0.5f, 1}, colour::red, 0);
    camera* right = make("right", {0.5f, 0, 0.5f, 1}, colour::green, 1);
    left->render();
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
    EXPECT_NEAR(c.r, c.g, 0.02f);
    EXPECT_NEAR(c.g, c.b, 0.02f);
    EXPECT_GT(c.r, 0.1f);

    grey.set_enabled(false);
    step_frames(1);
    c = read_back(cam.target_texture)->get_pixel(160, 90);
    EXPECT_GT(c.r, 0.6f);
    EXPECT_LT(c.g, 0.05f);
}

TEST_F(RenderTest, FogTurnsFarSurfacesToTheFogColour) {
    REQUIRE_GL();
    ASSERT_TRUE(load_scene("red_cube"));
    auto& fog = render_settings::current();
    fog.fog = true;
    fog.fog_colour = colour::white;
    fog.fog_start = 1.0f;
    fog.fog_end = 6.0f;  // the cube's face (4 away) is partly fogged, the plane (8) wholly
    step_frames(1);
    auto shot = read_back(main_camera().target_texture);
    EXPECT_EQ(shot->get_pixel(10, 10), colour::white);
    const colour cube = shot->get_pixel(160, 90);
    EXPECT_GT(cube.g, 0.2f);
    EXPECT_LT(cube.g, 0.9f);
}

TEST_F(RenderTest, TransparentSurfacesDrawBackToFrontAfterOpaqueOnes) {
    auto& rs = w().system<render_system>();
    spawn(R"({"name": "camera", "components": [{"type": "camera"}]})");
    for (float z : {2.0f, 8.0f, 5.0f}) {
        object& o = spawn(R"({"name": "glass", "components": [{"type": "mesh_renderer",
            "mesh": "builtin/quad", "materials": ["materials/glass"]}]})");
        o.transform().set_position(vec3(0, 0, z));
    }
    spawn(R"({"name": "wall", "position": [0, 0, 9], "components": [{"type": "mesh_renderer",
        "mesh": "builtin/quad", "materials": ["materials/grey"]}]})");
    const view_data v = rs.build_view(*w().find("camera")->get<camera>());
    ASSERT_EQ(v.opaque.size(), 1u);
    ASSERT_EQ(v.transparent.size(), 3u);
    EXPECT_FLOAT_EQ(v.transparent[0].depth, 8.0f);
    EXPECT_FLOAT_EQ(v.transparent[1].depth, 5.0f);
    EXPECT_FLOAT_EQ(v.transparent[2].depth, 2.0f);
}

TEST_F(RenderTest, CullingMaskLeavesOutOtherLayers) {
    auto& rs = w().system<render_system>();
    camera& cam = spawn(R"({"name": "camera", "components": [{"type": "camera"}]})").get<camera>()[0];
    object& player = spawn(R"({"name": "player", "layer": 8, "position": [0, 0, 3],
        "components": [{"type": "mesh_renderer", "mesh": "builtin/cube", "materials": ["materials/grey"]}]})");
    spawn(R"({"name": "wall", "position": [0, 0, 5], "components": [{"type": "mesh_renderer",
        "mesh": "builtin/cube", "materials": ["materials/grey"]}]})");
    cam.culling_mask = 1 << 8;
    const view_data v = rs.build_view(cam);
    ASSERT_EQ(v.opaque.size(), 1u);
    EXPECT_EQ(v.opaque[0].model[3].z, player.transform().position().z);
}

class ParticleTest : public world_test {
protected:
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
    ps.emit(3);
    EXPECT_EQ(ps.particle_count(), 3);
    ps.emit(10);
    EXPECT_EQ(ps.particle_count(), 5) << "capped at max_particles";
    ps.simulate(0.5f);
    for (const vec3& p : ps.world_positions()) EXPECT_NEAR(p.z, 1.0f, 1e-4f) << "2 units/s along +z";
    ps.simulate(0.6f);
    EXPECT_EQ(ps.particle_count(), 0);
}

TEST_F(ParticleTest, PlayEmitsAtItsRateLoopingOrOnceAndStopLetsParticlesRunOut) {
    struct row {
        bool looping;
        float seconds;
        int emitted;
    };
    for (const row r : {row{true, 3.0f, 30}, row{false, 3.0f, 20}}) {
        particle_system& ps = make(std::string(R"("duration": 2, "rate_over_time": 10,
            "start_lifetime": 100, "looping": )") + (r.looping ? "true" : "false"));
        EXPECT_TRUE(ps.is_playing()) << "plays on awake";
        for (int i = 0; i < static_cast<int>(r.seconds * 50); ++i) ps.simulate(0.02f);
        EXPECT_NEAR(ps.particle_count(), r.emitted, 1) << "looping " << r.looping;
        EXPECT_EQ(ps.is_playing(), r.looping);
        ps.stop();
        const int n = ps.particle_count();
        ps.simulate(0.5f);
        EXPECT_EQ(ps.particle_count(), n) << "stopping emits no more and keeps the live ones";
        EXPECT_TRUE(ps.is_alive());
    }
}

TEST_F(ParticleTest, WorldSpaceParticlesStayWhereTheyWereBornWhenTheSystemMoves) {
    for (const char* space : {"world", "local"}) {
        particle_system& ps = make(std::string(R"("play_on_awake": false, "start_speed": 0,
            "shape": "point", "simulation_space": ")") + space + "\"");
        ps.emit(1);
        ps.transform().set_position(vec3(5, 0, 0));
        ps.simulate(0.1f);
        const float x = ps.world_positions().at(0).x;
        EXPECT_FLOAT_EQ(x, std::string(space) == "world" ? 0.0f : 5.0f) << space;
    }
}

}  // namespace
}  // namespace engine
