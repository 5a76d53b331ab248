// The screen games in the sample content: the colouring page of the interface root with its
// three pictures, the apartment's PC desk whose screen plays the jump game while she sits
// there, and the easel that shows a saved drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/data/data_folder.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_gui_btns.h"
#include "game/minigames/cs_crayon.h"
#include "game/minigames/cs_flappy_game.h"
#include "game/registry.h"

namespace game {
namespace {

using engine::object;

// Runs the screen games on the real content, but sets their inputs directly instead of playing
// them: pixels are written into the colouring page's drawing, and the companion's posture is
// assigned by hand. Each test then checks what the game derives from that input, such as a score,
// an active screen or a texture on the easel. Both begin in the boot scene, whose interface root
// holds the colouring page, and the second loads the apartment from there.
class ScreenGamesTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
        use_content("content");
        ASSERT_TRUE(load_scene("boot"));
        step_frames(1);
    }
};

TEST_F(ScreenGamesTest, EachPictureOfTheColouringPageScoresFullWhenCopied) {
    cs_main* m = cs_main::manager();
    ASSERT_NE(m, nullptr);
    object* page_obj = m->gui_btns->find_child("gui_crayon");
    ASSERT_NE(page_obj, nullptr);
    auto* page = page_obj->get<cs_crayon>();
    ASSERT_NE(page, nullptr);
    cs_main::gui_state = "crayon";
    m->gui_btns->get<cs_gui_btns>()->f_activate("crayon");
    EXPECT_TRUE(page_obj->active_in_hierarchy());
    ASSERT_NE(page->save_scr, nullptr);

    // Each coloured sample in turn becomes the picture to match, and both ends of the scale are
    // tried: a drawing of all zero bytes must score 0, an exact copy of the sample 100. The size
    // is checked first because the raw bytes copied below carry no dimensions.
    for (const auto& ref : {page->spr_sample1_col, page->spr_sample2_col, page->spr_sample3_col}) {
        ASSERT_NE(ref, nullptr);
        ASSERT_EQ(ref->width(), 512);
        ASSERT_EQ(ref->height(), 512);
        page->spr_colored = ref;
        std::fill(page->save_scr->raw().begin(), page->save_scr->raw().end(), 0);
        page->f_score();
        EXPECT_EQ(page->final_score, 0);
        page->save_scr->raw() = ref->raw();
        page->f_score();
        EXPECT_EQ(page->final_score, 100);
    }
    for (const auto& outline : {page->spr_sample1, page->spr_sample2, page->spr_sample3}) {
        ASSERT_NE(outline, nullptr);
        EXPECT_EQ(outline->width(), 512);
    }
    EXPECT_FALSE(logged_containing("names no object"));
    EXPECT_FALSE(logged_containing("is missing"));
}

TEST_F(ScreenGamesTest, TheApartmentsPcPlaysWhileSheSitsAtTheDeskAndTheEaselShowsTheDrawing) {
    ASSERT_TRUE(load_scene("scene_apart"));
    step_frames(2);
    object* seat = w().find("trigger_desk");
    ASSERT_NE(seat, nullptr);
    // The monitor is looked up from the seat's grandparent, and the check on the parent keeps a
    // seat without one from being dereferenced.
    object* furniture = seat->parent() ? seat->parent()->parent() : nullptr;
    ASSERT_NE(furniture, nullptr);
    object* game = furniture->find_child("obj_monitor/trigger_pc/pf_game_flappy");
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->active_self());

    w().destroy(w().find("obj_chara"));  // her posture is set by hand here
    step_seconds(1.0f);
    // The posture is a static field, so it can still be written after the character object is
    // gone. Setting it before the game is switched on means no frame of the game runs with another
    // posture.
    cs_chara::sit_state = posture::at_desk;
    game->set_active(true);
    auto* flappy = game->get<cs_flappy_game>();
    step_seconds(3.0f);
    EXPECT_TRUE(flappy->gameactive);
    // Only the posture changes here; the game object has to switch itself off within the 2.5
    // seconds.
    cs_chara::sit_state = posture::standing;
    step_seconds(2.5f);
    EXPECT_FALSE(game->active_self());

    // A drawing saved from the page shows on the easel's board.
    cs_main* m = cs_main::manager();
    auto* page = m->gui_btns->find_child("gui_crayon")->get<cs_crayon>();
    // A fresh texture and a score set by hand let the save run without opening the page or scoring
    // a drawing first.
    page->save_scr = std::make_shared<engine::texture>(512, 512);
    page->final_score = 95;
    page->f_save();
    ASSERT_TRUE(engine::data_folder::exists("tuzk_draw.png"));
    object* easel = w().find("canvas_easel");
    ASSERT_NE(easel, nullptr);
    // No frame is stepped and no scene reloaded after the save, so the board must already carry
    // its texture when the save call returns.
    const auto& board = easel->get<engine::mesh_renderer>()->materials();
    ASSERT_FALSE(board.empty());
    ASSERT_NE(board.front()->main_texture(), nullptr);
    EXPECT_EQ(board.front()->main_texture()->width(), 512);
}

}  // namespace
}  // namespace game
