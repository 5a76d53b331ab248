/*
 * Drives the character creation step of the title screen and checks what a chosen id does. A
 * chooser takes an id and leaves up to three results: the look of the framed model, an entry in
 * active_array for the player or active_array1 for the girl, and a target for the marker that
 * slides along the row. The tests check these separately, because an unknown id or an unframed
 * stand changes some and not others. SetUp stops on the way-of-play panel, so a test has to frame
 * a character before it calls a chooser.
 */
#include "game/core/cs_gui_create.h"

#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/core/title_fixture.h"

namespace game::testing {
namespace {

class CsGuiCreateTest : public TitleTest {
protected:
    // The base SetUp has to run first, since title, create and cam are used from here on; the two
    // calls then leave the title on the way-of-play panel with the story preselected.
    void SetUp() override {
        TitleTest::SetUp();
        open_title();
        title->f_title_pre();
    }
    void frame_player() { title->f_title_create(); }
    // Mode 0 is set before the player's step is confirmed, because only a way with a partner
    // reaches the second stand. With the preselected story, f_title_chara would leave for the
    // intro instead.
    void frame_girl() {
        title->f_mode(0);
        title->f_title_create();
        title->f_title_chara();
    }
    // A cover texture for an item of the items document.
    void give_cover(const char* uid, const char* tex) {
        // Looks the item up through the index and creates it when it is absent. The reindex at the
        // end is needed because both this lookup and the code under test go through the index, not
        // the raw document.
        pugi::xml_node item = cs_main::index(cs_main::data_doc::items).find(uid);
        if (!item) {
            item = cs_main::xml_items.child("index").append_child("item");
            item.append_child("uid").text().set(uid);
        }
        item.append_child("tex").text().set(tex);
        cs_main::reindex(cs_main::data_doc::items);
    }
    // Gives null when the renderer, the material or the texture is missing, so a null result alone
    // does not prove that the model could show a cover; the pillow test also expects a non-null
    // result later.
    const engine::texture_base* cover() {
        auto* r = pillow_model().get_in_children<engine::renderer>(true);
        engine::material* m = r ? r->first_material() : nullptr;
        return m ? m->main_texture().get() : nullptr;
    }
    float marker_x(const char* name) {
        return ui::anchored_position(&at(std::string("gui_title/gui_create_menu/") + name)).x;
    }
};

TEST_F(CsGuiCreateTest, EveryChooserMapsItsIdsOntoTheModel) {
    frame_player();
    cs_customize& c = looks(player_model());
    // One id is looked up in five separate tables. A size or shape of -1 and a null string mean
    // that the table lacks the id; 0.0 cannot serve for that, being the real size of id 46. Id
    // 430, for example, is a size, a hair colour and an eye colour, but neither a style nor a
    // shape.
    struct row {
        int id;
        float size;
        const char* style;
        const char* hcolor;
        int shape;
        const char* ecolor;
    } rows[] = {
        {46, 0.0f, "long", "brown", 4, "blue"},      {174, -1, nullptr, "black", -1, "aqua"},
        {190, -1, "short", nullptr, 1, nullptr},     {238, 0.05f, nullptr, nullptr, -1, nullptr},
        {302, -1, nullptr, "pink", -1, "brown"},     {334, -1, "2tail", nullptr, 3, nullptr},
        {430, 0.1f, nullptr, "yellow", -1, "green"}, {478, -1, "braid", nullptr, 12, nullptr},
        {558, -1, nullptr, "red", -1, "gray"},       {622, -1, "ponytail", nullptr, 2, nullptr},
        {686, -1, nullptr, "blue", -1, "red"}};
    for (const row& r : rows) {
        EXPECT_EQ(cs_gui_create::body_size_of(r.id).value_or(-1), r.size) << r.id;
        EXPECT_EQ(cs_gui_create::hair_style_of(r.id).value_or(""), r.style ? r.style : "") << r.id;
        EXPECT_EQ(cs_gui_create::hair_colour_of(r.id).value_or(""), r.hcolor ? r.hcolor : "")
            << r.id;
        EXPECT_EQ(cs_gui_create::eye_shape_of(r.id).value_or(-1), r.shape) << r.id;
        EXPECT_EQ(cs_gui_create::eye_colour_of(r.id).value_or(""), r.ecolor ? r.ecolor : "")
            << r.id;
    }
    // The array slots run body, hair, hair colour, eyes, eye colour. These three calls fill slots
    // 0, 3 and 4, so slots 1 and 2 keep the default 46 and the hair stays "long".
    create->f_active_body(430);
    create->f_active_eyes(478);
    create->f_active_ecolor(558);
    EXPECT_EQ(c.bscale, 0.1f);
    EXPECT_EQ(c.eyes_default, 12);
    EXPECT_EQ(c.eye_color, "gray");
    EXPECT_EQ(c.hair, "long");
    EXPECT_EQ(create->active_array, (std::array<int, 5>{430, 46, 46, 478, 558}));
    EXPECT_EQ(create->active_array1, cs_gui_create::girl_defaults);
    const cs_body& body = *player_model().get<cs_body>();
    EXPECT_EQ(body.idle_state, 1);  // a free idle look: the chest turns with the head
    EXPECT_EQ(body.chest_rot_target.y, body.head_rot_target.y / 1.5f);
    EXPECT_TRUE(
        stand("obj_base").find_child("ps_hexagon")->get<engine::particle_system>()->is_playing());
}

TEST_F(CsGuiCreateTest, ANewHairStyleKeepsTheChosenColour) {
    frame_player();
    // The colour is chosen before the style on purpose: the style change has to apply the stored
    // colour id 302 again, or "pink" would be lost.
    create->f_active_hcolor(302);
    create->f_active_hair(190);
    cs_customize& c = looks(player_model());
    EXPECT_EQ(c.hair, "short");
    EXPECT_EQ(c.hcolor, "pink");
    EXPECT_EQ(create->active_hcolor_target, 302);
    EXPECT_EQ(create->active_hair_target, 190);
    // Even an unknown style puts the colour back.
    c.hcolor = "none";
    create->f_active_hair(191);
    EXPECT_EQ(c.hair, "short");
    EXPECT_EQ(c.hcolor, "pink");
}

TEST_F(CsGuiCreateTest, AnIdOutsideTheTableIsStoredAndMarkedButLeavesTheModel) {
    frame_player();
    cs_customize& c = looks(player_model());
    // 190 is a known eye shape and gives 1. 999 is not in the table, so the model keeps 1 while
    // the array slot and the marker both take 999.
    create->f_active_eyes(190);
    create->f_active_eyes(999);
    EXPECT_EQ(c.eyes_default, 1);
    EXPECT_EQ(create->active_array[3], 999);
    EXPECT_EQ(create->active_eyes_target, 999);
    // Restoring goes through the stored ids, meets 999 again and again finds no shape for it, so
    // the model still shows 1.
    create->f_array_restore(0);
    EXPECT_EQ(c.eyes_default, 1);
    EXPECT_EQ(create->active_eyes_target, 999);
}

TEST_F(CsGuiCreateTest, ChoicesGoToTheFramedCharacterOnly) {
    frame_girl();
    create->f_active_hcolor(558);
    EXPECT_EQ(looks(girl_model()).hcolor, "red");
    EXPECT_EQ(create->active_array1[2], 558);
    EXPECT_EQ(create->active_array[2], 46);
    EXPECT_NE(looks(player_model()).hcolor, "red");
    // Framing neither stand only moves the marker.
    cam->f_camera_lock(0, {});
    // 686 means blue, yet with no stand framed neither the girl's "red" nor her stored 558
    // changes; active_hcolor_target alone takes the new id.
    create->f_active_hcolor(686);
    EXPECT_EQ(looks(girl_model()).hcolor, "red");
    EXPECT_EQ(create->active_array1[2], 558);
    EXPECT_EQ(create->active_hcolor_target, 686);
}

TEST_F(CsGuiCreateTest, ThePartnerSwitchShowsTheRightModelAndDrawsFreshTastes) {
    frame_girl();
    EXPECT_TRUE(girl_model().active_self());
    EXPECT_FALSE(pillow_model().active_self());
    EXPECT_TRUE(girl_model().get<engine::rigidbody>()->is_kinematic);
    EXPECT_NEAR(girl_model().transform().position().y, 0.265f, 1e-4f);  // on her shoes
    EXPECT_EQ(looks(girl_model()).hair, "2tail");
    EXPECT_EQ(create->active_chara_target, 96);

    // The switch keeps mode and gfref in step: 1 with 8 for the pillow, 0 with 9 for the girl. The
    // marker target changes sign with it, from 96 to -96.
    create->f_active_chara(1);
    EXPECT_FALSE(girl_model().active_self());
    EXPECT_TRUE(pillow_model().active_self());
    EXPECT_FALSE(shown("gui_title/gui_create_menu/create_girl"));
    EXPECT_TRUE(shown("gui_title/gui_create_menu/create_pillow"));
    EXPECT_EQ(cs_main::player.mode, 1);
    EXPECT_EQ(cs_main::player.gfref, 8);
    EXPECT_EQ(create->active_chara_target, -96);

    // A planted value shows that switching back replaces the whole list. Entries 8 and 9 must end
    // up equal, so the tastes hold whichever partner is finally taken.
    cs_main::girls[9].favfood = {"stale"};
    create->f_active_chara(0);
    EXPECT_EQ(cs_main::player.mode, 0);
    EXPECT_EQ(cs_main::player.gfref, 9);
    EXPECT_NE(cs_main::girls[9].favfood, std::vector<std::string>{"stale"});
    EXPECT_EQ(cs_main::girls[8].favfood, cs_main::girls[9].favfood);
    EXPECT_TRUE(shown("gui_title/gui_create_menu/create_girl"));
}

TEST_F(CsGuiCreateTest, ThePillowCoverNeedsATextureInTheItemsDocument) {
    // Only 90202 gets a texture here, while the reset left 90201 as the player's cover, so the
    // first switch to the pillow finds nothing to show.
    give_cover("90202", "title/cover");
    frame_girl();
    create->f_active_chara(1);
    // The reset cover "90201" has no texture: nothing changed.
    EXPECT_EQ(cs_main::player.pillow, "90201");
    EXPECT_EQ(cover(), nullptr);
    EXPECT_EQ(create->active_pillow_target, -96);

    create->f_active_pillow("90202");
    EXPECT_EQ(cs_main::player.pillow, "90202");
    EXPECT_NE(cover(), nullptr);
    EXPECT_EQ(create->active_pillow_target, 96);

    give_cover("90201", "title/cover");
    create->f_active_pillow("90201");
    EXPECT_EQ(cs_main::player.pillow, "90201");
    EXPECT_EQ(create->active_pillow_target, -96);

    // An id without an item and a text that is no id are both ignored, and the last good choice
    // stays.
    create->f_active_pillow("99999");
    create->f_active_pillow("not an id");
    EXPECT_EQ(cs_main::player.pillow, "90201");
}

TEST_F(CsGuiCreateTest, ResetBringsBackTheDefaultsButLeavesTheMarkers) {
    frame_player();
    // Moves both the stored hair id and its marker to 478. The reset then restores the array and
    // the pillow cover, but the marker target is still 478.
    create->f_active_hair(478);
    cs_main::player.pillow = "90202";
    create->f_array_reset();
    EXPECT_EQ(cs_main::player.pillow, "90201");
    EXPECT_EQ(create->active_array, cs_gui_create::player_defaults);
    EXPECT_EQ(create->active_array1, cs_gui_create::girl_defaults);
    EXPECT_EQ(create->active_hair_target, 478);
}

TEST_F(CsGuiCreateTest, MarkersSlideToTheirTargetsAndTheColourMarkersTurn) {
    frame_player();
    step_frames(1);
    // The turn depends on the marker's place, and both readings fit z = x / 2 - 46. At x 46 that
    // is -23, read back as 337 because angles come back between 0 and 360; at x 174 it is 41.
    EXPECT_NEAR(
        at("gui_title/gui_create_menu/gui_active_hcolor").transform().local_euler_angles().z,
        360.0f - 23.0f, 1e-2f);
    create->f_active_hcolor(174);
    create->f_active_body(238);
    step_frames(1);
    // One frame closes 8/60 of the remaining gap. From 46 to 174 the gap is 128, so the first step
    // covers about 17.07 and ends near 63.07.
    EXPECT_NEAR(marker_x("gui_active_hcolor"), 46.0f + 128.0f * 8.0f / 60.0f, 1e-2f);
    // The steps shrink with the gap, so the target is approached rather than hit; after three
    // seconds the rest is far below the 0.1 tolerance.
    step_seconds(3.0f);
    EXPECT_NEAR(marker_x("gui_active_hcolor"), 174.0f, 0.1f);
    EXPECT_NEAR(marker_x("gui_active_body"), 238.0f, 0.1f);
    EXPECT_NEAR(
        at("gui_title/gui_create_menu/gui_active_hcolor").transform().local_euler_angles().z, 41.0f,
        0.1f);
}

}  // namespace
}  // namespace game::testing
