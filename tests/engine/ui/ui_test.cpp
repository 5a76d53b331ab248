/*
 * Drives canvases built from JSON with a virtual mouse, touches and keys, and checks what the UI
 * does with them. A test spawns its widgets, feeds input, steps frames so that the input is
 * handled, and then reads hit tests, component fields or the journal. The journal belongs to the
 * fixture and is filled by pointer_log components through a static pointer that is set for the
 * length of one test. Points are screen pixels with y growing upwards, and many tests aim at (960,
 * 540), the middle of a 1920 x 1080 screen.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/input/input.h"
#include "engine/input/pointer.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/onscreen_joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

// Receives the calls of bindings written in JSON. Its methods are found by the strings registered
// in SetUp, so those strings and the ones in the JSON must stay the same.
struct test_counter : component {
    int total = 0;
    std::vector<std::string> names;
    void f_add(int n) { total += n; }
    void f_name(std::string s) { names.push_back(std::move(s)); }
};

// Destroys its object in its first update, after the frame's layout.
struct destroys_itself : component {
    void on_update() override { world().destroy(&owner()); }
};

// Notes every pointer hook it gets, as "<object>:<hook>".
struct pointer_log : component {
    // The components are created from JSON and cannot be handed the fixture's vector, so they
    // reach it through this static. While it is null, note() records nothing.
    static inline std::vector<std::string>* journal = nullptr;
    void note(const char* what) {
        if (journal) journal->push_back(owner().name + ":" + what);
    }
    // With each of these five hooks overridden, a widget that carries this component handles the
    // event itself and it does not bubble on to a parent.
    void on_pointer_down(const pointer_event&) override { note("down"); }
    void on_pointer_up(const pointer_event&) override { note("up"); }
    void on_pointer_enter(const pointer_event&) override { note("enter"); }
    void on_pointer_exit(const pointer_event&) override { note("exit"); }
    void on_pointer_click(const pointer_event&) override { note("click"); }
};

class UiTest : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        // The registry is global and must know these names before a test spawns JSON that uses
        // them, so they are added ahead of the test body.
        type_registry::global()
            .add<test_counter>("test_counter")
            .method("f_add", &test_counter::f_add)
            .method("f_name", &test_counter::f_name);
        type_registry::global().add<pointer_log>("test_pointer_log");
        type_registry::global().add<destroys_itself>("test_destroys_itself");
        pointer_log::journal = &journal;
    }
    void TearDown() override {
        // Cut off before the base class tears down, so that a hook called during the teardown
        // writes nothing into the journal.
        pointer_log::journal = nullptr;
        world_test::TearDown();
    }

    // A canvas over the screen with the given children (JSON objects).
    object& canvas_with(const std::string& children, const std::string& scaler = "") {
        // The scaler text is spliced in right after the component's type, so it has to start with
        // a comma, as in , "match_width_or_height": 0. Left empty, the scaler keeps its defaults.
        // Several children are joined with commas by the caller.
        return spawn(
            R"({"name": "gui", "components": [{"type": "canvas"}, {"type": "canvas_scaler")" +
            scaler + R"(}], "children": [)" + children + "]}");
    }
    static std::string widget(const std::string& name, vec2 pos, vec2 size,
                              const std::string& extra = "", const std::string& children = "") {
        // Without anchors in the JSON, pos counts from the middle of the parent: (500, 0) on the
        // canvas puts the centre at pixel (1460, 540) of a 1920 x 1080 screen. The image is what
        // makes the widget hittable. The extra text goes inside the components array, after the
        // last entry, and so must begin with a comma too.
        return R"({"name": ")" + name +
               R"(", "components": [{"type": "rect_transform", "anchored_position": [)" +
               std::to_string(pos.x) + "," + std::to_string(pos.y) + R"(], "size_delta": [)" +
               std::to_string(size.x) + "," + std::to_string(size.y) +
               R"(]}, {"type": "image"}, {"type": "test_pointer_log"})" + extra +
               R"(], "children": [)" + children + "]}";
    }
    // Tests with several phases clear this between them, so each check sees only the events of its
    // own phase.
    std::vector<std::string> journal;
};

TEST_F(UiTest, ButtonBoundInASceneFileIsClickedThroughTheVirtualDevice) {
    use_content("tests/fixtures/ui");
    ASSERT_TRUE(load_scene("ui_menu"));
    auto* counter = w().find("game")->get<test_counter>();
    // The half-transparent panel lies over the button and takes the tap.
    ASSERT_TRUE(tap_ui("gui_main/btn_ok/label"));
    // The tap was aimed at the label but went to the panel in front, so neither binding ran.
    EXPECT_EQ(counter->total, 0);
    // Once the panel lets pointers through, the tap on the label reaches the button, which
    // calls both bindings in order.
    w().find("gui_main/panel")->get<canvas_group>()->blocks_raycasts = false;
    ASSERT_TRUE(tap_ui("gui_main/btn_ok/label"));
    EXPECT_EQ(counter->total, 7);
    // A tap beside the button does nothing.
    tap(1900.0f, 1000.0f);
    // Without these frames the next check could pass merely because the tap had not been handled
    // yet.
    step_frames(2);
    EXPECT_EQ(counter->total, 7);
    EXPECT_EQ(w().find("gui_main/btn_ok/label")->get<text>()->plain_text(), "OK");
}

TEST_F(UiTest, CanvasGroupsStopPointersOrClicksForTheirWholeSubtree) {
    // Three nested sizes around one centre: "back" is 400 wide and holds "btn" at 200, and "front"
    // at 100 is a later sibling of "back", so it lies over both.
    canvas_with(widget("back", vec2(0), vec2(400), R"(, {"type": "canvas_group"})",
                       widget("btn", vec2(0), vec2(200), R"(, {"type": "button"})")) +
                "," + widget("front", vec2(0), vec2(100), R"(, {"type": "canvas_group"})"));
    auto* btn = w().find("gui/back/btn")->get<button>();
    int clicks = 0;
    btn->add_listener([&] { ++clicks; });
    auto* ui = &w().system<ui_system>();
    const vec2 centre(960.0f, 540.0f);
    struct step {
        const char* group;
        bool blocks, interactable;
        const char* expect_hit;
        int expect_clicks;
    };
    // The rows build on each other. A group keeps what an earlier row gave it, so "front" still
    // lets pointers through in the last two rows, which change only "back". The clicks are a
    // running total: staying at 1 there means that no further click arrived.
    const step steps[] = {
        {"gui/front", true, true, "front", 0},  // the front widget covers the middle
        {"gui/front", false, true, "btn", 1},   // it lets pointers through now
        {"gui/back", true, false, "btn", 1},    // hit, but the group forbids the click
        {"gui/back", false, true, nullptr, 1},  // the group and all under it pass pointers
    };
    for (const step& s : steps) {
        auto* g = w().find(s.group)->get<canvas_group>();
        g->blocks_raycasts = s.blocks;
        g->interactable = s.interactable;
        tap(centre.x, centre.y);
        step_frames(2);
        // Asked after the tap, so one row checks both the hit test and the click under the same
        // settings. The third row shows them differ: "btn" is hit, yet its listener is not called.
        object* hit = ui->raycast(centre);
        EXPECT_EQ(hit ? hit->name : std::string("none"), s.expect_hit ? s.expect_hit : "none")
            << s.group;
        EXPECT_EQ(clicks, s.expect_clicks) << s.group;
    }
}

TEST_F(UiTest, AnchorsAndTheScalerAtTwoScreenSizes) {
    // A 200 x 100 box pinned 20 units in from the top right corner, and a bar stretched
    // along the bottom with 10 units of margin.
    canvas_with(R"({"name": "corner", "components": [{"type": "rect_transform",
                    "anchor_min": [1, 1], "anchor_max": [1, 1], "pivot": [1, 1],
                    "anchored_position": [-20, -20], "size_delta": [200, 100]}]},
                   {"name": "bar", "components": [{"type": "rect_transform",
                    "anchor_min": [0, 0], "anchor_max": [1, 0], "pivot": [0.5, 0],
                    "anchored_position": [0, 10], "size_delta": [-20, 50]}]})",
                R"(, "match_width_or_height": 0)");
    // One screen size and match value with the rectangles they must give. A match of 0 scales by
    // width against 1920 units, 1 scales by height against 1080.
    struct screen_case {
        vec2 screen;
        float match;
        ui_rect corner, bar;  // screen pixels
    };
    // The first row traced: the corner's anchor is at (1920, 1080), and 20 units in puts its
    // maximum at (1900, 1060); taking off 200 x 100 gives (1700, 960). The bar spans the canvas
    // width plus its size_delta of -20, so 1900 units, centred from x = 10 to 1910, and runs from
    // y = 10 to 60.
    const screen_case cases[] = {
        {{1920, 1080}, 0.0f, {{1700, 960}, {1900, 1060}}, {{10, 10}, {1910, 60}}},
        // Half the width: everything at half size, the canvas still 1920 units wide.
        {{960, 540}, 0.0f, {{850, 480}, {950, 530}}, {{5, 5}, {955, 30}}},
        // A wider screen matched on height: scale 1, the canvas 2560 units wide.
        {{2560, 1080}, 1.0f, {{2340, 960}, {2540, 1060}}, {{10, 10}, {2550, 60}}},
        // The same screen matched on width: scale 4/3.
        {{2560, 1080},
         0.0f,
         {{2560 - 220 * 4.0f / 3, 1080 - 120 * 4.0f / 3},
          {2560 - 20 * 4.0f / 3, 1080 - 20 * 4.0f / 3}},
         {{10 * 4.0f / 3, 10 * 4.0f / 3}, {2560 - 10 * 4.0f / 3, 60 * 4.0f / 3}}},
    };
    for (const screen_case& c : cases) {
        input::set_screen_size(c.screen);
        // No frame is stepped after the change, so screen_rect() has to answer for the new screen
        // and match right away.
        w().find("gui")->get<canvas_scaler>()->match_width_or_height = c.match;
        for (auto [name, want] : {std::pair{"gui/corner", c.corner}, std::pair{"gui/bar", c.bar}}) {
            const ui_rect got = w().find(name)->get<rect_transform>()->screen_rect();
            // The tolerance is far above float rounding at these sizes, where neighbouring values
            // near 2560 are about 0.00024 apart, and far below one pixel.
            EXPECT_NEAR(got.min.x, want.min.x, 1e-2f) << name << " at " << c.screen.x;
            EXPECT_NEAR(got.min.y, want.min.y, 1e-2f) << name << " at " << c.screen.x;
            EXPECT_NEAR(got.max.x, want.max.x, 1e-2f) << name << " at " << c.screen.x;
            EXPECT_NEAR(got.max.y, want.max.y, 1e-2f) << name << " at " << c.screen.x;
        }
    }
}

TEST_F(UiTest, ScreenPointToLocalPointFollowsPivotRotationAndScale) {
    canvas_with(
        widget("w", vec2(100, 0), vec2(200, 100), "", widget("kid", vec2(0), vec2(50), "")));
    object& o = *w().find("gui/w");
    // Turned a quarter counter-clockwise and doubled, a screen offset (dx, dy) from the pivot
    // becomes local (dy / 2, -dx / 2). The offset (0, 40) gives (20, 0).
    o.transform().set_local_euler_angles(vec3(0, 0, 90));
    o.transform().set_local_scale(vec3(2, 2, 1));
    auto* rt = o.get<rect_transform>();
    vec2 local;
    // The pivot is at the screen centre moved 100 right; local +x now points up the screen,
    // two pixels per unit.
    ASSERT_TRUE(screen_point_to_local_point_in_rectangle(*rt, vec2(1060, 540 + 40), local));
    EXPECT_NEAR(local.x, 20.0f, 1e-3f);
    EXPECT_NEAR(local.y, 0.0f, 1e-3f);
    // The rectangle reaches 100 units along local x and 50 along y from its pivot. (95, 45) is
    // just inside, while the next point, at y = -95, would be inside if the rotation were ignored.
    EXPECT_TRUE(rt->contains_screen_point(vec2(1060 - 90, 540 + 190)));  // local (95, 45)
    EXPECT_FALSE(rt->contains_screen_point(vec2(1060 + 190, 540)));      // local (0, -95)
    // The child reaches 25 units from the shared centre. 45 pixels up is 22.5 units once the
    // parent's scale is inherited; without it the point would lie outside.
    EXPECT_TRUE(
        w().find("gui/w/kid")->get<rect_transform>()->contains_screen_point(vec2(1060, 540 + 45)));
    // Collapsed to nothing, the rectangle holds no point and maps none.
    o.transform().set_local_scale(vec3(0, 0, 1));
    // The point is the pivot itself, which shows that a zero scale rejects even the spot it
    // collapses to. Such a scale has no inverse to map a point with.
    EXPECT_FALSE(rt->contains_screen_point(vec2(1060, 540)));
    EXPECT_FALSE(screen_point_to_local_point_in_rectangle(*rt, vec2(1060, 540), local));
}

TEST_F(UiTest, LaterSiblingsAndHigherCanvasesAreInFront) {
    // Spawned before the other canvas, so its place in front comes from sort_order and not from
    // being the newer one.
    spawn(R"({"name": "top", "components": [{"type": "canvas", "sort_order": 5}],
              "children": [)" +
          widget("high", vec2(0), vec2(100)) + "]}");
    canvas_with(widget("a", vec2(0), vec2(300)) + "," + widget("b", vec2(0), vec2(200)));
    step_frames(1);
    auto& ui = w().system<ui_system>();
    std::vector<std::string> names;
    for (object* o : ui.raycast_all(vec2(960, 540))) names.push_back(o->name);
    // All three widgets cover the centre, so the list gives the full order from front to back:
    // first by canvas, then the later sibling before the earlier.
    EXPECT_EQ(names, (std::vector<std::string>{"high", "b", "a"}));
    w().find("gui/a")->set_as_last_sibling();
    // Laid out by hand, so the new sibling order counts without stepping a frame.
    ui.layout();
    EXPECT_EQ(ui.raycast(vec2(960 + 120, 540))->name, "a");
    // This puts the canvas behind the other one. At the centre, where the three overlap, the front
    // is now "a", the last sibling of the canvas that lies higher.
    w().find("top")->get<canvas>()->sort_order = -1;
    ui.layout();
    EXPECT_EQ(ui.raycast(vec2(960, 540))->name, "a");
}

// The layout is skipped while nothing changes; whatever changes after such frames must
// still reach the hit test (and so the picture) on the next frame.
TEST_F(UiTest, AChangeAfterFramesWithoutLayoutIsLaidOut) {
    // A row makes one change to a fresh canvas and names the widget that must be in front at the
    // point afterwards.
    struct change_case {
        const char* what;
        std::function<void(world&)> change;
        vec2 point;
        const char* hit;  // front-most there after the change, "" for nothing
    };
    auto rt = [](world& w, const char* path) { return w.find(path)->get<rect_transform>(); };
    // Before the change, "a" spans x 810 to 1110 and "b" 860 to 1060, both y 490 to 590, with "b"
    // in front. Each point gives another answer if the old layout is still used. Moved by 400, for
    // example, "a" covers (1360, 540), where nothing was before. Rotated, "b" spans y 440 to 640
    // and so reaches (1000, 630), above the old edge at 590.
    const change_case cases[] = {
        {"moved", [&](world& w) { rt(w, "gui/a")->anchored_position = vec2(400, 0); },
         vec2(960 + 400, 540), "a"},
        {"grown", [&](world& w) { rt(w, "gui/a")->size_delta = vec2(1000, 100); },
         vec2(960 + 450, 540), "a"},
        {"re-anchored",
         [&](world& w) { rt(w, "gui/a")->anchor_min = rt(w, "gui/a")->anchor_max = vec2(0.0f); },
         vec2(10, 10), "a"},
        {"pivot", [&](world& w) { rt(w, "gui/a")->pivot = vec2(0.0f); }, vec2(960 + 200, 540 + 80),
         "a"},
        {"scaled to nothing",
         [](world& w) { w.find("gui/b")->transform().set_local_scale(vec3(0)); }, vec2(960, 540),
         "a"},
        {"rotated",
         [](world& w) {
             w.find("gui/b")->transform().set_local_rotation(angle_axis(90.0f, vec3(0, 0, 1)));
         },
         vec2(960 + 40, 540 + 90), "b"},
        {"hidden", [](world& w) { w.find("gui/b")->set_active(false); }, vec2(960, 540), "a"},
        {"image off", [](world& w) { w.find("gui/b")->get<image>()->set_enabled(false); },
         vec2(960, 540), "a"},
        {"group blocks",
         [](world& w) { w.find("gui/b")->add<canvas_group>().blocks_raycasts = false; },
         vec2(960, 540), "a"},
        {"re-ordered", [](world& w) { w.find("gui/a")->set_as_last_sibling(); }, vec2(960, 540),
         "a"},
        {"destroyed", [](world& w) { w.destroy(w.find("gui/b")); }, vec2(960, 540), "a"},
        {"canvas off", [](world& w) { w.find("gui")->get<canvas>()->set_enabled(false); },
         vec2(960, 540), ""},
        {"screen", [](world&) { input::set_screen_size(vec2(960, 540)); }, vec2(480, 270), "b"},
    };
    for (const change_case& c : cases) {
        // Set again on each pass, because the "screen" row leaves a smaller size behind and the
        // points of the other rows assume this one.
        input::set_screen_size(vec2(1920, 1080));
        object& gui = canvas_with(widget("a", vec2(0), vec2(300, 100)) + "," +
                                  widget("b", vec2(0), vec2(200, 100)) + "," +
                                  widget("far", vec2(-700, -400), vec2(50, 50)));
        auto& ui = w().system<ui_system>();
        step_frames(2);
        // Taken after two frames have let the new canvas settle. The three idle frames that follow
        // must leave the count as it is, so the change really meets a layout that is being
        // skipped.
        const std::uint64_t laid_out = ui.layouts_done();
        step_frames(3);
        EXPECT_EQ(ui.layouts_done(), laid_out) << c.what << ": nothing changed";
        c.change(w());
        // One frame is all the change gets; a layout that came a frame late would fail the hit
        // test below.
        step_frames(1);
        object* hit = ui.raycast(c.point);
        EXPECT_EQ(hit ? hit->name : "", c.hit) << c.what;
        // The next pass spawns another "gui" and looks it up by path, so this one has to be gone
        // first, which takes a frame.
        w().destroy(&gui);
        step_frames(1);
    }
}

// A control destroyed after the frame's layout is freed at the end of that frame; a hit test
// between frames (a scene change, a test's tap) must not answer it from the old layout.
TEST_F(UiTest, AHitTestAfterAControlWasDestroyedAndFreedAnswersWhatIsLeft) {
    canvas_with(widget("a", vec2(0), vec2(300, 100)) + "," + widget("b", vec2(0), vec2(200, 100)));
    step_frames(1);
    auto& ui = w().system<ui_system>();
    ASSERT_EQ(ui.raycast(vec2(960, 540))->name, "b");
    // Added only now, so that the first frame lays out "b" as usual and the next one destroys it
    // after its layout.
    w().find("gui/b")->add<destroys_itself>();
    step_frames(1);
    ASSERT_EQ(w().find("gui/b"), nullptr);
    // Neither a frame nor layout() comes between the destruction and this call, so the last layout
    // was made while "b" still existed.
    object* hit = ui.raycast(vec2(960, 540));
    EXPECT_EQ(hit ? hit->name : "", "a");
    std::vector<std::string> all;
    // The list is checked too, since it hands out pointers: an entry left over for "b" would be
    // read here after its object was freed.
    for (object* o : ui.raycast_all(vec2(960, 540))) all.push_back(o->name);
    EXPECT_EQ(all, std::vector<std::string>{"a"});
}

TEST_F(UiTest, PointerEventsBubbleToTheNearestHandlerAndHoverFollowsTheMouse) {
    // "plain" has no handler of its own, so its events go to "outer".
    canvas_with(widget("outer", vec2(0), vec2(400), "",
                       R"({"name": "plain", "components": [{"type": "rect_transform",
                           "size_delta": [100, 100]}, {"type": "image"}]})") +
                "," + widget("side", vec2(500, 0), vec2(100)));
    mouse(vec2(960, 540));
    step_frames(1);
    // The pointer is over "plain", yet the entry names "outer": entering bubbles up like the other
    // events.
    EXPECT_EQ(journal, (std::vector<std::string>{"outer:enter"}));
    journal.clear();
    tap(960, 540);
    step_frames(2);
    // No second enter, because the tap falls where the mouse already was.
    EXPECT_EQ(journal, (std::vector<std::string>{"outer:down", "outer:up", "outer:click"}));
    journal.clear();
    // Pressed on "plain", released over "side": up goes where the press went; no click.
    hold("mouse 0");
    step_frames(1);
    // Moved and released within one frame. The expected order shows that hover is brought up to
    // date first, with exit and enter, and the release is delivered after it. "side" gets neither
    // the up nor a click, since the press did not start there.
    mouse(vec2(1460, 540));
    release("mouse 0");
    step_frames(1);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"outer:down", "outer:exit", "side:enter", "outer:up"}));
}

TEST_F(UiTest, EventTriggerCallsItsBindingsAndPassesOnTheRest) {
    spawn(R"({"name": "game", "components": [{"type": "test_counter"}]})");
    // A camera area: press and release are bound, click is not and goes to the parent.
    canvas_with(widget("parent", vec2(0), vec2(600), "",
                       R"({"name": "area", "components": [
                           {"type": "rect_transform", "size_delta": [400, 400]}, {"type": "image"},
                           {"type": "event_trigger",
                            "pointer_down": [{"target": "game", "component": "test_counter",
                                              "method": "f_add", "arg": 1}],
                            "pointer_up": [{"target": "game", "component": "test_counter",
                                            "method": "f_add", "arg": 10}]}]})"));
    auto* counter = w().find("game")->get<test_counter>();
    tap(960, 540);
    step_frames(2);
    // 1 for the press and 10 for the release. The different amounts tell the two apart: a press
    // counted twice would give 12, a missing release 1.
    EXPECT_EQ(counter->total, 11);
    // The parent hears of enter and click, which the trigger does not bind, but not of down and
    // up, which were handled below it.
    EXPECT_EQ(journal, (std::vector<std::string>{"parent:enter", "parent:click"}));
    // Released off the area (and off everything), the release still reaches it.
    hold("mouse 0");
    step_frames(1);
    // The parent covers x 660 to 1260 and y 240 to 840, so this point is over neither widget.
    mouse(vec2(5, 5));
    release("mouse 0");
    step_frames(1);
    // Another 1 + 10 on top of the 11 from the tap.
    EXPECT_EQ(counter->total, 22);
}

TEST_F(UiTest, TouchesPressAndLetGoLikeTheMouse) {
    canvas_with(widget("pad", vec2(0), vec2(200)));
    // The id 3 ties the later phases to this finger, so both calls have to use the same one.
    input::device::touch_event(3, vec2(960, 540), input::touch_phase::began);
    step_frames(1);
    // Lifted 5 pixels away in both directions, still well inside the pad, which reaches 100 from
    // its centre, so it counts as a click.
    input::device::touch_event(3, vec2(965, 545), input::touch_phase::ended);
    step_frames(1);
    // A finger does not hover before it lands or after it lifts, so enter comes with the press and
    // exit follows the click.
    EXPECT_EQ(journal, (std::vector<std::string>{"pad:enter", "pad:down", "pad:up", "pad:click",
                                                 "pad:exit"}));
}

TEST_F(UiTest, RichTextShowsWithoutItsTags) {
    struct rich_case {
        const char* markup;
        const char* plain;
        // How many pieces the text is cut into where its style changes.
        std::size_t runs;
    };
    // The first row splits into "Have ", "tea" and "?". Colours work by name or as hex digits,
    // with or without quotes. What is not understood stays in the text as written, be it an
    // unknown tag, a closing tag with nothing open or a colour with an unknown name, and it starts
    // no new run. A size tag is removed, and its whole content is one run.
    const rich_case cases[] = {
        {"Have <color='yellow'>tea</color>?", "Have tea?", 3},
        {"<color='#FF98B4FF'>Aya</color> and <color=#FFF67EFF>Mio</color>", "Aya and Mio", 3},
        {"<b>bold <i>both</i></b> plain", "bold both plain", 3},
        {"a < b > c <unknown> </color>", "a < b > c <unknown> </color>", 1},
        {"<color='nope'>x</color>", "<color='nope'>x</color>", 1},
        {"<size=30>big</size>", "big", 1},
    };
    for (const rich_case& c : cases) {
        EXPECT_EQ(strip_rich_text(c.markup), c.plain) << c.markup;
        EXPECT_EQ(parse_rich_text(c.markup, colour::white).size(), c.runs) << c.markup;
    }
    const auto runs = parse_rich_text("Have <color='yellow'>tea</color>?", colour::white);
    EXPECT_EQ(runs[1].text, "tea");
    EXPECT_EQ(runs[1].colour, colour::yellow);
    // The run after the closing tag is back to the base colour passed in.
    EXPECT_EQ(runs[2].colour, colour::white);
    // Wide glyphs count a full em; lines stack.
    EXPECT_GT(estimate_text_size("漢字", 20).x, estimate_text_size("ab", 20).x);
    EXPECT_FLOAT_EQ(estimate_text_size("a\nb", 20).y, 2 * estimate_text_size("a", 20).y);
}

TEST_F(UiTest, InputFieldTakesTypedTextUpToItsLimitAndReportsTheEndOfTheEdit) {
    spawn(R"({"name": "game", "components": [{"type": "test_counter"}]})");
    // The label that shows the value and the hint are siblings under the field, named by their
    // full scene paths. The label starts without text.
    canvas_with(R"({"name": "field", "components": [
        {"type": "rect_transform", "size_delta": [400, 60]}, {"type": "image"},
        {"type": "input_field", "character_limit": 4, "text_component": "gui/field/label",
         "placeholder": "gui/field/hint",
         "on_end_edit": [{"target": "game", "component": "test_counter", "method": "f_name"}]}],
        "children": [{"name": "label", "components": [{"type": "text"}]},
                     {"name": "hint", "components": [{"type": "text", "text": "Name"}]}]})");
    auto* field = w().find("gui/field")->get<input_field>();
    std::string reported;
    // A listener added in code beside the binding from the JSON; both must get the final text.
    field->add_end_edit_listener([&](const std::string& s) { reported = s; });
    tap(960, 540);
    step_frames(2);
    // Typing goes to the focused field, so the rest of the test means nothing unless the tap gave
    // it focus.
    ASSERT_TRUE(field->is_focused());
    input::device::text_input("Mi");
    step_frames(1);
    // "Mi" leaves room for two more, so "kú" is taken and "!?" dropped. In UTF-8 "ú" is two bytes
    // and "Mikú" five, so the limit of 4 counts characters, not bytes.
    input::device::text_input("kú!?");
    step_frames(1);
    EXPECT_EQ(field->value, "Mikú");
    EXPECT_EQ(w().find("gui/field/label")->get<text>()->value, "Mikú");
    // The hint's object is switched off while the field has text.
    EXPECT_FALSE(w().find("gui/field")->find_child("hint")->active_self());
    press("backspace");
    step_frames(1);
    // Backspace takes the whole "ú", both of its bytes, and leaves no broken half behind.
    EXPECT_EQ(field->value, "Mik");
    // A press elsewhere ends the edit, and the binding gets the text.
    tap(10, 10);
    step_frames(2);
    EXPECT_FALSE(field->is_focused());
    EXPECT_EQ(reported, "Mik");
    // Exactly one entry: the binding ran when the edit ended and not for the keystrokes before.
    EXPECT_EQ(w().find("game")->get<test_counter>()->names, (std::vector<std::string>{"Mik"}));
}

// Follows one finger from the press through a drag to the release, checking the axes and the
// stick's own position together.
TEST_F(UiTest, OnscreenJoystickFeedsTheAxesWhileDragged) {
    canvas_with(R"({"name": "stick", "components": [
        {"type": "rect_transform", "anchored_position": [0, 0], "size_delta": [100, 100]},
        {"type": "image"}, {"type": "onscreen_joystick", "movement_range": 100}]})",
                R"(, "match_width_or_height": 0)");
    input::set_screen_size(vec2(960, 540));  // half size: one canvas unit is half a pixel
    input::device::touch_event(1, vec2(480, 270), input::touch_phase::began);
    step_frames(1);
    // At half size, 25 pixels right is 50 units, and 50 of the range of 100 gives 0.5. 100 pixels
    // down is -200 units, cut to -100 and so -1. The finger is by now well off the stick, which
    // reaches only 25 pixels from its centre, and still steers it.
    input::device::touch_event(1, vec2(480 + 25, 270 - 100), input::touch_phase::moved);
    step_frames(1);
    EXPECT_FLOAT_EQ(input::axis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(input::axis("Vertical"), -1.0f);  // clamped to the range
    // The clamp works on each axis by itself: x keeps its full 50 although y was cut. The stick is
    // moved by the same clamped offset that feeds the axes.
    EXPECT_EQ(w().find("gui/stick")->get<rect_transform>()->anchored_position, vec2(50, -100));
    input::device::touch_event(1, vec2(505, 170), input::touch_phase::ended);
    step_frames(2);
    // Letting go returns the axes to exactly zero and the stick to where it started, so no input
    // lingers after the touch.
    EXPECT_EQ(input::axis("Horizontal"), 0.0f);
    EXPECT_EQ(input::axis("Vertical"), 0.0f);
    EXPECT_EQ(w().find("gui/stick")->get<rect_transform>()->anchored_position, vec2(0, 0));
}

}  // namespace
}  // namespace engine
