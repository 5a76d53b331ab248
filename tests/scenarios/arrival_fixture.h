#pragma once
// The sample content booted to the title and travelled to one of the town's places, ready for
// the player's controls.
#include "engine/physics/rigidbody.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/companion/cs_chara.h"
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
    // The street's shop counters face east onto the street: the avatar steps up on the street
    // side of the shop's spot, facing west, and opens the shop with the action key.
    void open_shop_at(const char* spot_name) {
        engine::object* spot = w().find(spot_name);
        ASSERT_NE(spot, nullptr) << spot_name;
        const engine::vec3 at = spot->transform().position();
        w().find("obj_player")
            ->transform()
            .set_position_and_rotation({at.x + 0.6f, 0.0f, at.z},
                                       engine::look_rotation(engine::vec3(-1.0f, 0.0f, 0.0f)));
        ASSERT_TRUE(run_until(
            [&] {
                const engine::object* ml = w().find("gui_main/gui_ml");
                return ml && ml->active_in_hierarchy() && cs_main::action_trigger.get() == spot;
            },
            120));
        press("e");
        step_frames(2);
        ASSERT_EQ(cs_main::gui_state, "shop");
    }
};

// The fair in the park with her along, once she has taken up following the avatar.
class ParkWithHerTest : public ArrivalTest {
protected:
    void SetUp() override {
        ArrivalTest::SetUp();
        arrive_in("scene_park", 3);
        player = w().find("obj_player");
        chara = w().find("obj_chara");
        ASSERT_NE(player, nullptr);
        ASSERT_NE(chara, nullptr);
        ASSERT_TRUE(run_until([&] { return cs_chara::behavior == "follow"; }, 300));
    }
    static void put(engine::object* o, const engine::vec3& at) {
        o->transform().set_position(at);
        if (auto* rb = o->get<engine::rigidbody>()) rb->set_velocity(engine::vec3(0.0f));
    }

    engine::object* player = nullptr;
    engine::object* chara = nullptr;
};

}  // namespace game::testing
