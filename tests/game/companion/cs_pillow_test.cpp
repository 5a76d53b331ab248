// The body pillow as partner: its kiss window opening, expiring and breaking, the kiss spot and
// the hearts, the bend after the avatar's skirt bones and the straightening when put down.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/companion/cs_pillow.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_ico_alert.h"
#include "tests/game/companion/companion_fixture.h"

namespace game {
namespace {

using engine::object;
using engine::vec3;

// Runs the pillow against a minimal avatar and checks what it leaves in shared state: the
// partner's record, the kiss counter, the mood and the rotations of its bones. The avatar is
// normally spawned first and made known through the main object, since the pillow takes its
// distance and its bend from it. Much of that state is static and survives the objects, so the
// table tests set it again for each row and destroy pillow and avatar in between. The window tests
// count single steps, because the pillow looks at the day score only on some of them.
class CsPillowTest : public testing::CompanionTest {
protected:
    void SetUp() override {
        CompanionTest::SetUp();
        // The partner has to be the pillow, because girl_record() sets and reads the scores in the
        // pillow's entry.
        cs_main::player.gfref = pillow_partner;
        girl_record().score = 20.0f;
    }

    static gstats& girl_record() { return cs_main::girls[pillow_partner]; }

    // The avatar with its two skirt bones, then the pillow, so that the pillow binds to it.
    cs_pillow& pillow(vec3 avatar_at = vec3(1, 0, 0), bool head = true) {
        player = &spawn(R"({"name": "obj_player", "layer": 8, "position": )" + v3(avatar_at) +
                        R"(, "children": [{"name": "body", "children": [{"name": "metarig",
            "children": [{"name": "hips", "children": [
                {"name": "bone_skirt_l"}, {"name": "bone_skirt_r"}]}]}]}]})");
        m->obj_player = player;
        // Leaving out pbone.003 gives a pillow with an incomplete rig, for the test of what it
        // does without its head.
        const std::string head_bone = head ? R"(, "children": [{"name": "pbone.003"}])" : "";
        // The kiss spot starts inactive, so a test that finds it shown knows that it was switched
        // on afterwards.
        pf = &spawn(R"({"name": "pf_pillow", "components": [{"type": "cs_pillow"}], "children": [
            {"name": "prig", "children": [{"name": "pbone.002"},
                                          {"name": "pbone.001")" +
                    head_bone + R"(}]},
            {"name": "trigger_pillow", "active": false}]})");
        return *pf->get<cs_pillow>();
    }

    // The result of find_child is dereferenced unchecked, so the path must exist in the pillow
    // that the test has spawned.
    object& bone(const char* path) const { return *pf->find_child(path); }
    object& skirt(const char* side) const {
        return *player->find_child(std::string("body/metarig/hips/bone_skirt_") + side);
    }
    bool spot_shown() const { return bone("trigger_pillow").active_self(); }

    // The same rotation, whichever Euler angles it came from.
    static bool pitched(const object& o, float x) {
        const engine::quat a = o.transform().local_rotation();
        const engine::quat b = engine::euler(x, 0, 0);
        // The absolute value is needed because q and -q are the same rotation. The product is the
        // cosine of half the angle between the two, so 0.99999 allows about half a degree of
        // difference.
        return std::abs(a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z) > 0.99999f;
    }

    object* pf = nullptr;
};

TEST_F(CsPillowTest, TheWindowOpensAboveFifteenOutsideADateOrAKiss) {
    // The limit is strict: 15.0 does not open the window and 15.5 does. With mode 1 the window
    // opens too, but the kiss spot stays hidden.
    const struct {
        float dayscore;
        const char* gui;
        int mode;
        bool opens;
    } rows[] = {{15.0f, "none", 0, false},
                {15.5f, "none", 0, true},
                {15.5f, "date", 0, false},
                {15.5f, "kiss", 0, false},
                {15.5f, "none", 1, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.dayscore) + " " + r.gui + " mode " + std::to_string(r.mode));
        cs_pillow& p = pillow();
        p.mode = r.mode;
        cs_main::gui_state = r.gui;
        cs_main::kiss_counter = 0;
        cs_chara::mood = "std";
        // kissready marks the day's window as used, so it must be cleared or a row after an
        // opening could not open one again.
        girl_record().kissready = 0;
        girl_record().dayscore = r.dayscore;
        step_frames(4);
        EXPECT_EQ(cs_main::kiss_counter, 0);  // only the sixth step looks
        step_frames(2);
        EXPECT_EQ(girl_record().kissready, r.opens ? 1 : 0);
        // The counter is already running when the sixth step ends, which is why it reads 7199
        // here.
        EXPECT_EQ(cs_main::kiss_counter, r.opens ? 7199 : 0);
        EXPECT_EQ(cs_chara::mood, r.opens ? "kiss" : "std");
        EXPECT_EQ(spot_shown(), r.opens && r.mode == 0);
        for (object* o : {pf, player}) w().destroy(o);
        step_frames(1);
    }
}

