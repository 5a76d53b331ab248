/*
 * Checks small interface animations that run by themselves once added or activated: jumps, growing
 * and vanishing objects, a sliding banner and alert icons. They advance in fixed steps of 0.02 s,
 * so 0.2 s is 10 steps and the expected values follow from the steps passed. At its end an
 * animation removes its component, destroys its object or hides it.
 */
#include <gtest/gtest.h>

#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "engine/ui/rect_transform.h"
#include "game/dialogue/cs_anim_delete.h"
#include "game/dialogue/cs_anim_jump.h"
#include "game/dialogue/cs_anim_scale.h"
#include "game/dialogue/cs_announce.h"
#include "game/dialogue/cs_ico_alert.h"
#include "game/registry.h"

namespace game {
namespace {

class UiAnimationsTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
    }
    engine::object& button() {
        return spawn(R"({"name": "btn", "components": [{"type": "rect_transform"}],
                         "children": [{"name": "gui_img", "components": [{"type": "image"}]}]})");
    }
    static float y(engine::object& o) {
        return o.get<engine::rect_transform>()->anchored_position.y;
    }
};

TEST_F(UiAnimationsTest, TwoJumpsAtOnceAddUpAndBothEnd) {
    engine::object& b = button();
    b.add<cs_anim_jump>();
    step_seconds(0.06f);  // 3 steps
    // Each step on the way up adds 15, so 3 steps give 45.
    EXPECT_EQ(y(b), 45.0f);
    b.add<cs_anim_jump>();
    step_seconds(0.04f);  // 2 more: the first peaks, the second climbs
    // The first jump is at 5 * 15 = 75 and the second at 2 * 15 = 30. The sum holds only if a jump
    // adds to the position instead of setting it, which is also what brings both back to exactly
    // 0.
    EXPECT_EQ(y(b), 75.0f + 30.0f);
    step_seconds(0.4f);
    EXPECT_EQ(y(b), 0.0f);
    EXPECT_EQ(b.get<cs_anim_jump>(), nullptr);
    EXPECT_FALSE(b.is_destroyed());
}

TEST_F(UiAnimationsTest, ScaleAndDeleteRemoveTheirObjects) {
    engine::object& a = button();
    engine::object& d = button();
    // These references turn empty when their objects are destroyed, so they can be tested
    // afterwards, unlike a and d.
    const engine::ref<engine::object> a_ref(&a), d_ref(&d);
    a.add<cs_anim_scale>();
    d.add<cs_anim_delete>();
    step_seconds(0.2f);  // 10 steps: both have grown to twice their size
    EXPECT_NEAR(a.transform().local_scale().x, 2.0f, 1e-4f);
    EXPECT_NEAR(d.transform().local_scale().x, 2.0f, 1e-4f);
    // Two more steps end the scaling object, while the deleting one lasts longer and is gone 0.2 s
    // later.
    step_seconds(0.04f);
    EXPECT_FALSE(a_ref);
    EXPECT_TRUE(d_ref);
    step_seconds(0.2f);
    EXPECT_FALSE(d_ref);
}

TEST_F(UiAnimationsTest, TheBannerSlidesThroughOrStands) {
    engine::object& banner =
        spawn(R"({"name": "gui_announce", "components": [{"type": "cs_announce",
        "gui_img": "gui_announce/img", "gui_text": "gui_announce/text"}],
      "children": [{"name": "img", "components": [{"type": "rect_transform"}]},
                   {"name": "text", "components": [{"type": "rect_transform"}]}]})");
    auto* a = banner.get<cs_announce>();
    // With 0 the banner stands: it is still shown after a second. With 1 below, picture and text
    // start 1800 to either side and slide in from opposite directions.
    a->f_activate(0);
    step_seconds(1.0f);
    EXPECT_TRUE(banner.active_self());
    EXPECT_EQ(y(*banner.find_child("img")), 0.0f);
    a->f_activate(1);
    EXPECT_EQ(banner.find_child("img")->get<engine::rect_transform>()->anchored_position.x,
              -1800.0f);
    EXPECT_EQ(banner.find_child("text")->get<engine::rect_transform>()->anchored_position.x,
              1800.0f);
    // The limit of 600 makes a banner that never gets there fail the test instead of hanging it.
    // Back at step 0, it is ready to be activated again.
    EXPECT_TRUE(run_until([&] { return a->action_step == 2; }, 600));
    EXPECT_TRUE(run_until([&] { return !banner.active_self(); }, 600));
    EXPECT_EQ(a->action_step, 0);
}

TEST_F(UiAnimationsTest, AnIconLivesItsCountAndFoodIsNotMirrored) {
    struct row {
        const char* kind;
        // Only the sign is compared: a heart starts mirrored, with a negative x scale, and food
        // does not. The size is checked apart, as below 0.2.
        float first_scale_x;
    } rows[] = {{"heart", -0.1f}, {"food", 0.1f}};
    for (const row& r : rows) {
        engine::object& icon = spawn(R"({"name": "pf_ico_alert", "components": [
            {"type": "cs_ico_alert", "spr_heart": "ico/heart"}]})");
        icon.get<cs_ico_alert>()->kind = r.kind;
        const engine::ref<engine::object> icon_ref(&icon);
        step_frames(1);
        EXPECT_LT(std::abs(icon.transform().local_scale().x), 0.2f) << r.kind;
        EXPECT_EQ(icon.transform().local_scale().x > 0.0f, r.first_scale_x > 0.0f) << r.kind;
        // Still there after 2.1 s and gone 0.1 s later, which pins the icon's life to about 2.2 s.
        step_seconds(2.1f);
        EXPECT_TRUE(icon_ref);
        step_seconds(0.1f);
        EXPECT_FALSE(icon_ref) << r.kind;
    }
}

}  // namespace
}  // namespace game
