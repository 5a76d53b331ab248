// The spawner and the school day: the lesson by weekday, the teacher and the classmates by the
// clock, the bells, the Sunday girl, and the visitors of the other maps.
#include "game/town/cs_npc_create.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "game/dialogue/cs_ref.h"
#include "game/interaction/cs_action.h"
#include "game/town/cs_npc.h"
#include "tests/game/town/town_fixture.h"

namespace game {
namespace {

using engine::vec3;

// Builds a small school around one spawner. The tests set the day and the clock by hand and let
// seconds pass, since the spawner's own waits run in game seconds while lessons and arrivals
// depend on timecount.
class CsNpcCreateTest : public testing::TownTest {
protected:
    void SetUp() override {
        TownTest::SetUp();
        start();
        yard();
        cs_main::player.gfref = 0;
        // The counter is static and would otherwise carry the girls of an earlier test into this
        // one.
        cs_main::girls_count = 0;
    }
    // The school's spawner with its classroom and sports ground, a classmate template and a
    // Sunday spot, loaded on `day` at `hour`. The desk places hold no desks, so a girl who
    // reaches hers stays standing there.
    cs_npc_create& school(int day, float hour, int map = 0) {
        // Day and hour are set before the spawner exists, because it picks the lesson and who is
        // already there as it starts.
        cs_main::player.daycount = day;
        cs_main::player.timecount = hour;
        // The classroom and the sports ground get the same places. The clothes spot is child 0, so
        // desk1 to desk3 are children 1 to 3 and a girl's ref_id is directly the index of her
        // desk.
        for (const char* root : {"wp_class", "wp_sports"})
            route(root,
                  {{"wp_clothes_uwabaki", {0, 0, 0}},
                   {"desk1", {2, 0, 6}},
                   {"desk2", {4, 0, 6}},
                   {"desk3", {6, 0, 6}},
                   {"wp_return", {0, 0, -6}}},
                  R"({"name": "wp_teacher", "position": [3, 0, 9]},
                     {"name": "obj_chalk1", "active": false},
                     {"name": "obj_chalk2", "active": false})");
        route("wp_sports_exit", {{"wp_a", {-4, 0, 0}}, {"wp_return", {-8, 0, 0}}});
        // The teacher starts inactive and is hung under the classroom, where the spawner can
        // switch her on and where teacher() can reach her even while she is off.
        engine::object& teacher =
            person("npc_teacher", {3, 0, 9}, R"("behavior": "teacher0")", "", "npc", false).owner();
        teacher.set_parent(w().find("wp_class"));
        person("pf_npc_girl", {0, 0, 0}, R"("behavior": "school")",
               R"({"type": "cs_ref", "ref_id": 0})", "npcgirl", false);
        person("pf_npc", {0, 0, 0}, R"("behavior": "visitor", "obj_wp": "wp_sports_exit")", "",
               "npc", false);
        spawn(R"({"name": "sunday", "position": [10, 0, 10], "children": [
            {"name": "seat", "position": [0, 0, 0]}, {"name": "items", "active": false}]})");
        // The bell loops but does not play on its own, so bell() is true only after something has
        // rung it.
        engine::object& s = spawn(R"({"name": "npc_creator", "position": [0, 0, -10],
            "components": [{"type": "cs_npc_create", "map": )" +
                                  std::to_string(map) + R"(,
              "wp_class": "wp_class", "wp_sports": "wp_sports", "sunday_spot": "sunday"}],
            "children": [{"name": "girls"}, {"name": "visitors"},
              {"name": "obj_bell", "components": [{"type": "audio_source",
                "clip": "core2/audio/sfx_click", "loop": true, "play_on_awake": false}]}]})");
        // The templates are inactive, so a scene-wide find cannot reach them.
        cs_npc_create& c = *s.get<cs_npc_create>();
        for (engine::object* o : w().roots()) {
            if (o->name == "pf_npc") c.pf_npc = engine::ref<engine::object>(o);
            if (o->name == "pf_npc_girl") c.pf_npc_girl = engine::ref<engine::object>(o);
        }
        step_frames(1);
        return c;
    }
    // Everything but the interface root and the yard.
    void clear_school() {
        // Works on a copy of the root list, so destroying objects cannot disturb the loop. The
        // inactive templates are roots too and go with the rest, which lets school() be called
        // again without leaving doubles.
        const std::vector<engine::object*> roots = w().roots();
        for (engine::object* o : roots)
            if (o->name != "gui_main" && o->name != "floor") w().destroy(o);
    }
    int girls() { return static_cast<int>(w().find("npc_creator/girls")->child_count()); }
    int visitors() { return static_cast<int>(w().find("npc_creator/visitors")->child_count()); }
    bool bell() {
        return w().find("npc_creator/obj_bell")->get<engine::audio_source>()->is_playing();
    }
    cs_npc& teacher() { return *w().find("wp_class")->find_child("npc_teacher")->get<cs_npc>(); }
    // The message key of the talk action tells which conversation the character currently offers.
    std::string talk_key(const cs_npc& npc) { return npc.obj_h_dummy->get<cs_action>()->message; }
};

