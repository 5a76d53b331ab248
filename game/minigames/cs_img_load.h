#pragma once
// The easel "canvas_easel": shows the drawing saved from the colouring page, and deletes the
// file on request (the picture already shown stays).
#include "engine/scene/component.h"

namespace game {

class cs_img_load : public engine::component {
public:
    static constexpr const char* file_name = "tuzk_draw.png";

    void f_load();
    void f_delete();
};

}  // namespace game
