/*
 * Checks what choosing an entry of a seat's menu leads to: an event question, a refusal line, an
 * immediate action or nothing. place() arranges posture and partner, mostly through static state
 * of cs_body, cs_chara and cs_main; run() sets the entry's action and triggers it; outcome() reads
 * the message and request panels back as a short string. That state outlives a table row, so rows
 * reset what they touched. Derived fixtures reach entries by mouse click, and a separate one uses
 * the desk of the sample apartment.
 */
#include "game/dialogue/cs_trigger_menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/input/input.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/avatar/cs_body.h"
#include "game/companion/cs_chara.h"
#include "game/companion/cs_pillow.h"
#include "game/core/cs_main.h"
#include "game/dialogue/ui_bridge.h"
#include "game/interaction/cs_action.h"
#include "game/looks/cs_clothes.h"
#include "game/minigames/cs_piano.h"
#include "game/registry.h"
#include "game/world/cs_weather.h"
#include "tests/game/core/rig_fixture.h"

namespace game {
namespace {

using engine::object;
using obj_ref = engine::ref<object>;

// Who is where for one case: the avatar's posture, the partner ("" none, "her", "pillow") and
// where she or the pillow is: "car" (beside the seat), "seat" (on it), "horse" (on a carousel
// horse), "far" (3 units off), "loose" (anywhere else), "piano" or "bench" (the pillow's seat).
struct placing {
    int player_sit;
    const char* partner;
    const char* where;
    // Used for "her" alone, as is behavior below; the pillow is judged by its parent or its spot,
    // so its rows leave these at 0 and empty.
    int her_sit;
    const char* behavior;
};

// A bench in a ride car with its menu; the player sits on the bench.
class CsTriggerMenuTest : public testing::RigTest {
protected:
    void SetUp() override {
        RigTest::SetUp();
        m = &start();
        player = &spawn(R"({"name": "obj_player", "components": [
            {"type": "cs_body"}, {"type": "cs_clothes"}]})");
        m->obj_player = obj_ref(player);
        at("gui_piano").add<cs_piano>();
        // The nesting matters: a partner who is a child of the car is a sibling of the seat, while
        // one who is a child of trigger_bench is on it. The actions tell these places apart.
        car = &spawn(R"({"name": "obj_car", "children": [
            {"name": "trigger_bench", "children": [
              {"name": "trigger_menu", "children": [
                {"name": "entry", "components": [{"type": "cs_trigger_menu"}]}]}]}]})");
        seat = car->find_child("trigger_bench");
        entry_obj = seat->find_child("trigger_menu/entry");
        entry = entry_obj->get<cs_trigger_menu>();
        // bench_spot is the seat in use. Without it an entry does nothing, so it is set here for
        // all tests of this fixture.
        cs_main::bench_spot = obj_ref(seat);
        cs_main::gui_state = "none";
    }

    // The companion as a child of `parent` (the seat's parent when null).
    object& companion(object* parent = nullptr, int sit = 1) {
        cs_main::player.gfref = 2;  // before she starts: without a partner she switches off
        object& c = spawn(R"({"name": "obj_chara", "components": [{"type": "cs_chara"}]})");
        c.set_parent(parent ? parent : car);
        m->obj_chara = obj_ref(&c);
        cs_main::girls[2].name = "Anette";
        // Full food and drink keep the hunger check from refusing before the rule a test is about;
        // a test of hunger lowers food after this call.
        cs_main::girls[2].food = cs_main::girls[2].drink = 100.0f;
        cs_chara::sit_state = sit;
        return c;
    }
    object& pillow(object* parent) {
        object& p = spawn(R"({"name": "pf_pillow", "components": [{"type": "cs_pillow"}]})");
        if (parent) p.set_parent(parent);
        cs_main::player.gfref = 8;
        cs_main::girls[8].name = "Dakimakura";
        return p;
    }

    void place(const placing& at) {
        cs_body::sit_state = at.player_sit;
        const std::string partner = at.partner, where = at.where;
        if (partner.empty()) return;
        // "far", "loose", "piano" and "bench" give no parent. For her, companion() then falls back
        // to the car, and "far" moves her away afterwards; the pillow stays a root of the world
        // and is placed through its spot, if at all.
        object* parent = where == "car"     ? car
                         : where == "seat"  ? seat
                         : where == "horse" ? &spawn(R"({"name": "trigger_horse"})")
                                            : nullptr;
        if (partner == "her") {
            object& her = companion(parent, at.her_sit);
            if (where == "far") her.transform().set_position({3, 0, 0});
            cs_chara::behavior = at.behavior;
            return;
        }
        auto* p = pillow(parent).get<cs_pillow>();
        if (where == "bench") p->spot = obj_ref(seat);
        if (where == "piano") {
            // The pillow's spot is the bench, not the chair. It is the parent's name,
            // obj_chair_piano, that sets a piano's bench apart from the car's bench of the same
            // name.
            object& chair =
                spawn(R"({"name": "obj_chair_piano", "children": [{"name": "trigger_bench"}]})");
            p->spot = obj_ref(chair.find_child("trigger_bench"));
        }
    }
    // Back to a bare seat and free play.
    void clear_places() {
        for (const char* name : {"obj_chara", "pf_pillow", "trigger_horse", "obj_chair_piano"})
            while (object* o = w().find(name)) w().destroy(o);
        at("gui_mess").set_active(false);
        at("gui_misc/gui_req").set_active(false);
        cs_main::gui_state = "none";
        cs_main::req_action = "none";
        cs_main::date_spot.reset();
        cs_main::player.gfref = 0;
        cs_body::sit_state = 0;
        cs_chara::sit_state = 0;
        cs_chara::behavior = "follow";
    }

    // The stamina cost lives in a cs_action beside the entry, added at the first cost above 0 and
    // reused later. A cost of 0 leaves it as it is, so a cost set earlier in the same test still
    // applies.
    void run(const std::string& action, int cost = 0) {
        entry->action = action;
        if (cost > 0) {
            auto* a = entry_obj->get<cs_action>();
            if (!a) a = &entry_obj->add<cs_action>();
            a->stamina = cost;
        }
        entry->f_trigger_action();
    }

    // A hidden panel may still hold old text, so the line counts only while gui_mess is shown.
    std::string line() {
        return shown("gui_mess") ? ui::text_of(&at("gui_mess/gui_mess_text")) : std::string();
    }
    // A key can have several texts, and the game may show whichever it picks, so a match with one
    // of them is enough. The comparison is exact: a line with a name filled in would not match its
    // raw text.
    bool said(const std::string& key) {
        const std::string shown_line = line();
        for (pugi::xml_node t :
             cs_main::index(cs_main::data_doc::message).find(key).children("text"))
            if (!shown_line.empty() && shown_line == t.text().get()) return true;
        return false;
    }
    // The event question on screen, empty when none.
    std::string asked() {
        return shown("gui_misc/gui_req") ? ui::text_of(&at("gui_misc/gui_req/gui_req_text"))
                                         : std::string();
    }
    // What the entry did: "?" + the request key, the line's key, or "" for nothing.
    std::string outcome() {
        // The question comes first: req_action is read only when the panel shows one, as it may
        // hold an old key after a refusal.
        if (!asked().empty()) return "?" + cs_main::req_action;
        for (const char* key : {"tootired", "toohungry", "raintalk", "notnow", "needsomebody"})
            if (said(key)) return key;
        // The needgf line has the partner's name filled in, so it is known by a fixed piece of its
        // wording instead of through said().
        if (line().find("along first") != std::string::npos) return "needgf";
        return line().empty() ? "" : "line: " + line();
    }

    cs_main* m = nullptr;
    object* player = nullptr;
    object* car = nullptr;
    object* seat = nullptr;
    object* entry_obj = nullptr;
    cs_trigger_menu* entry = nullptr;
};

