#pragma once
// A prize crane machine. The crane panel inserts credits and drives it; the machine moves its
// carriage and claw in its frame step and counts in its physics step, also while the panel is
// closed. After a drop it closes the claws, rises, maybe grabs a toy near the right claw,
// carries it home and lets it fall into the chute, where cs_ufo_assign makes it an item.
#include <array>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

namespace crane {
inline constexpr int ready = 0;
inline constexpr int lowering = 1;
inline constexpr int closing = 2;
inline constexpr int raising = 3;
inline constexpr int returning_z = 4;
inline constexpr int returning_x = 5;
inline constexpr int opening = 6;
inline constexpr int idle = 7;
inline constexpr int moving_x = 8;
inline constexpr int moving_z = 9;
}  // namespace crane

class cs_ufo : public engine::component {
public:
    int crane_state = crane::idle;
    int ufo_price = 150;  // yen for one credit; set in the scene
    std::array<engine::ref<engine::object>, 5> toy_array{};
    float down_dist = 0.38f;  // how far the claw drops, in the carriage's local units
    int down_counter = 0;     // physics steps before the lowering gives up
    int crane_counter = 0;    // physics steps before a released direction ends the move

    engine::ref<engine::object> obj_ufo_crane, obj_ufo_crane_b, obj_ufo_clawr, obj_ufo_clawl;
    float pos_x = 0.0f, pos_z = 0.0f;  // the carriage's home, local
    float posb_y = 0.0f;               // the claw assembly's top, local
    float posb_y_current = 0.0f;
    float claw_angle = 0.0f;  // degrees about z: 0 open, -35 closed
    engine::ref<engine::object> new_toy;
    engine::vec3 start_pos{0.0f};

    void on_awake() override;
    void on_update() override;
    void on_fixed_update() override;

    // The panel
    void f_activate();
    void f_crane_right();
    void f_crane_up();
    void f_crane_action();

    // Toys
    void f_catch_toy();
    void f_release_toy();

private:
    void find_parts();
    void move_carriage(float dt);
    void move_claw(float dt);
    void set_claws(float angle);
    bool homes_read = false;
};

}  // namespace game
