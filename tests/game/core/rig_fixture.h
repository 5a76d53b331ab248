/*
 * Supplies one scene text and a fixture that hands it out: full_rig_json describes the tree under
 * gui_main, and RigTest returns it from rig_text() in place of the text its base would give.
 * Components name their targets by full path from gui_main, so renaming an object also means
 * changing the paths that point at it. The title fixture swaps one entry of the text for a fuller
 * panel, while the alerter tests use the text as it stands.
 */
#pragma once
// The whole interface root as the manager's start-up, frame loop, close step and requests see
// it: every panel they look up, the alerter with its pop-up template and the sound bank with
// its two sources. The game's documents come from the shared test content.
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/core/cs_main.h"
#include "game/registry.h"
#include "tests/game/game_fixture.h"

namespace game::testing {

// Two raw literals with message_box_json joined between them. The first ends in a comma and the
// second starts with one, so the inserted text has to be complete child objects without a comma at
// either end. The gui_title entry must keep its exact spelling, spaces included, because
// title_rig_json() finds and replaces it by text. Both audio sources have play_on_awake off, so
// they stay silent until a call starts them; sfx_src points at gui_sfx itself and bgm_src at its
// bgm child, which keeps effects and music on separate sources.
inline const std::string full_rig_json = R"({
  "name": "gui_main",
  "components": [{"type": "cs_main",
    "underwear_index": "xml/underwear", "clothes_index": "xml/clothes", "item_index": "xml/items",
    "food_index": "xml/food", "recipe_index": "xml/recipes", "message_index": "xml/message",
    "system_index": "xml/system", "xml_lang": "xml/lang",
    "spr_gui_rand": "gui/rand", "spr_gui_close": "gui/close", "spr_gui_action": "gui/action",
    "spr_gui_heart": "gui/heart", "spr_gui_sit": "gui/sit", "spr_gui_sit1": "gui/sit1"},
    {"type": "cs_save"}],
  "children": [
    {"name": "gui_infobox", "active": false},
    {"name": "gui_ml", "components": [{"type": "image"}]},
    {"name": "gui_inv", "active": false,
     "components": [{"type": "cs_gui_inv", "pf_inv_cell": "items/pf_inv_cell",
                     "parent_left": "gui_main/gui_inv/parent_left",
                     "parent_right": "gui_main/gui_inv/parent_right"}],
     "children": [{"name": "parent_left"}, {"name": "parent_right"}]},
    {"name": "gui_map", "active": false},
    {"name": "gui_piano", "active": false},
    {"name": "gui_stats", "active": false},
    {"name": "gui_kiss", "active": false, "components": [{"type": "cs_gui_kiss"}]},
    {"name": "gui_ufo", "active": false, "components": [{"type": "cs_gui_ufo"}]},
    {"name": "gui_details", "active": false},
    {"name": "gui_btns", "active": false, "components": [{"type": "cs_gui_btns"}],
     "children": [{"name": "gui_crayon", "active": false}]},
    {"name": "gui_book", "active": false, "components": [{"type": "cs_book"}]},
    {"name": "gui_title", "active": false, "components": [{"type": "cs_gui_title"}]},
    {"name": "gui_tr", "active": false},
    {"name": "gui_tl", "children": [
       {"name": "gui_tl_cogwheel"},
       {"name": "gui_money", "children": [{"name": "gui_text", "components": [{"type": "text"}]}]},
       {"name": "gui_tl_ico", "components": [{"type": "image"}]}]},
    {"name": "gui_vr", "active": false, "children": [
       {"name": "gui_tennis", "children": [
          {"name": "gui_img", "children": [{"name": "gui_name", "children": [
             {"name": "gui_text", "components": [{"type": "text"}]}]}]},
          {"name": "gui_img1", "children": [{"name": "gui_name", "children": [
             {"name": "gui_text", "components": [{"type": "text"}]}]}]}]}]},
    {"name": "gui_toolbar", "children": [
       {"name": "gui_sit_btn", "components": [{"type": "image"}]},
       {"name": "gui_phone_btn"}, {"name": "gui_drop_btn"}]},
    {"name": "gui_phone", "active": false, "components": [{"type": "cs_phone"}], "children": [
       {"name": "gui_time", "children": [
          {"name": "gui_text", "components": [{"type": "text"}]},
          {"name": "gui_weekday", "components": [{"type": "text"}]}]}]},
)" + message_box_json + R"(,
    {"name": "gui_misc", "active": false, "children": [
       {"name": "gui_skillreq", "components": [{"type": "rect_transform"}]},
       {"name": "gui_req", "active": false, "children": [
          {"name": "gui_req_text", "components": [{"type": "text"}]},
          {"name": "gui_req_ok", "components": [{"type": "rect_transform"}]},
          {"name": "gui_req_cancel"}]},
       {"name": "gui_announce", "active": false, "components": [{"type": "cs_announce"}],
        "children": [{"name": "gui_text", "components": [{"type": "text"}]}]},
       {"name": "gui_pocky", "active": false},
       {"name": "gui_game_end", "active": false}]},
    {"name": "gui_fps", "active": false, "children": [
       {"name": "gui_text", "components": [{"type": "text"}]}]},
    {"name": "gui_alerts", "components": [{"type": "rect_transform"},
       {"type": "cs_alerter", "pf_item_alert": "core2/pf_item_alert",
        "spr_score": "gui/score", "spr_grade": "gui/grade", "spr_arts": "gui/arts"}]},
    {"name": "gui_sfx", "components": [
       {"type": "audio_source", "play_on_awake": false},
       {"type": "cs_sfx", "sfx_src": "gui_main/gui_sfx", "bgm_src": "gui_main/gui_sfx/bgm",
        "sfx_click": "core2/audio/sfx_click", "sfx_prize": "core2/audio/sfx_prize", "sfx_bgmend": "core2/audio/sfx_bgmend", "sfx_cash": "core2/audio/sfx_cash", "sfx_sq": "core2/audio/sfx_sq", "sfx_beep3": "core2/audio/sfx_beep3", "sfx_camera": "core2/audio/sfx_camera", "sfx_paper": "core2/audio/sfx_paper", "bgm_chase": "core2/audio/bgm_chase", "bgm_kiss": "core2/audio/bgm_kiss", "sfx_door": "core2/audio/sfx_door"}],
     "children": [{"name": "bgm", "components": [{"type": "audio_source", "play_on_awake": false}]}]}
  ]})";

// The shared game fixture with the whole interface root.
class RigTest : public GameTest {
protected:
    // The pointer goes into a constant string at namespace scope that lives until the program
    // ends, so it stays valid after the call. Returning c_str() of a string built inside this
    // function would leave the caller with a dangling pointer. A derived fixture that wants
    // another tree can override this again or, as TitleTest does, spawn its own tree and point
    // root at it.
    const char* rig_text() const override { return full_rig_json.c_str(); }
};

}  // namespace game::testing
