// Scene and template files come from content packs: whatever they hold, loading one must never
// crash or leave the world broken.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/register_engine.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/type_registry.h"
#include "engine/scene/world.h"
#include "game/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = [] {
        engine::log::set_console(false);
        engine::register_engine_types(engine::type_registry::global());
        game::register_types(engine::type_registry::global());
        return true;
    }();
    (void)ready;
    engine::world w;
    std::vector<engine::object*> made;
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::scene_file::load_text(w, text, "fuzz", made);
    w.adopt(made);
    w.finish_frame();
    return 0;
}
