#pragma once
// The banner. So far it only takes the message box's start call; the slide comes with the
// banner's own issue.
#include "engine/scene/component.h"

namespace game {

class cs_announce : public engine::component {
public:
    engine::ref<engine::object> gui_img;
    engine::ref<engine::object> gui_text;

    void f_activate(int kind) {
        this->kind = kind;
        ++shown;
    }
    int kind = 0;   // the kind of the last banner
    int shown = 0;  // banners started
};

}  // namespace game
