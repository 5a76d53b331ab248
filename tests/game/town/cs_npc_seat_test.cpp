// Townspeople's seats and look: the free desk, the two-stage slide in, standing up, the
// height offsets, and how head and eyes follow the player.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/capsule_collider.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/looks/cs_clothes.h"
#include "game/town/cs_npc.h"
#include "tests/game/town/town_fixture.h"

namespace game {
namespace {

using engine::vec3;

// Seats an agent by hand and checks the stages of sitting, rising and looking against fixed times
// and points. The helper sitter leaves the agent as a finished walk would, with navigation off and
// the body kinematic, and the tests then call the seat methods directly or set the fields those
// methods read. sit_state carries the progress of a school desk: 8 while sliding in, 6 when
// seated, 7 while getting up, 0 when standing again. The look tests share the path from
// obj_look_target through head_rot_target and eye_target to the offset stored in the eye material.
class CsNpcSeatTest : public testing::TownTest {
protected:
    void SetUp() override {
        TownTest::SetUp();
        start();
        yard();
    }
    // A school desk "name" whose seat trigger sits at `at`, facing +z.
    engine::object& desk(const std::string& name, vec3 at, const char* seat = "trigger_sdesk") {
        engine::object& d = spawn(R"({"name": ")" + name + R"(", "children": [
            {"name": "obj_book_open", "active": false},
            {"name": ")" + std::string(seat) +
                                  R"(", "position": [)" + num(at.x) + "," + num(at.y) + "," +
                                  num(at.z) + R"(], "components": [
              {"type": "box_collider", "is_trigger": true, "size": [0.2, 0.2, 0.2]}]}]})");
        // Returns the seat trigger and not the desk, so callers reach the desk and its book
        // through parent(). The desk itself has no position of its own, which makes `at` the
        // trigger's place in the world.
        return *d.find_child(seat);
    }
    // A standing townsperson ready to sit, as its stop leaves it.
    cs_npc& sitter(const std::string& fields = "") {
        cs_npc& npc = person("npc_a", {0, 0, 0}, fields);
        step_frames(1);
        // The order matters: one frame runs with navigation on so that the agent can start, and
        // after that navigation is switched off. The large idle_counter keeps idle poses out of
        // the timed slides.
        npc.navmesh_comp->set_enabled(false);
        npc.f_enable_kinematic();
        npc.idle_counter = 1000000;
        return npc;
    }
};

// The two seats are equally far from the agent, at x = 0.2 and x = -0.2 with the same z, so
// nearness cannot explain the choice of desk_b.
TEST_F(CsNpcSeatTest, TheLastFreeDeskInReachIsTakenUnlessABodyIsOnIt) {
    struct row {
        bool blocked;
        const char* expected;
    } rows[] = {{false, "desk_b"}, {true, ""}};
    for (const row& r : rows) {
        desk("desk_a", {0.2f, 0.5f, 0.1f});
        engine::object& b = desk("desk_b", {-0.2f, 0.5f, 0.1f});
        engine::object* blocker = nullptr;
        // The bag hangs 0.7 above the seat of desk_b. With it there the result is empty although
        // desk_a is free, so the search settles on one desk before testing it and does not fall
        // back to another.
        if (r.blocked)
            blocker = &spawn(R"({"name": "bag", "layer": 5, "position": [-0.2, 1.2, 0.1],
                "components": [{"type": "box_collider", "size": [0.2, 0.2, 0.2]}]})");
        cs_npc& npc = sitter();
        step_frames(1);
        engine::object* found = npc.f_check_bench().get();
        // f_check_bench hands back the seat trigger, so the desk's name is read from its parent.
        // An empty result becomes an empty string, which matches the blocked row.
        EXPECT_EQ(found ? found->parent()->name : std::string(), r.expected) << r.blocked;
        (void)b;
        w().destroy(&npc.owner());
        w().destroy(w().find("desk_a"));
        w().destroy(w().find("desk_b"));
        if (blocker) w().destroy(blocker);
        step_frames(1);
    }
}

