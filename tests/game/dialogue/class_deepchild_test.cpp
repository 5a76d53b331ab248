/*
 * Checks the search for a named object in a transform tree, and the relay that passes pointer
 * events on to an inventory cell. Objects that share a name are told apart by tag, while hover and
 * drag are followed through the static target_cell and drag_cell of cs_gui_inv.
 */
#include "game/dialogue/class_deepchild.h"

#include <gtest/gtest.h>

#include "engine/input/pointer.h"
#include "game/dialogue/class_pointer.h"
#include "game/items/cs_gui_inv.h"
#include "game/items/cs_inv_cell.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

class ClassDeepchildTest : public testing::GameTest {};

TEST_F(ClassDeepchildTest, FindsTheNearestMatchLevelByLevel) {
    engine::object& tree = spawn(R"({"name": "seat", "children": [
        {"name": "a", "children": [
            {"name": "deep", "children": [{"name": "slot3", "tag": "depth3"}]},
            {"name": "slot4", "tag": "first"}]},
        {"name": "b", "active": false, "children": [{"name": "slot4", "tag": "second"}]},
        {"name": "slot3", "tag": "depth1", "active": false},
        {"name": "Trigger_pc"}]})");
    // Turns the result into its tag, or "none" for a null result, so each check shows which of the
    // same-named objects was found.
    auto find = [&](const char* name) {
        engine::transform* t = class_deepchild::FindDeepChild(tree.transform(), name);
        return t ? t->owner().tag : std::string("none");
    };
    // The search includes the object it starts from.
    EXPECT_EQ(&class_deepchild::FindDeepChild(tree.transform(), "seat")->owner(), &tree);
    EXPECT_EQ(find("slot3"), "depth1");  // depth 1 beats depth 3, inactive or not
    EXPECT_EQ(find("slot4"), "first");   // same depth: under the earlier parent
    // Case matters: the tree holds Trigger_pc, so trigger_pc finds nothing.
    EXPECT_EQ(find("trigger_pc"), "none");
    EXPECT_EQ(find("missing"), "none");
}

TEST_F(ClassDeepchildTest, ThePointerRelayHandsEachEventToTheCell) {
    engine::object& cell = spawn(R"({"name": "pf_inv_cell",
        "components": [{"type": "class_pointer"}, {"type": "cs_inv_cell", "cell_value": "30001"}]})");
    auto* relay = cell.get<class_pointer>();
    auto* c = cell.get<cs_inv_cell>();
    const engine::pointer_event ev{};
    relay->on_pointer_enter(ev);
    EXPECT_EQ(cs_gui_inv::target_cell.get(), &cell);
    relay->on_pointer_down(ev);
    EXPECT_TRUE(c->dragging());
    EXPECT_EQ(cs_gui_inv::drag_cell.get(), &cell);
    // Leaving the cell clears the hover target, and the drag slot is checked empty once the button
    // is released.
    relay->on_pointer_exit(ev);
    EXPECT_EQ(cs_gui_inv::target_cell.get(), nullptr);
    relay->on_pointer_up(ev);
    EXPECT_FALSE(c->dragging());
    EXPECT_EQ(cs_gui_inv::drag_cell.get(), nullptr);
}

}  // namespace
}  // namespace game
