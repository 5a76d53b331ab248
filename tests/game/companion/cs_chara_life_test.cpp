// The companion's set-up and life loop: who she registers with and when she stays off, her
// needs, a meal at the table and food from her hand, her moods, the kiss window and being hit.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/object.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "game/looks/cs_clothes.h"
#include "tests/game/companion/companion_fixture.h"

namespace game {
namespace {

using engine::object;
using engine::vec3;

// These tests force her periodic ticks to run at once and then compare her needs, mood, held food
// and spoken line with tables of expected values. Her needs and scores live in the static
// cs_main::girls entry, and much of her behaviour is static too, so rows set or restore what they
// depend on. Set-up already runs while she is spawned, so anything it looks at must be in place
// before her() is called.
class CsCharaLifeTest : public testing::CompanionTest {
protected:
    // The index matches the gfref of 2 that the fixture sets. It is a reference, so tests write
    // straight into the live record.
    gstats& partner() { return cs_main::girls[2]; }
    // Runs her idle tick on the next physics step.
    void idle_tick() {
        // One step is left on the counter, so the next frame runs the tick without waiting out its
        // normal interval.
        c->idle_counter = 1;
        step_frames(1);
    }
    // Six frames are enough for her mood to be worked out anew from changed needs or scores.
    void mood_steps() { step_frames(6); }
};

TEST_F(CsCharaLifeTest, RegistersWithTheManagerOrStaysOffWithoutAGirlfriend) {
    // Indices 0 and 8 name no girlfriend, and mode 1 keeps her off as well. In mode 2 a bed in the
    // scene decides: with one she stays off, without one she is on.
    const struct {
        int gfref;
        int mode;
        bool bed;
        bool on;
    } rows[] = {{2, 0, false, true},  {0, 0, false, false}, {8, 0, false, false},
                {2, 1, false, false}, {2, 2, true, false},  {2, 2, false, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.gfref) + "/" + std::to_string(r.mode));
        cs_main::player.gfref = r.gfref;
        cs_main::player.mode = r.mode;
        object* bed = r.bed ? &spawn(R"({"name": "trigger_bed"})") : nullptr;
        her();
        // She registers even in the rows where she then switches herself off.
        EXPECT_EQ(m->obj_chara.get(), girl);
        EXPECT_EQ(girl->active_self(), r.on);
        w().destroy(girl);
        if (bed) w().destroy(bed);
        step_frames(1);
    }
}

TEST_F(CsCharaLifeTest, NeedsFallOnlyForTheCreatedGirlAndStayInBounds) {
    her();
    // A tick takes 0.02 and limits the result afterwards: -49.99 would become -50.01 and is held
    // at -50. Starting at 150.01 gives 149.99; limiting first would have given 149.98.
    const struct {
        int mode;
        float food;
        float after;
    } rows[] = {{0, 60.0f, 59.98f}, {0, -49.99f, -50.0f}, {0, 150.01f, 149.99f}, {2, 60.0f, 60.0f}};
    for (const auto& r : rows) {
        cs_main::player.mode = r.mode;
        partner().food = partner().drink = r.food;
        idle_tick();
        EXPECT_NEAR(partner().food, r.after, 1e-4f) << r.mode << " " << r.food;
        EXPECT_NEAR(partner().drink, r.after, 1e-4f);
    }
}

TEST_F(CsCharaLifeTest, MoodFollowsNeedsAndTheDay) {
    her();
    // Thirst outranks a full stomach: with food at 101, a drink of 30 gives "overeat" but 20 gives
    // "hungry". A day score of zero is still "std"; it has to be negative for "angry".
    const struct {
        float food, drink, dayscore;
        const char* mood;
    } rows[] = {
        {24.99f, 60.0f, 0.0f, "hungry"}, {101.0f, 30.0f, 0.0f, "overeat"},
        {101.0f, 20.0f, 0.0f, "hungry"}, {60.0f, 60.0f, -0.5f, "angry"},
        {60.0f, 60.0f, 0.0f, "std"},
    };
    for (const auto& r : rows) {
        partner().food = r.food;
        partner().drink = r.drink;
        partner().dayscore = r.dayscore;
        mood_steps();
        EXPECT_EQ(cs_chara::mood, r.mood) << r.food << "/" << r.drink << "/" << r.dayscore;
    }
    // The last row left her at "std", and -3 would make her angry if the step ran, so an unchanged
    // mood proves it was skipped.
    cs_main::gui_state = "date";  // no mood step on a date
    partner().dayscore = -3.0f;
    mood_steps();
    EXPECT_EQ(cs_chara::mood, "std");
}

TEST_F(CsCharaLifeTest, TheKissWindowOpensOnceAboveAHundred) {
    her();
    avatar({1, 0, 0});
    partner().dayscore = 16.0f;
    partner().score = 100.0f;
    mood_steps();
    EXPECT_EQ(cs_main::kiss_counter, 0);
    partner().score = 101.0f;
    mood_steps();
    // The counter is already running down while the frames pass, so only a lower bound is checked.
    EXPECT_GT(cs_main::kiss_counter, 7190);
    EXPECT_EQ(partner().kissready, 1);
    EXPECT_EQ(cs_chara::mood, "kiss");
}

TEST_F(CsCharaLifeTest, TheKissWindowBreaksWithABaka) {
    const struct {
        const char* how;
        bool spoken;
    } rows[] = {
        {"expiry", true}, {"expiry in a date", false}, {"distance", true}, {"water ball", true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.how);
        const std::string how = r.how;
        her();
        object& p = avatar({1, 0, 0});
        // A score this far below a hundred keeps the window from opening again after it breaks.
        // Every way of breaking it costs one point, 20 to 19.
        partner().score = partner().dayscore = 20.0f;
        cs_chara::behavior = "wait";
        // Two runs out almost at once. At 500 the window is far from expiring, so the distance or
        // the ball has to be what ends it.
        cs_main::kiss_counter = how == "distance" || how == "water ball" ? 500 : 2;
        if (how == "expiry in a date") cs_main::gui_state = "date";
        if (how == "distance") p.transform().set_position({51, 0, 0});
        // Her capsule ends at 1.6 and the ball's underside starts there too (1.7 - 0.1), so it
        // hits her straight away. The hit also removes the ball.
        if (how == "water ball")
            spawn(R"({"name": "obj_wball", "position": [0, 1.7, 0], "components": [
                {"type": "rigidbody", "mass": 0.2}, {"type": "sphere_collider", "radius": 0.1}]})")
                .get<engine::rigidbody>()
                ->set_velocity({0, -3, 0});
        run_until([] { return cs_main::kiss_counter == 0; }, 60);
        EXPECT_EQ(cs_main::kiss_counter, 0);
        EXPECT_EQ(partner().score, 19.0f);
        // During a date she says nothing, but the lost point and the return to "follow" still
        // apply.
        EXPECT_EQ(line() == "Baka!", r.spoken);
        EXPECT_EQ(cs_chara::behavior, "follow");
        if (how == "water ball") {
            EXPECT_EQ(w().find("obj_wball"), nullptr);
        }
        for (object* o : {girl, &p}) w().destroy(o);
        // An open box would still show "Baka!" in the next row, which may expect silence.
        at("gui_mess").set_active(false);
        cs_main::gui_state = "none";
        step_frames(1);
    }
}