TEST_F(CsTriggerMenuTest, EachActionChecksItsPostureAndPartner) {
    struct row {
        // A date needs both at sit state 1, or the pillow on the seat. "mgr" and "rc" want the
        // player at 9 and a partner along: on the same horse for "mgr", at state 9 herself for
        // "rc".
        const char* action;
        placing at;
        // "wslide" and "piano" may be done alone, but a partner who is with the player must be in
        // place: for the piano at state 6, near and following, or for the pillow on the piano's
        // own bench. The empty outcomes are entries that stay silent, such as "swing" or a wrong
        // player posture for "mgr" and "wslide".
        const char* outcome;
    } rows[] = {
        {"date", {1, "her", "car", 1, "follow"}, "?datereqfw"},
        {"date", {1, "her", "car", 0, "follow"}, "notnow"},
        {"date", {0, "her", "car", 1, "follow"}, "notnow"},
        {"date", {1, "pillow", "seat", 0, ""}, "?datereqfw"},
        {"date", {1, "pillow", "loose", 0, ""}, "notnow"},
        {"mgr", {0, "her", "horse", 9, "follow"}, ""},
        {"mgr", {9, "", "", 0, ""}, "needsomebody"},
        {"mgr", {9, "her", "horse", 9, "follow"}, "?mgrreq"},
        {"mgr", {9, "her", "car", 9, "follow"}, "needgf"},
        {"mgr", {9, "pillow", "horse", 0, ""}, "?mgrreq"},
        {"rc", {9, "", "", 0, ""}, "needsomebody"},
        {"rc", {9, "her", "seat", 9, "follow"}, "?rcreq"},
        {"rc", {9, "her", "seat", 1, "follow"}, "needgf"},
        {"wslide", {55, "", "", 0, ""}, "?wslidereq"},
        {"wslide", {0, "", "", 0, ""}, ""},
        {"wslide", {55, "her", "car", 55, "follow"}, "needgf"},
        {"wslide", {55, "pillow", "seat", 0, ""}, "?wslidereq"},
        {"draw", {0, "", "", 0, ""}, "?drawreq"},
        {"piano", {0, "", "", 0, ""}, "?pianoreq"},
        {"piano", {0, "her", "car", 6, "follow"}, "?pianoreq"},
        {"piano", {0, "her", "far", 6, "follow"}, "needgf"},
        {"piano", {0, "her", "car", 6, "wait"}, "needgf"},
        {"piano", {0, "her", "car", 1, "follow"}, "needgf"},
        {"piano", {0, "pillow", "piano", 0, ""}, "?pianoreq"},
        {"piano", {0, "pillow", "bench", 0, ""}, "needgf"},
        {"swing", {0, "", "", 0, ""}, ""},
        {"none", {0, "", "", 0, ""}, ""},
    };
    for (const row& r : rows) {
        const std::string what = std::string(r.action) + " " + r.at.partner + " " + r.at.where +
                                 " " + std::to_string(r.at.player_sit) + "/" +
                                 std::to_string(r.at.her_sit);
        SCOPED_TRACE(what);
        place(r.at);
        run(r.action);
        EXPECT_EQ(outcome(), r.outcome);
        const bool asks = r.outcome[0] == '?';
        // date_spot remembers the entry that asked, so it must be set exactly when a question
        // appears and stay empty after a refusal.
        EXPECT_EQ(cs_main::date_spot.get(), asks ? entry_obj : nullptr);
        clear_places();
    }
}

