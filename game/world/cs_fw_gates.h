#pragma once
// The Ferris wheel's boarding gates on "obj_entrance": a cabin at the platform opens them, a
// cabin leaving closes them; the gates take the last order given.
#include <string>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_fw_gates : public engine::component {
public:
    engine::ref<engine::object> gate1, gate2, gate3, gate4;
    int step = 2;                                  // 0 closed, 1 opening, 2 open or idle, 3 closing
    engine::vec3 move_target{-0.01f, 0.0f, 0.0f};  // open, in local units; closed is the origin
    int move_current = 0;

    void on_awake() override;
    void on_update() override;
    void on_fixed_update() override;
    void f_activate(const std::string& id);

private:
    template <class F>
    void each_gate(F&& f);
};

}  // namespace game
