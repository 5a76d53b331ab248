#pragma once
// The boot rig of the loader's test content (loader with its overlays, the interface root with
// the map and the end panel, the sky dome, the main camera with the phone's camera) and the
// small town scenes it travels between.
#include <string>

#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "engine/ui/graphic.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/registry.h"

namespace game::testing {

class LoaderTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
        use_content("tests/fixtures/game/core4");
    }

    // Boots the rig and waits until the start scene is shown and the loader is idle.
    void boot() {
        ASSERT_TRUE(load_scene("boot"));
        ASSERT_TRUE(run_until([&] { return idle() && w().is_scene_loaded("scene_start"); }, 120));
    }
    cs_loader& loader() { return *w().find("loader")->get<cs_loader>(); }
    cs_main& manager() { return *w().find("gui_main")->get<cs_main>(); }
    bool idle() { return cs_loader::load_kind.empty() && loader().gui_loading_alpha == -1.0f; }
    float overlay_alpha() {
        return w().find("loader")->find_child("gui_loading")->get<engine::graphic>()->colour.a;
    }
    // Asks for a trip and steps until the loader is idle in that scene.
    bool travel(const std::string& scene, int max_frames = 200) {
        cs_loader::f_travel(scene);
        return run_until([&] { return idle(); }, max_frames);
    }
    engine::object* find(const std::string& path) { return w().find(path); }
};

}  // namespace game::testing