TEST_F(CsNpcSeatTest, ASchoolDeskSlidesInByItsSideThenSeatsAndStudies) {
    struct row {
        const char* seat;
        // The sign picks the side the body enters from and leaves by. With the seat at x = 0.3,
        // "trigger_sdesk" gives the side point 0.3 - 0.7 = -0.4 and "trigger_sdeskr" gives 0.3 +
        // 0.7 = 1.0.
        float side;  // of the seat's right-hand direction
    } rows[] = {{"trigger_sdesk", -1.0f}, {"trigger_sdeskr", 1.0f}};
    for (const row& r : rows) {
        // A place with no activity: it stands there until it is seated.
        route("wps", {{"spot", {0, 0, 0}}, {"wp_return", {8, 0, 8}}});
        engine::object& seat = desk("desk", {0.3f, 0.4f, 0.0f}, r.seat);
        cs_npc& npc = sitter(R"("behavior": "school", "obj_wp": "wps")");
        npc.sub_behavior = "disable";  // as the desk search leaves it
        const float y = npc.transform().position().y;
        npc.f_bench_down();
        // State 8 and the "move" activity are set by the call itself, before a frame has passed,
        // and so is the open book.
        EXPECT_EQ(npc.sit_state, 8);
        EXPECT_EQ(npc.sub_behavior, "move");
        EXPECT_TRUE(seat.parent()->find_child("obj_book_open")->active_self());
        const vec3 side(0.3f + r.side * 0.7f, y, 0.0f);
        EXPECT_EQ(npc.target_pos, side);
        step_seconds(0.4f);
        // Heading for the side point first.
        EXPECT_LT(flat_distance(npc.transform().position(), side), 0.69f);
        step_seconds(0.2f);
        // The second stage swaps the target while sit_state stays 8. The new point is level with
        // the seat in x, 0.53 ahead of it in z and 0.015 lower than the standing height.
        const vec3 in(0.3f, y - 0.015f, 0.53f);
        EXPECT_EQ(npc.target_pos, in);
        step_seconds(2.35f);
        // 0.4 + 0.2 + 2.35 = 2.95 s have passed and the slide is still running; at 3.05 s it must
        // be over. The two checks pin the length of the slide to that tenth of a second.
        EXPECT_EQ(npc.sit_state, 8);
        step_seconds(0.1f);
        EXPECT_EQ(npc.sit_state, 6);
        // An exact comparison: the slide has to end on the target itself, not merely close to it.
        EXPECT_EQ(npc.transform().position(), in);
        EXPECT_EQ(npc.owner().get<cs_clothes>()->held, "90004");
        EXPECT_EQ(npc.sub_behavior, "study");
        EXPECT_TRUE(npc.has_hold);
        step_frames(1);
        EXPECT_EQ(npc.head_rot_target, vec3(15.0f, 0.0f, 0.0f));  // bent over the book

        npc.f_bench_up();
        // The book closes at the start of rising, while the body is still at the desk.
        EXPECT_FALSE(seat.parent()->find_child("obj_book_open")->active_self());
        step_seconds(2.45f);
        EXPECT_EQ(npc.sit_state, 7);
        ASSERT_TRUE(run_until([&] { return npc.sit_state == 0; }, 10));
        EXPECT_FALSE(npc.bench_spot);
        // Rising ends 0.9 to the side, further out than the 0.7 of the way in: x = -0.6 for
        // "trigger_sdesk" and x = 1.2 for "trigger_sdeskr".
        EXPECT_NEAR(npc.transform().position().x, 0.3f + r.side * 0.9f, 0.01f) << r.seat;
        EXPECT_NEAR(npc.transform().position().z, 0.0f, 0.01f) << r.seat;
        w().destroy(&npc.owner());
        w().destroy(seat.parent());
        w().destroy(w().find("wps"));
        step_frames(1);
    }
}

