// One night of food ageing over the bag, the equipment and the racks; a trip to a scene that
// cannot be loaded.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/data/data_folder.h"
#include "engine/data/json_record.h"
#include "engine/testing/world_test.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/core/cs_save.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/ui_bridge.h"
#include "tests/game/core/loader_fixture.h"

namespace game {
namespace {

class CsLoaderTest : public engine::world_test {};

TEST_F(CsLoaderTest, FoodLosesThirtyFreshnessANightDownToTen) {
    // An item reads id/freshness/count. Freshness counts as 100 when absent, so "33008" becomes
    // 70, and its missing count is filled in per item: 3, 5 or 3 here. 25 - 30 stops at 10, and an
    // unreadable freshness also ends at 10. The rewrite keeps only three fields, so "/note" is
    // lost. "90700/40" and the empty slot "0" do not age.
    const struct {
        const char* before;
        const char* after;
    } rows[] = {
        {"33008", "33008/70/3"},
        {"33008/40/2", "33008/10/2"},
        {"33008/10/2", "33008/10/2"},
        {"32201", "32201/70/5"},
        {"30001/100/1/note", "30001/70/1"},
        {"31002/25", "31002/10/3"},
        {"90700/40", "90700/40"},
        {"0", "0"},
        {"33008/x/2", "33008/10/2"},
    };
    for (const auto& r : rows) {
        std::vector<std::string> slots{r.before};
        EXPECT_EQ(cs_loader::f_food_corrupt(slots, -1)[0], r.after) << r.before;
    }
}

TEST_F(CsLoaderTest, ACoolingCabinetAgesOnlyTheFirstSlotOfItsRack) {
    // A rack's cabinet is the house entry with the same number. 94301 in entry 4 cools and 94407
    // in entry 5 does not, so of three equal items rack 4 ages one and rack 5 at least the first
    // two.
    cs_main::storage.house[4] = "94301";
    cs_main::storage.house[5] = "94407";
    for (int rack : {4, 5}) {
        std::vector<std::string> items{"33008", "33008", "33008"};
        // The return value is not needed here, since the function changes the passed list itself.
        cs_loader::f_food_corrupt(items, rack);
        EXPECT_EQ(items[0], "33008/70/3") << rack;
        EXPECT_EQ(items[1], rack == 4 ? "33008" : "33008/70/3") << rack;
    }
}

// Adds to the loader fixture what a failed trip must show and must spare: a notice panel that
// survives the change of scene, and a snapshot of the stored files.
class CsLoaderTravelTest : public testing::LoaderTest {
protected:
    // The notice panel of the message box, on a root kept across loads as the rig's is.
    void add_message_box() {
        engine::object& box = spawn(R"({"name": "gui_notes", "children": [
            {"name": "gui_mess", "components": [{"type": "cs_message", "gui_req": "gui_notes/gui_req"}]},
            {"name": "gui_req", "active": false, "children": [
               {"name": "gui_req_text", "components": [{"type": "text"}]},
               {"name": "gui_req_ok", "components": [{"type": "rect_transform"}]},
               {"name": "gui_req_cancel"}]}]})");
        w().keep_across_loads(box);
    }
    engine::object* notice_panel() { return find("gui_notes/gui_req"); }
    // Every file of the data folder with its bytes.
    std::map<std::string, std::string> stored() {
        // Path and bytes together make a file that was added, removed or altered show up as a
        // difference.
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(data_dir)) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            files[e.path().string()] = {std::istreambuf_iterator<char>(in), {}};
        }
        return files;
    }
};

TEST_F(CsLoaderTravelTest, ASceneThatFailsToLoadReturnsToTheTitleWithANotice) {
    boot();
    add_message_box();
    // Puts a real save in slot 1 before the snapshot, so there is something that a failed trip
    // could damage.
    engine::data_folder::write_text(cs_save::slot_file(1), engine::json::to_text(cs_main::player));
    const auto before = stored();
    // Both scenes run in the same world: the second failure starts from the title to which the
    // first one returned, and the files must still match the one snapshot.
    for (const std::string scene : {"scene_gone", "scene_broken"}) {
        expect_error(scene);
        ASSERT_TRUE(travel(scene, 400)) << scene;
        EXPECT_TRUE(w().is_scene_loaded("scene_start")) << scene;
        ASSERT_NE(notice_panel(), nullptr) << scene;
        EXPECT_EQ(ui::text_of(notice_panel()->find_child("gui_req_text")),
                  cs_message::f_gui_string("badscene"));
        EXPECT_EQ(cs_main::req_action, "notify");
        EXPECT_TRUE(logged_containing("scenes/" + scene + ".json; back to the title")) << scene;
        EXPECT_EQ(stored(), before) << scene;
        // Hides the first notice before the next trip, so the panel does not stay open over the
        // scenes that follow.
        notice_panel()->set_active(false);
    }
    // The next trip is an ordinary one.
    ASSERT_TRUE(travel("scene_park"));
    EXPECT_TRUE(w().is_scene_loaded("scene_park"));
    EXPECT_NE(find("obj_player"), nullptr);
}

}  // namespace
}  // namespace game
