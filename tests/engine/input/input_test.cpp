/*
 * Feeds made-up device events into the input module and checks what game code reads back after the
 * next frame. Keys, sticks, mouse moves, scrolls and touches are queued through the fixture's
 * helpers or input::device, and a call to step_frames then turns them into that frame's state.
 * Edges such as key_down, and deltas such as mouse movement and scroll, last one frame, so the
 * number of frames stepped between an event and its check matters.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/testing/world_test.h"

namespace engine {
namespace {

class InputTest : public world_test {};

TEST_F(InputTest, HeldAxisKeyReachesExactlyOneAndReleasedReturnsToZero) {
    struct key_case {
        const char* axis;
        const char* key;
        // The axis value a fully held key settles at; its sign also gives the direction of the
        // first step.
        float full;
    };
    const key_case cases[] = {{"Horizontal", "d", 1}, {"Horizontal", "left", -1},
                              {"Vertical", "w", 1},   {"Vertical", "s", -1}};
    for (const key_case& c : cases) {
        hold(c.key);
        step_frames(1);
        EXPECT_EQ(input::axis_raw(c.axis), c.full) << c.key;
        // Sensitivity 3: a twentieth per frame at 60 frames a second.
        EXPECT_FLOAT_EQ(input::axis(c.axis), c.full * 0.05f) << c.key;
        // Thirty more frames of 0.05 would add 1.5, so this also shows that the value is clamped
        // at exactly 1 or -1.
        step_seconds(0.5f);
        EXPECT_EQ(input::axis(c.axis), c.full) << c.key;
        step_frames(5);
        EXPECT_EQ(input::axis(c.axis), c.full) << c.key;  // and stays there
        release(c.key);
        step_frames(1);
        EXPECT_EQ(input::axis_raw(c.axis), 0.0f) << c.key;
        EXPECT_GT(std::abs(input::axis(c.axis)), 0.0f) << c.key;  // gravity eases it back
        // The axis has to land on exactly zero, because the next row may use the same axis and
        // expects its first frame to read one step from rest.
        step_seconds(0.5f);
        EXPECT_EQ(input::axis(c.axis), 0.0f) << c.key;
    }
}

TEST_F(InputTest, OppositeKeySnapsThroughZeroAndBothKeysCancel) {
    hold("d");
    step_seconds(1.0f);
    hold("a");
    step_frames(1);
    EXPECT_EQ(input::axis_raw("Horizontal"), 0.0f);
    release("d");
    step_frames(1);
    // Easing down from 1 at 0.05 a frame could not get below zero in two frames. The value must
    // have jumped to 0 before taking its first step the other way.
    EXPECT_FLOAT_EQ(input::axis("Horizontal"), -0.05f);
}

TEST_F(InputTest, AnalogueAndMouseAxes) {
    axis("Horizontal", 0.3f);
    hold("d");
    step_frames(1);
    EXPECT_FLOAT_EQ(input::axis("Horizontal"), 0.3f);  // the stick wins over the key
    axis("Horizontal", 0.0f);
    step_frames(1);
    EXPECT_FLOAT_EQ(input::axis("Horizontal"), 0.1f);  // the key's easing went on meanwhile

    mouse(vec2(100, 100));
    step_frames(1);
    EXPECT_EQ(input::axis("Mouse X"), 0.0f);  // the first position is no movement
    mouse(vec2(130, 80));
    step_frames(1);
    // Mouse axes are the pixel movement times 0.1: 130 - 100 = 30 gives 3, and 80 - 100 = -20
    // gives -2. mouse_delta stays in pixels.
    EXPECT_FLOAT_EQ(input::axis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(input::axis("Mouse Y"), -2.0f);
    EXPECT_EQ(input::mouse_delta(), vec2(30, -20));
    step_frames(1);
    EXPECT_EQ(input::axis("Mouse X"), 0.0f);
    input::set_screen_size(vec2(1000, 500));
    // Position over screen size, 130 / 1000 and 80 / 500. The new size counts at once, with no
    // frame stepped in between.
    EXPECT_EQ(input::mouse_viewport(), vec2(0.13f, 0.16f));

    input::device::mouse_scroll(vec2(0, 2));
    input::device::mouse_scroll(vec2(-1, 1));
    step_frames(1);
    // Scrolls within one frame add up to (-1, 3) before the factor of 0.1 is applied.
    EXPECT_FLOAT_EQ(input::axis("Mouse ScrollWheel"), 0.3f);
    EXPECT_FLOAT_EQ(input::axis("Mouse ScrollH"), -0.1f);
    step_frames(1);
    EXPECT_EQ(input::axis("Mouse ScrollWheel"), 0.0f);
    EXPECT_EQ(input::axis("No Such Axis"), 0.0f);
}

TEST_F(InputTest, KeysArePressedHeldAndReleasedByName) {
    press("e");
    step_frames(1);
    EXPECT_TRUE(input::key_down("e"));
    EXPECT_TRUE(input::key("e"));
    EXPECT_TRUE(input::any_key_down());
    // press lets the key go again by itself, so the release shows up one frame after the press.
    step_frames(1);
    EXPECT_FALSE(input::key_down("e"));
    EXPECT_TRUE(input::key_up("e"));
    EXPECT_FALSE(input::any_key());
    // Down and up between two frames: both show in the one frame.
    input::device::key_event("tab", true);
    input::device::key_event("tab", false);
    step_frames(1);
    EXPECT_TRUE(input::key_down("tab"));
    EXPECT_TRUE(input::key_up("tab"));
    EXPECT_FALSE(input::key("tab"));
    hold("left shift");
    step_frames(1);
    // This axis is at full value after one frame, where Horizontal would have eased only to 0.05.
    EXPECT_EQ(input::axis("Fire3"), 1.0f);
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesAndTheFirstHoldsTheMouseButton) {
    using input::touch_phase;
    input::device::touch_event(7, vec2(10, 10), touch_phase::began);
    step_frames(1);
    ASSERT_EQ(input::touch_count(), 1);
    EXPECT_EQ(input::touches()[0].phase, touch_phase::began);
    EXPECT_TRUE(input::mouse_button_down(0));
    EXPECT_EQ(input::mouse_position(), vec2(10, 10));
    input::device::touch_event(7, vec2(40, 10), touch_phase::moved);
    input::device::touch_event(8, vec2(500, 10), touch_phase::began);
    step_frames(1);
    ASSERT_EQ(input::touch_count(), 2);
    EXPECT_EQ(input::touches()[0].phase, touch_phase::moved);
    EXPECT_EQ(input::touches()[0].delta, vec2(30, 0));
    EXPECT_EQ(input::touches()[1].phase, touch_phase::began);
    EXPECT_TRUE(input::key("mouse 0"));
    EXPECT_EQ(input::mouse_position(), vec2(40, 10));  // the first touch is the mouse
    // With no event for a touch in a frame, it turns stationary and its delta falls back to zero
    // instead of repeating the last move.
    step_frames(1);
    EXPECT_EQ(input::touches()[0].phase, touch_phase::stationary);
    EXPECT_EQ(input::touches()[0].delta, vec2(0, 0));
    input::device::touch_event(7, vec2(40, 10), touch_phase::ended);
    step_frames(1);
    EXPECT_EQ(input::touches()[0].phase, touch_phase::ended);
    EXPECT_TRUE(input::mouse_button_up(0));
    // An ended touch stays listed for the one frame that reports its end. After that it is dropped
    // and touch 8 moves up to index 0, so code must follow a touch by id and not by index.
    step_frames(1);
    ASSERT_EQ(input::touch_count(), 1);
    EXPECT_EQ(input::touches()[0].id, 8);
    EXPECT_FALSE(input::key("mouse 0"));  // the second touch does not take over the button
}

}  // namespace
}  // namespace engine
