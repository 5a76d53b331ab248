// The shrine bell rope: the shrinking swings, the rest, and which pulls are taken.
#include "game/world/cs_rope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/game/game_fixture.h"

namespace game {
namespace {

class CsRopeTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        frame_delta = 0.02f;
    }
    cs_rope& rope(const std::string& fields = "") {
        obj = &spawn(R"({"name": "obj_suzu", "components": [{"type": "cs_rope")" + fields +
                     R"(}], "children": [{"name": "l0"}, {"name": "l1"}, {"name": "l2"},
                     {"name": "l3"}]})");
        cs_rope& r = *obj->get<cs_rope>();
        r.link0 = obj->find_child("l0");
        r.link3 = obj->find_child("l3");
        return r;
    }
    // The targets the swings head for, until the rope rests or the steps run out.
    std::vector<float> targets(cs_rope& r, int max_steps = 5000) {
        std::vector<float> seen{r.rope_angle_target};
        for (int i = 0; i < max_steps && r.rope_swing > 0; ++i) {
            step_frames(1);
            if (r.rope_angle_target != seen.back()) seen.push_back(r.rope_angle_target);
        }
        return seen;
    }
    engine::object* obj = nullptr;
};

TEST_F(CsRopeTest, SwingsShrinkingEachWayThenComesToRestWithEitherCurve) {
    for (const char* curve : {"", R"(, "curve": [[0, 0.5], [1, 1]])"}) {
        cs_rope& r = rope(curve);
        r.f_rope_start();
        step_frames(10);
        EXPECT_LT(r.rope_angle, -1.0f) << curve;
        // The first segment leans by two thirds of the angle, the last by all of it.
        EXPECT_NEAR(engine::to_euler(r.link0->transform().local_rotation()).z - 360.0f,
                    r.rope_angle / 1.5f, 1e-2f);
        const std::vector<float> seen = targets(r);
        const std::vector<float> expected{-8.0f, 5.333f, -3.556f, 2.370f, -1.580f, 0.0f};
        ASSERT_EQ(seen.size(), expected.size()) << curve;
        for (std::size_t i = 0; i < seen.size(); ++i)
            EXPECT_NEAR(seen[i], expected[i], 1e-3f) << curve << " " << i;
        EXPECT_EQ(r.rope_swing, 0) << curve;
        EXPECT_EQ(r.rope_angle, 0.0f) << curve;
        EXPECT_EQ(r.link3->transform().local_rotation(), engine::identity_quat()) << curve;
        w().destroy(obj);
    }
}

TEST_F(CsRopeTest, APullDuringTheFirstSwingsIsIgnoredAndOneLaterRestarts) {
    cs_rope& r = rope();
    r.f_rope_start();
    step_frames(20);
    const float angle = r.rope_angle;
    r.f_rope_start();  // five swings left
    EXPECT_EQ(r.rope_swing, 5);
    EXPECT_EQ(r.rope_angle, angle);
    while (r.rope_swing > 2) step_frames(1);
    step_frames(1);
    r.f_rope_start();
    EXPECT_EQ(r.rope_swing, 5);
    EXPECT_EQ(r.rope_angle_target, -8.0f);
    EXPECT_EQ(r.rope_angle, 0.0f);
    // Pulled again after it has rested, it swings again.
    targets(r);
    r.f_rope_start();
    EXPECT_EQ(r.rope_swing, 5);
}

}  // namespace
}  // namespace game
