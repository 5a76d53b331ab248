#pragma once
// The 3D icon over a character's head (heart, zzz, bubble, chuu, food with its item). It faces
// the main camera, grows from a tenth of its width, drifts, fades and removes itself after 110
// physics steps. The spawner sets kind (and item_id) right after instantiating. Until the
// renderer's sprite component exists the icon keeps its sprite and alpha here.
#include <string>

#include "engine/scene/component.h"

namespace game {

class cs_ico_alert : public engine::component {
public:
    int counter = 109;  // physics steps left
    std::string item_id = "0";
    std::string kind = "none";
    std::string spr_heart, spr_bubble, spr_chuu, spr_zzz;  // sprite paths
    std::string sprite;                                    // shown now
    float alpha = 1.0f;                                    // of the icon
    std::string item_sprite;  // "food": the item's sprite on "alert_img"
    float item_alpha = 1.0f;

    void on_start() override;
    void on_fixed_update() override;
    void on_update() override;

private:
    float scale_x_step = 0.0f;
    float sin_offset = 0.0f;
    float sin_offset2 = 0.0f;
    float started = 0.0f;  // game time at the start, seconds
    engine::ref<engine::object> alert_img;
};

}  // namespace game
