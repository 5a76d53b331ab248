/*
 * Gives each looks test a world in which a complete character can be spawned with one call and its
 * shapes and materials read back. SetUp must register the types and install the model entry before
 * anything is spawned, because the scene text names components and a model. Characters come back
 * spawned but not set up: a test calls f_initialize, and mostly a size, style or rebuild, before
 * it reads anything. The static helpers rely on the node body/mesh_body and on the looks
 * components being there.
 */
#pragma once
// Characters on the committed model for the looks tests: the game's types, the project's
// content, a manager carrying the hair document, and a character spawned by name with its
// face textures and, on request, the animator and an owner component.
#include <string>

#include "engine/anim/skinned_mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/core/cs_main.h"
#include "game/looks/cs_customize.h"
#include "game/registry.h"
#include "tests/game/looks/model_entry_stand_in.h"

namespace game::testing {

class LooksTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
        install_model_entry();
        spawn(R"({"name": "gui_main", "components": [{"type": "cs_main",
          "underwear_index": "xml/underwear", "clothes_index": "xml/clothes",
          "item_index": "xml/items", "food_index": "xml/food", "recipe_index": "xml/recipes",
          "message_index": "xml/message", "system_index": "xml/system", "xml_lang": "xml/lang",
          "xml_hair": "xml/hair"}]})");
    }

    // `extra` adds components after the looks ones, e.g. R"(, {"type": "cs_ref", "ref_id": 3})".
    engine::object& character(const std::string& name, const std::string& extra = "",
                              const std::string& scale = "[1, 1, 1]") {
        // The arguments are pasted into the JSON as they are: scale must be a bracketed list, and
        // extra must begin with a comma because it follows the last looks component.
        return spawn(R"({"name": ")" + name + R"(", "model": "models/chara", "scale": )" + scale +
                     R"(, "components": [{"type": "animator", "controller": "anim/chara"},
             {"type": "cs_clothes"}, {"type": "cs_customize",
             "tex_eyes_std": "textures/chars/eyes_std", "tex_eyes_round": "textures/chars/eyes_round",
             "tex_eyes_small": "textures/chars/eyes_small", "tex_eyes_light": "textures/chars/eyes_light",
             "tex_eyes_light_r": "textures/chars/eyes_light_r",
             "tex_eyes_light_s": "textures/chars/eyes_light_s",
             "tex_ebrows_std": "textures/chars/ebrows_std",
             "tex_ebrows_angry": "textures/chars/ebrows_angry",
             "tex_ebrows_sad": "textures/chars/ebrows_sad", "tex_blush": "textures/chars/blush",
             "tex_blush2": "textures/chars/blush2", "tex_blush3": "textures/chars/blush3",
             "tex_empty": "textures/chars/tex_empty"})" +
                     extra + "]}");
    }

    static cs_customize& looks(engine::object& o) { return *o.get<cs_customize>(); }
    static engine::skinned_mesh_renderer& shapes(engine::object& o) {
        return *o.find_child("body/mesh_body")->get<engine::skinned_mesh_renderer>();
    }
    static float shape(engine::object& o, int i) { return shapes(o).get_blend_shape_weight(i); }
    // Slots count from 0 in the order of the body mesh's materials.
    static engine::material& body_material(engine::object& o, std::size_t slot) {
        return *o.find_child("body/mesh_body")->get<engine::renderer>()->materials()[slot];
    }
    // Runs only this component's fixed update, so the world, the animator and the physics stand
    // still meanwhile.
    static void steps(cs_customize& c, int n) {
        for (int i = 0; i < n; ++i) c.on_fixed_update();
    }
};

}  // namespace game::testing
