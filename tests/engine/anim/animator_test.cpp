#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include "engine/anim/anim_system.h"
#include "engine/resource/resources.h"
#include "engine/testing/world_test.h"

namespace engine {
namespace {

// Turns a bone after animation, as the looks code does every frame.
class late_turner : public component {
public:
    ref<object> bone;
    void on_late_update() override {
        if (object* b = bone.get())
            b->transform().set_local_rotation(b->transform().local_rotation() * euler(10, 0, 0));
    }
};

constexpr const char* character = R"({
    "name": "chara",
    "components": [{"type": "animator", "controller": "walker"}],
    "children": [{"name": "rig", "children": [
        {"name": "hips", "position": [0, 1, 0], "children": [
            {"name": "arm", "position": [0.3, 0.5, 0]}, {"name": "leg"}]}]}]})";

class AnimatorTest : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        use_content("tests/fixtures/anim");
        chara = &spawn(character);
        anim = chara->get<animator>();
        hips = chara->find_child("rig/hips");
        arm = chara->find_child("rig/hips/arm");
        ASSERT_TRUE(anim && anim->controller && hips && arm);
    }
    float time0() const { return anim->current_state(0).normalized_time; }

    object* chara = nullptr;
    animator* anim = nullptr;
    object* hips = nullptr;
    object* arm = nullptr;
};

float angle_between(const quat& a, const quat& b) { return angle(a, b); }

TEST_F(AnimatorTest, ControllerFromContentStartsEveryLayerInItsDefaultState) {
    EXPECT_EQ(anim->layer_count(), 2);
    EXPECT_TRUE(anim->current_state(0).is_name("metarig|Idle"));
    EXPECT_TRUE(anim->current_state(0).is_name("Idle"));
    EXPECT_TRUE(anim->current_state(0).is_name("body.metarig|Idle"));
    EXPECT_FALSE(anim->current_state(0).is_name("arms.metarig|Idle"));
    EXPECT_TRUE(anim->current_state(1).is_name("metarig|HoldNone"));
    EXPECT_FLOAT_EQ(anim->current_state(0).length, 2.0f);  // the clip's
    EXPECT_EQ(anim->current_state(0).clip_name(), "metarig|Idle");
    EXPECT_EQ(anim->current_state(1).clip_name(), "");
    EXPECT_TRUE(anim->has_state("metarig|Wave"));
    EXPECT_TRUE(anim->has_state("Wave", 1));
    EXPECT_FALSE(anim->has_state("metarig|Wave", 0));
    EXPECT_EQ(anim->clip_names(),
              (std::vector<std::string>{"metarig|Idle", "metarig|Walk", "metarig|Wave"}));
    EXPECT_EQ(anim->layer_index("arms"), 1);
    EXPECT_FLOAT_EQ(anim->get_float("pace"), 1.0f);
}

TEST_F(AnimatorTest, NormalizedTimeGrowsPastOneOnLoopingAndOneShotStates) {
    anim->play("metarig|Walk");  // 1 s long
    step_seconds(2.5f);
    EXPECT_NEAR(time0(), 2.5f, 0.02f);
    anim->play("metarig|SwimUp");  // 1 s, not looping
    step_seconds(1.5f);
    EXPECT_NEAR(time0(), 1.5f, 0.02f);
    EXPECT_GT(time0(), 0.99f);
}

TEST_F(AnimatorTest, PlayWithoutATimeKeepsTheCurrentStateAndRestartsAnyOther) {
    struct step {
        const char* state;
        std::optional<float> time;
        float expected;  // normalized time right after the call
    };
    const step steps[] = {
        {"metarig|Walk", 0.25f, 0.25f},  // an explicit time
        {"metarig|Walk", {}, 0.25f},     // already current: keeps its time
        {"Walk", {}, 0.25f},             // by its short name too
        {"metarig|Idle", {}, 0.0f},      // another state starts at 0
        {"metarig|Idle", 3.5f, 3.5f},    // times past 1 are taken as they are
    };
    for (const step& s : steps) {
        anim->play(s.state, 0, s.time);
        EXPECT_TRUE(anim->current_state(0).is_name(s.state)) << s.state;
        EXPECT_FLOAT_EQ(time0(), s.expected) << s.state;
    }
    anim->play("metarig|Walk", -1, 0.5f);
    anim->set_float("pace", 2.0f);  // the speed parameter doubles the walk
    step_seconds(0.25f);
    EXPECT_NEAR(time0(), 1.0f, 0.02f);
}

