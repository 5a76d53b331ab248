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

inline const char* minigame_rig_json = R"({
  "name": "gui_main",
  "components": [{"type": "cs_main",
    "underwear_index": "xml/underwear", "clothes_index": "xml/clothes",
    "item_index": "xml/items",
    "food_index": "xml/food", "recipe_index": "xml/recipes", "message_index": "xml/message",
    "system_index": "xml/system", "xml_lang": "xml/lang"}],
  "children": [
    {"name": "gui_mess", "active": false,
     "components": [{"type": "cs_message", "gui_req": "gui_main/gui_misc/gui_req",
                     "gui_announce": "gui_main/gui_misc/gui_announce",
                     "gui_skillreq": "gui_main/gui_misc/gui_skillreq"}],
     "children": [
       {"name": "gui_mess_name", "components": [{"type": "text"}]},
       {"name": "gui_mess_text", "components": [{"type": "text"}]},
       {"name": "gui_mess_choice1", "components": [{"type": "text"}]},
       {"name": "gui_mess_choice2", "components": [{"type": "text"}]},
       {"name": "gui_mess_wait", "components": [{"type": "image"}]},
       {"name": "gui_mess_separator",
        "components": [{"type": "image"}, {"type": "rect_transform"}]},
       {"name": "gui_mess_back", "components": [{"type": "image"}]}]},
    {"name": "gui_misc", "active": false, "children": [
       {"name": "gui_req", "active": false, "children": [
          {"name": "gui_req_text", "components": [{"type": "text"}]},
          {"name": "gui_req_ok",
           "components": [{"type": "rect_transform", "anchored_position": [-220, -120]}]},
          {"name": "gui_req_cancel"}]},
       {"name": "gui_announce", "active": false, "components": [{"type": "cs_announce"}],
        "children": [{"name": "gui_text", "components": [{"type": "text"}]}]},
       {"name": "gui_skillreq", "components": [{"type": "rect_transform"}]}]},
    {"name": "gui_tr"},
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
          {"name": "btn_;", "components": [{"type": "image"}, {"type": "rect_transform"}]}]}]}
  ]})";

class MinigameTest : public GameTest {
protected:
    const char* rig_text() const override { return minigame_rig_json; }
    void SetUp() override {
        GameTest::SetUp();
        m = &start();
    }
    std::string said() { return ui::text_of(&at("gui_mess/gui_mess_text")); }
    std::string text(const std::string& path) { return ui::text_of(&at(path)); }

    cs_main* m = nullptr;
};

}  // namespace game::testing
