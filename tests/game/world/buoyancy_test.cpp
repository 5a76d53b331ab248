/*
 * Checks how a body floats: it is cut into voxels once, each voxel under the water pushes up by
 * its depth, and the sum moves the rigidbody. The static steps (slicing, welding, the lift share,
 * the pushes) are called directly with made-up numbers, while the other tests put whole bodies in
 * a world and read the result after some frames. The voxels are made in the first frame after
 * spawning, so a pose or a mesh that should count has to be set before it, and nothing can be read
 * earlier.
 */
#include "game/world/buoyancy.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "game/world/cs_weather.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

using engine::object;
using engine::vec3;

class BuoyancyTest : public testing::GameTest {
protected:
    // The extra text goes straight behind the component's type, so it must be empty or begin with
    // a comma.
    object& box(const std::string& extra, const std::string& name = "obj_ball") {
        return spawn(R"({"name": ")" + name + R"(", "position": [0, 1, 0], "components": [
            {"type": "box_collider", "size": [2, 1, 2]},
            {"type": "rigidbody", "mass": 4},
            {"type": "Buoyancy")" +
                     extra + "}]}");
    }
    // The box is 8 high with its centre 4 below the object, so the surface lies exactly at y and
    // the water reaches down to y - 8.
    object& water(const std::string& name, float y = 0.0f) {
        return spawn(R"({"name": ")" + name + R"(", "position": [0, )" + std::to_string(y) +
                     R"(, 0], "components": [{"type": "box_collider", "is_trigger": true,
                        "size": [40, 8, 40], "center": [0, -4, 0]}]})");
    }
};

TEST_F(BuoyancyTest, SetUpSlicesTheBoxAtTheOriginAndWeldsDownToTheLimit) {
    // The box is 1 high, so two slices give 2 x 2 x 2 = 8 voxels of half height 1 / 4. Three
    // slices give 27, welded down to 16, with the half height still 1 / 6. Zero slices count as
    // one, and a density of 0 counts as 1, which keeps the division below finite.
    struct row {
        const char* extra;
        std::size_t voxels;
        float half_height;
        float density;  // the one the lift is computed with
    } rows[] = {{"", 8, 0.25f, 700.0f},
                {R"(, "SlicesPerAxis": 3)", 16, 1.0f / 6.0f, 700.0f},
                {R"(, "SlicesPerAxis": 0)", 1, 0.5f, 700.0f},
                {R"(, "Density": 0)", 8, 0.25f, 1.0f}};
    for (const row& r : rows) {
        object& o = box(r.extra);
        // Moved and turned before the first frame, so the cutting has to cope with a pose that is
        // not the origin. A box measured while turned would get bounds that are too large.
        o.transform().set_position({5.0f, 3.0f, -2.0f});
        o.transform().set_rotation(engine::euler(0.0f, 30.0f, 0.0f));
        step_frames(1);
        const Buoyancy& b = *o.get<Buoyancy>();
        ASSERT_EQ(b.voxels.size(), r.voxels) << r.extra;
        EXPECT_NEAR(b.voxelHalfHeight, r.half_height, 1e-5f) << r.extra;
        // For the first row, 4 / 700 * 9.81 * 1000 is about 56.06 for the whole box and 7.007 for
        // each of 8 voxels. The tolerance is relative, because the density of 1 gives a force 700
        // times as large.
        EXPECT_NEAR(b.localArchimedesForce,
                    4.0f / r.density * 9.81f * 1000.0f / static_cast<float>(r.voxels),
                    b.localArchimedesForce * 1e-4f)
            << r.extra;
        // The pose it was measured away from is back.
        EXPECT_NEAR(o.transform().position().x, 5.0f, 1e-4f);
        w().destroy(&o);
    }
    EXPECT_TRUE(logged_containing("Density 0"));

    object& plain = box("");
    step_frames(1);
    const auto& v = plain.get<Buoyancy>()->voxels;
    // The box is 2 x 1 x 2, so two slices put the centres at 0.5, 0.25 and 0.5 on either side of
    // the middle. The order matters because welding takes the first of equally close pairs.
    EXPECT_NEAR(v.front().x, -0.5f, 1e-4f);  // x outermost, z innermost
    EXPECT_NEAR(v.front().y, -0.25f, 1e-4f);
    EXPECT_NEAR(v.front().z, -0.5f, 1e-4f);
    EXPECT_NEAR(v[1].z, 0.5f, 1e-4f);
    EXPECT_NEAR(v.back().x, 0.5f, 1e-4f);
}