TEST_F(AnimatorTest, CrossFadesLastTheirFractionOfTheTargetOrTheirSeconds) {
    struct fade {
        bool fixed;
        float amount;
        std::optional<float> offset;
        float seconds;     // how long the fade lasts
        float next_start;  // the new state's normalized time when it begins
    };
    // From the idle (2 s long) to the walk (1 s long): a fraction is of the walk's length.
    const fade fades[] = {
        {false, 0.25f, {}, 0.25f, 0.0f},
        {false, 0.3f, 0.5f, 0.3f, 0.5f},
        {true, 0.3f, {}, 0.3f, 0.0f},
        {true, 0.2f, 0.25f, 0.2f, 0.25f},
    };
    for (const fade& f : fades) {
        anim->play("metarig|Idle", 0, 0.0f);
        if (f.fixed)
            anim->cross_fade_fixed("metarig|Walk", f.amount, 0, f.offset);
        else
            anim->cross_fade("metarig|Walk", f.amount, 0, f.offset);
        ASSERT_TRUE(anim->is_in_transition(0));
        EXPECT_TRUE(anim->current_state(0).is_name("metarig|Idle"));
        EXPECT_TRUE(anim->next_state(0).is_name("metarig|Walk"));
        EXPECT_FLOAT_EQ(anim->next_state(0).normalized_time, f.next_start);
        const int frames = static_cast<int>(std::round(f.seconds / frame_delta));
        step_frames(frames - 1);
        EXPECT_TRUE(anim->is_in_transition(0)) << f.amount;
        step_frames(1);
        EXPECT_FALSE(anim->is_in_transition(0)) << f.amount;
        EXPECT_TRUE(anim->current_state(0).is_name("metarig|Walk"));
        EXPECT_NEAR(time0(), f.next_start + f.seconds, 0.01f);
        EXPECT_FALSE(anim->next_state(0).valid());
    }
}

TEST_F(AnimatorTest, CrossFadeToTheStateAlreadyPlayingChangesNothingWithoutAnOffset) {
    anim->play("metarig|Walk", 0, 0.4f);
    anim->cross_fade("metarig|Walk", 0.3f);
    EXPECT_FALSE(anim->is_in_transition(0));
    EXPECT_FLOAT_EQ(time0(), 0.4f);
    anim->cross_fade_fixed("metarig|Walk", 0.3f, 0, 0.0f);  // with one it fades to itself
    EXPECT_TRUE(anim->is_in_transition(0));
    EXPECT_TRUE(anim->next_state(0).is_name("metarig|Walk"));
    EXPECT_FLOAT_EQ(anim->next_state(0).normalized_time, 0.0f);
}

TEST_F(AnimatorTest, InterruptedCrossFadesStartFromTheStateThatShowsMore) {
    struct interruption {
        float progress;  // of the first fade, when the second comes
        const char* source;
    };
    for (const interruption& i : {interruption{0.4f, "metarig|Idle"}, {0.6f, "metarig|Walk"}}) {
        anim->play("metarig|Idle", 0, 0.0f);
        anim->cross_fade_fixed("metarig|Walk", 1.0f);
        anim->update(i.progress);
        anim->cross_fade_fixed("metarig|SitBench", 0.5f);
        EXPECT_TRUE(anim->current_state(0).is_name(i.source)) << i.progress;
        EXPECT_TRUE(anim->next_state(0).is_name("metarig|SitBench"));
    }
    // Fading back to the state on its way out turns the fade round where it stands.
    anim->play("metarig|Idle", 0, 0.0f);
    anim->cross_fade_fixed("metarig|Walk", 1.0f);
    anim->update(0.25f);
    anim->cross_fade_fixed("metarig|Idle", 1.0f);
    EXPECT_TRUE(anim->current_state(0).is_name("metarig|Walk"));
    EXPECT_NEAR(anim->next_state(0).normalized_time, 0.125f, 1e-5f);  // kept its time
    anim->update(0.24f);  // the idle still shows 3/4, so a quarter of the fade remains
    EXPECT_TRUE(anim->is_in_transition(0));
    anim->update(0.02f);
    EXPECT_FALSE(anim->is_in_transition(0));
    EXPECT_TRUE(anim->current_state(0).is_name("metarig|Idle"));
}

