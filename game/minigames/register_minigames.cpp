#include "game/registry.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/render_fields.h"
#include "engine/resource/resource_fields.h"
#include "engine/scene/type_registry.h"
#include "game/minigames/cs_100m.h"
#include "game/minigames/cs_book.h"
#include "game/minigames/cs_gui_kiss.h"
#include "game/minigames/cs_gui_ufo.h"
#include "game/minigames/cs_hideseek.h"
#include "game/minigames/cs_piano.h"
#include "game/minigames/cs_tennis.h"
#include "game/minigames/cs_ufo.h"
#include "game/minigames/cs_wg.h"

namespace game {

// The content names of the minigames.
void register_minigames(engine::type_registry& r) {
    r.add<cs_book>("cs_book").field("xml_kanji", &cs_book::xml_kanji);
    r.add<cs_gui_kiss>("cs_gui_kiss");
    r.add<cs_gui_ufo>("cs_gui_ufo").field("ufo_spot", &cs_gui_ufo::ufo_spot);
    r.add<cs_ufo>("cs_ufo").field("crane_state", &cs_ufo::crane_state);
    r.add<cs_wg>("cs_wg");
    r.add<cs_tennis>("cs_tennis");
    r.add<cs_hideseek>("cs_hideseek");
    r.add<cs_100m>("cs_100m");
    r.add<cs_piano>("cs_piano");
}

}  // namespace game
