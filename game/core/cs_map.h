#pragma once
// The travel map panel: five destination buttons and the rent marker. A press asks the loader
// for the trip unless one is already pending; the current scene's button just closes the map.
#include <string>

#include "engine/scene/component.h"

namespace game {

class cs_map : public engine::component {
public:
    engine::ref<engine::object> gui_main;
    engine::ref<engine::object> obj_btn_home, obj_btn_school, obj_btn_jinja, obj_btn_park,
        obj_btn_akihabara;

    void on_enable() override;

    void f_map_home();
    void f_map_school();
    void f_map_jinja();
    void f_map_park();
    void f_map_akihabara();

private:
    void go(const std::string& scene, const engine::ref<engine::object>& button);
    void echo(engine::object& button);
};

}  // namespace game
