/*
 * Builds small worlds from JSON objects, bakes a navigation mesh from their surfaces and checks
 * what agents and queries make of it. A typical test spawns geometry, calls rebuild, gives an
 * agent a destination and steps frames until it arrives, recording on the way how far it strayed.
 * Spawned surfaces count only once rebuild has run, whereas a scene load builds the mesh by itself
 * and carving obstacles change it on the next frame. Positions are compared with tolerances
 * because the mesh only approximates the geometry; exact comparison is kept for things that must
 * not move or must repeat.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/nav_world.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"

namespace engine {
namespace {

// Asks the mesh where it stands when it wakes, as a townsperson's start-up puts itself on it.
struct mesh_probe : component {
    // -1 means no probe has woken, 0 that one woke without finding a mesh, 1 that it found one. It
    // is static so that a test can read it without looking up the probe that a scene load created.
    static inline int found_at_wake = -1;
    void on_enable() override {
        const nav_hit hit =
            world().system<nav_world>().sample_position(transform().position(), 1.0f);
        found_at_wake = hit.found ? 1 : 0;
    }
};

// Shared fixture: short builders for a floor, a wall and an agent. The builders only spawn
// objects, so a test calls rebuild itself once its geometry is in place.
class NavTest : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        // The type has to be registered before a scene naming it is loaded. The result is then
        // reset, since a static outlives the test that set it.
        type_registry::global().add<mesh_probe>("test_mesh_probe");
        mesh_probe::found_at_wake = -1;
    }
    nav_world& nav() { return w().system<nav_world>(); }

    // A 20 x 20 m floor at y = 0 centred on the origin.
    void floor() {
        // The floor ends at 10 m from the origin on each side, but the walkable mesh stops short
        // of that by about the agent's radius.
        spawn(R"({"name": "floor", "components": [
            {"type": "nav_surface", "shape": "plane", "size": [20, 0, 20]}]})");
    }
    // A wall across x in -6..6 at z = 0, 2 m high.
    void wall() {
        // The box is centred at y = 1, so its 2 m height stands on the floor. Being not walkable,
        // it blocks the mesh and does not offer its top as ground.
        spawn(R"({"name": "wall", "position": [0, 1, 0], "components": [
            {"type": "nav_surface", "shape": "box", "size": [12, 2, 0.4], "walkable": false}]})");
    }
    // The extra fields are pasted into the JSON straight after the type, so a non-empty string
    // must begin with a comma. The component belongs to the world, and the reference dies with its
    // object.
    nav_agent& agent(const vec3& at, const std::string& fields = "") {
        const std::string text = R"({"name": "walker", "position": [)" + std::to_string(at.x) +
                                 "," + std::to_string(at.y) + "," + std::to_string(at.z) +
                                 R"(], "components": [{"type": "nav_agent")" + fields + "}]}";
        return *spawn(text).get<nav_agent>();
    }
    // Leaves height out, since an agent's y includes its base offset and the mesh's own height
    // error.
    static float flat_distance(const vec3& a, const vec3& b) {
        return glm::length(vec2(a.x - b.x, a.z - b.z));
    }
};

TEST_F(NavTest, WalksAroundAWallAndStopsWithinItsStoppingDistance) {
    floor();
    wall();
    ASSERT_TRUE(nav().rebuild());
    nav_agent& a = agent({0, 0, -5}, R"(, "stopping_distance": 1, "speed": 4)");
    const vec3 goal(0, 0, 5);
    ASSERT_TRUE(a.set_destination(goal));
    // The path is there at once and goes round the wall's end, not through it.
    EXPECT_TRUE(a.has_path());
    // Round the wall's end at x = 6 each half is sqrt(36 + 25), about 7.8 m, so the way is some
    // 15.6 m, while straight through the wall it would be 10.
    EXPECT_GT(a.remaining_distance(), 14.0f);
    // Part way, the distance left agrees with a fresh path from where the agent stands.
    step_seconds(1.5f);
    const auto rest = nav().find_path(a.transform().position(), goal);
    float rest_length = 0.0f;
    // Starts at 1 because each step measures back to the corner before; an empty path would simply
    // add up to 0.
    for (std::size_t i = 1; i < rest.size(); ++i)
        rest_length += glm::distance(rest[i - 1], rest[i]);
    EXPECT_NEAR(a.remaining_distance(), rest_length, 0.3f);
    float widest = 0.0f;
    const bool arrived = run_until(
        [&] {
            // The condition runs as the walk goes on, so it doubles as the place to record the
            // widest swing.
            widest = std::max(widest, std::abs(a.transform().position().x));
            // Standing still is not enough, as the agent also stands before it sets off. The
            // remaining distance must be down to the stopping distance of 1 plus a little slack,
            // and z > 0 puts it beyond the wall.
            return a.has_path() && a.velocity() == vec3(0.0f) && a.remaining_distance() < 1.05f &&
                   a.transform().position().z > 0.0f;
        },
        900);
    ASSERT_TRUE(arrived);
    EXPECT_GT(widest, 6.0f);
    const float d = flat_distance(a.transform().position(), goal);
    EXPECT_LE(d, 1.1f);
    EXPECT_GE(d, 0.8f);  // braked for the stopping distance, did not run on to the goal
    // The stopping distance changes where the agent halts, not the destination it reports.
    EXPECT_NEAR(a.destination().z, 5.0f, 0.05f);
}

TEST_F(NavTest, WarpsOntoAndOffTheMesh) {
    floor();
    ASSERT_TRUE(nav().rebuild());
    nav_agent& a = agent({0, 0, 0}, R"(, "base_offset": 1)");
    EXPECT_TRUE(a.is_on_nav_mesh());
    ASSERT_TRUE(a.set_destination({5, 0, 5}));

    // The point is half a metre above the floor. The warp drops it to the mesh and then adds the
    // base offset, which gives y = 1 and not 1.5.
    EXPECT_TRUE(a.warp({-3, 0.5f, 2}));
    EXPECT_TRUE(a.is_on_nav_mesh());
    EXPECT_FALSE(a.has_path());  // a warp drops the path
    EXPECT_NEAR(a.transform().position().x, -3.0f, 0.01f);
    EXPECT_NEAR(a.transform().position().y, 1.0f, 0.06f);  // base offset above the floor

    // A failed sample handed on as a destination is refused, not walked to.
    EXPECT_FALSE(a.set_destination(nav().sample_position({60, 0, 60}, 1.0f).position));
    // A point that is not finite is refused outright: the agent keeps both its position and its
    // place on the mesh.
    EXPECT_FALSE(a.warp(vec3(infinity)));
    EXPECT_NEAR(a.transform().position().x, -3.0f, 0.01f);
    EXPECT_TRUE(a.is_on_nav_mesh());

    // A finite point away from the mesh also returns false, but here the object does move there
    // and the agent leaves the mesh. The return value says whether it stands on the mesh, not
    // whether it moved.
    EXPECT_FALSE(a.warp({60, 0, 60}));
    EXPECT_FALSE(a.is_on_nav_mesh());
    EXPECT_NEAR(a.transform().position().x, 60.0f, 0.01f);
    EXPECT_FALSE(a.set_destination({0, 0, 0}));
    step_frames(10);
    EXPECT_NEAR(a.transform().position().x, 60.0f, 0.01f);  // off the mesh it stays put

    // A warp onto the mesh is enough to make the agent usable again; it needs no switching off and
    // on.
    EXPECT_TRUE(a.warp({2, 0, 2}));
    ASSERT_TRUE(a.set_destination({2, 0, 6}));
    step_seconds(4.0f);
    EXPECT_LT(flat_distance(a.transform().position(), {2, 0, 6}), 0.1f);
}

// The townsperson's way back onto the mesh: agent off, warp to a sample, agent on.
TEST_F(NavTest, WarpingASwitchedOffAgentPutsItsObjectOnTheMesh) {
    floor();
    ASSERT_TRUE(nav().rebuild());
    nav_agent& a = agent({0, 0, 0}, R"(, "base_offset": 0.5)");
    a.set_enabled(false);
    // The mesh lookup and the base offset work for a disabled agent too: the height comes out as 0
    // + 0.5, not the 1.2 passed in.
    EXPECT_TRUE(a.warp({4, 1.2f, 4}));
    EXPECT_NEAR(a.transform().position().x, 4.0f, 0.01f);
    EXPECT_NEAR(a.transform().position().y, 0.5f, 0.01f);
    EXPECT_FALSE(a.warp({40, 0, 40}));
    EXPECT_NEAR(a.transform().position().x, 40.0f, 0.01f);
    EXPECT_TRUE(a.warp({-4, 0, 4}));
    // Switching on places the agent from where its object now stands, so the last warp decides
    // where it starts.
    a.set_enabled(true);
    EXPECT_TRUE(a.is_on_nav_mesh());
    ASSERT_TRUE(a.set_destination({-4, 0, -4}));
    step_seconds(4.0f);
    EXPECT_LT(flat_distance(a.transform().position(), {-4, 0, -4}), 0.1f);
}

TEST_F(NavTest, ACarvingObstacleSwitchedOnMidRouteIsWalkedAround) {
    floor();
    // Inactive while the mesh is built, so the first path runs straight through. The box covers x
    // from -4 to 4 and z from -0.5 to 0.5.
    object& block = spawn(R"({"name": "block", "active": false, "position": [0, 1, 0],
        "components": [{"type": "nav_obstacle", "shape": "box", "size": [8, 2, 1]}]})");
    ASSERT_TRUE(nav().rebuild());
    nav_agent& a = agent({0, 0, -7}, R"(, "speed": 3)");
    ASSERT_TRUE(a.set_destination({0, 0, 7}));
    // Switches the block on while the agent is still about 3.5 m short of it, so that a path
    // already being walked has to change.
    ASSERT_TRUE(run_until([&] { return a.transform().position().z > -4.0f; }, 300));
    EXPECT_LT(std::abs(a.transform().position().x), 0.2f);  // straight on while clear

    block.set_active(true);
    // Carving happens during the frame update; no rebuild is called for it.
    step_frames(1);
    EXPECT_FALSE(nav().sample_position({0, 0, 0}, 0.3f).found);  // carved out
    float widest = 0.0f;
    ASSERT_TRUE(run_until(
        [&] {
            widest = std::max(widest, std::abs(a.transform().position().x));
            return flat_distance(a.transform().position(), {0, 0, 7}) < 0.1f;
        },
        900));
    // The block's end is at x = 4, and the agent's centre has to pass outside it.
    EXPECT_GT(widest, 4.0f);

    // Switched off again, the mesh comes back.
    block.set_active(false);
    step_frames(1);
    EXPECT_TRUE(nav().sample_position({0, 0, 0}, 0.3f).found);
}

TEST_F(NavTest, SamplesTheNearestPointWithinReachAndAreaMask) {
    floor();
    // A raised platform of area 2 off to one side.
    spawn(R"({"name": "deck", "position": [30, 0, 0], "components": [
        {"type": "nav_surface", "shape": "plane", "size": [6, 0, 6], "area": 2}]})");
    ASSERT_TRUE(nav().rebuild());
    struct row {
        const char* what;
        vec3 point;
        float reach;
        // One bit per area number: area 2 is 1 << 2.
        int mask;
        bool found;
        // Read only when found is true; the rows that miss leave it empty.
        vec3 expect;
    };
    // The floor ends at x = 10 and the deck starts at x = 27, so no reach used here can confuse
    // the two. In the edge row the mesh ends near 9.6, which is 1.4 m from x = 11 and so inside
    // the reach of 2.
    const row rows[] = {
        {"just above the floor", {1, 0.5f, 1}, 1.0f, nav_all_areas, true, {1, 0, 1}},
        {"beside the floor's edge", {11, 0, 0}, 2.0f, nav_all_areas, true, {9.6f, 0, 0}},
        {"too far from anything", {50, 0, 50}, 1.0f, nav_all_areas, false, {}},
        {"above the floor, out of reach", {0, 3, 0}, 1.0f, nav_all_areas, false, {}},
        {"on the deck, all areas", {30, 0, 0}, 1.0f, nav_all_areas, true, {30, 0, 0}},
        {"on the deck, its own area", {30, 0, 0}, 1.0f, 1 << 2, true, {30, 0, 0}},
        {"on the deck, ground only", {30, 0, 0}, 1.0f, 1 << 0, false, {}},
        {"on the floor, deck only", {0, 0, 0}, 1.0f, 1 << 2, false, {}},
        {"a failed sample passed on", vec3(infinity), 1.0f, nav_all_areas, false, {}},
        {"a negative reach", {0, 0, 0}, -1.0f, nav_all_areas, false, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const nav_hit hit = nav().sample_position(r.point, r.reach, r.mask);
        EXPECT_EQ(hit.found, r.found);
        if (r.found) {
            EXPECT_NEAR(hit.position.x, r.expect.x, 0.25f);
            EXPECT_NEAR(hit.position.y, r.expect.y, 0.15f);
            EXPECT_NEAR(hit.position.z, r.expect.z, 0.25f);
            // The distance is measured in three dimensions to the point found, height included.
            EXPECT_NEAR(hit.distance, glm::distance(r.point, hit.position), 1e-4f);
        } else {
            // A miss gives an infinite position and not the origin, so passing it on by mistake is
            // refused by set_destination, warp and sample_position instead of sending an agent to
            // (0, 0, 0).
            EXPECT_TRUE(std::isinf(hit.position.x) && std::isinf(hit.position.y) &&
                        std::isinf(hit.position.z));
        }
    }
}

TEST_F(NavTest, AStaticColliderMarkedWalkableGivesItsShape) {
    // The surface has no size of its own and takes the collider's box. Centred at -0.25 and 0.5
    // thick, its top lies at y = 0.
    spawn(R"({"name": "slab", "position": [0, -0.25, 0], "components": [
        {"type": "box_collider", "size": [8, 0.5, 8]},
        {"type": "nav_surface", "shape": "collider"}]})");
    ASSERT_TRUE(nav().rebuild());
    const nav_hit hit = nav().sample_position(vec3(2, 0.5f, 2), 1.0f, nav_all_areas);
    ASSERT_TRUE(hit.found);
    EXPECT_NEAR(hit.position.y, 0.0f, 0.15f);
    // The slab ends at x = 4, 2 m from this point and beyond the reach of 1.
    EXPECT_FALSE(nav().sample_position(vec3(6, 0, 0), 1.0f, nav_all_areas).found);
}

TEST_F(NavTest, PathsGoRoundCostlyAreas) {
    floor();
    // A patch of mud (area 3) just above the floor, in the way of a walk along x.
    spawn(R"({"name": "mud", "position": [0, 0.02, 0], "components": [
        {"type": "nav_surface", "shape": "plane", "size": [4, 0, 12], "area": 3}]})");
    ASSERT_TRUE(nav().rebuild());
    // Where two surfaces nearly coincide the upper one gives the area, so the mud replaces the
    // floor beneath it.
    ASSERT_EQ(nav().sample_position({0, 0, 0}, 0.5f).area, 3);
    // The largest sideways swing among the path's corners, which is enough because a straight path
    // bends nowhere else.
    auto widest = [&] {
        float z = 0.0f;
        for (const vec3& p : nav().find_path({-7, 0, 0}, {7, 0, 0})) z = std::max(z, std::abs(p.z));
        return z;
    };
    EXPECT_LT(widest(), 0.5f);  // straight through while mud costs no more
    // At cost 10 the 4 m of mud count as 40, so the straight way comes to 50. Going round its end
    // at z = 6 is about 7.8 + 4 + 7.8 = 19.6 and wins. The new cost works without a rebuild.
    nav().set_area_cost(3, 10.0f);
    EXPECT_GT(widest(), 6.0f);
    // An agent kept off the mud does not cross it even at no cost.
    nav().set_area_cost(3, 1.0f);
    // A mask of 1 has only bit 0 set, which admits the plain floor and shuts out area 3. The cost
    // was put back to 1 first, so the mask alone can cause the detour.
    nav_agent& a = agent({-7, 0, 0}, R"(, "area_mask": 1)");
    ASSERT_TRUE(a.set_destination({7, 0, 0}));
    float off = 0.0f;
    ASSERT_TRUE(run_until(
        [&] {
            off = std::max(off, std::abs(a.transform().position().z));
            return flat_distance(a.transform().position(), {7, 0, 0}) < 0.1f;
        },
        900));
    EXPECT_GT(off, 6.0f);
}

TEST_F(NavTest, AnAgentDisabledMidWalkKeepsItsPlace) {
    floor();
    ASSERT_TRUE(nav().rebuild());
    nav_agent& a = agent({-5, 0, 0});
    ASSERT_TRUE(a.set_destination({5, 0, 0}));
    step_seconds(1.0f);
    const vec3 at = a.transform().position();
    // Makes sure the agent was really under way, or keeping its place would prove nothing.
    ASSERT_GT(at.x, -4.0f);
    a.set_enabled(false);
    step_seconds(1.0f);
    // Compared exactly: while the agent is off, nothing may write to the transform at all.
    EXPECT_EQ(a.transform().position(), at);

    // Back on, it stands where it was left, with no path until it is given one.
    a.set_enabled(true);
    EXPECT_TRUE(a.is_on_nav_mesh());
    EXPECT_FALSE(a.has_path());
    step_frames(5);
    EXPECT_LT(flat_distance(a.transform().position(), at), 0.01f);
}

TEST_F(NavTest, WalkersFaceTheirWayAndStopWhenAskedWithoutLosingThePath) {
    floor();
    ASSERT_TRUE(nav().rebuild());
    nav_agent& a = agent({0, 0, -6}, R"(, "angular_speed": 720)");
    ASSERT_TRUE(a.set_destination({0, 0, 6}));
    step_seconds(1.0f);
    EXPECT_GT(glm::dot(a.transform().forward(), vec3(0, 0, 1)), 0.95f);
    EXPECT_GT(a.velocity().z, 1.0f);

    a.is_stopped = true;
    // Time to brake. The resting place is taken only after this, so that slowing down is not
    // mistaken for drifting.
    step_seconds(1.5f);
    const vec3 held = a.transform().position();
    step_seconds(0.5f);
    EXPECT_LT(flat_distance(a.transform().position(), held), 0.01f);
    EXPECT_TRUE(a.has_path());
    EXPECT_NEAR(a.destination().z, 6.0f, 0.05f);

    // Clearing the flag is all it takes to go on, as the path was kept and no new destination is
    // given.
    a.is_stopped = false;
    EXPECT_TRUE(run_until(
        [&] {
            return flat_distance(a.transform().position(), {0, 0, 6}) < 0.1f;
        },
        600));
    a.reset_path();
    EXPECT_FALSE(a.has_path());
    // Without a path the remaining distance is 0, the same as on arrival, so arrival checks must
    // ask has_path as well.
    EXPECT_EQ(a.remaining_distance(), 0.0f);
}

TEST_F(NavTest, SameSetUpGivesTheSameWalk) {
    // Returns plain positions and no agents, because the reset between the two runs destroys the
    // agents.
    auto run = [&] {
        floor();
        wall();
        EXPECT_TRUE(nav().rebuild());
        std::vector<nav_agent*> crowd;
        for (int i = 0; i < 6; ++i) {
            crowd.push_back(&agent({-4.0f + 1.5f * static_cast<float>(i), 0, -6}));
            // The goals mirror the starts, from -4 to 4 for the first and from 3.5 to -3.5 for the
            // last. The walkers get in each other's way, and avoidance is part of what must
            // repeat.
            crowd.back()->set_destination({4.0f - 1.5f * static_cast<float>(i), 0, 6});
        }
        step_seconds(3.0f);
        std::vector<vec3> out;
        for (nav_agent* a : crowd) out.push_back(a->transform().position());
        return out;
    };
    const auto first = run();
    w().reset();
    const auto second = run();
    ASSERT_EQ(first.size(), second.size());
    // Exact equality on purpose: a tolerance would hide an order of updates or a leftover state
    // that differs between runs.
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "agent " << i;
}

TEST_F(NavTest, WithoutSurfacesThereIsNoMeshAndAgentsStayPut) {
    nav_agent& a = agent({0, 0, 0});
    EXPECT_FALSE(a.is_on_nav_mesh());
    EXPECT_FALSE(nav().has_mesh());
    EXPECT_FALSE(nav().sample_position({0, 0, 0}, 5.0f).found);
    EXPECT_FALSE(a.set_destination({1, 0, 1}));
    step_frames(3);
    EXPECT_EQ(a.transform().position(), vec3(0.0f));
    // Built later, the mesh picks the waiting agent up.
    floor();
    ASSERT_TRUE(nav().rebuild());
    // The agent was spawned before any mesh existed. The rebuild itself puts it on the mesh,
    // without a warp or a frame in between.
    EXPECT_TRUE(a.is_on_nav_mesh());
}

TEST_F(NavTest, SourcesTooFarApartOrTooHighAreRefusedWithoutAMesh) {
    floor();
    const struct {
        const char* position;
        // Part of the log message expected, which tells a refusal for width (too many tiles) from
        // one for height (too many cells).
        const char* says;
    } rows[] = {
        {"[1e38, 0, 0]", "tiles is too many"},     {"[0, 0, -1e38]", "tiles is too many"},
        {"[-3e38, 0, 3e38]", "tiles is too many"}, {"[0, 1e38, 0]", "past the 8191 cells"},
        {"[0, 900, 0]", "past the 8191 cells"},
    };
    for (const auto& r : rows) {
        object& far = spawn(
            std::string(R"({"name": "far", "position": )") + r.position +
            R"(, "components": [{"type": "nav_surface", "shape": "box", "size": [1, 1, 1]}]})");
        // One source out of range fails the whole build. The floor alone would do, but neither a
        // partial mesh nor the one from the previous row is left standing.
        EXPECT_FALSE(nav().rebuild()) << r.position;
        EXPECT_FALSE(nav().has_mesh()) << r.position;
        EXPECT_TRUE(logged_containing(r.says)) << r.position;
        w().destroy(&far);
        // Lets the destruction take effect before the next build gathers its sources. The rebuild
        // after it shows that a refusal leaves nothing behind that blocks later builds.
        step_frames(1);
        EXPECT_TRUE(nav().rebuild()) << r.position;
    }
    // A far point asks the floor heights nothing and gets no answer.
    EXPECT_FALSE(nav().sample_position({1e38f, 0, 0}, 5.0f).found);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(NavTest, ASceneLoadBuildsTheMeshWithTheScenesAgentSize) {
    use_content("tests/engine/nav/fixtures");
    ASSERT_TRUE(load_scene("nav_yard"));
    // A bad setting in the scene is logged and does not stop the load or the build.
    EXPECT_TRUE(logged_containing("'tile_size' is not a number"));
    ASSERT_TRUE(nav().has_mesh());
    EXPECT_FLOAT_EQ(nav().settings().agent_radius, 1.0f);
    EXPECT_FLOAT_EQ(nav().settings().cell_size, 0.1f);
    // The walkable edge keeps the agent radius from the yard's rim.
    const nav_hit edge = nav().sample_position({4.9f, 0, 0}, 2.0f);
    ASSERT_TRUE(edge.found);
    EXPECT_NEAR(edge.position.x, 4.0f, 0.15f);
    // The agent placed by the scene walks to a far corner at once.
    auto* a = w().find("walker")->get<nav_agent>();
    ASSERT_TRUE(a->is_on_nav_mesh());
    ASSERT_TRUE(a->set_destination({3.8f, 0, -3.8f}));
    // The destination is the goal moved onto the mesh, so the arrival check below measures against
    // it and not against the raw goal.
    EXPECT_LT(glm::distance(a->destination(), vec3(3.8f, 0, -3.8f)), 0.05f);
    EXPECT_FALSE(nav().sample_position({3, 0, 3}, 0.5f).found);  // under the shed
    EXPECT_TRUE(run_until(
        [&] { return glm::distance(a->transform().position(), a->destination()) < 0.05f; }, 900));
}

TEST_F(NavTest, TheScenesOwnObjectsFindItsMeshWhenTheyWake) {
    use_content("tests/engine/nav/fixtures");
    ASSERT_TRUE(load_scene("nav_yard"));
    // 1 rather than 0 means the mesh was ready before the scene's components were enabled.
    // Building after that would leave start-up code with nothing to stand on.
    EXPECT_EQ(mesh_probe::found_at_wake, 1);
    EXPECT_FALSE(nav().is_stale());
    // Counts the build's own log line by two fragments of it, so rewording that message means
    // changing this test too.
    const auto builds = std::count_if(logged().begin(), logged().end(), [](const std::string& l) {
        return l.find("nav mesh: ") != std::string::npos &&
               l.find(" polygons in ") != std::string::npos;
    });
    EXPECT_EQ(builds, 1);  // built once, before the objects woke
}

TEST_F(NavTest, AKeptAgentStandsOnEachNewScenesMesh) {
    use_content("tests/engine/nav/fixtures");
    ASSERT_TRUE(load_scene("nav_yard"));
    object& guide = spawn(R"({"name": "guide", "position": [0, 0, 0], "components": [
        {"type": "nav_agent"}]})");
    // Without this the next load would destroy the guide and leave the pointer to its agent
    // dangling.
    w().keep_across_loads(guide);
    auto* a = guide.get<nav_agent>();
    ASSERT_TRUE(a->is_on_nav_mesh());
    ASSERT_TRUE(a->set_destination({2, 0, 0}));

    // The lane's top is at 3.1 m, over the spot the guide stood on.
    ASSERT_TRUE(load_scene("nav_lane"));
    // A scene without its own value gets the default, not the 1.0 left over from the yard.
    EXPECT_FLOAT_EQ(nav().settings().agent_radius, nav_build_settings{}.agent_radius);
    EXPECT_FALSE(a->is_on_nav_mesh());  // 3 m below the new floor
    // The point is 0.1 m below the lane's top, close enough for the warp to lift the guide onto
    // it.
    EXPECT_TRUE(a->warp({0, 3, 0}));
    ASSERT_TRUE(a->set_destination({0, 3, 12}));
    step_seconds(5.0f);
    EXPECT_NEAR(guide.transform().position().z, 12.0f, 0.1f);
    EXPECT_NEAR(guide.transform().position().y, 3.1f, 0.05f);
}

TEST_F(NavTest, ARotatedObstacleCarvesAlongItsOwnAxes) {
    floor();
    // 6 m long along its x, turned by a yaw of 30 degrees: its x runs along (0.87, 0, -0.5).
    spawn(R"({"name": "beam", "position": [0, 1, 0], "rotation": [0, 30, 0], "components": [
        {"type": "nav_obstacle", "shape": "box", "size": [6, 2, 0.6]}]})");
    spawn(R"({"name": "post", "position": [6, 1, 6], "components": [
        {"type": "nav_obstacle", "shape": "cylinder", "radius": 0.8, "height": 2}]})");
    ASSERT_TRUE(nav().rebuild());
    // This point is 2.5 m along the beam's x, at 2.5 * 0.87 and 2.5 * -0.5, inside its half length
    // of 3. Its mirror image in z lies about 2.2 m off the beam and must stay walkable, which
    // catches a yaw turned the wrong way.
    EXPECT_FALSE(nav().sample_position({2.17f, 0, -1.25f}, 0.3f).found);
    EXPECT_TRUE(nav().sample_position({2.17f, 0, 1.25f}, 0.3f).found);
    EXPECT_FALSE(nav().sample_position({6, 0, 6}, 0.3f).found);
    EXPECT_TRUE(nav().sample_position({6, 0, 8.5f}, 0.3f).found);
}

TEST_F(NavTest, AgentsSteerRoundAnObstacleThatDoesNotCarve) {
    floor();
    object& post = spawn(R"({"name": "post", "position": [0, 1, 0], "components": [
        {"type": "nav_obstacle", "shape": "cylinder", "radius": 0.6, "height": 2,
         "carve": false}]})");
    ASSERT_TRUE(nav().rebuild());
    EXPECT_TRUE(nav().sample_position({0, 0, 0}, 0.1f).found);  // the mesh is whole
    // Starts 5 cm to one side of the post's centre, so the agent does not meet it exactly head-on.
    nav_agent& a = agent({0.05f, 0, -6}, R"(, "speed": 2, "radius": 0.4)");
    ASSERT_TRUE(a.set_destination({0.05f, 0, 6}));
    float closest = 100.0f;
    ASSERT_TRUE(run_until(
        [&] {
            closest = std::min(
                closest, flat_distance(a.transform().position(), post.transform().position()));
            return flat_distance(a.transform().position(), {0.05f, 0, 6}) < 0.1f;
        },
        900));
    // The two radii add up to 1.0 m. The mesh has no hole to keep the agent out, only local
    // steering, so the bound allows 0.2 m less than that.
    EXPECT_GT(closest, 0.8f);  // never walked into it

    // Moved into the way of a second walk, it is avoided where it now stands.
    post.transform().set_position({3, 1, 0});
    ASSERT_TRUE(a.set_destination({3, 0, -6}));
    // The minimum has to start afresh, or the first walk's value would still count in the second.
    closest = 100.0f;
    ASSERT_TRUE(run_until(
        [&] {
            closest = std::min(
                closest, flat_distance(a.transform().position(), post.transform().position()));
            return flat_distance(a.transform().position(), {3, 0, -6}) < 0.1f;
        },
        900));
    EXPECT_GT(closest, 0.8f);
}

TEST_F(NavTest, MovingTheObjectByHandCarriesTheAgentAlong) {
    floor();
    ASSERT_TRUE(nav().rebuild());
    nav_agent& a = agent({0, 0, -6}, R"(, "speed": 2)");
    ASSERT_TRUE(a.set_destination({0, 0, 6}));
    step_seconds(1.0f);
    // A short shove slides the agent with it; a long jump re-places it. It keeps its errand.
    a.transform().set_position(a.transform().position() + vec3(0.5f, 0, 0));
    step_frames(1);
    EXPECT_GT(a.next_position().x, 0.3f);
    a.transform().set_position({-7, 0, 2});
    step_frames(1);
    EXPECT_LT(glm::distance(a.next_position(), vec3(-7, 0, 2)), 0.1f);
    // Unlike warp, which drops the path, moving the transform directly keeps the destination.
    EXPECT_TRUE(a.has_path());
    EXPECT_TRUE(run_until(
        [&] {
            return flat_distance(a.transform().position(), {0, 0, 6}) < 0.1f;
        },
        900));
}

TEST_F(NavTest, AClonedAgentWalksOnItsOwn) {
    floor();
    ASSERT_TRUE(nav().rebuild());
    nav_agent& a = agent({-3, 0, 0}, R"(, "speed": 2.5, "radius": 0.3)");
    object* copy = w().instantiate(a.owner(), vec3(3, 0, 0), identity_quat());
    auto* b = copy->get<nav_agent>();
    ASSERT_NE(b, &a);
    // The clone takes over the settings but starts without a path, and it is on the mesh at once
    // at its own position.
    EXPECT_FLOAT_EQ(b->speed, 2.5f);
    EXPECT_TRUE(b->is_on_nav_mesh());
    EXPECT_FALSE(b->has_path());
    ASSERT_TRUE(a.set_destination({-3, 0, 5}));
    ASSERT_TRUE(b->set_destination({3, 0, -5}));
    step_seconds(5.0f);
    EXPECT_LT(flat_distance(a.transform().position(), {-3, 0, 5}), 0.1f);
    EXPECT_LT(flat_distance(copy->transform().position(), {3, 0, -5}), 0.1f);
    w().destroy(copy);
    step_frames(2);
    // Removing the clone must not disturb the agent that remains. It has 10 m to go at 2.5 m/s, 4
    // of the 5 seconds given.
    ASSERT_TRUE(a.set_destination({-3, 0, -5}));
    step_seconds(5.0f);
    EXPECT_LT(flat_distance(a.transform().position(), {-3, 0, -5}), 0.1f);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A stand-in for another module's geometry (static colliders, say).
class test_source : public nav_geometry_source {
public:
    void gather(const world&, nav_geometry& out) const override {
        // A 4 x 4 m pad at x = 20, wound to face up.
        const vec3 a(18, 0, -2), b(18, 0, 2), c(22, 0, 2), d(22, 0, -2);
        out.add_triangle(a, b, c, 0);
        out.add_triangle(a, c, d, 0);
    }
};

TEST_F(NavTest, MeshSurfacesAndOtherSourcesFeedTheBuild) {
    floor();
    // A ramp up to a 2 m ledge (about 22 degrees) and a wall too steep to walk (63 degrees).
    spawn(R"({"name": "ramp", "components": [{"type": "nav_surface", "shape": "mesh",
        "triangles": [[-2, 0, 10], [-2, 2, 15], [2, 2, 15],  [-2, 0, 10], [2, 2, 15], [2, 0, 10],
                      [-2, 2, 15], [-2, 2, 19], [2, 2, 19],  [-2, 2, 15], [2, 2, 19], [2, 2, 15]]}]})");
    spawn(R"({"name": "cliff", "components": [{"type": "nav_surface", "shape": "mesh",
        "triangles": [[6, 0, 10], [6, 4, 12], [9, 4, 12]]}]})");
    test_source pad;
    nav().add_geometry_source(&pad);
    ASSERT_TRUE(nav().rebuild());
    // The source is a local registered by pointer, so it is taken out before it goes out of scope.
    // The mesh already built keeps the pad, as the next check shows.
    nav().remove_geometry_source(&pad);

    EXPECT_TRUE(nav().sample_position({20, 0, 0}, 0.3f).found);
    // On the cliff's face, which is 2 m up at z = 11, so the miss comes from the slope and not
    // from the height asked for.
    EXPECT_FALSE(nav().sample_position({7.5f, 2, 11}, 0.3f).found);
    const nav_hit top = nav().sample_position({0, 2, 17}, 0.3f);
    ASSERT_TRUE(top.found);
    EXPECT_NEAR(top.position.y, 2.0f, 0.1f);

    nav_agent& a = agent({0, 0, 5});
    // The way crosses from the floor onto the ramp at z = 10, two separate surfaces that the build
    // has to join into one mesh.
    ASSERT_TRUE(a.set_destination({0, 2, 17}));
    EXPECT_TRUE(run_until(
        [&] {
            return flat_distance(a.transform().position(), {0, 0, 17}) < 0.1f;
        },
        900));
    EXPECT_NEAR(a.transform().position().y, 2.0f, 0.1f);
    // The way down: the first point is the start on the ledge and the last the goal on the floor,
    // both included in the path.
    const auto path = nav().find_path({0, 2, 17}, {0, 0, 0});
    ASSERT_GE(path.size(), 2u);
    EXPECT_NEAR(path.front().y, 2.0f, 0.1f);
    EXPECT_NEAR(path.back().z, 0.0f, 0.05f);
}

}  // namespace
}  // namespace engine
