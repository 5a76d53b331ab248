#pragma once
// The shared panels on "gui_btns": settings, languages, save and load slots with their
// previews, controls help, update notes, the weekly grades and the colouring page, opened by
// one entry point that also sets the interface state; and the on-screen buttons A and D with
// their keys, which push the 100 m race and the playground rides, and the seesaw's motion.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/resource/resource_fields.h"
#include "engine/resource/resources.h"
#include "engine/scene/component.h"
#include "game/dialogue/runtime_ptr.h"

namespace engine {
class texture;
}

namespace game {

class cs_gui_btns : public engine::component {
public:
    // The seesaw's easing: keys (time, value), straight between them, flat outside.
    std::vector<engine::vec2> curve{{0.0f, 0.0f}, {1.0f, 1.0f}};
    std::shared_ptr<const engine::text_asset> xml_update;
    static inline bool swing_stop = false;  // a rider is getting off a tilted ride
    engine::ref<engine::object> gui_settings, gui_language, gui_phone, gui_save_load;
    float saw_angle = 0.0f;         // degrees
    float saw_angle_target = 0.0f;  // 12, -12, or 0 for none
    float swing_full = 0.0f;        // degrees of the current push
    engine::ref<engine::object> btn_a, btn_d, obj_player;

    static void reset_statics();

    void on_update() override;
    void on_fixed_update() override;

    void f_activate(const std::string& id);

    void f_save_load_btn();
    void f_save_load_cancel();
    void f_sett_btn();
    void f_sett_save();
    void f_lang_btn();
    void f_lang_save();
    void f_set_lang(engine::ref<engine::object> entry);
    void f_btn_a();
    void f_btn_d();

    void f_set_color();
    void f_grades_activate();
    void f_swing();
    void f_run_a();
    void f_run_d();

    float curve_at(float t) const;
    // The slot pictures shown on the load panel (empty where the slot has no preview).
    const engine::texture* slot_picture(int slot) const;

private:
    void show_save_load(bool saving);
    void show_update_notes();
    void show_slot_picture(int slot);
    void press(engine::ref<engine::object>& image);
    engine::routine f_btn_reset(engine::ref<engine::object> image);

    runtime_ptr<engine::texture> previews_[2];
};

}  // namespace game
