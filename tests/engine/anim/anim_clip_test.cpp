/*
 * Checks how animation clips and animator controllers are read from JSON and sampled. Small inputs
 * are written inline, while the loading tests use fixture files by path and one test installs its
 * own clip source. Two kinds of failure are told apart: a malformed clip or controller root
 * throws, while a bad entry inside a controller is skipped and leaves a message in the log, which
 * the tests search.
 */
#include "engine/anim/anim_clip.h"

#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/anim/animator_controller.h"
#include "engine/resource/resources.h"
#include "engine/testing/world_test.h"

namespace engine {
namespace {

class AnimClipTest : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        // Makes short paths such as "clips/walk" resolve within the fixture folder.
        use_content("tests/fixtures/anim");
    }
};

TEST_F(AnimClipTest, KeysAreLinearAndHeldBeyondTheEnds) {
    // The first key sits at 0.5 and not 0, so time 0 tests holding before the start and 9 tests
    // holding after the end. Time 1 is halfway and gives (1, 0, -2).
    const std::vector<vec3_key> keys = {{0.5f, vec3(0.0f)}, {1.5f, vec3(2.0f, 0.0f, -4.0f)}};
    struct at {
        float time;
        vec3 expected;
    };
    for (const at& a : {at{0.0f, vec3(0.0f)}, at{0.5f, vec3(0.0f)}, at{1.0f, vec3(1, 0, -2)},
                        at{1.5f, vec3(2, 0, -4)}, at{9.0f, vec3(2, 0, -4)}}) {
        const vec3 v = sample(keys, a.time);
        EXPECT_NEAR(distance(v, a.expected), 0.0f, 1e-6f) << a.time;
    }
}

TEST_F(AnimClipTest, RotationsSlerpTheShortWayInEitherKeyForm) {
    // The same quarter turn about y, once in Euler degrees and once as a quaternion whose
    // sign is flipped (the long way round if taken literally).
    auto clip = anim_clip::from_json(json_value::parse(R"({"tracks": {
        "a": {"rotation": [[0, 0, 0, 0], [1, 0, 90, 0]]},
        "b": {"rotation": [[0, 0, 0, 0, 1], [1, 0, -0.70710678, 0, -0.70710678]]}}})"),
                                     "turn");
    // The number of values tells the key forms apart: a time and three angles, or a time and a
    // quaternion with w last.
    EXPECT_EQ(clip->name, "turn");
    EXPECT_FLOAT_EQ(clip->length, 1.0f);  // from the last key
    EXPECT_FALSE(clip->loop);
    for (const char* path : {"a", "b"}) {
        // Half of the 90 degree turn is 45 for both tracks, which holds for "b" only if the
        // flipped sign is dealt with.
        const quat half = sample(clip->find_track(path)->rotation, 0.5f);
        EXPECT_NEAR(angle(half, euler(0, 45, 0)), 0.0f, 0.05f) << path;
    }
    // Keys that were never finished blend on the spot, to exactly the same rotations.
    const std::vector<quat_key>& finished = clip->find_track("b")->rotation;
    // Copies just the time and value of each key, so anything else a loaded key holds stays at its
    // default.
    const std::vector<quat_key> raw = {{0.0f, finished[0].value}, {1.0f, finished[1].value}};
    for (float t : {0.1f, 0.5f, 0.93f}) {
        const quat a = sample(finished, t), b = sample(raw, t);
        // Compared exactly and without a tolerance, so both kinds of key must arrive at equal
        // components.
        EXPECT_TRUE(a.w == b.w && a.x == b.x && a.y == b.y && a.z == b.z) << t;
    }
}

TEST_F(AnimClipTest, AChannelThatHoldsStillKeepsItsLengthAndValue) {
    auto clip = anim_clip::from_json(json_value::parse(R"({"tracks": {
        "still": {"rotation": [[0, 0, 30, 0], [2, 0, 30, 0]], "position": [[0, 1, 2, 3], [2, 1, 2, 3]]},
        "moving": {"position": [[0, 0, 0, 0], [1, 1, 0, 0]]}}})"),
                                     "hold");
    // The clip is as long as its longest track: 2 s from "still", although "moving" ends at 1 s.
    EXPECT_FLOAT_EQ(clip->length, 2.0f);
    const bone_track* still = clip->find_track("still");
    // Covers the start, a point between the keys, the last key and a time past the end.
    for (float t : {0.0f, 0.7f, 2.0f, 5.0f}) {
        EXPECT_NEAR(angle(sample(still->rotation, t), euler(0, 30, 0)), 0.0f, 1e-3f) << t;
        EXPECT_EQ(sample(still->position, t), vec3(1, 2, 3)) << t;
    }
    EXPECT_NEAR(sample(clip->find_track("moving")->position, 0.25f).x, 0.25f, 1e-6f);
}

TEST_F(AnimClipTest, MalformedClipsAreRefusedWithTheReason) {
    // In order: a root that is no object, tracks given as an array, a position key one number
    // short, a rotation key one too long, text in a scale key, and text for an event time and for
    // the length.
    const char* bad[] = {
        R"([1, 2])",
        R"({"tracks": []})",
        R"({"tracks": {"a": {"position": [[0, 1, 2]]}}})",
        R"({"tracks": {"a": {"rotation": [[0, 1, 2, 3, 4, 5]]}}})",
        R"({"tracks": {"a": {"scale": [[0, "x", 2, 3]]}}})",
        R"({"events": [{"time": "soon", "function": "f"}]})",
        R"({"length": "long"})",
    };
    for (const char* text : bad)
        EXPECT_THROW(anim_clip::from_json(json_value::parse(text), "bad"), std::runtime_error)
            << text;
}

