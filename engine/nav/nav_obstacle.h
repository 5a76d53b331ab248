#pragma once
// A box or an upright cylinder that agents walk round while it is active and enabled. With
// carving on, its footprint (grown by the agent radius) is cut out of the nav mesh, so paths
// go round it; moving it further than move_threshold re-cuts it. Without carving the mesh
// stays whole and agents steer round it as they do round each other (a box counts as the
// circle round its footprint), which suits things that move, like the player.
#include <string>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class nav_world;

class nav_obstacle : public component {
public:
    std::string shape = "box";  // "box" or "cylinder"
    vec3 center{0.0f};          // local
    vec3 size{1.0f};            // box: full extent, local
    float radius = 0.5f;        // cylinder
    float height = 2.0f;        // cylinder
    bool carve = true;
    float move_threshold = 0.1f;  // metres

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

private:
    friend class nav_world;
    struct slot_id {
        int value = -1;
        slot_id() = default;
        slot_id(const slot_id&) {}
        slot_id& operator=(const slot_id&) { return *this; }
    };
    slot_id slot_;
};

}  // namespace engine
