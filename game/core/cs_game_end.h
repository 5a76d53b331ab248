#pragma once
// The end panel's stamp: armed by the game-over screen, it lands over 20 physics steps from
// twice its size to its own size while it fades in. The panel's photo shows the portrait.
#include <memory>

#include "engine/scene/component.h"

namespace engine {
class texture;
}

namespace game {

class cs_game_end : public engine::component {
public:
    engine::ref<engine::object> gui_stamp;
    int counter = 0;  // physics steps of the landing left
    // The portrait the photo shows (none until one was read).
    std::shared_ptr<engine::texture> photo;

    void f_reset(int count);
    // Puts the portrait into the panel's photo, "game_over/gui_photo".
    void f_show_photo(std::shared_ptr<engine::texture> portrait);
    void on_fixed_update() override;
};

}  // namespace game
