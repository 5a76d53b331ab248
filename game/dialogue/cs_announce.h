#pragma once
// The result banner ("getready", "victory", "defeat", "arrested"). The message box sets its text,
// shows it and calls f_activate: kind 0 stands in the middle until the close step hides it;
// any other kind brings the picture in from the left and the text from the right, lets them
// meet, then carries them out the other way and hides the banner.
#include "engine/scene/component.h"

namespace game {

class cs_announce : public engine::component {
public:
    engine::ref<engine::object> gui_img;
    engine::ref<engine::object> gui_text;
    int action_step = 0;  // 0 idle, 1 sliding in, 2 sliding out
    float prev_x = 0.0f;
    float new_x = 0.0f;
    int kind = 0;  // the kind of the last banner

    void f_activate(int kind);
    void on_update() override;

private:
    void place(float x);
};

}  // namespace game
