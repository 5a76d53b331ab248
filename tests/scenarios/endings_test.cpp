// The story's last scenes on arrival: the school's final scene and the bonfire, with a girl,
// the body pillow or nobody; the end panel's stamp and the head portrait it shows.
#include <gtest/gtest.h>

#include "engine/data/data_folder.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_game_end.h"
#include "game/looks/cs_customize.h"
#include "tests/game/core/loader_fixture.h"

namespace game {
namespace {

// The tests here don't play through the week. They set the day, mode and partner by hand, call the
// loader's own check or game-over method, and read the outcome from the static state of cs_main,
// cs_body, cs_chara and cs_camera and from the objects in the scene.
class EndingsTest : public testing::LoaderTest {
protected:
    // Arrives in the scene on an ordinary day (the companion registers herself with the
    // manager) and makes it the story's eighth day with the given partner, as the arrival's
    // check would see it.
    // pillow: the pillow item the player has (set after the boot, whose title resets the game).
    void eighth_day_in(const char* scene, int partner, const char* pillow = nullptr) {
        // A test may call this helper more than once, as the pillow test does. The game is booted
        // on the first call and later calls travel on in the same running game.
        if (!booted) boot();
        booted = true;
        if (pillow) cs_main::player.pillow = pillow;
        // An ending leaves gui_state at "exit", so it is put back before a second trip in the same
        // test.
        cs_main::gui_state = "none";
        // On a second call mode and gfref still hold the last ending's values. Day 1 is what keeps
        // this arrival ordinary until the check is called below.
        cs_main::player.daycount = 1;
        ASSERT_TRUE(travel(scene));
        cs_main::player.daycount = 8;
        cs_main::player.mode = 2;
        cs_main::player.gfref = partner;
        loader().f_check_game_end();
    }
    // Looked up afresh at each call, so after another trip the caller gets the bonfire of the
    // scene now loaded.
    engine::object* bonfire() { return find("bonfire_parent")->find_child("bonfire"); }
    engine::object* end_panel() { return find("gui_main")->find_child("gui_misc/gui_game_end"); }
    bool booted = false;
};

TEST_F(EndingsTest, AloneAtTheBonfireThePlayerSitsAtTheSpotWithTheEndingCamera) {
    eighth_day_in("scene_jinja", 0);
    EXPECT_EQ(cs_main::gui_state, "exit");
    ASSERT_TRUE(bonfire()->active_self());
    engine::object* player = find("obj_player");
    const engine::object* spot = bonfire()->find_child("player_cspot");
    EXPECT_LT(glm::length(player->transform().position() - spot->transform().position()), 1e-4f);
    EXPECT_EQ(cs_body::sit_state, 13);
    // A kinematic body isn't moved by gravity or pushes, so the player stays on the spot measured
    // above.
    EXPECT_TRUE(player->get<engine::rigidbody>()->is_kinematic);
    EXPECT_TRUE(w().system<engine::physics_world>().get_ignore_layer_collision(8, 11));
    EXPECT_EQ(cs_camera::camera_lock, 14);
    EXPECT_FALSE(bonfire()->find_child("pf_pillow")->active_self());
    EXPECT_EQ(find("obj_audio"), nullptr);
    EXPECT_EQ(find("npc_creator"), nullptr);
    EXPECT_TRUE(end_panel()->active_self());
    // The end panel has one child for the story's end and one for a game over; an ending must show
    // the first without the second.
    EXPECT_TRUE(end_panel()->find_child("game_end")->active_self());
    EXPECT_FALSE(end_panel()->find_child("game_over")->active_self());
    // The helper sets no hour, so the 2 is expected to come from the ending itself.
    EXPECT_EQ(find("sky_dome")->get<engine::sky_renderer>()->hour, 2.0f);
}

TEST_F(EndingsTest, ClosingTheEndScreenReturnsToTheTitleWithTheDayCountCleared) {
    eighth_day_in("scene_jinja", 0);
    manager().f_close_all();
    // Read before another frame runs, so the zero is the work of f_close_all and not of the
    // title's later reset.
    EXPECT_EQ(cs_main::player.daycount, 0);
    // Both conditions are needed: the start scene can be loaded while the loader is still busy,
    // and the menu is looked at only after it rests.
    ASSERT_TRUE(run_until([&] { return idle() && w().is_scene_loaded("scene_start"); }, 200));
    ASSERT_TRUE(manager().gui_title);
    EXPECT_TRUE(manager().gui_title->find_child("gui_main_menu")->active_self());
    EXPECT_FALSE(end_panel()->active_self());
}

TEST_F(EndingsTest, AGirlPartnerSitsBesideThePlayerAtTheBonfire) {
    eighth_day_in("scene_jinja", 3);
    engine::object* player = find("obj_player");
    engine::object* chara = manager().obj_chara.get();
    const engine::transform& pt = player->transform();
    // The offset follows the player's own axes. With the player at the origin, right along x and
    // forward along z, she belongs at (0.3, 0, 0.05).
    const engine::vec3 beside = pt.position() + pt.right() * 0.3f + pt.forward() * 0.05f;
    EXPECT_LT(glm::length(chara->transform().position() - beside), 1e-4f);
    // The same posture number as the player's in the test above, so the two sit alike.
    EXPECT_EQ(cs_chara::sit_state, 13);
    EXPECT_EQ(cs_chara::behavior, "disable");
    // The partner number is also her index in girls. "0" is the text an empty slot holds, so the
    // ending must have cleared slot 8 of her equipment.
    EXPECT_EQ(cs_main::girls[3].equip[8], "0");
    EXPECT_TRUE(chara->get<engine::rigidbody>()->is_kinematic);
    EXPECT_FALSE(bonfire()->find_child("pf_pillow")->active_self());
}

// Partner 8 is the body pillow, and the item the player has decides its look: "90202" gives it a
// texture, "90201" leaves it plain.
TEST_F(EndingsTest, ThePillowSitsAtTheBonfireWithOrWithoutItsCover) {
    const struct {
        const char* pillow;
        bool textured;
    } rows[] = {{"90202", true}, {"90201", false}};
    for (const auto& r : rows) {
        eighth_day_in("scene_jinja", 8, r.pillow);
        engine::object* pillow = bonfire()->find_child("pf_pillow");
        EXPECT_TRUE(pillow->active_self()) << r.pillow;
        EXPECT_EQ(cs_camera::camera_lock, 14) << r.pillow;
        auto* mr = pillow->get<engine::renderer>();
        // A renderer without a material counts as untextured, and testing for it first keeps the
        // null pointer from being followed.
        const bool textured = mr->shared_material() && mr->shared_material()->main_texture();
        EXPECT_EQ(textured, r.textured) << r.pillow;
    }
}

TEST_F(EndingsTest, AtTheSchoolTheGirlWaitsOnTheFinalSpotFacingThePlayer) {
    eighth_day_in("scene_school", 3);
    engine::object* spot = find("trigger_final");
    const engine::transform& st = spot->transform();
    engine::object* player = find("obj_player");
    engine::object* chara = manager().obj_chara.get();
    // The player stands five units from the spot, against its forward direction: for a spot at the
    // origin facing +z that is (0, 0, -5).
    EXPECT_LT(glm::length(player->transform().position() - (st.position() - st.forward() * 5.0f)),
              1e-4f);
    EXPECT_LT(glm::length(chara->transform().position() - st.position()), 1e-4f);
    // Two unit vectors add up to zero only when they are opposite, as (0, 0, 1) and (0, 0, -1)
    // are, so this one length proves that they face each other.
    EXPECT_LT(glm::length(chara->transform().forward() + player->transform().forward()), 1e-4f);
    EXPECT_EQ(cs_chara::sit_state, 99);
    engine::object* block = spot->find_child("player_block");
    EXPECT_TRUE(block->active_self());
    // The object being active isn't enough to stop the player; its collider has to be enabled as
    // well.
    EXPECT_TRUE(block->get<engine::box_collider>()->enabled());
    int dates_on = 0;
    // Several roots share the name trigger_date, so a search by name can't tell how many are on.
    // The loop counts the active ones.
    for (engine::object* o : w().roots())
        if (o->name == "trigger_date" && o->active_self()) ++dates_on;
    EXPECT_EQ(dates_on, 1);  // two of the three are switched off
    // The kiss must not be there on arrival but has to follow within 0.15 seconds, hence one look
    // on either side of the wait.
    EXPECT_NE(chara->get<cs_customize>()->emotion_state, "kiss");
    step_seconds(0.15f);
    EXPECT_EQ(chara->get<cs_customize>()->emotion_state, "kiss");
}

TEST_F(EndingsTest, AtTheSchoolThePillowFloatsAboveTheFinalSpot) {
    eighth_day_in("scene_school", 8);
    engine::object* spot = find("trigger_final");
    engine::object* pillow = spot->find_child("pf_pillow");
    EXPECT_TRUE(pillow->active_self());
    // Measured along the spot's own up axis, so the check holds for a tilted spot too.
    const engine::vec3 above = spot->transform().position() + spot->transform().up() * 0.4f;
    EXPECT_LT(glm::length(pillow->transform().position() - above), 1e-4f);
}

// Here the real arrival decides, without a direct call of the check. Each trip breaks one of the
// two conditions: day 8 outside story mode, then story mode on day 7.
TEST_F(EndingsTest, OutsideTheStoryOrBeforeTheEighthDayArrivalsAreOrdinary) {
    boot();
    cs_main::gui_state = "none";
    cs_main::player.daycount = 8;
    cs_main::player.mode = 0;
    ASSERT_TRUE(travel("scene_jinja"));
    EXPECT_FALSE(bonfire()->active_self());
    EXPECT_EQ(cs_main::gui_state, "none");
    cs_main::player.mode = 2;
    cs_main::player.daycount = 7;
    ASSERT_TRUE(travel("scene_school"));
    // The school's pillow is on even after an ordinary arrival, unlike the bonfire's. At the
    // school it is the pillow's position that shows the ending.
    EXPECT_TRUE(find("trigger_final")->find_child("pf_pillow")->active_self());
}

TEST_F(EndingsTest, TheGameOverStampLandsOverTwentyStepsButTheRentBillHasNone) {
    boot();
    loader().f_game_over("expulsion");
    engine::object* stamp = end_panel()->find_child("game_over/gui_photo/gui_stamp");
    EXPECT_TRUE(stamp->active_self());
    // The stamp starts at twice its size and must be down to 1 after twenty frames of 0.02
    // seconds, 0.4 seconds in all.
    EXPECT_EQ(stamp->transform().local_scale().x, 2.0f);
    frame_delta = 0.02f;
    step_frames(20);
    EXPECT_NEAR(stamp->transform().local_scale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(stamp->get<engine::graphic>()->colour.a, 1.0f, 1e-4f);
    // Zero means that no stamp steps are left to run.
    EXPECT_EQ(end_panel()->get<cs_game_end>()->counter, 0);
    EXPECT_FALSE(end_panel()->find_child("game_over/btn_pay")->active_self());

    // Called while the panel still shows the expulsion, so the rent bill has to hide the photo,
    // with the stamp under it, and bring up the pay button.
    loader().f_game_over("rent");
    EXPECT_EQ(cs_main::gui_state, "rent");
    EXPECT_FALSE(end_panel()->find_child("game_over/gui_photo")->active_self());
    EXPECT_TRUE(end_panel()->find_child("game_over/btn_pay")->active_self());
    EXPECT_EQ(end_panel()->get<cs_game_end>()->counter, 0);

    // The rent bill left "rent" here. Starting from "none" makes a change by the unknown word
    // visible.
    cs_main::gui_state = "none";
    loader().f_game_over("holiday");  // not an end
    EXPECT_EQ(cs_main::gui_state, "none");
}

TEST_F(EndingsTest, ThePortraitIsA512PngAndACorruptFileKeepsTheFormerPhoto) {
    boot();
    cs_main::gui_state = "none";
    ASSERT_TRUE(travel("scene_park"));
    cs_loader::f_save_portrait();
    auto bytes = engine::data_folder::read_bytes("tuzk_portrait.png");
    ASSERT_TRUE(bytes);
    // Starts at one pixel, so the 512 by 512 read below can only come from the decoded file.
    engine::texture png(1, 1);
    ASSERT_TRUE(png.load_image(*bytes));
    EXPECT_EQ(png.width(), 512);
    EXPECT_EQ(png.height(), 512);
    engine::object* phone = find("main_camera")->find_child("camera_phone");
    // -1 has all bits set, so after the portrait is taken the phone camera must draw all layers.
    EXPECT_EQ(phone->get<engine::camera>()->culling_mask, -1);

    loader().f_game_over("eviction");
    auto* end = end_panel()->get<cs_game_end>();
    ASSERT_TRUE(end->photo);
    // Kept to compare identity later: the second game over must leave this very texture in place,
    // not an equal copy.
    const auto first = end->photo;
    const auto* photo = end_panel()->find_child("game_over/gui_photo")->get<engine::raw_image>();
    ASSERT_EQ(photo->runtime_texture, first) << "the photo shows the portrait";
    EXPECT_EQ(first->width(), 512);
    EXPECT_EQ(first->height(), 512);
    // Overwrites the portrait with text that can't be decoded as a picture, so the next game over
    // finds the file but gets no image from it.
    ASSERT_TRUE(engine::data_folder::write_text("tuzk_portrait.png", "not a picture"));
    loader().f_game_over("eviction");
    EXPECT_EQ(end->photo, first);
    EXPECT_EQ(photo->runtime_texture, first);
}

}  // namespace
}  // namespace game
