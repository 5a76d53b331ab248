#pragma once
// One cell that shows an item for sale: a place of the shop grid, the capsule machine's cell,
// or the salon's price cell (which only flashes). The screen fills it and writes its price; a
// tap buys through cs_main.f_item_buy. Its button face "gui_btn_gen" flashes grey on a shop tap
// and turns once on a capsule tap, which refuses further taps until the turn has ended.
#include <string>

#include "engine/core/math.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_shop_btn : public engine::component {
public:
    std::string cell_value = "0";          // "0" an empty cell, which ignores taps
    int cell_price = 0;                    // yen, as the screen shows it
    engine::vec2 info_pos{1152.0f, 0.0f};  // where its info box opens, canvas units

    void on_awake() override;

    // The count label and the icon of `id`; the icon loads over the next frames.
    void f_set_sprite(const std::string& id);
    engine::routine f_set_spr(std::string id);
    void f_item_info();

    // Taps
    void f_btn();
    void f_gacha_btn();
    void f_simple_btn();
    engine::routine f_btn_reset();

private:
    engine::object* face();
    engine::ref<engine::object> gui_btn_gen;
};

}  // namespace game