TEST_F(CsNpcCreateTest, TheWeekdayChoosesTheLesson) {
    // Days 7 and 14 give the same result, 0, for Sunday. Over the week lesson 2 falls on days 1
    // and 4, lesson 1 on days 2 and 5, and lesson 3, the sports ground, on days 3 and 6.
    struct row {
        int day;
        int school_class;
    } rows[] = {{7, 0}, {14, 0}, {1, 2}, {4, 2}, {2, 1}, {5, 1}, {3, 3}, {6, 3}};
    for (const row& r : rows) {
        cs_main::player.daycount = r.day;
        engine::object& s = spawn(R"({"name": "npc_creator", "components": [
            {"type": "cs_npc_create", "map": 4}]})");
        step_frames(1);
        EXPECT_EQ(s.get<cs_npc_create>()->school_class, r.school_class) << r.day;
        w().destroy(&s);
    }
}

TEST_F(CsNpcCreateTest, OnSundayNoLessonsOrBellAndGirlOneSitsAtTheSundaySpot) {
    for (int partner : {0, 1}) {
        cs_main::player.gfref = partner;
        // Half past nine is lesson time on a school day, so it is the weekday alone that keeps the
        // school quiet. Even a direct call to start the lesson leaves the state at 0.
        cs_npc_create& c = school(7, 9.5f);
        step_seconds(3.0f);
        c.f_school_start(1);
        EXPECT_EQ(c.school_state, 0);
        EXPECT_FALSE(bell());
        // If girl 1 is the partner, her place stays empty and the items there stay hidden. The
        // find below returns nothing for an inactive object, so a result means they were switched
        // on.
        EXPECT_EQ(girls(), partner == 1 ? 0 : 1) << partner;
        EXPECT_EQ(w().find("sunday/items") != nullptr, partner == 0) << partner;
        if (partner == 0 && girls() == 1) {
            const engine::object* girl = w().find("npc_creator/girls")->child(0);
            EXPECT_EQ(girl->name, "npc_girl");
            EXPECT_EQ(girl->get<cs_ref>()->ref_id, 1);
            EXPECT_EQ(girl->get<cs_npc>()->sit_state, 6);  // at her desk
            EXPECT_EQ(cs_main::girls[1].equip[8], "90004");
        }
        // The second partner needs a fresh school. Left in place, the old one would share its
        // names and the lookups could return its objects.
        clear_school();
        step_frames(1);
    }
}

TEST_F(CsNpcCreateTest, ArrivingAtEightTheGirlsWalkInOneEveryTwentyFiveSecondsUntilThree) {
    cs_main::player.gfref = 2;  // her turn counts, but she comes as the companion
    cs_npc_create& c = school(1, 8.0f);
    step_seconds(2.0f);
    EXPECT_EQ(girls(), 0);
    EXPECT_TRUE(teacher().owner().active_self());
    EXPECT_EQ(teacher().behavior, "teacher1");
    step_seconds(25.0f);
    EXPECT_EQ(girls(), 0);  // before 8:18
    // 8.35 hours is 8:21, past the 8:18 from which the girls arrive.
    cs_main::player.timecount = 8.35f;
    // One turn passes every 25 s. The first brings girl 1, the second belongs to the partner, girl
    // 2, and adds nobody, and the third brings girl 3.
    const int expected[] = {1, 1, 2};
    for (int n : expected) {
        step_seconds(25.0f);
        EXPECT_EQ(girls(), n);
    }
    // Counts turns, not girls: three are used with two girls present, so the next 50 s bring no
    // one.
    EXPECT_EQ(cs_main::girls_count, 3);
    step_seconds(50.0f);
    EXPECT_EQ(girls(), 2);
    EXPECT_EQ(c.school_state, 0);
}

