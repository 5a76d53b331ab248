/*
 * Runs cs_message against the fixture's scene and reads results back from the interface objects,
 * from cs_main's static state and from the characters each test spawns. Most tests go in through
 * static calls: a key is looked up for the current language, an option and the markup pass shape
 * the text, and it lands in the message box, request panel or banner. Tests of confirming, choices
 * and blinking use box(), the instance that holds state between calls. Showing a line writes
 * gui_state, so tests needing another state set it after the message call.
 */
#include "game/dialogue/cs_message.h"

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/ui/text.h"
#include "game/avatar/cs_camera.h"
#include "game/companion/cs_chara.h"
#include "game/dialogue/cs_announce.h"
#include "game/dialogue/ui_bridge.h"
#include "game/looks/cs_customize.h"
#include "game/town/cs_npc.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

class CsMessageTest : public testing::GameTest {
protected:
    void SetUp() override {
        testing::GameTest::SetUp();
        start();
        // Set after start(), so a test expecting "none" proves that the call under test left the
        // state alone.
        cs_main::gui_state = "none";
    }
    // Reads the label even while the box is hidden, so the text alone does not prove a line is on
    // screen; pair it with box_shown().
    std::string shown() { return ui::text_of(&at("gui_mess/gui_mess_text")); }
    std::string speaker() { return ui::text_of(&at("gui_mess/gui_mess_name")); }
    bool box_shown() { return at("gui_mess").active_self(); }
    engine::object& req() { return at("gui_misc/gui_req"); }
};

TEST_F(CsMessageTest, LooksUpInterfaceTextsInTheChosenLanguage) {
    // A text missing in the chosen language, or an unknown language, falls back to English; a key
    // with no entry gives "error". The key holding a quote and XPath syntax must count as an
    // unknown key and not select some other text node.
    struct lookup_case {
        const char* lang;
        const char* key;
        const char* expected;
    } cases[] = {
        {"en", "quitreq", "Back to the title?"},
        {"ja", "quitreq", "タイトルに戻る？"},
        {"ja", "victory", "You won!"},  // untranslated
        {"xx", "quitreq", "Back to the title?"},
        {"en", "missing", "error"},
        {"ja", "missing", "error"},
        {"en", "", "error"},
        {"en", "quitreq']|//text|x['", "error"},
        {"en", "gendered", "Mr Tanaka"},
    };
    for (const auto& c : cases) {
        cs_main::sett.lang = c.lang;
        EXPECT_EQ(cs_message::f_gui_string(c.key), c.expected) << c.lang << " " << c.key;
    }
    // The lookup leaves its language path on the box. An option fills the slot in a text that has
    // one, here the English fallback, and is dropped by a text without one.
    cs_main::sett.lang = "ja";
    cs_message::f_gui_string("quitreq");
    EXPECT_EQ(box().xpath_lang, "/ja");
    EXPECT_EQ(cs_message::f_gui_string("needgf", "Yuki"),
              "Bring <color='yellow'>Yuki</color> along first.");
    EXPECT_EQ(cs_message::f_gui_string("quitreq", "Yuki"), "タイトルに戻る？");
}

TEST_F(CsMessageTest, ShowsSpokenLinesWithTheirFallbacks) {
    // Spoken lines fall back differently from interface texts: an unknown key gives "..." where
    // f_gui_string gives "error", and an empty key has a sentence of its own.
    struct line_case {
        const char* lang;
        const char* key;
        const char* expected;
    } cases[] = {
        {"en", "plain", "Just a plain line."}, {"ja", "tootired", "疲れすぎている。"},
        {"ja", "plain", "Just a plain line."}, {"en", "silent", "..."},
        {"en", "nosuchline", "..."},           {"en", "", "There is nothing to do here."},
    };
    for (const auto& c : cases) {
        cs_main::sett.lang = c.lang;
        cs_message::f_gui_message(c.key);
        EXPECT_EQ(shown(), c.expected) << c.lang << " " << c.key;
    }
    // These read what the last case, the empty key, left behind: even a fallback line opens the
    // box under the player's name.
    EXPECT_TRUE(box_shown());
    EXPECT_EQ(cs_main::gui_state, "message");
    EXPECT_EQ(speaker(), cs_main::player.pname);
}

TEST_F(CsMessageTest, PicksOneOfALinesTextsAtRandom) {
    // Comparing whole sets checks two things at once: both texts turn up within the 30 seeds, and
    // nothing else does.
    std::set<std::string> seen;
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        engine::random::seed(seed);
        cs_message::f_gui_message("tootired");
        seen.insert(shown());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"I am too tired for that.", "Maybe after a rest."}));
}

