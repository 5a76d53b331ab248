/*
 * Builds the text of a title panel, splices it into the full rig and spawns the result beside the
 * start scene's stands. Small helpers return JSON fragments, title_panel_json() joins them, and
 * title_rig_json() puts the panel where the rig had a bare gui_title. TitleTest::SetUp() then
 * spawns the stands first and the rig second, and keeps pointers to the components under test;
 * open_title() passes control to cs_main. Object names and the paths in component fields are
 * written separately, so they have to change together.
 */
#pragma once
// The whole interface root with a complete title panel (menus, way of play, name fields,
// choosers and their markers, the endings gallery), the two stands of the start scene and a
// camera with cs_camera: what the title and the creation screen work on.
#include <string>

#include "engine/physics/rigidbody.h"
#include "engine/ui/input_field.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/core/cs_gui_create.h"
#include "game/core/cs_gui_title.h"
#include "game/core/cs_loader.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/ui_bridge.h"
#include "game/looks/cs_customize.h"
#include "tests/game/core/rig_fixture.h"

namespace game::testing {

// One leaf object with a text component. The name goes in without escaping, so it must hold no
// quotes or backslashes, and separating commas are left to the caller.
inline std::string text_child(const std::string& name) {
    return R"({"name": ")" + name +
           R"(", "components": [{"type": "rect_transform"}, {"type": "text"}]})";
}

