// Squirrels: the spawner's released and wild squirrels and a squirrel sold back, where the
// walking squirrel goes (waypoints, around the spawner, away from the player), its blink, the
// water balls, and the perched squirrel's hop on a tap.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/nav/nav_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "game/dialogue/ui_bridge.h"
#include "game/town/cs_sq.h"
#include "game/town/cs_sq_simple.h"
#include "game/town/cs_sq_spawn.h"
#include "tests/game/items/items_fixture.h"
#include "tests/game/town/town_fixture.h"

namespace game {
namespace {

using engine::vec3;

// Inactive, so the template itself does nothing in the world. The trigger_obtain child is what the
// tests look for to tell a catchable squirrel from one that can't be caught.
std::string squirrel_template(const std::string& name) {
    return R"({"name": ")" + name + R"(", "active": false, "components": [
        {"type": "mesh_renderer", "mesh": "builtin/sphere",
         "materials": [{"properties": {"_Color": "#ffffff"}}]},
        {"type": "nav_agent", "radius": 0.2, "speed": 0.7},
        {"type": "rigidbody", "is_kinematic": true, "use_gravity": false, "mass": 1},
        {"type": "sphere_collider", "radius": 0.2, "center": [0, 0.2, 0]},
        {"type": "audio_source"}, {"type": "animator", "controller": "anim/squirrel"},
        {"type": "cs_sq"}],
      "children": [
        {"name": "rig_sq", "children": [{"name": "bone_sq", "children": [
          {"name": "bone_tail", "children": [{"name": "bone_tail.001", "children": [
            {"name": "bone_tail.002"}]}]}]}]},
        {"name": "trigger_obtain"}]})";
}

using spawn_fn = std::function<engine::object&(const std::string&)>;

// A spawner with its two templates, an escape point and, optionally, waypoints.
cs_sq_spawn& make_spawner(const spawn_fn& spawn, int map, vec3 at, const std::string& wps = "") {
    // The templates and the escape point stay at the root of the world, outside the spawner. They
    // are not counted by squirrels(), and a test that builds several spawners has to remove them
    // too.
    engine::object& walk = spawn(squirrel_template("pf_sq_walk"));
    engine::object& walkb = spawn(squirrel_template("pf_sq_walkb"));
    engine::object& escape = spawn(R"({"name": "escape", "position": [10, 0, 0]})");
    // Only x and z of the place are used; the spawner stands on the floor at height 0.
    std::string json = R"({"name": "obj_sq_spawn", "position": [)" + std::to_string(at.x) + ",0," +
                       std::to_string(at.z) + R"(], "components": [
        {"type": "cs_sq_spawn", "map": )" +
                       std::to_string(map) + "}]";
    // The waypoints come as bare JSON objects separated by commas. With none given, the all_wp
    // child is left out altogether instead of being empty.
    if (!wps.empty()) json += R"(, "children": [{"name": "all_wp", "children": [)" + wps + "]}]";
    json += "}";
    auto& spawner = *spawn(json).get<cs_sq_spawn>();
    // The references are set after the spawner exists, so callers must not step a frame before
    // this function has returned.
    spawner.pf_sq_walk.root = engine::ref<engine::object>(&walk);
    spawner.pf_sq_walkb.root = engine::ref<engine::object>(&walkb);
    spawner.obj_escape = engine::ref<engine::object>(&escape);
    return spawner;
}

std::vector<cs_sq*> squirrels(const cs_sq_spawn& spawner) {
    return spawner.owner().get_all_in_children<cs_sq>();
}

class CsSqTest : public testing::TownTest {
protected:
    void SetUp() override {
        TownTest::SetUp();
        start();
        yard();
    }
    // make_spawner is a free function shared by fixtures with different bases and can't reach
    // their protected spawn, so it gets this wrapper. It holds the fixture's pointer and must not
    // outlive the test.
    spawn_fn spawner_of() {
        return [this](const std::string& j) -> engine::object& { return spawn(j); };
    }
};

