#pragma once
// The cafe on its venue object: as a guest venue its waitress serves the tables (cs_screen and
// the waitress branch of cs_npc), and once a day it runs the part-time job. For the shift the
// player swaps the bag for the cafe's four cookware items, a customer comes in every 30 s (at
// most five, three at a time, each at its own table), the kitchen's cooking fills the dishes,
// and the running score the tables and the customers keep in the statics below is paid, up to
// 10,000 yen, when the fifth customer leaves or the player asks to stop.
#include <array>
#include <string>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_cafe : public engine::component {
public:
    using obj_ref = engine::ref<engine::object>;
    using bag = std::array<std::string, 20>;

    // Set in the scene
    obj_ref cafe_storage;    // shown only during the shift
    obj_ref cafe_door;       // carries cs_door
    obj_ref npc_waitress;    // switched off during the shift
    obj_ref pf_npc;          // the customer template, an inactive townsperson
    obj_ref block_kitchen;   // on outside the shift
    obj_ref block_entrance;  // on during the shift
    obj_ref wp_customer;     // where customers appear; its "all_wp" holds their waypoints
    obj_ref return_spot;     // where the companion or the body pillow goes when the shift ends

    // The shift
    std::array<int, 6> table_list{0, 1, 2, 3, 4, 5};  // table order of the shift
    int npc_count = 0;                                // customers made this shift
    bag cafe_inventory{"99801", "99802", "99803", "99804", "0", "0", "0", "0", "0", "0",
                       "0",     "0",     "0",     "0",     "0", "0", "0", "0", "0", "0"};
    bag remember_inventory{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0",
                           "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};

    // Shared with the tables, the customers, the display spots and the kitchen
    static inline int npc_active = 0;   // customers in the cafe, not yet risen from their table
    static inline int cafe_orders = 0;  // customers that have risen from their table
    static inline int cafe_score = 0;   // yen; below 0 while the shift goes badly
    static inline std::array<std::string, 6> cafe_array{"0", "0", "0", "0", "0", "0"};  // by table
    static inline std::array<std::string, 20> cafecook_array{
        "0", "0", "0", "0", "0", "0", "0", "0", "0", "0",
        "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};  // slot 9 the result
    static void reset_statics();

    void on_awake() override;
    void on_disable() override;

    void f_event_start();
    void f_event_end();
    void f_cafe_clear();
    static std::array<int, 6>& f_array_shuffle(std::array<int, 6>& array);
    engine::routine f_npc_loop();

    // The player's own bag while a shift runs (a save keeps it in place of the cafe's), else
    // null.
    static const bag* player_bag();

private:
    void f_customer_create();
    void f_partner_home();
    void f_show_job(bool on);
    engine::object* job_spot() const;

    static inline engine::ref<cs_cafe> shift_cafe;  // the cafe whose shift runs
};

}  // namespace game