// Returns a single child object with no comma after it, so it can stand exactly where the bare
// entry stood. The panel starts inactive; among its direct children only gui_sett_btn and
// gui_main_menu start active, which leaves the other screens for the code under test to open.
inline std::string title_panel_json() {
    // Puts the text one level down: label_under("btn_quit", "gui_text") is read back at
    // btn_quit/gui_text.
    auto label_under = [](const std::string& name, const std::string& child) {
        return R"({"name": ")" + name + R"(", "children": [)" + text_child(child) + "]}";
    };
    // A chooser's marker at (x, 0), so a test can tell from its anchored position whether a choice
    // moved it.
    auto marker = [](const std::string& name, int x) {
        return R"({"name": ")" + name +
               R"(", "components": [{"type": "rect_transform", "anchored_position": [)" +
               std::to_string(x) + R"(, 0]}]})";
    };
    // The field's text_component path leads back to the cname_input object that carries the field,
    // and the parent screen in that path depends on the box. For "gui_cname" it is
    // gui_main/gui_title/gui_create/gui_cname/cname_input; any other box is taken to lie under
    // gui_create_chara. A third name box elsewhere would need its own case here.
    auto name_box = [&](const std::string& box, const std::string& typed) {
        return R"({"name": ")" + box + R"(", "children": [
            {"name": "cname_legend_img", "children": [)" +
               text_child("cname_legend") + R"(]},
            {"name": "cname_input", "components": [{"type": "rect_transform"}, {"type": "text"},
              {"type": "input_field", "text": ")" +
               typed + R"(", "character_limit": 40,
               "text_component": "gui_main/gui_title/)" +
               (box == "gui_cname" ? "gui_create" : "gui_create_chara") + "/" + box +
               R"(/cname_input"}]}]})";
    };
    std::string cells;
    // Makes seven gallery cells numbered 1 to 6 and 8; there is no gui_cell_big7, so code that
    // walks the numbers has to cope with the gap.
    for (int k : {1, 2, 3, 4, 5, 6, 8})
        cells += R"({"name": "gui_cell_big)" + std::to_string(k) + R"(", "children": [)" +
                 label_under("gui_legend", "gui_text") +
                 R"(, {"name": "pf_inv_cell", "components": [{"type": "cs_inv_cell"}]}]},)";
    // Each round leaves a comma behind, and the closing bracket follows directly where cells is
    // used, so the last one has to go. This relies on the loop having run at least once.
    cells.pop_back();
    const std::string p = "gui_main/gui_title/";
    // Prefix for the chooser markers, which sit one level deeper, under gui_create_menu.
    const std::string m = p + "gui_create_menu/";
    // cs_gui_title and cs_gui_create share the gui_title object, so both are fetched from the same
    // path. The markers start at x 46, except gui_active_chara at 96 and gui_active_pillow at -96.
    return R"({"name": "gui_title", "active": false, "components": [
      {"type": "rect_transform"},
      {"type": "cs_gui_title", "gui_credits": ")" +
           p + R"(gui_credits", "gui_lang_menu": ")" + p + R"(gui_lang_menu", "gui_sett_menu": ")" +
           p + R"(gui_sett_menu", "gui_sett_btn": ")" + p + R"(gui_sett_btn", "gui_main_menu": ")" +
           p + R"(gui_main_menu", "gui_achievements": ")" + p +
           R"(gui_achievements", "gui_close": ")" + p + R"(gui_close", "gui_create": ")" + p +
           R"(gui_create", "gui_create_chara": ")" + p +
           R"(gui_create_chara", "gui_create_menu": ")" + p + R"(gui_create_menu", "gui_pre": ")" +
           p + R"(gui_pre", "gui_select": ")" + p +
           R"(gui_pre/gui_select"},
      {"type": "cs_gui_create", "gui_active_body": ")" +
           m + R"(gui_active_body", "gui_active_eyes": ")" + m +
           R"(gui_active_eyes", "gui_active_hair": ")" + m +
           R"(gui_active_hair", "gui_active_ecolor": ")" + m +
           R"(gui_active_ecolor", "gui_active_hcolor": ")" + m +
           R"(gui_active_hcolor", "gui_active_chara": ")" + m +
           R"(gui_active_chara", "gui_active_pillow": ")" + m + R"(gui_active_pillow"}],
     "children": [
      {"name": "gui_credits", "active": false, "children": [)" +
           label_under("gui_header", "gui_text") + R"(]},
      {"name": "gui_lang_menu", "active": false},
      {"name": "gui_sett_menu", "active": false},
      {"name": "gui_sett_btn", "children": [)" +
           text_child("gui_text") + R"(]},
      {"name": "gui_main_menu", "children": [)" +
           label_under("gui_title_version", "gui_text") + "," +
           label_under("btn_new_game", "gui_text") + "," +
           label_under("btn_load_game", "gui_text") + "," +
           label_under("btn_achievements", "gui_text") + "," +
           label_under("btn_credits", "gui_text") + "," + label_under("btn_quit", "gui_text") +
           R"(]},
      {"name": "gui_achievements", "active": false, "children": [)" +
           label_under("gui_header", "gui_text") + "," + cells + R"(]},
      {"name": "gui_close", "active": false},
      {"name": "gui_create", "active": false, "children": [)" +
           name_box("gui_cname", "Taro") + R"(]},
      {"name": "gui_create_chara", "active": false, "children": [)" +
           name_box("gui_cname_chara", "Hana") + R"(]},
      {"name": "gui_create_menu", "active": false, "components": [{"type": "rect_transform"}], "children": [
        {"name": "create_girl"}, {"name": "create_pillow"},)" +
           marker("gui_active_body", 46) + "," + marker("gui_active_eyes", 46) + "," +
           marker("gui_active_hair", 46) + "," + marker("gui_active_ecolor", 46) + "," +
           marker("gui_active_hcolor", 46) + "," + marker("gui_active_chara", 96) + "," +
           marker("gui_active_pillow", -96) + R"(]},
      {"name": "gui_pre", "active": false, "children": [)" +
           label_under("gui_header", "gui_text") + "," + label_under("gui_mode0", "gui_text") +
           "," + label_under("gui_mode2", "gui_text") + "," + text_child("gui_desc") + "," +
           marker("gui_select", 0) + R"(]}
     ]})";
}

// Works on a copy, so full_rig_json keeps its bare gui_title for the other fixtures.
inline std::string title_rig_json() {
    std::string rig = full_rig_json;
    const std::string placeholder =
        R"({"name": "gui_title", "active": false, "components": [{"type": "cs_gui_title"}]})";
    // The placeholder must match the rig text character for character. If that entry is edited
    // there and not here, find() returns npos and replace() throws std::out_of_range, which fails
    // every test of this fixture in SetUp().
    rig.replace(rig.find(placeholder), placeholder.size(), title_panel_json());
    return rig;
}

// The start scene's stands; the camera is the rig's main camera.
inline const char* stands_json = R"({"objects": [
  {"name": "camera_main", "components": [{"type": "cs_camera"}]},
  {"name": "obj_base", "position": [0, 0.5, 0], "rotation": [0, 30, 0], "children": [
    {"name": "obj_player", "position": [0, 3, 0], "components": [
       {"type": "rigidbody", "use_gravity": false}, {"type": "cs_body"},
       {"type": "cs_customize"}, {"type": "cs_clothes"}]},
    {"name": "ps_hexagon", "components": [{"type": "particle_system", "play_on_awake": false}]}]},
  {"name": "obj_base1", "position": [4, 0.25, 0], "rotation": [0, -30, 0], "children": [
    {"name": "npc_girl", "position": [0, 2, 0], "components": [
       {"type": "rigidbody", "use_gravity": false}, {"type": "cs_npc"},
       {"type": "cs_customize"}, {"type": "cs_clothes"}]},
    {"name": "npc_pillow", "children": [
       {"name": "mesh", "components": [{"type": "mesh_renderer", "mesh": "builtin/cube",
         "materials": [{"properties": {"_Color": "#ffffff"}}]}]}]},
    {"name": "ps_hexagon", "components": [{"type": "particle_system", "play_on_awake": false}]}]}
]})";

class TitleTest : public RigTest {
protected:
    void SetUp() override {
        RigTest::SetUp();
        spawn(stands_json);
        // root is pointed at the new tree before at() is used, since the lookups below have to
        // reach this title panel.
        root = &spawn(title_rig_json());
        m = root->get<cs_main>();
        title = at("gui_title").get<cs_gui_title>();
        create = at("gui_title").get<cs_gui_create>();
        cam = w().find("camera_main")->get<cs_camera>();
        cs_loader::level_to_load.clear();  // no trip pending, whatever an earlier test asked
    }

    // The result is dereferenced at once, so the name must exist in the world; the same goes for
    // the model lookups below.
    engine::object& stand(const char* name) { return *w().find(name); }
    // Models are looked up under their own stand, the player below obj_base and the girl and
    // pillow below obj_base1.
    engine::object& player_model() { return *stand("obj_base").find_child("obj_player"); }
    engine::object& girl_model() { return *stand("obj_base1").find_child("npc_girl"); }
    engine::object& pillow_model() { return *stand("obj_base1").find_child("npc_pillow"); }
    cs_customize& looks(engine::object& model) { return *model.get<cs_customize>(); }
    std::string label(const std::string& path) { return ui::text_of(&at(path)); }
    engine::input_field& field(const std::string& path) {
        return *at(path).get<engine::input_field>();
    }
    // The title as it stands after boot: the loader hands the start scene over.
    void open_title() { m->f_title_enable(); }

    // Filled in SetUp() and borrowed from the spawned objects, so they must not be deleted here or
    // used once those objects are destroyed.
    cs_main* m = nullptr;
    cs_gui_title* title = nullptr;
    cs_gui_create* create = nullptr;
    cs_camera* cam = nullptr;
};

}  // namespace game::testing
