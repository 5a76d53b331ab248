#pragma once
// The colouring page: one of three line drawings is coloured with crayons on a 512 x 512
// picture held in memory. Every release of the pointer after painting scores the drawing
// against its coloured reference; the first score above 90 of an opening raises arts, and
// from 90 the drawing can be saved as "tuzk_draw.png" for the easel (cs_img_load).
#include <memory>
#include <string>

#include "engine/core/colour.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_crayon : public engine::component {
public:
    using texture_ptr = std::shared_ptr<const engine::texture>;

    engine::ref<engine::object> gui_draw;               // the raw image showing the drawing
    texture_ptr spr_sample1, spr_sample2, spr_sample3;  // outlines
    texture_ptr spr_sample1_col, spr_sample2_col, spr_sample3_col;  // coloured references
    texture_ptr spr_outlines, spr_colored;                          // the pair of this opening
    std::shared_ptr<engine::texture> save_scr;                      // the drawing
    int draw_width = 512, draw_height = 512;                        // pixels
    engine::colour active_color = engine::colour::black;
    engine::vec2 mouse_prev{0.0f};  // drawing pixels; (0, 0) is none
    float mouse_dist = 0.0f;
    int brush_size = 32;           // pixels
    float fixed_height = 1080.0f;  // reference canvas height for the screen's aspect
    bool mouse_down = false;       // painted since the last score
    bool finished = false;         // the arts reward of this opening is given
    int final_score = 0;           // per cent

    void on_update() override;

    // The page
    void f_activate();
    void f_crayon(engine::ref<engine::object> crayon);
    void f_score();
    void f_save();

    // Painting, in drawing pixels
    engine::vec2 f_drawing_point(engine::vec2 screen_point) const;
    void f_paint(engine::vec2 point);
    void f_release();

private:
    bool paintable(engine::vec2 p) const;
    void stamp(engine::vec2 p);
    void show_drawing();
};

}  // namespace game