TEST_F(CsPillowTest, TheWindowOpensOnceADay) {
    pillow();
    girl_record().dayscore = 20.0f;
    // The score of 20 would open a window, so the mark alone holds it back. Twelve steps cover two
    // of the looks that come on every sixth step.
    girl_record().kissready = 1;
    step_frames(12);
    EXPECT_EQ(cs_main::kiss_counter, 0);
    EXPECT_EQ(cs_chara::mood, "std");
    EXPECT_FALSE(spot_shown());
}

TEST_F(CsPillowTest, TheWindowEndsWithABakaAndAnIntimacy) {
    // Both endings cost one point, 20 to 19. They differ in the rest: an expiry speaks only
    // outside a date or a kiss and leaves the behaviour at wait, while distance speaks even in a
    // date and sets the behaviour to follow.
    const struct {
        const char* how;
        const char* gui;
        int mode;
        float avatar_x;
        bool spoken;
    } rows[] = {{"expiry", "none", 0, 1.0f, true},
                {"expiry in a date", "date", 0, 1.0f, false},
                {"expiry in the kiss", "kiss", 0, 1.0f, false},
                {"51 units from a put-down pillow", "none", 1, 51.0f, true},
                {"51 units in a date", "date", 0, 51.0f, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.how);
        const bool far = r.avatar_x > 50.0f;
        cs_pillow& p = pillow({r.avatar_x, 0, 0});
        p.mode = r.mode;
        girl_record().score = 20.0f;
        girl_record().kissready = 1;
        cs_main::gui_state = r.gui;
        cs_chara::behavior = "wait";
        // For the far rows 500 steps are left, so a counter at 0 after one step can only come from
        // the distance. The near rows start at 2 and run out in exactly two steps.
        cs_main::kiss_counter = far ? 500 : 2;
        bone("trigger_pillow").set_active(true);
        step_frames(far ? 1 : 2);
        EXPECT_EQ(cs_main::kiss_counter, 0);
        EXPECT_EQ(girl_record().score, 19.0f);
        EXPECT_EQ(line() == "Baka!", r.spoken);
        EXPECT_EQ(cs_chara::behavior, far ? "follow" : "wait");
        // Six more steps include another look at the score, which must neither take a second point
        // nor show the spot again.
        step_frames(6);
        EXPECT_EQ(girl_record().score, 19.0f);  // one loss only
        if (std::string(r.gui) == "none") {
            EXPECT_FALSE(spot_shown());
        }
        for (object* o : {pf, player}) w().destroy(o);
        // The message is put away because a row that speaks is followed by rows that expect
        // silence, and an old line must not count for them.
        at("gui_mess").set_active(false);
        step_frames(1);
    }
}

TEST_F(CsPillowTest, HeartsRiseFromTheBodyAtMostEverySixthMoodStep) {
    cs_pillow& p = pillow();
    // The template is inactive and lies among the roots like the hearts, so the counting loops go
    // by the icon's kind and not just by its component.
    p.pf_ico_alert.root = engine::ref<object>(&spawn(
        R"({"name": "pf_ico_alert", "active": false, "components": [{"type": "cs_ico_alert"}]})"));
    girl_record().dayscore = 20.0f;
    // This gives 40 chances. At one in two about 20 hearts are expected, so the lower bound of
    // more than 5 leaves ample room for bad luck.
    step_frames(36 * 40);
    int hearts = 0;
    const vec3 body = bone("prig/pbone.002").transform().position();
    for (object* o : w().roots())
        if (auto* icon = o->get<cs_ico_alert>(); icon && icon->kind == "heart") {
            ++hearts;
            const vec3 d = o->transform().position() - body;
            EXPECT_NEAR(d.y, 0.35f, 1e-4f);
            EXPECT_LE(std::abs(d.x), 0.1f + 1e-4f);
            EXPECT_LE(std::abs(d.z), 0.1f + 1e-4f);
        }
    EXPECT_GT(hearts, 5);   // one chance in two ...
    EXPECT_LE(hearts, 40);  // ... once every 36 steps
    cs_main::gui_state = "date";
    const int before = hearts;
    // Four more chances pass during the date. The equal count also relies on the earlier hearts
    // still being in the scene.
    step_frames(36 * 4);
    hearts = 0;
    for (object* o : w().roots())
        if (auto* icon = o->get<cs_ico_alert>(); icon && icon->kind == "heart") ++hearts;
    EXPECT_EQ(hearts, before);  // none in a date
}