TEST_F(AnimClipTest, ClipsAndControllersLoadByPathAndShareOneCopy) {
    auto walk = resources::load<anim_clip>("clips/walk");
    ASSERT_TRUE(walk);
    // The name comes from inside the file and differs from the path it was loaded by.
    EXPECT_EQ(walk->name, "metarig|Walk");
    EXPECT_TRUE(walk->loop);
    auto ctrl = resources::load<animator_controller>("walker");
    ASSERT_TRUE(ctrl);
    // These compare pointers, so they prove that the controller and a repeated load hold the same
    // object and not an equal copy.
    EXPECT_EQ(ctrl->clips[1], walk);
    EXPECT_EQ(resources::load<animator_controller>("walker"), ctrl);
    EXPECT_EQ(ctrl->layers[0].transitions.size(), 4u);
}

TEST_F(AnimClipTest, ControllerEntriesWithProblemsAreSkippedAndLogged) {
    auto ctrl = animator_controller::from_json(json_value::parse(R"({
        "parameters": {"go": "trigger", "n": "int", "odd": "vector"},
        "layers": [{"states": [
            {"name": "a", "length": 2}, {"name": "b", "clip": "clips/none"}, {"tag": "x"},
            {"name": "c", "clip": "clips/walk", "speed_parameter": "go"}],
          "transitions": [
            {"from": "a", "to": "nowhere", "conditions": [{"parameter": "go"}]},
            {"from": "a", "to": "b", "conditions": [{"parameter": "go", "mode": "greater"}]},
            {"from": "a", "to": "b", "conditions": [{"parameter": "n", "mode": "sideways"}]},
            {"from": "a", "to": "b"},
            {"from": "a", "to": "b", "conditions": [{"parameter": "n", "mode": "equals", "value": 2}]}]}]})"),
                                               "test");
    // "go" and "n" remain; "odd" is dropped for its type.
    EXPECT_EQ(ctrl->parameters.size(), 2u);
    const anim_layer& l = ctrl->layers[0];
    EXPECT_EQ(l.name, "layer 0");
    // The entry with only a tag is skipped for want of a name, leaving a, b and c at indices 0 to
    // 2.
    ASSERT_EQ(l.states.size(), 3u);
    EXPECT_FLOAT_EQ(l.states[1].length, 1.0f);  // a missing clip leaves a 1 s state
    // "go" is a trigger and cannot drive a speed, so the state is kept without a speed parameter.
    EXPECT_EQ(l.states[2].speed_parameter, -1);
    // Only the last transition survives. The others have an unknown target, a mode that does not
    // suit a trigger, an unknown mode, and neither condition nor exit time.
    ASSERT_EQ(l.transitions.size(), 1u);
    EXPECT_EQ(l.transitions[0].conditions[0].mode, anim_condition_mode::equals);
    for (const char* m : {"'odd' has no known type", "clip 'clips/none' is missing",
                          "a state needs a \"name\"", "'go' is not a float parameter",
                          "no such state", "mode 'greater' does not suit parameter 'go'",
                          "unknown condition mode 'sideways'", "needs a condition or an exit time"})
        EXPECT_TRUE(logged_containing(m)) << m;

    // A root without layers is refused as a whole, unlike the faulty entries above.
    EXPECT_THROW(animator_controller::from_json(json_value::parse(R"({"states": []})"), "x"),
                 std::runtime_error);
}

TEST_F(AnimClipTest, ClipsInsideModelsComeFromTheInstalledSource) {
    auto walk = std::make_shared<anim_clip>();
    walk->name = "metarig|Walk";
    walk->length = 1.2f;
    // Answers for one clip in one model file and gives null for the rest, which makes
    // "metarig|Run" the missing case.
    set_clip_source([&](std::string_view file, std::string_view name) {
        return file == "models/chara" && name == walk->name ? walk : nullptr;
    });
    auto ctrl = animator_controller::from_json(json_value::parse(R"({"layers": [{"states": [
        {"name": "metarig|Walk", "clip": "models/chara#metarig|Walk"},
        {"name": "metarig|Run", "clip": "models/chara#metarig|Run"}]}]})"),
                                               "test");
    object& o = spawn(R"({"name": "prop", "components": [
        {"type": "animation", "clips": ["models/chara#metarig|Walk", "../x#y"]}]})");
    // The source captures walk by reference, so it is removed before this scope ends. The
    // controller and the object were built while it was installed.
    set_clip_source(nullptr);
    // The missing clip adds no empty slot to the list.
    EXPECT_EQ(ctrl->clips, (std::vector<std::shared_ptr<const anim_clip>>{walk}));
    // Taken from the clip, in contrast to the 1 s that a state with a missing clip gets.
    EXPECT_FLOAT_EQ(ctrl->layers[0].states[0].length, 1.2f);
    EXPECT_TRUE(logged_containing("clip 'metarig|Run' of 'models/chara' is missing"));
    EXPECT_EQ(o.get<animation>()->clips[0], walk);
    EXPECT_TRUE(logged_containing("refused"));
}

TEST_F(AnimClipTest, AControllerFileThatIsNoControllerLoadsAsNothing) {
    expect_error("could not be read");
    // This path loads well as a clip in another test; asked for as a controller it gives null, and
    // the load does not let from_json's exception out. A path with no file gives null too.
    EXPECT_FALSE(resources::load<animator_controller>("clips/walk"));
    EXPECT_FALSE(resources::load<animator_controller>("missing"));
}

}  // namespace
}  // namespace engine