TEST_F(CsMessageTest, TheMarkupPassKeepsTheFirstAlternative) {
    // While a "/" remains anywhere, the first span is replaced by its part before the first "/".
    // So "[[c]] and [[a/b]]" becomes "c and [[a/b]]", then "c and a", though the first span has no
    // alternatives. A stray close before the open is skipped, and a missing open or close must end
    // the pass with the text unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"[[c]] and [[a/b]]", "c and a"},
        {"[[a/b]] and [[c]]", "a and [[c]]"},  // no "/" left after the first span
        {"[[c]] alone", "[[c]] alone"},
        {"x ]] [[a/b]]", "x ]] a"},
        {"[[a/b without a close", "[[a/b without a close"},
        {"[[]] and [[he/she]]", " and he"},
        {"no markup / here", "no markup / here"},
        {"[[a/b/c]]!", "a!"},
        {"", ""},
    };
    for (auto [in, out] : cases) EXPECT_EQ(cs_message::f_gender_replace(in), out) << in;

    EXPECT_EQ(cs_message::f_gender_replace("Velnor and velnor"), "Velnor and velnor");
    // The flag is static and outlives the call, so it is put back below. The swap keeps the case
    // of the first letter.
    cs_message::ios_build = true;
    EXPECT_EQ(cs_message::f_gender_replace("Velnor and velnor"), "Dorva and dorva");
    cs_message::ios_build = false;
}

TEST_F(CsMessageTest, FillsTheOptionInYellow) {
    cs_message::f_gui_message("needitem", "a key");
    EXPECT_EQ(shown(), "I need <color='yellow'>a key</color> for this.");
    cs_message::f_gui_message("plain", "a key");
    EXPECT_EQ(shown(), "Just a plain line.");
    // The markup pass runs after the option went in.
    cs_message::f_gui_message("picked", "Cola");
    // The colour tag around the option brings its own "/", which must survive the pass because it
    // stands outside any span.
    EXPECT_EQ(shown(), "He picked it up. Got <color='yellow'>Cola</color>!");
}

TEST_F(CsMessageTest, ACompanionLineShowsOnlyWithAPartner) {
    engine::object& girl = spawn(R"({"name": "obj_chara",
        "components": [{"type": "cs_chara"}, {"type": "cs_customize"}]})");
    cs_main& m = *root->get<cs_main>();
    // The girl is spawned after start() has run, so the reference is wired by hand.
    m.obj_chara = engine::ref<engine::object>(&girl);

    // With gfref 0 the line is dropped whole: no box, no state change and no text written.
    cs_main::player.gfref = 0;
    cs_message::f_gui_message("randtalk");
    EXPECT_FALSE(box_shown());
    EXPECT_EQ(cs_main::gui_state, "none");
    EXPECT_EQ(shown(), "");

    cs_main::player.gfref = 2;
    cs_message::f_gui_message("randtalk");
    EXPECT_TRUE(box_shown());
    EXPECT_EQ(speaker(), "<color='#FF98B4FF'>Anette</color>");
    auto& face = *girl.get<cs_customize>();
    EXPECT_EQ(face.emotion_state, "happy");
    EXPECT_EQ(face.emotion_counter, 300);
    // "What a nice day." is 16 characters: the mouth moves for 16 + 15 steps.
    for (int i = 0; i < 16 + 15 - 1; ++i) face.on_fixed_update();
    // After 30 of the 31 steps the mouth must still be moving, and the next step ends it, which
    // pins the length exactly.
    EXPECT_GT(face.talk_counter, 0);
    face.on_fixed_update();
    EXPECT_EQ(face.talk_counter, 0);
    EXPECT_EQ(girl.get<cs_chara>()->idle_state, 1);

    // The pillow speaks under its name, with no face to move.
    cs_main::player.gfref = 8;
    // Cleared by hand so that a nonzero count below could come only from the pillow's line.
    face.talk_counter = 0;
    cs_message::f_gui_message("calm");
    EXPECT_EQ(speaker(), "<color='#FF98B4FF'>dakimakura</color>");
    EXPECT_EQ(face.talk_counter, 0);
}

