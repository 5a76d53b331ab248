/*
 * Cooks through the real controls: the action button opens the panel, the timer buttons set the
 * minutes, and the start button checks the slots and hands over to the cooking place. The place
 * works on a house rack or, outside house furniture, on the cafe's cafecook_array. In both, slot 0
 * holds the cookware, the ingredients follow, and the finished dish appears in slot 9. House
 * cooking counts down in physics steps and costs stamina; the cafe microwave finishes within the
 * start call.
 */
#include "game/town/cs_cook_spot.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/colour.h"
#include "engine/render/particle_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_sfx.h"
#include "game/dialogue/ui_bridge.h"
#include "game/town/cs_cafe.h"
#include "game/town/cs_cook_btn.h"
#include "tests/game/core/action_fixture.h"

namespace game {
namespace {

using engine::object;

// The first recipe has an optional ingredient and takes 10 minutes. The second takes 0 and serves
// the microwave test, which sets no timer.
constexpr const char* kitchen = R"(<index>
  <item><uid>33011</uid><req>99801</req><req>32001</req><opt attr="10">32002</opt><time>10</time></item>
  <item><uid>33020</uid><req>99803</req><req>32003</req><time>0</time></item>
</index>)";

// A cooking place built to the scene contract, the cooking panel's start button under the
// interface root, and the refusals' lines.
class CsCookSpotTest : public testing::CsMainActionTest {
protected:
    void SetUp() override {
        CsMainActionTest::SetUp();
        frame_delta = 0.02f;  // one physics step a frame
        // Loading the text is not enough: the recipe and message documents are each reindexed
        // after they change, so that lookups by uid see the new entries.
        ASSERT_TRUE(cs_main::xml_recipes.load_string(kitchen));
        cs_main::reindex(cs_main::data_doc::recipes);
        pugi::xml_node index = cs_main::xml_message.child("index");
        // Each refusal's text is its own key, so a test can name the key to check which line was
        // shown.
        for (const char* key : {"cooknoware", "cooknofood", "cooknotimer"}) {
            pugi::xml_node item = index.append_child("item");
            item.append_child("uid").text().set(key);
            item.append_child("text").text().set(key);
        }
        cs_main::reindex(cs_main::data_doc::message);
        object& panel = spawn(R"({"name": "gui_inv_right", "children": [{"name": "gui_cooking",
            "children": [{"name": "gui_cook_btn", "components": [{"type": "image"},
              {"type": "cs_cook_btn"}], "children": [{"name": "gui_btn_timer",
              "components": [{"type": "text"}]}]}]}]})");
        panel.set_parent(&at("gui_inv"));
        btn_obj = panel.find_child("gui_cooking/gui_cook_btn");
        btn = btn_obj->get<cs_cook_btn>();
        // Gives the microwave sound a clip the bank already holds, so the cooking test can check
        // that the stove's audio source really plays.
        if (cs_sfx* bank = cs_sfx::bank()) bank->sfx_microwave = bank->sfx_click;
    }

    // The place; inside house furniture of `house_slot`, or the cafe kitchen's for -1.
    cs_cook_spot& place(int house_slot, const char* kind = "cooking") {
        // The stove is the same in both cases; what surrounds it decides its storage. With a slot
        // it hangs under furniture whose cs_spawn_top carries that array_id, and with -1 it is a
        // root of its own.
        const std::string stove = R"({"name": "obj_stove", "components": [
              {"type": "cs_cook_spot"}, {"type": "audio_source", "play_on_awake": false}],
            "children": [
              {"name": "obj_spawn_top0", "components": [{"type": "particle_system",
                "play_on_awake": false, "rate_over_time": 0}]},
              {"name": "obj_ico_timer", "children": [{"name": "obj_ico_text",
                "components": [{"type": "text_3d"}]}]},
              {"name": "trigger_cook", "components": [{"type": "cs_action", "action": ")" +
                                  std::string(kind) + R"("}]},
              {"name": "obj_spawn_top9"}]})";
        const std::string json =
            house_slot < 0 ? stove
                           : R"({"name": "obj_kitchen", "components": [{"type": "cs_spawn_top",
                "array_id": )" + std::to_string(house_slot) +
                                 R"(}], "children": [)" + stove + "]}";
        object& root = spawn(json);
        object* s = house_slot < 0 ? &root : root.find_child("obj_stove");
        trigger = s->find_child("trigger_cook");
        // One frame passes before the place is handed out, so its components have started by the
        // time a test reads them.
        step_frames(1);
        return *s->get<cs_cook_spot>();
    }
    // The action button at the place's spot.
    void open() {
        // Sets the current trigger directly instead of walking the player there. place() must have
        // run first.
        cs_main::action_trigger = engine::ref<object>(trigger);
        act();
    }

    static void load(std::array<std::string, 20>& a, std::initializer_list<const char*> values) {
        // Clears all 20 slots before filling from slot 0, so nothing remains from an earlier row.
        // More than 20 values would write past the array.
        a.fill("0");
        std::size_t i = 0;
        for (const char* v : values) a[i++] = v;
    }
    static std::string shown_time(const cs_cook_spot& s) {
        return s.obj_cook_timer_text.get()->get<engine::text_3d>()->value;
    }
    std::string timer_label() const { return ui::text_of(btn_obj->find_child("gui_btn_timer")); }
    bool grey() const { return btn_obj->get<engine::graphic>()->colour == engine::colour::grey; }
    void set_timer(int minutes) {
        // Starts from zero and presses the right button once per minute. Clearing cook_timer_r at
        // the end keeps the last press from repeating in later frames.
        btn->f_timer_reset();
        for (int i = 0; i < minutes; ++i) btn->f_btn_timer_r();
        btn->cook_timer_r = 0;
    }

    object* trigger = nullptr;
    object* btn_obj = nullptr;
    cs_cook_btn* btn = nullptr;
};

