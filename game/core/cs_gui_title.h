#pragma once
// The title screen on the title panel of the interface root. Every opening of the main menu
// resets the game; from there the player picks the way of play, creates the avatar (and in the
// partner way the girl or the body pillow) on the two stands of "scene_start" with the
// choosers of cs_gui_create, and starts, or continues a save slot, or looks at the endings
// won. The created looks and names go into the records here, and the trip into the game starts
// through the loader.
#include <string>
#include <string_view>

#include "engine/scene/component.h"

namespace engine {
class input_field;
}

namespace game {

class cs_camera;
class cs_gui_create;
class cs_main;

class cs_gui_title : public engine::component {
public:
    engine::ref<engine::object> gui_main;  // the interface root; gui_ref when unset
    engine::ref<engine::object> gui_credits, gui_lang_menu, gui_sett_menu, gui_sett_btn,
        gui_main_menu, gui_achievements, gui_close, gui_create, gui_create_chara, gui_create_menu,
        gui_pre;
    engine::ref<engine::object> obj_player, npc_girl, obj_base, obj_base1;  // found at run time
    engine::ref<engine::object> gui_select;  // the way-of-play marker
    float select_x_target = -450.0f;
    std::string btn_hold = "none";  // the turn control held: "right", "left" or "none"

    static constexpr int name_limit = 16;  // characters of a typed name

    void on_update() override;
    void on_late_update() override;

    void f_title_menu();
    void f_title_hide();
    void f_title_pre();
    void f_mode(int mode);
    void f_title_create();
    void f_title_chara();
    void f_title_final();
    void f_continue_btn(int slot);
    void f_achievements();
    void f_achievements_hide();
    void f_achievements_close();
    void f_credits_btn();
    void f_quit_btn();
    void f_camera_rotate(int dir);
    void f_input_update();
    void f_inputchara_update();
    void f_title_disclai1mer();

    // A typed name as the game takes it: control characters and "<", ">" dropped (a name must
    // not carry markup into the labels), spaces trimmed, at most name_limit characters.
    static std::string f_clean_name(std::string_view typed);

    // The text the name fields show now.
    std::string player_name_text() const;
    std::string girl_name_text() const;

private:
    void f_initialize();
    cs_main* manager() const;
    cs_gui_create* creator() const;
    cs_camera* camera() const;
    engine::input_field* name_field(bool girl) const;
    void hide_player_model();
    void place_on_stand(engine::object& model, engine::object& stand, float shoes_offset);
    void frame_stand(const engine::ref<engine::object>& stand);
    void hand_over_models();
    void write(const engine::ref<engine::object>& panel, std::string_view path,
               std::string_view key, bool upper = false);
    void take_looks(engine::object* model, std::string& hair, std::string& hcolor, int& eyes,
                    std::string& ecolor, float& bscale);
    void place_rewards();
    void travel(const std::string& scene);
};

}  // namespace game
