#pragma once
// Tools for the game's developers, on the interface root beside the manager: hotkeys for
// screenshots, a language-coverage report and two state shortcuts, a full-screen caption
// overlay for trailers and a few utilities. The hotkeys act only while cs_main::debug is set,
// which nothing in the game does, so in ordinary play the component only keeps its overlay
// invisible. Everything it writes goes to the data folder under fixed names.
#include <memory>
#include <string>

#include "engine/core/colour.h"
#include "engine/render/texture.h"
#include "engine/resource/resources.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "game/dialogue/runtime_ptr.h"

namespace game {

class cs_gui_dev : public engine::component {
public:
    std::shared_ptr<const engine::text_asset> xml_tmp;  // the kanji merge's second document
    int resWidth = 3840;                                // pixels of the rendered screenshot
    int resHeight = 2160;
    engine::ref<engine::object> obj_player, obj_chara;
    runtime_ptr<engine::render_texture> rt;  // only while a rendered screenshot is taken
    runtime_ptr<engine::texture> screenShot;
    engine::ref<engine::object> gui_white;       // the overlay image
    engine::ref<engine::object> gui_white_text;  // the caption's label
    float gui_white_alpha = 0.0f;
    float gui_white_scale = 10.0f;
    engine::colour tmp_col = engine::colour::white;
    int gui_white_step = 2;  // 0 fading in, 1 showing, 2 fading out
    int seconds = 0;

    void on_start() override;
    void on_update() override;
    void on_fixed_update() override;

    // The hotkeys, in the order they run when pressed together.
    engine::routine f_screenshot();         // F10: the screen as shown
    engine::routine f_screenshot_render();  // F11: the main camera at resWidth x resHeight
    void f_lang_report();                   // F7: coverage of every listed language
    void f_score_cheat();                   // F2: the partner's score + 50
    void f_achievements_reset();            // F6: no ending reached, settings written

    // The caption overlay and the utilities; only developer code starts them.
    void f_white_begin();
    engine::routine f_white_wait();
    // Merges xml_tmp's items into the kanji list as "cz/text" and writes "data1.xml"; false
    // (nothing written) when a document is missing or xml_tmp has fewer items.
    bool f_kanji();
    engine::routine f_360_canvas();
    engine::routine f_time_counter();

    // "qx_scr" + a random number 0..1000 + ".png", a bare name in the data folder.
    static std::string screenshot_name();
    static constexpr int max_side = 16384;  // pixels; larger renders are refused

private:
    void find_characters();
    void paint_overlay() const;
    void paint_caption() const;
};

}  // namespace game