TEST_F(CsPillowTest, HeldItBendsAfterTheSkirtAndLeansWithTheKiss) {
    // A quarter of the larger skirt angle is taken off -95: 20 and 5 give -95 - 5 = -100. Negative
    // angles count as 0, so -30 and -40 leave -95. A kiss angle moves the body only when seated,
    // by 1.5 times its value: 11 adds 16.5 and gives -78.5.
    const struct {
        const char* what;
        float left, right, kiss;
        int sit;
        float body, head;
    } rows[] = {{"skirt at rest", 0, 0, 0, posture::standing, -95, 7},
                {"larger skirt +20", 20, 5, 0, posture::standing, -100, 7},
                {"larger skirt -30", -30, -40, 0, posture::standing, -95, 7},
                {"kiss 11 standing", 0, 0, 11, posture::standing, -95, 11},
                {"kiss 11 seated", 0, 0, 11, posture::seated, -95 + 16.5f, 10}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        pillow();
        // The head starts at 7 so that the rows without a kiss can show that it is left alone, and
        // not set to 0.
        bone("prig/pbone.001/pbone.003").transform().set_local_euler_angles({7, 0, 0});
        skirt("l").transform().set_local_euler_angles({r.left, 0, 0});
        skirt("r").transform().set_local_euler_angles({r.right, 0, 0});
        cs_body::kiss_angle = r.kiss;
        cs_body::sit_state = r.sit;
        step_frames(1);
        EXPECT_TRUE(pitched(bone("prig/pbone.002"), r.body));
        EXPECT_TRUE(pitched(bone("prig/pbone.001/pbone.003"), r.head));
        for (object* o : {pf, player}) w().destroy(o);
        step_frames(1);
    }
}

TEST_F(CsPillowTest, PutDownItStraightensForgetsItsSeatAndStopsBending) {
    cs_pillow& p = pillow();
    object& seat = spawn(R"({"name": "trigger_bench"})");
    cs_body::kiss_angle = 11.0f;
    // One step in the hand bends the pillow first, so that f_reset() has something to straighten.
    step_frames(1);
    p.mode = 1;
    p.spot = engine::ref<object>(&seat);
    p.f_reset();
    EXPECT_EQ(p.spot.get(), nullptr);
    // The seat is set once more after the reset. If the later steps of a put-down pillow reset it
    // again, this seat would be lost.
    p.spot = engine::ref<object>(&seat);
    // In the hand, a skirt at 40 would bend the body to -105. It must stay at the straight -90,
    // which also differs from the held rest angle of -95.
    skirt("l").transform().set_local_euler_angles({40, 0, 0});
    step_frames(3);
    EXPECT_TRUE(pitched(bone("prig/pbone.002"), -90));
    EXPECT_TRUE(pitched(bone("prig/pbone.001/pbone.003"), 0));
    EXPECT_EQ(p.spot.get(), &seat);
}

TEST_F(CsPillowTest, WithoutItsHeadBoneItNeitherStraightensNorBends) {
    cs_pillow& p = pillow(vec3(1, 0, 0), false);
    object& seat = spawn(R"({"name": "trigger_bench"})");
    p.spot = engine::ref<object>(&seat);
    bone("prig/pbone.002").transform().set_local_euler_angles({30, 0, 0});
    step_frames(1);
    // Without the head bone the reset gives up before it does anything, so even the seat is kept,
    // unlike in the test above.
    p.f_reset();
    EXPECT_EQ(p.spot.get(), &seat);
    EXPECT_TRUE(pitched(bone("prig/pbone.002"), 30));
}

TEST_F(CsPillowTest, ItBindsToAnAvatarThatAppearsLater) {
    pf = &spawn(R"({"name": "pf_pillow", "components": [{"type": "cs_pillow"}],
        "children": [{"name": "prig", "children": [{"name": "pbone.002"},
            {"name": "pbone.001", "children": [{"name": "pbone.003"}]}]}]})");
    // The pillow has to get through these steps with no avatar to bind to, and look for one again
    // later.
    step_frames(2);
    player = &spawn(R"({"name": "obj_player", "children": [{"name": "body", "children": [
        {"name": "metarig", "children": [{"name": "hips", "children": [
            {"name": "bone_skirt_l", "rotation": [20, 0, 0]}, {"name": "bone_skirt_r"}]}]}]}]})");
    m->obj_player = player;
    step_frames(2);
    EXPECT_EQ(pf->get<cs_pillow>()->obj_player.get(), player);
    // The left skirt bone is spawned at 20, so -95 - 5 = -100 proves that the skirt bones were
    // found as well as the avatar.
    EXPECT_TRUE(pitched(bone("prig/pbone.002"), -100));
}

}  // namespace
}  // namespace game
