#pragma once
// A cafe table's order screen: it shows the ordered dish's icon and a 300-second countdown.
// Customers post their orders here, and so does the menu book for a seated guest. During the
// job a served order scores and an unserved one sends its customer away at a loss; outside the
// job the countdown sends the waitress with the dish.
#include <string>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace game {

class cs_screen : public engine::component {
public:
    std::string order_id = "0";                // the dish ordered here, "0" none
    engine::ref<engine::object> customer_ref;  // the customer, or the player for a guest order
    engine::ref<engine::text> screen_text;     // "screen/text"
    engine::ref<engine::image> screen_img;     // "screen/img"
    std::string item_sprite;                   // content path of the icon shown
    int counter = 180;                         // seconds left for the order

    void on_awake() override;

    void f_order_pre(const std::string& id);
    void f_order_complete() { start_routine(f_order_compl()); }
    engine::routine f_order(std::string id);
    engine::routine f_counter_update();
    engine::routine f_order_compl();
    engine::routine f_order_failure();

private:
    void show(const std::string& line);
    void add_score(int yen);
    engine::routine f_clear_later();

    engine::routine_handle order_run, countdown_run;
};

}  // namespace game