TEST_F(CsTriggerMenuTest, TheNeedgfLineNamesThePartner) {
    cs_body::sit_state = 9;
    // She sits at state 1 while the ride wants 9, so the refusal is the one that carries her name.
    companion(nullptr, 1);
    run("rc");
    EXPECT_NE(line().find("Anette"), std::string::npos) << line();
}

TEST_F(CsTriggerMenuTest, TheQuestionShowsTheEventCostAndSkills) {
    // The cost of 3 must come back in the question as "Stamina : -3".
    run("draw", 3);
    const std::string text = asked();
    EXPECT_NE(text.find("Action : Arts"), std::string::npos) << text;
    EXPECT_NE(text.find("Stamina : -3"), std::string::npos) << text;
    EXPECT_NE(text.find("Effect : Arts"), std::string::npos) << text;
    EXPECT_EQ(cs_main::gui_state, "request");

    // OK carries out the drawing request.
    m->f_req_confirm();
    EXPECT_EQ(cs_main::gui_state, "crayon");
}

TEST_F(CsTriggerMenuTest, KanjiStudyRunsInTheMorningOnSchoolDays) {
    // Both ends of the morning count: 9.0 and 11.0 ask, 8.99 and 11.01 refuse. By weekday, days 1,
    // 2 and 5 ask while 3, 6 and 7 refuse; day 14 gives 14 mod 7 = 0, read as 7, and so refuses
    // too.
    struct row {
        float time;
        int daycount;  // weekday is daycount mod 7, 0 read as 7
        const char* outcome;
    } rows[] = {{8.99f, 1, "notnow"},  {9.0f, 1, "?kanjireq"}, {11.0f, 2, "?kanjireq"},
                {11.01f, 1, "notnow"}, {10.0f, 3, "notnow"},   {10.0f, 6, "notnow"},
                {10.0f, 7, "notnow"},  {10.0f, 14, "notnow"},  {10.0f, 5, "?kanjireq"}};
    for (const row& r : rows) {
        cs_main::player.timecount = r.time;
        cs_main::player.daycount = r.daycount;
        run("kanji");
        EXPECT_EQ(outcome(), r.outcome) << r.time << " day " << r.daycount;
        at("gui_mess").set_active(false);
        at("gui_misc/gui_req").set_active(false);
        cs_main::gui_state = "none";
        cs_main::req_action = "none";
    }
}