TEST_F(CsCharaLifeTest, AMealAtTheTableTakesThreeBitesThenEnds) {
    her();
    object& table = spawn(R"({"name": "trigger_table"})");
    cs_main::bench_spot = &table;
    cs_main::gui_state = "eat";
    cs_body::sit_state = posture::at_desk;
    cs_chara::sit_state = posture::at_desk;
    cs_chara::behavior = "eat";
    // A reference into the storage, so each check reads the text that the latest bite wrote.
    std::string& dish = cs_main::storage.racks[2].items[0];
    dish = "33011";
    partner().food = 40.0f;
    // The last number counts the bites left. A fresh dish has no such suffix, and the first bite
    // adds it with two remaining.
    for (const char* after : {"33011/100/2", "33011/100/1", "33011/100/0"}) {
        idle_tick();
        EXPECT_EQ(dish, after);
        EXPECT_EQ(c->idle_state, 2);
    }
    // The fourth tick finds no bites left: it clears the slot, speaks the thanks and ends the
    // meal.
    idle_tick();
    EXPECT_EQ(line(), "Thanks for the meal.");
    EXPECT_EQ(dish, "0");
    EXPECT_EQ(cs_chara::behavior, "follow");
    // Each bite gives a third of the dish a moment later: 3 x 10, less the needs' fall.
    step_seconds(1.1f);
    // 40 + 30 = 70; the four forced ticks take 4 x 0.02 = 0.08, which the tolerance covers.
    EXPECT_NEAR(partner().food, 70.0f, 0.1f);
}

TEST_F(CsCharaLifeTest, SheEatsAndDrinksFromHerHand) {
    her();
    // The bite that brings the count to 0 leaves the item in her hand; a later tick that finds 0
    // removes it.
    const struct {
        const char* held;
        const char* item;
        const char* after;
        const char* state;  // on the hold layer, "" for no bite
    } rows[] = {
        {"obj_cola", "30001/80", "30001/80/2", "metarig|DrinkCup"},
        {"obj_taiyaki", "31002/100/1", "31002/100/0", "metarig|EatTaiyaki"},
        {"obj_cracker", "31001/100/0", "0", ""},          // used up: the hand is emptied
        {"obj_plate", "33011/100/2", "33011/100/2", ""},  // a dish is not eaten from the hand
        {"obj_mystery", "31999", "31999", ""},            // not in the food document
    };
    expect_error("31999");
    auto* clothes = girl->get<cs_clothes>();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.item);
        object& food = spawn(std::string(R"({"name": ")") + r.held + R"("})");
        // The reference turns false once the object is destroyed, so it can be asked after the
        // tick whether the food still exists.
        const engine::ref<object> food_ref(&food);
        // The held object and the equip entry below describe the same food and are set together,
        // as the tick may clear both.
        clothes->obj_hold = &food;
        partner().equip[8] = r.item;
        // Resetting the hold layer keeps a bite state from the previous row from passing as this
        // row's.
        girl->get<engine::animator>()->play("metarig|HoldNone", 1, 0.0f);
        idle_tick();
        EXPECT_EQ(partner().equip[8], r.after);
        const std::string state = r.state;
        if (!state.empty()) {
            EXPECT_TRUE(girl->get<engine::animator>()->current_state(1).is_name(state));
        }
        EXPECT_EQ(static_cast<bool>(food_ref), std::string(r.after) != "0");
        w().destroy(food_ref);
    }
}

}  // namespace
}  // namespace game
