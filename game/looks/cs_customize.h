#pragma once
// A character's body and face. So far only what the message box drives when someone speaks:
// the expression with its timed return to the default, and the mouth movement.
#include <string>

#include "game/core/call_log.h"
#include "engine/scene/component.h"

namespace game {

class cs_customize : public engine::component {
public:
    std::string emotion_state = "std";  // expression shown now
    int emotion_counter = 0;            // physics steps until the default returns
    int talk_counter = 0;               // physics steps of mouth movement left

    void on_fixed_update() override;

    void f_emotion(const std::string& name) { emotion_state = name; }
    // After `counter` steps the default expression returns; 0 or less returns it at once.
    void f_reset_emotion(int counter);
    // Mouth movement for a text of `length` characters.
    void f_talk(int length) { talk_counter = length + 15; }

    // Life cycle, stat effects and interface states
    void f_body_rebuild() { call_log::note("cs_customize.f_body_rebuild"); }
};

}  // namespace game