TEST_F(CsTriggerMenuTest, StaminaHungerAndRainRefuseBeforeTheGates) {
    // A cost equal to the stamina left is allowed: 2 of 2 asks, 2 of 1 is too tiring. Hunger and
    // rain refuse at cost 2 but not at cost 1, so the same food of 40 or weather 3 lets the
    // cheaper event through.
    struct row {
        int stamina, cost;
        float her_food;
        int weather;
        const char* outcome;
    } rows[] = {
        {1, 2, 100, 0, "tootired"},  {2, 2, 100, 0, "?datereqfw"}, {5, 2, 40, 0, "toohungry"},
        {5, 1, 40, 0, "?datereqfw"}, {5, 2, 100, 3, "raintalk"},   {5, 1, 100, 3, "?datereqfw"},
    };
    for (const row& r : rows) {
        cs_body::sit_state = 1;
        object& her = companion();
        // Set after companion(), which fills her food to 100 and would undo it.
        cs_main::girls[2].food = r.her_food;
        cs_main::player.stamina = r.stamina;
        cs_weather::weather = r.weather;
        cs_main::req_action = "tennisreq";  // a refusal leaves an earlier key alone
        run("date", r.cost);
        EXPECT_EQ(outcome(), r.outcome) << r.stamina << "/" << r.cost;
        if (r.outcome[0] != '?') {
            EXPECT_EQ(cs_main::req_action, "tennisreq");
            EXPECT_EQ(cs_main::date_spot.get(), nullptr);
        }
        // The next row creates a new companion under the same name, so this one has to go first.
        w().destroy(&her);
        at("gui_mess").set_active(false);
        at("gui_misc/gui_req").set_active(false);
        cs_main::gui_state = "none";
        cs_main::date_spot.reset();
    }
}

TEST_F(CsTriggerMenuTest, TheCafeMenuAndPianoPracticeActAtOnce) {
    run("cafe");
    EXPECT_EQ(cs_main::gui_state, "book_menu");
    // The menu card is put into the avatar's hand as the held item; no question is asked, so
    // req_action stays "none".
    EXPECT_EQ(player->get<cs_clothes>()->held, "90007");
    EXPECT_EQ(cs_main::req_action, "none");

    cs_main::gui_state = "none";
    run("pianotest");  // a car's bench is no piano chair
    EXPECT_EQ(cs_main::gui_state, "none");
    object& chair =
        spawn(R"({"name": "obj_chair_piano", "children": [{"name": "trigger_bench"}]})");
    // Now the seat in use is the bench of a piano chair, so the same entry opens the practice.
    cs_main::bench_spot = obj_ref(chair.find_child("trigger_bench"));
    run("pianotest");
    EXPECT_EQ(cs_main::gui_state, "pianotest");
    EXPECT_TRUE(shown("gui_piano"));
}

TEST_F(CsTriggerMenuTest, NothingWithoutASeat) {
    cs_main::bench_spot.reset();
    // With no stamina and a cost of 5 the tired line would appear if stamina were checked first.
    // Silence shows that the missing seat ends the call before that.
    cs_main::player.stamina = 0;
    run("draw", 5);
    EXPECT_EQ(outcome(), "");
}