TEST_F(CsNpcSeatTest, AClassmateStandingUpHeadsForTheSecondToLastWaypoint) {
    route("wps", {{"wp_a", {4, 0, 0}}, {"wp_b", {4, 0, 4}}, {"wp_return", {8, 0, 8}}});
    desk("desk", {0.3f, 0.4f, 0.0f});
    cs_npc& npc = sitter(R"("behavior": "school", "obj_wp": "wps")");
    npc.sub_behavior = "disable";
    npc.f_bench_down();
    // Long enough for the whole slide, which ends between 2.95 and 3.05 s. The assertion after it
    // stops the test if she is not seated, as the rest would then prove nothing about rising.
    step_seconds(3.1f);
    ASSERT_EQ(npc.sit_state, 6);
    // Called on a seated agent, f_returnwp first gets her up and then sends her off. Of the three
    // waypoints the last has index 2, so the second to last is wp_b with index 1.
    npc.f_returnwp(0);
    step_seconds(2.6f);
    EXPECT_EQ(npc.sit_state, 0);
    EXPECT_EQ(npc.next_wp, 1);
    EXPECT_EQ(npc.sub_behavior, "walk");
}

// Shoe height counts while standing and body scale counts in the seats 1, 5, 6 and 8; state 11
// takes neither. With bscale at 0.1 the seated offset is 0.05.
TEST_F(CsNpcSeatTest, ShoesAndSeatsSetTheHeightOffsets) {
    struct row {
        int sit_state;
        const char* shoes;
        float shoes_offset, scale_offset;
    } rows[] = {{0, "72006", 0.015f, 0.0f}, {0, "0", 0.0f, 0.0f},      {1, "72006", 0.0f, 0.05f},
                {5, "72006", 0.0f, 0.05f},  {6, "72006", 0.0f, 0.05f}, {8, "72006", 0.0f, 0.05f},
                {11, "72006", 0.0f, 0.0f}};
    cs_npc& npc = sitter();
    npc.bscale = 0.1f;
    for (const row& r : rows) {
        // Cleared for each row so that an offset left by the row before cannot pass for a fresh
        // result.
        npc.scale_offset = 0.0f;
        npc.sit_state = r.sit_state;
        npc.clothes_array[3] = r.shoes;
        npc.f_fix_height();
        EXPECT_FLOAT_EQ(npc.shoes_offset, r.shoes_offset) << r.sit_state << r.shoes;
        EXPECT_FLOAT_EQ(npc.scale_offset, r.scale_offset) << r.sit_state << r.shoes;
        EXPECT_FLOAT_EQ(npc.navmesh_comp->base_offset, r.shoes_offset + r.scale_offset);
        // The capsule's centre drops by as much as the agent's base offset rises. Standing in
        // "72006" it is 0.8 - 0.015 = 0.785, and in seat 6 it is 0.8 - 0.05 = 0.75.
        EXPECT_FLOAT_EQ(npc.owner().get<engine::capsule_collider>()->center.y,
                        0.8f - r.shoes_offset - r.scale_offset);
    }
}

TEST_F(CsNpcSeatTest, TheHeadFollowsThePlayerWithinItsConeAndTheEyesTakeTheRest) {
    cs_npc& npc = sitter();
    engine::object& target = spawn(R"({"name": "player_head"})");
    npc.obj_look_target = engine::ref<engine::object>(&target);
    const vec3 head = npc.obj_h_dummy->transform().position();
    auto look_from = [&](float yaw) {
        const float rad = yaw * 3.14159265f / 180.0f;
        // The target circles the head at a distance of 3 and at the head's own height, so yaw is
        // the one angle that changes. Yaw 0 lies along +z and positive yaw turns toward +x.
        target.transform().set_position(head + 3.0f * vec3(std::sin(rad), 0.0f, std::cos(rad)));
        step_frames(1);
    };
    // The lock widens the cone: 55 degrees is refused without it and kept with it, while 65 is
    // lost even then. The head stops at 20 degrees and the eyes take the remainder up to a limit:
    // 26 - 20 = 6 gives 0.05, 32 - 20 = 12 gives 0.1, and 40 - 20 = 20 still gives 0.1.
    struct row {
        int lock_before;
        float yaw;
        float head_yaw;
        int lock_after;
        float eyes;
    } rows[] = {{0, 40, 20, 1, 0.1f},     {0, 55, 0, 0, 0.0f},  {1, 55, 20, 1, 0.1f},
                {1, 65, 0, 0, 0.0f},      {0, 32, 20, 1, 0.1f}, {0, 26, 20, 1, 0.05f},
                {0, -26, -20, 1, -0.05f}, {0, 15, 15, 1, 0.0f}};
    for (const row& r : rows) {
        // Set by hand so that a row does not depend on the lock the previous one left behind.
        npc.look_target_lock = r.lock_before;
        look_from(r.yaw);
        EXPECT_NEAR(npc.head_rot_target.y, r.head_yaw, 0.01f) << r.yaw;
        EXPECT_EQ(npc.look_target_lock, r.lock_after) << r.yaw;
        EXPECT_NEAR(npc.eye_target.x, r.eyes, 1e-3f) << r.yaw;
    }
}

