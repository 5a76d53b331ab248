/*
 * Plays drags on inventory cells and checks what each one does to the saved items. A test writes
 * item strings into the static arrays of cs_main and opens a screen so that cells are built from
 * them. It then presses one cell, enters another and releases. Many checks read both the array
 * entry and the cell's own value, because a drop has to change the two together. The arrays
 * outlive a drag, so a test writes the entries it depends on and opens the screen again after
 * writing one directly.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/data/data_folder.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/avatar/cs_body.h"
#include "game/core/cs_main.h"
#include "game/dialogue/ui_bridge.h"
#include "game/items/cs_gui_inv.h"
#include "game/items/cs_inv_cell.h"
#include "game/looks/cs_clothes.h"
#include "tests/game/items/items_fixture.h"

namespace game {
namespace {

// Adds a player with a cs_clothes component to the shared items scene; the hand test reads that
// component's held value after a drop.
class CsInvCellTest : public testing::ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        player = &spawn(R"({"name": "obj_player", "components": [{"type": "cs_clothes"}]})");
        m->obj_player = engine::ref<engine::object>(player);
    }
    // The bag cell of slot k (a drag moves its cell to the end of the column).
    cs_inv_cell& bag(int k) {
        // Matches on the cell's own index, not on its place among the children, so the result
        // stays right after drags have reordered the column.
        for (cs_inv_cell* c : cells("parent_left"))
            if (c->cell_ref == k) return *c;
        // A reference cannot be null, so a missing index throws and ends the test with the number
        // in the message.
        throw std::runtime_error("no bag cell " + std::to_string(k));
    }
    // The right column's cell backed by entry `ref`.
    cs_inv_cell& slot(int ref) {
        for (cs_inv_cell* c : cells("parent_right"))
            if (c->cell_ref == ref) return *c;
        throw std::runtime_error("no cell for entry " + std::to_string(ref));
    }
    // A press on `from`, the pointer over `to`, the release.
    void drag(cs_inv_cell& from, cs_inv_cell& to) {
        // The enter has to fall between the press and the release, because the release acts on the
        // cell last entered. No frame runs in between, so the gesture takes no simulated time and
        // does not count as a tap.
        from.f_drag_begin();
        to.f_pointer_enter();
        from.f_drag_end();
    }
    // Tells whether the sound source is playing now, whatever started it. Call silence() before
    // the action under test, or an earlier sound answers for it.
    bool clicked() { return at("gui_sfx").get<engine::audio_source>()->is_playing(); }
    void silence() { at("gui_sfx").get<engine::audio_source>()->stop(); }
    engine::object* player = nullptr;
};

TEST_F(CsInvCellTest, BagDropsMergeStacksAndSwapTheRest) {
    // The third part of a value is its count. 60 + 50 = 110 fills the target to 99 and leaves 11
    // behind, while 60 + 39 = 99 fits and empties the source to "0". A value without a count is
    // one unit, so two of them become 91001/0/2. A target already at 99 takes nothing. In the last
    // row -5 is taken as 1, and 1 + 98 = 99.
    struct row {
        const char* source;
        const char* target;
        const char* source_after;
        const char* target_after;
    } rows[] = {
        {"91001/0/60", "91001/0/50", "91001/0/11", "91001/0/99"},
        {"91001/0/60", "91001/0/39", "0", "91001/0/99"},
        {"91001", "91001", "0", "91001/0/2"},
        {"91001", "91001/0/99", "91001", "91001/0/99"},
        {"60005", "50003", "50003", "60005"},
        {"60005", "60005", "60005", "60005"},
        {"60005", "0", "0", "60005"},
        {"91001/0/-5", "91001/0/98", "0", "91001/0/99"},  // a damaged count reads one
    };
    for (const row& r : rows) {
        cs_main::storage.inventory[3] = r.source;
        cs_main::storage.inventory[9] = r.target;
        open("inv_player");
        drag(bag(3), bag(9));
        for (int k : {3, 9}) {
            const char* want = k == 3 ? r.source_after : r.target_after;
            EXPECT_EQ(cs_main::storage.inventory[static_cast<std::size_t>(k)], want) << r.source;
            EXPECT_EQ(bag(k).cell_value, want) << r.source << " cell " << k;
        }
        // drag_cell is static, so a drag that stayed set would carry over into the next row.
        EXPECT_EQ(cs_gui_inv::drag_cell.get(), nullptr);
    }
}

// The garment itself on a modelled avatar is checked by the inventory content test.
TEST_F(CsInvCellTest, AShirtDraggedOntoTheShirtCellDressesTheAvatarOnce) {
    cs_main::storage.inventory[2] = "60005";
    cs_main::player.equip[5] = "0";
    open("inv_player");
    // Stops the sound source after opening, so that clicked() below answers for the drag alone.
    silence();
    drag(bag(2), slot(5));
    EXPECT_EQ(cs_main::player.equip[5], "60005");
    EXPECT_EQ(cs_main::storage.inventory[2], "0");
    EXPECT_EQ(slot(5).cell_value, "60005");
    EXPECT_EQ(bag(2).cell_value, "0");
    // The exact value ties the reward for putting on 60005 to a single grant in this drag.
    EXPECT_EQ(cs_main::player.skills[5], 2);
    EXPECT_TRUE(clicked());
    // Equipment never swaps into an occupied bag cell, and a shirt cell that holds the same
    // item refuses it.
    cs_main::storage.inventory[4] = "50003";
    // Entry 4 was written directly, so the screen is opened again to give bag cell 4 the new value
    // before it becomes a target.
    open("inv_player");
    drag(slot(5), bag(4));
    EXPECT_EQ(cs_main::player.equip[5], "60005");
    EXPECT_EQ(cs_main::storage.inventory[4], "50003");
    cs_main::storage.inventory[6] = "60005";
    open("inv_player");
    drag(bag(6), slot(5));
    EXPECT_EQ(cs_main::storage.inventory[6], "60005");
    // Into an empty bag cell it undresses the slot.
    drag(slot(5), bag(7));
    EXPECT_EQ(cs_main::player.equip[5], "0");
    EXPECT_EQ(cs_main::storage.inventory[7], "60005");
}

// A drop from a stack of 5 splits off one unit: the hand gets the bare 91001 and the bag keeps
// 91001/0/4. With the hand taken, the second drag must change neither side, since a swap would put
// four units where one belongs.
TEST_F(CsInvCellTest, OneUnitOfAStackGoesIntoTheHand) {
    cs_main::storage.inventory[0] = "91001/0/5";
    cs_main::player.equip[8] = "0";
    open("inv_player");
    drag(bag(0), slot(8));
    EXPECT_EQ(cs_main::player.equip[8], "91001");
    EXPECT_EQ(cs_main::storage.inventory[0], "91001/0/4");
    EXPECT_EQ(player->get<cs_clothes>()->held, "91001");
    open("inv_player");
    drag(bag(0), slot(8));  // the hand is taken: a stack never swaps in
    EXPECT_EQ(cs_main::player.equip[8], "91001");
    EXPECT_EQ(cs_main::storage.inventory[0], "91001/0/4");
    cs_main::storage.inventory[1] = "90001";
    open("inv_player");
    drag(bag(1), slot(8));  // a single item swaps with the held one
    EXPECT_EQ(cs_main::player.equip[8], "90001");
    EXPECT_EQ(cs_main::storage.inventory[1], "91001");
}

TEST_F(CsInvCellTest, CapsulesOpenOnTheHandCell) {
    // Equipment entry 11 holds the charm. A 92000 puts its prize there and sends the old charm
    // back into the capsule's bag slot, with its /40 intact; with no charm to return, the slot
    // becomes "0". A 92001 leaves its prize in the bag slot and does not touch the charm. With
    // 90401 worn, a 92000 is refused and both values stay.
    struct row {
        const char* capsule;
        const char* charm;
        const char* slot_after;  // the capsule's bag slot; "prize" for the drawn prize
        const char* charm_after;
        const char* line;
    } rows[] = {
        {"92000", "90401", "92000", "90401", "lucklimit"},
        {"92000", "90312/40", "90312/40", "prize", ""},
        {"92000", "0", "0", "prize", ""},
        {"92001", "90401", "prize", "90401", ""},
        {"92999", "0", "92999", "0", ""},  // no prizes: nothing happens
    };
    for (const row& r : rows) {
        quiet();
        cs_main::storage.inventory[5] = r.capsule;
        cs_main::player.equip[11] = r.charm;
        // The hand is occupied on purpose: finding 90001 there afterwards shows that the capsule
        // opened without entering the hand or swapping with it.
        cs_main::player.equip[8] = "90001";
        open("inv_player");
        drag(bag(5), slot(8));
        // The prize is drawn and not fixed, so a result passes when its uid is found as a
        // substring of the matching list.
        const std::string charm_prizes = "90301 90302 90303";
        const std::string capsule_prizes = "91001 91002";
        EXPECT_EQ(cs_main::player.equip[8], "90001") << r.capsule;
        const std::string in_slot = cs_main::storage.inventory[5];
        if (std::string(r.slot_after) == "prize") {
            EXPECT_NE(capsule_prizes.find(in_slot), std::string::npos) << in_slot;
        } else {
            EXPECT_EQ(in_slot, r.slot_after) << r.capsule << " " << r.charm;
        }
        const std::string charm = cs_main::player.equip[11];
        if (std::string(r.charm_after) == "prize") {
            EXPECT_NE(charm_prizes.find(charm), std::string::npos) << charm;
            // The charm cell was no part of the drag, yet it has to show the prize without the
            // screen being opened again.
            EXPECT_EQ(slot(11).cell_value, charm);
        } else {
            EXPECT_EQ(charm, r.charm_after) << r.capsule;
        }
        EXPECT_EQ(bag(5).cell_value, in_slot);
        if (*r.line) {
            EXPECT_TRUE(said(r.line)) << line();
        }
    }
}

TEST_F(CsInvCellTest, ThePlaceBoundRulesRefuseBeforeAnythingMoves) {
    cs_main::player.equip[8] = "90601";  // a float bound to its place
    cs_main::storage.inventory[0] = "0";
    open("inv_player");
    drag(slot(8), bag(0));
    EXPECT_TRUE(said("cantdo"));
    EXPECT_EQ(cs_main::player.equip[8], "90601");
    // A cover on a pillow in a locked hand: refused, so the pillow keeps its cover.
    quiet();
    cs_main::player.equip[8] = "90202";
    cs_main::storage.inventory[1] = "91203";
    open("inv_player");
    // Set after opening, because opening works out the locks itself. The next open() clears it
    // again, which the unlocked half below relies on.
    slot(8).cell_lock = 1;
    drag(bag(1), slot(8));
    EXPECT_EQ(cs_main::player.equip[8], "90202");
    EXPECT_EQ(cs_main::storage.inventory[1], "91203");
    // player.pillow repeats the uid of the pillow in hand, so it has to stay in step with entry 8
    // in the refusal as well as in the exchange.
    EXPECT_EQ(cs_main::player.pillow, "90202");
    // Unlocked, the pillow takes the new cover and the old cover lies in the bag.
    open("inv_player");
    drag(bag(1), slot(8));
    // The last digit travels between pillow and cover: cover 91203 turns pillow 90202 into 90203,
    // and the cover taken off returns to the bag as 91202.
    EXPECT_EQ(cs_main::player.equip[8], "90203");
    EXPECT_EQ(cs_main::storage.inventory[1], "91202");
    EXPECT_EQ(cs_main::player.pillow, "90203");
}

// With mode at 2, gfref follows the hand. It becomes 8, the same number as the hand's equipment
// entry, while the pillow is there, and goes back to 0 once the pillow is dragged into the bag.
TEST_F(CsInvCellTest, ThePillowInTheHandIsThePartnerInTheStory) {
    cs_main::player.mode = 2;
    cs_main::player.gfref = 0;
    cs_main::player.equip[8] = "0";
    cs_main::storage.inventory[0] = "90205";
    open("inv_player");
    drag(bag(0), slot(8));
    EXPECT_EQ(cs_main::player.gfref, 8);
    EXPECT_EQ(cs_main::player.pillow, "90205");
    // The screen is not opened again here, so the hand cell must already carry the pillow from the
    // first drag.
    drag(slot(8), bag(3));
    EXPECT_EQ(cs_main::player.gfref, 0);
    EXPECT_EQ(cs_main::storage.inventory[3], "90205");
}

TEST_F(CsInvCellTest, TheBinRecyclesPhotosAndRefusesCreatures) {
    // The third part of the value leads to the file: 90900/0/3 belongs to tuzk_scr03.png. Both
    // files must exist beforehand, or a missing file would prove nothing later, hence the ASSERT.
    ASSERT_TRUE(engine::data_folder::write_text("tuzk_scr03.png", "png"));
    ASSERT_TRUE(engine::data_folder::write_text("tuzk_scr07.png", "png"));
    cs_main::player.photo = {"3", "7"};
    cs_main::storage.inventory[0] = "90900/0/3";
    cs_main::storage.inventory[1] = "90900/0/7";
    cs_main::storage.inventory[2] = "91001";
    open("recycle");
    cs_inv_cell& bin = *at("gui_inv/gui_recycle/pf_bin_cell").get<cs_inv_cell>();
    drag(bag(0), bin);
    drag(bag(1), bin);
    EXPECT_EQ(cs_main::storage.inventory[0], "0");
    EXPECT_EQ(cs_main::storage.inventory[1], "0");
    // Both numbers leave the list although one of the two files stays, so clearing the entry does
    // not depend on deleting a file.
    EXPECT_TRUE(cs_main::player.photo.empty());
    EXPECT_FALSE(engine::data_folder::exists("tuzk_scr03.png"));
    EXPECT_TRUE(engine::data_folder::exists("tuzk_scr07.png"));  // not one of the five photos
    // The photo drops may have left the sound playing, which would spoil the check that a refusal
    // makes none.
    silence();
    drag(bag(2), bin);
    EXPECT_TRUE(said("cantdo"));
    EXPECT_EQ(cs_main::storage.inventory[2], "91001");
    EXPECT_FALSE(clicked());
    EXPECT_EQ(bin.cell_value, "0");
}

TEST_F(CsInvCellTest, FurniturePlacesRefuseWhatTheyCannotHold) {
    struct row {
        const char* kind;
        const char* item;
        bool taken;
    } rows[] = {
        {"fridge", "30001", true},   {"fridge", "91001", false},  {"fridge", "94101", false},
        {"wardrobe", "94101", true}, {"wardrobe", "91001", true},
    };
    // The fridge screen works on the rack named by rack_id, the wardrobe on rack 0. With 6 the two
    // differ, so an item stored in the wrong rack fails the row.
    cs_main::rack_id = 6;
    for (const row& r : rows) {
        cs_main::storage.racks[0].items[2] = "0";
        cs_main::storage.racks[6].items[2] = "0";
        cs_main::storage.inventory[0] = r.item;
        open(r.kind);
        drag(bag(0), slot(2));
        const auto& rack = cs_main::storage.racks[std::string(r.kind) == "fridge" ? 6 : 0].items;
        // Comparing each equality with taken covers both outcomes: an accepted item is in the rack
        // and gone from the bag, a refused one is still in the bag and not in the rack.
        EXPECT_EQ(rack[2] == r.item, r.taken) << r.kind << " " << r.item;
        EXPECT_EQ(cs_main::storage.inventory[0] == "0", r.taken) << r.kind << " " << r.item;
    }
}

TEST_F(CsInvCellTest, HouseFurnitureKeepsItsItemsAndItsSecondPlace) {
    // The house screen has its cells under gui_house and not in the two columns that bag() and
    // slot() search, so they are reached by path and numbered name.
    auto house_cell = [&](int k) -> cs_inv_cell& {
        return *at("gui_inv/gui_house/pf_house_cell" + std::to_string(k)).get<cs_inv_cell>();
    };
    auto bag_cell = [&](int k) -> cs_inv_cell& {
        return *at("gui_inv/gui_house/pf_inv_cell" + std::to_string(k)).get<cs_inv_cell>();
    };
    cs_main::storage.house.fill("0");
    for (auto& rack : cs_main::storage.racks) rack.items.fill("0");
    cs_main::storage.house[5] = "94101";
    // Rack k holds the contents of the furniture at house entry k. An item in rack 5 therefore
    // keeps the 94101 at entry 5 in place, while the same 94101 at entry 1, whose rack is empty,
    // can be taken into the bag.
    cs_main::storage.racks[5].items[0] = "30001";
    cs_main::storage.house[1] = "94101";
    cs_main::storage.house[9] = "94101";
    cs_main::storage.inventory[0] = "94401";
    open("house");
    drag(house_cell(5), bag_cell(3));
    EXPECT_TRUE(said("notempty"));
    EXPECT_EQ(cs_main::storage.house[5], "94101");
    quiet();
    cs_main::gui_state = "house";
    drag(house_cell(1), bag_cell(3));
    EXPECT_EQ(cs_main::storage.house[1], "0");
    EXPECT_EQ(cs_main::storage.inventory[3], "94101");
    drag(bag_cell(0), house_cell(8));  // its second place, 9, is taken
    EXPECT_EQ(cs_main::storage.house[8], "0");
    drag(bag_cell(0), house_cell(10));
    EXPECT_EQ(cs_main::storage.house[10], "94401");
    // A 94401 covers two neighbouring places. Put at 10 it also takes 11, whose cell is locked to
    // show it; at 8 it would have needed 9 as well.
    EXPECT_EQ(house_cell(11).cell_lock, 1);
}

TEST_F(CsInvCellTest, APressOpensTheInfoBoxOnlyAsATap) {
    struct row {
        int frames;  // one physics step each
        bool opens;
    } rows[] = {{0, false}, {2, true}, {8, true}, {12, false}};
    // A frame lasts 0.02 seconds, so the rows hold the button for 0, 0.04, 0.16 and 0.24 seconds.
    // The two middle ones open the box: the limit for a tap lies between 8 and 12 frames, and a
    // release before a frame has run is no tap.
    frame_delta = 0.02f;
    cs_main::storage.inventory[0] = "60005";
    for (const row& r : rows) {
        open("inv_player");
        // An earlier row may have left the box open, which would decide this row before its press.
        m->gui_infobox->set_active(false);  // the box moves under the column it opens in
        cs_inv_cell& c = bag(0);
        // Unlike in drag(), frames run between press and release here, so the button is held in
        // the simulated input as well as reported to the cell.
        hold("mouse 0");
        c.f_drag_begin();
        step_frames(r.frames);
        release("mouse 0");
        c.f_drag_end();
        EXPECT_EQ(m->gui_infobox->active_self(), r.opens) << r.frames;
    }
}

TEST_F(CsInvCellTest, DamagedValuesAndIndicesLoseNothing) {
    struct row {
        const char* source;
        const char* target;
        int source_ref;  // the source cell's entry, damaged where it lies outside the bag
    } rows[] = {
        {"60005", "50003", 40},
        {"60005", "0", -1},
        {"9", "91001", 3},
        {"91001/x/y/z", "60005", 3},
    };
    for (const row& r : rows) {
        cs_main::storage.inventory[3] = r.source;
        cs_main::storage.inventory[9] = r.target;
        open("inv_player");
        // Changed on the live cell after opening, so the lookup in the next line finds this same
        // cell under its damaged index.
        bag(3).cell_ref = r.source_ref;
        drag(bag(r.source_ref), bag(9));
        // With an index outside the bag nothing may move, so both entries keep their values. With
        // index 3 the drop is an ordinary swap, and strings such as "9" or "91001/x/y/z" must
        // arrive unaltered.
        const bool moved = r.source_ref == 3;
        EXPECT_EQ(cs_main::storage.inventory[9], moved ? r.source : r.target) << r.source;
        EXPECT_EQ(cs_main::storage.inventory[3], moved ? r.target : r.source) << r.source;
    }
}

TEST_F(CsInvCellTest, TheTargetIsTheCellLastEnteredWhateverOrderTheExitsCome) {
    open("inv_player");
    cs_inv_cell& a = bag(0);
    cs_inv_cell& b = bag(1);
    a.f_pointer_enter();
    b.f_pointer_enter();
    a.f_pointer_exit();  // the old cell's exit after the new one's enter
    // An exit clears the target only when the leaving cell is still the target. Without that
    // condition a's late exit would wipe out b, and a drop on b would be lost.
    EXPECT_EQ(cs_gui_inv::target_cell.get(), &b.owner());
    b.f_pointer_exit();
    EXPECT_EQ(cs_gui_inv::target_cell.get(), nullptr);
}

TEST_F(CsInvCellTest, ALockedWornCellShakesAndSnapsHomeBeyondItsPull) {
    cs_main::player.equip[0] = "11001";
    cs_main::storage.inventory[0] = "0";
    open("inv_player");
    cs_inv_cell& chest = slot(0);
    // Everything below rests on opening having given this worn item lock 2, so another value ends
    // the test here.
    ASSERT_EQ(chest.cell_lock, 2);
    const engine::vec2 home = ui::anchored_position(&chest.owner());
    mouse({500.0f, 500.0f});
    hold("mouse 0");
    chest.f_drag_begin();
    // Bag cell 0 is empty and entered, a target that could take the item. That the item stays in
    // entry 0 shows that snapping home is not a drop.
    bag(0).f_pointer_enter();
    mouse({550.0f, 500.0f});  // canvas units here: the root has no rectangle of its own
    step_frames(1);
    EXPECT_TRUE(chest.dragging());
    // The pointer has moved 50 units. The bound is 40 because the cell shakes while it is pulled
    // and its offset is not exactly 50. At 150 units, below, the pull is too long and the drag
    // ends by itself with the button still down.
    EXPECT_GT(glm::length(ui::anchored_position(&chest.owner()) - home), 40.0f);
    mouse({650.0f, 500.0f});
    step_frames(1);
    EXPECT_FALSE(chest.dragging());
    EXPECT_EQ(ui::anchored_position(&chest.owner()), home);
    EXPECT_EQ(cs_main::player.equip[0], "11001");
    EXPECT_EQ(cs_main::storage.inventory[0], "0");
    release("mouse 0");
}

TEST_F(CsInvCellTest, ThePictureShowsCountsPhotosAndMissingIcons) {
    cs_main::storage.inventory[0] = "91001/0/12";
    cs_main::storage.inventory[1] = "90900/0/4";
    cs_main::storage.inventory[2] = "60005";
    cs_main::storage.inventory[3] = "90001";
    m->spr_no_item = "gui/no_item";
    open("inv_player");
    auto corner = [&](int k) { return bag(k).owner().get_in_children<engine::text>(true); };
    // The corner text is set at once; the picture arrives on a later frame.
    EXPECT_EQ(corner(0)->value, "12");
    EXPECT_EQ(corner(1)->value, "4");
    EXPECT_EQ(corner(1)->font_size, 60);
    EXPECT_EQ(corner(2)->value, "");
    EXPECT_EQ(corner(3)->value, "◥");  // a close-up view
    auto* img = bag(2).owner().find_child("cell_img")->get<engine::image>();
    // Right after opening no picture has been chosen yet, so a check made without stepping frames
    // would not see the replacement icon.
    EXPECT_EQ(img->sprite, "");
    step_frames(2);
    EXPECT_EQ(img->sprite, m->spr_no_item);
    EXPECT_EQ(corner(2)->value, "60005");  // no picture: the uid shows
    auto* empty = bag(4).owner().find_child("cell_img")->get<engine::image>();
    // An empty cell keeps its image object and hides it by full transparency.
    EXPECT_FLOAT_EQ(empty->colour.a, 0.0f);
    // The hand's lock is worked out when the screen opens, so the posture is set first and the
    // screen opened again.
    cs_body::sit_state = 1;
    open("inv_player");
    EXPECT_EQ(slot(8).cell_lock, 1);
    EXPECT_TRUE(slot(8).owner().find_child("cell_lock")->active_self());
}

}  // namespace
}  // namespace game
