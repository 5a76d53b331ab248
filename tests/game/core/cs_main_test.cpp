/*
 * Tests the main manager's start-up and its look-ups for item names, weekdays, translation
 * statistics and interface strings. Most tests start the game on a small rig and then change
 * static fields such as the language or the day count before asking again. Two build their root by
 * hand, one with missing and broken documents and one with the real content pack. The manager's
 * data is static, so start-up has to fill it once and leave it alone afterwards.
 */
#include "game/core/cs_main.h"

#include <gtest/gtest.h>

#include "engine/resource/resources.h"
#include "game/dialogue/ui_bridge.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

class CsMainTest : public testing::GameTest {};

TEST_F(CsMainTest, AFreshManagerWaitsForStartUpThenHoldsTheRoster) {
    // These fields are static and can be read before a manager exists; they show the values that
    // start-up then replaces.
    EXPECT_EQ(cs_main::gui_state, "disable");
    EXPECT_EQ(cs_main::req_action, "none");
    EXPECT_EQ(cs_main::vr, 0);
    EXPECT_FALSE(cs_main::gui_ref);
    for (const auto& g : cs_main::girls) EXPECT_EQ(g.name, "Nobody");

    cs_main& m = start();
    EXPECT_EQ(cs_main::gui_ref.get(), root);
    EXPECT_EQ(cs_message::obj_ref.get(), root->find_child("gui_mess"));
    EXPECT_TRUE(m.gui_req);  // found inside the group made active for the look-up

    const auto& kyoko = cs_main::girls[3];
    EXPECT_EQ(kyoko.name, "Kyoko");
    EXPECT_EQ(kyoko.hair, "medium1");
    EXPECT_EQ(kyoko.hcolor, "black");
    EXPECT_EQ(kyoko.eyes, 12);
    EXPECT_EQ(kyoko.mouth, 15);
    EXPECT_EQ(kyoko.bscale, 0.1f);
    EXPECT_EQ(kyoko.message, "npcshy");
    EXPECT_EQ(kyoko.skillreq[1], 30);
    // The worn outfit starts out equal to bequip. Slots without a record, such as 0 and 7, keep
    // the name Nobody.
    EXPECT_EQ(kyoko.equip, kyoko.bequip);
    EXPECT_EQ(cs_main::girls[8].name, "dakimakura");
    EXPECT_EQ(cs_main::girls[8].equip[0], "11008");  // the record's own outfit
    EXPECT_EQ(cs_main::girls[0].name, "Nobody");
    EXPECT_EQ(cs_main::girls[7].name, "Nobody");
    EXPECT_EQ(cs_main::girls[9].message, "randtalk");
    EXPECT_EQ(cs_main::recipes.size(), 4u);
    EXPECT_EQ(cs_main::storage.racks[34].items[19], "0");
}

TEST_F(CsMainTest, StartsOnlyOncePerProcess) {
    start();
    // The changed name acts as a marker: a second start-up would load the roster again and
    // overwrite it, and would also point gui_ref at the second root.
    cs_main::girls[3].name = "changed";
    cs_main& second = *spawn(testing::rig_json).get<cs_main>();
    second.f_initialize();
    EXPECT_EQ(cs_main::girls[3].name, "changed");
    EXPECT_EQ(cs_main::gui_ref.get(), root);
}

TEST_F(CsMainTest, ItemNamesAndDescriptionsByDocumentAndLanguage) {
    cs_main& m = start();
    // The first digit chooses the document and the first five characters form the id, which must
    // be digits: "9000" is too short and "abcde" is not a number, so both read "...". A missing
    // translation falls back to English, for the name and the description separately.
    struct item_case {
        const char* lang;
        const char* value;
        bool desc;
        const char* expected;
    } cases[] = {
        {"en", "90001", false, "Phone"},
        {"en", "90001/0/3/a note", false, "Phone"},  // an item_value: the first five characters
        {"en", "90008", true, "Every dish you know."},
        {"en", "10008", false, "Plain briefs"},
        {"en", "30001", false, "Cola"},
        {"en", "20001", false, "Odd socks"},  // any other first digit: the clothes
        {"en", "60005", false, "Striped shirt"},
        {"en", "50003", false, "..."},  // no name at all
        {"en", "50003", true, "A hat nobody named."},
        {"en", "99999", false, "..."},  // no such item
        {"ja", "90001", false, "スマホ"},
        {"ja", "90001", true, "電話と写真と時計。"},
        {"ja", "60005", true, "Blue and white stripes."},  // untranslated element falls back
        {"ja", "80002", false, "Pleated skirt"},
        {"xx", "90001", false, "Phone"},  // a language the language document does not list
        {"en", "", false, "..."},
        {"en", "9", false, "..."},
        {"en", "9']|//*", false, "..."},  // never reaches a query
        {"en", "abcde", false, "..."},
        {"en", "9000", false, "..."},
    };
    for (const auto& c : cases) {
        // The language is read at the time of the call, so setting the field is enough and nothing
        // has to be reloaded.
        cs_main::sett.lang = c.lang;
        const std::string got = c.desc ? m.f_item_desc(c.value) : m.f_item_name(c.value);
        EXPECT_EQ(got, c.expected) << c.lang << " " << c.value;
    }
}

