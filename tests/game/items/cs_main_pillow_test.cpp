/*
 * Puts a pillow in the player's hand, lets cs_main set it down, throw it, drop it or show it on
 * the status page, and checks where it ends up. The tests share one path: seat() builds a place,
 * pillow() fills the hand, a call on m moves the pillow, and then its parent, pose, body, collider
 * and the hand slot are compared. The partner, the hand slot and the date and bench spots are
 * static members of cs_main, so a test sets the ones it relies on before the call. Tests that loop
 * over rows destroy their objects at the end of each pass.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/avatar/cs_camera.h"
#include "game/companion/cs_pillow.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/interaction/cs_action.h"
#include "game/world/buoyancy.h"
#include "tests/game/items/hand_fixture.h"

namespace game {
namespace {

using engine::object;
using engine::vec3;

// The collider and Buoyancy start disabled, so finding Buoyancy enabled after a throw shows that
// f_pillow switched it on. The trigger_pillow child starts active, which gives the seat test
// something to see turned off.
constexpr const char* pillow_model = R"({"name": "pf_pillow", "components": [
    {"type": "box_collider", "size": [0.004, 0.01, 0.004], "enabled": false},
    {"type": "Buoyancy", "enabled": false}, {"type": "cs_pillow"}],
    "children": [{"name": "trigger_pillow", "components": [{"type": "cs_action", "action": "pillow"}]}]})";

class CsMainPillowTest : public testing::HandTest {
protected:
    void SetUp() override {
        HandTest::SetUp();
        // Set after the base SetUp so that nothing in there can overwrite it. The dinner test
        // reads the score of this same partner.
        cs_main::player.gfref = pillow_partner;
    }
    // The loops call this once per row, because a pillow that was set down has left the hand slot
    // at "0".
    object& pillow() { return hold("90202", pillow_model); }
    // A seat turned a quarter to the right, its companion place half a unit ahead of it; a
    // float's seat sits inactive under the float beside the float's own pick-up.
    object& seat(const std::string& name, bool on_float = false) {
        const std::string s =
            R"({"name": ")" + name + R"(", "active": )" + (on_float ? "false" : "true") + R"(,
            "components": [{"type": "box_collider", "is_trigger": true, "size": [0.3, 0.3, 0.3]}],
            "children": [{"name": "trigger_cspot", "position": [0, 0, 0.5]}]})";
        if (!on_float) {
            object& o = spawn(s);
            // Position and turn are both non-zero, so an offset applied along the world's axes
            // instead of the seat's would miss. Forward is now +x and right is -z: the bench
            // offset (-0.7, 0.4, -0.1) leads from (2, 0.5, 3) to (1.9, 0.9, 3.7).
            o.transform().set_position_and_rotation({2.0f, 0.5f, 3.0f}, engine::euler(0, 90, 0));
            return o;
        }
        // The float carries the pose and the seat adds none of its own, so a float's seat stands
        // at the same world position as a plain one. What is returned is the child; cleaning up
        // has to go through its parent.
        object& f =
            spawn(R"({"name": "pf_swimring", "position": [2, 0.5, 3], "rotation": [0, 90, 0],
            "children": [)" +
                  s + R"(, {"name": "pf_item_obtain"}]})");
        return *f.find_child(name);
    }
};

TEST_F(CsMainPillowTest, EachSeatGivesThePillowItsPlaceAndHold) {
    // A fixed seat leaves the pillow with a kinematic body and a solid collider. On the other two
    // it has no body and a trigger collider, and a ride also wakes the seat under the float and
    // hides the float's pick-up.
    enum kind { fixed, resting, ride };
    struct row {
        const char* seat;
        bool on_cspot;
        vec3 offset;
        vec3 turn;
        kind k;
    } rows[] = {
        {"trigger_bench", false, {-0.7f, 0.4f, -0.1f}, {0, 0, 0}, fixed},
        {"trigger_date", true, {0.0f, 1.1f, 0.0f}, {0, 180, 0}, fixed},
        {"trigger_hs", true, {0.0f, 1.1f, 0.0f}, {0, 0, 0}, fixed},
        {"trigger_2desk", false, {0.0f, 0.4f, 1.73f}, {0, 180, 0}, fixed},
        {"trigger_swing", false, {0.0f, 0.87f, -0.3f}, {0, 0, 0}, resting},
        {"trigger_swimring", false, {0.0f, 0.3f, -0.15f}, {-55, 0, 0}, ride},
        {"trigger_bicycle", false, {0.0f, 0.8f, -0.3f}, {0, 0, 0}, ride},
    };
    for (const row& r : rows) {
        object& s = seat(r.seat, r.k == ride);
        object& o = pillow();
        m->f_pillow(engine::ref<object>(&s));
        const std::string why = r.seat;
        ASSERT_EQ(o.parent(), &s) << why;
        // The place comes from trigger_cspot or from the seat itself, while the turn is measured
        // from the seat in both cases. For trigger_date the base is (2.5, 0.5, 3), and 1.1 up
        // gives (2.5, 1.6, 3).
        const engine::transform& b =
            r.on_cspot ? s.find_child("trigger_cspot")->transform() : s.transform();
        const vec3 expected =
            b.position() + b.right() * r.offset.x + b.up() * r.offset.y + b.forward() * r.offset.z;
        EXPECT_LT(engine::distance(o.transform().position(), expected), 1e-4f) << why;
        const engine::quat want = s.transform().rotation() * engine::euler(r.turn);
        // A quaternion and its negative are the same rotation, hence the absolute value. The bound
        // allows about 1.6 degrees of error.
        EXPECT_GT(std::abs(glm::dot(o.transform().rotation(), want)), 0.9999f) << why;
        EXPECT_EQ(o.layer(), layer_chara) << why;
        EXPECT_EQ(o.get<cs_pillow>()->mode, 1) << why;
        EXPECT_EQ(o.get<cs_pillow>()->spot.get(), &s) << why;
        EXPECT_FALSE(o.find_child("trigger_pillow")->active_self()) << why;
        EXPECT_EQ(cs_main::player.equip[hand_slot], "0") << why;
        // The uid moves from the hand slot to a pick-up on the pillow, so the item is neither lost
        // nor held twice.
        EXPECT_EQ(o.find_child("pf_item_obtain")->get<cs_action>()->obtain, "90202") << why;
        auto* body = o.get<engine::rigidbody>();
        EXPECT_EQ(body != nullptr, r.k == fixed) << why;
        if (body) {
            EXPECT_TRUE(body->is_kinematic) << why;
        }
        EXPECT_EQ(o.get<engine::collider>()->is_trigger, r.k != fixed) << why;
        if (r.k == ride) {
            EXPECT_TRUE(s.active_self()) << why;
            EXPECT_FALSE(s.parent()->find_child("pf_item_obtain")->active_self()) << why;
        }
        EXPECT_EQ(m->f_check_pillow(), 2) << why;
        // Destroying a ride seat alone would leave its pf_swimring, with the hidden pick-up,
        // standing for the next row.
        w().destroy(s.parent() ? s.parent() : &s);
        step_frames(1);
    }
}

TEST_F(CsMainPillowTest, WithoutAKnownSeatThePillowIsThrownAhead) {
    // The empty name stands for a null reference, the other for a seat that exists but has no
    // place for a pillow. Both must end in the same throw.
    for (const char* name : {"", "trigger_wslide"}) {
        object* s = *name ? &seat(name) : nullptr;
        object& o = pillow();
        // Read before the call, since f_pillow moves the pillow.
        const vec3 from = o.transform().position() + o.transform().forward() * 0.3f;
        m->f_pillow(s ? engine::ref<object>(s) : engine::ref<object>());
        EXPECT_EQ(o.parent(), nullptr) << name;
        EXPECT_LT(engine::distance(o.transform().position(), from), 1e-4f) << name;
        EXPECT_TRUE(o.get<Buoyancy>()->enabled()) << name;
        ASSERT_TRUE(o.get<engine::rigidbody>()) << name;
        EXPECT_EQ(o.get<engine::rigidbody>()->drag, 5.0f);
        EXPECT_FALSE(o.get<cs_pillow>()->spot) << name;
        step_frames(5);
        // Even with a drag of 5 the pillow must still be moving after five frames, so it was given
        // a real push and not merely placed ahead.
        EXPECT_GT(o.get<engine::rigidbody>()->velocity().z, 1.0f) << name;
        w().destroy(&o);
        if (s) w().destroy(s);
        step_frames(1);
    }
}

TEST_F(CsMainPillowTest, TheDropFindsTheLastSeatInReachOrAPendingDateSpot) {
    object& first = seat("trigger_bench");
    first.transform().set_position({0.0f, 1.0f, 0.9f});
    first.tag = "tag_bench";
    object& second = seat("trigger_chair");
    second.transform().set_position({0.1f, 1.0f, 0.8f});
    second.tag = "tag_bench";
    object& o = pillow();
    step_frames(1);
    m->f_drop_btn();
    EXPECT_EQ(o.parent(), &second);

    struct row {
        float distance;
        // The reach is exclusive: 4.9 takes the pillow and exactly 5.0 does not. This seat has no
        // tag and is offered through date_spot alone.
        bool on_date;
    } rows[] = {{4.9f, true}, {5.0f, false}};
    for (const row& r : rows) {
        object& date = seat("trigger_date");
        date.transform().set_position({r.distance, 0.0f, 0.0f});
        cs_main::date_spot = engine::ref<object>(&date);
        object& p = pillow();
        m->f_item_drop_pre(false);
        EXPECT_EQ(p.parent() == &date, r.on_date) << r.distance;
        w().destroy(&p);
        w().destroy(&date);
        step_frames(1);
    }
}

TEST_F(CsMainPillowTest, InTheWaterThePillowIsThrownEvenBesideASeat) {
    object& b = seat("trigger_bench");
    b.transform().set_position({0.0f, 1.0f, 0.8f});
    b.tag = "tag_bench";
    object& o = pillow();
    step_frames(1);
    // The bench is tagged and placed much like the ones that take the pillow in the drop test, and
    // the argument true is what turns this into a throw.
    m->f_item_drop_pre(true);
    EXPECT_EQ(o.parent(), nullptr);
    EXPECT_EQ(cs_main::player.equip[hand_slot], "0");
}

TEST_F(CsMainPillowTest, ASecondPillowClearsOnlyTheOneNotInTheHand) {
    object& held = pillow();
    cs_main::f_pillow_multiple();
    // The frame gives a removal that was put off until later time to show before the check.
    step_frames(1);
    EXPECT_FALSE(held.is_destroyed());
    object& b = seat("trigger_bench");
    m->f_pillow(engine::ref<object>(&b));
    cs_main::f_pillow_multiple();
    EXPECT_TRUE(held.is_destroyed());
}

TEST_F(CsMainPillowTest, ADinnerIsThankedForOnlyAtThePillowsOwnSeat) {
    object& b = seat("trigger_bench");
    object& other = seat("trigger_chair");
    pillow();
    m->f_pillow(engine::ref<object>(&b));
    gstats& partner = cs_main::girls[pillow_partner];
    for (object* at_seat : {&other, &b}) {
        // Read again on each pass, so the difference belongs to one call: 0 at the other seat, 3
        // at the pillow's own.
        const float before = partner.score;
        cs_main::bench_spot = engine::ref<object>(at_seat);
        m->f_dinner_pillow();
        EXPECT_EQ(partner.score - before, at_seat == &b ? 3.0f : 0.0f) << at_seat->name;
        EXPECT_EQ(said(), at_seat == &b ? line_of("dinnerthanks") : std::string());
    }
}

TEST_F(CsMainPillowTest, TheStatusPageLiftsThePillowBeforeTheCameraAndKeepsTheSlot) {
    object& cam = spawn(R"({"name": "camera_main", "rotation": [0, 70, 0],
                            "components": [{"type": "cs_camera"}]})");
    object& o = pillow();
    m->f_pillow_stats();
    // The model leaves the hand but the slot keeps its uid, unlike at a seat, where the slot goes
    // to "0". That is also why f_check_pillow answers 1 here and 2 there.
    EXPECT_EQ(cs_main::player.equip[hand_slot], "90202");
    EXPECT_FALSE(clothes().obj_hold);
    EXPECT_EQ(o.parent(), nullptr);
    EXPECT_EQ(o.layer(), 0);
    EXPECT_LT(engine::distance(o.transform().position(), vec3(0.0f, 1.2f, 0.0f)), 1e-4f);
    EXPECT_NEAR(o.transform().euler_angles().y, 70.0f, 0.01f);
    EXPECT_EQ(cs_main::action_details.get(), &o);
    EXPECT_EQ(cam.get<cs_camera>()->camera_target.get(), &o);
    EXPECT_FLOAT_EQ(cs_camera::details_x_target, 70.0f);
    EXPECT_EQ(m->f_check_pillow(), 1);
}

TEST_F(CsMainPillowTest, APillowWithoutItsHandModelStaysInTheSlot) {
    // The slot is written directly, without hold(), so there is no model to move. Both calls must
    // then leave the slot alone and create no pick-up.
    cs_main::player.equip[hand_slot] = "90202";
    object& b = seat("trigger_bench");
    m->f_pillow(engine::ref<object>(&b));
    m->f_pillow_stats();
    EXPECT_EQ(cs_main::player.equip[hand_slot], "90202");
    EXPECT_EQ(w().find("pf_item_obtain"), nullptr);
}

}  // namespace
}  // namespace game
