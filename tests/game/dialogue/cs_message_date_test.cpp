/*
 * Plays dates through the message box: request, walk to the spot, questions, score, closing line
 * and release of the companion. DateTest writes topic documents into a copied content folder,
 * starts the rig, then places player, companion and spot. Its helpers carry the box from "load" to
 * "choice" to "reply", waiting out the input cooldown between presses. InviteTest adds a girl and
 * a requirement panel to test how skills decide an invitation, and the last tests drive the ending
 * confession through the same box. Player, partner and interface state are statics, so table rows
 * must reset what earlier rows changed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/source_dir.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/companion/cs_chara.h"
#include "game/companion/cs_pillow.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/cs_ref.h"
#include "game/dialogue/text_lookup.h"
#include "game/dialogue/ui_bridge.h"
#include "game/interaction/cs_action.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"
#include "game/town/cs_npc.h"
#include "tests/game/core/rig_fixture.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::object;

// A topic-document item: her line, two answers, two replies, two reactions.
std::string item(const std::string& text, const std::string& first_reaction,
                 const std::string& second_reaction = "std/0") {
    // A reaction reads expression/score: "happy/2" makes her look happy and adds 2 to the running
    // score of the date. The default "std/0" for the second answer changes no score.
    return "<item><text>" + text +
           "</text><choice>Yes</choice><choice>No</choice><reply>Reply one.</reply>"
           "<reply>Reply two.</reply><reaction>" +
           first_reaction + "</reaction><reaction>" + second_reaction + "</reaction></item>";
}

// The [[]] choices are filled in by f_food_guess when the question is asked. The first reply and
// reaction belong to the right answer (+3), the second to the wrong one (-2), and the uid names
// the kind of favourite asked about.
const char* favfood_xml = R"(<index>
  <item><uid>favoritesnack</uid><text>Which snack?</text><choice>[[]]</choice><choice>[[]]</choice>
    <reply>Right!</reply><reply>Wrong.</reply><reaction>happy/3</reaction><reaction>angry/-2</reaction></item>
  <item><uid>favoritedrink</uid><text>Which drink?</text><choice>[[]]</choice><choice>[[]]</choice>
    <reply>Right!</reply><reply>Wrong.</reply><reaction>happy/3</reaction><reaction>angry/-2</reaction></item>
  <item><uid>favoritefood</uid><text>Which dish?</text><choice>[[]]</choice><choice>[[]]</choice>
    <reply>Right!</reply><reply>Wrong.</reply><reaction>happy/3</reaction><reaction>angry/-2</reaction></item>
  <item><uid>favoriteicecream</uid><text>Which ice?</text><choice>[[]]</choice><choice>[[]]</choice>
    <reply>Right!</reply><reply>Wrong.</reply><reaction>happy/3</reaction><reaction>angry/-2</reaction></item>
</index>)";

// The rig over a copy of the test content whose topic folder each test writes itself, with the
// avatar, the companion (partner 2, Mio, in the story) and a date spot costing 2 stamina.
class DateTest : public testing::RigTest {
protected:
    void SetUp() override {
        RigTest::SetUp();
        content = data_dir / "content";
        fs::copy(engine::source_dir() / "tests/fixtures/game", content,
                 fs::copy_options::recursive);
        // The copied topics are removed so that the topic list depends on nothing but what the
        // test writes. The favourite-food document is put back at once, because the date looks for
        // it by name.
        fs::remove_all(content / "XML");
        fs::create_directories(content / "XML");
        topic("xml-favfood", favfood_xml);
        // The content folder has to be chosen before start() builds the game from it.
        use_content(content);
        m = &start();
        cs_main::player.mode = 2;
        cs_main::player.gfref = 2;
        cs_main::player.pname = "Haru";
        cs_main::player.skills[3] = 10;
        cs_main::girls[2].name = "Mio";
        cs_main::girls[2].topics = {"music"};
        // With no favourites the food step is listed but never asked, so a test without favourites
        // gets its score from its own topics alone.
        cs_main::girls[2].favfood.clear();
        player = &spawn(R"({"name": "obj_player", "components": [{"type": "cs_body"},
                           {"type": "cs_customize"}]})");
        chara = &spawn(R"({"name": "obj_chara", "position": [5, 0.5, 5], "components": [
                          {"type": "cs_chara"}, {"type": "cs_customize"},
                          {"type": "animator", "controller": "companion/chara_poses"},
                          {"type": "rigidbody", "use_gravity": false}]})");
        spot = &spawn(R"({"name": "trigger_date", "position": [0, 0, 0], "components": [
                         {"type": "box_collider", "is_trigger": true},
                         {"type": "cs_action", "action": "date", "stamina": 2}],
                         "children": [{"name": "trigger_cspot", "position": [1, 0, 2]}]})");
        camera = &spawn(R"({"name": "main_camera", "components": [{"type": "cs_camera"}]})");
        m->obj_player = engine::ref<object>(player);
        m->obj_chara = engine::ref<object>(chara);
        // The spot is where the date is held and whose trigger is switched off meanwhile. The
        // child at (1, 0, 2) is the place she is put on if she has not arrived in time.
        cs_main::date_spot = engine::ref<object>(spot);
        cs_main::walk_spot = engine::ref<object>(spot->find_child("trigger_cspot"));
        box().obj_chara = engine::ref<object>(chara);
        box().obj_player = engine::ref<object>(player);
    }

    void topic(const std::string& name, const std::string& body) {
        std::ofstream(content / "XML" / (name + ".xml")) << body;
    }
    void topic_items(const std::string& name, const std::string& items) {
        topic(name, "<index>" + items + "</index>");
    }

    // The request's yes, as the request panel gives it.
    void ask_for_date() {
        cs_main::req_action = "datereq";
        cs_main::gui_state = "request";
        m->f_req_confirm();
    }
    // Lets the box's cooldown run out.
    void settle() { step_seconds(0.24f); }
    std::string text() { return ui::text_of(&at("gui_mess/gui_mess_text")); }
    std::string name_label() { return ui::text_of(&at("gui_mess/gui_mess_name")); }
    // Reads the expected line from the message document itself, so the tests check which line was
    // picked and do not depend on its wording.
    std::string line_of(const char* key) {
        return text_lookup::inner_text(
            cs_main::index(cs_main::data_doc::message).find(key).child("text"));
    }
    // On from the shown line or reply to the next answers, then the chosen answer's reply.
    // False when the step showed no answers or the closing line came.
    bool answer(int choice) {
        // Works from either state a step can be in. After a reply, one confirm loads the next step
        // or the closing line; the count test then tells whether the steps have run out. From
        // "load", a second confirm brings up the answers. A step with fewer than two answers moves
        // on instead of reaching "choice", and that gives false without a reply being counted.
        settle();
        if (box().date_step == "reply") {
            box().f_message_confirm();
            settle();
        }
        if (box().xml_talk_count >= static_cast<int>(box().xml_talk_array.size())) return false;
        if (box().date_step == "load") box().f_message_confirm();
        if (box().date_step != "choice") return false;
        settle();
        if (choice == 1)
            box().f_choice2();
        else
            box().f_choice1();
        box().f_step_reply();
        return true;
    }
    // Answers every step with `choice` until the closing line; the number of replies.
    int talk_through(int choice) {
        int replies = 0;
        // The guard ends the loop after 30 rounds, so a box that stops advancing fails the
        // caller's count and does not hang the run. Rounds without answers are not counted as
        // replies.
        for (int guard = 0;
             guard < 30 && box().xml_talk_count < static_cast<int>(box().xml_talk_array.size());
             ++guard)
            if (answer(choice)) ++replies;
        return replies;
    }
    void finish() {
        settle();
        box().f_message_confirm();
    }
    // The trigger of the spot is disabled while a date is on, so that it cannot be used again, and
    // must be enabled once the date ends in whatever way.
    bool spot_armed() { return spot->get<engine::box_collider>()->enabled(); }

    fs::path content;
    cs_main* m = nullptr;
    object* player = nullptr;
    object* chara = nullptr;
    object* spot = nullptr;
    object* camera = nullptr;
};

TEST_F(DateTest, ADateRunsFromTheRequestToAGoodEnd) {
    topic_items("talk_music", item("Do you like music?", "happy/2"));
    // The two branches hold their own replies and reactions. She has the topic "money", so branch
    // a applies here and the first answer scores 2.
    topic("ab_money-nomoney", R"(<index><item><text>Money?</text><choice>Spend</choice>
        <choice>Save</choice><a><reply>Fun!</reply><reply>Boring.</reply>
        <reaction>happy/2</reaction><reaction>std/-1</reaction></a><b><reply>No way.</reply>
        <reply>Smart.</reply><reaction>angry/-1</reaction><reaction>happy/2</reaction></b>
        </item></index>)");
    cs_main::girls[2].topics = {"music", "money"};
    cs_main::girls[2].score = 10.0f;
    cs_main::player.stamina = 20;
    cs_chara::behavior = "follow";

    ask_for_date();
    EXPECT_EQ(cs_chara::behavior, "walktospot");
    EXPECT_EQ(cs_main::gui_state, "date");
    EXPECT_TRUE(box().owner().active_self());
    EXPECT_FALSE(shown("gui_toolbar"));
    EXPECT_EQ(cs_camera::camera_lock, 7);
    EXPECT_EQ(camera->get<cs_camera>()->camera_target.get(), spot);

    // She is still walking after 2 s: 2 s more and she is put on her place.
    step_seconds(2.1f);
    EXPECT_EQ(cs_main::player.stamina, 20);
    step_seconds(2.0f);
    EXPECT_NE(chara->get<cs_chara>()->walk_target, engine::vec3(0.0f));  // sent onto her place
    EXPECT_EQ(cs_chara::behavior, "date");
    // The spot costs 2 stamina, charged when the talk starts and not when the date is agreed: 20
    // becomes 18.
    EXPECT_EQ(cs_main::player.stamina, 18);
    EXPECT_FALSE(spot_armed());
    EXPECT_FLOAT_EQ(chara->transform().position().x, 1.0f);
    EXPECT_FLOAT_EQ(chara->transform().position().z, 2.0f);
    EXPECT_TRUE(chara->get<engine::rigidbody>()->is_kinematic);
    // Her two topics plus the favourite-food step, which goes last.
    ASSERT_EQ(box().xml_talk_array.size(), 3u);
    EXPECT_EQ(box().xml_talk_array.back(), "xml-favfood");
    EXPECT_EQ(name_label(), "<color='#FF98B4FF'>Mio</color>");
    EXPECT_EQ(box().date_step, "load");

    // Answers carry the player's name; the reply is hers again.
    settle();
    box().f_message_confirm();
    EXPECT_EQ(box().date_step, "choice");
    EXPECT_EQ(name_label(), "Haru");
    EXPECT_TRUE(shown("gui_mess/gui_mess_choice1"));
    EXPECT_FALSE(shown("gui_mess/gui_mess_text"));
    settle();
    // No answer was picked with f_choice1 or f_choice2, so the first one counts. It scores 2 in
    // both topics, so the totals of 2 and then 4 hold whichever topic comes first.
    box().f_step_reply();
    EXPECT_EQ(box().date_step, "reply");
    EXPECT_EQ(name_label(), "<color='#FF98B4FF'>Mio</color>");
    EXPECT_EQ(box().tempscore, 2.0f);
    box().f_step_reply();  // a second press takes nothing more
    EXPECT_EQ(box().tempscore, 2.0f);

    // The other step, then no favourite to ask about: the closing line.
    EXPECT_EQ(talk_through(0), 1);
    EXPECT_EQ(box().tempscore, 4.0f);
    EXPECT_EQ(text(), line_of("dategood"));
    EXPECT_EQ(cs_main::gui_state, "date");

    finish();
    EXPECT_EQ(cs_main::gui_state, "none");
    EXPECT_FALSE(box().owner().active_self());
    EXPECT_TRUE(shown("gui_toolbar"));
    // The running score of 4 is applied when the closing line is confirmed, to her score (10 to
    // 14) and to the player's skill 3 (10 to 14), and is then cleared.
    EXPECT_EQ(cs_main::girls[2].score, 14.0f);
    EXPECT_EQ(cs_main::player.skills[3], 14);
    EXPECT_EQ(cs_chara::behavior, "follow");
    EXPECT_FALSE(chara->get<engine::rigidbody>()->is_kinematic);
    EXPECT_TRUE(spot_armed());
    EXPECT_FALSE(cs_main::date_spot);
    EXPECT_EQ(box().tempscore, 0.0f);
}

TEST_F(DateTest, TheCompanionDecidesWhetherTheTalkStarts) {
    topic_items("talk_music", item("Music?", "happy/1"));
    struct row {
        const char* behaviour_at_2s;  // what her director has made of "walktospot" by then
        float seconds;                // when the talk starts, 0 never
        const char* state;            // gui_state at 4.5 s
    } rows[] = {{"date", 2.0f, "date"}, {"follow", 0.0f, "none"}, {"walktospot", 4.0f, "date"}};
    // A filled xml_talk_array marks that the talk has started. It is checked at 2.1 s and the
    // state at 4.5 s, just after the two moments when the box looks at her behaviour: "date"
    // starts at the first, "walktospot" at the second, and "follow" gives the date up.
    for (const row& r : rows) {
        SCOPED_TRACE(r.behaviour_at_2s);
        cs_main::date_spot = engine::ref<object>(spot);
        cs_main::gui_state = "date";
        cs_chara::behavior = "walktospot";
        box().f_date_begin();
        step_seconds(1.9f);
        cs_chara::behavior = r.behaviour_at_2s;
        step_seconds(0.2f);
        EXPECT_EQ(box().xml_talk_array.empty(), r.seconds != 2.0f);
        step_seconds(2.4f);
        EXPECT_EQ(cs_main::gui_state, r.state);
        // A walk target is set when the box itself has to put her on her place, which happens in
        // the 4 s row and not when she got there in time.
        const bool sent = chara->get<cs_chara>()->walk_target != engine::vec3(0.0f);
        EXPECT_EQ(sent, r.seconds == 4.0f);
        // Breaks off the date of this row and empties the list by hand, so that the next row
        // starts with an empty list to test against.
        m->f_close_all();
        box().xml_talk_array.clear();
        step_frames(1);
    }
}

TEST_F(DateTest, WithoutAPlaceForHerTheDateEndsQuietly) {
    topic_items("talk_music", item("Music?", "happy/1"));
    cs_main::girls[2].score = 5.0f;
    cs_chara::behavior = "walktospot";
    box().f_date_begin();
    // Her place disappears after the date has begun, so the box finds out at 4 s, when it wants to
    // put her there. The date then closes without a closing line or a change of score, and the
    // spot can be used again.
    cs_main::walk_spot.reset();
    step_seconds(4.2f);
    EXPECT_EQ(cs_main::gui_state, "none");
    EXPECT_EQ(cs_main::girls[2].score, 5.0f);
    EXPECT_TRUE(spot_armed());
    EXPECT_TRUE(logged_containing("no place for the companion"));
}

TEST_F(DateTest, ThePillowTalksAtOnceAndTheFerrisWheelSeatToo) {
    topic_items("talk_music", item("Music?", "happy/1"));
    cs_main::player.gfref = 8;
    cs_main::girls[8].name = "Pillow";
    cs_main::girls[8].topics = {"music"};
    cs_main::player.equip[8] = "90201";
    object& pillow = spawn(R"({"name": "pf_pillow", "components": [{"type": "cs_pillow"}]})");
    pillow.set_parent(player, false);
    player->add<cs_clothes>().obj_hold = engine::ref<object>(&pillow);
    // No time is stepped between this call and the checks: for partner 8 there is no walk to wait
    // for. The talk list also lacks the food step, which this partner never gets.
    box().f_date_begin();
    EXPECT_EQ(cs_main::player.equip[8], "0");  // put down before the talk
    EXPECT_EQ(pillow.get<cs_pillow>()->mode, 1);
    EXPECT_EQ(cs_main::gui_state, "date");
    EXPECT_EQ(box().xml_talk_array, std::vector<std::string>{"talk_music"});
    EXPECT_EQ(name_label(), "<color='#FF98B4FF'>Pillow</color>");
    m->f_close_all();

    // In a gondola she stays seated afterwards.
    cs_main::player.gfref = 2;
    cs_main::player.equip[8] = "0";
    object& gondola = spawn(R"({"name": "gondola", "children": [{"name": "zoom_target"},
        {"name": "trigger_fw"}]})");
    // The seat's parent is the gondola, and the camera aims at the zoom_target found under it.
    // With her already seated, the request goes straight to the talk.
    cs_main::bench_spot = engine::ref<object>(gondola.find_child("trigger_fw"));
    chara->set_parent(&gondola);
    cs_chara::sit_state = 1;
    cs_main::gui_state = "request";
    cs_main::req_action = "datereqfw";
    m->f_req_confirm();
    EXPECT_EQ(cs_main::gui_state, "date");
    EXPECT_EQ(cs_chara::behavior, "date");
    EXPECT_EQ(camera->get<cs_camera>()->camera_target.get(), gondola.find_child("zoom_target"));
    talk_through(0);
    finish();
    // After a date on the ground she follows the player; after one in the gondola her behaviour
    // returns to "fw".
    EXPECT_EQ(cs_chara::behavior, "fw");
    EXPECT_EQ(cs_main::gui_state, "none");
}

TEST_F(DateTest, BreakingOffADateReleasesHerAndTheSpot) {
    topic_items("talk_music", item("Music?", "happy/1"));
    cs_main::girls[2].score = 5.0f;
    cs_chara::behavior = "date";
    box().f_date_begin();
    step_seconds(2.1f);
    // Makes sure the talk has really started and the spot is switched off, or the checks after the
    // break would prove nothing.
    ASSERT_FALSE(spot_armed());
    m->f_close_all();
    EXPECT_EQ(cs_chara::behavior, "follow");
    EXPECT_TRUE(spot_armed());
    EXPECT_FALSE(cs_main::date_spot);
    // The break takes 1 off her score directly, 5 to 4, apart from any score gathered in the
    // answers.
    EXPECT_EQ(cs_main::girls[2].score, 4.0f);  // the break costs 1
    EXPECT_EQ(text(), line_of("datebreak"));
}

TEST_F(DateTest, BreakingOffWhileSheWalksLeavesNothingPending) {
    topic_items("talk_music", item("Music?", "happy/1"));
    cs_chara::behavior = "walktospot";
    box().f_date_begin();
    // The first date is broken off at 1 s and the second begins at once. The first one's 2 s look
    // would fall 1 s into the second, and the second is broken off after 1.5 s, before its own
    // look. A wait that outlived its date would therefore act on the wrong one.
    step_seconds(1.0f);
    m->f_close_all();
    ASSERT_EQ(cs_main::gui_state, "message");
    cs_chara::behavior = "walktospot";  // her director sends her on
    box().f_date_begin();
    step_seconds(1.5f);
    m->f_close_all();  // the second one broken off too
    m->f_close_all();  // and its line read
    ASSERT_EQ(cs_main::gui_state, "none");
    // Another panel is opened and 4 s pass, long enough for both looks of the second date to have
    // come due. The panel stays open, no talk is built and she is sent nowhere.
    cs_main::gui_state = "inv_player";
    step_seconds(4.0f);
    EXPECT_EQ(cs_main::gui_state, "inv_player");
    EXPECT_TRUE(box().xml_talk_array.empty());
    EXPECT_EQ(chara->get<cs_chara>()->walk_target, engine::vec3(0.0f));
}

TEST_F(DateTest, TheTopicsTakenFollowTheWayOfPlay) {
    // "talk_" has no topic after the prefix and must never be taken, and "Talk_Books" checks that
    // a topic "books" matches whatever the case of the file name.
    for (const char* name : {"talk_music", "Talk_Books", "talk_", "ab_money-nomoney", "ab_cute"})
        topic_items(name, item("Hm?", "std/0"));
    struct row {
        int mode;
        int gfref;
        float created_score;
        std::vector<std::string> topics;
        std::set<std::string> taken;  // without the favourite-food step
        bool favfood;
    } rows[] = {
        {2, 2, 0.0f, {"music", "nomoney"}, {"talk_music", "ab_money-nomoney"}, true},
        {2, 2, 0.0f, {"books", "money"}, {"Talk_Books", "ab_money-nomoney"}, true},
        {2, 2, 0.0f, {"nocute"}, {"ab_cute"}, true},
        {2, 2, 0.0f, {"shopping"}, {}, true},
        {2, 8, 0.0f, {"music"}, {"talk_music"}, false},
        {0, 9, 100.0f, {"music"}, {"talk_music", "ab_money-nomoney", "ab_cute"}, false},
        {0, 9, 101.0f, {}, {"ab_money-nomoney", "ab_cute"}, true},
        {1, 8, 500.0f, {}, {"ab_money-nomoney", "ab_cute"}, false},
    };
    for (const row& r : rows) {
        cs_main::player.mode = r.mode;
        cs_main::player.gfref = r.gfref;
        cs_main::girls[9].score = r.created_score;
        cs_main::girls[static_cast<std::size_t>(r.gfref)].topics = r.topics;
        box().f_talk_array();
        // Works on a copy: the food step is checked on its own as the last entry and removed, and
        // the rest is compared as a set because the order is random. For partner 9 the rows 100
        // and 101 pin the limit, as the food step needs a score above 100.
        std::vector<std::string> list = box().xml_talk_array;
        const bool fav = !list.empty() && list.back() == "xml-favfood";
        EXPECT_EQ(fav, r.favfood) << r.mode << " " << r.gfref;
        if (fav) list.pop_back();
        EXPECT_EQ(std::set<std::string>(list.begin(), list.end()), r.taken)
            << r.mode << " " << r.gfref;
    }
}

TEST_F(DateTest, TwelveTopicsGiveTenStepsAndTheFoodQuestionLast) {
    std::vector<std::string> topics;
    for (int i = 0; i < 12; ++i) {
        topics.push_back("t" + std::to_string(i));
        topic_items("talk_t" + std::to_string(i), item("Hm?", "std/0"));
    }
    cs_main::girls[2].topics = topics;
    // Ten of the twelve topics are kept and the food step is added behind them, 11 in all. The set
    // size shows that no topic is drawn twice. Several seeds are tried because the choice is
    // random.
    for (int seed = 1; seed <= 5; ++seed) {
        engine::random::seed(static_cast<std::uint32_t>(seed));
        box().f_talk_array();
        const auto& list = box().xml_talk_array;
        ASSERT_EQ(list.size(), 11u);
        EXPECT_EQ(list.back(), "xml-favfood");
        EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), 11u);
    }
}

TEST_F(DateTest, TheShuffleLeavesNoItemInItsPlace) {
    // Starts at two items, as a single item has no other place to go. The function shuffles the
    // list it is given and returns a reference to that same list, which the address test checks.
    for (int n = 2; n <= 7; ++n) {
        for (int seed = 1; seed <= 20; ++seed) {
            engine::random::seed(static_cast<std::uint32_t>(seed));
            std::vector<std::string> list;
            for (int i = 0; i < n; ++i) list.push_back(std::to_string(i));
            const std::vector<std::string> before = list;
            EXPECT_EQ(&cs_message::f_array_shuffle(list), &list);
            for (int i = 0; i < n; ++i) EXPECT_NE(list[i], before[i]) << n << " " << seed;
            EXPECT_TRUE(std::is_permutation(list.begin(), list.end(), before.begin()));
        }
    }
}

TEST_F(DateTest, TheScoreDecidesTheEndAndAPoorRunEndsEarly) {
    struct row {
        std::vector<const char*> reactions;  // of the first answer, step by step
        int replies;                         // steps answered before the closing line
        const char* closing;
        float intimacy;
        int social;
    } rows[] = {
        {{"angry/-2", "happy/5", "happy/5"}, 1, "datebad", -2.0f, -2},
        {{"happy/1", "angry/-3", "happy/5"}, 2, "datebad", -2.0f, -2},
        {{"std/-1", "happy/3", "std/0"}, 3, "dategood", 2.0f, 2},
        {{"std/0", "std/0"}, 2, "datebad", 0.0f, 0},
        {{"happy/8"}, 1, "dategood", 8.0f, 5},
        {{"happy/4", "angry/-11"}, 2, "datebad", -7.0f, -5},
        {{"shy"}, 1, "datebad", 0.0f, 0},  // no score after the expression: 0
    };
    int run = 0;
    for (const row& r : rows) {
        SCOPED_TRACE(r.reactions.front());
        std::vector<std::string> names;
        ++run;
        for (std::size_t i = 0; i < r.reactions.size(); ++i) {
            // The names carry the run number as well as the step, so a row never reads a document
            // written for an earlier one.
            names.push_back("talk_r" + std::to_string(run) + "s" + std::to_string(i));
            topic_items(names.back(), item("Step " + std::to_string(i), r.reactions[i]));
        }
        cs_main::girls[2].score = 20.0f;
        cs_main::player.skills[3] = 10;
        cs_main::gui_state = "date";
        box().owner().set_active(true);
        // The list is set directly and not through f_talk_array, so the steps keep the order of
        // the row and there is no food step.
        box().xml_talk_array = names;
        box().xml_talk_count = 0;
        box().tempscore = 0.0f;
        box().f_step_load(names.front());
        EXPECT_EQ(text(), "Step 0");
        EXPECT_EQ(talk_through(0), r.replies);
        EXPECT_EQ(text(), line_of(r.closing));
        finish();
        EXPECT_EQ(cs_main::gui_state, "none");
        EXPECT_EQ(cs_main::girls[2].score, 20.0f + r.intimacy);
        EXPECT_EQ(cs_main::player.skills[3], 10 + r.social);
    }
}

TEST_F(DateTest, RepliesFollowTheBranchOfHerTopics) {
    topic("ab_money-nomoney", R"(<index><item><text>Money?</text><choice>Spend</choice>
        <choice>Save</choice><a><reply>A one.</reply><reply>A two.</reply>
        <reaction>happy/2</reaction><reaction>std/-1</reaction></a><b><reply>B one.</reply>
        <reply>B two.</reply><reaction>angry/-1</reaction><reaction>happy/3</reaction></b>
        </item></index>)");
    struct row {
        std::vector<std::string> topics;
        int choice;
        const char* reply;
        float score;
    } rows[] = {{{"money"}, 0, "A one.", 2.0f},
                {{"nomoney"}, 1, "B two.", 3.0f},
                {{"nomoney"}, 0, "B one.", -1.0f},
                {{"money", "nomoney"}, 1, "A two.", -1.0f},
                {{}, 0, "A one.", 2.0f}};
    for (const row& r : rows) {
        cs_main::girls[2].topics = r.topics;
        cs_main::gui_state = "date";
        box().owner().set_active(true);
        box().xml_talk_array = {"ab_money-nomoney"};
        box().xml_talk_count = 0;
        // Cleared by hand, since these rows never confirm a closing line and the score of the row
        // before would add up.
        box().tempscore = 0.0f;
        box().f_step_load("ab_money-nomoney");
        ASSERT_TRUE(answer(r.choice));
        EXPECT_EQ(text(), r.reply) << r.topics.size() << " " << r.choice;
        EXPECT_EQ(box().tempscore, r.score) << r.topics.size() << " " << r.choice;
    }
}

TEST_F(DateTest, FaultyStepsAreSkippedOrScoredNothing) {
    topic_items("talk_one", "<item><text>Only one answer.</text><choice>Ok</choice></item>");
    topic_items("talk_noreact",
                "<item><text>No reactions.</text><choice>A</choice>"
                "<choice>B</choice><reply>R1</reply><reply>R2</reply></item>");
    topic("talk_broken", "<index><item><text>never closed</item>");
    topic_items("talk_last", item("Last one.", "happy/1"));
    cs_main::gui_state = "date";
    box().owner().set_active(true);
    box().xml_talk_array = {"talk_one", "talk_broken", "talk_noreact", "talk_last"};
    box().f_step_load("talk_one");
    EXPECT_EQ(text(), "Only one answer.");
    settle();
    box().f_message_confirm();  // no answers: straight on, past the broken document
    // Entry 0 has a single answer and is left without a choice, entry 1 cannot be parsed and is
    // passed over, so the count stands at entry 2.
    EXPECT_EQ(box().xml_talk_count, 2);
    EXPECT_EQ(text(), "No reactions.");
    EXPECT_TRUE(logged_containing("talk_broken"));
    // Set to something other than "std" first, so that the check below shows the missing reaction
    // resetting her expression and not merely leaving it.
    chara->get<cs_customize>()->emotion_state = "happy";
    ASSERT_TRUE(answer(1));
    EXPECT_EQ(text(), "R2");
    EXPECT_TRUE(logged_containing("XML error : REACTION"));
    EXPECT_EQ(box().tempscore, 0.0f);
    EXPECT_EQ(chara->get<cs_customize>()->emotion_state, "std");
    EXPECT_EQ(talk_through(0), 1);
    // The step without reactions added 0, so the single point comes from the last topic.
    EXPECT_EQ(box().tempscore, 1.0f);
}

TEST_F(DateTest, HerLinesShowInTheChosenLanguageOrUntranslated) {
    topic_items("talk_music",
                "<item><text>Music?</text><emotion>shy</emotion><choice>Yes</choice>"
                "<choice>No</choice><reply>R1</reply><reply>R2</reply><reaction>happy/1"
                "</reaction><reaction>std/0</reaction><ja><text>音楽？</text><choice>はい</choice>"
                "<reply>返事1</reply><reply>返事2</reply></ja></item>");
    cs_main::sett.lang = "ja";
    cs_main::gui_state = "date";
    box().owner().set_active(true);
    box().xml_talk_array = {"talk_music"};
    box().f_step_load("talk_music");
    EXPECT_EQ(text(), "音楽？");
    EXPECT_EQ(box().load_emotion, "shy");
    EXPECT_EQ(chara->get<cs_customize>()->emotion_state, "shy");
    // A running talk counter shows that her mouth was set moving for the line, along with the
    // expression from the emotion element.
    EXPECT_GT(chara->get<cs_customize>()->talk_counter, 0);
    ASSERT_TRUE(answer(0));
    // One translated answer is not two: both come untranslated; the replies are translated.
    EXPECT_EQ(ui::text_of(&at("gui_mess/gui_mess_choice1")), "Yes");
    EXPECT_EQ(ui::text_of(&at("gui_mess/gui_mess_choice2")), "No");
    EXPECT_EQ(text(), "返事1");
    // The reaction has no translation and is read from the untranslated part of the item, while
    // the reply beside it comes from the ja part.
    EXPECT_EQ(chara->get<cs_customize>()->emotion_state, "happy");
}

TEST_F(DateTest, TheFavouriteFoodQuestionOffersOneRightAndOneWrongAnswer) {
    // Copied now to compare at the end: the wrong answers are drawn from this shared list, and
    // asking a question must not remove anything from it.
    const std::vector<std::string> icecreams = cs_main::icecream_array;
    struct row {
        std::vector<std::string> favfood;
        const char* kind;   // the only kind she has a favourite of
        const char* right;  // its name
        const char* wrong;  // the name of the only wrong answer left, "" any
    } rows[] = {
        {{"30001"}, "favoritedrink", "Cola", ""},
        {{"33011"}, "favoritefood", "Curry rice", ""},
        {{"31001"}, "favoritesnack", "Rice cracker", ""},
        // Every other ice cream is among her favourites: the melon bar is the wrong answer.
        {{"31031", "31032", "31033", "31034", "31035", "31037", "31038"},
         "favoriteicecream",
         "",
         "Melon bar"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.kind);
        cs_main::girls[2].favfood = r.favfood;
        std::set<int> right_at;
        for (int tries = 0; tries < 80; ++tries) {
            // The kind asked about is drawn at random, and the call gives false when she has no
            // favourite of that kind. Such draws are skipped; the others have to be of the one
            // kind the row allows.
            if (!box().f_food_guess()) continue;
            const pugi::xml_node n = box().current_node;
            ASSERT_EQ(text_lookup::inner_text(n.child("uid")), r.kind);
            std::vector<std::string> choices, reactions;
            for (pugi::xml_node c : n.children("choice")) choices.push_back(c.text().get());
            for (pugi::xml_node c : n.children("reaction")) reactions.push_back(c.text().get());
            ASSERT_EQ(choices.size(), 2u);
            // Finds the wrong answer from whichever name the row gives. With "Cola" as the right
            // name at position 0, wrong_at is 1 and the right answer is at 1 - 1 = 0.
            const int wrong_at =
                *r.wrong ? (choices[0] == r.wrong ? 0 : 1) : (choices[0] == r.right ? 1 : 0);
            if (*r.wrong) {
                EXPECT_EQ(choices[static_cast<std::size_t>(wrong_at)], r.wrong);
            } else {
                EXPECT_EQ(choices[static_cast<std::size_t>(1 - wrong_at)], r.right);
            }
            // Each answer keeps its reaction.
            EXPECT_EQ(reactions[static_cast<std::size_t>(1 - wrong_at)], "happy/3");
            EXPECT_EQ(reactions[static_cast<std::size_t>(wrong_at)], "angry/-2");
            // Collects where the right answer stood. Both places must turn up over the tries, or
            // the player could learn the position.
            right_at.insert(1 - wrong_at);
        }
        EXPECT_EQ(right_at, (std::set<int>{0, 1}));  // both places occur
    }
    EXPECT_EQ(cs_main::icecream_array, icecreams);

    // No favourite of any kind, or no wrong answer left: never asked.
    cs_main::girls[2].favfood = {};
    for (int tries = 0; tries < 20; ++tries) EXPECT_FALSE(box().f_food_guess());
    // When every ice cream is a favourite there is no wrong one to offer, so the question is
    // dropped, although favourites exist.
    cs_main::girls[2].favfood = icecreams;
    for (int tries = 0; tries < 20; ++tries) EXPECT_FALSE(box().f_food_guess());
}

TEST_F(DateTest, AFavouriteAnsweredRightScoresInTheDate) {
    // Without topics the list holds just the food step, so the box either shows the question at
    // once or goes to the closing line.
    cs_main::girls[2].topics = {};
    cs_main::girls[2].favfood = {"30001"};
    cs_main::girls[2].score = 0.0f;
    bool asked = false;
    for (int tries = 0; tries < 40 && !asked; ++tries) {
        cs_main::gui_state = "date";
        box().owner().set_active(true);
        box().f_date_start();
        asked = box().date_step == "load";
        if (!asked) {  // not this kind: straight to the closing line
            // Closing a date that asked nothing adds 0 to her score, so failed tries do not
            // disturb the total of 3 checked at the end.
            finish();
            continue;
        }
        settle();
        box().f_message_confirm();
        const bool right_first = ui::text_of(&at("gui_mess/gui_mess_choice1")) == "Cola";
        settle();
        if (right_first)
            box().f_choice1();
        else
            box().f_choice2();
        box().f_step_reply();
        EXPECT_EQ(text(), "Right!");
        EXPECT_EQ(box().tempscore, 3.0f);
    }
    ASSERT_TRUE(asked);
    // The first call confirms the reply and brings up the closing line; the second confirms that
    // line and applies the score.
    finish();
    EXPECT_EQ(text(), line_of("dategood"));
    finish();
    EXPECT_EQ(cs_main::girls[2].score, 3.0f);
}

// Invitation: a story girl with her requirement panel.
class InviteTest : public DateTest {
protected:
    void SetUp() override {
        DateTest::SetUp();
        std::string slots;
        // Three inactive slots for the requirements, then six icons for the skills. Each slot can
        // end in a comma because icons follow it, while the last icon must not have one.
        for (int i = 0; i < 3; ++i)
            slots += R"({"name": "skill)" + std::to_string(i) +
                     R"(", "active": false, "components": [{"type": "image"},
                     {"type": "rect_transform", "anchored_position": [0, 30]}], "children": [
                     {"name": "gui_legend", "components": [{"type": "text"}]},
                     {"name": "gui_text", "components": [{"type": "text"}]}]},)";
        for (int i = 0; i < 6; ++i)
            slots += R"({"name": "ref)" + std::to_string(i) +
                     R"(", "components": [{"type": "image", "sprite": "gui/ref)" +
                     std::to_string(i) + R"("}]})" + (i < 5 ? "," : "");
        panel = &spawn(R"({"name": "gui_skillreq", "active": false, "components": [
            {"type": "rect_transform", "anchored_position": [12, 0]}], "children": [)" +
                       slots + "]}");
        box().gui_skillreq = engine::ref<object>(panel);
        girl = &spawn(R"({"name": "npc_girl", "position": [0, 0, 3], "components": [
            {"type": "cs_npc"}, {"type": "cs_ref", "ref_id": 4}, {"type": "rigidbody"}],
            "children": [{"name": "obj_h_dummy", "components": [
            {"type": "cs_action", "action": "npcgirl", "parent_obj": "npc_girl"}]}]})");
        cs_main::interact_spot = engine::ref<object>(girl->find_child("obj_h_dummy"));
        // The player starts without a partner and with no skills, so an accepted invitation shows
        // as a change of gfref.
        cs_main::player.gfref = 0;
        cs_main::player.skills = {};
        cs_main::gui_state = "npcgirl";
    }
    void invite() {
        // Tests call this once per table row, so the camera lock and the spot are set again in
        // case the row before changed them. A failed assertion here ends the helper but not the
        // test that called it.
        cs_camera::camera_lock = 0;
        cs_main::interact_spot = engine::ref<object>(girl->find_child("obj_h_dummy"));
        m->f_gui_invite();
        ASSERT_EQ(cs_main::gui_state, "dateinvite");
        ASSERT_EQ(box().date_step, "choice");
    }
    object& slot(int i) { return *panel->find_child("skill" + std::to_string(i)); }

    object* panel = nullptr;
    object* girl = nullptr;
};

TEST_F(InviteTest, TheInvitationAsksAndSheTurnsToThePlayer) {
    invite();
    EXPECT_TRUE(box().owner().active_self());
    EXPECT_EQ(ui::text_of(&at("gui_mess/gui_mess_choice1")), line_of("dateinvite"));
    EXPECT_EQ(ui::text_of(&at("gui_mess/gui_mess_choice2")), "Never mind.");
    EXPECT_EQ(name_label(), "Haru");
    EXPECT_FALSE(shown("gui_mess/gui_mess_text"));
    // The player stands at the origin, she at z 3: she now faces -z.
    const engine::vec3 f = girl->transform().forward();
    // She turns from facing +z, her direction at spawn, to face the player at the origin.
    EXPECT_NEAR(f.z, -1.0f, 1e-4f);
    EXPECT_TRUE(girl->get<engine::rigidbody>()->is_kinematic);

    // The second answer closes it.
    settle();
    box().f_choice2();
    box().f_step_reply();
    EXPECT_EQ(cs_main::gui_state, "none");
    // Turning the invitation down leaves the player without a partner.
    EXPECT_EQ(cs_main::player.gfref, 0);
}

TEST_F(InviteTest, RequirementsDecideAndTheMissingOnesShow) {
    const engine::colour met = *engine::parse_html_colour("#FFF34BFF");
    const engine::colour white{1.0f, 1.0f, 1.0f, 1.0f};
    // The needs and skills share their index, and a need of 0 takes no slot. In the first row Arts
    // needs 30 against 10 and is missing, Social needs 20 against 25 and is met, so both show but
    // one is coloured.
    struct row {
        int ref;
        std::array<int, 10> needs;
        std::array<int, 10> skills;
        const char* line;
        std::vector<float> slot_x;  // shown slots, in order
        // The slots are centred on x -35 for any count shown: one stands at -35, two at -205 and
        // 135 (340 apart), three at -275, -35 and 205 (240 apart).
        std::vector<bool> slot_met;
        std::vector<const char*> legends;
    } rows[] = {
        {4,
         {0, 30, 0, 20},
         {0, 10, 0, 25},
         "datedecline",
         {-205.0f, 135.0f},
         {false, true},
         {"Arts", "Social"}},
        {4, {0, 0, 0, 0, 0, 40}, {}, "datedecline", {-35.0f}, {false}, {"Fashion"}},
        {3,
         {5, 5, 5, 5},
         {5, 5, 5, 0},
         "datedecline1",
         {-275.0f, -35.0f, 205.0f},
         {true, true, true},
         {"Science", "Arts", "Sports"}},  // the fourth is missing, unshown
        {4, {0, 30, 0, 20}, {0, 30, 0, 20}, "dateaccept", {}, {}, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.line);
        girl->get<cs_ref>()->ref_id = r.ref;
        cs_main::girls[static_cast<std::size_t>(r.ref)].skillreq = r.needs;
        cs_main::player.skills = r.skills;
        cs_main::player.gfref = 0;
        panel->set_active(false);
        // The slots are hidden by hand, because a row with fewer requirements would otherwise be
        // checked against slots left showing by the row before.
        for (int i = 0; i < 3; ++i) slot(i).set_active(false);
        cs_main::gui_state = "npcgirl";
        invite();
        settle();
        // No answer is picked, so the first one, the invitation, counts. In the last row the
        // skills equal the needs exactly, and that is enough.
        box().f_step_reply();
        EXPECT_EQ(text(), line_of(r.line));
        EXPECT_EQ(cs_main::gui_state, "dateinvite");
        EXPECT_EQ(box().date_step, "reply");
        const bool accepted = std::string(r.line) == "dateaccept";
        EXPECT_EQ(cs_main::player.gfref, accepted ? r.ref : 0);
        EXPECT_EQ(panel->active_self(), !accepted);
        // The accepted row has to stay last: it takes the girl's object out of the scene, and the
        // loop does not bring her back for another invitation.
        if (accepted) {
            box().f_message_confirm();          // she joins and it closes
            EXPECT_FALSE(girl->active_self());  // she joined the player
            EXPECT_EQ(cs_main::gui_state, "none");
            continue;
        }
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(slot(static_cast<int>(i)).active_self(), i < r.slot_x.size()) << i;
            if (i >= r.slot_x.size()) continue;
            object& s = slot(static_cast<int>(i));
            // Only x depends on the number of slots; y keeps the 30 from the fixture.
            EXPECT_EQ(ui::anchored_position(&s), (engine::vec2{r.slot_x[i], 30.0f})) << i;
            EXPECT_EQ(s.get<engine::image>()->colour, r.slot_met[i] ? met : white) << i;
            EXPECT_EQ(ui::text_of(s.find_child("gui_legend")), r.legends[i]) << i;
        }
        // The panel slides down from 260 to 50.
        EXPECT_EQ(ui::anchored_position(panel), (engine::vec2{12.0f, 260.0f}));
        // 0.6 s is enough for the slide to end. It must stop at exactly 50 and clear its flag,
        // while x keeps the 12 from the fixture.
        step_seconds(0.6f);
        EXPECT_EQ(ui::anchored_position(panel).y, 50.0f);
        EXPECT_FALSE(box().gui_skill_active);
        box().f_message_confirm();
        EXPECT_EQ(cs_main::gui_state, "none");
        EXPECT_TRUE(girl->active_self());
    }
    // The slots are filled for an accepted girl too: arts, 30.
    EXPECT_EQ(ui::text_of(slot(0).find_child("gui_text")), "30");
    EXPECT_EQ(slot(0).get<engine::image>()->sprite, "gui/ref1");
}

// The ending confession, line by line, then its reward and the trip to the shrine.
TEST_F(DateTest, TheConfessionRewardsOnceThenTravels) {
    struct row {
        int gfref;
        int lines;
        const char* reward;
    } rows[] = {{3, 3, "93020"}, {8, 2, "93018"}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.gfref);
        // Puts the arm layer back to rest, so a gesture left over from the row before cannot pass
        // for one made by this confession.
        chara->get<engine::animator>()->play("metarig|RArmNone", 3, 0.0f);
        cs_main::player.gfref = r.gfref;
        cs_main::player.daycount = 7;
        cs_loader::level_to_load.clear();
        cs_main::sett.achievements.fill("0");
        // Removed first, so that finding the file later shows the reward was saved during this
        // confession.
        std::filesystem::remove(data_dir / "savesett.dat");
        object& final_spot = spawn(R"({"name": "trigger_final", "position": [3, 0, 0]})");
        object& pillow = spawn(R"({"name": "pf_pillow"})");
        cs_main::interact_spot = engine::ref<object>(&final_spot);
        cs_main::gui_state = "final";
        // The loaded lines and the pillow reference are dropped, so that this row uses those of
        // its own partner and its own spawned pillow.
        box().xml_confession_array.reset();
        box().obj_pillow.reset();
        box().f_confession();
        for (int i = 1; i < r.lines; ++i) {
            EXPECT_EQ(cs_main::sett.achievements[static_cast<std::size_t>(r.gfref)], "0");
            box().f_message_confirm();
        }
        // The last line is on show with the reward.
        EXPECT_EQ(cs_main::sett.achievements[static_cast<std::size_t>(r.gfref)], r.reward);
        EXPECT_TRUE(fs::exists(data_dir / "savesett.dat"));
        const auto* arm = chara->get<engine::animator>();
        // The gesture may still be blending in, so it counts whether it is the current state or
        // the next one. Partner 8 makes none.
        EXPECT_EQ(arm->current_state(3).is_name("metarig|Hand") ||
                      arm->next_state(3).is_name("metarig|Hand"),
                  r.gfref != 8);  // her one-hand gesture
        EXPECT_EQ(cs_main::gui_state, "final");
        EXPECT_EQ(cs_main::player.daycount, 7);
        if (r.gfref == 8) {
            // The pillow is set down at the final spot, 1.1 above it: (3, 0, 0) becomes (3, 1.1,
            // 0).
            EXPECT_EQ(pillow.transform().position(), (engine::vec3{3.0f, 1.1f, 0.0f}));
        }
        box().f_message_confirm();
        // The confirm after the last line hides the box, blocks the interface with "disable", adds
        // a day and asks for the next scene. Until then the day count has stayed at 7.
        EXPECT_EQ(cs_main::gui_state, "disable");
        EXPECT_EQ(cs_main::player.daycount, 8);
        EXPECT_EQ(cs_loader::level_to_load, "scene_jinja");
        EXPECT_EQ(cs_loader::load_kind, "level");
        EXPECT_FALSE(box().owner().active_self());
        // Both objects are destroyed and a frame is run, so that the next row does not find these
        // beside the ones it spawns under the same names.
        w().destroy(&final_spot);
        w().destroy(&pillow);
        step_frames(1);
    }
}

TEST_F(DateTest, AConfessionWithoutLinesStillEnds) {
    cs_main::player.gfref = 5;
    cs_main::gui_state = "final";
    box().xml_confession_array.reset();
    box().f_confession();
    // With no document for this partner, a single "..." serves as both first and last line. The
    // reward is therefore given at once, and one confirm leads on to the journey, so the ending
    // cannot get stuck.
    EXPECT_EQ(text(), "...");
    EXPECT_EQ(cs_main::sett.achievements[5], "31029");
    EXPECT_TRUE(logged_containing("confession5"));
    box().f_message_confirm();
    EXPECT_EQ(cs_loader::level_to_load, "scene_jinja");
}

}  // namespace
}  // namespace game
