/*
 * Checks how the main controller handles the girlfriend: her needs and wishes, her answers,
 * getting wet, room for a kiss, the kiss options, and the ends of rides and meals.
 * f_chara_action() is the entry for talking and kissing; it ends in a spoken line or, in the
 * "kiss" mood, in a request whose options lead on to f_gui_kiss(). Space checks run against real
 * colliders, so a frame is stepped after one is added or changes layer. Her record, mood and
 * posture are static, so table rows write their inputs anew.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/random.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/ui/graphic.h"
#include "game/avatar/cs_body.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "game/dialogue/ui_bridge.h"
#include "game/looks/cs_clothes.h"
#include "game/minigames/cs_gui_kiss.h"
#include "game/town/cs_cafe.h"
#include "game/world/cs_weather.h"
#include "tests/game/core/rig_fixture.h"

namespace game {
namespace {

// The choice panel with its two options and the highlight frame.
const char* pocky_panel = R"({"name": "gui_pocky", "active": false, "children": [
       {"name": "gui_active", "active": false,
        "components": [{"type": "rect_transform", "anchored_position": [0, -40]}]},
       {"name": "option1", "children": [
          {"name": "cell_img", "components": [{"type": "image"}]}, {"name": "cell_lock"}]},
       {"name": "option2", "children": [
          {"name": "cell_img", "components": [{"type": "image"}]}, {"name": "cell_lock"}]}]})";

// find() has to hit the rig's plain panel entry character for character. If that text changes,
// find() returns npos and replace() throws std::out_of_range, so the tests fail at construction
// rather than run with the bare panel.
std::string rig_with_pocky() {
    std::string rig = testing::full_rig_json;
    const std::string plain = R"({"name": "gui_pocky", "active": false})";
    rig.replace(rig.find(plain), plain.size(), pocky_panel);
    return rig;
}

class CsMainGirlfriendTest : public testing::RigTest {
protected:
    const char* rig_text() const override { return rig_.c_str(); }
    void SetUp() override {
        RigTest::SetUp();
        m = &start();
        // Layers 8 and 11 are among those the space check skips, which keeps the two from blocking
        // their own kiss. The capsule's radius of 0.3 is narrow enough for a selfie; 0.5 is not.
        player = &spawn(R"({"name": "obj_player", "layer": 8,
            "components": [{"type": "cs_body"}, {"type": "capsule_collider", "radius": 0.3}]})");
        chara =
            &spawn(R"({"name": "obj_chara", "layer": 11, "components": [{"type": "cs_clothes"}]})");
        m->obj_player = engine::ref<engine::object>(player);
        m->obj_chara = engine::ref<engine::object>(chara);
        cs_main::player.gfref = 2;
        cs_main::gui_state = "none";
    }
    cs_main::gstats& her() { return cs_main::girls[2]; }
    std::string said() { return ui::text_of(&at("gui_mess/gui_mess_text")); }
    std::string asked() { return ui::text_of(&at("gui_misc/gui_req/gui_req_text")); }
    engine::object& pocky(const char* path) { return *at("gui_misc/gui_pocky").find_child(path); }
    // Both barefoot, standing side by side on open ground.
    void stand_ready() {
        // The mood is what sends f_chara_action() into the kiss branch. Bare feet, equal heights
        // and a 0.6 gap along z pass the space check, so a test can break one condition at a time.
        cs_chara::mood = "kiss";
        cs_body::sit_state = 0;
        cs_chara::sit_state = 0;
        cs_main::player.equip[3] = "0";
        her().equip[3] = "0";
        player->transform().set_position({0.0f, 0.0f, 0.0f});
        chara->transform().set_position({0.0f, 0.0f, 0.6f});
    }

    std::string rig_ = rig_with_pocky();
    cs_main* m = nullptr;
    engine::object* player = nullptr;
    engine::object* chara = nullptr;
};

// Either need strictly below the level counts: 60 and 49 against 50 is hungry, 50 and 50 is not.
TEST_F(CsMainGirlfriendTest, HungerIsEitherNeedBelowTheLevel) {
    struct row {
        float food, drink;
        int level;
        bool hungry;
    } rows[] = {{60, 49, 50, true},
                {50, 50, 50, false},
                {49, 80, 50, true},
                {30, 30, 25, false},
                {24.9f, 30, 25, true}};
    for (const row& r : rows) {
        her().food = r.food;
        her().drink = r.drink;
        EXPECT_EQ(cs_main::f_check_hungry(r.level), r.hungry) << r.food << " " << r.drink;
    }
    cs_main::player.gfref = 77;  // a damaged save reads the default record, not past the roster
    EXPECT_FALSE(cs_main::f_check_hungry(50));
}

// Two choices follow each other. Mode 2 or a score above 100 gives a generic wish, where food 41
// still means ice cream and 40 a meal; exactly 100 stays with the favourites. Among those her need
// picks the kind, not the list order, so a thirsty girl skips 31002 for 30002. With no favourite
// of that kind, 30001 or 31001 stands in.
TEST_F(CsMainGirlfriendTest, HerWishIsGenericInTheStoryOrOnceCloseElseAFavourite) {
    struct row {
        int mode;
        float score, food, drink;
        std::vector<std::string> favfood;
        const char* wish;
    } rows[] = {
        {2, 0.0f, 80, 30, {}, "reqdrink"},
        {2, 0.0f, 41, 60, {}, "reqicecream"},
        {2, 0.0f, 40, 60, {}, "reqfood"},
        {0, 100.5f, 80, 30, {"30002"}, "reqdrink"},
        {0, 100.0f, 80, 30, {"31002", "30002"}, "30002"},  // thirsty: her drink
        {0, 100.0f, 30, 80, {"30002", "31002"}, "31002"},  // hungry: anything but a drink
        {0, 10.0f, 80, 30, {"31002"}, "30001"},            // no favourite drink: cola
        {0, 10.0f, 30, 80, {}, "31001"},
    };
    for (const row& r : rows) {
        cs_main::player.mode = r.mode;
        her().score = r.score;
        her().food = r.food;
        her().drink = r.drink;
        her().favfood = r.favfood;
        her().reqfood.clear();
        m->f_request_food();
        EXPECT_EQ(her().reqfood, r.wish) << r.mode << " " << r.score;
    }
    // A choice among several favourites is one of them.
    cs_main::player.mode = 0;
    // Food 30 and drink 80 are still set from the last row, so she is hungry and the drink 30002
    // must not come up in any of the ten draws.
    her().favfood = {"31002", "33011", "30002"};
    engine::random::seed(3);
    for (int i = 0; i < 10; ++i) {
        m->f_request_food();
        EXPECT_TRUE(her().reqfood == "31002" || her().reqfood == "33011");
    }
}

// A wish wins over an angry mood and rain, and anger wins over rain; the hat lines are tried in
// weather 0 with a plain mood. In "overeat" the fuller need picks the words: drink 90 over food 80
// gives "No more drinks."
TEST_F(CsMainGirlfriendTest, TalkingPicksTheFirstLineThatFits) {
    struct row {
        const char* reqfood;
        float food, drink;
        const char* mood;
        int weather;
        const char* hat;
        const char* line;
    } rows[] = {
        {"31002", 80, 80, "std", 0, "0", "I would love some <color='yellow'>Taiyaki</color>."},
        {"reqdrink", 80, 80, "angry", 3, "0", "I am thirsty."},
        {"", 80, 90, "overeat", 0, "0", "No more drinks."},
        {"", 90, 80, "overeat", 0, "0", "I ate too much."},
        {"", 80, 80, "angry", 3, "0", "Hmph."},
        {"", 80, 80, "std", 3, "50002", "It is raining on me."},
        {"", 80, 80, "std", 0, "50004/1", "Nyan."},
        {"", 80, 80, "std", 0, "51009", "At your command."},
        {"", 80, 80, "std", 0, "50027", "At your command."},
        {"", 80, 80, "std", 0, "50003", "What a nice day."},
    };
    for (const row& r : rows) {
        cs_main::gui_state = "none";
        her().reqfood = r.reqfood;
        her().food = r.food;
        her().drink = r.drink;
        her().equip[7] = r.hat;
        cs_chara::mood = r.mood;
        cs_weather::weather = r.weather;
        m->f_chara_action();
        EXPECT_EQ(said(), r.line) << r.mood << " " << r.hat;
        EXPECT_TRUE(m->gui_tr->active_self());
        m->gui_tr->set_active(false);
    }
    // Hungry without a wish: she makes one up and asks for it.
    cs_main::gui_state = "none";
    cs_main::player.mode = 2;
    cs_weather::weather = 0;
    her().reqfood.clear();
    her().food = 30;
    her().drink = 60;
    m->f_chara_action();
    EXPECT_EQ(her().reqfood, "reqfood");
    EXPECT_EQ(said(), "I could eat something.");
}

// The same call that starts a talk ends the game when she hides: vr drops from 3 to 0, she follows
// again and gains 5 points. Her line is shown without the top right set, so no pages are offered
// at that moment.
TEST_F(CsMainGirlfriendTest, FindingHerInHideAndSeekWins) {
    spawn(R"({"name": "trigger_hs", "components": [{"type": "cs_hideseek"}]})");
    cs_chara::behavior = "hide";
    cs_main::vr = 3;
    const float before = her().score;
    m->f_chara_action();
    EXPECT_EQ(cs_chara::behavior, "follow");
    EXPECT_EQ(cs_main::vr, 0);
    EXPECT_FLOAT_EQ(her().score, before + 5.0f);
    EXPECT_EQ(cs_main::gui_state, "message");  // her line of being found
    EXPECT_FALSE(m->gui_tr->active_self());
}

TEST_F(CsMainGirlfriendTest, AnUmbrellaKeepsHerDryInTheRain) {
    // The two objects differ in nothing but their names, so the name is what has to tell the
    // umbrella from the leek. Weather 3 and 4 make her wet, 2 does not.
    engine::object& umbrella = spawn(R"({"name": "obj_umbrella"})");
    engine::object& leek = spawn(R"({"name": "obj_leek"})");
    auto* clothes = chara->get<cs_clothes>();
    struct row {
        int weather;
        engine::object* held;
        bool wet;
    } rows[] = {{3, &umbrella, false}, {3, &leek, true}, {4, nullptr, true}, {2, nullptr, false}};
    for (const row& r : rows) {
        cs_weather::weather = r.weather;
        clothes->obj_hold = engine::ref<engine::object>(r.held);
        EXPECT_EQ(m->f_check_wet(), r.wet) << r.weather;
    }
    // A roof over her keeps the rain off.
    clothes->obj_hold.reset();
    spawn(R"({"name": "roof", "position": [0, 10, 0],
              "components": [{"type": "box_collider", "size": [10, 1, 10]}]})");
    step_frames(1);
    EXPECT_FALSE(m->f_check_wet());
}

// For partner 8 the object named pf_pillow in the scene is what gets wet; without one, or with
// partner 0, the answer is no even in weather 3.
TEST_F(CsMainGirlfriendTest, ThePillowIsWetWhereItLiesAndNoPartnerIsNeverWet) {
    cs_weather::weather = 3;
    cs_main::player.gfref = 8;
    EXPECT_FALSE(m->f_check_wet());  // no pillow in the scene
    spawn(R"({"name": "pf_pillow"})");
    EXPECT_TRUE(m->f_check_wet());
    cs_main::player.gfref = 0;
    EXPECT_FALSE(m->f_check_wet());
}

// The allowed height difference depends on the shoes. Both barefoot, 0.002 passes and 0.004 is
// refused. With shoes on one side the wearer must stand higher, so 0.015 passes and, for the
// avatar, equal heights are refused. shoe_diff records who wears them: -1 the avatar, 1 her, 0
// both or neither, and it is set on a refusal too.
TEST_F(CsMainGirlfriendTest, AStandingKissNeedsBothOnTheSameLevel) {
    struct row {
        const char *my_shoes, *her_shoes;
        float my_y, her_y;
        bool refused;
        float shoe_diff;
    } rows[] = {
        {"0", "0", 0.000f, 0.002f, false, 0.0f},
        {"0", "0", 0.000f, 0.004f, true, 0.0f},
        {"72000", "0", 0.015f, 0.000f, false, -1.0f},
        {"72000", "0", 0.000f, 0.000f, true, -1.0f},
        {"0", "72001", 0.000f, 0.015f, false, 1.0f},
        {"72000", "72001", 0.010f, 0.010f, false, 0.0f},
    };
    for (const row& r : rows) {
        stand_ready();
        cs_main::gui_state = "none";
        cs_main::player.equip[3] = r.my_shoes;
        her().equip[3] = r.her_shoes;
        player->transform().set_position({0.0f, r.my_y, 0.0f});
        chara->transform().set_position({0.0f, r.her_y, 0.6f});
        m->f_chara_action();
        EXPECT_EQ(cs_main::shoe_diff, r.shoe_diff) << r.my_y << " " << r.her_y;
        EXPECT_EQ(cs_main::gui_state, r.refused ? "message" : "request")
            << r.my_shoes << " " << r.my_y << " " << r.her_y;
        if (r.refused) {
            EXPECT_EQ(said(), "There is no room here.");
        }
    }
}

// Layers 8, 11 and 14 and triggers are skipped, while solid things on layers 0 and 2 block at 1
// unit to the side; at 3 units nothing is in the way.
TEST_F(CsMainGirlfriendTest, ThingsAroundHerBlockAKissUnlessTheyAreUsOrTriggers) {
    struct row {
        int layer;
        bool trigger;
        float x;
        bool blocked;
    } rows[] = {{0, false, 1.0f, true},  {0, true, 1.0f, false},   {11, false, 1.0f, false},
                {8, false, 1.0f, false}, {14, false, 1.0f, false}, {2, false, 1.0f, true},
                {0, false, 3.0f, false}};
    for (const row& r : rows) {
        stand_ready();
        engine::object& thing = spawn(R"({"name": "thing", "layer": )" + std::to_string(r.layer) +
                                      R"(, "position": [)" + std::to_string(r.x) +
                                      R"(, 0.3, 0.8], "components": [{"type": "box_collider",
            "size": [0.5, 0.5, 0.5], "is_trigger": )" +
                                      (r.trigger ? "true" : "false") + "}]}");
        step_frames(1);
        // True means the space is taken, not that there is room.
        EXPECT_EQ(m->f_player_space("kiss"), r.blocked) << r.layer << " " << r.trigger;
        w().destroy(&thing);
        step_frames(1);
    }
}

// The two kinds of space have their own limits: a sea level of 0.2 rules out the kiss but not the
// selfie, and a capsule radius of 0.5 rules out the selfie.
TEST_F(CsMainGirlfriendTest, WaterAndAWideBodyRuleOutAKissOrASelfie) {
    stand_ready();
    EXPECT_FALSE(m->f_player_space("kiss"));
    EXPECT_FALSE(m->f_player_space("selfie"));
    player->get<cs_body>()->sea_level = 0.2f;
    EXPECT_TRUE(m->f_player_space("kiss"));
    EXPECT_FALSE(m->f_player_space("selfie"));
    player->get<engine::capsule_collider>()->radius = 0.5f;
    EXPECT_TRUE(m->f_player_space("selfie"));
    // With the pillow the heights do not matter.
    player->get<cs_body>()->sea_level = 0.0f;
    cs_main::player.gfref = 8;
    chara->transform().set_position({0.0f, 0.5f, 0.6f});
    EXPECT_FALSE(m->f_player_space("kiss"));
}

// The wall's near face is at z = 1.2 - 0.1 = 1.1. Moving it to layer 14 makes it stop counting,
// though its collider is still there. As in f_player_space(), true means taken, so a missing
// avatar gives the answer that forbids.
TEST_F(CsMainGirlfriendTest, TheSpaceAheadIsTakenBySolidThingsOnly) {
    EXPECT_FALSE(m->f_player_space_forward());
    engine::object& wall = spawn(R"({"name": "wall", "position": [0, 1, 1.2],
        "components": [{"type": "box_collider", "size": [2, 2, 0.2]}]})");
    step_frames(1);
    EXPECT_TRUE(m->f_player_space_forward());
    wall.set_layer(14);
    step_frames(1);
    EXPECT_FALSE(m->f_player_space_forward());
    m->obj_player.reset();
    EXPECT_TRUE(m->f_player_space_forward());  // no avatar: nothing may be put down
}

// Both must sit: with one of them standing even a gap of 0.1 is refused. Seated together, 0.5 is
// close enough and 0.6 is not. The kiss mode records the case, 4 when seated and 2 in the standing
// case with "sexy" among her topics.
TEST_F(CsMainGirlfriendTest, SeatedSheMustSitRightBesideTheAvatar) {
    struct row {
        int mine, hers;
        float gap;
        const char* state;
    } rows[] = {{1, 1, 0.6f, "message"},
                {1, 1, 0.5f, "request"},
                {1, 0, 0.1f, "message"},
                {0, 1, 0.1f, "message"}};
    for (const row& r : rows) {
        stand_ready();
        cs_main::gui_state = "none";
        cs_body::sit_state = r.mine;
        cs_chara::sit_state = r.hers;
        chara->transform().set_position({r.gap, 0.0f, 0.0f});
        m->f_chara_action();
        EXPECT_EQ(cs_main::gui_state, r.state) << r.gap;
        if (std::string(r.state) == "message") {
            EXPECT_EQ(said(), "Not now.");
        } else {
            EXPECT_EQ(cs_gui_kiss::kiss_mode, 4);
        }
    }
    stand_ready();
    cs_main::gui_state = "none";
    her().topics = {"music", "sexy"};
    m->f_chara_action();
    EXPECT_EQ(cs_gui_kiss::kiss_mode, 2);
}

// A score of 49 is one short of the 50 a plain kiss needs, and there is no stick, so both options
// show their lock and no choice is preselected. Picking a locked option replaces the question with
// the reason and leaves pocky_kind empty, and OK then closes the window instead of starting a
// kiss.
TEST_F(CsMainGirlfriendTest, WithoutAStickOrIntimacyNothingIsOfferedAndOkEndsWithoutAKiss) {
    stand_ready();
    her().score = 49.0f;
    m->f_chara_action();
    EXPECT_EQ(cs_main::gui_state, "request");
    EXPECT_TRUE(shown("gui_misc/gui_pocky"));
    EXPECT_FALSE(pocky("option1/cell_img").active_self());
    EXPECT_TRUE(pocky("option1/cell_lock").active_self());
    EXPECT_FALSE(pocky("option2/cell_img").active_self());
    EXPECT_TRUE(pocky("option2/cell_lock").active_self());
    EXPECT_FALSE(pocky("gui_active").active_self());
    EXPECT_EQ(cs_gui_kiss::pocky_check, "");

    m->f_gui_pocky1();
    EXPECT_EQ(asked(), "You have no kiss stick.");
    EXPECT_EQ(cs_main::req_action, "notify");
    m->f_gui_pocky2();
    EXPECT_EQ(asked(), "Needs <color='yellow'>50</color> intimacy.");
    EXPECT_EQ(cs_gui_kiss::pocky_kind, "");

    cs_gui_kiss::kiss_state = -1;  // a kiss beginning would set it to 0
    m->f_gui_kiss();
    EXPECT_EQ(cs_main::gui_state, "none");
    EXPECT_FALSE(shown("gui_misc/gui_pocky"));
    EXPECT_FALSE(shown("gui_kiss"));
    EXPECT_EQ(cs_gui_kiss::kiss_state, -1);
}

TEST_F(CsMainGirlfriendTest, AKissStickIsPreselectedAndUsedUp) {
    stand_ready();
    her().score = 10.0f;
    // The stick in slot 7 is preferred over the one in slot 4, so the search goes by item id first
    // and not by slot order.
    cs_main::storage.inventory[4] = "31023";
    cs_main::storage.inventory[7] = "31022";  // searched first
    m->f_chara_action();
    EXPECT_EQ(cs_gui_kiss::pocky_check, "31022");
    EXPECT_EQ(cs_gui_kiss::pocky_kind, "31022");
    EXPECT_TRUE(pocky("option1/cell_img").active_self());
    EXPECT_FALSE(pocky("option1/cell_lock").active_self());
    // No picture for it in the content: the image stays, see-through.
    EXPECT_EQ(pocky("option1/cell_img").get<engine::image>()->colour.a, 0.0f);
    EXPECT_TRUE(pocky("gui_active").active_self());
    EXPECT_EQ(ui::anchored_position(&pocky("gui_active")), engine::vec2(-260.0f, -40.0f));

    // A stick replaces the 50 points: she has 10 and the kiss still starts. Of the two sticks,
    // just the chosen one's slot becomes "0".
    m->f_gui_kiss();
    EXPECT_EQ(cs_main::gui_state, "kiss");
    EXPECT_TRUE(shown("gui_kiss"));
    EXPECT_FALSE(shown("gui_toolbar"));
    EXPECT_EQ(cs_chara::mood, "kiss");  // the game began
    EXPECT_EQ(cs_main::storage.inventory[7], "0");
    EXPECT_EQ(cs_main::storage.inventory[4], "31023");
}

TEST_F(CsMainGirlfriendTest, TheOptionsMoveTheHighlightBetweenStickAndPlainKiss) {
    stand_ready();
    her().score = 80.0f;
    // Opening the panel preselects by what is at hand: without a stick the frame goes to the plain
    // kiss at +260, and after one is put in the bag the next opening picks the stick at -260.
    m->f_gui_pocky();
    EXPECT_EQ(ui::anchored_position(&pocky("gui_active")).x, 260.0f);  // no stick: plain
    cs_main::storage.inventory[0] = "31024";
    m->f_gui_pocky();
    EXPECT_EQ(ui::anchored_position(&pocky("gui_active")).x, -260.0f);
    m->f_gui_pocky2();
    EXPECT_EQ(cs_gui_kiss::pocky_kind, "");
    EXPECT_EQ(ui::anchored_position(&pocky("gui_active")).x, 260.0f);
    m->f_gui_pocky1();
    EXPECT_EQ(cs_gui_kiss::pocky_kind, "31024");
    EXPECT_EQ(ui::anchored_position(&pocky("gui_active")).x, -260.0f);
    // A plain kiss with enough intimacy keeps the stick.
    m->f_gui_pocky2();
    m->f_gui_kiss();
    EXPECT_EQ(cs_main::gui_state, "kiss");
    EXPECT_EQ(cs_main::storage.inventory[0], "31024");
}

// Score 0 without a stick would normally end without a kiss. Partner 8 with mode 1 and girl 2 with
// mode 3 are exceptions and go straight to "kiss".
TEST_F(CsMainGirlfriendTest, ThePillowAndTheStickSpotKissWithoutIntimacy) {
    for (int gfref : {8, 2}) {
        cs_main::player.gfref = gfref;
        cs_main::girls[static_cast<std::size_t>(gfref)].score = 0.0f;
        cs_gui_kiss::kiss_mode = gfref == 8 ? 1 : 3;
        cs_gui_kiss::pocky_kind.clear();
        cs_main::gui_state = "none";
        m->f_gui_kiss();
        EXPECT_EQ(cs_main::gui_state, "kiss") << gfref;
    }
}

// The price comes from the spot's cs_action: 10 - 3 = 7. Without a spot the stamina stays at 10,
// but the kiss counter and the mood are reset all the same.
TEST_F(CsMainGirlfriendTest, AnEventStartSpendsTheSpotsStaminaAndClosesTheKissWindow) {
    engine::object& spot = spawn(R"({"name": "trigger_date",
        "components": [{"type": "box_collider", "is_trigger": true},
                       {"type": "cs_action", "stamina": 3}]})");
    struct row {
        engine::object* spot;
        int stamina_after;
    } rows[] = {{&spot, 7}, {nullptr, 10}};
    for (const row& r : rows) {
        cs_main::player.stamina = 10;
        cs_main::kiss_counter = 500;
        cs_chara::mood = "kiss";
        cs_main::date_spot = engine::ref<engine::object>(r.spot);
        cs_main::f_date_prepare();
        EXPECT_EQ(cs_main::player.stamina, r.stamina_after);
        EXPECT_EQ(cs_main::kiss_counter, 0);
        EXPECT_EQ(cs_chara::mood, "std");
        if (r.spot) {
            EXPECT_FALSE(spot.get<engine::box_collider>()->enabled());  // switched off
        }
    }
}

// 1.8 s falls before the two-second mark and 1.8 + 0.4 = 2.2 s after it, so both checks have slack
// for the frame length. With the argument 2 her score goes from 10 to 12.
TEST_F(CsMainGirlfriendTest, ARideEndsWithIntimacyAndAWordTwoSecondsLater) {
    her().score = 10.0f;
    m->f_ride_end(2);
    step_seconds(1.8f);
    EXPECT_EQ(her().score, 10.0f);
    EXPECT_EQ(cs_main::gui_state, "none");
    step_seconds(0.4f);
    EXPECT_EQ(her().score, 12.0f);
    EXPECT_EQ(said(), "Which ride next?");
}

// f_dinner_end() works out the plate from bench_spot. Under a trigger_2desk it is a cafe slot,
// numbered by the array_id of the desk's display or 0 without one; under a trigger_2table it is
// the first item of racks[2].
TEST_F(CsMainGirlfriendTest, AMealsEndClearsThePlateOfItsSeat) {
    engine::object& desk = spawn(R"({"name": "desk", "children": [{"name": "trigger_2desk"}]})");
    engine::object& desk3 = spawn(R"({"name": "desk", "children": [{"name": "trigger_2desk"},
        {"name": "obj_spawn_top", "components": [{"type": "cs_spawn_top", "array_ref": "cafe_array", "array_id": 3}]}]})");
    engine::object& table = spawn(R"({"name": "table", "children": [{"name": "trigger_2table"}]})");
    struct row {
        engine::object* seat;
        int cafe_slot;  // -1: the table's plate
        bool rebuilt;
    } rows[] = {{desk.find_child("trigger_2desk"), 0, false},
                {desk3.find_child("trigger_2desk"), 3, true},
                {table.find_child("trigger_2table"), -1, false}};
    for (const row& r : rows) {
        cs_cafe::cafe_array.fill("33011");
        cs_main::storage.racks[2].items[0] = "33011";
        cs_main::bench_spot = engine::ref<engine::object>(r.seat);
        cs_main::gui_state = "eat";
        cs_chara::behavior = "eat";
        engine::object* display = r.seat->parent()->find_child("obj_spawn_top");
        engine::object* dish = display ? &spawn(R"({"name": "obj_spawned"})") : nullptr;
        if (dish) dish->set_parent(display, false);
        m->f_dinner_end();
        EXPECT_EQ(cs_main::gui_state, "none");
        EXPECT_EQ(cs_chara::behavior, "follow");
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(cs_cafe::cafe_array[static_cast<std::size_t>(i)],
                      i == r.cafe_slot ? "0" : "33011")
                << r.cafe_slot << " " << i;
        EXPECT_EQ(cs_main::storage.racks[2].items[0], r.cafe_slot < 0 ? "0" : "33011");
        EXPECT_EQ(dish && dish->is_destroyed(), r.rebuilt);  // the emptied table shows nothing
    }
    // With no seat set and her behavior at "swim", the call must not force her back to "follow" as
    // it does from "eat".
    cs_main::bench_spot.reset();
    cs_chara::behavior = "swim";
    m->f_dinner_end();
    EXPECT_EQ(cs_chara::behavior, "swim");
}

}  // namespace
}  // namespace game
