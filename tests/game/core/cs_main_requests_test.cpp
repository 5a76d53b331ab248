/*
 * Answers the game's questions and checks what each answer sets off. The key in req_action selects
 * what f_req_confirm does: f_day_req, f_req_table and f_savedel_req store it along with their
 * question, while the confirm helper writes it directly and skips the question. The object an
 * answer acts on is passed through the shared references bench_spot, date_spot and action_trigger,
 * so these must be set before confirming. Results are read from the static members of cs_main,
 * cs_loader and cs_camera, and the key is expected to be back at "none" once the answer is
 * handled.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/data/data_folder.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/companion/cs_chara.h"
#include "game/companion/cs_pillow.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/core/cs_save.h"
#include "game/dialogue/ui_bridge.h"
#include "game/looks/cs_clothes.h"
#include "game/minigames/cs_book.h"
#include "game/world/cs_mgr.h"
#include "tests/game/core/rig_fixture.h"

namespace game {
namespace {

// Unlike a full game this leaves the partner and the companion unset; tests that need them add
// their own.
class CsMainRequestsTest : public testing::RigTest {
protected:
    void SetUp() override {
        RigTest::SetUp();
        m = &start();
    }
    // Since the question is skipped, neither the request panel nor gui_state is prepared here. A
    // test that depends on them sets them before the call.
    void confirm(const char* key) {
        cs_main::req_action = key;
        m->f_req_confirm();
    }
    cs_main* m = nullptr;
};

// The limit lies between 15 and 16: up to 15 stamina the bed is offered, from 16 on the day can
// only be skipped, which costs 10 points with the partner, so 20 becomes 10.
TEST_F(CsMainRequestsTest, GoingToBedAsksBedOrSkipByStamina) {
    cs_main::player.gfref = 2;
    struct row {
        int stamina;
        const char* key;
        float intimacy;
    } rows[] = {{15, "bedreq", 0.0f},
                {16, "skipreq", -10.0f},
                {0, "bedreq", 0.0f},
                {20, "skipreq", -10.0f}};
    for (const row& r : rows) {
        cs_main::gui_state = "none";
        cs_main::girls[2].score = 20.0f;
        cs_main::player.stamina = r.stamina;
        // Asking only stores the key and shows the panel. The score changes with the confirmation
        // below, which takes the key just stored.
        m->f_day_req();
        EXPECT_EQ(cs_main::req_action, r.key) << r.stamina;
        EXPECT_EQ(cs_main::gui_state, "request");
        EXPECT_TRUE(shown("gui_misc/gui_req"));
        m->f_req_confirm();
        EXPECT_EQ(cs_loader::load_kind, "day");
        EXPECT_EQ(cs_main::gui_state, "disable");
        EXPECT_EQ(cs_main::req_action, "none");
        EXPECT_FALSE(shown("gui_misc/gui_req"));
        EXPECT_EQ(cs_main::girls[2].score, 20.0f + r.intimacy) << r.stamina;
        // Cleared so that "day" in the next row can come only from that row's own confirmation.
        cs_loader::load_kind = "none";
    }
}

// The hand is equip[8] and the plate is the first item of rack 2, with "0" meaning empty in both.
// Row two has a plate but a full hand, row three a free hand but an item that is no dish, and only
// the last row leads to the question.
TEST_F(CsMainRequestsTest, TheTableAsksOnlyForADishWithEmptyHands) {
    struct row {
        const char* hand;
        const char* plate;
        const char* req_after;
    } rows[] = {{"0", "0", "none"},
                {"90700", "33011", "none"},
                {"0", "31002", "none"},
                {"0", "33011/80/3", "eatreq"}};
    for (const row& r : rows) {
        // Both values are reset because a refusal leaves no key, and an "eatreq" left from before
        // would look like a question.
        cs_main::req_action = "none";
        cs_main::gui_state = "none";
        cs_main::player.equip[8] = r.hand;
        cs_main::storage.racks[2].items[0] = r.plate;
        m->f_req_table();
        EXPECT_EQ(cs_main::req_action, r.req_after) << r.hand << " " << r.plate;
        // A refusal is a line in the message box, a question the request panel.
        EXPECT_EQ(cs_main::gui_state, std::string(r.req_after) == "none" ? "message" : "request");
    }
}

// The two spots differ only in their names, so the name decides whether the meal starts.
TEST_F(CsMainRequestsTest, EatingAtATableEndsInTheEatState) {
    engine::object& table = spawn(R"({"name": "trigger_table"})");
    cs_main::bench_spot = engine::ref<engine::object>(&table);
    cs_main::gui_state = "request";
    confirm("eatreq");
    EXPECT_EQ(cs_main::gui_state, "eat");
    // The second half keeps gui_state at "request" to show that a refused meal uses up the key
    // without changing the state.
    engine::object& bench = spawn(R"({"name": "trigger_bench"})");
    cs_main::bench_spot = engine::ref<engine::object>(&bench);
    cs_main::gui_state = "request";
    confirm("eatreq");
    EXPECT_EQ(cs_main::gui_state, "request");  // not a table: only the key goes
    EXPECT_EQ(cs_main::req_action, "none");
}

// The day count picks the book: 1 and 4 give arithmetic, 2 and 12 the other test. Twelve is more
// than a week, so that row covers a count beyond the first seven days.
TEST_F(CsMainRequestsTest, TheTestOfTheDayFollowsTheWeekday) {
    struct row {
        int daycount;
        const char* book;
    } rows[] = {{4, "book_math"}, {1, "book_math"}, {2, "book_test"}, {12, "book_test"}};
    for (const row& r : rows) {
        cs_main::player.daycount = r.daycount;
        confirm("kanjireq");
        EXPECT_EQ(cs_main::gui_state, r.book) << r.daycount;
    }
}

// A notice can appear on top of another panel. Only the state "request" belongs to the question
// itself and falls back to "none"; an open bag or a running event must stay as it was.
TEST_F(CsMainRequestsTest, ANoticeKeepsTheStateItWasAskedIn) {
    struct row {
        const char* state;
        const char* after;
    } rows[] = {{"inv_player", "inv_player"}, {"request", "none"}, {"nogui", "nogui"}};
    for (const row& r : rows) {
        // Shown by hand, because confirm does not open the panel and its hiding could not be seen
        // otherwise.
        at("gui_misc/gui_req").set_active(true);
        cs_main::gui_state = r.state;
        confirm("notify");
        EXPECT_EQ(cs_main::gui_state, r.after);
        EXPECT_FALSE(shown("gui_misc/gui_req"));
        EXPECT_EQ(cs_main::req_action, "none");
    }
}

// Closing drops the spot and the key together, so a later question cannot act on an old object.
TEST_F(CsMainRequestsTest, CancelAlwaysForgetsTheSpot) {
    engine::object& spot = spawn(R"({"name": "trigger_date"})");
    cs_main::date_spot = engine::ref<engine::object>(&spot);
    cs_main::req_action = "datereq";
    cs_main::gui_state = "request";
    m->f_req_close();
    EXPECT_FALSE(cs_main::date_spot);
    EXPECT_EQ(cs_main::req_action, "none");
    EXPECT_EQ(cs_main::gui_state, "none");
    // The same close from another panel: only "request" is turned into "none".
    cs_main::gui_state = "inv_player";
    m->f_req_close();
    EXPECT_EQ(cs_main::gui_state, "inv_player");
}

// Each key is confirmed in one shared scene, and the event number in vr tells which activity took
// over.
TEST_F(CsMainRequestsTest, KeysHandOverToTheirActivities) {
    // One object carries several activities, so action_trigger can stay the same for the whole
    // table and the key alone makes the choice.
    engine::object& spot = spawn(R"({"name": "trigger_spot", "components": [
        {"type": "cs_wg"}, {"type": "cs_100m"}, {"type": "cs_arubaito"}, {"type": "cs_hideseek"},
        {"type": "cs_action", "stamina": 3}], "children": [{"name": "leaves", "children": [
        {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}]}]})");
    // Tennis and the merry-go-round sit on objects of their own, apart from action_trigger.
    spawn(R"({"name": "obj_tennis_net", "components": [{"type": "cs_tennis"}]})");
    engine::object& mgr = spawn(R"({"name": "mgr_rot", "components": [{"type": "cs_mgr"}]})");
    spawn(R"({"name": "obj_chara"})");
    cs_main::action_trigger = engine::ref<engine::object>(&spot);
    // The ticket for the battle; slot 4 must hold "0" afterwards.
    cs_main::storage.inventory[4] = "90102";
    cs_main::player.gfref = 2;
    cs_main::player.pname = "Haru";
    cs_main::girls[2].name = "Mio";
    struct row {
        const char* key;
        int vr;  // the event then running, -1 not checked
    } rows[] = {{"wgreq", 1},     {"100mreq", 6}, {"arubaitoreq", 4},
                {"tennisreq", 2}, {"mgrreq", -1}, {"pianoreq", -1}};
    for (const row& r : rows) {
        cs_main::gui_state = "request";
        // Zeroed before each key, so the number checked below was set by this row and not by an
        // earlier one.
        cs_main::vr = 0;
        confirm(r.key);
        if (r.vr >= 0) {
            EXPECT_EQ(cs_main::vr, r.vr) << r.key;
        }
        EXPECT_EQ(cs_main::req_action, "none");
        EXPECT_FALSE(shown("gui_misc/gui_req")) << r.key;
    }
    // These checks look at what the whole loop left behind. They depend on the row order:
    // "pianoreq" has to come last for gui_state to be "book_piano".
    EXPECT_EQ(mgr.get<cs_mgr>()->step, 1);                    // the merry-go-round turns
    EXPECT_EQ(cs_main::storage.inventory[4], "0");            // the battle took its ticket
    EXPECT_EQ(cs_main::gui_state, "book_piano");              // the song list opened last
    EXPECT_EQ(at("gui_book").get<cs_book>()->page_total, 0);  // and paged its empty list
    // The scoreboard takes the name from the roster entry chosen by gfref, here girls[2].
    EXPECT_EQ(ui::text_of(at("gui_vr").find_child("gui_tennis/gui_img1/gui_name/gui_text")), "Mio");
}

// The same key is confirmed twice: first without a partner, where no event may start, then with
// the pillow as partner, where the game begins.
TEST_F(CsMainRequestsTest, HideAndSeekNeedsSomebodyToPlayWith) {
    engine::object& spot =
        spawn(R"({"name": "trigger_hs", "components": [{"type": "cs_hideseek"}]})");
    cs_main::action_trigger = engine::ref<engine::object>(&spot);
    confirm("hsreq");
    EXPECT_EQ(cs_main::vr, 0);
    cs_main::player.gfref = 8;  // the body-pillow partner, in the hand
    // The held pillow is recorded in three places that have to agree: the equipment slot, the
    // parent of the object and obj_hold of cs_clothes. The checks below confirm that slot and
    // parent are both released when the game starts.
    cs_main::player.equip[8] = cs_main::player.pillow;
    engine::object& player = spawn(R"({"name": "obj_player", "components": [
        {"type": "cs_body"}, {"type": "cs_clothes"}]})");
    m->obj_player = engine::ref<engine::object>(&player);
    engine::object& pillow =
        spawn(R"({"name": "pf_pillow", "components": [{"type": "cs_pillow"}]})");
    pillow.set_parent(&player, false);
    player.get<cs_clothes>()->obj_hold = engine::ref<engine::object>(&pillow);
    confirm("hsreq");
    EXPECT_EQ(pillow.parent(), nullptr);  // put down where the game starts
    EXPECT_EQ(cs_main::player.equip[8], "0");
    EXPECT_EQ(cs_main::vr, 3);
    EXPECT_EQ(cs_chara::behavior, "hide");
}

// The camera begins locked at 5 so that its release can be seen. The title is reached through the
// loader, which gets the scene and flag_title 2.
TEST_F(CsMainRequestsTest, QuittingGoesBackToTheTitle) {
    cs_camera::camera_lock = 5;
    confirm("quitreq");
    EXPECT_EQ(cs_camera::camera_lock, 0);
    EXPECT_EQ(cs_loader::flag_title, 2);
    EXPECT_EQ(cs_loader::level_to_load, "scene_start");
    EXPECT_EQ(cs_main::gui_state, "disable");
}

// Drawing hides the toolbar and locks the camera with 4, the value that opening a book also uses.
TEST_F(CsMainRequestsTest, DrawingOpensTheColouringPage) {
    engine::object& player =
        spawn(R"({"name": "obj_player", "components": [{"type": "cs_clothes"}]})");
    m->obj_player = engine::ref<engine::object>(&player);
    confirm("drawreq");
    EXPECT_EQ(cs_main::gui_state, "crayon");
    EXPECT_FALSE(shown("gui_toolbar"));
    EXPECT_EQ(cs_camera::camera_lock, 4);
    EXPECT_TRUE(shown("gui_btns"));
    EXPECT_TRUE(shown("gui_btns/gui_crayon"));
}

// The float starts as a kinematic child of the slide and must end as a free body that physics can
// push.
TEST_F(CsMainRequestsTest, TheWaterSlideLaunchesTheFloat) {
    spawn(R"({"name": "slide", "children": [
        {"name": "pf_swimring", "components": [{"type": "rigidbody", "is_kinematic": true, "use_gravity": false},
                                               {"type": "sphere_collider", "radius": 0.5}],
         "children": [{"name": "trigger_ring", "components": [{"type": "sphere_collider", "radius": 0.4, "is_trigger": true}]},
                      {"name": "ps_splash", "components": [{"type": "audio_source", "play_on_awake": false,
                                                            "clip": "core2/audio/sfx_door"}]}]}]})");
    // Looked up before the launch, because the path through "slide" no longer leads to the float
    // once it has lost its parent.
    engine::object& flt = *w().find("slide/pf_swimring");
    engine::object& seat = *flt.find_child("trigger_ring");
    engine::object& spot =
        spawn(R"({"name": "slide_spot", "components": [{"type": "cs_action", "stamina": 4}]})");
    // The two references play different parts: bench_spot is the seat, whose parent is the float
    // to launch, and date_spot is the action that sets the price. Its stamina of 4 takes the
    // player from 10 to 6.
    cs_main::bench_spot = engine::ref<engine::object>(&seat);
    cs_main::date_spot = engine::ref<engine::object>(&spot);
    cs_main::player.stamina = 10;
    confirm("wslidereq");
    EXPECT_EQ(cs_main::player.stamina, 6);
    EXPECT_FALSE(spot.active_self());
    EXPECT_EQ(flt.parent(), nullptr);
    auto* body = flt.get<engine::rigidbody>();
    EXPECT_FALSE(body->is_kinematic);
    EXPECT_EQ(body->drag, 0.05f);
    EXPECT_FALSE(seat.get<engine::sphere_collider>()->enabled());
    EXPECT_TRUE(flt.find_child("ps_splash")->get<engine::audio_source>()->is_playing());
    EXPECT_EQ(cs_camera::camera_lock, 10);
    // The speed is read only after the physics has had frames to run. The dot product with the
    // forward axis gives the part of the velocity along it, and a lower bound allows for what drag
    // takes away.
    step_frames(2);
    EXPECT_GT(engine::dot(body->velocity(), flt.transform().forward()), 10.0f);
}

// The slot number is not part of the key: f_savedel_req keeps it in slot_active, and the
// confirmation deletes what is stored there.
TEST_F(CsMainRequestsTest, DeletingASaveRemovesTheSlotAskedAboutOnOk) {
    // Two slots are filled so that slot 1 can prove that only the chosen one goes. ASSERT stops
    // the test if a file could not be written, since a missing file would pass for a deleted one.
    for (int slot : {1, 2}) {
        ASSERT_TRUE(engine::data_folder::write_text(cs_save::slot_file(slot), "slot"));
        ASSERT_TRUE(engine::data_folder::write_text(cs_save::preview_file(slot), "picture"));
    }
    m->f_savedel_req(2);
    EXPECT_EQ(root->get<cs_save>()->slot_active, 2);
    EXPECT_EQ(cs_main::req_action, "savedelreq");
    m->f_req_confirm();
    // A slot consists of two files, the save and its preview picture, and both must go together.
    EXPECT_FALSE(engine::data_folder::exists(cs_save::slot_file(2)));
    EXPECT_FALSE(engine::data_folder::exists(cs_save::preview_file(2)));
    EXPECT_TRUE(engine::data_folder::exists(cs_save::slot_file(1)));
    EXPECT_TRUE(engine::data_folder::exists(cs_save::preview_file(1)));
    EXPECT_EQ(cs_main::req_action, "none");
}

}  // namespace
}  // namespace game
