#include "game/registry.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/render_fields.h"
#include "engine/resource/resource_fields.h"
#include "engine/scene/type_registry.h"
#include "game/items/cs_gui_inv.h"
#include "game/items/cs_inv_cell.h"
#include "game/items/cs_shop_btn.h"
#include "game/items/cs_spawn_top.h"

namespace game {

// The content names of the inventory and its cells.
void register_items(engine::type_registry& r) {
    r.add<cs_inv_cell>("cs_inv_cell")
        .field("info_pos_x", &cs_inv_cell::info_pos_x)
        .field("info_pos_y", &cs_inv_cell::info_pos_y)
        .field("cell_lock", &cs_inv_cell::cell_lock)
        .field("cell_value", &cs_inv_cell::cell_value)
        .field("cell_slot", &cs_inv_cell::cell_slot);
    r.add<cs_gui_inv>("cs_gui_inv");
    r.add<cs_shop_btn>("cs_shop_btn")
        .field("cell_value", &cs_shop_btn::cell_value)
        .field("info_pos_x", &cs_shop_btn::info_pos_x)
        .field("info_pos_y", &cs_shop_btn::info_pos_y);
    r.add<cs_spawn_top>("cs_spawn_top")
        .field("array_id", &cs_spawn_top::array_id)
        .field("array_ref", &cs_spawn_top::array_ref)
        .field("rack_id", &cs_spawn_top::rack_id);
}

}  // namespace game
