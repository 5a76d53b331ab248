/*
 * Places squirrels on the nav mesh around the spawner. At the start the map number and the
 * player's counters decide how many come and of which kind; each then goes through f_spawn, which
 * checks the cap, finds ground and makes the new squirrel a child. That parenting is what the cap
 * relies on to count it.
 */
#include "game/town/cs_sq_spawn.h"

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_world.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/core/cs_main.h"

namespace game {

namespace {
constexpr int most_squirrels = 3;
constexpr float scatter = 2.0f;        // units around the spawner
constexpr float ground_reach = 50.0f;  // units
constexpr float sink = 0.15f;          // units below the mesh, along the spawner's up
constexpr float squirrel_scale = 1.5f;
constexpr int wild_pickups = 4;  // more counted pick-ups today and no wild squirrel comes
}  // namespace

void cs_sq_spawn::on_start() {
    if (map == released_map) {
        // A counter of 2 passes the test for 1 and 2 and gives two squirrels; higher counts than
        // three add none.
        for (int released = 1; released <= most_squirrels; ++released)
            if (cs_main::player.limits[3] >= released) f_spawn("1", false);
        return;
    }
    if (cs_main::player.limits[0] <= wild_pickups && engine::random::range(0, 3) == 1)
        f_spawn(map == second_kind_map ? "3" : "1", true);
}

void cs_sq_spawn::f_spawn(const std::string& sq_id, bool obtain) {
    // Squirrels are counted by their nav agents, so another agent placed under the spawner would
    // use up a place.
    if (owner().get_all_in_children<engine::nav_agent>(true).size() >= most_squirrels) return;
    engine::object* tmpl = (sq_id == "3" ? pf_sq_walkb : pf_sq_walk).get();
    if (!tmpl) {
        engine::log::warn("squirrel spawner ", owner().name, ": no template for kind ", sq_id);
        return;
    }
    const engine::transform& t = transform();
    const engine::nav_hit h = world().system<engine::nav_world>().sample_position(
        t.position() + engine::random::inside_unit_sphere() * scatter, ground_reach);
    if (!h.found) {
        engine::log::warn("squirrel spawner ", owner().name, ": no nav mesh within reach");
        return;
    }
    engine::object* sq = world().instantiate(*tmpl, h.position - t.up() * sink, t.rotation());
    if (!sq) return;
    sq->transform().set_local_scale(engine::vec3(squirrel_scale));
    sq->set_parent(&owner(), true);
    sq->set_active(true);
    // Without this child the squirrel walks about as usual but offers nothing to catch it by.
    if (!obtain) world().destroy(sq->find_child("trigger_obtain"));
}

}  // namespace game
