#pragma once
// One falling dot of the kiss game, which is also a falling note of the piano. It falls
// towards its lane's button; in the kiss game it judges itself when it passes below the
// button, at the piano it lets the partner play her notes and counts a note that was not
// played as a miss. Caught, it grows while it fades out; judged, it fades out as it falls.
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_kiss_dot : public engine::component {
public:
    int dot_state = 0;  // 0 falling, 1 caught, 2 judged or dismissed
    int column = 0;     // the lane; at the piano the key, 8 more for the partner's notes
    int color = 0;      // 0 yellow, 1 blue, 2 green, 3 pink
    float speed = 1.0f;
    float pos = 512.0f;  // canvas units above the judge line
    float dot_level = 0.0f;
    float alpha = 0.0f;
    engine::ref<engine::object> gui_kiss;
    engine::ref<engine::object> gui_piano;

    void on_awake() override;
    void on_update() override;
    void f_catch();

    static constexpr float judge_below = 128.0f;  // canvas units under the judge line

private:
    void f_fall(float dt);
    void f_fade_in();
    void f_set_alpha(float a);
    void f_caught(float dt);
    void f_kiss_step(float dt);
    void f_piano_step(float dt);
};

}  // namespace game
