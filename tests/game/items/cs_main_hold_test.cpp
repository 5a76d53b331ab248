/*
 * Checks what becomes of the item in hand when the toolbar is refreshed and when the drop key is
 * pressed. A test puts a value in the hand slot, usually with a model through hold(), spawns what
 * stands in front of the avatar and then calls f_hold_update or f_drop_btn. The drop throws the
 * item as a free body, sets it on a slide, works a tool, or is refused with value and model
 * unchanged. Posture, tool state and screen state are static, so tests that loop over rows set or
 * restore them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/avatar/cs_body.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/interaction/cs_action.h"
#include "game/world/buoyancy.h"
#include "tests/game/items/hand_fixture.h"

namespace game {
namespace {

using engine::object;
using engine::vec3;

class CsMainHoldTest : public testing::HandTest {
protected:
    object& ring(const std::string& value = "90601") {
        return hold(value, float_model("pf_swimring", "trigger_swimring"));
    }
    // A wall right in front of the avatar, in the way of the drop.
    void wall() {
        // The box is 0.2 deep around z 1.2, so its near face is at 1.1. A bench or slide at z 0.8
        // ends at 1.0 and fits in front of it.
        spawn(R"({"name": "wall", "position": [0, 1, 1.2],
                  "components": [{"type": "box_collider", "size": [4, 2, 0.2]}]})");
    }
    object& bench(const vec3& at) {
        // A trigger box can be found as a seat but does not block the way as the wall does.
        object& b = spawn(R"({"name": "trigger_bench", "tag": "tag_bench", "components": [
            {"type": "box_collider", "is_trigger": true, "size": [0.4, 0.4, 0.4]}]})");
        b.transform().set_position(at);
        return b;
    }
    object& slide(const std::string& above = "") {
        // Turned by 90 degrees, so its forward direction lies along the world's x axis and a seat
        // measured along it differs from straight ahead of the avatar. The argument `above` is the
        // JSON of an object to spawn near the slide.
        object& s =
            spawn(R"({"name": "trigger_wslide", "position": [0, 0.6, 0.8], "rotation": [0, 90, 0],
            "components": [{"type": "box_collider", "is_trigger": true, "size": [0.4, 0.4, 0.4]}]})");
        if (!above.empty()) spawn(above);
        return s;
    }
};

TEST_F(CsMainHoldTest, TheToolbarAndTheMoneyLabelFollowTheHand) {
    // The charge is the second part of the value, 57 in 90700/57, and counts as 0 when that part
    // is missing or empty. 90701 sets wgun to 1 as well but keeps the money label, so the label
    // does not follow from wgun.
    struct row {
        const char* held;
        int wgun_before;
        bool drop;
        const char* label;
        int wgun_after;
    } rows[] = {
        {"0", 1, false, "120 \u00a5", 0},
        {"90700/57", 0, true, "charge: 57 %", 1},
        {"90700", 0, true, "charge: 0 %", 1},
        {"90703/", -1, true, "charge: 0 %", 1},  // filling the can: back to idle
        {"90701", 0, true, "120 \u00a5", 1},
        {"90601", 1, true, "120 \u00a5", 0},
        {"90201", 0, true, "120 \u00a5", 0},
        {"31001", 0, false, "120 \u00a5", 0},
    };
    for (const row& r : rows) {
        cs_main::player.equip[hand_slot] = r.held;
        cs_body::wgun = r.wgun_before;
        m->f_hold_update();
        EXPECT_EQ(drop_shown(), r.drop) << r.held;
        // Phone and drop button share the place: exactly one of them is shown.
        EXPECT_EQ(phone_shown(), !r.drop) << r.held;
        EXPECT_EQ(money_label(), r.label) << r.held;
        EXPECT_EQ(cs_body::wgun, r.wgun_after) << r.held;
    }
}

TEST_F(CsMainHoldTest, ARingThrownInTheOpenComesToRestAheadAndCanBeTakenBack) {
    // The /3 is there to be followed: it has to pass through the throw into the pickup's obtain
    // value and come back to the hand.
    object& o = ring("90601/3");
    m->f_hold_update();
    m->f_drop_btn();
    EXPECT_EQ(cs_main::player.equip[hand_slot], "0");
    EXPECT_FALSE(clothes().obj_hold);
    EXPECT_EQ(o.parent(), nullptr);
    EXPECT_EQ(o.layer(), 10);
    EXPECT_EQ(o.transform().local_scale(), vec3(100.0f));
    EXPECT_TRUE(o.find_child("trigger_swimring")->active_self());
    EXPECT_TRUE(o.get<engine::collider>()->enabled());
    EXPECT_TRUE(o.get<Buoyancy>()->enabled());
    // The hand model becomes a moving body with the drop. Mass and drag are set for this throw,
    // and a kinematic body would hang where it was let go.
    auto* body = o.get<engine::rigidbody>();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->mass, 10.0f);
    EXPECT_EQ(body->drag, 3.0f);
    EXPECT_FALSE(body->is_kinematic);
    EXPECT_TRUE(phone_shown());
    EXPECT_FALSE(drop_shown());
    object* pickup = o.find_child("pf_item_obtain");
    ASSERT_TRUE(pickup);
    EXPECT_EQ(pickup->get<cs_action>()->action, "obtain");
    EXPECT_EQ(pickup->get<cs_action>()->obtain, "90601/3");

    step_seconds(2.0f);
    EXPECT_GT(o.transform().position().z, 0.5f);
    EXPECT_NEAR(o.transform().position().y, 0.4f, 0.1f);  // its collider at the scale of 100
    EXPECT_LT(engine::magnitude(body->velocity()), 0.2f);

    // The ref turns false once its object is destroyed, so it can show that the ring is gone after
    // the pickup; the plain reference o could not.
    const engine::ref<object> dropped(&o);
    cs_main::action_trigger = engine::ref<object>(pickup);
    m->f_action_btn();
    step_frames(1);
    EXPECT_EQ(cs_main::player.equip[hand_slot], "90601/3");
    EXPECT_FALSE(dropped);
    EXPECT_FALSE(phone_shown());
}

TEST_F(CsMainHoldTest, OnlyABallIsThrownUpward) {
    for (const char* name : {"pf_ball", "pf_swimring"}) {
        // Both rounds hold the same value 90603, so the difference in upward speed comes from the
        // model's name and not from the item.
        object& o = hold("90603", float_model(name, "trigger_none"));
        m->f_drop_btn();
        step_frames(2);  // one physics step at least
        const float up = o.get<engine::rigidbody>()->velocity().y;
        if (std::string(name) == "pf_ball") {
            EXPECT_GT(up, 2.0f);
            EXPECT_EQ(o.get<engine::rigidbody>()->mass, 3.0f);
        } else {
            EXPECT_LT(up, 0.5f);
        }
        w().destroy(&o);
    }
}

TEST_F(CsMainHoldTest, ARingSetOnTheFreeSlideSitsOnItKinematic) {
    // Both rings sit 0.165 above the slide along its own up direction. 90602 is also moved 0.4
    // along the slide's forward, so using world axes instead would miss the expected point.
    struct row {
        const char* value;
        float forward;
    } rows[] = {{"90601", 0.0f}, {"90602/1", 0.4f}};
    for (const row& r : rows) {
        object& s = slide();
        object& o = ring(r.value);
        step_frames(1);
        m->f_drop_btn();
        ASSERT_EQ(o.parent(), &s) << r.value;
        const engine::transform& t = s.transform();
        const vec3 expected = t.position() + t.up() * 0.165f + t.forward() * r.forward;
        EXPECT_LT(engine::distance(o.transform().position(), expected), 1e-4f) << r.value;
        // A seated ring gets layer 9, a thrown one layer 10.
        EXPECT_EQ(o.layer(), 9);
        auto* body = o.get<engine::rigidbody>();
        ASSERT_TRUE(body);
        EXPECT_TRUE(body->is_kinematic);
        // The pickup remembers the slide it belongs to through parent_obj.
        EXPECT_EQ(o.find_child("pf_item_obtain")->get<cs_action>()->parent_obj.get(), &s);
        EXPECT_EQ(cs_main::player.equip[hand_slot], "0");
        // The ring is a child of the slide by now, so it goes with it and the next row starts with
        // a free slide.
        w().destroy(&s);
        step_frames(1);
    }
}

TEST_F(CsMainHoldTest, ARefusedDropLeavesTheHandAsItWas) {
    // The words in `what` build the scene, and "wall and bench" matches two of the conditions
    // below. An empty key means the refusal must show no message at all.
    struct row {
        const char* what;
        const char* model;  // "ring", "dolphin", "pillow"
        const char* key;    // the line shown, empty for none
    } rows[] = {
        {"seated", "ring", "sitlock"},     {"wall", "ring", "poslock"},
        {"wall and bench", "ring", ""},  // a float with the front blocked: silently kept
        {"bench", "ring", "poslock"},    // a float goes on no seat but the slide
        {"busy slide", "ring", "poslock"}, {"slide", "dolphin", "poslock"},
        {"panel open", "ring", ""},
    };
    for (const row& r : rows) {
        const std::string what = r.what;
        object& o = std::string(r.model) == "dolphin"
                        ? hold("90605", float_model("pf_dolphin", "trigger_dolphin"))
                        : ring();
        const std::string value = cs_main::player.equip[hand_slot];
        if (what == "seated") cs_body::sit_state = 1;
        if (what.find("wall") != std::string::npos) wall();
        if (what.find("bench") != std::string::npos) bench({0.0f, 1.0f, 0.8f});
        // The crate spans y 1.15 to 1.45, while the slide's own box ends at 0.8. The slide
        // therefore counts as busy because of what is near it, without contact.
        if (what == "busy slide")
            slide(R"({"name": "crate", "position": [0.7, 1.3, 1.5],
                      "components": [{"type": "box_collider", "size": [0.3, 0.3, 0.3]}]})");
        if (what == "slide") slide();
        if (what == "panel open") cs_main::gui_state = "inv_player";
        step_frames(1);
        m->f_drop_btn();
        EXPECT_EQ(said(), *r.key ? line_of(r.key) : std::string()) << what;
        EXPECT_EQ(cs_main::player.equip[hand_slot], value) << what;
        // The very same model has to be in the hand still, not a new one made from the value.
        EXPECT_EQ(clothes().obj_hold.get(), &o) << what;
        EXPECT_EQ(o.find_child("pf_item_obtain"), nullptr) << what;
        // Clear the scene for the next row.
        for (const char* n : {"wall", "trigger_bench", "trigger_wslide", "crate"})
            while (object* x = w().find(n)) w().destroy(x);
        w().destroy(&o);
        // Message, posture and open screen would each affect the next row, so they are put back
        // along with the scene.
        at("gui_mess").set_active(false);
        cs_body::sit_state = 0;
        cs_main::gui_state = "none";
        step_frames(1);
    }
}

TEST_F(CsMainHoldTest, TheDropKeyWorksTheHeldTool) {
    cs_main::player.equip[hand_slot] = "90700/20";
    // Brings wgun to its idle value 1 first, so the 2 or more after the key press can only come
    // from the press.
    m->f_hold_update();
    ASSERT_EQ(cs_body::wgun, 1);
    m->f_drop_btn();
    EXPECT_GE(cs_body::wgun, 2);
}

TEST_F(CsMainHoldTest, AFloatWithoutItsHandModelStaysInTheSlot) {
    // Written straight into the slot without hold(), so no model exists. Emptying the slot here
    // would lose the item, as there is nothing to leave in the world.
    cs_main::player.equip[hand_slot] = "90601";
    m->f_drop_btn();
    EXPECT_EQ(cs_main::player.equip[hand_slot], "90601");
    EXPECT_EQ(w().find("pf_item_obtain"), nullptr);
}

}  // namespace
}  // namespace game
