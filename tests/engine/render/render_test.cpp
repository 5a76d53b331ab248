#include <gtest/gtest.h>

#include "engine/platform/gl_surface.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/image_effects.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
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

}  // namespace
}  // namespace engine
