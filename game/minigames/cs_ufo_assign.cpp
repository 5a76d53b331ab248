/*
 * Switches on the hidden pick-up of whatever enters the chute, then lets f_ufo_chara decide
 * whether the "ufowin" message is shown.
 */
#include "game/minigames/cs_ufo_assign.h"

#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_message.h"

namespace game {

// A toy counts once: its pick-up is switched on only while it is still off.
void cs_ufo_assign::on_trigger_enter(engine::collider& other) {
    engine::object* pickup = other.owner().find_child("pf_item_obtain");
    // An object without that child is no prize, and an active pick-up was counted before, so
    // neither brings a second cheer.
    if (!pickup || pickup->active_self()) return;
    pickup->set_active(true);
    f_ufo_chara();
}

void cs_ufo_assign::f_ufo_chara() {
    cs_main* m = cs_main::manager();
    const int gf = cs_main::player.gfref;
    // Without a manager the pillow cannot count, but a watching partner still can.
    const bool pillow = m && m->f_check_pillow() == 1;
    const bool watching =
        is_girl_partner(gf) && world().find("obj_chara") && cs_chara::behavior == "ufo";
    if (pillow || watching) cs_message::f_gui_message("ufowin");
}

}  // namespace game
