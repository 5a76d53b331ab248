#pragma once
// One entry of the language list: its code for the text lookup and its shown name, with the
// language's completeness in brackets on its own label.
#include <string>

#include "engine/scene/component.h"

namespace game {

class cs_plang : public engine::component {
public:
    std::string lang_code = "en";
    std::string language = "English";

    void on_start() override { f_set_stats(); }
    void f_set_stats();
};

}  // namespace game
