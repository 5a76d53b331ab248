#pragma once
// The 100 m race on its start spot: the avatar is put on the start line and runs on the race
// buttons; a clock in tenths of a second runs until the avatar enters the finish volume under
// the spot or the player gives up. The time turns into sports skill and today's grade.
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_100m : public engine::component {
public:
    float counter = 0.0f;  // race time, seconds, kept to one decimal
    engine::ref<engine::object> obj_player;

    void f_event_start();
    void f_event_end();
    void f_clear();
    engine::routine f_action();

    // Sports skill for a race time: 12 s earns nothing, each second faster one more.
    static int f_time_score(float seconds);
};

}  // namespace game
