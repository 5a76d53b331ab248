/*
 * Supplies the interface tree and the base class that minigame tests share. The tree is one JSON
 * string, handed over through `rig_text`; `SetUp` runs the base set-up and then `start`, whose
 * `cs_main` stays reachable through `m`. From then on tests act on the game and read the results
 * back from the text widgets by path. A derived test therefore has to call this `SetUp` before it
 * spawns objects or reads a widget.
 */
#pragma once
// The interface root with what the minigames touch: the kiss and piano panels with their
// widgets and dot template, the event counter and the tennis scores, the message box and the
// banner. Each test adds the scene objects of its own game.
#include <string>

#include "engine/scene/object.h"
#include "game/core/cs_main.h"
#include "game/dialogue/ui_bridge.h"
#include "tests/game/game_fixture.h"

namespace game::testing {

// The names form the paths by which widgets are found, for example
// "gui_vr/gui_hp/gui_img/gui_text" for the hit points, so renaming or moving a node breaks the
// lookups. The piano's dot template is the one inside the kiss panel: that panel has to stay in
// the rig even for a test that only plays the piano. Being `inline`, the string is one object
// shared by every source file that includes the header. It is built during static initialisation,
// so no other global's initialiser should read it.
inline const std::string minigame_rig_json = small_rig(R"(
    {"name": "gui_toolbar"},
    {"name": "gui_vr", "active": false, "children": [
       {"name": "gui_hp", "children": [{"name": "gui_img", "children": [
          {"name": "gui_text", "components": [{"type": "text"}]},
          {"name": "gui_name", "children": [
             {"name": "gui_text", "components": [{"type": "text"}]}]}]}]},
       {"name": "gui_tennis", "children": [
          {"name": "gui_img", "children": [{"name": "gui_text", "components": [{"type": "text"}]}]},
          {"name": "gui_img1", "children": [
             {"name": "gui_text", "components": [{"type": "text"}]}]}]}]},
    {"name": "gui_kiss", "active": false,
     "components": [{"type": "cs_gui_kiss", "pf_kiss_dot": "gui_main/gui_kiss/pf_kiss_dot",
                     "spr_yellow": "y", "spr_blue": "b", "spr_green": "g", "spr_pink": "p"}],
     "children": [
       {"name": "pf_kiss_dot", "active": false,
        "components": [{"type": "image"}, {"type": "rect_transform"}, {"type": "cs_kiss_dot"}]},
       {"name": "gui_stage", "children": [
          {"name": "gui_stage_circle", "components": [{"type": "image"}]},
          {"name": "gui_stage_img", "components": [{"type": "image"}]},
          {"name": "gui_stage_text", "components": [{"type": "text"}, {"type": "rect_transform"}]},
          {"name": "gui_stage_heart1", "components": [{"type": "image"}]},
          {"name": "gui_stage_heart2", "components": [{"type": "image"}]},
          {"name": "gui_stage_heart3", "components": [{"type": "image"}]},
          {"name": "gui_stage_miss", "active": false,
           "components": [{"type": "image"}, {"type": "rect_transform"}]}]},
       {"name": "gui_ready_text", "components": [{"type": "text"}, {"type": "rect_transform"}]},
       {"name": "gui_ready_img", "components": [{"type": "image"}]},
       {"name": "btns_left", "components": [{"type": "rect_transform"}], "children": [
          {"name": "btn_a", "components": [{"type": "image"}, {"type": "rect_transform"}]},
          {"name": "btn_d", "components": [{"type": "image"}, {"type": "rect_transform"}]}]},
       {"name": "btns_right", "components": [{"type": "rect_transform"}], "children": [
          {"name": "btn_left", "components": [{"type": "image"}, {"type": "rect_transform"}]},
          {"name": "btn_right", "components": [{"type": "image"}, {"type": "rect_transform"}]}]}]},
    {"name": "gui_piano", "active": false,
     "components": [{"type": "cs_piano", "xml_piano": "xml/piano",
                     "pf_kiss_dot": "gui_main/gui_kiss/pf_kiss_dot",
                     "spr_note": "note", "spr_noteb": "noteb"}],
     "children": [
       {"name": "gui_stage", "children": [
          {"name": "gui_acc_img", "children": [{"name": "gui_text", "components": [{"type": "text"}]}]},
          {"name": "gui_stage_text", "components": [{"type": "text"}, {"type": "rect_transform"}]},
          {"name": "gui_stage_miss", "active": false,
           "components": [{"type": "image"}, {"type": "rect_transform"}]}]},
       {"name": "btns_left", "components": [{"type": "rect_transform"}], "children": [
          {"name": "btn_a", "components": [{"type": "image"}, {"type": "rect_transform"}]},
          {"name": "btn_s", "components": [{"type": "image"}, {"type": "rect_transform"}]},
          {"name": "btn_d", "components": [{"type": "image"}, {"type": "rect_transform"}]},
          {"name": "btn_f", "components": [{"type": "image"}, {"type": "rect_transform"}]}]},
       {"name": "btns_right", "components": [{"type": "rect_transform"}], "children": [
          {"name": "btn_j", "components": [{"type": "image"}, {"type": "rect_transform"}]},
          {"name": "btn_k", "components": [{"type": "image"}, {"type": "rect_transform"}]},
          {"name": "btn_l", "components": [{"type": "image"}, {"type": "rect_transform"}]},
          {"name": "btn_;", "components": [{"type": "image"}, {"type": "rect_transform"}]}]}]})");

// Tests derive from this class and add their scene in their own `SetUp`, after calling this one.
class MinigameTest : public GameTest {
protected:
    // The pointer belongs to the namespace-level string and stays valid for the whole test run;
    // returning `c_str()` of a local string would leave it dangling.
    const char* rig_text() const override { return minigame_rig_json.c_str(); }
    // The order matters: the base prepares the world first, and `start` then yields the main
    // script that `m` points to.
    void SetUp() override {
        GameTest::SetUp();
        m = &start();
    }
    // The text now in the message box. That box is not among the panels listed above; it belongs
    // to the rig that `small_rig` puts around them.
    std::string said() { return ui::text_of(&at("gui_mess/gui_mess_text")); }
    // The path starts below the interface root, as in "gui_vr/gui_hp/gui_img/gui_text".
    std::string text(const std::string& path) { return ui::text_of(&at(path)); }

    // Null until `SetUp` has run. The test does not own it and must not delete it.
    cs_main* m = nullptr;
};

}  // namespace game::testing
