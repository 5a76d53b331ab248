// The sample pack's town scenes and rig templates: each scene loads cleanly and holds what the
// loader, the night and the endings look up, and the rig templates boot into the title.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/registry.h"

namespace game {
namespace {

// Loads the real content directory into a test world and checks it in two ways: objects are looked
// up by name path, and clean() searches the log for complaints. Types are registered in SetUp
// before any scene or template is loaded, since an unregistered component would not be recognised.
// The scene test keeps one rig for all its loads, while the other two spawn the rig templates
// directly.
class ContentScenesTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
        use_content("content");
    }
    bool clean() {
        // The phrases are matched anywhere in a line, and the space after "bad" keeps longer words
        // that begin with it from counting. The first hit is reported with its full line, and the
        // caller adds which scene it was.
        for (const std::string& line : logged())
            for (const char* bad : {"unknown component", "names no object", "is missing",
                                    "has no child", "has no component", "bad "})
                if (line.find(bad) != std::string::npos) {
                    ADD_FAILURE() << line;
                    return false;
                }
        return true;
    }
};

TEST_F(ContentScenesTest, EveryTownSceneLoadsCleanlyWithWhatTheGameLooksUp) {
    // A path fixes the nesting as well as the name: trigger_pillow has to sit under trigger_bed,
    // which sits under obj_bed.
    const struct {
        const char* scene;
        std::vector<std::string> paths;
    } rows[] = {
        {"scene_start", {"obj_base/obj_player", "obj_base1/npc_girl", "obj_base/ps_hexagon"}},
        {"scene_intro",
         {"obj_player", "obj_chara", "obj_intro", "obj_rail_block0/Sakura", "obj_rail_block6",
          "obj_carriage/trigger_train", "obj_carriage/trigger_intro", "obj_audio", "dir_light"}},
        {"scene_apart",
         {"obj_player", "obj_chara", "obj_bed/trigger_bed/trigger_pillow", "obj_cam_night",
          "house_array/obj_spawn_top35", "obj_table/trigger_table/trigger_cspot", "trigger_map",
          "obj_audio"}},
        {"scene_school",
         {"obj_player", "trigger_final", "trigger_date", "npc_creator", "trigger_map"}},
        {"scene_jinja", {"obj_player", "bonfire_parent", "obj_suzu", "obj_bus", "npc_creator"}},
        {"scene_park", {"obj_player", "obj_pool", "trigger_map"}},
        {"scene_akihabara", {"obj_player", "obj_floor2", "trigger_map"}},
    };
    // The rig stays across loads, as in play: scene controls bind to its manager.
    ASSERT_TRUE(load_scene("boot"));
    step_frames(1);
    // After 9:00, when the shrine's bus has not been sent away.
    cs_main::player.timecount = 9.5f;
    for (const auto& r : rows) {
        // A scene that fails to load ends the test, but absent objects are only noted, so one run
        // lists them all.
        ASSERT_TRUE(load_scene(r.scene)) << r.scene;
        // The frame runs before the checks so that anything logged during it is also seen by
        // clean().
        step_frames(1);
        for (const std::string& p : r.paths)
            EXPECT_NE(w().find(p), nullptr) << r.scene << ": " << p;
        EXPECT_TRUE(clean()) << r.scene;
    }
    // Objects the endings switch on are reached through their parents.
    ASSERT_TRUE(load_scene("scene_jinja"));
    // The result of find() is used without a check, relying on the scene_jinja row above having
    // already looked for bonfire_parent. The same goes for trigger_final and the scene_school row
    // further down.
    engine::object* bonfire = w().find("bonfire_parent")->find_child("bonfire");
    ASSERT_NE(bonfire, nullptr);
    EXPECT_NE(bonfire->find_child("player_cspot"), nullptr);
    EXPECT_NE(bonfire->find_child("pf_pillow"), nullptr);
    ASSERT_TRUE(load_scene("scene_school"));
    engine::object* final_spot = w().find("trigger_final");
    EXPECT_NE(final_spot->find_child("player_block"), nullptr);
    EXPECT_NE(final_spot->find_child("pf_pillow"), nullptr);
    // A lookup by name gives a single object, so the two spots that share this name are counted
    // over the scene roots. Each comparison adds 1 or 0.
    int dates = 0;
    for (engine::object* o : w().roots()) dates += o->name == "trigger_date";
    EXPECT_EQ(dates, 2);
}

TEST_F(ContentScenesTest, TheRigTemplatesBootIntoTheTitle) {
    // The override wires the loader to the other templates by name. sky_dome and main_camera are
    // listed after the loader, so names have to be resolved once the whole list exists.
    spawn(R"({"objects": [
      {"template": "templates/rig/gui_main"},
      {"template": "templates/rig/loader", "override": [{"path": "", "type": "cs_loader",
         "gui_main": "gui_main", "sky_dome": "sky_dome", "camera_main": "main_camera",
         "gui_game_end": "gui_main/gui_misc/gui_game_end"}]},
      {"template": "templates/rig/sky_dome"},
      {"template": "templates/rig/main_camera"}]})");
    auto* loader = w().find("loader")->get<cs_loader>();
    // gui_loading is not in the override, so that reference has to come from the loader template
    // itself.
    ASSERT_TRUE(loader->gui_main && loader->sky_dome && loader->camera_main && loader->gui_loading);
    // Both conditions are needed, as the scene can be loaded while the loading screen is still up.
    // The alpha is compared exactly, so it has to land on -1 and not merely near it.
    ASSERT_TRUE(run_until(
        [&] { return w().is_scene_loaded("scene_start") && loader->gui_loading_alpha == -1.0f; },
        120));
    EXPECT_EQ(cs_loader::flag_title, 1);
    // These four were spawned before the title scene was loaded, so finding them now shows that
    // they outlived the change of scene.
    for (const char* kept : {"loader", "gui_main", "sky_dome", "main_camera"})
        EXPECT_NE(w().find(kept), nullptr) << kept;
}

TEST_F(ContentScenesTest, TheMapAndEndPanelTemplatesCarryTheirControls) {
    spawn(R"({"objects": [{"template": "templates/rig/gui_map", "active": true},
                          {"template": "templates/rig/gui_game_end"}]})");
    engine::object* map = w().find("gui_map");
    ASSERT_NE(map, nullptr);
    for (const char* b :
         {"obj_btn_home", "obj_btn_school", "obj_btn_jinja", "obj_btn_park", "obj_btn_akihabara"})
        EXPECT_NE(map->find_child(b), nullptr) << b;
    // gui_game_end is not looked up by name, so this log check is the only one that covers it.
    EXPECT_TRUE(clean());
}

}  // namespace
}  // namespace game