TEST_F(CsNpcSeatTest, TheEyeMaterialHoldsTheEyesOffsetAndANewOneTakesItAtOnce) {
    cs_npc& npc = sitter();
    engine::object& mesh_body = spawn(R"({"name": "mesh_body"})");
    mesh_body.set_parent(npc.owner().find_child("body"), false);
    auto& mesh = mesh_body.add<engine::mesh_renderer>();
    auto slots = [] {
        std::vector<std::shared_ptr<engine::material>> list;
        for (int i = 0; i < 6; ++i) list.push_back(std::make_shared<engine::material>());
        return list;
    };
    mesh.set_shared_materials(slots());
    npc.mesh_body = engine::ref<engine::object>(&mesh_body);
    // Slot 4 of the six materials carries the eyes. Its offset must equal the sum of the slow turn
    // and the small saccade exactly, so even a write that lags by one frame shows up once the eyes
    // move.
    auto holds_the_eyes = [&] {
        const engine::vec2 o = mesh.materials()[4]->get_texture_offset("_MainTex2");
        return o == npc.tmp_e_current + npc.eye_saccade_current;
    };
    // Turning toward a look target on the side.
    engine::object& target = spawn(R"({"name": "player_head"})");
    npc.obj_look_target = engine::ref<engine::object>(&target);
    const vec3 head = npc.obj_h_dummy->transform().position();
    // 0.45 radians is about 25.8 degrees, past the 20 the head will turn, so some of the angle is
    // left for the eyes.
    target.transform().set_position(head + 3.0f * vec3(std::sin(0.45f), 0.0f, std::cos(0.45f)));
    for (int frame = 0; frame < 10; ++frame) {
        step_frames(1);
        EXPECT_TRUE(holds_the_eyes()) << frame;
    }
    // Proves that the eyes did move; otherwise the loop above could have compared offsets that
    // stayed at zero.
    EXPECT_NE(npc.tmp_e_current.x, 0.0f);
    // Stalled one step short of the target, the offset no longer changes; a material put in
    // then (new looks) still takes it on the next frame.
    npc.obj_look_target = {};
    npc.eye_target = engine::vec2(0.05f, 0.0f);
    // nextafter gives the closest float below 0.05, a gap too small for the easing to close. The
    // saccade is frozen as well, so the sum written to the material stays constant.
    npc.tmp_e_current = engine::vec2(std::nextafter(0.05f, 0.0f), 0.0f);
    npc.eye_saccade_target = npc.eye_saccade_current;
    step_frames(2);
    EXPECT_NE(npc.tmp_e_current, npc.eye_target);
    ASSERT_TRUE(holds_the_eyes());
    // The fresh materials start without the eyes' offset while the computed value stays the same.
    // Skipping the write because the value has not changed would leave them wrong.
    mesh.set_own_materials(slots());
    step_frames(1);
    EXPECT_TRUE(holds_the_eyes());
}

}  // namespace
}  // namespace game