TEST_F(AnimatorTest, TriggerWaitsForTheExitTimeAndIsUsedUpByTheTransition) {
    anim->play("metarig|Walk", 0, 0.0f);
    step_seconds(0.1f);
    anim->set_trigger("walk_idle");
    // The walk lasts 1 s: its exit time 0.75 comes at 0.75 s.
    ASSERT_TRUE(run_until([&] { return anim->is_in_transition(0); }, 120));
    EXPECT_NEAR(time0(), 0.75f, frame_delta + 1e-4f);
    EXPECT_FALSE(anim->get_trigger("walk_idle"));
    EXPECT_TRUE(anim->next_state(0).is_name("metarig|Idle"));
    step_seconds(0.2f);
    EXPECT_FALSE(anim->is_in_transition(0));
    EXPECT_TRUE(anim->current_state(0).is_tag("tag_idle"));

    // Without an exit time the trigger acts on the next update; set too late in a loop, an
    // exit time waits for the next loop.
    anim->set_trigger("idle_walk");
    anim->update(0);
    EXPECT_TRUE(anim->is_in_transition(0));
    step_seconds(0.6f);
    anim->play("metarig|Walk", 0, 0.8f);
    anim->set_trigger("walk_idle");
    step_seconds(0.5f);
    EXPECT_FALSE(anim->is_in_transition(0));
    EXPECT_TRUE(anim->get_trigger("walk_idle"));
    ASSERT_TRUE(run_until([&] { return anim->is_in_transition(0); }, 60));
    EXPECT_NEAR(time0(), 1.75f, frame_delta + 1e-4f);
}

TEST_F(AnimatorTest, TagsAndConditionsFollowTheParameters) {
    EXPECT_TRUE(anim->current_state(0).is_tag("tag_idle"));
    anim->play("metarig|Walk");
    EXPECT_TRUE(anim->current_state(0).is_tag("tag_walk"));
    EXPECT_FALSE(anim->current_state(0).is_tag("tag_idle"));
    anim->set_bool("seated", true);  // from any state
    anim->update(0);
    EXPECT_TRUE(anim->current_state(0).is_name("metarig|SitBench"));
    anim->update(0.5f);  // no transition to itself
    EXPECT_NEAR(time0(), 0.25f, 1e-5f);
    anim->set_bool("seated", false);
    anim->set_int("pose", 1);
    anim->update(0);
    EXPECT_TRUE(anim->current_state(0).is_name("metarig|SitBench"));
    anim->set_int("pose", 0);
    anim->update(0);
    EXPECT_TRUE(anim->current_state(0).is_name("metarig|Idle"));
    EXPECT_FLOAT_EQ(time0(), 0.5f);  // the transition's offset
}

TEST_F(AnimatorTest, BonesTakeTheClipKeysBlendedOverFadesAndLayers) {
    anim->play("metarig|Walk", 0, 0.25f);
    anim->update(0);
    EXPECT_NEAR(hips->transform().local_position().y, 1.1f, 1e-5f);
    EXPECT_NEAR(angle_between(arm->transform().local_rotation(), identity_quat()), 0.0f, 1e-3f);

    // Halfway through a fade to the idle, the hips are halfway back to rest (the idle has
    // no hips keys) and the arm halfway from rest (the walk has no arm keys) to the idle's.
    anim->play("metarig|Idle", 0, 0.25f);  // arm at 45 degrees about z
    anim->update(0);
    EXPECT_NEAR(hips->transform().local_position().y, 1.0f, 1e-5f);
    anim->play("metarig|Walk", 0, 0.25f);
    anim->cross_fade_fixed("metarig|Idle", 1.0f, 0, 0.5f);
    anim->speed = 0.0f;
    anim->update(0);
    anim->speed = 1.0f;
    anim->update(0.5f);
    EXPECT_NEAR(hips->transform().local_position().y, 1.05f, 1e-3f);
    EXPECT_NEAR(to_euler(arm->transform().local_rotation()).z, 90.0f * 0.5f, 0.05f);

    // The arms layer poses only its masked bone, over the body, by its weight.
    anim->play("metarig|Walk", 0, 0.25f);
    anim->play("metarig|Wave", 1, 1.0f);
    anim->set_layer_weight(1, 0.5f);
    anim->update(0);
    EXPECT_NEAR(hips->transform().local_position().y, 1.1f, 1e-5f);
    EXPECT_NEAR(to_euler(arm->transform().local_rotation()).x, 45.0f, 0.05f);
    EXPECT_FLOAT_EQ(anim->layer_weight(1), 0.5f);
}

