// The apartment's furniture as the sample pack shows it: the house slots' models in the real
// scene, the two-place bed half-way over its pair of slots, curtains opened as their slot says,
// the poster on the wall, the herb planter growing its bunches, and a watermelon too big for the
// table shown as the box; the curtains' own spot draws them open.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/skinned_mesh_renderer.h"
#include "engine/core/math.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/registry.h"
#include "game/world/cs_fruit.h"

namespace game {
namespace {

using engine::object;

class HouseDisplayTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
        ASSERT_TRUE(load_scene("boot"));
        ASSERT_TRUE(arrive("scene_start"));
    }
    bool idle() {
        return cs_loader::load_kind.empty() &&
               w().find("loader")->get<cs_loader>()->gui_loading_alpha == -1.0f;
    }
    bool arrive(const char* scene) {
        return run_until([&] { return idle() && w().is_scene_loaded(scene); }, 600);
    }
    object* slot(int k) { return w().find("house_array/obj_spawn_top" + std::to_string(k)); }
    object* shown(int k) {
        object* s = slot(k);
        return s ? s->find_child("obj_spawned") : nullptr;
    }
};

TEST_F(HouseDisplayTest, TheApartmentShowsEachPieceWhereItsSlotPutsIt) {
    cs_main::storage.house[4] = "94407";
    cs_main::storage.house[12] = "94101/40";
    cs_main::storage.house[14] = "94608";
    cs_main::storage.house[20] = "94330/121/100";
    cs_main::storage.racks[2].items[0] = "31039";
    cs_loader::f_travel("scene_apart");
    ASSERT_TRUE(arrive("scene_apart"));
    step_frames(2);

    object* bed = shown(4);
    ASSERT_NE(bed, nullptr);
    ASSERT_NE(bed->find_child("mattress"), nullptr) << "the bed shows its own model";
    const engine::vec3 half_way =
        (slot(4)->transform().position() + slot(5)->transform().position()) * 0.5f;
    EXPECT_LT(engine::distance(bed->transform().position(), half_way), 1e-3f);

    object* curtains = shown(12);
    ASSERT_NE(curtains, nullptr);
    auto* cloth = curtains->get_in_children<engine::skinned_mesh_renderer>(true);
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(cloth->get_blend_shape_weight(0), 40.0f);
    // Room height, not a hundred times it.
    EXPECT_NEAR(curtains->transform().lossy_scale().y, 1.0f, 1e-4f);

    object* poster = shown(14);
    ASSERT_NE(poster, nullptr);
    EXPECT_NEAR(poster->transform().position().y, 1.7f, 1e-3f);

    object* plant = shown(20);
    ASSERT_NE(plant, nullptr);
    for (int k = 0; k < 3; ++k) {
        object* bunch = plant->find_child("spawn" + std::to_string(k) + "/fruit_spawned");
        ASSERT_NE(bunch, nullptr) << k;
        object* pickup = bunch->find_child("pf_item_obtain");
        ASSERT_NE(pickup, nullptr) << k;
        EXPECT_EQ(pickup->active_self(), k == 1) << "only the ripe bunch can be picked, " << k;
        EXPECT_EQ(pickup->get<cs_fruit>() != nullptr, k == 1) << k;
    }

    object* dish = w().find("obj_table/table_array/obj_spawn_top/obj_spawned");
    ASSERT_NE(dish, nullptr);
    EXPECT_NE(dish->find_child("box"), nullptr);
    EXPECT_EQ(dish->find_child("rind"), nullptr);
}

TEST_F(HouseDisplayTest, TheCurtainsSpotOpensThemAndTheSlotRemembers) {
    cs_main::storage.house[13] = "94101";
    cs_loader::f_travel("scene_apart");
    ASSERT_TRUE(arrive("scene_apart"));
    ASSERT_TRUE(run_until([&] { return cs_main::gui_state == "none"; }, 300));
    object* curtains = shown(13);
    ASSERT_NE(curtains, nullptr);
    object* spot = curtains->find_child("trigger_action");
    ASSERT_NE(spot, nullptr);
    // In front of the curtains, facing them, as a player walks up.
    const engine::vec3 at = spot->transform().position();
    const engine::vec3 out = curtains->transform().forward();
    w().find("obj_player")
        ->transform()
        .set_position_and_rotation({at.x + out.x * 0.6f, 0.0f, at.z + out.z * 0.6f},
                                   engine::look_rotation(-out));
    ASSERT_TRUE(run_until(
        [&] {
            const object* ml = w().find("gui_main/gui_ml");
            return ml && ml->active_in_hierarchy();
        },
        120));
    press("e");
    step_seconds(3.0f);
    EXPECT_EQ(cs_main::storage.house[13], "94101/100");
    auto* cloth = curtains->get_in_children<engine::skinned_mesh_renderer>(true);
    ASSERT_NE(cloth, nullptr);
    EXPECT_GT(cloth->get_blend_shape_weight(0), 50.0f);
}

}  // namespace
}  // namespace game
