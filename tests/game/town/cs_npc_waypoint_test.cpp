// What a townsperson does at a waypoint, by its name: the shrine's basin and bell, the shops,
// photos, changing shoes, roaming, leaving; and that it walks on afterwards.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/dialogue/cs_ref.h"
#include "game/looks/cs_clothes.h"
#include "game/town/cs_npc.h"
#include "game/world/cs_rope.h"
#include "tests/game/town/town_fixture.h"

namespace game {
namespace {

using engine::vec3;

// Every test here works with objects of fixed names, npc_girl and wps, so a second person needs
// clear() first.
class CsNpcWaypointTest : public testing::TownTest {
protected:
    void SetUp() override {
        TownTest::SetUp();
        start();
        yard();
    }
    // A classmate standing on the first of three waypoints, the first named `first`.
    cs_npc& standing_on(const std::string& first, const std::string& fields = "",
                        const std::string& extra = "") {
        // The first waypoint lies exactly where the person is spawned, so she has arrived without
        // walking and the activity starts at a known time. The others are at least 4 units away,
        // which keeps the next walk going long enough to be seen.
        route("wps",
              {{first, {0, 0, 0}}, {"wp_b", {4, 0, 0}}, {"wp_c", {4, 0, 4}}, {"wp_d", {8, 0, 4}}});
        return person(
            "npc_girl", {0, 0, 0},
            R"("behavior": "school", "obj_wp": "wps")" + (fields.empty() ? "" : ", " + fields),
            extra);
    }
    // During a transition the wanted state is still only the next one, so both are asked. A
    // gesture counts from the moment its blend begins.
    bool playing(const cs_npc& npc, int layer, const char* state) {
        const engine::animator* a = npc.owner().find_child("body")->get<engine::animator>();
        return a->current_state(layer).is_name(state) || a->next_state(layer).is_name(state);
    }
    // The person may already be gone, as after wp_return, hence the check. The route must still
    // exist.
    void clear() {
        if (engine::object* o = w().find("npc_girl")) w().destroy(o);
        w().destroy(w().find("wps"));
        step_frames(1);
    }
};

// With the frame step of 0.02 s the checks fall at about 1.07 s (hand and bell), 2.17 s (prayer),
// 6.17 s (what is held) and 7.17 s (walking on). A changed activity length in cs_npc has to be
// matched here.
TEST_F(CsNpcWaypointTest, EachPlaceNameAsksForItsActivityThenTheWalkGoesOn) {
    spawn(R"({"name": "obj_suzu", "components": [{"type": "cs_rope"}]})");
    struct row {
        const char* name;
        bool hand;         // the hand gesture
        bool prays;        // the bell, then the prayer
        const char* held;  // the hand slot after the activity, "*" a drink
    } rows[] = {
        {"wp_temizuya", true, false, "90009"},
        {"wp_temizuya2", false, false, "90009"},
        {"wp_pray", true, true, "90009"},
        {"wp_shop_drinks", true, false, "*"},
        {"wp_shop_taiyaki", true, false, "31002"},
        {"wp_shop1", true, false, "90009"},
        {"wp", false, false, "90009"},
    };
    cs_rope& rope = *w().find("obj_suzu")->get<cs_rope>();
    for (const row& r : rows) {
        cs_npc& npc = standing_on(r.name);
        step_frames(1);
        EXPECT_EQ(npc.sub_behavior, "wait") << r.name;  // stopped at once, so near
        step_seconds(1.05f);
        EXPECT_EQ(playing(npc, 3, "metarig|Hand"), r.hand) << r.name;
        EXPECT_EQ(rope.rope_swing > 0, r.prays) << r.name;
        step_seconds(1.1f);
        EXPECT_EQ(playing(npc, 0, "metarig|Pray"), r.prays) << r.name;
        step_seconds(4.0f);
        const std::string held = npc.clothes_array[8];
        if (*r.held == '*') {
            // These are string comparisons, which agree with number order only at equal length.
            // "300015" would also pass both bounds, so the size check below is needed.
            EXPECT_GE(held, "30001") << r.name;
            EXPECT_LE(held, "30010") << r.name;
            EXPECT_EQ(held.size(), 5u);
        } else {
            EXPECT_EQ(held, r.held) << r.name;
        }
        step_seconds(1.0f);
        EXPECT_EQ(npc.next_wp, 1) << r.name;
        EXPECT_EQ(npc.sub_behavior, "walk") << r.name;
        clear();
        // The rope outlives clear(). A swing left by wp_pray would make the next row, which
        // expects a still bell, fail.
        rope.rope_swing = 0;
    }
}

TEST_F(CsNpcWaypointTest, AClassmateChangingShoesGoesStraightToHerDeskAndOthersWalkOn) {
    struct row {
        const char* extra;
        const char* fields;
        int next;
        const char* shoes;
    } rows[] = {{R"({"type": "cs_ref", "ref_id": 2})", R"("npc_wp_id": 3)", 3, "72013"},
                {"", "", 1, "72001"}};
    for (const row& r : rows) {
        // The girls' data is static and the first row leaves 72013 in the slot, so each row starts
        // by putting 72001 back.
        cs_main::girls[2].equip[3] = "72001";
        cs_npc& npc = standing_on("wp_clothes_uwabaki", r.fields, r.extra);
        step_seconds(6.2f);
        EXPECT_EQ(npc.next_wp, r.next) << r.fields;
        EXPECT_EQ(cs_main::girls[2].equip[3], r.shoes) << r.fields;
        clear();
    }
}

TEST_F(CsNpcWaypointTest, RoamingNeverPicksTheFirstWaypoint) {
    cs_npc& npc = standing_on("wp_roam");
    std::set<int> picked;
    for (int i = 0; i < 12; ++i) {
        step_seconds(5.2f);
        picked.insert(npc.next_wp);
        // She is put back by hand: agent off, waiting, at the origin with her height kept, aimed
        // at index 0. Then the stop is started directly, because she would not arrive at wp_roam
        // again by herself.
        npc.navmesh_comp->set_enabled(false);
        npc.sub_behavior = "wait";
        npc.transform().set_position({0, npc.transform().position().y, 0});
        npc.next_wp = 0;
        npc.f_visitor_stopwp();
    }
    EXPECT_EQ(picked.count(0), 0u);
    EXPECT_GT(picked.size(), 1u);
}

TEST_F(CsNpcWaypointTest, APhotoShowsTheCameraForASecondAndTheLastStopRemovesTheWalker) {
    cs_npc& npc = standing_on("wp_photo");
    step_seconds(1.5f);
    auto* clothes = npc.owner().get<cs_clothes>();
    EXPECT_EQ(clothes->held, "90002");
    step_seconds(1.6f);
    EXPECT_EQ(clothes->held, "0");
    clear();

    // The returned reference is dropped on purpose: her own stop destroys her, and it would dangle
    // by the time of the check.
    standing_on("wp_return");
    step_seconds(1.1f);
    EXPECT_EQ(w().find("npc_girl"), nullptr);
}

TEST_F(CsNpcWaypointTest, AnEmptyRouteLeavesItStandingAndWaiting) {
    // standing_on always lays out four waypoints, so the route without any is built here.
    spawn(R"({"name": "wps", "children": [{"name": "all_wp"}]})");
    cs_npc& npc = person("npc_girl", {0, 0, 0}, R"("behavior": "visitor", "obj_wp": "wps")");
    step_seconds(2.0f);
    EXPECT_EQ(npc.sub_behavior, "wait");
}

}  // namespace
}  // namespace game
