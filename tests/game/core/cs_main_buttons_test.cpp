/*
 * Drives the main controller's button handlers and the q, tab and space keys in a small scene,
 * then checks the window state, the pending question, the camera lock and the shown panels. Most
 * tests walk a table: reset() goes back to free play, the row's inputs are written, one handler or
 * key runs, and the outcome is compared. The inputs live mostly in static fields of cs_main,
 * cs_body, cs_chara and cs_camera, so they outlast a row and the order reset, write, act matters.
 * Key presses need a stepped frame to take effect.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_anim_jump.h"
#include "game/dialogue/cs_phone.h"
#include "game/dialogue/ui_bridge.h"
#include "game/items/cs_gui_inv.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"
#include "tests/game/core/rig_fixture.h"

namespace game {
namespace {

// The rig with a main camera, the avatar at the origin and the girlfriend (girl 2) beside her.
class CsMainButtonsTest : public testing::RigTest {
protected:
    // The avatar and the girlfriend are spawned after start(), so their refs on the controller are
    // filled in by hand. She stands one unit away, which the distance rows below count as near;
    // 3.5 and 4 units are too far.
    void SetUp() override {
        RigTest::SetUp();
        m = &start();
        engine::object& cam_obj = spawn(R"({"name": "main_camera", "tag": "MainCamera",
            "components": [{"type": "camera"}, {"type": "cs_camera"}],
            "children": [{"name": "camera_overlay"}]})");
        cam = cam_obj.get<cs_camera>();
        player = &spawn(R"({"name": "obj_player", "components": [{"type": "cs_body"},
            {"type": "cs_clothes"}, {"type": "cs_customize"}]})");
        chara = &spawn(R"({"name": "obj_chara", "position": [1, 0, 0],
            "components": [{"type": "cs_chara"}, {"type": "cs_clothes"}]})");
        m->obj_player = engine::ref<engine::object>(player);
        m->obj_chara = engine::ref<engine::object>(chara);
        cs_main::player.gfref = 2;
        cs_main::girls[2].name = "Yuki";
        cs_main::gui_state = "none";
    }

    // Back to free play between the rows of a table.
    void reset() {
        // Closing comes first so that the plain values below have the last word over anything the
        // close step sets. gui_state is not written here: tests that press a key straight after a
        // reset rely on f_close_all() leaving it at "none". The partner, her position and the
        // avatar's parent are not restored, so a test that changes them must set or undo them
        // itself.
        m->f_close_all();
        cs_main::req_action = "none";
        cs_main::vr = 0;
        cs_body::sit_state = 0;
        cs_chara::sit_state = 0;
        cs_chara::behavior = "follow";
        cs_camera::camera_lock = 0;
        cam->camera_target = engine::ref<engine::object>(player);
    }

    std::string line() { return ui::text_of(&at("gui_mess/gui_mess_text")); }
    std::string question() { return ui::text_of(&at("gui_misc/gui_req/gui_req_text")); }
    const std::string& held() { return player->get<cs_clothes>()->held; }
    cs_phone& phone() { return *at("gui_phone").get<cs_phone>(); }
    bool locked_on(int lock, const engine::object* target) {
        return cs_camera::camera_lock == lock && cam->camera_target.get() == target;
    }
    // Spawns a new seat on every call and hangs the avatar under it. reset() does not detach the
    // avatar, so the callers end the row with set_parent(nullptr).
    void seat_player_on(const char* seat_json) { player->set_parent(&spawn(seat_json)); }

    cs_main* m = nullptr;
    cs_camera* cam = nullptr;
    engine::object* player = nullptr;
    engine::object* chara = nullptr;
};

// f_phone_btn() weighs the window state, vr and the sitting state together. From "none", standing
// or sit state 11 opens the phone, 50 and 6 do nothing, and vr 5 turns the press into a question,
// while "message" and "nogui" keep their state.
TEST_F(CsMainButtonsTest, ThePhoneButtonOpensTheHomeScreenOnlyInFreePlay) {
    struct row {
        const char* state;
        int vr;
        int sit;
        const char* after;
        const char* req;
        bool phone;
    } rows[] = {
        {"none", 0, 0, "phone", "none", true},
        {"none", 0, 11, "phone", "none", true},           // on the ground
        {"none", 5, 0, "request", "cafestopreq", false},  // the cafe job asks to stop instead
        {"none", 0, 50, "none", "none", false},           // swimming
        {"none", 0, 6, "none", "none", false},            // at a desk
        {"message", 0, 0, "message", "none", false},
        {"nogui", 0, 0, "nogui", "none", false},
    };
    for (const row& r : rows) {
        reset();
        cs_main::gui_state = r.state;
        cs_main::vr = r.vr;
        cs_body::sit_state = r.sit;
        m->f_phone_btn();
        EXPECT_EQ(cs_main::gui_state, r.after) << r.state << " " << r.vr << " " << r.sit;
        EXPECT_EQ(cs_main::req_action, r.req) << r.state << " " << r.vr << " " << r.sit;
        EXPECT_EQ(shown("gui_phone"), r.phone) << r.state << " " << r.vr << " " << r.sit;
        if (r.vr == 5) {
            EXPECT_EQ(question(), "Stop now?");
        }
        if (r.phone) {
            EXPECT_EQ(held(), "90001");
            EXPECT_TRUE(locked_on(4, player));
            EXPECT_NE(at("gui_toolbar/gui_phone_btn").get<cs_anim_jump>(), nullptr);
        }
    }
}

// Runs the whole way in and out twice, first without and then with a remembered camera zone,
// because the zone decides which view the camera returns to.
TEST_F(CsMainButtonsTest, QGoesStraightIntoThePhotoCameraAndBackToFreePlay) {
    for (bool zone : {false, true}) {
        reset();
        engine::object& zone_view =
            spawn(R"({"name": "cam_zone", "children": [{"name": "cam_pos"}]})");
        if (zone) cam->cam3_rem = engine::ref<engine::object>(&zone_view);
        engine::object& model =
            spawn(R"({"name": "model", "components": [{"type": "mesh_renderer"}]})");
        model.set_parent(player, false);
        auto* skin = model.get<engine::renderer>();
        press("q");
        step_frames(1);
        // An assertion that ends the test, because the second q means "leave" only if the first
        // one really got into the camera.
        ASSERT_EQ(cs_main::gui_state, "phone_zoom");
        EXPECT_TRUE(shown("gui_phone"));
        EXPECT_TRUE(phone().cam_update);
        EXPECT_EQ(held(), "90001");

        cs_chara::behavior = "ufo";  // posing for the photo
        cam->camera_dist_remember = 2.5f;
        skin->set_enabled(false);  // as a close view leaves the avatar
        press("q");
        step_frames(1);
        EXPECT_EQ(cs_main::gui_state, "none") << zone;
        EXPECT_FALSE(shown("gui_phone"));
        EXPECT_FALSE(phone().cam_update);
        EXPECT_EQ(cs_chara::behavior, "follow");
        EXPECT_TRUE(skin->enabled()) << zone;
        // The camera zone's view survives the close step; without one the distance returns.
        EXPECT_EQ(cs_camera::camera_lock, zone ? 3 : 0) << zone;
        // One comparison covers both passes: without a zone the target distance must be the
        // remembered 2.5, and with a zone it must be something else.
        EXPECT_EQ(cam->camera_dist_target == 2.5f, !zone) << zone;
        cam->cam3_rem.reset();
    }
}

// Each row departs from free play in a single value, so a failure points at the one condition that
// stopped blocking. Unlike the phone button, which answers vr 5 with a question, f_phone_fast()
// does nothing and leaves the state at "none".
TEST_F(CsMainButtonsTest, QDoesNothingDuringAnEventOrWhileAttachedOrBusy) {
    struct row {
        int vr;
        int sit;
        bool attached;
    } rows[] = {{2, 0, false}, {5, 0, false}, {0, 9, false}, {0, 50, false}, {0, 0, true}};
    for (const row& r : rows) {
        reset();
        cs_main::vr = r.vr;
        cs_body::sit_state = r.sit;
        if (r.attached) seat_player_on(R"({"name": "obj_gondola"})");
        m->f_phone_fast();
        EXPECT_EQ(cs_main::gui_state, "none") << r.vr << " " << r.sit << " " << r.attached;
        EXPECT_FALSE(shown("gui_phone"));
        player->set_parent(nullptr);
    }
}

// Standing or at sit state 6 the camera locks on the avatar and the bag opens, so 6 allows the bag
// though it blocks the phone. Swimming or riding asks to quit, and the deck chair is refused. For
// sit state 1 the seat decides: a parent with a trigger_fw child asks to stop, while the swing
// seat is refused.
TEST_F(CsMainButtonsTest, TabInFreePlayAsksTheInventoryViewOrRefusesByPosture) {
    struct row {
        int sit;
        const char* seat;  // the avatar's parent ("" none)
        const char* after;
        const char* req;
        const char* text;  // the line or question shown ("" none)
    } rows[] = {
        {0, "", "inv_player", "none", ""},  // the camera finds its view and the bag opens
        {6, "", "inv_player", "none", ""},
        {50, "", "request", "quitreq", "Back to the title?"},  // swimming
        {55, "", "request", "quitreq", "Back to the title?"},  // swim ring
        {9, "", "request", "quitreq", "Back to the title?"},   // riding
        {1, R"({"name": "gondola", "children": [{"name": "trigger_fw"}]})", "request", "fwstopreq",
         "Stop now?"},
        {1, R"({"name": "swing_seat"})", "message", "none", "Not now."},
        {53, "", "message", "none", "Not now."},  // deck chair
    };
    for (const row& r : rows) {
        reset();
        cs_body::sit_state = r.sit;
        if (*r.seat) seat_player_on(r.seat);
        press("tab");
        step_frames(1);
        EXPECT_EQ(cs_main::gui_state, r.after) << r.sit << " " << r.seat;
        EXPECT_EQ(cs_main::req_action, r.req) << r.sit << " " << r.seat;
        const std::string after = r.after;
        if (after == "request") {
            EXPECT_EQ(question(), r.text) << r.sit;
        }
        if (after == "message") {
            EXPECT_EQ(line(), r.text) << r.sit;
        }
        EXPECT_EQ(locked_on(1, player), after == "inv_player") << r.sit << " " << r.seat;
        player->set_parent(nullptr);
    }
}

// f_inv_success() takes the id of the inventory to open. One it does not know, like "bogus", falls
// back to the avatar's own, "inv_player".
TEST_F(CsMainButtonsTest, TheCameraAnswerOpensTheInventoryOfItsKind) {
    for (const char* id : {"inv_player", "inv_chara", "bogus"}) {
        reset();
        m->f_inv_success(id);
        const std::string kind = std::string(id) == "inv_chara" ? "inv_chara" : "inv_player";
        EXPECT_EQ(cs_main::gui_state, kind);
        // The bag and the wearer's twelve slots.
        EXPECT_EQ(w().find_all_with_tag("tag_inv_cell").size(), 32u) << id;
        at("gui_inv").get<cs_gui_inv>()->f_inv_disappear();
        EXPECT_TRUE(shown("gui_inv"));
        EXPECT_FALSE(shown("gui_toolbar"));
        EXPECT_FALSE(shown("gui_ml"));
        EXPECT_FALSE(shown("gui_stats"));
    }
}

// Tab peels off one layer at a time: while a detail view is open it closes that and keeps the
// inventory, and the next press closes the inventory too.
TEST_F(CsMainButtonsTest, TabOverADetailViewClosesOnlyTheViewThenTheInventory) {
    m->f_inv_success("inv_player");
    engine::object& detail = spawn(R"({"name": "pf_detail"})");
    cs_main::action_details = engine::ref<engine::object>(&detail);
    at("gui_details").set_active(true);
    cam->blur = true;

    press("tab");
    step_frames(1);
    EXPECT_EQ(cs_main::gui_state, "inv_player");
    EXPECT_TRUE(shown("gui_inv"));
    EXPECT_FALSE(shown("gui_details"));
    EXPECT_FALSE(cs_main::action_details);
    EXPECT_FALSE(cam->blur);
    EXPECT_TRUE(shown("gui_tl/gui_money"));

    press("tab");
    step_frames(1);
    EXPECT_EQ(cs_main::gui_state, "none");
    EXPECT_FALSE(shown("gui_inv"));
}

// From a view inside the phone, f_inv_btn() goes one step back to the home screen instead of
// closing the phone. The remembered zone decides the camera: lock 4 without one, lock 3 with one.
TEST_F(CsMainButtonsTest, BackFromThePhonesViewsReturnsToItsHomeScreen) {
    struct row {
        const char* state;
        bool zone;  // the camera remembers a zone's view
        int lock;   // afterwards
        bool zoom_ends;
    } rows[] = {
        {"phone_zoom", false, 4, true},
        {"phone_selfie", true, 3, true},
        {"phone_settings", false, 4, false},
    };
    for (const row& r : rows) {
        reset();
        engine::object& zone_view =
            spawn(R"({"name": "cam_zone", "children": [{"name": "cam_pos"}]})");
        if (r.zone) cam->cam3_rem = engine::ref<engine::object>(&zone_view);
        cs_main::sett.firstrun = 0;
        // The phone is opened through its own button, so panel, hand and camera are in order; then
        // the state is overwritten to look like the inner view.
        m->f_phone_btn();
        player->get<cs_clothes>()->held = "0";  // a book or the camera had the hand
        cs_main::gui_state = r.state;
        cs_chara::behavior = "ufo";  // posing for the photo
        m->f_inv_btn();
        EXPECT_EQ(cs_main::gui_state, "phone") << r.state;
        EXPECT_TRUE(shown("gui_phone")) << r.state;
        EXPECT_EQ(held(), "90001") << r.state;
        // A zone's view looks at the avatar from the zone's anchor.
        EXPECT_TRUE(locked_on(r.lock, player)) << r.state;
        EXPECT_EQ(cam->cam3_rem.get(), r.zone ? &zone_view : nullptr) << r.state;
        if (r.zoom_ends) {
            EXPECT_EQ(cs_chara::behavior, "follow") << r.state;
        }
        // Leaving the settings writes them.
        EXPECT_EQ(cs_main::sett.firstrun, std::string(r.state) == "phone_settings" ? 1 : 0);
        // reset() leaves the remembered zone alone, and the settings row that follows the zone row
        // expects lock 4, so the zone has to be dropped here.
        cam->cam3_rem.reset();
    }
}

// On a question f_inv_btn() must stop once the question is closed: the state ends at "none" and
// the camera stays free instead of locking on for the inventory.
TEST_F(CsMainButtonsTest, BackClosesAQuestionWithoutOpeningTheInventory) {
    cs_main::gui_state = "request";
    cs_main::req_action = "quitreq";
    m->f_inv_btn();
    EXPECT_EQ(cs_main::gui_state, "none");
    EXPECT_EQ(cs_camera::camera_lock, 0);

    // Everywhere else back is the close step, and in "disable" it does nothing.
    cs_main::gui_state = "inv_chara";
    m->f_inv_btn();
    EXPECT_EQ(cs_main::gui_state, "none");
    cs_main::gui_state = "disable";
    m->f_inv_btn();
    EXPECT_EQ(cs_main::gui_state, "disable");
}

// Of the states tried, the button acts from "message" alone. With girl 2 near and at sit state 0
// or 11, the camera locks on her with 11 and her page opens; at 3.5 units or sit state 1 a line
// explains the refusal. Partners 0 and 8 have no page, so the talk closes to "none".
TEST_F(CsMainButtonsTest, HerStatusButtonChecksDistanceAndPosture) {
    struct row {
        const char* state;
        int gfref;
        float x;  // her distance along x
        int sit;
        const char* after;
        const char* text;
        bool locked;
    } rows[] = {
        {"message", 2, 1.0f, 0, "stats_chara", "", true},  // the camera's view opens it
        {"message", 2, 1.0f, 11, "stats_chara", "", true},
        {"message", 2, 3.5f, 0, "message", "<color='yellow'>Yuki</color> is too far away.", false},
        {"message", 2, 1.0f, 1, "message", "Not now.", false},
        {"message", 0, 1.0f, 0, "none", "", false},  // no girlfriend: back to free play
        {"message", 8, 1.0f, 0, "none", "", false},  // the pillow has no page here
        {"none", 2, 1.0f, 0, "none", "", false},
    };
    for (const row& r : rows) {
        reset();
        cs_main::player.gfref = r.gfref;
        chara->transform().set_position(engine::vec3(r.x, 0.0f, 0.0f));
        cs_chara::sit_state = r.sit;
        // Shown by hand so that the last check can tell whether the handler hid it: a press during
        // "message" hides the top right set whatever the outcome, and a press in "none" leaves it.
        at("gui_tr").set_active(true);
        cs_main::gui_state = r.state;
        m->f_stats_btn();
        EXPECT_EQ(cs_main::gui_state, r.after) << r.gfref << " " << r.x << " " << r.sit;
        EXPECT_EQ(locked_on(11, chara), r.locked) << r.gfref << " " << r.x << " " << r.sit;
        EXPECT_EQ(shown("gui_mess"), *r.text != '\0') << r.gfref << " " << r.x << " " << r.sit;
        if (*r.text) {
            EXPECT_EQ(line(), r.text);
        }
        EXPECT_EQ(shown("gui_tr"), std::string(r.state) != "message");
    }
}

// Her inventory opens from a talk or from the avatar's bag, provided she is near, follows, and has
// no steps left to walk. A running event or plain free play ignores the press and keeps the state.
TEST_F(CsMainButtonsTest, HerInventoryButtonWorksFromHerTalkOrTheBagNeverDuringAnEvent) {
    struct row {
        const char* state;
        int vr;
        const char* behavior;
        int walk;  // her walk-to steps left
        float x;
        const char* text;
        bool locked;
    } rows[] = {
        {"message", 0, "follow", 0, 1.0f, "", true},
        {"inv_player", 0, "follow", 0, 1.0f, "", true},
        {"inv_player", 0, "follow", 0, 4.0f, "<color='yellow'>Yuki</color> is too far away.",
         false},
        {"message", 0, "wait", 0, 1.0f, "Not now.", false},
        {"message", 0, "walktospot", 0, 1.0f, "Not now.", false},
        {"message", 0, "walktobench", 0, 1.0f, "Not now.", false},
        {"message", 0, "follow", 30, 1.0f, "Not now.", false},
        {"message", 2, "follow", 0, 1.0f, "", false},  // an event runs
        {"none", 0, "follow", 0, 1.0f, "", false},
    };
    for (const row& r : rows) {
        reset();
        chara->transform().set_position(engine::vec3(r.x, 0.0f, 0.0f));
        cs_chara::behavior = r.behavior;
        // A count of 30 refuses the press even though her behavior still reads "follow", so both
        // have to be checked.
        chara->get<cs_chara>()->target_pos_counter = r.walk;
        cs_main::gui_state = r.state;
        cs_main::vr = r.vr;
        m->f_cinv_btn();
        EXPECT_EQ(locked_on(1, chara), r.locked) << r.state << " " << r.behavior << " " << r.vr;
        if (*r.text) {
            EXPECT_EQ(line(), r.text) << r.state << " " << r.behavior;
        }
        // With the camera's view in place her inventory opens.
        EXPECT_EQ(cs_main::gui_state, r.locked ? "inv_chara" : r.state)
            << r.state << " " << r.behavior;
    }
}

// With partner 8 two things are needed before the camera can frame the pillow: its item id in
// equip[8] and the object held in the hand. If either is missing the camera does not lock. Sit
// states 0 and 6 allow it, and 9 gets a refusal.
TEST_F(CsMainButtonsTest, HerInventoryButtonWithThePillowFramesThePillowInTheHand) {
    cs_main::player.gfref = 8;
    struct row {
        const char* hand;
        int sit;
        bool has_object;
        const char* text;
        bool locked;
    } rows[] = {
        {"90201", 0, true, "", true},
        {"90201", 6, true, "", true},
        {"90201", 9, true, "Not now.", false},
        {"90201", 0, false, "", false},  // no object to frame: nothing opens
        {"0", 0, true, "", false},       // hand empty: nothing for the pillow partner
    };
    for (const row& r : rows) {
        reset();  // closing the status page takes the lifted pillow away: a new one each row
        engine::object& pillow = spawn(R"({"name": "pf_pillow_hold"})");
        cs_main::player.equip[8] = r.hand;
        cs_body::sit_state = r.sit;
        auto* clothes = player->get<cs_clothes>();
        clothes->obj_hold =
            r.has_object ? engine::ref<engine::object>(&pillow) : engine::ref<engine::object>();
        cs_main::gui_state = "inv_player";
        m->f_cinv_btn();
        EXPECT_EQ(locked_on(11, &pillow), r.locked) << r.hand << " " << r.sit;
        if (*r.text) {
            EXPECT_EQ(line(), r.text) << r.hand << " " << r.sit;
        }
    }
}

TEST_F(CsMainButtonsTest, TheTopRightSetShowsDateForATownGirlAndPagesForTheGirlfriend) {
    engine::object& tr = at("gui_tr");
    for (const char* name : {"btn_date", "btn_status", "btn_inv"})
        spawn(std::string(R"({"name": ")") + name + "\"}").set_parent(&tr);
    cs_main::gui_state = "message";
    m->f_gui_tr(0);
    EXPECT_EQ(cs_main::gui_state, "message");
    EXPECT_TRUE(shown("gui_tr"));
    EXPECT_FALSE(shown("gui_tr/btn_date"));
    EXPECT_TRUE(shown("gui_tr/btn_status"));
    EXPECT_TRUE(shown("gui_tr/btn_inv"));

    m->f_gui_tr(1);
    EXPECT_EQ(cs_main::gui_state, "npcgirl");
    EXPECT_TRUE(shown("gui_tr/btn_date"));
    EXPECT_FALSE(shown("gui_tr/btn_status"));
    EXPECT_FALSE(shown("gui_tr/btn_inv"));
}

// The toggle goes by the current distance. From 3.3 or 3.8 it moves in to 1.25 at a height fitted
// to the figure in view, and from 1.25 it moves out to height 0.8, at 3.3 in play and 3.8 on the
// title. No reset is needed, as each row sets the inputs it depends on.
TEST_F(CsMainButtonsTest, TheZoomToggleFramesByStateAndTitleStand) {
    engine::object& stand = spawn(R"({"name": "obj_base1", "children": [
        {"name": "npc_girl", "components": [{"type": "cs_customize"}]}]})");
    // The two sizes differ, so the height tells whose was used: 1.4 - 0.1 = 1.3 for the girl on
    // the stand, 1.4 - 0.05 = 1.35 for the avatar.
    stand.find_child("npc_girl")->get<cs_customize>()->bscale = 0.1f;
    player->get<cs_customize>()->bscale = 0.05f;
    cam->default_height = 1.5f;
    struct row {
        const char* state;
        float dist;
        bool on_stand;
        int mode;
        float height_after;
        float dist_after;
    } rows[] = {
        {"none", 3.3f, false, 2, 1.3f, 1.25f},             // default height - 0.2
        {"title", 3.8f, true, 2, 1.4f - 0.1f, 1.25f},      // the stand's girl's size
        {"title", 3.8f, true, 1, 1.15f, 1.25f},            // created-girl way of play
        {"disable", 3.8f, false, 2, 1.4f - 0.05f, 1.25f},  // the avatar's size
        {"none", 1.25f, false, 2, 0.8f, 3.3f},
        {"title", 1.25f, true, 2, 0.8f, 3.8f},
    };
    for (const row& r : rows) {
        cs_main::gui_state = r.state;
        cs_main::player.mode = r.mode;
        cam->camera_dist_target = r.dist;
        cam->camera_target =
            r.on_stand ? engine::ref<engine::object>(&stand) : engine::ref<engine::object>();
        m->f_toggle_zoom();
        EXPECT_FLOAT_EQ(cam->target_height, r.height_after) << r.state << " " << r.dist;
        EXPECT_FLOAT_EQ(cam->camera_dist_target, r.dist_after) << r.state << " " << r.dist;
    }
}

TEST_F(CsMainButtonsTest, TheRunToggleFlipsAndShowsItsSprite) {
    engine::object& controls = spawn(R"({"name": "CNCONTROLS", "children": [{"name": "btns_main",
        "children": [{"name": "btn_run", "children": [
           {"name": "gui_img", "components": [{"type": "image"}]}]}]}]})");
    m->cn_controls = engine::ref<engine::object>(&controls);
    m->spr_cn_run = "gui/run";
    m->spr_cn_walk = "gui/walk";
    auto* img = controls.find_child("btns_main/btn_run/gui_img")->get<engine::image>();
    m->f_toggle_run();
    EXPECT_TRUE(cs_main::toggle_run);
    EXPECT_EQ(img->sprite, "gui/run");
    m->f_toggle_run();
    EXPECT_FALSE(cs_main::toggle_run);
    EXPECT_EQ(img->sprite, "gui/walk");
}

// Four of the eight states let the button act, and the other four must leave sit_state as it was.
// The avatar's 15 is the sign that the press got through.
TEST_F(CsMainButtonsTest, TheSitButtonActsInFreePlayAndTalkOnly) {
    for (const char* state :
         {"none", "nogui", "message", "gui_btns", "phone", "inv_player", "request", "disable"}) {
        // The avatar is stood up again by hand, since the 15 from an earlier state would make a
        // press that did nothing look like a success.
        cs_body::sit_state = 0;
        player->get<cs_body>()->target_pos_counter = 0;
        cs_main::gui_state = state;
        m->f_sit_btn();
        const std::string s = state;
        const bool acts = s == "none" || s == "nogui" || s == "message" || s == "gui_btns";
        // With no seat near, the avatar sits down on the ground.
        EXPECT_EQ(cs_body::sit_state == 15, acts) << state;
        step_seconds(0.3f);  // the jump runs out
    }
    EXPECT_EQ(at("gui_toolbar/gui_sit_btn").get<cs_anim_jump>(), nullptr);
}

TEST_F(CsMainButtonsTest, SpaceSitsOnlyWhileTheToolbarIsShown) {
    press("space");
    step_frames(1);
    EXPECT_EQ(cs_body::sit_state, 15);  // down on the ground: no seat is near
    cs_body::sit_state = 0;
    player->get<cs_body>()->target_pos_counter = 0;
    at("gui_toolbar").set_active(false);
    press("space");
    step_frames(1);
    EXPECT_EQ(cs_body::sit_state, 0);
}

// Sit states 0 and 11 count as free and bring camera lock 11 and the status page; 1 and 50 get the
// refusal line. From the phone the press is ignored, seen by the lock that reset() put at 0.
TEST_F(CsMainButtonsTest, TheAvatarsStatusButtonAsksTheStatusViewWhenFree) {
    for (int sit : {0, 11, 1, 50}) {
        reset();
        cs_body::sit_state = sit;
        m->f_pstats_btn();
        const bool free = sit == 0 || sit == 11;
        EXPECT_EQ(locked_on(11, player), free) << sit;
        EXPECT_EQ(cs_main::gui_state, free ? "stats_player" : "message") << sit;
        if (!free) {
            EXPECT_EQ(line(), "Not now.");
        }
    }
    reset();
    cs_main::gui_state = "phone";
    m->f_pstats_btn();
    EXPECT_EQ(cs_camera::camera_lock, 0);
}

}  // namespace
}  // namespace game
