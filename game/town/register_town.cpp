#include "game/registry.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/render_fields.h"
#include "engine/resource/resource_fields.h"
#include "engine/scene/type_registry.h"
#include "game/town/cs_arubaito.h"
#include "game/town/cs_cafe.h"
#include "game/town/cs_cook_btn.h"
#include "game/town/cs_cook_spot.h"
#include "game/town/cs_npc.h"
#include "game/town/cs_npc_create.h"
#include "game/town/cs_screen.h"

namespace game {

// The content names of the townspeople and the venues.
void register_town(engine::type_registry& r) {
    r.add<cs_npc>("cs_npc")
        .field("npc_name", &cs_npc::npc_name)
        .field("behavior", &cs_npc::behavior)
        .field("bench_spot", &cs_npc::bench_spot)
        .field("obj_h_dummy", &cs_npc::obj_h_dummy)
        .field("clothes_array", &cs_npc::clothes_array);
    r.add<cs_npc_create>("cs_npc_create");
    r.add<cs_cafe>("cs_cafe");
    r.add<cs_arubaito>("cs_arubaito").field("leaves_total", &cs_arubaito::leaves_total);
    r.add<cs_screen>("cs_screen").field("order_id", &cs_screen::order_id);
    r.add<cs_cook_spot>("cs_cook_spot").field("cook_allow", &cs_cook_spot::cook_allow);
    r.add<cs_cook_btn>("cs_cook_btn").field("cook_spot", &cs_cook_btn::cook_spot);
}

}  // namespace game