TEST_F(CsSqTest, TheReleasedSquirrelsOfTodayLiveAtTheirSpawnerUncatchable) {
    for (int released : {0, 2, 5}) {
        SCOPED_TRACE(released);
        // This counter holds how many were released today. The spawner shows three at most: 0
        // gives 0, 2 gives 2 and 5 gives 3.
        cs_main::player.limits[3] = released;
        cs_sq_spawn& spawner = make_spawner(spawner_of(), cs_sq_spawn::released_map, {0, 0, 0});
        step_frames(2);
        const auto found = squirrels(spawner);
        ASSERT_EQ(found.size(), static_cast<std::size_t>(std::min(released, 3)));
        for (cs_sq* sq : found) {
            EXPECT_EQ(sq->owner().find_child("trigger_obtain"), nullptr);
            EXPECT_FLOAT_EQ(sq->transform().local_scale().x, 1.5f);
            EXPECT_EQ(sq->sq_spawn.get(), &spawner.owner());
        }
        // The loop runs over a copy, since destroying changes the list of roots. The floor stays
        // because it carries the nav mesh; the spawner, templates and escape point go, so the next
        // count starts fresh.
        for (engine::object* o : std::vector<engine::object*>(w().roots()))
            if (o->name != "gui_main" && o->name != "floor") w().destroy(o);
        step_frames(1);
    }
}

TEST_F(CsSqTest, WaypointsAfterTheFirstAreTheOnlyDestinations) {
    cs_sq_spawn& spawner = make_spawner(spawner_of(), 0, {0, 0, 0}, R"(
        {"name": "wp_a", "position": [0, 0, 0]}, {"name": "wp_b", "position": [6, 0, 0]},
        {"name": "wp_c", "position": [0, 0, 6]})");
    spawner.f_spawn("1", true);
    step_frames(2);
    ASSERT_EQ(squirrels(spawner).size(), 1u);
    cs_sq& sq = *squirrels(spawner)[0];
    auto* agent = sq.owner().get<engine::nav_agent>();
    int to_b = 0, to_c = 0;
    // No frame is stepped between draws, so the squirrel stays where it is and only the choice of
    // destination is seen. A draw may also decide against moving, which is why many draws are
    // taken and both targets must turn up at least once.
    for (int draw = 0; draw < 40; ++draw) {
        sq.f_wp_pos();
        const vec3 d = agent->destination();
        if (engine::distance(d, vec3(6, 0, 0)) < 0.3f)
            ++to_b;
        else if (engine::distance(d, vec3(0, 0, 6)) < 0.3f)
            ++to_c;
        else
            EXPECT_LT(engine::distance(d, sq.transform().position()), 0.3f) << "no move: kept";
    }
    EXPECT_GT(to_b, 0);
    EXPECT_GT(to_c, 0);

    // A single waypoint is no destination, and neither is a point with no mesh near it.
    sq.wp_array.resize(1);
    // From here on the destination must stay the same to the last digit, whatever is drawn.
    const vec3 kept = agent->destination();
    for (int draw = 0; draw < 10; ++draw) sq.f_wp_pos();
    EXPECT_EQ(agent->destination(), kept);
    sq.wp_array.clear();
    // The floor reaches 30 units from the origin, so a spawner at z 200 has no mesh anywhere near
    // it. Random points around it can't be placed, and the old destination has to survive.
    spawner.transform().set_position(vec3(0, 0, 200));
    for (int draw = 0; draw < 10; ++draw) sq.f_random_pos();
    EXPECT_EQ(agent->destination(), kept);
}

TEST_F(CsSqTest, ANearPlayerSendsItRunningToTheFartherBaseUntilThePlayerIsFar) {
    cs_sq_spawn& spawner = make_spawner(spawner_of(), 0, {0, 0, 0});
    spawner.f_spawn("1", true);
    // The player stands 3 units from the spawner but about 10.4 from the escape point, the root of
    // 100 + 9, so the escape is the farther base.
    engine::object& player = spawn(R"({"name": "obj_player", "position": [0, 0, 3]})");
    step_seconds(1.1f);
    cs_sq& sq = *squirrels(spawner)[0];
    auto* agent = sq.owner().get<engine::nav_agent>();
    EXPECT_EQ(sq.behavior, "run");
    EXPECT_FLOAT_EQ(agent->speed, 2.0f);
    // A radius of 5.5 leaves room for a random point around the escape and still shuts out the
    // spawner, which is 10 away.
    EXPECT_LT(engine::distance(agent->destination(), vec3(10, 0, 0)), 5.5f) << "the escape";
    player.transform().set_position(vec3(-30, 0, 0));
    step_seconds(1.0f);
    EXPECT_EQ(sq.behavior, "idle");
    // 0.7 is the agent speed set in the template, so running must give back the walking speed it
    // replaced.
    EXPECT_FLOAT_EQ(agent->speed, 0.7f);
}

