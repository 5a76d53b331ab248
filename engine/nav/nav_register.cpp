/*
 * Registers the nav component types under their content names and hooks the mesh build in ahead of
 * scene wake. The hook looks for surfaces among the loaded roots and hands those roots, with the
 * scene's settings, to the nav world.
 */
#include "engine/nav/nav_register.h"

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/nav_world.h"
#include "engine/scene/type_registry.h"
#include "engine/scene/world.h"

namespace engine {

namespace {
void build_mesh_before_wake(world& w, const std::vector<object*>& roots,
                            const json_value& settings) {
    bool surfaces = false;
    // Once one root has a surface the short circuit spares the remaining roots the search.
    for (object* r : roots) surfaces = surfaces || !r->get_all_in_children<nav_surface>().empty();
    // An existing nav world is told of the load even when the roots bring no surface; with
    // neither, the load goes on without touching navigation.
    if (surfaces || w.find_system<nav_world>())
        w.system<nav_world>().build_for_load(roots, settings);
}
}  // namespace

void register_nav_types(type_registry& r) {
    // Building before wake means a set_destination made while objects wake can already find a
    // mesh.
    r.before_scene_wake(&build_mesh_before_wake);
    r.add<nav_surface>("nav_surface")
        .field("shape", &nav_surface::shape)
        .field("size", &nav_surface::size)
        .field("center", &nav_surface::center)
        .field("triangles", &nav_surface::triangles)
        .field("area", &nav_surface::area)
        .field("walkable", &nav_surface::walkable);
    // These strings are the keys content uses, so renaming one breaks saved scenes even if the
    // member keeps its name.
    r.add<nav_agent>("nav_agent")
        .field("speed", &nav_agent::speed)
        .field("angular_speed", &nav_agent::angular_speed)
        .field("acceleration", &nav_agent::acceleration)
        .field("stopping_distance", &nav_agent::stopping_distance)
        .field("auto_braking", &nav_agent::auto_braking)
        .field("base_offset", &nav_agent::base_offset)
        .field("radius", &nav_agent::radius)
        .field("height", &nav_agent::height)
        .field("is_stopped", &nav_agent::is_stopped)
        .field("update_position", &nav_agent::update_position)
        .field("update_rotation", &nav_agent::update_rotation)
        .field("area_mask", &nav_agent::area_mask)
        .method("reset_path", &nav_agent::reset_path);
    r.add<nav_obstacle>("nav_obstacle")
        .field("shape", &nav_obstacle::shape)
        .field("center", &nav_obstacle::center)
        .field("size", &nav_obstacle::size)
        .field("radius", &nav_obstacle::radius)
        .field("height", &nav_obstacle::height)
        .field("carve", &nav_obstacle::carve)
        .field("move_threshold", &nav_obstacle::move_threshold);
}

}  // namespace engine