TEST_F(CsMainTest, WeekdaysRunFromDayOneAndNameThemselvesInTheLanguage) {
    // The weekday is (day - 1) modulo 7, plus 1, with the remainder kept non-negative. Day 8 gives
    // 7 mod 7 + 1 = 1. Day -8 gives -9, which C++ reduces to -2; adding 7 makes 5, so the weekday
    // is 6.
    const std::pair<int, int> days[] = {{1, 1}, {6, 6},  {7, 7},  {8, 1}, {14, 7},
                                        {0, 7}, {-1, 6}, {-7, 7}, {-8, 6}};
    for (auto [day, weekday] : days) {
        cs_main::player.daycount = day;
        EXPECT_EQ(cs_main::f_check_weekday(), weekday) << day;
    }

    cs_main& m = start();
    cs_main::player.daycount = 10;  // weekday 3
    const std::pair<const char*, const char*> names[] = {
        {"en", "Wednesday"}, {"ja", "水"}, {"de", "Wednesday"}, {"xx", "Wednesday"}};
    for (auto [lang, name] : names) {
        cs_main::sett.lang = lang;
        EXPECT_EQ(m.f_weekday_update(), name) << lang;
    }
    // The call also writes the name to the phone's label, which still holds the result of the last
    // language tried.
    EXPECT_EQ(ui::text_of(&at("gui_phone/gui_time/gui_weekday")), "Wednesday");

    // Resetting a pugixml document destroys its nodes, so the index must be rebuilt before the
    // next look-up.
    cs_main::xml_system.reset();
    cs_main::reindex(cs_main::data_doc::system);
    EXPECT_EQ(m.f_weekday_update(), "...");
}

TEST_F(CsMainTest, LanguageStatistics) {
    cs_main& m = start();
    EXPECT_EQ(m.f_lang_stats("ja"), "12.5%");
    // A language without an entry gives "error", and so does a code containing quotes and
    // brackets.
    EXPECT_EQ(m.f_lang_stats("zz"), "error");
    EXPECT_EQ(m.f_lang_stats("j']|//*['"), "error");
    EXPECT_EQ(m.f_lang_full("en"), "100%");
    // Items: 2 names, 2 texts, 1 ja name and 1 ja text; the topic documents that parse add
    // 1 text, 2 choices and 2 replies each.
    EXPECT_EQ(m.f_lang_full("ja"), "4.55%");
}

TEST_F(CsMainTest, MissingOrBrokenDocumentsReadAsNotFound) {
    // The root is made by hand because start() would use the complete rig. This one sets the item
    // index and a message index that does not parse, and leaves the others unset.
    root = &spawn(R"({"name": "gui_main", "components": [{"type": "cs_main",
                     "item_index": "xml/items", "message_index": "XML/talk_broken"}]})");
    cs_main& m = *root->get<cs_main>();
    EXPECT_EQ(cs_main::gui_ref.get(), root);  // the game still starts
    EXPECT_EQ(m.f_item_name("90001"), "Phone");
    // Food ids find nothing because food_index is unset, while the items beside them still work.
    // Strings answer "error" and names "..." instead of stopping the game.
    EXPECT_EQ(m.f_item_name("30001"), "...");
    EXPECT_EQ(cs_message::f_gui_string("quitreq"), "error");
    EXPECT_EQ(m.f_weekday_update(), "...");
    EXPECT_TRUE(logged_containing("food_index is not set"));
    EXPECT_TRUE(logged_containing("talk_broken"));
    EXPECT_TRUE(cs_main::recipes.empty());
}

// The interface root of the content pack, as the boot scene holds it.
TEST_F(CsMainTest, TheSamplePackRigStartsTheGame) {
    // The content folder has to be chosen before the template is loaded from it.
    use_content("content");
    engine::object* tmpl = engine::resources::load_template("templates/rig/gui_main");
    ASSERT_NE(tmpl, nullptr);
    root = w().instantiate(*tmpl);
    cs_main& m = *root->get<cs_main>();
    // Every logged line counts as a failure, so the pack must start without a single message. The
    // check comes right after start-up, before later calls could log anything.
    for (const std::string& line : logged()) ADD_FAILURE() << "start-up logged: " << line;
    EXPECT_EQ(cs_main::gui_ref.get(), root);
    EXPECT_TRUE(m.gui_phone && m.gui_req && m.gui_announce && m.gui_skillreq && m.gui_game_end);
    EXPECT_FALSE(cs_main::mobile);
    EXPECT_EQ(ui::text_of(root->find_child("DEMO")), "version 1.0.1");
    EXPECT_EQ(cs_main::recipes.size(), 16u);
    EXPECT_EQ(cs_main::girls[5].name, "Elke");
    // The favourite food is stored as an item id, so this also checks that the roster and the food
    // document agree.
    EXPECT_EQ(m.f_item_name(cs_main::girls[5].favfood[0]), "Orange juice");

    cs_main::sett.lang = "ja";
    EXPECT_EQ(m.f_item_name("90001"), "スマホ");
    EXPECT_EQ(m.f_item_name("90002"), "Camera");
    EXPECT_EQ(m.f_weekday_update(), "Monday");  // six Japanese names: the English list
    EXPECT_EQ(cs_message::f_gui_string("quitreq"), "タイトルに戻りますか？");
    EXPECT_EQ(m.f_lang_stats("ja"), "4%");

    cs_main::gui_state = "none";
    cs_main::req_action = "quitreq";
    // The request opens from the "none" state and changes it to "request"; cancelling must bring
    // "none" back and hide the window.
    cs_message::f_gui_req("quitreq", 2);
    EXPECT_EQ(cs_main::gui_state, "request");
    step_frames(1);
    EXPECT_TRUE(click("gui_main/gui_misc/gui_req/gui_req_cancel"));
    EXPECT_EQ(cs_main::gui_state, "none");
    EXPECT_FALSE(m.gui_req->active_self());

    // The topics are read after f_chara_build has run, and "music" must be among those of girl 9,
    // in any position.
    m.f_chara_build();
    EXPECT_TRUE(std::find(cs_main::girls[9].topics.begin(), cs_main::girls[9].topics.end(),
                          "music") != cs_main::girls[9].topics.end());
}

}  // namespace
}  // namespace game
