/*
 * Covers how the manager works with the seat the player is using. The static bench_spot refers to
 * that seat, and the manager's methods look up the menu, props and markers they need from the
 * objects around it. The tests spawn small seat trees, point bench_spot at one trigger and then
 * check the interface state and which objects are active.
 */
#include <gtest/gtest.h>

#include "engine/scene/object.h"
#include "game/avatar/camera_mode.h"
#include "game/avatar/cs_camera.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_trigger_menu.h"
#include "game/items/cs_gui_inv.h"
#include "game/looks/cs_clothes.h"
#include "tests/game/core/action_fixture.h"

namespace game {
namespace {

using engine::object;
using obj_ref = engine::ref<object>;
using testing::CsMainActionTest;

TEST_F(CsMainActionTest, TheSalonChairNeedsItsChildren) {
    // phair_start and trigger_hair are both needed; the second chair below lacks the first one.
    object& seat = spawn(R"({"name": "trigger_chair", "children": [
        {"name": "phair_start"}, {"name": "trigger_hair", "position": [4, 0, 4]}]})");
    object& chara = companion();
    chara.transform().set_position({0.0f, 0.3f, 0.0f});
    cs_main::bench_spot = obj_ref(&seat);
    m->f_hairstyle_player();
    EXPECT_EQ(cs_main::gui_state, "hair_player");
    EXPECT_EQ(cs_camera::camera_lock, camera_mode::conversation);
    EXPECT_TRUE(shown("gui_inv"));
    // The companion lands 2 further along x and 0.5 back along z from trigger_hair at (4, 0, 4),
    // giving 6 and 3.5. Her own height of 0.3 is kept instead of the marker's 0.
    const engine::vec3 p = chara.transform().position();
    EXPECT_FLOAT_EQ(p.x, 6.0f);
    EXPECT_FLOAT_EQ(p.y, 0.3f);
    EXPECT_FLOAT_EQ(p.z, 3.5f);
    EXPECT_EQ(cs_chara::behavior, "ufo");
    EXPECT_EQ(cs_chara::sit_state, posture::sitting_down_on_ground);

    settle();
    object& bare = spawn(R"({"name": "trigger_chair", "children": [{"name": "trigger_hair"}]})");
    cs_main::bench_spot = obj_ref(&bare);
    m->f_hairstyle_player();
    EXPECT_EQ(cs_main::gui_state, "none");
}

class CsMainSeatMenuTest : public CsMainActionTest {
protected:
    // Two menus share one name at different depths: the root's serves the float triggers inside
    // obj_ring, the desk has its own. Both start inactive, so a test sees when one is shown.
    object& seat_tree() {
        return spawn(R"({"name": "pf_swimring2", "children": [
            {"name": "trigger_menu", "active": false, "components": [{"type": "cs_trigger_menu"}]},
            {"name": "obj_ring", "children": [{"name": "trigger_swimring2"},
                                              {"name": "trigger_swimring"}]},
            {"name": "trigger_desk", "children": [
              {"name": "trigger_menu", "active": false,
               "components": [{"type": "cs_trigger_menu", "action": "cafe"}]},
              {"name": "obj_book"}, {"name": "obj_ico"}]}]})");
    }
};

TEST_F(CsMainSeatMenuTest, AFloatsMenuIsTwoLevelsUp) {
    object& tree = seat_tree();
    object* ring_menu = tree.find_child("trigger_menu");
    struct row {
        const char* seat;
        object* menu;
        // Whether f_triggers_reset hides this seat's menu again; trigger_swimring leaves it
        // showing.
        bool reset_hides;
    } rows[] = {{"obj_ring/trigger_swimring2", ring_menu, true},
                {"obj_ring/trigger_swimring", ring_menu, false},
                {"trigger_desk", tree.find_child("trigger_desk/trigger_menu"), true}};
    for (const row& r : rows) {
        cs_main::bench_spot = obj_ref(tree.find_child(r.seat));
        EXPECT_EQ(m->f_triggers_check(), r.menu) << r.seat;
        r.menu->set_active(true);
        m->f_triggers_reset();
        EXPECT_EQ(r.menu->active_self(), !r.reset_hides) << r.seat;
        // The first two rows share a menu and the second leaves it active, so it is put back by
        // hand.
        r.menu->set_active(false);
    }
    cs_main::bench_spot.reset();
    EXPECT_EQ(m->f_triggers_check(), nullptr);
}

TEST_F(CsMainSeatMenuTest, SittingDownShowsTheMenuAndOpensTheSurvey) {
    object& tree = seat_tree();
    object& desk = *tree.find_child("trigger_desk");
    object& menu = *desk.find_child("trigger_menu");
    cs_main::bench_spot = obj_ref(&desk);
    // One call does it all: it shows the menu, clears first_run, hides the book and the icon,
    // opens the survey and puts item 90005 in the player's hand.
    m->f_triggers_activate();
    EXPECT_TRUE(menu.active_self());
    EXPECT_FALSE(menu.get<cs_trigger_menu>()->first_run);
    EXPECT_FALSE(desk.find_child("obj_book")->active_self());
    EXPECT_FALSE(desk.find_child("obj_ico")->active_self());
    EXPECT_EQ(cs_main::gui_state, "book_survey");
    EXPECT_EQ(player->get<cs_clothes>()->held, "90005");

    // The key E works the menu only in free play.
    m->f_triggers_e();
    EXPECT_EQ(cs_main::gui_state, "book_survey");
    cs_main::gui_state = "none";
    m->f_triggers_e();
    EXPECT_EQ(cs_main::gui_state, "book_menu");  // the desk's entry opens the menu book

    // Closing a test shows the seat's menu again.
    menu.set_active(false);
    // The menu was hidden by hand just before, so its return below is the work of f_close_all.
    // bench_spot still refers to the desk.
    cs_main::gui_state = "book_test";
    m->f_close_all();
    EXPECT_TRUE(menu.active_self());
}

}  // namespace
}  // namespace game
