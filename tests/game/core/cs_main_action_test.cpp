/*
 * Covers what the action button of cs_main does with the spot held in cs_main::action_trigger. A
 * test builds a spot, sets the static game state, calls act() and reads the outcome from the
 * message line, gui_state, req_action or the objects touched. Most tests are tables run in one
 * world, so state such as the equipment, vr, the posture and the companion's behaviour carries
 * over from row to row; a row must set or restore what it depends on, and settle() ends the action
 * before the next one. A few tests call the check functions of cs_main directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/companion/cs_chara.h"
#include "game/companion/cs_pillow.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_trigger_menu.h"
#include "game/dialogue/ui_bridge.h"
#include "game/interaction/cs_action.h"
#include "game/items/cs_gui_inv.h"
#include "game/looks/cs_clothes.h"
#include "game/minigames/cs_gui_kiss.h"
#include "game/minigames/cs_gui_ufo.h"
#include "game/town/cs_cafe.h"
#include "game/town/cs_cook_btn.h"
#include "game/town/cs_npc.h"
#include "game/town/cs_screen.h"
#include "game/world/cs_door.h"
#include "game/world/cs_fruit.h"
#include "game/world/cs_rope.h"
#include "tests/game/core/action_fixture.h"

namespace game {
namespace {

using engine::object;
using obj_ref = engine::ref<object>;

using testing::CsMainActionTest;

TEST_F(CsMainActionTest, TheButtonActsOnlyInFreePlayOnAKnownSpot) {
    spot(R"("action": "message", "message": "plain")");
    // The spot is in reach in both cases and only the state differs: with a panel open the press
    // leaves no line, in "nogui" the same press speaks.
    cs_main::gui_state = "inv_player";
    act();
    EXPECT_EQ(line(), "");
    cs_main::gui_state = "nogui";
    act();
    EXPECT_TRUE(said("plain"));
    settle();
    // No trigger at all gives silence, unlike a trigger object without cs_action, which answers
    // "noaction" below.
    cs_main::action_trigger.reset();
    act();
    EXPECT_EQ(line(), "");
    // A trigger without a spot component has nothing to do.
    aim(R"({"name": "trigger_bare"})", "");
    act();
    EXPECT_TRUE(said("noaction"));
}

TEST_F(CsMainActionTest, StaminaRefusesOnlyOutsideEvents) {
    // Refused means stamina below cost: 2 against 3 fails, 3 against 3 passes, and a cost of 0
    // passes even at 0 stamina. A non-zero vr lifts the check, so 2 against 3 passes at vr 5.
    struct row {
        int stamina, cost, vr;
        const char* key;
    } rows[] = {{2, 3, 0, "tootired"},
                {3, 3, 0, "plain"},
                {2, 3, 5, "plain"},
                {0, 1, 0, "tootired"},
                {0, 0, 0, "plain"}};
    // The message spot is only a probe: its own line appears when the stamina check lets the press
    // through, and "tootired" when it does not.
    for (const row& r : rows) {
        spot(R"("action": "message", "message": "plain", "stamina": )" + std::to_string(r.cost));
        cs_main::player.stamina = r.stamina;
        cs_main::vr = r.vr;
        act();
        EXPECT_TRUE(said(r.key)) << r.stamina << " " << r.cost << " " << r.vr << ": " << line();
        settle();
    }
}

TEST_F(CsMainActionTest, PostureAndMinigamesLimitTheKinds) {
    // Two gates show here. In "nogui" just the first kinds work and the rest, known or not, answer
    // "notnow"; in "none" an unknown or empty kind reaches the end and answers "noaction". Posture
    // comes on top: a seated player gets "sitlock" for the bed or the door, and a swimmer gets
    // "notnow" for the bed.
    struct row {
        const char* action;
        const char* state;
        int sit_state;
        const char* key;    // line shown, "*" the girlfriend's talk, or empty
        const char* check;  // "=opens", "=sits", or empty
    } rows[] = {
        {"message", "nogui", 1, "plain", ""},  // the first kinds work everywhere
        {"curtains", "nogui", 50, "", ""},     // swimming: no gesture
        {"chara", "nogui", 6, "*", ""},        // she turns to talk: her buttons show
        {"door", "nogui", 0, "", "=opens"},
        {"bed", "nogui", 0, "notnow", ""},
        {"whatever", "nogui", 0, "notnow", ""},
        {"bed", "none", 1, "sitlock", ""},
        {"bed", "none", 50, "notnow", ""},
        {"door", "none", 11, "sitlock", ""},
        {"table", "none", 1, "", ""},
        {"hair_player", "none", 0, "", "=sits"},  // sits down on the salon chair
        {"hair_player", "none", 50, "", ""},      // not refused, not seated either
        {"whatever", "none", 0, "noaction", ""},
        {"", "none", 0, "noaction", ""},
        {"obtain", "none", 0, "noaction", ""},  // nothing to pick up
    };
    for (const row& r : rows) {
        engine::object& s =
            spot(std::string(R"("action": ")") + r.action + R"(", "message": "plain")");
        // The door goes on the spot's parent, since that is where the door kind looks for it; the
        // spot itself has none.
        s.parent()->add<cs_door>().move_target = 1.0f;  // an unlocked door, for the door kind
        cs_main::gui_state = r.state;
        cs_body::sit_state = r.sit_state;
        act();
        if (*r.key == '*') {
            EXPECT_TRUE(at("gui_tr").active_self()) << r.action << " " << r.state;
        } else if (*r.key) {
            EXPECT_TRUE(said(r.key)) << r.action << " " << r.state << " " << r.sit_state;
        } else {
            // An empty key is checked as firmly as a line: these rows must not refuse aloud, even
            // where nothing else happens.
            EXPECT_EQ(line(), "") << r.action << " " << r.state << " " << r.sit_state;
        }
        if (std::string(r.check) == "=sits") {
            EXPECT_TRUE(sat_down()) << r.action << " " << r.state;
        } else if (std::string(r.check) == "=opens") {
            EXPECT_EQ(s.parent()->get<cs_door>()->door_state, 1) << r.action << " " << r.state;
        }
        if (std::string(r.action) == "table") {  // the bag and the table's place
            // 21 cells are the bag's 20 slots and the one place on the table.
            EXPECT_EQ(w().find_all_with_tag("tag_inv_cell").size(), 21u);
        }
        // The panel's cells, the posture and the bench are not part of the spot and would leak
        // into the next row: open cells would spoil the count, and a seat would trigger the
        // sitting rules.
        at("gui_inv").get<cs_gui_inv>()->f_inv_disappear();
        settle();
        cs_body::sit_state = 0;
        cs_main::bench_spot.reset();
    }
}

TEST_F(CsMainActionTest, EachKindStartsItsScene) {
    // The hand and the partner decide as much as the kind does. "sit" sits down with an empty
    // hand, puts a held pillow down first when the partner is 8, and refuses with any other item;
    // "pillow" starts a kiss only in the mood "kiss".
    struct row {
        const char* action;
        const char* children;  // of the spot
        const char* scene;     // spawned beside it, empty for none
        const char* hand;
        int gfref;
        const char* mood;
        const char* state;  // gui_state afterwards
        const char* check;  // what else the action leaves: "=sits", "=machine", ...
    } rows[] = {
        {"zoom", R"([{"name": "zoom_target"}])", "", "0", 0, "std", "zoom", ""},
        {"zoom", "[]", "", "0", 0, "std", "zoom", ""},
        {"ufo", "[]", "", "0", 0, "std", "ufo", "=machine"},
        {"final", "[]", "", "0", 0, "std", "final", ""},
        {"swimup", "[]", "", "0", 0, "std", "none", "=exit"},  // the spot is the exit
        {"suzu", "[]", R"({"name": "obj_suzu", "components": [{"type": "cs_rope"}]})", "0", 0,
         "std", "none", ""},
        {"suzu", "[]", "", "0", 0, "std", "none", ""},  // no rope: nothing rings
        {"hspillow", "[]", R"({"name": "trigger_hs", "components": [{"type": "cs_hideseek"}]})",
         "0", 0, "std", "message", ""},  // found: "hswin"
        {"intro", "[]", "", "0", 0, "std", "none", "=sits"},
        {"cafe_recipes", "[]", "", "0", 0, "std", "cafe_recipes", ""},
        {"table", "[]", "", "90202", 8, "std", "none", "=drops"},
        {"table", "[]", "", "0", 8, "std", "table", ""},
        {"sit", "[]", "", "90202", 8, "std", "none", "=drops"},
        {"sit", "[]", "", "0", 0, "std", "none", "=sits"},
        {"sit", "[]", "", "90700", 0, "std", "message", ""},  // "handsfull"
        {"pillow", "[]", "", "0", 8, "kiss", "kiss", ""},
        {"pillow", "[]", "", "0", 8, "std", "none", ""},
        {"wardrobe", "[]", "", "0", 0, "std", "wardrobe", ""},
    };
    for (const row& r : rows) {
        object* extra = *r.scene ? &spawn(r.scene) : nullptr;
        // The owner carries a cs_door for the wardrobe and a zoom_target of its own beside the
        // spot. The zoom row without children thereby shows that a target next to the spot does
        // not count, only one below it.
        object& s = aim(R"({"name": "obj_owner", "components": [{"type": "cs_door"}],
            "children": [{"name": "zoom_target"}, {"name": "trigger_spot", "components": [
            {"type": "cs_action", "action": ")" +
                            std::string(r.action) + R"("}], "children": )" + r.children + "}]}",
                        "trigger_spot");
        // All of these are static and changed by earlier rows, so each row sets them afresh,
        // including the camera lock and the kiss mode that it later checks.
        cs_main::player.equip[8] = r.hand;
        cs_main::player.gfref = r.gfref;
        cs_chara::mood = r.mood;
        cs_chara::behavior = "follow";
        cs_camera::camera_lock = 0;
        cs_gui_kiss::kiss_mode = 0;
        object* held = nullptr;
        if (std::string(r.hand) == "90202") {  // the pillow in the hand, as the looks build it
            // The item number in slot 8 is only half of a held pillow. Putting it down has to
            // detach the model, which is reached through obj_hold, so the row needs both.
            held = &spawn(R"({"name": "pf_pillow", "components": [{"type": "cs_pillow"}]})");
            held->set_parent(player, false);
            player->get<cs_clothes>()->obj_hold = obj_ref(held);
        }
        act();
        EXPECT_EQ(cs_main::gui_state, r.state) << r.action << " " << r.hand;
        if (std::string(r.check) == "=sits") {
            EXPECT_TRUE(sat_down()) << r.action << " " << r.hand;
        } else if (std::string(r.check) == "=machine") {  // the panel drives the spot's owner
            EXPECT_EQ(at("gui_ufo").get<cs_gui_ufo>()->ufo_spot.get(), s.parent()) << r.action;
        } else if (std::string(r.check) == "=exit") {
            EXPECT_EQ(player->get<cs_body>()->target_bench.get(), &s) << r.action;
        } else if (std::string(r.check) == "=drops") {  // the pillow is put down first
            EXPECT_EQ(cs_main::player.equip[8], "0") << r.action;
            ASSERT_TRUE(held);
            // Putting down has three parts: the slot is emptied, the model leaves the player's
            // hierarchy, and the pillow switches to mode 1.
            EXPECT_EQ(held->parent(), nullptr) << r.action;
            EXPECT_EQ(held->get<cs_pillow>()->mode, 1) << r.action;
            // A dropped pillow no longer belongs to the player or to the spot, so nothing below
            // would remove it and it would lie around for later rows.
            w().destroy(held);
        }
        if (std::string(r.state) == "table") {  // the bag and the table's place
            EXPECT_TRUE(shown("gui_inv"));
            EXPECT_EQ(w().find_all_with_tag("tag_inv_cell").size(), 21u);
        }
        // Closes the bag in every row, because cells left open would be added to the 21 counted
        // for the next table row.
        at("gui_inv").get<cs_gui_inv>()->f_inv_disappear();
        const std::string kind = r.action;
        if (kind == "pillow") {
            EXPECT_EQ(cs_gui_kiss::kiss_mode, std::string(r.mood) == "kiss" ? 1 : 0);
            // A kiss that began holds her where she is.
            EXPECT_EQ(cs_chara::behavior == "none", std::string(r.mood) == "kiss");
        }
        if (kind == "swimup") {
            EXPECT_EQ(player->get<cs_body>()->target_bench.get(), &s);
        }
        // These three take over the whole screen and hide the toolbar; the other kinds are not
        // checked for it.
        if (kind == "zoom" || kind == "ufo" || kind == "final") {
            EXPECT_FALSE(shown("gui_toolbar")) << kind;
        }
        if (kind == "zoom") {
            // Only a spot with a target to look at fixes the camera on it.
            const object* target = s.find_child("zoom_target");
            // Compares two conditions: the camera has to be fixed exactly when the spot has a
            // child target, so a wrong lock without a target fails too.
            EXPECT_EQ(cs_camera::camera_lock == camera_mode::fixed, target != nullptr);
            if (target) {
                EXPECT_EQ(camera->get<cs_camera>()->camera_target.get(), target);
            }
        }
        if (kind == "final") {
            EXPECT_EQ(cs_camera::camera_lock, camera_mode::zoom_spot);
        }
        if (kind == "ufo") {
            EXPECT_TRUE(shown("gui_ufo"));
            // The panel is given the spot's parent, not the spot, because the machine is the
            // object that owns the spot.
            EXPECT_EQ(at("gui_ufo").get<cs_gui_ufo>()->ufo_spot.get(), s.parent());
        }
        if (kind == "wardrobe") {
            // Rack 0 is the wardrobe's storage, and the door belongs to the spot's parent.
            EXPECT_EQ(cs_main::rack_id, 0);
            EXPECT_EQ(s.parent()->get<cs_door>()->door_state, 1);  // opening
        }
        if (auto* rope = extra ? extra->get<cs_rope>() : nullptr) {
            EXPECT_EQ(rope->rope_swing, 5);  // pulled
        }
        settle();
        // Undoes the hiding by zoom, ufo and final, so the next of those rows again starts with a
        // visible toolbar.
        at("gui_toolbar").set_active(true);
        if (extra) w().destroy(extra);
        // Destroying the owner takes the spot with it, so the next row can use the same names.
        w().destroy(s.parent());
    }
}

TEST_F(CsMainActionTest, TheCreatedGirlGoesToTheSalonChairWhenNearby) {
    object& chair = spot(R"("action": "hair_chara")");
    // The chair stands away from the origin, which lets the player's new place below be told apart
    // from a fixed point.
    chair.transform().set_position({1.0f, 0.0f, 1.0f});
    object& chara = companion();
    // The limit of 10 is inclusive: at 10.0 she comes, at 10.5 the answer is "notnow". Partner 2
    // stands close by and is still refused, with "noaction", because only the created girl can use
    // the chair.
    struct row {
        int gfref;
        float distance;
        const char* state;
        const char* line;
    } rows[] = {{9, 10.0f, "hair_chara", ""},
                {9, 10.5f, "message", "notnow"},
                {2, 1.0f, "message", "noaction"}};
    for (const row& r : rows) {
        cs_main::player.gfref = r.gfref;
        cs_chara::behavior = "follow";
        // With the player at the origin, her x is the distance, which makes the rows exact. It
        // also undoes the move that an accepted row makes.
        player->transform().set_position({0.0f, 0.0f, 0.0f});
        chara.transform().set_position({r.distance, 0.0f, 0.0f});
        act();
        EXPECT_EQ(cs_main::gui_state, r.state) << r.gfref << " " << r.distance;
        if (*r.line) {
            EXPECT_TRUE(said(r.line)) << r.gfref << " " << r.distance;
            // A refusal must leave her following; changing the behaviour before the checks would
            // strand her.
            EXPECT_EQ(cs_chara::behavior, "follow");
        } else {
            EXPECT_EQ(cs_chara::behavior, "walktospot");
            EXPECT_EQ(cs_main::walk_spot.get(), &chair);
            // The player is moved aside by 2 in x and -0.5 in z from the chair at (1, 0, 1), which
            // gives (3, 0, 0.5).
            EXPECT_EQ(player->transform().position(), engine::vec3(3.0f, 0.0f, 0.5f));
            EXPECT_TRUE(shown("gui_inv"));
        }
        settle();
    }
}

TEST_F(CsMainActionTest, HeldAndWornItemsGateTheActivities) {
    // The three "wg" rows each miss a different thing: the water gun in the hand, the armband in
    // the charm slot, and with both in place the ticket. The "100m" rows pin the hours to 9
    // through 11 inclusive, 8.99 and 11.01 being refused. "90602/1" shows that a held item is
    // recognised in spite of a suffix.
    struct row {
        const char* action;
        const char* hand;
        const char* shirt;
        const char* skirt;
        const char* charm;
        float hour;
        const char* expect;  // "line:" key, "need:" item name, "ask:" request key, "drop:" model
    } rows[] = {
        {"wslide", "90601", "0", "0", "0", 10.0f, "drop:pf_swimring"},
        {"wslide", "90602/1", "0", "0", "0", 10.0f, "drop:pf_swimring2"},
        {"wslide", "90700", "0", "0", "0", 10.0f, "need:Swim ring"},
        {"water", "90703", "0", "0", "0", 10.0f, "wgun:1"},  // filled as far as the spot lets
        {"water", "0", "0", "0", "0", 10.0f, "line:watersource"},
        {"wg", "90701", "0", "0", "90804", 10.0f, "need:Water gun"},
        {"wg", "90700", "0", "0", "0", 10.0f, "need:Armband"},
        {"wg", "90700", "0", "0", "90804", 10.0f, "need:Ticket"},
        {"100m", "0", "60002", "80004", "0", 9.0f, "ask:100mreq"},
        {"100m", "0", "60003", "80003", "0", 11.0f, "ask:100mreq"},
        {"100m", "0", "60002", "80003", "0", 8.99f, "line:notnow"},
        {"100m", "0", "60002", "80003", "0", 11.01f, "line:notnow"},
        {"arubaito", "90702", "61007", "0", "0", 10.0f, "ask:arubaitoreq"},
        {"arubaito", "90700", "61007", "0", "0", 10.0f, "need:..."},
    };
    for (const row& r : rows) {
        // A fresh spot of the row's kind is set up before the equipment, so only the equipment and
        // the hour decide the answer.
        kind(r.action);
        // Slot 8 is the hand, 5 the shirt, 4 the skirt and 11 the charm. All four are written in
        // each row, "0" included, so nothing worn earlier can satisfy a check.
        cs_main::player.equip[8] = r.hand;
        cs_main::player.equip[5] = r.shirt;
        cs_main::player.equip[4] = r.skirt;
        cs_main::player.equip[11] = r.charm;
        cs_main::player.timecount = r.hour;
        const std::string expect = r.expect;
        // The part before the colon picks the check and the rest is its value: "need:Ticket"
        // compares the line with a request for a Ticket.
        const std::string what = expect.substr(expect.find(':') + 1);
        object* held = nullptr;
        if (expect.rfind("drop:", 0) == 0) {  // the float in the hand, as the looks build it
            // The model is spawned under the expected name and tied to the hand, because emptying
            // the slot alone would leave the float attached to the player.
            held = &spawn(R"({"name": ")" + what + R"("})");
            held->set_parent(player, false);
            player->get<cs_clothes>()->obj_hold = obj_ref(held);
        }
        act();
        const std::string label =
            std::string(r.action) + " " + r.hand + " " + std::to_string(r.hour);
        if (expect.rfind("line:", 0) == 0) {
            EXPECT_TRUE(said(what)) << label << ": " << line();
        } else if (expect.rfind("need:", 0) == 0) {
            EXPECT_EQ(line(), "I need <color='yellow'>" + what + "</color> for this.") << label;
        } else if (expect.rfind("ask:", 0) == 0) {
            EXPECT_EQ(cs_main::req_action, what) << label;
            EXPECT_EQ(cs_main::gui_state, "request") << label;
            // The request only asks; the spot is remembered in date_spot so that the later answer
            // still knows where the activity takes place.
            EXPECT_EQ(cs_main::date_spot.get(), cs_main::action_trigger.get()) << label;
        } else if (expect.rfind("wgun:", 0) == 0) {
            EXPECT_EQ(cs_body::wgun, std::stoi(what)) << label;
        } else {  // put down: out of the hand, the slot emptied
            ASSERT_TRUE(held) << label;
            EXPECT_EQ(held->parent(), nullptr) << label;
            EXPECT_EQ(cs_main::player.equip[8], "0") << label;
            w().destroy(held);
        }
        settle();
    }
}

TEST_F(CsMainActionTest, DatesAndGamesNeedAPartnerWhoFollows) {
    // The spot's child marks where the partner walks to, and it, not the spot, has to end up in
    // walk_spot.
    object& date = spot(R"("action": "date", "stamina": 2)", R"([{"name": "trigger_cspot"}])");
    act();
    EXPECT_TRUE(said("datespot"));
    settle();
    // A partner who is present but asleep counts the same as no partner, so the same line comes
    // back.
    companion("sleep");
    act();
    EXPECT_TRUE(said("datespot"));
    settle();
    cs_chara::behavior = "follow";
    act();
    EXPECT_EQ(cs_main::req_action, "datereq");
    EXPECT_EQ(cs_main::walk_spot.get(), date.find_child("trigger_cspot"));
    EXPECT_TRUE(ui::text_of(at("gui_misc/gui_req").find_child("gui_req_text")).find("Date") !=
                std::string::npos);
    settle();

    // The body pillow in the hand dates too.
    cs_main::player.gfref = 8;
    // With partner 8 the pillow has to be with the player, here in the hand, for the request to
    // open.
    cs_main::player.equip[8] = "90202";
    kind("hideseek");
    act();
    EXPECT_EQ(cs_main::req_action, "hsreq");
    settle();

    // Partner 8 may have any behaviour, while partner 2 has to follow. The third row is easy to
    // break: a girl who waits gives neither a line nor a request, unlike having no partner, which
    // answers "needsomebody".
    struct row {
        int gfref;
        const char* behavior;
        int vr;
        const char* hand;
        const char* line;  // key, or empty
        const char* req;
    } rows[] = {
        {2, "follow", 0, "90701", "", "tennisreq"},
        {8, "wait", 0, "90701", "", "tennisreq"},
        {2, "wait", 0, "90701", "", "none"},  // she does not follow: nothing at all
        {0, "follow", 0, "90701", "needsomebody", "none"},
        {2, "follow", 2, "90701", "notnow", "none"},
    };
    for (const row& r : rows) {
        kind("tennis");
        cs_main::player.gfref = r.gfref;
        cs_chara::behavior = r.behavior;
        cs_main::vr = r.vr;
        cs_main::player.equip[8] = r.hand;
        act();
        if (*r.line) {
            EXPECT_TRUE(said(r.line)) << r.gfref << " " << r.behavior;
        } else {
            EXPECT_EQ(line(), "") << r.gfref << " " << r.behavior;
        }
        // "none" stands for no open request. As "tennisreq" opens in the first two rows, the third
        // row also depends on settle() having cleared it.
        EXPECT_EQ(cs_main::req_action, r.req) << r.gfref << " " << r.behavior;
        settle();
        // A non-zero vr would make the next row's game answer "notnow".
        cs_main::vr = 0;
    }
}

TEST_F(CsMainActionTest, TheCafeCounterStopsTheShiftOrAsksForIt) {
    kind("arubaito1");
    // While the shift runs at vr 5, the counter offers to stop it and does not look at the
    // clothes, which are set only afterwards.
    cs_main::vr = 5;
    act();
    EXPECT_EQ(cs_main::req_action, "cafestopreq");
    EXPECT_EQ(ui::text_of(at("gui_misc/gui_req").find_child("gui_req_text")), "Stop now?");
    settle();
    cs_main::vr = 0;
    // Outside a shift the work clothes are needed in slots 5 and 7 before the counter asks whether
    // to start.
    cs_main::player.equip[5] = "61008";
    cs_main::player.equip[7] = "50028";
    act();
    EXPECT_EQ(cs_main::req_action, "arubaito1req");
}

TEST_F(CsMainActionTest, PanelsOpenWithTheirRackAndCamera) {
    // The camera goes to lock 2 from a free 0. The shop does so even from 4, while the bed keeps
    // an existing lock of 3. Only the bed, racka and fridge set a rack; for the others -1 must
    // survive.
    struct row {
        const char* action;
        int lock_before;
        bool mobile;
        const char* state;
        const char* screen;  // the inventory kind built, empty for none
        std::size_t cells;   // the cells it created
        int lock_after;
        int rack;
    } rows[] = {
        // locks the camera even when it is locked; the spot sells nothing
        {"shop", 4, false, "shop", "shop", 0, 2, -1},
        {"gachapon1", 0, false, "gachapon1", "gachapon1", 0, 2, -1},
        {"gachapon1", 0, true, "message", "", 0, 0, -1},  // "noaction" on touch builds
        {"bed", 3, false, "bed", "bed", 25, 3, 1},
        {"bed", 0, false, "bed", "bed", 25, 2, 1},
        {"sellsq", 0, false, "sell", "sellsq", 21, 2, -1},
        {"racka", 0, false, "racka", "racka", 32, 2, 7},
        {"fridge", 0, false, "fridge", "fridge", 30, 2, 7},
        {"emastand", 0, false, "emastand", "emastand", 32, 2, -1},
        {"recycle", 0, false, "recycle", "recycle", 20, 2, -1},
    };
    for (const row& r : rows) {
        // The cs_spawn_top with array_id 7 sits two levels above the spot, so racka and fridge
        // have to climb through the owner to find their rack number.
        object& s = aim(R"({"name": "obj_shelf", "components": [{"type": "cs_spawn_top",
            "array_id": 7}], "children": [{"name": "obj_owner", "children": [
            {"name": "trigger_spot", "components": [{"type": "cs_action", "action": ")" +
                            std::string(r.action) + R"("}]}]}]})",
                        "obj_owner/trigger_spot");
        cs_camera::camera_lock = r.lock_before;
        cs_main::mobile = r.mobile;
        // A value that no rack has, so an untouched rack_id can be told from one set to a real
        // rack.
        cs_main::rack_id = -1;
        auto* inv = at("gui_inv").get<cs_gui_inv>();
        // Cells from the previous row have to be gone before the press, since the count below
        // covers the whole world.
        inv->f_inv_disappear();
        at("gui_inv").set_active(false);
        act();
        EXPECT_EQ(cs_main::gui_state, r.state) << r.action;
        EXPECT_EQ(w().find_all_with_tag("tag_inv_cell").size(), r.cells) << r.action;
        EXPECT_EQ(shown("gui_inv"), *r.screen != 0) << r.action;
        EXPECT_EQ(cs_camera::camera_lock, r.lock_after) << r.action;
        EXPECT_EQ(cs_main::rack_id, r.rack) << r.action;
        // The spot is remembered when a panel opens, with one exception: recycle opens its panel
        // but leaves interact_spot alone.
        const bool remembered = std::string(r.action) != "recycle" && *r.screen;
        EXPECT_EQ(cs_main::interact_spot.get() == &s, remembered) << r.action;
        settle();
        // Cleared because a spot left over from this row could make the next comparison
        // meaningless.
        cs_main::interact_spot.reset();
    }
}

TEST_F(CsMainActionTest, TheCurtainToggleWritesItsHouseSlot) {
    hands();
    // The field after the slash is how far the curtain is drawn. 100 and 200 go to 0; 0, 50, a
    // missing value and an unreadable one go to 100. The toggle thus always lands on one of two
    // values, whatever was stored.
    struct row {
        const char* before;
        const char* after;
        int target;
    } rows[] = {{"94101", "94101/100", 100},    {"94101/100", "94101/0", 0},
                {"94101/50", "94101/100", 100}, {"94101/0", "94101/100", 100},
                {"94101/xx", "94101/100", 100}, {"94101/200", "94101/0", 0}};
    for (const row& r : rows) {
        // Entry 12 of the house comes from the array_id on the display above the curtain, not from
        // the spot.
        object& s = aim(R"({"name": "obj_display", "components": [{"type": "cs_spawn_top",
            "array_id": 12}], "children": [{"name": "obj_curtain", "children": [
            {"name": "trigger_spot", "components": [{"type": "cs_action",
             "action": "curtains"}]}]}]})",
                        "obj_curtain/trigger_spot");
        cs_main::storage.house[12] = r.before;
        act();
        EXPECT_EQ(cs_main::storage.house[12], r.after) << r.before;
        // The stored text and the target of the moving curtain have to agree, or the curtain would
        // look different after the scene is loaded again.
        EXPECT_EQ(s.get<cs_action>()->curtain_target(), static_cast<float>(r.target)) << r.before;
        EXPECT_TRUE(gestured());
        settle();
    }
}

TEST_F(CsMainActionTest, TheRadioTogglesTheSceneMusic) {
    // The audio source is on the spot's parent and does not start by itself, so it can play only
    // because of a press.
    aim(R"({"name": "obj_radio", "components": [{"type": "audio_source",
        "clip": "core2/audio/sfx_click", "play_on_awake": false}],
        "children": [{"name": "trigger_spot", "components": [{"type": "cs_action",
         "action": "music"}]}]})",
        "trigger_spot");
    auto* radio = w().find("obj_radio")->get<engine::audio_source>();
    // Starts with the music on, so the first press switches off and the second on; bgm and the
    // radio have to change together.
    cs_main::bgm = 1;
    act();
    EXPECT_EQ(cs_main::bgm, 0);
    EXPECT_FALSE(radio->is_playing());
    act();
    EXPECT_EQ(cs_main::bgm, 1);
    EXPECT_TRUE(radio->is_playing());
}

TEST_F(CsMainActionTest, APickupEmptiesTheSlotItLayIn) {
    // array_ref names the list in which the dish lies. cook_array means slot 9 of the rack given
    // by rack_id, cafecook_array slot 9 of the cafe kitchen, and cafe_array the slot given by
    // array_id.
    struct row {
        const char* array_ref;
        int array_id;
        int rack_id;
    } rows[] = {{"cook_array", 0, 5}, {"cafecook_array", 0, 0}, {"cafe_array", 3, 0}};
    for (const row& r : rows) {
        // The same item is put into all three lists in each row, so clearing the wrong one is
        // noticed as well as failing to clear the right one.
        cs_main::storage.racks[5].items[9] = "33011";
        cs_cafe::cafecook_array[9] = "33011";
        cs_cafe::cafe_array[3] = "33011";
        cs_body::sit_state = posture::standing;  // up again after the last catch
        aim(R"({"name": "obj_display", "components": [{"type": "cs_spawn_top", "array_ref": ")" +
                std::string(r.array_ref) + R"(", "array_id": )" + std::to_string(r.array_id) +
                R"(, "rack_id": )" + std::to_string(r.rack_id) + R"(}], "children": [
            {"name": "pf_dish", "children": [{"name": "trigger_spot", "components": [
             {"type": "cs_action", "action": "obtain", "obtain": "33011"}]}]}]})",
            "pf_dish/trigger_spot");
        // Hidden beforehand, so that finding it active afterwards shows the toolbar was refreshed
        // by the pickup.
        m->gui_phone_btn->set_active(false);
        act();
        const std::string ref = r.array_ref;
        EXPECT_EQ(cs_main::storage.racks[5].items[9], ref == "cook_array" ? "0" : "33011");
        EXPECT_EQ(cs_cafe::cafecook_array[9], ref == "cafecook_array" ? "0" : "33011");
        EXPECT_EQ(cs_cafe::cafe_array[3], ref == "cafe_array" ? "0" : "33011");
        EXPECT_TRUE(cs_gui_inv::f_inv_find("33011")) << line();
        EXPECT_TRUE(m->gui_phone_btn->active_self());  // the toolbar follows the empty hand
        // The dish above the spot has to disappear along with the stored entry, or the same item
        // could be picked up twice.
        EXPECT_FALSE(w().find("obj_display/pf_dish")) << r.array_ref;
        // Takes the item out of the bag again; otherwise the next row would find this one and pass
        // without a pickup.
        cs_gui_inv::f_inv_delete("33011");
        settle();
    }
}

TEST_F(CsMainActionTest, AFloatIsBoardedByThePillowAndRefusedWhileTaken) {
    // Two objects are called trigger_dolphin: the outer one holds the float and the inner one is
    // the seat on it. The long paths below are needed to tell them apart.
    object& ring = spawn(R"({"name": "obj_pool", "children": [
        {"name": "trigger_dolphin", "children": [
          {"name": "pf_item_obtain", "active": false},
          {"name": "pf_dolphin", "children": [
            {"name": "trigger_dolphin"},
            {"name": "trigger_spot", "components": [
              {"type": "cs_action", "action": "obtain", "obtain": "90605"},
              {"type": "cs_fruit", "fruit_id": 1, "house_id": 3}]}]}]}]})");
    object& float_spot = *ring.find_child("trigger_dolphin/pf_dolphin/trigger_spot");
    cs_main::action_trigger = obj_ref(&float_spot);

    // The pillow in the hand takes the float's seat instead of the float.
    cs_main::player.equip[8] = "90202";
    object& pillow = spawn(R"({"name": "pf_pillow", "components": [{"type": "cs_pillow"}]})");
    pillow.set_parent(player, false);
    player->get<cs_clothes>()->obj_hold = obj_ref(&pillow);
    act();
    // The pillow becomes a child of the seat, which is what marks the float as taken, and the hand
    // is emptied.
    EXPECT_EQ(pillow.parent(), ring.find_child("trigger_dolphin/pf_dolphin/trigger_dolphin"));
    EXPECT_EQ(cs_main::player.equip[8], "0");
    EXPECT_TRUE(w().find("obj_pool/trigger_dolphin/pf_dolphin"));  // the float stays
    w().destroy(&pillow);
    settle();

    // Somebody already rides it.
    cs_main::player.equip[8] = "0";
    object& rider = spawn(R"({"name": "obj_chara"})");
    // Any rider counts by being a child of the seat. The refusal has to come before the pickup, so
    // that the hand stays empty.
    rider.set_parent(ring.find_child("trigger_dolphin/pf_dolphin/trigger_dolphin"));
    act();
    EXPECT_TRUE(said("notnow"));
    EXPECT_EQ(cs_main::player.equip[8], "0");
    settle();

    w().destroy(&rider);
    // fruit_id 1 addresses a digit of the middle field, counted from 0: "222" becomes "202", while
    // the other digits and the last field stay as they were.
    cs_main::storage.house[3] = "40001/222/100";
    act();
    EXPECT_EQ(cs_main::player.equip[8], "90605") << line();  // a float goes into the hand
    // The hidden sibling takes over when the float is removed, which is why it sits beside the
    // float and not below it.
    EXPECT_TRUE(ring.find_child("trigger_dolphin/pf_item_obtain")->active_self());
    EXPECT_EQ(cs_main::storage.house[3], "40001/202/100");
    EXPECT_FALSE(w().find("obj_pool/trigger_dolphin/pf_dolphin"));
}

TEST_F(CsMainActionTest, ServingAtACafeTablePutsTheDishDown) {
    aim(R"({"name": "obj_table", "children": [
        {"name": "obj_spawn_top", "components": [{"type": "cs_spawn_top", "array_id": 4}]},
        {"name": "obj_screen", "components": [{"type": "cs_screen", "order_id": "33011"}]},
        {"name": "trigger_spot", "components": [{"type": "cs_action", "action": "serve"}]}]})",
        "trigger_spot");
    // Outside the shift an empty hand sits down at the table and a full one is refused. During the
    // shift a wrong item is ignored in silence. The serving row comes last because it clears the
    // order on the screen.
    struct row {
        const char* hand;
        int vr;
        const char* hand_after;
        const char* line;
        const char* check;  // "=sits", "=served" or empty
    } rows[] = {
        {"0", 0, "0", "", "=sits"},
        {"90700", 0, "90700", "handsfull", ""},
        {"90700", 5, "90700", "", ""},  // the wrong thing during the shift: nothing
        {"33011/80", 5, "0", "", "=served"},
    };
    for (const row& r : rows) {
        cs_main::player.equip[8] = r.hand;
        cs_main::vr = r.vr;
        act();
        EXPECT_EQ(cs_main::player.equip[8], r.hand_after) << r.hand << " " << r.vr;
        if (*r.line) {
            EXPECT_TRUE(said(r.line)) << r.hand;
        } else {
            EXPECT_EQ(line(), "") << r.hand;
        }
        if (std::string(r.check) == "=sits") {
            EXPECT_TRUE(sat_down()) << r.hand;
        } else if (std::string(r.check) == "=served") {
            // "33011/80" satisfies the order for "33011", so only the item number is compared, not
            // the freshness behind it.
            EXPECT_EQ(w().find("obj_table/obj_screen")->get<cs_screen>()->order_id, "0");
            EXPECT_EQ(cs_cafe::cafe_score, 200);  // the order was waiting: it scores
        }
        settle();
    }
    // array_id 4 picks the place on the table, and the dish keeps its freshness there.
    EXPECT_EQ(cs_cafe::cafe_array[4], "33011/80");
    // The model in the hand has to follow the emptied slot, or the player would seem to carry the
    // dish still.
    EXPECT_EQ(player->get<cs_clothes>()->held, "0");
}

TEST_F(CsMainActionTest, TheKissStickSeatsHerBesideTheSpot) {
    // Away from the origin and turned by 90 degrees, so an offset added in world axes instead of
    // the spot's own would give a different place.
    object& s = aim(R"({"name": "trigger_simkiss", "position": [10, 0, 0], "rotation": [0, 90, 0],
        "components": [{"type": "cs_action", "action": "simkiss"}]})",
                    "");
    kind("simkiss");
    cs_main::action_trigger = obj_ref(&s);
    object& chara = companion();
    act();
    // Without the stick the press only names the missing item; she is not moved before that check.
    EXPECT_EQ(line(), "I need <color='yellow'>Kiss stick</color> for this.");
    settle();
    cs_main::player.equip[8] = "32104";
    act();
    // Facing +x: behind is -x, right is -z.
    const engine::vec3 p = chara.transform().position();
    // She is placed 2.2 behind the spot and 1.2 to its right. With the spot facing +x this gives x
    // 10 - 2.2 = 7.8 and z -1.2, and she is turned 35 degrees back from 90, to 55.
    EXPECT_NEAR(p.x, 10.0f - 2.2f, 1e-4f);
    EXPECT_NEAR(p.z, -1.2f, 1e-4f);
    EXPECT_NEAR(chara.transform().euler_angles().y, 55.0f, 1e-3f);
    EXPECT_EQ(cs_chara::behavior, "none");  // placed, then held there by the kiss
    EXPECT_EQ(cs_chara::sit_state, 15);     // going down; seated on the floor 59 steps later
    EXPECT_EQ(cs_gui_kiss::kiss_mode, 3);
    const engine::vec3 goal = player->get<cs_body>()->target_pos;
    // Only x and z are compared, since the target keeps the player's own height.
    EXPECT_EQ(engine::vec2(goal.x, goal.z), engine::vec2(10.0f, 0.0f));  // at his own height
    EXPECT_EQ(player->get<cs_body>()->target_pos_counter, 90);
    EXPECT_EQ(cs_main::gui_state, "kiss");
    EXPECT_EQ(cs_chara::mood, "kiss");
}

TEST_F(CsMainActionTest, TheHousePanelBringsThePartnersHome) {
    aim(R"({"name": "trigger_house", "components": [{"type": "cs_action", "action": "house"}],
        "children": [{"name": "return_spot", "position": [3, 0, 1]}]})",
        "");
    // The pillow lies on a bed with its physics switched off, the state from which bringing it
    // home has to recover it.
    object& bed = spawn(R"({"name": "obj_bed"})");
    object& pillow = spawn(R"({"name": "pf_pillow", "position": [20, 0, 0], "components": [
        {"type": "rigidbody", "is_kinematic": true},
        {"type": "box_collider", "enabled": false}]})");
    pillow.set_parent(&bed);
    cs_main::player.gfref = 8;
    act();
    EXPECT_EQ(cs_main::gui_state, "house");
    // It is detached first, so that the bed no longer carries it, and then set 0.4 above the
    // return spot with the rigidbody and the collider working again.
    EXPECT_EQ(pillow.parent(), nullptr);
    EXPECT_NEAR(pillow.transform().position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(pillow.transform().position().y, 0.4f, 1e-5f);
    EXPECT_FALSE(pillow.get<engine::rigidbody>()->is_kinematic);
    EXPECT_TRUE(pillow.get<engine::box_collider>()->enabled());
    EXPECT_EQ(cs_main::interact_spot.get(), cs_main::action_trigger.get());

    // A standing companion is moved to the return spot; with sit_state 58 she stays where she is,
    // so the panel does not pull her out of that posture.
    struct row {
        int sit_state;
        bool warped;
    } rows[] = {{0, true}, {58, false}};
    for (const row& r : rows) {
        settle();
        object& chara = companion();
        chara.transform().set_position({-5.0f, 0.0f, 0.0f});
        cs_chara::sit_state = r.sit_state;
        act();
        EXPECT_EQ(chara.transform().position() == engine::vec3(3.0f, 0.0f, 1.0f), r.warped)
            << r.sit_state;
    }
}

TEST_F(CsMainActionTest, NudityIsTheAvatarsFirst) {
    // The result is a code: 1 for the player, 2 for the partner, 3 for neither during a kiss, and
    // 0 for neither otherwise. The player is checked first, so 1 wins when both apply, and a
    // hiding partner is not counted.
    struct row {
        bool player_nude, girl_nude;
        const char* behavior;
        const char* state;
        int result;
    } rows[] = {
        {true, true, "follow", "kiss", 1},   {false, true, "follow", "kiss", 2},
        {false, true, "hide", "kiss", 3},    {false, false, "follow", "kiss", 3},
        {false, false, "follow", "none", 0}, {false, true, "follow", "none", 2},
    };
    for (const row& r : rows) {
        cs_main::player.gfref = 2;
        // Slots 0, 4 and 5 decide together, so slot 0 is fixed here and the rows vary the other
        // two; the loop and the last check below show that a change in 5 or 0 alone is enough.
        cs_main::player.equip[0] = "11001";
        cs_main::player.equip[4] = r.player_nude ? "0" : "80002";
        cs_main::player.equip[5] = r.player_nude ? "0" : "60106";
        cs_main::girls[2].equip[0] = "11008";
        cs_main::girls[2].equip[4] = r.girl_nude ? "0" : "80001";
        cs_main::girls[2].equip[5] = "0";
        cs_chara::behavior = r.behavior;
        cs_main::gui_state = r.state;
        EXPECT_EQ(m->f_check_nude(), r.result) << r.player_nude << r.girl_nude << r.state;
    }
    // A dress, or a chest piece of its own category, counts as dressed.
    cs_main::gui_state = "none";
    cs_main::player.equip[4] = "0";
    for (const char* dress : {"61001", "62001"}) {
        cs_main::player.equip[5] = dress;
        EXPECT_NE(m->f_check_nude(), 1) << dress;
    }
    cs_main::player.equip[5] = "0";
    cs_main::player.equip[0] = "12001";
    EXPECT_NE(m->f_check_nude(), 1);
}

TEST_F(CsMainActionTest, TownspeopleAnswerByTheirRole) {
    // The customer's bench and the screen share one table. The order text can be found only by
    // going from the bench to its table and on to the screen there.
    spawn(R"({"name": "obj_cafe_table", "children": [{"name": "trigger_bench"},
        {"name": "obj_screen", "components": [{"type": "cs_screen", "order_id": "33011"}]}]})");
    object& npc = spawn(R"({"name": "npc_a", "components": [{"type": "cs_npc",
        "bench_spot": "obj_cafe_table/trigger_bench"}], "children": [{"name": "obj_h_dummy",
        "components": [{"type": "cs_action", "action": "npc", "message": "plain",
                        "parent_obj": "npc_a"}]}]})");
    cs_main::action_trigger = obj_ref(npc.find_child("obj_h_dummy"));
    auto* role = npc.get<cs_npc>();
    // A customer names the order only while the shift runs at vr 5 and otherwise speaks the line
    // of the spot. Missing clothes draw a remark from the walker, while the patrol keeps to the
    // normal line.
    struct row {
        const char* behavior;
        int vr;
        bool nude;
        std::string text;
    } rows[] = {
        {"customer", 5, false, "I ordered <color='yellow'>Curry rice</color>."},
        {"customer", 0, false, text_of_key("plain")},
        {"walker", 0, true, text_of_key("npcnude")},
        {"patrol", 0, true, text_of_key("plain")},
    };
    for (const row& r : rows) {
        role->behavior = r.behavior;
        cs_main::vr = r.vr;
        cs_main::player.equip[4] = r.nude ? "0" : "80002";
        cs_main::player.equip[5] = r.nude ? "0" : "60106";
        act();
        EXPECT_EQ(line(), r.text) << r.behavior << " " << r.vr;
        // The speaker's spot is remembered with every answer, whatever the role.
        EXPECT_EQ(cs_main::interact_spot.get(), npc.find_child("obj_h_dummy"));
        settle();
        cs_main::vr = 0;
    }
}

TEST_F(CsMainActionTest, AStoryGirlIsPausedAndCanBeInvited) {
    object& girl = spawn(R"({"name": "npc_girl", "components": [{"type": "cs_npc"}],
        "children": [{"name": "obj_h_dummy", "components": [{"type": "cs_action",
         "action": "npcgirl", "message": "plain", "parent_obj": "npc_girl"}]}]})");
    cs_main::action_trigger = obj_ref(girl.find_child("obj_h_dummy"));
    cs_main::player.gfref = 0;
    act();
    // She has to stand still while the talk is open; the pause is kept in sub_behavior, apart from
    // her normal behaviour.
    EXPECT_EQ(girl.get<cs_npc>()->sub_behavior, "npctalk");  // paused for the talk
    EXPECT_EQ(cs_main::gui_state, "npcgirl");  // the top-right set with the date button

    // The two refusals differ: with sit_state 11 she answers "notnow", while a camera lock of 3
    // stops the invitation without a word. Sitting as such is no obstacle, since 53 is accepted.
    struct row {
        int lock;
        int sit_state;
        const char* state;
        bool notnow;
    } rows[] = {{0, 0, "dateinvite", false},
                {0, 53, "dateinvite", false},
                {0, 11, "npcgirl", true},
                {3, 0, "npcgirl", false}};
    for (const row& r : rows) {
        settle();
        // An invitation starts only from the talk, and settle() has just ended it, so the state is
        // put back by hand.
        cs_main::gui_state = "npcgirl";
        cs_camera::camera_lock = r.lock;
        girl.get<cs_npc>()->sit_state = r.sit_state;
        at("gui_tr").set_active(true);
        // A value other than "choice", so the check below shows that this row's invitation brought
        // up the answers and not an earlier one.
        box().date_step = "load";
        m->f_gui_invite();
        EXPECT_EQ(cs_main::gui_state, r.state) << r.lock << " " << r.sit_state;
        EXPECT_EQ(said("notnow"), r.notnow) << r.lock << " " << r.sit_state;
        const bool invited = std::string(r.state) == "dateinvite";
        EXPECT_EQ(shown("gui_tr"), !invited);
        EXPECT_EQ(box().date_step == "choice", invited);  // the invitation's answers show
        if (invited) {
            EXPECT_EQ(camera->get<cs_camera>()->camera_target.get(), &girl);
        }
    }
}

TEST_F(CsMainActionTest, ThePillowPartnersWhereabouts) {
    // 1 means in the hand, 2 lying with an empty hand, 3 lying while the hand holds something
    // else, and 0 not applicable or nowhere. The hand wins over a pillow on the ground, both cover
    // numbers count with or without a suffix, and another partner gives 0 whatever is held.
    struct row {
        int gfref;
        const char* hand;
        bool lying;
        int result;
    } rows[] = {{8, "90202", false, 1}, {8, "90201/3", true, 1}, {8, "0", true, 2},
                {8, "90700", true, 3},  {8, "0", false, 0},      {2, "90202", true, 0}};
    for (const row& r : rows) {
        // A lying pillow is simply an object of this name in the world, so each row has to destroy
        // its own or the next one would find it.
        object* pillow = r.lying ? &spawn(R"({"name": "pf_pillow"})") : nullptr;
        cs_main::player.gfref = r.gfref;
        cs_main::player.equip[8] = r.hand;
        EXPECT_EQ(m->f_check_pillow(), r.result) << r.gfref << " " << r.hand << " " << r.lying;
        if (pillow) w().destroy(pillow);
    }
}

TEST_F(CsMainActionTest, TheMapWaitsForTheLyingPillow) {
    kind("map");
    cs_main::player.gfref = 8;
    cs_main::girls[8].name = "Makura";
    // The pillow lies in the scene and not in the hand, which is the one thing that keeps the map
    // closed here; the line takes the name from entry 8.
    object& pillow = spawn(R"({"name": "pf_pillow"})");
    act();
    EXPECT_EQ(line(), "Where did I leave <color='yellow'>Makura</color>?");
    settle();
    // With the pillow neither held nor lying, the same spot opens the map, so the player is not
    // stuck when the pillow is elsewhere.
    w().destroy(&pillow);
    act();
    EXPECT_EQ(cs_main::gui_state, "map");
    EXPECT_TRUE(shown("gui_map"));
    EXPECT_FALSE(shown("gui_toolbar"));
    EXPECT_TRUE(camera->get<cs_camera>()->blur);
}

TEST_F(CsMainActionTest, CookingNeedsAnEmptyResultAndAReadyStove) {
    object& btn = spawn(R"({"name": "gui_inv_right", "children": [{"name": "gui_cooking",
        "children": [{"name": "gui_cook_btn", "components": [{"type": "cs_cook_btn"}]}]}]})");
    // The button has to hang below gui_inv, because the cooking panel hands it the ingredients and
    // the stove.
    btn.set_parent(&at("gui_inv"));
    auto* cook_btn = btn.find_child("gui_cooking/gui_cook_btn")->get<cs_cook_btn>();
    // Slot 9 of the rack holds the finished dish and has to be "0" first; otherwise a line asks to
    // remove it. A stove with cook_allow 0 refuses without a line.
    struct row {
        const char* result;
        int allow;
        const char* state;
        const char* line;
    } rows[] = {
        {"33011", 1, "message", "cookremove"}, {"0", 0, "none", ""}, {"0", 1, "cooking", ""}};
    object* stove = nullptr;
    for (const row& r : rows) {
        object& s = aim(R"({"name": "obj_kitchen", "components": [{"type": "cs_spawn_top",
            "array_id": 6}], "children": [{"name": "obj_stove", "components": [
            {"type": "cs_cook_spot", "cook_allow": )" +
                            std::to_string(r.allow) + R"(}],
            "children": [{"name": "trigger_spot", "components": [
             {"type": "cs_action", "action": "cooking"}]}]}]})",
                        "obj_stove/trigger_spot");
        cs_main::storage.racks[6].items[9] = r.result;
        // Starts from another rack, so the 6 expected below has to come from the display above the
        // stove.
        cs_main::rack_id = 0;
        act();
        EXPECT_EQ(cs_main::gui_state, r.state) << r.result << r.allow;
        EXPECT_EQ(*r.line ? said(r.line) : line().empty(), true) << r.result << r.allow;
        // The spot and its rack are remembered even when cooking is refused.
        EXPECT_EQ(cs_main::rack_id, 6);
        EXPECT_EQ(cs_main::interact_spot.get(), &s);
        stove = s.parent();
        settle();
    }
    // The button points at the rack's own list and not at a copy, so what it takes or adds is
    // stored directly. The stove is the one from the last row, the only row in which cooking
    // opened.
    EXPECT_EQ(cook_btn->cook_array, &cs_main::storage.racks[6].items);
    EXPECT_EQ(cook_btn->cook_spot.get(), stove);
}

}  // namespace
}  // namespace game