TEST_F(AnimatorTest, TurnsAfterAnimationDoNotAccumulateAcrossFrames) {
    auto& turner = chara->add<late_turner>();
    anim->play("metarig|Idle", 0, 0.25f);  // the arm keyed at 45 degrees about z
    anim->speed = 0.0f;                    // the same pose every frame
    turner.bone = ref<object>(arm);
    step_frames(1);
    const quat once = arm->transform().local_rotation();
    EXPECT_NEAR(angle_between(once, euler(0, 0, 45) * euler(10, 0, 0)), 0.0f, 0.05f);
    step_frames(10);
    EXPECT_NEAR(angle_between(arm->transform().local_rotation(), once), 0.0f, 0.05f);

    // A bone that the playing clip leaves alone still goes back to rest first: the hips are
    // keyed by the walk only.
    turner.bone = ref<object>(hips);
    step_frames(10);
    EXPECT_NEAR(angle_between(hips->transform().local_rotation(), euler(10, 0, 0)), 0.0f, 0.05f);
}

TEST_F(AnimatorTest, SwappingControllersKeepsSharedStatesAndParameters) {
    anim->play("metarig|Walk", 0, 0.3f);
    anim->set_float("pace", 1.5f);
    anim->set_bool("seated", true);
    anim->set_controller(resources::load<animator_controller>("tool"));
    EXPECT_TRUE(anim->current_state(0).is_name("metarig|Walk"));
    EXPECT_FLOAT_EQ(time0(), 0.3f);
    EXPECT_FLOAT_EQ(anim->get_float("pace"), 1.5f);
    EXPECT_EQ(anim->get_int("seated"), 0);  // another type: back to its default
    EXPECT_EQ(anim->layer_count(), 1);
    EXPECT_EQ(anim->clip_names(), (std::vector<std::string>{"metarig|Walk", "metarig|Idle"}));
    // The rest pose survives the swap: the idle has no hips keys, so the hips are at rest.
    anim->play("metarig|Idle");
    anim->update(0);
    EXPECT_NEAR(hips->transform().local_position().y, 1.0f, 1e-5f);
}

TEST_F(AnimatorTest, BadNamesAreLoggedOnceAndIgnored) {
    anim->play("metarig|Nothing");
    anim->play("metarig|Nothing");
    anim->set_trigger("no_such");
    anim->set_float("seated", 1.0f);  // a bool
    anim->play("metarig|Idle", 7);
    anim->cross_fade("metarig|Walk", 0.2f, 1);  // on another layer
    EXPECT_TRUE(anim->current_state(0).is_name("metarig|Idle"));
    EXPECT_FALSE(anim->current_state(5).valid());
    EXPECT_FALSE(anim->is_in_transition(5));
    int nothing = 0;
    for (const auto& m : logged())
        if (m.find("metarig|Nothing") != std::string::npos) ++nothing;
    EXPECT_EQ(nothing, 1);
    EXPECT_TRUE(logged_containing("no parameter 'no_such'"));
    EXPECT_TRUE(logged_containing("'seated' is a bool, not a float"));
}

TEST_F(AnimatorTest, DisabledAnimatorsHoldTheirPoseAndCopiesStartAfresh) {
    anim->play("metarig|Walk", 0, 0.5f);
    step_frames(1);
    anim->set_enabled(false);
    const float held = time0();
    step_frames(5);
    EXPECT_FLOAT_EQ(time0(), held);
    EXPECT_EQ(w().system<anim_system>().animator_count(), 0u);

    object* copy = w().instantiate(*chara);
    auto* other = copy->get<animator>();
    ASSERT_TRUE(other);
    EXPECT_EQ(other->controller, anim->controller);
    EXPECT_TRUE(other->current_state(0).is_name("metarig|Idle"));
}

}  // namespace
}  // namespace engine