TEST_F(CsSqTest, EyesCloseFiveStepsInEveryCycleAndWaterBallsSqueakUnlessDisabled) {
    cs_sq_spawn& spawner = make_spawner(spawner_of(), 0, {0, 0, 0});
    spawner.f_spawn("1", true);
    step_frames(1);
    cs_sq& sq = *squirrels(spawner)[0];
    // Two separate textures, so that comparing pointers shows which one the material has.
    sq.sq_eyes = std::make_shared<engine::texture>(1, 1);
    sq.sq_blink = std::make_shared<engine::texture>(1, 1);
    int closed = 0;
    // The fixture makes each frame one physics step, so every blink state is read once. The state
    // is 0 or 1, which makes the sum the number of steps with closed eyes: ten, two blinks of
    // five.
    for (int step = 0; step < 502; ++step) {
        step_frames(1);
        closed += sq.blink_state;
    }
    EXPECT_EQ(closed, 10);
    EXPECT_EQ(sq.owner().get<engine::renderer>()->first_material()->get_texture("_MainTex2"),
              sq.blink_state == 1 ? sq.sq_blink : sq.sq_eyes);

    for (const char* behavior : {"idle", "disable"}) {
        SCOPED_TRACE(behavior);
        sq.behavior = behavior;
        // The ball starts one unit in front of the squirrel at the height of its collider's
        // centre. At 20 units a second it covers 4 units in the 0.2 s below, so it reaches the
        // squirrel in time. The place is read anew each round because the squirrel may have
        // walked.
        const vec3 at = sq.transform().position() + vec3(0, 0.2f, -1.0f);
        engine::object& ball =
            spawn(R"({"name": "obj_wball", "position": [)" + std::to_string(at.x) + "," +
                  std::to_string(at.y) + "," + std::to_string(at.z) + R"(], "components": [
            {"type": "rigidbody", "use_gravity": false}, {"type": "sphere_collider", "radius": 0.05}]})");
        ball.get<engine::rigidbody>()->set_velocity(vec3(0, 0, 20));
        // The reference turns empty once the ball is destroyed, whereas the plain C++ reference
        // would dangle. For "idle" it is already empty when it reaches the destroy below.
        engine::ref<engine::object> ref(&ball);
        step_seconds(0.2f);
        EXPECT_EQ(static_cast<bool>(ref), std::string(behavior) == "disable");
        w().destroy(ref);
    }
}

// The perched squirrel on a head, the view straight at it.
class CsSqSimpleTest : public testing::TownTest {
protected:
    void SetUp() override {
        TownTest::SetUp();
        start();
        pugi::xml_node index = cs_main::xml_message.child("index");
        // Each line's text equals its key, so a test can compare what is shown with the key it
        // expects.
        for (const char* key : {"sqangry", "sqblush"}) {
            pugi::xml_node item = index.append_child("item");
            item.append_child("uid").text().set(key);
            item.append_child("text").text().set(key);
        }
        // The items were added to the document by hand, so the lookup index has to be rebuilt
        // before they can be found by uid.
        cs_main::reindex(cs_main::data_doc::message);
        spawn(R"({"name": "cam", "tag": "MainCamera", "position": [0, 1, -2],
                  "components": [{"type": "camera"}]})");
    }
    // The body sits on the carrier's root and the squirrel two levels below it, so the squirrel
    // has to look up through its parents to find it.
    cs_sq_simple& perch(const std::string& carrier) {
        engine::object& top = spawn(R"({"name": ")" + carrier + R"(", "components": [
            {"type": "rigidbody", "is_kinematic": true, "use_gravity": false}],
          "children": [{"name": "head", "position": [0, 1, 0], "children": [
            {"name": "pf_sq", "components": [{"type": "sphere_collider", "radius": 0.2},
              {"type": "mesh_renderer", "mesh": "builtin/sphere"}, {"type": "cs_sq_simple"}]}]}]})");
        return *top.find_child("head/pf_sq")->get<cs_sq_simple>();
    }
    // Returns nothing because ASSERT_NE can only be used in a void function. The point tapped is
    // the head's place, where the squirrel sits.
    void tap_centre() {
        const engine::camera* cam = engine::camera::main();
        ASSERT_NE(cam, nullptr);
        const vec3 s = cam->world_to_screen_point(vec3(0, 1, 0));
        tap(s.x, s.y);
    }
    std::string line() {
        return shown("gui_mess") ? ui::text_of(&at("gui_mess/gui_mess_text")) : std::string();
    }
};

