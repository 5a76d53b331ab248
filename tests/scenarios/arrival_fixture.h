#pragma once
// The sample content booted to the title and travelled to one of the town's places, ready for
// the player's controls.
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/registry.h"

namespace game::testing {

class ArrivalTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
    }
    // Boots, travels to the place and waits until the arrival hands the player the controls;
    // with a girl partner she comes along.
    void arrive_in(const char* scene, int partner = 0) {
        ASSERT_TRUE(load_scene("boot"));
        ASSERT_TRUE(arrive("scene_start"));
        cs_main::player.gfref = partner;
        cs_loader::f_travel(scene);
        ASSERT_TRUE(arrive(scene));
        ASSERT_TRUE(run_until([&] { return cs_main::gui_state == "none"; }, 300));
    }
    bool idle() {
        return cs_loader::load_kind.empty() &&
               w().find("loader")->get<cs_loader>()->gui_loading_alpha == -1.0f;
    }
    bool arrive(const char* scene, int max_frames = 900) {
        return run_until([&] { return idle() && w().is_scene_loaded(scene); }, max_frames);
    }
};

}  // namespace game::testing
