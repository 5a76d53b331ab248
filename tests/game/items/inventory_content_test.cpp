// The inventory panel as the content pack ships it: every panel the screen reads is there,
// and the wardrobe and the house open with their cells.
#include <gtest/gtest.h>

#include "engine/resource/resources.h"
#include "engine/scene/type_registry.h"
#include "engine/scene/world.h"
#include "engine/testing/world_test.h"
#include "engine/ui/rect_transform.h"
#include "game/core/cs_main.h"
#include "game/items/cs_gui_inv.h"
#include "game/items/cs_inv_cell.h"
#include "game/registry.h"

namespace game {
namespace {

// Runs on the shipped content directory, so a panel or cell missing from the real template fails
// here even when the hand-built test rigs are complete.
class InventoryContentTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        // The component types go into the global registry before either test instantiates the rig,
        // whose JSON names its components by type.
        game::register_types(engine::type_registry::global());
        use_content("content");
    }
};

TEST_F(InventoryContentTest, ThePanelHasEveryPartAndOpensTheWardrobeAndTheHouse) {
    const engine::object* t = engine::resources::load_template("templates/rig/gui_main");
    ASSERT_NE(t, nullptr);
    engine::object& rig = *w().instantiate(*t);
    step_frames(1);
    auto* inv = rig.find_child("gui_inv")->get<cs_gui_inv>();
    ASSERT_NE(inv, nullptr);
    for (const engine::ref<engine::object>* r :
         {&inv->gui_money, &inv->gui_inv_left, &inv->gui_inv_right, &inv->gui_inventory,
          &inv->gui_shop, &inv->gui_gachapon, &inv->gui_hairstyle, &inv->gui_equipment,
          &inv->gui_recycle, &inv->gui_sell, &inv->gui_table, &inv->gui_house, &inv->gui_cooking,
          &inv->gui_storage, &inv->gui_racka, &inv->gui_rackb, &inv->gui_fridge, &inv->parent_left,
          &inv->parent_right})
        EXPECT_TRUE(*r);
    EXPECT_TRUE(inv->pf_inv_cell);
    EXPECT_TRUE(inv->pf_shop_cell);
    // Capsule machine 92000 must give three prizes, which shows that the panel's prize index was
    // found and read.
    EXPECT_EQ(inv->prizes_of("92000").size(), 3u);
    EXPECT_NE(rig.find_child("gui_inv/gui_inv_right/gui_cooking/gui_cook_btn"), nullptr);
    EXPECT_NE(inv->gui_recycle->find_child("pf_bin_cell"), nullptr);

    // The state is written and the panel activated before the screen is asked to appear; the other
    // openings in these tests keep the same order.
    cs_main::gui_state = "wardrobe";
    rig.find_child("gui_inv")->set_active(true);
    inv->f_inv_appear("wardrobe");
    // The tag search covers the whole world, so 40 is the total over both cell columns.
    EXPECT_EQ(w().find_all_with_tag("tag_inv_cell").size(), 40u);
    inv->f_inv_disappear();
    cs_main::storage.house[4] = "94401";
    cs_main::gui_state = "house";
    inv->f_inv_appear("house");
    // No frame passes after f_inv_disappear, so the 40 wardrobe cells must be gone from the search
    // at once. The house adds none, because its cells are fixed children of its own panel.
    EXPECT_TRUE(w().find_all_with_tag("tag_inv_cell").empty());
    auto* after_sofa = inv->gui_house->find_child("pf_house_cell5")->get<cs_inv_cell>();
    // Furniture 94401 in house slot 4 takes the next place too: cell 4 shows the item while cell 5
    // only carries lock 1.
    EXPECT_EQ(after_sofa->cell_lock, 1);
    EXPECT_EQ(inv->gui_house->find_child("pf_house_cell4")->get<cs_inv_cell>()->cell_value,
              "94401");
}

TEST_F(InventoryContentTest, APlayersDragThroughThePointerDressesTheAvatar) {
    engine::object& rig =
        *w().instantiate(*engine::resources::load_template("templates/rig/gui_main"));
    step_frames(1);
    auto* inv = rig.find_child("gui_inv")->get<cs_gui_inv>();
    // The shirt starts in bag slot 0 and equipment slot 5 is empty, written as "0".
    cs_main::storage.inventory[0] = "60005";
    cs_main::player.equip[5] = "0";
    cs_main::gui_state = "inv_player";
    rig.find_child("gui_inv")->set_active(true);
    inv->f_inv_appear("inv_player");
    step_frames(1);
    // Looks a cell up by its cell_ref, not by its position among the children. Children without a
    // cs_inv_cell are passed over, and null means that no cell has that number.
    auto cell_at = [&](const char* column, int ref) -> engine::object* {
        for (engine::object* o : rig.find_child(std::string("gui_inv/") + column)->children())
            if (auto* c = o->get<cs_inv_cell>(); c && c->cell_ref == ref) return o;
        return nullptr;
    };
    // The pointer works in screen coordinates, so the centre of the cell's local rectangle is
    // converted first.
    auto centre = [](const engine::object* o) {
        const engine::rect_frame f = engine::frame_of(*o);
        return f.screen_point(f.local.center());
    };
    engine::object* shirt_in_bag = cell_at("parent_left", 0);
    engine::object* shirt_cell = cell_at("parent_right", 5);
    ASSERT_TRUE(shirt_in_bag && shirt_cell);
    mouse(centre(shirt_in_bag));
    hold("mouse 0");
    // The press needs a frame to be noticed; only then does the cell report that it is being
    // dragged.
    step_frames(1);
    ASSERT_TRUE(shirt_in_bag->get<cs_inv_cell>()->dragging());
    mouse(centre(shirt_cell));  // the dragged cell lets the pointer through to the shirt cell
    step_frames(2);
    EXPECT_EQ(cs_gui_inv::target_cell.get(), shirt_cell);
    release("mouse 0");
    step_frames(1);
    // The drop exchanges the two slots: 60005 moves to equipment slot 5 and its "0" goes back to
    // bag slot 0.
    EXPECT_EQ(cs_main::player.equip[5], "60005");
    EXPECT_EQ(cs_main::storage.inventory[0], "0");
}

}  // namespace
}  // namespace game