TEST_F(CsSqSimpleTest, ATapHopsItAndOnTheCompanionItSaysWhatItThinksOfHerMood) {
    struct row {
        const char* carrier;
        const char* mood;
        const char* gui;
        const char* said;
    } rows[] = {{"obj_chara", "hungry", "none", "sqangry"},
                {"obj_chara", "std", "none", "sqblush"},
                {"obj_player", "std", "date", ""}};  // on the player's head, even on a date
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.carrier) + " " + r.mood);
        // Mood and gui state are static and outlive the objects, so each row sets both, and the
        // gui state is put back at the end.
        cs_chara::mood = r.mood;
        cs_main::gui_state = r.gui;
        cs_sq_simple& sq = perch(r.carrier);
        step_seconds(0.2f);
        EXPECT_TRUE(sq.is_moving) << "the carrier's body was found";
        tap_centre();
        step_frames(1);
        // Read one frame after the tap, when the cooldown has barely begun to run down. With the 8
        // frames and the 0.7 s below, 44 frames pass in all, and by then it must be 0 again.
        EXPECT_GT(sq.jump_cooldown, 30);
        EXPECT_EQ(sq.parent_name, "head");
        if (*r.said) {
            EXPECT_EQ(line(), r.said);
        }
        step_frames(8);
        EXPECT_GT(sq.transform().local_position().y, sq.start_y) << "up it goes";
        step_seconds(0.7f);
        EXPECT_EQ(sq.jump_cooldown, 0);
        // The height must be exactly the start height: a small rest left by each hop would add up
        // and lift the squirrel off the head.
        EXPECT_FLOAT_EQ(sq.transform().local_position().y, sq.start_y);
        w().destroy(&sq.owner());
        if (engine::object* carrier = w().find(r.carrier)) w().destroy(carrier);
        cs_main::gui_state = "none";
        step_frames(1);
    }
}

// Selling a caught squirrel at a creature counter releases it at the spawner beside the spot.
class SqReleaseTest : public testing::ItemsTest {
protected:
    spawn_fn spawner_of() {
        return [this](const std::string& j) -> engine::object& { return spawn(j); };
    }
};

TEST_F(SqReleaseTest, ASoldSquirrelOfTheSecondKindIsReleasedAndAFullSpawnerStillCounts) {
    // This fixture has no yard(), so the floor and its mesh are made here. The mesh is built
    // before the first frame, ahead of any squirrel's agent.
    spawn(R"({"name": "floor", "components": [
        {"type": "nav_surface", "shape": "plane", "size": [60, 0, 60]},
        {"type": "box_collider", "size": [60, 0.2, 60], "center": [0, -0.1, 0]}]})");
    ASSERT_TRUE(w().system<engine::nav_world>().rebuild());
    engine::object& shop = spawn(R"({"name": "obj_shopkeeper", "children": [
        {"name": "trigger_sellsq"}]})");
    cs_sq_spawn& spawner = make_spawner(spawner_of(), 0, {0, 0, 0});
    // The release looks for the spawner beside the spot the player uses, so it must be a sibling
    // of trigger_sellsq under the shopkeeper.
    spawner.owner().set_parent(&shop, true);
    cs_main::interact_spot = engine::ref<engine::object>(shop.find_child("trigger_sellsq"));
    cs_main::player.limits[3] = 0;
    // A wild squirrel would be found among the spawner's children as well and spoil the counts
    // below.
    cs_main::player.limits[0] = 9;  // no wild squirrel today
    step_frames(1);
    for (int sale = 1; sale <= 4; ++sale) {
        SCOPED_TRACE(sale);
        // The slot is filled again for every sale. This id is the second kind, which is why the
        // copies are expected to come from pf_sq_walkb.
        cs_main::sell_array[0] = "91003/0/12";
        open("sellsq");
        m->f_sell();
        step_frames(1);
        // The counter goes on past the limit on shown squirrels: after the fourth sale it is 4
        // while three stand at the spawner.
        EXPECT_EQ(cs_main::player.limits[3], sale);
        const auto found = squirrels(spawner);
        ASSERT_EQ(found.size(), static_cast<std::size_t>(std::min(sale, 3)));
        EXPECT_EQ(found[0]->owner().name, "pf_sq_walkb");
        EXPECT_NE(found[0]->owner().find_child("trigger_obtain"), nullptr) << "catchable";
    }
}

}  // namespace
}  // namespace game
