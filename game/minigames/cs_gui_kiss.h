#pragma once
// The kiss game on the kiss panel. Dots of four colours fall in up to four lanes; each of the
// ten stages has a rule that says which dots to catch at the buttons and which to let pass.
// Ten good dots close a stage, the third miss ends the game, and a tenth of a point per good
// dot goes to the partner's intimacy. The same component poses the kissing pair, joins
// their heads with a pocky stick and scatters petals in stage 6 (cs_gui_kiss_pose.cpp).
#include <array>
#include <string>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class transform;
}

namespace game {

class cs_gui_kiss : public engine::component {
public:
    // Shared with the avatar, the camera and the looks code.
    static inline int kiss_mode = 0;        // 0 standing, 1 pillow, 2 sitting, 3 "simkiss", 4 bench
    static inline int kiss_state = 0;       // 0 before the kiss, 1.. while it lasts, -1 after
    static inline std::string pocky_kind;   // the kiss stick eaten, empty for a plain kiss
    static inline std::string pocky_check;  // the kiss stick found in the bag
    static void reset_statics();

    // Set in the scene.
    engine::ref<engine::object> pf_kiss_dot, pf_petals, pf_pstick;
    std::string spr_yellow, spr_blue, spr_green, spr_pink;  // sprite paths

    int stage = 1;
    int dots_caught = 0;        // good dots of this stage
    int dots_missed = 0;        // misses of the whole game
    int announce_state = 0;     // 0 setting up, 1 announced, 2 starting, 3 play
    int gui_ready_counter = 0;  // physics steps of the ready text's blink
    int spawn_counter = 0;      // physics steps to the next dot
    float gui_alpha = 0.0f;
    std::array<std::string, 11> rule_name;
    int rule_number = 1;
    float dot_speed = 0.0f;
    float dot_level = 120.0f;  // canvas units above the panel's bottom edge
    float dot_level_target = 120.0f;
    float dot_horizontal1 = 350.0f;
    float dot_horizontal2 = -350.0f;
    bool dot_swap_horizontal = false;
    engine::ref<engine::object> tmp_miss;
    engine::ref<engine::object> obj_pstick, pocky_target;
    float kiss_speed = 1.0f;
    float tempscore = 0.0f;  // single precision on purpose: the thresholds compare it
    engine::ref<engine::object> obj_player, obj_chara;

    engine::ref<engine::object> gui_stage_circle, gui_stage_img, gui_stage_text, gui_stage_heart1,
        gui_stage_heart2, gui_stage_heart3, gui_stage_miss, gui_ready_text, gui_ready_img,
        btns_left, btns_right, btn_a, btn_d, btn_left, btn_right;

    void on_update() override;
    void on_fixed_update() override;
    void on_late_update() override;
    void on_disable() override;

    // The game
    void f_kiss_begin();
    void f_kiss_clear();
    void f_kiss_end();
    void f_btn_a();
    void f_btn_d();
    void f_btn_left();
    void f_btn_right();
    void f_btn_miss();
    bool f_check_dot(int column, int color) const;
    void f_catch_dot(int btn);
    void f_plus_dot();
    void f_miss_dot();
    void f_stage_end();
    void f_stage_next();
    void f_set_rule();
    void f_load_rules();
    void f_spawn_dot();
    engine::routine f_stage_begin();
    engine::routine f_btn_reset(engine::ref<engine::object> button);

    // Poses, the pocky stick and the petals
    void f_pstick_create();
    void f_pstick_destroy();
    void f_pose_setup();
    void f_kiss_kiss();
    void f_pstick_step();
    void f_height_match();
    void f_petals_create();
    void f_petals_disable();

private:
    void f_find_widgets();
    void f_rule_line();
    void f_place_groups();
    void f_apply_stage_plan();
    void f_ease_groups(float dt);
    void f_announce_step(float dt);
    void f_press(engine::ref<engine::object>& button, int lane);
    void f_kiss_starts();
    void f_result();
    void f_clear_girl();
    engine::routine_handle stage_routine;
};

}  // namespace game
