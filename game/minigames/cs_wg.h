#pragma once
// The water-gun battle on its arena "trigger_wg": the player empties three portals with the
// water gun while box cats come out of them and throw fireballs. Won when the portals are empty
// and no cat is left; lost at 0 hit points or through the close step. The portals count the
// balls (cs_teleport); the cats are creatures of their own (cs_box_cat).
#include <array>

#include "engine/resource/resource_fields.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class cs_teleport;

class cs_wg : public engine::component {
public:
    engine::template_ref pf_cat, pf_cat1;  // the ordinary and the rare box cat
    engine::ref<engine::object> teleport, teleport1, teleport2;

    void on_start() override;

    void f_wg_start();
    void f_victory();
    void f_defeat();
    // Cat waves and the victory test, every 3 s.
    engine::routine f_action();

private:
    std::array<engine::ref<engine::object>, 3> portals() const;
    cs_teleport* portal(int k) const;
    bool f_portals_empty() const;
    int f_cats() const;
    void f_send_cat();
    void f_show_portals(bool on);
    void f_clear_prizes();
    void f_end_common();
};

}  // namespace game
