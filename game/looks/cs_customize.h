#pragma once
// A character's body and face. So far only what the message box drives when someone speaks:
// the expression with its timed return to the default, and the mouth movement.
#include <string>

#include "engine/scene/component.h"
#include "game/core/call_log.h"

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

    // Title and creation
    float bscale = 0.0f;           // body-size offset last applied
    std::string hair = "long";     // hair style shown
    std::string hcolor = "brown";  // hair colour shown
    int eyes_default = 4;          // eye shape shown
    int eyes_shape = 4;
    std::string eye_color = "blue";
    void f_body_scale(float size) {
        call_log::note("cs_customize.f_body_scale");
        bscale = size;
    }
    void f_hair_type(const std::string& style) {
        call_log::note("cs_customize.f_hair_type");
        hair = style;
    }
    void f_hair_color(const std::string& name) {
        call_log::note("cs_customize.f_hair_color");
        hcolor = name;
    }
    void f_eyes_type(int shape) {
        call_log::note("cs_customize.f_eyes_type");
        eyes_default = eyes_shape = shape;
    }
    void f_eye_color(const std::string& name) {
        call_log::note("cs_customize.f_eye_color");
        eye_color = name;
    }

    // Avatar body and locomotion
    void f_initialize() { call_log::note("cs_customize.f_initialize"); }
};

}  // namespace game