TEST_F(CsCookSpotTest, AHouseCookCountsTheMinutesDownThenServesTheDish) {
    cs_cook_spot& stove = place(6);
    auto& rack = cs_main::storage.racks[6].items;
    // 32002 is the recipe's optional ingredient. It is used up along with 32001, while the
    // cookware in slot 0 stays.
    load(rack, {"99801", "32001", "32002"});
    cs_main::player.stamina = 5;
    const int skill = cs_main::player.skills[4];
    EXPECT_EQ(shown_time(stove), "cook");
    open();
    ASSERT_EQ(cs_main::gui_state, "cooking");
    set_timer(10);
    EXPECT_EQ(timer_label(), "10 min");
    btn->f_btn_start();
    EXPECT_EQ(cs_main::player.stamina, 4);
    EXPECT_EQ(cs_main::gui_state, "none");
    EXPECT_EQ(shown_time(stove), "10");
    EXPECT_FALSE(stove.obj_trigger_cook.get()->active_self());
    auto* hob = stove.obj_cook_top.get()->get<engine::particle_system>();
    EXPECT_TRUE(hob->is_playing());
    open();  // no panel while it cooks
    EXPECT_EQ(cs_main::gui_state, "none");

    // Ten minutes take 600 steps, 60 to the minute. After 1 step 599 are left, shown as 9; after
    // 599 steps one is left, shown as 0; the next one serves the dish.
    step_frames(1);
    EXPECT_EQ(shown_time(stove), "9");  // whole minutes left
    step_frames(598);
    EXPECT_EQ(shown_time(stove), "0");
    EXPECT_EQ(rack[9], "0");
    step_frames(2);
    EXPECT_EQ(shown_time(stove), "cook");
    EXPECT_EQ(rack[0], "99801");
    EXPECT_EQ(rack[1], "0");
    EXPECT_EQ(rack[2], "0");
    EXPECT_EQ(rack[9], "33011/100");
    EXPECT_EQ(cs_main::player.skills[4], skill + 1);
    // The emitter's own rate is 0, so these 50 particles come from a burst at the end. They are
    // still alive although the system has stopped.
    EXPECT_EQ(hob->particle_count(), 50);
    EXPECT_FALSE(hob->is_playing());
    EXPECT_TRUE(stove.owner().get<engine::audio_source>()->is_playing());
    EXPECT_TRUE(stove.obj_trigger_cook.get()->active_self());
    // The finished dish still lies in slot 9, and the place asks for it to be removed before it
    // will cook again.
    open();
    EXPECT_TRUE(said("cookremove"));
}

TEST_F(CsCookSpotTest, TheButtonRefusesWithAGreyFlashThatBlocksIt) {
    place(6);
    struct row {
        std::initializer_list<const char*> items;
        int minutes;
        const char* key;
    } rows[] = {{{"0", "32001"}, 5, "cooknoware"},
                {{"99801"}, 5, "cooknofood"},
                // Beyond the eight ingredient slots nothing counts as food.
                {{"99801", "0", "0", "0", "0", "0", "0", "0", "0", "0", "32001"}, 5, "cooknofood"},
                {{"99801", "32001"}, 0, "cooknotimer"}};
    for (const row& r : rows) {
        load(cs_main::storage.racks[6].items, r.items);
        open();
        set_timer(r.minutes);
        cs_main::player.stamina = 5;
        btn->f_btn_start();
        EXPECT_TRUE(said(r.key)) << r.key << ": " << line();
        EXPECT_TRUE(grey()) << r.key;
        EXPECT_EQ(cs_main::player.stamina, 5) << r.key;
        // Even a start that would cook is ignored while it flashes.
        load(cs_main::storage.racks[6].items, {"99801", "32001"});
        // Everything is now in order for a start, so only the flash can be what holds it back: the
        // panel stays open and slot 9 stays empty.
        set_timer(10);
        btn->f_btn_start();
        EXPECT_EQ(cs_main::gui_state, "cooking") << r.key;
        EXPECT_EQ(cs_main::storage.racks[6].items[9], "0") << r.key;
        // The flash lasts ten frames from the refusal, 0.2 s at this frame length. The ignored
        // start in between does not prolong it.
        step_frames(9);
        EXPECT_TRUE(grey()) << r.key;
        step_frames(1);
        EXPECT_FALSE(grey()) << r.key;
        settle();
    }
}

