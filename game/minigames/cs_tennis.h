#pragma once
// Tennis against the partner on the net object: the props under the net show for the match,
// the partner takes her half and the ball waits in the player's half for the first stroke.
// Each tenth of a second of play scores for the side whose half the ball is not in; after
// 90 s the longer time wins, and the outcome turns into intimacy and sports skill.
#include "engine/core/math.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_tennis : public engine::component {
public:
    engine::vec3 ball_start_pos{0.0f};
    float timer_match = 0.0f;                     // seconds of play
    float timer_player = 0.0f;                    // seconds the ball spent in her half
    float timer_chara = 0.0f;                     // seconds the ball spent in the player's half
    engine::ref<engine::object> obj_tennis_ball;  // set in the scene
    engine::ref<engine::object> trigger_tennis;   // set in the scene

    void on_awake() override;

    void f_event_start();
    void f_event_end();
    void f_clear();
    engine::routine f_action();

    // One tenth of a second of play: false once the match is over.
    bool f_tick();

    // The result row for the two scores and the partner's liking for sports.
    struct result {
        const char* message;
        float intimacy;
        float sports;
    };
    static result f_result(float tp, float tc, bool likes_sports);

private:
    bool f_partner_missing() const;
    void f_props(bool on);
    void f_ball_reset();
};

}  // namespace game