TEST_F(BuoyancyTest, WeldingMergesTheFirstClosestPairIntoAMidpointAtTheEnd) {
    // All neighbours in this grid are equally far apart, so the first pair in the list wins,
    // grid[0] and grid[1]. Both go and their midpoint is appended: 27 - 2 + 1 = 26, and the former
    // third point is now at the front.
    std::vector<vec3> grid = Buoyancy::slice(vec3(0.0f), vec3(3.0f), 3);
    ASSERT_EQ(grid.size(), 27u);
    const vec3 third = grid[2];
    std::vector<vec3> once = grid;
    Buoyancy::weld(once, 26);
    ASSERT_EQ(once.size(), 26u);
    EXPECT_EQ(once.front(), third);
    EXPECT_EQ(once.back(), (grid[0] + grid[1]) * 0.5f);
    Buoyancy::weld(grid, 16);
    EXPECT_EQ(grid.size(), 16u);
    // A limit under two changes nothing, so the last pair is never merged into one point.
    std::vector<vec3> two = {vec3(0.0f), vec3(1.0f)};
    Buoyancy::weld(two, 1);
    EXPECT_EQ(two.size(), 2u);
}

// A closed cube of 1 whose faces fan from an off-centre point, so that no grid point's ray
// runs along a triangle's edge.
std::vector<vec3> fanned_cube() {
    // Three axes, two sides and four triangles a face make 24 triangles, 72 points. Both sides of
    // an axis are wound the same way, so the normals do not all point outwards and the inside test
    // must not depend on them.
    std::vector<vec3> tris;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-0.5f, 0.5f}) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            auto at = [&](float a, float b) {
                vec3 p(0.0f);
                p[axis] = side;
                p[u] = a;
                p[v] = b;
                return p;
            };
            // With the fan's point in the middle, the edges would run along the diagonals, right
            // through the grid's points at 0.25 and 0.25.
            const vec3 c = at(0.1f, 0.13f);
            const vec3 corners[] = {at(-0.5f, -0.5f), at(0.5f, -0.5f), at(0.5f, 0.5f),
                                    at(-0.5f, 0.5f)};
            for (int i = 0; i < 4; ++i) {
                tris.push_back(c);
                tris.push_back(corners[i]);
                tris.push_back(corners[(i + 1) % 4]);
            }
        }
    return tris;
}

TEST_F(BuoyancyTest, AConcaveMeshKeepsItsInsidePointsOrElseItsCentre) {
    // A corner of a cube holds one grid point; a slanted sheet across a cube holds none.
    const std::vector<vec3> corner = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0},
                                      {1, 0, 0}, {0, 0, 1}, {0, 0, 0}, {0, 1, 0},
                                      {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // A single triangle encloses nothing, so no grid point is kept and the centre of the bounds
    // has to stand in. Without it the body would have no voxel to lift it.
    const std::vector<vec3> sheet = {{1, 0.5f, 0}, {0, 1, 0.5f}, {0.5f, 0, 1}};
    struct row {
        std::vector<vec3> mesh;
        std::size_t voxels;
        bool centre;
    } rows[] = {{fanned_cube(), 8, false}, {corner, 1, false}, {sheet, 1, true}};
    for (const row& r : rows) {
        object& o = spawn(R"({"name": "obj_toy", "position": [3, 2, 0], "components": [
            {"type": "mesh_collider", "convex": true},
            {"type": "rigidbody", "use_gravity": false},
            {"type": "Buoyancy", "IsConcave": true}]})");
        // The mesh has to be there before the first frame, when the voxels are cut from it.
        o.get<engine::mesh_collider>()->set_triangles(r.mesh);
        step_frames(1);
        const Buoyancy& b = *o.get<Buoyancy>();
        ASSERT_EQ(b.voxels.size(), r.voxels);
        // The bounds are in world space and the voxels in the body's own. Taking away the position
        // is enough here, since the body is not turned and, without gravity, does not fall.
        const vec3 middle = o.get<engine::mesh_collider>()->bounds().center - vec3(3, 2, 0);
        if (r.centre) {
            EXPECT_NEAR(glm::distance(b.voxels[0], middle), 0.0f, 1e-4f);
        } else if (r.voxels == 1) {
            EXPECT_LT(b.voxels[0].x + b.voxels[0].y + b.voxels[0].z, 1.0f);
        }
        EXPECT_TRUE(o.get<engine::mesh_collider>()->convex);
        w().destroy(&o);
    }
}

TEST_F(BuoyancyTest, AVoxelLiftsBySquareRootOfItsSubmergedShare) {
    const float h = 0.25f;
    struct row {
        float y;
        // The submerged part is (level - y + h) / (2h), kept between 0 and 1, and the share is its
        // root. At y = h / 2 = 0.125 that is 0.125 / 0.5 = 0.25, so the share is 0.5.
        float share;
    } rows[] = {{0.0f, std::sqrt(0.5f)}, {h, 0.0f},       {h + 0.1f, 0.0f}, {-h, 1.0f},
                {-2.0f, 1.0f},           {h / 2.0f, 0.5f}};
    for (const row& r : rows)
        EXPECT_NEAR(Buoyancy::lift_share(r.y, 0.0f, h), r.share, 1e-5f) << r.y;
}