TEST_F(CsMessageTest, ATownspersonSpeaksUnderTheRosterNameOnlyWithTheMarker) {
    // Both characters carry the npc_name "Ririka", so the name shown reveals its source. This
    // one's spot has the action "npc", and her ref_id 3 leads to the roster name Kyoko.
    engine::object& shy = spawn(R"({"name": "npc_girl", "components": [
        {"type": "cs_npc", "npc_name": "Ririka"}, {"type": "cs_customize"},
        {"type": "cs_ref", "ref_id": 3}],
      "children": [{"name": "obj_h_dummy", "components": [{"type": "cs_action", "action": "npc",
                     "parent_obj": "npc_girl"}]}]})");
    // No marker, no cs_ref and no face: the line must still show, under npc_name.
    engine::object& plain =
        spawn(R"({"name": "npc", "components": [{"type": "cs_npc", "npc_name": "Ririka"}],
      "children": [{"name": "obj_h_dummy",
                    "components": [{"type": "cs_action", "parent_obj": "npc"}]}]})");

    cs_main::npc_spot = engine::ref<engine::object>(shy.find_child("obj_h_dummy"));
    cs_message::f_gui_message("npcshy");
    EXPECT_EQ(speaker(), "<color='#FFF67EFF'>Kyoko</color>");
    EXPECT_EQ(shy.get<cs_customize>()->emotion_state, "shy");
    EXPECT_EQ(shy.get<cs_npc>()->idle_state, 1);  // an idle pose began

    cs_main::npc_spot.reset();
    // With npc_spot empty, the speaker is found through interact_spot; with both empty, the name
    // becomes "...".
    cs_main::interact_spot = engine::ref<engine::object>(plain.find_child("obj_h_dummy"));
    cs_message::f_gui_message("npcshy");
    EXPECT_EQ(speaker(), "<color='#FFF67EFF'>Ririka</color>");

    cs_main::interact_spot.reset();
    cs_message::f_gui_message("npcshy");
    EXPECT_EQ(speaker(), "...");
    cs_message::f_gui_message("boss");  // any other target: the player's name
    EXPECT_EQ(speaker(), cs_main::player.pname);
}

TEST_F(CsMessageTest, RequestKindsOneAndTwo) {
    engine::object& ok = *req().find_child("gui_req_ok");
    engine::object& cancel = *req().find_child("gui_req_cancel");

    // Kind 1 is a plain notice: OK stands alone in the middle, and the pending action is
    // overwritten with "notify".
    cs_main::req_action = "bedreq";
    cs_message::f_gui_req("quitreq", 1);
    EXPECT_TRUE(req().active_self());
    EXPECT_FALSE(cancel.active_self());
    EXPECT_EQ(ui::anchored_position(&ok), engine::vec2(0.0f, -120.0f));
    EXPECT_EQ(cs_main::req_action, "notify");
    EXPECT_EQ(cs_main::gui_state, "request");
    EXPECT_EQ(ui::text_of(req().find_child("gui_req_text")), "Back to the title?");

    // Kind 2 asks a question, so the pending action must survive. Running it second also shows
    // that the cancel button returns and OK moves back to the left.
    cs_main::req_action = "quitreq";
    cs_message::f_gui_req("needgf", 2, "Elke");
    EXPECT_TRUE(cancel.active_self());
    EXPECT_EQ(ui::anchored_position(&ok), engine::vec2(-220.0f, -120.0f));
    EXPECT_EQ(cs_main::req_action, "quitreq");
    EXPECT_EQ(ui::text_of(req().find_child("gui_req_text")),
              "Bring <color='yellow'>Elke</color> along first.");
}

