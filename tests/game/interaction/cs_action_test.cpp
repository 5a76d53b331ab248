/*
 * Tests an interaction spot on a piece of furniture: switching it off and on, easing a curtain
 * blend shape, turning the icon to the camera, destroying the owner and copying. Each test spawns
 * its furniture and keeps only the root object; the helpers find the spot, the icon and the mesh
 * weight from that root, so one test can hold several wardrobes. Easing and turning show only
 * after frames are stepped, while switching, start weights and destruction are checked right after
 * the call.
 */
#include <gtest/gtest.h>

#include "engine/anim/skinned_mesh_renderer.h"
#include "engine/core/math.h"
#include "engine/physics/box_collider.h"
#include "game/interaction/cs_action.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

class CsActionTest : public testing::GameTest {
protected:
    // A wardrobe whose curtain is a blend shape, with its spot and the spot's icon.
    engine::object& furniture(const char* action = "curtains", bool box = true) {
        // Both branches must close the component array: with box the collider entry brings its own
        // bracket, without it the bracket follows alone. The action goes in unescaped, so it must
        // not contain quotes.
        const std::string spot_components =
            std::string(R"([{"type": "cs_action", "action": ")") + action + R"("})" +
            (box ? R"(, {"type": "box_collider", "is_trigger": true}])" : "]");
        engine::object& f = spawn(R"({"name": "obj_wardrobe", "components": [
            {"type": "skinned_mesh_renderer", "blend_shape_names": ["curtain"]}],
            "children": [{"name": "trigger_spot", "components": )" +
                                  spot_components + R"(,
              "children": [{"name": "obj_ico", "position": [0, 1, 0]}]}]})");
        return f;
    }
    cs_action& spot(engine::object& f) { return *f.find_child("trigger_spot")->get<cs_action>(); }
    engine::object& icon(engine::object& f) { return *f.find_child("trigger_spot/obj_ico"); }
    float blend(engine::object& f) {
        // Index 0 is "curtain", the only blend shape the wardrobe lists.
        return f.get<engine::skinned_mesh_renderer>()->get_blend_shape_weight(0);
    }
};

TEST_F(CsActionTest, SwitchingOffAndOnTakesTheColliderAndTheIcon) {
    engine::object& f = furniture();
    cs_action& a = spot(f);
    auto* box = f.find_child("trigger_spot")->get<engine::box_collider>();
    a.f_deactivate();
    EXPECT_FALSE(box->enabled());
    EXPECT_FALSE(icon(f).active_self());
    a.f_activate();
    EXPECT_TRUE(box->enabled());
    EXPECT_TRUE(icon(f).active_self());

    // A spot without a box collider is never switched.
    engine::object& plain = furniture("message", false);
    spot(plain).f_deactivate();
    EXPECT_TRUE(icon(plain).active_self());
}

TEST_F(CsActionTest, CurtainWeightsAreClampedAndStartAtOnce) {
    // The range is 0 to 100, so -20 becomes 0 and 150 becomes 100. All rows use one wardrobe, so
    // each start must replace the previous weight without a frame in between.
    struct row {
        int given;
        float weight;
    } rows[] = {{40, 40.0f}, {-20, 0.0f}, {150, 100.0f}, {100, 100.0f}};
    engine::object& f = furniture();
    for (const row& r : rows) {
        spot(f).f_curtains_start(r.given);
        EXPECT_EQ(spot(f).curtain_weight(), r.weight) << r.given;
        EXPECT_EQ(spot(f).curtain_target(), r.weight) << r.given;
        EXPECT_EQ(blend(f), r.weight) << r.given;
        spot(f).f_curtains(r.given);
        EXPECT_EQ(spot(f).curtain_target(), r.weight) << r.given;
    }
}

TEST_F(CsActionTest, ACurtainEasesTowardItsTargetAndSettles) {
    engine::object& f = furniture();
    spot(f).f_curtains_start(0);
    spot(f).f_curtains(100);
    step_frames(1);
    // Strictly between the ends after one frame: the weight has begun to move but has not jumped.
    const float first = blend(f);
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 100.0f);
    step_seconds(4.0f);
    EXPECT_NEAR(blend(f), 100.0f, 0.1f);
    EXPECT_FLOAT_EQ(spot(f).curtain_weight(), blend(f));

    // Only curtain spots ease.
    engine::object& other = furniture("message");
    spot(other).f_curtains(100);
    step_frames(10);
    EXPECT_EQ(blend(other), 0.0f);
}

TEST_F(CsActionTest, TheIconTurnsToTheMainCamera) {
    engine::object& f = furniture("message");
    // The camera stands at the icon's height and off along x, so facing it means a level forward
    // of (1, 0, 0).
    spawn(R"({"name": "cam", "tag": "MainCamera", "position": [5, 1, 0],
              "components": [{"type": "camera"}]})");
    step_frames(1);
    const engine::vec3 forward = icon(f).transform().forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-4f);
}

TEST_F(CsActionTest, DestroyingTheSpotTakesItsOwner) {
    engine::object& f = furniture("obtain");
    spot(f).f_destroy();
    EXPECT_FALSE(w().find("obj_wardrobe"));
    // A spot at the root has no owner to take.
    engine::object& lone =
        spawn(R"({"name": "trigger_lone", "components": [{"type": "cs_action"}]})");
    lone.get<cs_action>()->f_destroy();
    EXPECT_TRUE(w().find("trigger_lone"));
}

TEST_F(CsActionTest, ACopyFindsItsOwnIcon) {
    engine::object& f = furniture();
    // If the copy kept the source's icon reference, switching the copy off would hide the
    // original's icon instead.
    engine::object& copy = *w().instantiate(f);
    spot(copy).f_deactivate();
    EXPECT_FALSE(icon(copy).active_self());
    EXPECT_TRUE(icon(f).active_self());
}

}  // namespace
}  // namespace game
