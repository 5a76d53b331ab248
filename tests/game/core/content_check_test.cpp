// The content checker on a small pack (tests/fixtures/content_check/pack) that satisfies a
// small contract: it passes clean, and each kind of miss, made by one edit to a copy of the
// pack, is reported with its scene (or document) and path. The project's own contract is
// checked against the sample pack for mistakes of its own.
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/source_dir.h"
#include "engine/register_engine.h"
#include "engine/resource/resources.h"
#include "engine/scene/type_registry.h"
#include "game/core/content_check.h"
#include "game/registry.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Each test works on its own throwaway copy of the fixture pack. edit() damages one file in that
// copy, check() runs the checker on it against the fixture contract, and listing() turns the
// report into text for failure messages and for one direct search. SetUp has to run before edit()
// or check(), because the pack path is empty until then. Tests that need a fresh pack midway call
// TearDown and SetUp themselves, in that order.
class ContentCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both registrations go into a process-wide registry and run again for every test and
        // table row, so they have to tolerate being repeated.
        engine::register_engine_types(engine::type_registry::global());
        game::register_types(engine::type_registry::global());
        // Static, so the generator is seeded once per process and each later SetUp draws the next
        // number. Seeding it from the random device also keeps test processes running side by side
        // apart.
        static std::mt19937_64 names(std::random_device{}());
        pack = fs::temp_directory_path() / ("tuzk-content-check-" + std::to_string(names()));
        // No overwrite option is given, so copying onto files that already exist would throw. The
        // fresh directory name is what avoids that.
        fs::copy(fixtures / "pack", pack, fs::copy_options::recursive);
    }
    void TearDown() override {
        // With an error code, a failed removal does not throw. The error is dropped, and the worst
        // result is a directory left behind in the temp folder.
        std::error_code ec;
        fs::remove_all(pack, ec);
    }

    // Replaces the first `from` in the pack's file by `to`; false when the file lacks it.
    bool edit(const std::string& file, const std::string& from, const std::string& to) {
        std::ifstream in(pack / file);
        std::stringstream s;
        s << in.rdbuf();
        std::string text = s.str();
        const auto at = text.find(from);
        // A file that cannot be opened reads as empty text, so it ends here too, and nothing is
        // written.
        if (at == std::string::npos) return false;
        text.replace(at, from.size(), to);
        // The temporary stream is flushed and closed at the end of this statement, so a check that
        // follows reads the complete new text.
        std::ofstream(pack / file, std::ios::trunc) << text;
        return true;
    }

    content_check::report check() {
        return content_check::run(pack, fixtures / "contract/contract.json");
    }

    // One line per entry, as "where: path: what". The picture test searches this text, so the
    // format matters: where "documents", path "xml/items: 90001" and what "no picture item/i90001"
    // join into the string it looks for.
    static std::string listing(const content_check::report& r) {
        std::string out;
        for (const auto& m : r.misses) out += m.where + ": " + m.path + ": " + m.what + "\n";
        for (const auto& e : r.contract_errors) out += "contract: " + e + "\n";
        return out;
    }

    const fs::path fixtures = engine::source_dir() / "tests/fixtures/content_check";
    fs::path pack;
};

TEST_F(ContentCheckTest, TheSmallPackPassesCleanAndTheContentRootIsLeftAsItWas) {
    // The checker is handed another pack's directory, so the root is noted before the run to show
    // that it is the same afterwards.
    const fs::path root = engine::resources::content_root();
    const auto r = check();
    EXPECT_TRUE(r.clean()) << listing(r);
    EXPECT_EQ(engine::resources::content_root(), root);
}

