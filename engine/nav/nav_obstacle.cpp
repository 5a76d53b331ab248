/*
 * Registers the obstacle with the nav world on enable and takes it out on disable and destroy,
 * skipping removal without a nav world.
 */
#include "engine/nav/nav_obstacle.h"

#include "engine/nav/nav_world.h"
#include "engine/scene/world.h"

namespace engine {

void nav_obstacle::on_enable() { world().system<nav_world>().add_obstacle(*this); }

void nav_obstacle::on_disable() {
    if (auto* n = world().find_system<nav_world>()) n->remove_obstacle(*this);
}

void nav_obstacle::on_destroy() {
    if (auto* n = world().find_system<nav_world>()) n->remove_obstacle(*this);
}

}  // namespace engine
