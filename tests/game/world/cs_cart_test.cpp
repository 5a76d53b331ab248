/*
 * Plays one whole ride on a clip built by hand and follows cart_step through it: 1 while the lever
 * is pulled, 2 during the run, 3 for a pause after it, 4 while the lever returns, then 0 again.
 * The clip moves the train and its events switch the lift sound, while the field of view follows
 * the speed. The checks depend on the elapsed time, so the order and length of the steps matter.
 */
#include "game/world/cs_cart.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/anim_clip.h"
#include "engine/anim/animation.h"
#include "game/world/ride_view.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

using engine::object;

class CsCartTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        spawn(R"({"name": "camera_main", "tag": "MainCamera",
                  "components": [{"type": "camera", "field_of_view": 30}]})");
        train = &spawn(R"({"name": "obj_rc", "components": [
            {"type": "rigidbody", "is_kinematic": true},
            {"type": "box_collider", "size": [1, 1, 3]},
            {"type": "animation", "play_automatically": false},
            {"type": "cs_cart", "lift_sound": "obj_rc/sfx_lift"}],
          "children": [
            {"name": "sfx_lift", "components": [
              {"type": "audio_source", "clip": "core2/audio/bgm_kiss", "loop": true}]},
            {"name": "obj_cart", "children": [
              {"name": "obj_lever", "components": [{"type": "audio_source"}]},
              {"name": "trigger_rc"}]}]})");
        // The run: still for 10 s, then 20 units a second along z; the lift sounds from 2 to 8 s.
        auto run = std::make_shared<engine::anim_clip>();
        run->name = "cart5";
        run->length = 70.0f;
        // The empty path addresses the train itself, which carries the animation component.
        run->add_position_key("", 0.0f, engine::vec3(0.0f));
        run->add_position_key("", 10.0f, engine::vec3(0.0f));
        run->add_position_key("", 70.0f, engine::vec3(0.0f, 0.0f, 1200.0f));
        run->add_event(2.0f, "EnableLift");
        run->add_event(8.0f, "DisableLift");
        run->finish();
        auto idle = std::make_shared<engine::anim_clip>();
        idle->name = "Idle";
        idle->length = 1.0f;
        idle->finish();
        auto& a = *train->get<engine::animation>();
        a.add_clip(run);
        a.add_clip(idle);
        cart = train->get<cs_cart>();
    }
    bool lift_on() {
        return train->find_child("sfx_lift")->get<engine::audio_source>()->is_playing();
    }

    object* train = nullptr;
    cs_cart* cart = nullptr;
};

TEST_F(CsCartTest, ARideGoesThroughItsPhasesWithTheLiftAndTheViewWideningWithSpeed) {
    step_frames(1);
    // The first frame mirrors the cart along x; it was spawned with the default scale.
    EXPECT_EQ(train->find_child("obj_cart")->transform().local_scale().x, -1.0f);
    cart->f_rc_start();
    EXPECT_EQ(cart->cart_step, 1);
    EXPECT_EQ(cart->lever_x_target, -81.0f);
    // Half a second catches the lever on its way, past -30 but not yet required to be at -81.
    // After 1.1 seconds it has to be exactly on its target and the run begun.
    step_seconds(0.5f);
    EXPECT_LT(cart->lever_x, -30.0f);
    step_seconds(0.6f);
    EXPECT_EQ(cart->cart_step, 2);
    EXPECT_EQ(cart->lever_x, -81.0f);
    cart->f_rc_start();  // ignored during a ride
    EXPECT_EQ(cart->cart_step, 2);

    step_seconds(4.0f);
    EXPECT_TRUE(lift_on());
    EXPECT_NEAR(ride_view::field_of_view(), 30.0f, 1e-4f);  // standing at the lift
    // At least 14 seconds of the clip have passed now. The lift stopped at 8, and 4 seconds of
    // travel at 20 units a second make 80 units, well beyond the 50 asked for below.
    step_seconds(10.0f);
    EXPECT_FALSE(lift_on());
    EXPECT_GT(ride_view::field_of_view(), 45.0f);  // 20 units a second
    EXPECT_GT(train->transform().position().z, 50.0f);

    // The count limits the wait, so a ride that never ends fails here and does not hang.
    ASSERT_TRUE(run_until([&] { return cart->cart_step == 3; }, 60 * 60));
    // The pause lasts about five seconds; only then does the lever get its target of 0.
    step_seconds(5.1f);
    EXPECT_EQ(cart->cart_step, 4);
    EXPECT_EQ(cart->lever_x_target, 0.0f);
    step_seconds(1.0f);
    EXPECT_EQ(cart->cart_step, 0);
    EXPECT_EQ(cart->lever_x, 0.0f);
    EXPECT_EQ(ride_view::field_of_view(), 30.0f);
}

}  // namespace
}  // namespace game
