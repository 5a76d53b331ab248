#pragma once
// The choosers of a new game, on the title panel beside cs_gui_title: body size, hair style and
// colour, eye shape and colour for the model on the stand the camera frames, the girl or the
// body pillow as partner, and the pillow's cover. A choice is an id that is also the x its
// marker slides to; the model changes at once and the title copies the looks into the records
// when a step is confirmed.
#include <array>
#include <optional>
#include <string>

#include "engine/scene/component.h"

namespace game {

class cs_camera;

class cs_gui_create : public engine::component {
public:
    // Handed over by the title before each creation step.
    engine::ref<engine::object> obj_base, obj_base1, obj_player, npc_girl;
    // The selection markers (set in the scene).
    engine::ref<engine::object> gui_active_body, gui_active_eyes, gui_active_hair,
        gui_active_ecolor, gui_active_hcolor, gui_active_chara, gui_active_pillow;
    int active_body_target = 46;
    int active_eyes_target = 46;
    int active_hair_target = 46;
    int active_ecolor_target = 46;
    int active_hcolor_target = 46;
    int active_chara_target = 96;
    int active_pillow_target = -96;
    // Stored choices: body size, hair style, hair colour, eye shape, eye colour.
    static constexpr std::array<int, 5> player_defaults{46, 46, 46, 46, 46};
    static constexpr std::array<int, 5> girl_defaults{46, 334, 174, 46, 46};
    std::array<int, 5> active_array = player_defaults;
    std::array<int, 5> active_array1 = girl_defaults;

    void on_update() override;

    void f_array_reset();
    // Writes each chooser row's legend in the current language (every restore does it).
    void f_label_rows();
    void f_array_restore(int id);  // 0 player, 1 girl, 2 pillow cover
    void f_active_body(int id);
    void f_active_hair(int id);
    void f_active_hcolor(int id);
    void f_active_eyes(int id);
    void f_active_ecolor(int id);
    void f_active_pillow(std::string id);
    void f_active_chara(int id);  // 0 girl, 1 body pillow

    // The id tables; nothing for an id outside them.
    static std::optional<float> body_size_of(int id);
    static std::optional<std::string> hair_style_of(int id);
    static std::optional<std::string> hair_colour_of(int id);
    static std::optional<int> eye_shape_of(int id);
    static std::optional<std::string> eye_colour_of(int id);

    // The camera framing the stands; null when there is none.
    cs_camera* camera() const;

private:
    // The model on the framed stand and its stored choices; both null when the camera frames
    // neither stand.
    struct framed {
        engine::object* model = nullptr;
        std::array<int, 5>* choices = nullptr;
    };
    framed framed_character();
    void play_hexagon(engine::object* stand);
};

}  // namespace game
