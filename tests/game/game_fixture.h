#pragma once
// A world with the game's types registered, the game's test content and a small interface
// root: the manager with the test documents, the message box and the request, banner and
// requirement panels, the top-right buttons and the phone's weekday label.
#include <string>

#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_message.h"
#include "game/registry.h"

namespace game::testing {

// The manager with the test documents, as the small interface roots of the tests start.
inline const std::string manager_json = R"(
  "name": "gui_main",
  "components": [{"type": "cs_main",
    "underwear_index": "xml/underwear", "clothes_index": "xml/clothes",
    "item_index": "xml/items",
    "food_index": "xml/food", "recipe_index": "xml/recipes", "message_index": "xml/message",
    "system_index": "xml/system", "xml_lang": "xml/lang"}])";

// The message box, as every interface root of the tests has it.
inline const std::string message_box_json = R"(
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
       {"name": "gui_mess_back", "components": [{"type": "image"}]}]})";

// The request, banner and requirement panels the message box opens, and the top-right buttons.
inline const std::string message_panels_json = R"(
    {"name": "gui_misc", "active": false, "children": [
       {"name": "gui_req", "active": false, "children": [
          {"name": "gui_req_text", "components": [{"type": "text"}]},
          {"name": "gui_req_ok",
           "components": [{"type": "rect_transform", "anchored_position": [-220, -120]}]},
          {"name": "gui_req_cancel"}]},
       {"name": "gui_announce", "active": false, "components": [{"type": "cs_announce"}],
        "children": [{"name": "gui_text", "components": [{"type": "text"}]}]},
       {"name": "gui_skillreq", "components": [{"type": "rect_transform"}]}]},
    {"name": "gui_tr"})";

// A small interface root: the manager, the message box with its panels and `panels`, a comma
// separated list of further children.
inline std::string small_rig(const std::string& panels) {
    return "{" + manager_json + R"(,
  "children": [)" +
           message_box_json + "," + message_panels_json + "," + panels + "\n  ]}";
}

inline const std::string rig_json = small_rig(R"(
    {"name": "gui_phone", "children": [
       {"name": "gui_time",
        "children": [{"name": "gui_weekday", "components": [{"type": "text"}]}]}]})");

class GameTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
        use_content("tests/fixtures/game");
    }

    // The interface root a fixture builds; fixtures that need more of it give their own.
    virtual const char* rig_text() const { return rig_json.c_str(); }

    // Builds the interface root; its manager starts the game at once.
    cs_main& start() {
        root = &spawn(rig_text());
        return *root->get<cs_main>();
    }
    cs_message& box() { return *root->find_child("gui_mess")->get<cs_message>(); }
    engine::object& at(const std::string& path) { return *root->find_child(path); }
    bool shown(const std::string& path) { return at(path).active_self(); }

    engine::object* root = nullptr;
};

}  // namespace game::testing
