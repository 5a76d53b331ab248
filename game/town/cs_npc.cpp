#include "game/town/cs_npc.h"

#include "game/core/cs_main.h"
#include "game/dialogue/cs_ref.h"

namespace game {

void cs_npc::f_npc_chara() {
    const cs_ref* marker = get<cs_ref>();
    if (!marker || marker->ref_id != cs_main::player.gfref) return;
    joined = true;
}

}  // namespace game