// The click: a camera at the origin looking along +z at entries with their own colliders.
class CsTriggerMenuClickTest : public CsTriggerMenuTest {
protected:
    void SetUp() override {
        CsTriggerMenuTest::SetUp();
        spawn(R"({"name": "cam", "tag": "MainCamera", "components": [{"type": "camera"}]})");
        // The outer trigger_menu has a component without an action and acts as the container;
        // "near" is the entry to click. The blocker at depth 3 lies between the camera and the
        // entry at depth 5.
        menu = &spawn(R"({"name": "trigger_bench", "children": [
            {"name": "trigger_menu", "components": [{"type": "cs_trigger_menu"}], "children": [
              {"name": "near", "position": [0, 0, 5], "components": [
                 {"type": "box_collider", "is_trigger": true},
                 {"type": "cs_trigger_menu", "action": "draw"}]},
              {"name": "blocker", "position": [0, 0, 3],
               "components": [{"type": "box_collider"}]}]}]})");
        // Replaces the car's seat from the base set-up, so that f_triggers_activate() shows this
        // menu. The frame that follows lets the components start, which is when the menu hides
        // itself.
        cs_main::bench_spot = obj_ref(menu);
        step_frames(1);
    }
    // The middle of the screen is where the camera looks straight along +z, so the click runs
    // through the entries whatever the screen size. The frame lets the press be handled.
    void click_centre() {
        mouse(engine::input::screen_size() * 0.5f);
        press("mouse 0");
        step_frames(1);
    }
    object* menu = nullptr;
};

TEST_F(CsTriggerMenuClickTest, TheMenuHidesUntilTheSeatShowsIt) {
    object& top = *menu->find_child("trigger_menu");
    EXPECT_FALSE(top.active_self());
    // The entry itself stays switched on and is hidden through its parent, so showing the parent
    // is enough to bring it back.
    EXPECT_TRUE(top.find_child("near")->active_self());
    EXPECT_TRUE(top.find_child("near")->get<cs_trigger_menu>()->first_run);
    click_centre();
    EXPECT_EQ(outcome(), "");

    m->f_triggers_activate();
    step_frames(1);
    EXPECT_TRUE(top.active_self());  // cleared first_run keeps it shown
    click_centre();
    EXPECT_EQ(outcome(), "?drawreq");  // the collider in front does not block it
    EXPECT_EQ(cs_main::date_spot.get(), top.find_child("near"));
}

TEST_F(CsTriggerMenuClickTest, AClickActsOnlyInFreePlayAndWithinReach) {
    object& top = *menu->find_child("trigger_menu");
    m->f_triggers_activate();
    object& near = *top.find_child("near");
    // The rows place the limit of reach between 9.5, which asks, and 10.6, which does not. At 5.0
    // the entry is well within reach, so there the gui_state alone makes the click fail.
    struct row {
        const char* state;
        float z;
        bool asks;
    } rows[] = {{"none", 9.5f, true},
                {"inv_player", 5.0f, false},
                {"none", 10.6f, false},
                {"message", 5.0f, false}};
    for (const row& r : rows) {
        // Set again for each row, since a question leaves gui_state at "request", which would
        // block the next click.
        cs_main::gui_state = r.state;
        near.transform().set_position({0, 0, r.z});
        // The entry has just been moved; a frame passes before the click so that the collider is
        // found at its new place.
        step_frames(1);
        click_centre();
        EXPECT_EQ(cs_main::req_action == "drawreq", r.asks) << r.state << " at " << r.z;
        at("gui_misc/gui_req").set_active(false);
        cs_main::req_action = "none";
    }
}

// The sample apartment's desk carries a drawing menu.
class CsTriggerMenuContentTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
        use_content("content");
    }
};

TEST_F(CsTriggerMenuContentTest, TheApartmentDeskOffersTheColouringPage) {
    ASSERT_TRUE(load_scene("boot"));
    step_frames(1);
    ASSERT_TRUE(load_scene("scene_apart"));
    step_frames(2);
    object* desk = w().find("obj_desk/desk_frame/trigger_desk");
    ASSERT_NE(desk, nullptr);
    object* menu = desk->find_child("trigger_menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->active_self());
    cs_main* m = cs_main::manager();
    ASSERT_NE(m, nullptr);

    // The seat is named before the call, because f_triggers_activate() shows the menu of the seat
    // in use.
    cs_main::bench_spot = obj_ref(desk);
    m->f_triggers_activate();
    step_frames(1);
    EXPECT_TRUE(menu->active_self());
    cs_main::gui_state = "none";
    // Carries out the shown entry without a mouse. The menu object holds the action itself here,
    // so date_spot is the menu and not a child of it.
    m->f_triggers_e();
    EXPECT_EQ(cs_main::req_action, "drawreq");
    EXPECT_EQ(cs_main::date_spot.get(), menu);
}

}  // namespace
}  // namespace game
