#pragma once
// The travel map panel: five destination buttons and the rent marker. A press asks the loader
// for the trip unless one is already pending; the current scene's button just closes the map.
// Each button carries its place's name in the current language ("gui_text"), the marker
// "map_you" stands on the scene the player is in, and the button under the pointer is
// highlighted (its "gui_glow" shown, the button a little larger).
#include <array>
#include <string>

#include "engine/scene/component.h"

namespace game {

class cs_map : public engine::component {
public:
    engine::ref<engine::object> gui_main;
    engine::ref<engine::object> obj_btn_home, obj_btn_school, obj_btn_jinja, obj_btn_park,
        obj_btn_akihabara;

    void on_enable() override;
    void on_update() override;

    void f_map_home();
    void f_map_school();
    void f_map_jinja();
    void f_map_park();
    void f_map_akihabara();

    // The destinations in button order: scene, text key of the place's name, button.
    struct destination {
        const char* scene;
        const char* name_key;
        engine::ref<engine::object> cs_map::*button;
    };
    static const std::array<destination, 5> destinations;

    // The destination button under the pointer, or null.
    engine::object* hovered_button() const;

private:
    void go(const std::string& scene, const engine::ref<engine::object>& button);
    void echo(engine::object& button);
    void label_places();
    void mark_player();
    void highlight(engine::object* button);

    engine::ref<engine::object> highlighted_;
};

}  // namespace game