TEST_F(CsCookSpotTest, TheCafeMicrowaveCooksAtOnceAndCostsNoStamina) {
    cs_cook_spot& stove = place(-1, "cafecook");
    load(cs_cafe::cafecook_array, {"99803", "32003"});
    cs_main::player.stamina = 5;
    open();
    ASSERT_EQ(cs_main::gui_state, "cafecook");
    // The microwave has no timer: the label is a dash, a press leaves the count at 0, and the
    // start does not refuse for want of minutes as the house stove does.
    btn->f_timer_reset();
    EXPECT_EQ(timer_label(), "-");
    btn->f_btn_timer_r();
    EXPECT_EQ(timer_label(), "-");
    EXPECT_EQ(btn->cook_timer, 0);
    btn->f_btn_start();
    // No frame is stepped after the start, so the dish, the emptied ingredient slot and the ready
    // label all come from that one call.
    EXPECT_EQ(cs_cafe::cafecook_array[9], "33020/100");
    EXPECT_EQ(cs_cafe::cafecook_array[1], "0");
    EXPECT_EQ(cs_main::player.stamina, 5);
    EXPECT_EQ(stove.cook_allow, 1);
    EXPECT_EQ(shown_time(stove), "cook");
}

TEST_F(CsCookSpotTest, AHeldTimerButtonRepeatsEveryEightStepsWithinItsRange) {
    place(6);
    load(cs_main::storage.racks[6].items, {"99801", "32001"});
    open();
    btn->f_timer_reset();
    EXPECT_EQ(timer_label(), "0 min");
    btn->f_btn_timer_l();
    EXPECT_EQ(btn->cook_timer, 0);
    hold("mouse 0");
    // The press itself counts 1 and each further 8 steps add one: still 1 after 7 steps, 2 after
    // 8, 3 after 16.
    btn->f_btn_timer_r();
    step_frames(7);
    EXPECT_EQ(btn->cook_timer, 1);
    step_frames(1);
    EXPECT_EQ(btn->cook_timer, 2);
    step_frames(8);
    EXPECT_EQ(btn->cook_timer, 3);
    // Ends the repeat although the mouse is still held. Further down, letting go of the mouse ends
    // it without this call.
    btn->f_timer_stop();
    step_frames(20);
    EXPECT_EQ(btn->cook_timer, 3);
    // Down to 2 at once and to 1 after eight steps.
    btn->f_btn_timer_l();
    step_frames(8);
    EXPECT_EQ(btn->cook_timer, 1);
    release("mouse 0");
    step_frames(20);
    EXPECT_EQ(btn->cook_timer, 1);

    hold("mouse 0");
    // From 118 the press gives 119, and 60 steps hold seven repeats, which would make 126. The
    // count stops at 120.
    set_timer(118);
    btn->f_btn_timer_r();
    step_frames(60);
    EXPECT_EQ(btn->cook_timer, 120);
    EXPECT_EQ(timer_label(), "120 min");
    release("mouse 0");
}

TEST_F(CsCookSpotTest, HouseFurnitureWithoutARackNeitherOpensNorCooks) {
    cs_cook_spot& stove = place(35);
    // The cafe's slots are filled with a meal that could be cooked, so a place that fell back on
    // them for want of a rack would be noticed.
    load(cs_cafe::cafecook_array, {"99801", "32001"});
    open();
    EXPECT_EQ(cs_main::gui_state, "none");
    EXPECT_TRUE(logged_containing("no storage rack"));
    // Called directly because the panel does not open here. It must leave the cafe's ingredients
    // in place and cook nothing.
    stove.f_recipe();
    EXPECT_EQ(cs_cafe::cafecook_array[1], "32001");
    EXPECT_EQ(cs_cafe::cafecook_array[9], "0");
    EXPECT_TRUE(logged_containing("house slot 35 has no rack"));
}

}  // namespace
}  // namespace game