TEST_F(ContentCheckTest, EachKindOfMissIsFoundWithItsSceneAndPath) {
    // In each row, `from` is matched as raw text, so its quotes and spacing must be exactly those
    // in the pack file, and an empty `to` deletes it. `where` and `path` must equal the miss's
    // own, while `what` need only occur in its message. An empty `path` expects a miss that names
    // no object, as with the absent 'map' spot.
    const struct {
        const char* file;
        const char* from;
        const char* to;
        const char* where;
        const char* path;
        const char* what;
    } cases[] = {
        {"scenes/scene_a.json", "\"trigger_bed\"", "\"trigger_bad\"", "scene_a", "trigger_bed",
         "missing object"},
        {"scenes/scene_a.json", "\"name\": \"trigger_bed\"",
         "\"name\": \"trigger_bed\", \"active\": false", "scene_a", "trigger_bed", "inactive"},
        {"scenes/scene_a.json", "\"tag_bench\"", "\"Untagged\"", "scene_a", "trigger_bed",
         "needs 'tag_bench'"},
        {"scenes/scene_a.json", "\"anim_ctrl\": \"anim/ctrl\", ", "", "scene_a", "obj_player",
         "cs_body.anim_ctrl is not set"},
        {"scenes/scene_a.json", "{\"type\": \"cs_body\",", "{\"type\": \"cs_chara\",", "scene_a",
         "obj_player", "missing component cs_body"},
        {"scenes/scene_a.json", "\"action\": \"map\"", "\"action\": \"bed\"", "scene_a", "",
         "no interaction spot of kind 'map'"},
        {"scenes/scene_a.json", "\"name\": \"trigger_map\"", "\"name\": \"spot\"", "town",
         "trigger_map", "no scene of the town holds it"},
        {"scenes/scene_a.json", "\"message\": \"hello\"", "\"message\": \"hullo\"", "scene_a",
         "xml/message", "no text key 'hullo'"},
        {"scenes/scene_a.json", "\"obj_player/obj_h_dummy\"", "\"obj_player/obj_h_dumy\"",
         "scene_a", "scenes/scene_a.json", "names no object"},
        {"scenes/scene_a.json", "\"templates/t_alert\"", "\"templates/t_alrt\"", "scene_a",
         "scenes/scene_a.json", "template 'templates/t_alrt' is missing"},
        {"scenes/scene_a.json", "{\"objects\"", "{\"objects\" oops", "scene_a",
         "scenes/scene_a.json", "not valid JSON"},
        {"scenes/boot.json", "\"gui_mess_text\"", "\"gui_mess_txt\"", "boot",
         "gui_main/gui_mess/gui_mess_text", "missing object"},
        {"templates/t_alert.json", "\"alert_img\"", "\"alert\"", "templates",
         "templates/t_alert/alert_img", "missing object"},
        {"templates/t_alert.json", "\"sprites/heart\"", "\"sprites/hart\"", "templates",
         "sprites/hart", "missing sprite (cs_ico_alert.spr_heart)"},
        {"anim/ctrl.json", "\"metarig|AAAIdle\"", "\"metarig|Idle\"", "animators", "anim/ctrl",
         "layer 0: no state 'metarig|AAAIdle'"},
        {"anim/ctrl.json", "\"idle_walk\": \"trigger\"", "\"idle_walk\": \"bool\"", "animators",
         "anim/ctrl", "no trigger parameter 'idle_walk'"},
        {"xml/system.xml", "<uid>newgame</uid>", "<uid>newgam</uid>", "documents", "xml/system",
         "no text key 'newgame'"},
        {"xml/system.xml", "<text>7</text>", "", "documents", "xml/system",
         "'weekday' has 6 text, needs 7"},
        {"xml/items.xml", "<uid>90001</uid>", "<uid>90002</uid>", "documents", "xml/items",
         "no item 90001"},
        {"xml/items.xml", "<name>Phone</name>", "", "documents", "xml/items: 90001", "no name"},
        {"xml/items.xml", "templates/t_phone", "templates/t_phon", "documents", "xml/items: 90001",
         "model 'templates/t_phon' is missing"},
        {"xml/items.xml", "templates/t_phone", "templates/t_alert", "documents", "xml/items: 90001",
         "needs a model named t_phone"},
        {"xml/items.xml", "<file>templates/t_phone</file>", "", "resources",
         "collect/obj_box_small", "stand-in box"},
        {"xml/items.xml", "<price>500</price>", "<price>0</price>", "scene_a", "scenes/scene_a",
         "a shop sells 90001, which has no price"},
        {"scenes/scene_a.json", "[\"90001\"", "[\"90005/100\"", "scene_a", "scenes/scene_a",
         "a shop sells 90005, which no document holds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.from + " -> " + c.to);
        // Every row starts from an undamaged pack, so edits do not pile up. The removal comes
        // first because SetUp overwrites the path, after which the old copy could no longer be
        // found.
        TearDown();
        SetUp();
        // If the pack changes and a row's text is gone, the test stops here instead of blaming the
        // checker for a miss that was never provoked.
        ASSERT_TRUE(edit(c.file, c.from, c.to));
        const auto r = check();
        bool found = false;
        // One edit may cause several misses, so the row asks only that the expected one is among
        // them.
        for (const auto& m : r.misses)
            found = found || (m.where == c.where && m.path == c.path &&
                              m.what.find(c.what) != std::string::npos);
        EXPECT_TRUE(found) << listing(r);
        // Damage to the pack must not be put down to the contract.
        EXPECT_TRUE(r.contract_errors.empty()) << listing(r);
    }
    // A picture removed from the pack.
    TearDown();
    SetUp();
    // edit() can only change text inside a file, so a missing file needs its own case.
    fs::remove(pack / "item/i90001.png");
    const std::string listed = listing(check());
    EXPECT_NE(listed.find("documents: xml/items: 90001: no picture item/i90001"), std::string::npos)
        << listed;
}

TEST_F(ContentCheckTest, AMistakeInTheContractIsSaidAsOneAndNotAsAMiss) {
    std::ifstream in(fixtures / "contract/contract.json");
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    const std::string field = "[\"anim_ctrl\"";
    // The text must occur in the fixture contract: a failed search gives npos, and replace would
    // then throw and fail the test.
    text.replace(text.find(field), field.size(), "[\"anim_ctl\"");
    // The altered contract goes into the temporary pack, so the fixture stays as it is and
    // TearDown removes the copy.
    const fs::path contract = pack / "contract.json";
    std::ofstream(contract) << text;
    // Called directly, since check() is tied to the fixture contract.
    const auto r = content_check::run(pack, contract);
    EXPECT_TRUE(r.misses.empty()) << listing(r);
    ASSERT_EQ(r.contract_errors.size(), 1u) << listing(r);
    EXPECT_EQ(r.contract_errors.front(), "cs_body has no field anim_ctl");
    // An entry of the wrong shape stops the check with a contract error, not an exception.
    const std::string count = "{\"text\": 7}";
    text.replace(text.find(count), count.size(), "{\"text\": \"seven\"}");
    // The text still carries the misspelt field from above, so that error may be reported again.
    // This is why the assertions below look at the last error and do not count them.
    std::ofstream(contract, std::ios::trunc) << text;
    const auto odd = content_check::run(pack, contract);
    ASSERT_FALSE(odd.contract_errors.empty());
    EXPECT_NE(odd.contract_errors.back().find("cannot be read"), std::string::npos) << listing(odd);
}

TEST_F(ContentCheckTest, TheGamesContractNamesOnlyTypesAndFieldsTheGameHas) {
    // Misses in the sample pack do not fail this test. Only contract errors do, though the listing
    // prints both.
    const auto r =
        content_check::run(engine::source_dir() / "content", content_check::default_contract());
    EXPECT_TRUE(r.contract_errors.empty()) << listing(r);
}

}  // namespace
}  // namespace game