TEST_F(CsNpcCreateTest, ArrivingAtEightFiftyAllThreeSitAtTheirDesks) {
    // 8.85 hours is 8:51. The girls are placed together on arrival instead of one by one, and
    // girls_count goes straight to 3, so no later turn adds a fourth.
    cs_npc_create& c = school(2, 8.85f);
    step_seconds(2.5f);
    EXPECT_EQ(girls(), 3);
    EXPECT_EQ(cs_main::girls_count, 3);
    // Day 2 has lesson 1, and the first chalk object is switched on for it.
    EXPECT_TRUE(w().find("wp_class")->find_child("obj_chalk1")->active_self());
    const engine::object* all = w().find("wp_class/all_wp");
    for (int i = 0; i < 3; ++i) {
        const engine::object* g = w().find("npc_creator/girls")->child(static_cast<std::size_t>(i));
        const int id = g->get<cs_ref>()->ref_id;
        EXPECT_EQ(id, i + 1);
        // Girl 1 is compared with child 1, the first desk. The tolerance of 0.6 allows for her
        // standing beside the exact point.
        EXPECT_LT(flat_distance(g->transform().position(),
                                all->child(static_cast<std::size_t>(id))->transform().position()),
                  0.6f)
            << id;
        EXPECT_EQ(cs_main::girls[static_cast<std::size_t>(id)].equip[3], "72013");
    }
    EXPECT_EQ(c.school_state, 0);
}

TEST_F(CsNpcCreateTest, LessonsRunWithoutABellAtHalfPastNineAndEndWithOneAtEleven) {
    cs_npc_create& c = school(3, 9.5f);
    step_seconds(2.5f);
    // State 1 means a lesson is running and 2 that it is over. Joining one already under way goes
    // straight to 1 and leaves the bell silent.
    EXPECT_EQ(c.school_state, 1);
    EXPECT_FALSE(bell());
    EXPECT_EQ(talk_key(teacher()), "npcteacher2");  // the sports ground's lesson
    // The clock is moved to eleven before the end is called by hand. The new state and the bell
    // follow at once; the teacher's change of behaviour and talk takes about another second.
    cs_main::player.timecount = 11.0f;
    c.f_school_end();
    EXPECT_EQ(c.school_state, 2);
    EXPECT_TRUE(bell());
    step_seconds(1.1f);
    EXPECT_EQ(teacher().behavior, "patrol");
    EXPECT_EQ(talk_key(teacher()), "npcpatrol");
    // The girls leave on sports days through the exit route.
    for (const engine::object* g : w().find("npc_creator/girls")->children()) {
        const cs_npc& npc = *g->get<cs_npc>();
        EXPECT_EQ(npc.behavior, "visitor");
        EXPECT_EQ(npc.obj_wp.get(), w().find("wp_sports_exit"));
    }
}

TEST_F(CsNpcCreateTest, TheShoppingDistrictSendsAVisitorAfterASecondAndAtMostThreeALoad) {
    // Map 2 sends visitors instead of running a school day, made from the pf_npc template.
    cs_npc_create& c = school(1, 10.0f, 2);
    step_seconds(1.2f);
    EXPECT_EQ(visitors(), 1);
    const engine::object* v = w().find("npc_creator/visitors")->child(0);
    const cs_npc& npc = *v->get<cs_npc>();
    EXPECT_NE(npc.npc_name, "noname");
    EXPECT_EQ(npc.clothes_array[7].substr(0, 3), "510");  // every visitor wears a hat
    // Eight rounds of 25 s give time for far more than three visitors. Those present are switched
    // off each round, so what stops the count at 3 is the limit for the load, not the number still
    // walking about.
    for (int i = 0; i < 8; ++i) {
        for (engine::object* o : w().find("npc_creator/visitors")->children()) o->set_active(false);
        step_seconds(25.0f);
    }
    EXPECT_EQ(c.npc_count, 3);
}

}  // namespace
}  // namespace game
