/*
 * Drives the legacy-style animation component through a spawned object and checks what comes out
 * of it: the object's position, each clip's own time and weight, and the events sent to a probe
 * component beside it. Tests start clips by name, step the world's frames, then read the results,
 * so nothing moves or fires until a step runs. The fixture's player begins stopped; the last test
 * spawns its own object to cover automatic start.
 */
#include "engine/anim/animation.h"

#include <gtest/gtest.h>

#include "engine/resource/resources.h"
#include "engine/testing/world_test.h"

namespace engine {
namespace {

// Counts the clip events it receives.
class event_probe : public component {
public:
    void lift_on() { ++on; }
    void lift_off() { ++off; }
    void add(int n) { total += n; }
    int on = 0, off = 0, total = 0;
};

class AnimationTest : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        use_content("tests/fixtures/anim");
        // Registered before the spawn because the JSON below names this type, and clip events
        // reach its methods by these names.
        type_registry::global()
            .add<event_probe>("event_probe")
            .method("lift_on", &event_probe::lift_on)
            .method("lift_off", &event_probe::lift_off)
            .method("add", &event_probe::add);
        train = &spawn(R"({"name": "train", "position": [0, 0, 0], "components": [
            {"type": "animation", "clip": "clips/still", "clips": ["clips/cart"],
             "play_automatically": false},
            {"type": "event_probe"}]})");
        player = train->get<animation>();
        probe = train->get<event_probe>();
        // A fatal failure here keeps the test body from running, so tests use both pointers
        // unchecked.
        ASSERT_TRUE(player && probe);
    }
    float x() const { return train->transform().local_position().x; }

    object* train = nullptr;
    animation* player = nullptr;
    event_probe* probe = nullptr;
};

TEST_F(AnimationTest, PlaysANamedClipAndCallsItsEventsEveryLoop) {
    EXPECT_EQ(player->clip_names(), (std::vector<std::string>{"still", "cart"}));
    EXPECT_FALSE(player->is_playing());
    player->play("cart");  // 2 s, looping, moving 5 units a second
    step_seconds(1.0f);
    EXPECT_TRUE(player->is_playing("cart"));
    EXPECT_NEAR(x(), 5.0f, 0.1f);
    EXPECT_EQ(probe->on, 1);
    EXPECT_EQ(probe->off, 0);
    EXPECT_EQ(probe->total, 3);  // the event's argument
    // 4.2 s into a 2 s loop is 0.2 s into the third pass: 0.2 * 5 = 1 unit. The third lift_on, due
    // at 4.5 s, has not come yet.
    step_seconds(3.2f);
    EXPECT_NEAR(player->time("cart"), 4.2f, 0.02f);  // time grows past the length
    EXPECT_EQ(probe->on, 2);                         // at 0.5 and 2.5 s
    EXPECT_EQ(probe->off, 2);                        // at 1.5 and 3.5 s
    EXPECT_NEAR(x(), 1.0f, 0.1f);
}

TEST_F(AnimationTest, EventsAtTheStartFireWhenPlayedAndStopRewinds) {
    auto clip = std::make_shared<anim_clip>();
    clip->name = "door";
    clip->length = 1.0f;
    // The empty path addresses the object that holds the animation, so these keys move the train
    // itself.
    clip->add_position_key("", 0.0f, vec3(0.0f));
    clip->add_position_key("", 1.0f, vec3(0.0f, 2.0f, 0.0f));
    clip->add_event(0.0f, "lift_on");
    clip->add_event(1.0f, "lift_off");
    clip->finish();
    player->add_clip(clip);
    player->play("door");
    step_frames(1);
    EXPECT_EQ(probe->on, 1);
    // Once: it stops at the end, holding the last pose, after the end's event.
    step_seconds(1.1f);
    EXPECT_FALSE(player->is_playing("door"));
    EXPECT_EQ(probe->off, 1);
    EXPECT_NEAR(train->transform().local_position().y, 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(player->time("door"), 0.0f);
    player->play("door");
    step_seconds(0.5f);
    player->stop();
    EXPECT_FALSE(player->is_playing());
    EXPECT_FLOAT_EQ(player->time("door"), 0.0f);
    // The second play fired the event at 0 again, although the clip was stopped halfway.
    EXPECT_EQ(probe->on, 2);
}

TEST_F(AnimationTest, CrossFadeMovesTheWeightsAndStopsTheFadedClip) {
    player->play("cart");
    player->cross_fade("still", 1.0f);
    step_seconds(0.5f);
    EXPECT_NEAR(player->state("still")->weight, 0.5f, 0.02f);
    EXPECT_NEAR(player->state("cart")->weight, 0.5f, 0.02f);
    // Half the cart's 2.5 units at 0.5 s, half the still clip's 0.
    EXPECT_NEAR(x(), 1.25f, 0.1f);
    // 1.1 s in total outlasts the 1 s fade, so the cart is stopped and no longer adds to x.
    step_seconds(0.6f);
    EXPECT_FALSE(player->is_playing("cart"));
    EXPECT_TRUE(player->is_playing("still"));
    EXPECT_NEAR(x(), 0.0f, 1e-4f);
}

TEST_F(AnimationTest, RewoundAndSpedUpBeforeAFadeIn) {
    player->play("still");
    clip_state* cart = player->state("cart");
    ASSERT_TRUE(cart);
    // A clip's state can be set up before it has ever played; the fade keeps this speed, so 1 s of
    // frames gives 2 s of clip.
    cart->time = 0.0f;
    cart->speed = 2.0f;
    player->cross_fade("cart", 0.5f);
    step_seconds(1.0f);
    EXPECT_NEAR(player->time("cart"), 2.0f, 0.04f);
    EXPECT_FALSE(player->is_playing("still"));
    EXPECT_EQ(player->state("nothing"), nullptr);
}

TEST_F(AnimationTest, PlaysTheDefaultClipOnStartAndWarnsOfMissingReceivers) {
    // No probe here, so the clip's events find no receiver. The wrap given here overrides the
    // clip's looping: after 3 s it holds its 2 s end, 2 * 5 = 10 units.
    object& o = spawn(R"({"name": "prop", "components": [
        {"type": "animation", "clip": "clips/cart", "wrap": "clamp_forever"}]})");
    auto* p = o.get<animation>();
    step_frames(1);
    EXPECT_TRUE(p->is_playing("cart"));
    step_seconds(3.0f);
    EXPECT_TRUE(p->is_playing("cart"));  // held at the end
    EXPECT_NEAR(o.transform().local_position().x, 10.0f, 1e-4f);
    EXPECT_TRUE(logged_containing("event 'lift_on' has no receiver"));
    p->play("missing");
    EXPECT_TRUE(logged_containing("no clip 'missing'"));
}

}  // namespace
}  // namespace engine