// The pushes of all voxels at once add up to exactly, to the bit, what the voxels give one at a
// time: bodies above, in and under the water, tilted and spinning, with and without a size.
TEST_F(BuoyancyTest, AllVoxelsAtOncePushExactlyAsEachVoxelInTurn) {
    // A fixed seed gives the same bodies in every run, so a failure can be repeated. The shift
    // leaves 24 bits, which a float holds exactly, and dividing by 2^24 brings them below 1.
    std::uint32_t seed = 7;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;  // -0.5 .. 0.5
    };
    struct row {
        // Depths of 1 and -1 put every voxel wholly under or over the water, the small ones let
        // the surface cut through the body. Voxel counts of 3 and 5 don't divide by four, and a
        // half height of 0 would divide by zero if it were not treated apart.
        float depth;  // of the body's middle under the water
        float half_height;
        int voxels;
    } rows[] = {{0.05f, 0.075f, 8}, {0.0f, 0.075f, 8},  {1.0f, 0.075f, 8}, {-1.0f, 0.075f, 8},
                {0.1f, 0.2f, 5},    {0.02f, 0.075f, 3}, {0.0f, 0.0f, 8},   {0.3f, 0.1f, 16}};
    for (const row& r : rows)
        for (int trial = 0; trial < 50; ++trial) {
            Buoyancy::water_push in;
            const engine::quat turn = glm::normalize(engine::quat(1.0f, next(), next(), next()));
            in.pose = glm::mat4_cast(turn);
            // One axis is stretched or shrunk by up to a tenth, so neither way of computing may
            // take the pose for a pure turn.
            in.pose[0] *= 1.0f + next() * 0.2f;
            in.pose[3] =
                engine::vec4(next() * 8.0f, 2.0f - r.depth + next() * 0.1f, next() * 8.0f, 1);
            in.com = engine::vec3(in.pose[3]) + vec3(next(), next(), next()) * 0.01f;
            in.velocity = vec3(next(), next(), next()) * 2.0f;
            in.spin = vec3(next(), next(), next()) * 3.0f;
            in.mass = 5.0f;
            in.level = 2.0f;
            in.half_height = r.half_height;
            in.lift = 8.75f;
            std::vector<vec3> voxels;
            for (int i = 0; i < r.voxels; ++i)
                voxels.emplace_back(next() * 0.8f, next() * 0.3f, next() * 0.8f);
            // The pushes add to what is already there, zeros of either sign too.
            vec3 force0(next(), next(), next()), torque0(next(), next(), next());
            // Adding +0 to -0 gives +0, so a path that adds an empty push for a dry voxel changes
            // the sign where one that skips it does not.
            if (trial % 5 == 1) force0 = torque0 = vec3(-0.0f);
            if (trial % 5 == 2) force0 = torque0 = vec3(0.0f, -0.0f, 0.0f);
            vec3 force = force0, torque = torque0, one_force = force0, one_torque = torque0;
            Buoyancy::add_pushes(in, voxels, force, torque);
            // The order of the list matters: float sums depend on the order of adding, so the
            // joint version has to add in the same order.
            for (const vec3& v : voxels) Buoyancy::add_push(in, v, one_force, one_torque);
            for (int k = 0; k < 3; ++k) {
                // The bits are compared because == takes -0 and +0 for equal.
                EXPECT_EQ(std::bit_cast<std::uint32_t>(force[k]),
                          std::bit_cast<std::uint32_t>(one_force[k]))
                    << r.depth << " " << trial;
                EXPECT_EQ(std::bit_cast<std::uint32_t>(torque[k]),
                          std::bit_cast<std::uint32_t>(one_torque[k]))
                    << r.depth << " " << trial;
            }
        }
}

TEST_F(BuoyancyTest, ABoxDroppedInThePoolComesToRestAfloatAndFallsOnceOut) {
    object& pool = water("obj_pool");
    object& o = box("");
    // At rest the lift must be 0.7 of its full value, as the density is 700 to the water's 1000.
    // The lower four voxels, fully under, give 0.5; the upper four must add 0.2, a share of 0.4 or
    // 0.16 submerged. That puts the box's middle near -0.08, inside the bounds below.
    step_seconds(12.0f);
    const Buoyancy& b = *o.get<Buoyancy>();
    EXPECT_TRUE(b.water_float);
    EXPECT_EQ(b.water_ref.get(), &pool);
    EXPECT_GT(o.transform().position().y, -0.2f);
    EXPECT_LT(o.transform().position().y, 0.05f);
    EXPECT_LT(glm::length(o.get<engine::rigidbody>()->velocity()), 0.1f);

    // The pool is moved away rather than destroyed, so the reference can still be compared with it
    // afterwards.
    pool.transform().set_position({100.0f, 0.0f, 0.0f});
    step_seconds(0.3f);
    EXPECT_FALSE(b.water_float);
    EXPECT_EQ(b.water_ref.get(), &pool);  // a loose body stays bound
    EXPECT_LT(o.get<engine::rigidbody>()->velocity().y, -1.0f);
}

