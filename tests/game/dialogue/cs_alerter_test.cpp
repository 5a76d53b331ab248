/*
 * Drives cs_alerter on the full rig and watches its one slot, obj_item_alert, which holds the
 * pop-up now on show. f_alert() waits while the slot is taken, f_scale() takes it over at once,
 * and f_disappear() leaves it alone. The tests read text, colour, position and sprite from the
 * pop-up itself and step time to see it come and go.
 */
#include "game/dialogue/cs_alerter.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_item_alert.h"
#include "tests/game/core/rig_fixture.h"

namespace game {
namespace {

class CsAlerterTest : public testing::RigTest {
protected:
    void SetUp() override {
        RigTest::SetUp();
        start();
        alerter = at("gui_alerts").get<cs_alerter>();
    }
    // Reads the slot afresh on each call and is null while nothing shows; popup_at() and label()
    // need a live pop-up.
    engine::object* popup() { return alerter->obj_item_alert.get(); }
    engine::vec2 popup_at() { return popup()->get<engine::rect_transform>()->anchored_position; }
    engine::text& label() { return *popup()->find_child("gui_text")->get<engine::text>(); }
    cs_alerter* alerter = nullptr;
};

TEST_F(CsAlerterTest, TwoAlertsInOneFrameShowOneAfterTheOther) {
    alerter->f_alert("90003", "item");
    alerter->f_alert("3", "score");
    ASSERT_NE(popup(), nullptr);
    engine::object* first = popup();
    EXPECT_EQ(first->get<cs_item_alert>()->kind, "item");
    EXPECT_EQ(at("gui_alerts").child_count(), 1u);
    // The item pop-up lives 100 steps (2 s); the second looks again each second.
    step_seconds(1.5f);
    EXPECT_EQ(popup(), first);
    EXPECT_EQ(at("gui_alerts").child_count(), 1u);
    // The slot can be empty between the first pop-up's end and the second's next look, hence the
    // null check before reading kind.
    EXPECT_TRUE(
        run_until([&] { return popup() && popup()->get<cs_item_alert>()->kind == "score"; }, 200));
    EXPECT_EQ(popup()->get<cs_item_alert>()->kind, "score");
    EXPECT_EQ(popup()->get<cs_item_alert>()->counter_target, 200);
}

TEST_F(CsAlerterTest, StatAlertsShowTheSizeColourAndDirection) {
    struct row {
        const char* amount;
        const char* text;
        bool yellow;
        float y;
    } rows[] = {{"3", "3", true, -300.0f}, {"0", "0", false, -300.0f}, {"-2", "2", false, 300.0f}};
    // The sign sets the start height and the text drops it: "-2" shows "2" at y 300, while "3" and
    // "0" start at -300. Only an amount above zero is yellow, which is blue 0 with green 1.
    for (const row& r : rows) {
        alerter->f_alert(r.amount, "score");
        ASSERT_NE(popup(), nullptr) << r.amount;
        EXPECT_EQ(label().value, r.text);
        EXPECT_EQ(label().colour.g, 1.0f);
        EXPECT_EQ(label().colour.b, r.yellow ? 0.0f : 1.0f) << r.amount;
        EXPECT_EQ(popup_at(), engine::vec2(-144.0f, r.y));
        EXPECT_EQ(popup()->find_child("gui_img")->get<engine::image>()->sprite, "gui/score");
        // Frees the slot before the next row, whose alert would otherwise wait its turn.
        w().destroy(alerter->obj_item_alert);
        step_frames(1);
    }
}

TEST_F(CsAlerterTest, APopUpRisesWhileItFadesInAndIsGoneAfterItsLife) {
    alerter->f_alert("31002/50/2", "item");
    engine::object* p = popup();
    ASSERT_NE(p, nullptr);
    // An item alert keeps its text hidden, even with further numbers after the id.
    EXPECT_FALSE(p->find_child("gui_text")->active_self());
    step_seconds(0.2f);  // 10 steps
    EXPECT_EQ(popup_at().y, 0.0f);
    EXPECT_NEAR(p->get<engine::image>()->colour.a, 1.0f, 1e-4f);
    // Brings the total to 2.05 s, just past the 2 s life.
    step_seconds(1.85f);
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(CsAlerterTest, AnAmountThatIsNoNumberShowsNothing) {
    alerter->f_alert("abc", "score");
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(CsAlerterTest, ItemSoundsFollowTheItem) {
    engine::audio_source& effects = *at("gui_sfx").get<engine::audio_source>();
    struct row {
        const char* id;
        int vr;
        bool plays;
    } rows[] = {{"90003", 2, true}, {"91001", 2, true}, {"31002", 0, true}};
    for (const row& r : rows) {
        // Silences the previous row, so is_playing() speaks for this alert alone.
        effects.stop();
        cs_main::vr = r.vr;
        alerter->f_alert(r.id, "item");
        EXPECT_EQ(effects.is_playing(), r.plays) << r.id;
        w().destroy(alerter->obj_item_alert);
        step_frames(1);
    }
    effects.stop();
    alerter->f_alert("-1", "arts");  // a loss is silent
    EXPECT_FALSE(effects.is_playing());
}

TEST_F(CsAlerterTest, TheDeleteEffectTakesTheSlotAtOnce) {
    engine::object& cell = spawn(R"({"name": "cell", "components": [{"type": "rect_transform"}]})");
    alerter->f_alert("5", "score");
    engine::object* shown_before = popup();
    alerter->f_scale("31002/2", engine::ref<engine::object>(&cell));
    // The pop-up that was showing is destroyed, not queued, and the new one hangs under the cell
    // instead of the alerter.
    EXPECT_TRUE(shown_before->is_destroyed());
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->parent(), &cell);
    // Half a second is 25 steps of 0.02 s, enough for the 21 the effect takes.
    step_seconds(0.5f);  // 21 steps grow and shrink it away
    EXPECT_EQ(popup(), nullptr);
    alerter->f_disappear("31002", engine::ref<engine::object>(&cell));
    EXPECT_EQ(popup(), nullptr);  // the reveal neither takes nor blocks the slot
    // The one child is the reveal's own object, as the delete effect has already gone.
    EXPECT_EQ(cell.child_count(), 1u);
}

}  // namespace
}  // namespace game
