/*
 * Passes agent calls on to the nav world, which holds the path and the simulated state; the
 * component itself keeps the tunable fields and a slot. Enabling registers the agent through
 * system, while the other calls go through nav and accept a null result, so a getter without a nav
 * world answers with false, zero or the object's own position.
 */
#include "engine/nav/nav_agent.h"

#include "engine/nav/nav_world.h"
#include "engine/scene/world.h"

namespace engine {

nav_world* nav_agent::nav() const { return world().find_system<nav_world>(); }

void nav_agent::on_enable() { world().system<nav_world>().add_agent(*this); }

void nav_agent::on_disable() {
    if (nav_world* n = nav()) n->remove_agent(*this);
}

// After an earlier disable this hands remove_agent the same agent a second time.
void nav_agent::on_destroy() {
    if (nav_world* n = nav()) n->remove_agent(*this);
}

bool nav_agent::set_destination(const vec3& target) {
    nav_world* n = nav();
    return n && n->agent_set_destination(*this, target);
}

// The detail argument names what the answer needs: places for positions, remaining for the path
// length, basic for the rest.
vec3 nav_agent::destination() const {
    nav_world* n = nav();
    return n ? n->agent_state(*this, nav_world::agent_detail::places).destination
             : transform().position();
}

bool nav_agent::is_on_nav_mesh() const {
    nav_world* n = nav();
    return n && n->agent_state(*this, nav_world::agent_detail::basic).on_mesh;
}

bool nav_agent::has_path() const {
    nav_world* n = nav();
    return n && n->agent_state(*this, nav_world::agent_detail::basic).has_path;
}

// Zero also stands for no path, so check has_path before taking it as arrival.
float nav_agent::remaining_distance() const {
    nav_world* n = nav();
    return n ? n->agent_state(*this, nav_world::agent_detail::remaining).remaining : 0.0f;
}

vec3 nav_agent::velocity() const {
    nav_world* n = nav();
    return n ? n->agent_state(*this, nav_world::agent_detail::basic).velocity : vec3(0.0f);
}

void nav_agent::set_velocity(const vec3& v) {
    if (nav_world* n = nav()) n->agent_set_velocity(*this, v);
}

vec3 nav_agent::desired_velocity() const {
    nav_world* n = nav();
    return n ? n->agent_state(*this, nav_world::agent_detail::basic).desired_velocity : vec3(0.0f);
}

vec3 nav_agent::next_position() const {
    nav_world* n = nav();
    return n ? n->agent_state(*this, nav_world::agent_detail::places).position
             : transform().position();
}

bool nav_agent::warp(const vec3& position) {
    nav_world* n = nav();
    return n && n->agent_warp(*this, position);
}

void nav_agent::reset_path() {
    if (nav_world* n = nav()) n->agent_reset_path(*this);
}

}  // namespace engine