TEST_F(BuoyancyTest, TheRiverPushesAlongTheNearestWaypointUnlessItFacesUp) {
    struct row {
        float pitch;  // of the waypoint
        bool drifts;
    } rows[] = {{0.0f, true}, {-90.0f, false}};
    for (const row& r : rows) {
        object& river = water("obj_river");
        // Turned by 90 degrees, wp0 faces along +x, the way the box should drift. wp1 is 90 units
        // off and faces +z, so following the wrong one would show as a drift in z.
        object& wps = spawn(R"({"name": "wp_river", "children": [
            {"name": "wp0", "position": [0, 0, 0], "rotation": [)" +
                            std::to_string(r.pitch) + R"(, 90, 0]},
            {"name": "wp1", "position": [90, 0, 0], "rotation": [0, 0, 0]}]})");
        object& o = box("");
        step_seconds(0.9f);
        EXPECT_FALSE(o.get<Buoyancy>()->wp_current);  // the first look is after a second
        step_seconds(3.0f);
        EXPECT_EQ(o.get<Buoyancy>()->wp_current.get(), wps.child(0));
        EXPECT_EQ(o.transform().position().x > 1.0f, r.drifts) << r.pitch;
        EXPECT_NEAR(o.transform().position().z, 0.0f, 0.1f);
        w().destroy(&o);
        w().destroy(&wps);
        w().destroy(&river);
        step_frames(1);
    }
}

TEST_F(BuoyancyTest, OnlyTheCharactersLetGoOfTheWaterNinetyFramesAfterTheLastRenewal) {
    // The surface is well below the box, which hangs at y = 1 without gravity. Touching the water
    // can't renew the tie, so the one f_activate call below is the only renewal and the frames are
    // counted from it.
    object& pool = water("obj_pool", -5.0f);
    struct row {
        const char* name;
        bool lets_go;
    } rows[] = {{"obj_player", true}, {"obj_chara", true}, {"obj_ball", false}};
    for (const row& r : rows) {
        object& o = box(R"(, "VoxelsLimit": 4)", r.name);
        o.get<engine::rigidbody>()->use_gravity = false;
        step_frames(1);
        Buoyancy& b = *o.get<Buoyancy>();
        b.f_activate(pool);
        step_frames(89);
        EXPECT_EQ(b.water_ref.get(), &pool) << r.name;
        step_frames(1);
        EXPECT_EQ(b.water_ref.get() == nullptr, r.lets_go) << r.name;
        w().destroy(&o);
    }
}

TEST_F(BuoyancyTest, ASplashPutsTheRippleOnTheWaterAndTheRipplesStayThere) {
    // It emits nothing by itself, so each particle counted comes from a splash. A lifetime of 5 s
    // keeps them alive to the end.
    object& tpl = spawn(R"({"name": "pf_ripple", "active": true, "components": [
        {"type": "particle_system", "play_on_awake": false, "rate_over_time": 0,
         "start_speed": 1, "start_lifetime": 5, "simulation_space": "world"}]})");
    // The shared template is set before the box is spawned, since the box gets its own ripple
    // child in its first frames.
    cs_weather::pf_water_ripple = engine::ref<object>(&tpl);
    // The surface at 0.5 just meets the underside of the box, whose middle is at 1, so it counts
    // as in the water without having to fall.
    object& pool = water("obj_pool", 0.5f);
    object& o = box("");
    o.get<engine::rigidbody>()->use_gravity = false;
    step_frames(2);
    Buoyancy& b = *o.get<Buoyancy>();
    ASSERT_TRUE(b.pf_ripple);
    EXPECT_EQ(b.pf_ripple->parent(), &o);
    auto* ps = b.pf_ripple->get<engine::particle_system>();
    EXPECT_EQ(ps->particle_count(), 2);
    step_frames(20);
    // The particles start with a speed of 1 and would drift off their height in 20 frames. They
    // must be held 0.003 above the surface, at 0.5 + 0.003.
    for (const vec3& p : ps->world_positions()) EXPECT_NEAR(p.y, 0.503f, 1e-3f);

    b.water_float = false;
    b.f_splash();  // outside the water: nothing
    EXPECT_EQ(ps->particle_count(), 2);
    (void)pool;
}

}  // namespace
}  // namespace game