TEST_F(CsMessageTest, TheEventPanelListsCostAndSkills) {
    cs_main::req_action = "datereq";
    // The skill names are looked up as keys, and the null third one leaves no trailing comma.
    cs_message::f_event_req("dating", 3, "intimacy", "social", nullptr);
    const std::string head =
        "Action : Date\n" + std::string(25, '-') + "\n<color='yellow'>Stamina : -3</color>\n";
    EXPECT_EQ(ui::text_of(req().find_child("gui_req_text")), head + "Effect : Intimacy, Social");
    EXPECT_EQ(cs_main::req_action, "datereq");
    EXPECT_EQ(cs_main::gui_state, "request");
    EXPECT_TRUE(req().find_child("gui_req_cancel")->active_self());

    // A zero cost is written without the minus sign, and with no skills the effect line is left
    // out while the newline before it stays.
    cs_message::f_event_req("dating", 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(ui::text_of(req().find_child("gui_req_text")),
              "Action : Date\n" + std::string(25, '-') + "\n<color='yellow'>Stamina : 0</color>\n");
}

TEST_F(CsMessageTest, TheBannerHidesTheBox) {
    // Opens the box first, so that finding it hidden afterwards means something.
    cs_message::f_gui_message("plain");
    cs_message::f_gui_announce("victory", 2);
    engine::object& banner = at("gui_misc/gui_announce");
    EXPECT_FALSE(box_shown());
    EXPECT_TRUE(banner.active_self());
    EXPECT_EQ(ui::text_of(banner.find_child("gui_text")), "You won!");
    EXPECT_EQ(banner.get<cs_announce>()->kind, 2);
}

TEST_F(CsMessageTest, ConfirmDependsOnTheInterfaceState) {
    struct confirm_case {
        const char* state;
        const char* after;
    } cases[] = {
        {"message", "none"},    {"npcgirl", "none"}, {"arrest", "none"},
        {"request", "request"}, {"nogui", "nogui"},  {"dateinvite", "dateinvite"},
    };
    engine::object& cam =
        spawn(R"({"name": "camera_main", "components": [{"type": "cs_camera"}]})");
    // Everything is set anew for each case: the message call overwrites gui_state, and a case that
    // ends in "none" has already released the camera and hidden gui_tr.
    for (const auto& c : cases) {
        cs_message::f_gui_message("plain");
        at("gui_tr").set_active(true);
        cs_camera::camera_lock = 2;
        cs_main::gui_state = c.state;
        box().f_message_confirm();
        EXPECT_EQ(cs_main::gui_state, c.after) << c.state;
        EXPECT_FALSE(box_shown()) << c.state;
        EXPECT_FALSE(at("gui_tr").active_self()) << c.state;
        // Confirming closes all where the line ends in free play, and the close step frees
        // the camera.
        EXPECT_EQ(cs_camera::camera_lock, std::string(c.after) == "none" ? 0 : 2) << c.state;
    }
    (void)cam;
}

TEST_F(CsMessageTest, TheInvitedGirlJoinsOnlyAfterTheReply) {
    engine::object& girl = spawn(R"({"name": "npc_girl", "components": [
        {"type": "cs_npc"}, {"type": "cs_ref", "ref_id": 4}],
      "children": [{"name": "spot",
                    "components": [{"type": "cs_action", "parent_obj": "npc_girl"}]}]})");
    cs_main::interact_spot = engine::ref<engine::object>(girl.find_child("spot"));
    cs_main::player.gfref = 4;
    cs_message::f_gui_message("plain");
    cs_main::gui_state = "dateinvite";
    // The step decides the outcome: with "reply" the invitation ends in "none", whereas the
    // confirm table above, which sets no step, expects "dateinvite" to stay. The girl is reached
    // through the spot's parent_obj.
    box().date_step = "reply";
    box().f_message_confirm();
    EXPECT_FALSE(girl.active_self());  // she left the town to join the player
    EXPECT_EQ(cs_main::gui_state, "none");
}

TEST_F(CsMessageTest, ConfessionLinesComeInDocumentOrder) {
    cs_main::gui_state = "final";
    for (const char* line : {"First line.", "Second line.", "Third line."}) {
        // The same key gives the next line on each call, unlike ordinary lines, which are picked
        // at random.
        cs_message::f_gui_message("confession3");
        EXPECT_EQ(shown(), line);
    }
    // ASSERT stops the test here, since the next check dereferences the array. The step counts
    // lines already shown, so 3 is past the end and a fourth call falls back to "...".
    ASSERT_TRUE(box().xml_confession_array);
    EXPECT_EQ(box().xml_confession_array->size(), 3u);
    EXPECT_EQ(box().xml_confession_step, 3);
    cs_message::f_gui_message("confession3");
    EXPECT_EQ(shown(), "...");
}

TEST_F(CsMessageTest, AChoiceWithinTenStepsOfTheLastIsIgnored) {
    cs_message& b = box();
    // Choices count from 0, so the second is 1. The first choice on a fresh box is accepted, and
    // the one right after it must change nothing.
    b.f_choice2();
    EXPECT_EQ(b.active_choice, 1);
    EXPECT_EQ(b.separator_y_target, -354.0f);
    EXPECT_EQ(at("gui_mess/gui_mess_choice2").get<engine::text>()->colour.b, 0.015686275f);
    b.f_choice1();
    EXPECT_EQ(b.active_choice, 1);
    cs_message::f_gui_message("plain");  // the box steps only while shown
    // Ten fixed steps of 0.02 s, just enough for the next choice to be accepted.
    step_seconds(10 * 0.02f);
    b.f_choice1();
    EXPECT_EQ(b.active_choice, 0);
    EXPECT_EQ(b.separator_y_target, -244.0f);
}

TEST_F(CsMessageTest, TheWaitMarkerBlinks) {
    cs_message::f_gui_message("plain");
    engine::object* wait = &at("gui_mess/gui_mess_wait");
    EXPECT_EQ(ui::alpha(wait), 0.0f);
    step_seconds(81 * 0.02f);  // 80 steps counting up, then the target turns 1
    EXPECT_EQ(box().wait_target, 1.0f);
    // The alpha eases towards its target over several steps, so the check allows a small gap after
    // 30 of them.
    step_seconds(30 * 0.02f);
    EXPECT_NEAR(ui::alpha(wait), 1.0f, 0.06f);
}

}  // namespace
}  // namespace game
