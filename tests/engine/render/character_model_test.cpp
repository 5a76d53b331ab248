// The committed character content (tools/make_character.py): what the looks, the animation
// code and the hair sway rely on, read back through the engine's own model reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/anim/anim_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/model_clips.h"
#include "engine/render/model.h"
#include "engine/render/model_objects.h"
#include "engine/render/renderer.h"
#include "engine/render/skinning.h"
#include "engine/render/texture.h"
#include "engine/resource/resources.h"
#include "engine/testing/world_test.h"

namespace engine {
namespace {

// Paths are looked up with find_child from the built root, so a bone that exists under a different
// parent still counts as missing. The list serves two tests: the body test looks for every path,
// and the clip test takes the thirteen paths containing "bone_" and wants a track for each in
// every clip. Adding another "bone_" path here therefore also demands keys for it in all clips.
const char* const body_bones[] = {
    "body/metarig/hips",
    "body/metarig/hips/hips.001",
    "body/metarig/hips/hips.001/thigh.L",
    "body/metarig/hips/hips.001/thigh.R",
    "body/metarig/hips/hips.001/thigh.L/shin.L",
    "body/metarig/hips/hips.001/thigh.R/shin.R",
    "body/metarig/hips/hips.001/thigh.L/shin.L/foot.L",
    "body/metarig/hips/hips.001/thigh.R/shin.R/foot.R",
    "body/metarig/hips/hips.001/thigh.L/shin.L/foot.L/toe.L",
    "body/metarig/hips/hips.001/thigh.R/shin.R/foot.R/toe.R",
    "body/metarig/hips/spine",
    "body/metarig/hips/spine/chest",
    "body/metarig/hips/spine/chest/neck",
    "body/metarig/hips/spine/chest/neck/head",
    "body/metarig/hips/spine/chest/shoulder.L",
    "body/metarig/hips/spine/chest/shoulder.R",
    "body/metarig/hips/spine/chest/shoulder.L/upper_arm.L",
    "body/metarig/hips/spine/chest/shoulder.R/upper_arm.R",
    "body/metarig/hips/spine/chest/shoulder.L/upper_arm.L/forearm.L",
    "body/metarig/hips/spine/chest/shoulder.R/upper_arm.R/forearm.R",
    "body/metarig/hips/spine/chest/shoulder.L/upper_arm.L/forearm.L/hand.L",
    "body/metarig/hips/spine/chest/shoulder.R/upper_arm.R/forearm.R/hand.R",
    "body/metarig/hips/bone_tail",
    "body/metarig/hips/bone_skirt_l",
    "body/metarig/hips/bone_skirt_r",
    "body/metarig/hips/bone_skirt_l.001",
    "body/metarig/hips/bone_skirt_r.001",
    "body/metarig/hips/bone_skirt_l.002",
    "body/metarig/hips/bone_skirt_r.002",
    "body/metarig/hips/bone_skirt_l/bone_skirt_l.003",
    "body/metarig/hips/bone_skirt_l.001/bone_skirt_l.004",
    "body/metarig/hips/bone_skirt_l.002/bone_skirt_l.005",
    "body/metarig/hips/bone_skirt_r/bone_skirt_r.003",
    "body/metarig/hips/bone_skirt_r.001/bone_skirt_r.004",
    "body/metarig/hips/bone_skirt_r.002/bone_skirt_r.005",
};

// Every state the game plays by name, layer by layer.
const std::vector<std::vector<std::string>> named_states = {
    {"AAAIdle",      "SitBench",    "SitBenchUp",  "SitBenchIdle",  "SitMove",      "SitTrain",
     "SitTrainUp",   "SitCafe",     "SitCafeUp",   "SitCafeIdle",   "SitDeck",      "SitDeckUp",
     "SitDeckIdle",  "SitEndIdle",  "Swing",       "SwingIdle",     "SitSaw",       "SitSawIdle",
     "SitSawUp",     "SitBicycle",  "Swimring",    "SwimringUp",    "SwimringIdle", "SitDolphin",
     "SitDolphinUp", "SwimIdle",    "SwimUp",      "Sleep",         "SleepIdle",    "SleepPIdle",
     "SleepUp",      "SitGround",   "SitGroundUp", "SitGroundIdle", "SitCrawl",     "SitCrawlUp",
     "SitCatch",     "BlendCrouch", "CrouchIdle",  "CrouchUp",      "Pray",         "SitKiss",
     "SitKissC",     "BenchKiss",   "BenchKissC"},
    {"Holds", "HoldNone", "HoldOrange", "HoldTaiyaki", "HoldCup", "Pose", "DrinkCup", "EatTaiyaki",
     "EatOrange"},
    {"RHand", "RHandNone"},
    {"RArmNone", "Hand", "HandEat", "HandWrite"},
    {"HoldSNone", "HoldGun", "HoldTennis", "HoldBroom", "HoldWCan", "UseGun", "UseTennis",
     "UseBroom", "UseWCan", "HoldBall", "UseBall"},
    {"Bicycle", "UpperNone"},
    {"LegsBicycle", "LegsNone"},
};

// Each entry is appended to "models/hair/pf_hair_" to form a resource path, so the spelling must
// match the resource name exactly.
const char* const hair_styles[] = {"medium", "long",    "short",  "2tail",   "braid",    "ponytail",
                                   "2mtail", "shizuku", "yuu",    "2bun",    "long2",    "2braid",
                                   "2rtail", "2stail",  "2ftail", "medium1", "2tailbun", "longbun"};

// Brings an angle in degrees into the range above -180 up to and including 180. fmod keeps the
// sign and leaves a value strictly between -360 and 360, so one correction is enough: 350 becomes
// -10, -190 becomes 170, and -180 becomes 180.
float wrap180(float a) {
    a = std::fmod(a, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    return a;
}

// Shared steps for the model tests. The list that build fills is indexed like the model's own
// nodes, and expect_rest_pose_skins_to_itself depends on that to turn joint numbers into objects,
// so both must be given the same model.
class CharacterModelTest : public world_test {
protected:
    // Builds a model's objects and keeps every node's object, so skins can be posed.
    object& build(const model& m, std::vector<object*>& nodes) {
        // The node list is only handed to the callback by reference, so it is copied out for use
        // after the build returns.
        return build_model_objects(
            w(), m, nullptr,
            [&](object&, const model&, int, int, const std::vector<object*>& all) { nodes = all; });
    }

    // Skinning a mesh with its joints where they rest must give back the mesh itself: the
    // weights, the joints and the inverse bind matrices agree.
    void expect_rest_pose_skins_to_itself(const model& m, const std::vector<object*>& nodes,
                                          std::string_view mesh_node) {
        // An ASSERT in this helper leaves only the helper; the calling test goes on with its next
        // line.
        const int n = m.find_node(mesh_node);
        ASSERT_GE(n, 0);
        const model_node& node = m.nodes[static_cast<std::size_t>(n)];
        ASSERT_GE(node.skin, 0);
        const mesh& src = *m.meshes[static_cast<std::size_t>(node.mesh)];
        const model_skin& skin = m.skins[static_cast<std::size_t>(node.skin)];
        // Bind matrices and joints are paired by position, so a differing count would leave some
        // joint without its matrix.
        ASSERT_EQ(src.bind_poses.size(), skin.joints.size());
        std::vector<mat4> bones;
        // The matrices are gathered in the order of skin.joints, not in node order, because a
        // vertex's bone index counts within that list. They are world matrices of the live
        // objects, so nothing may have been moved or animated since the build.
        for (int j : skin.joints)
            bones.push_back(nodes[static_cast<std::size_t>(j)]->transform().local_to_world());
        mesh posed;
        pose_mesh(src, bones, {}, posed);
        // Only the largest distance is kept, so a broken skin reports one failure per mesh instead
        // of one per vertex.
        float worst = 0.0f;
        for (std::size_t i = 0; i < src.positions.size(); ++i)
            worst = std::max(worst, glm::length(posed.positions[i] - src.positions[i]));
        EXPECT_LT(worst, 1e-4f) << mesh_node;
        // Every vertex has four weight slots that must add up to one, for example 0.7 + 0.3 + 0 +
        // 0. An unused slot with zero weight must still hold an index below the joint count.
        for (const bone_weight& bw : src.bone_weights) {
            float total = 0.0f;
            for (std::size_t k = 0; k < 4; ++k) {
                EXPECT_GE(bw.weight[k], 0.0f);
                EXPECT_LT(bw.index[k], static_cast<int>(skin.joints.size()));
                total += bw.weight[k];
            }
            EXPECT_NEAR(total, 1.0f, 1e-4f);
        }
    }
};

// Builds the body twice: once through the callback, to check bones and skinning against live
// objects, and once plainly, to check the renderer and its materials. The mesh data in between is
// read straight from the model.
TEST_F(CharacterModelTest, BodyHasEveryBoneSixLayeredSlotsTheShapesAndAGirlsHeight) {
    auto m = resources::load<model>("models/chara");
    ASSERT_TRUE(m);
    std::vector<object*> nodes;
    object& root = build(*m, nodes);
    for (const char* path : body_bones) EXPECT_TRUE(root.find_child(path)) << path;
    object* hips = root.find_child("body/metarig/hips");
    ASSERT_TRUE(hips);
    // lossy_scale gathers the scales of the parents too, so this fixes the total at the hips: one
    // unit of local position in a child of the hips is 100 units in the world.
    EXPECT_NEAR(hips->transform().lossy_scale().y, 100.0f, 1e-3f);

    const int mesh_node = m->find_node("mesh_body");
    ASSERT_GE(mesh_node, 0);
    // The parent matters because the plain build below is searched by the path "body/mesh_body".
    EXPECT_EQ(
        m->nodes[static_cast<std::size_t>(m->nodes[static_cast<std::size_t>(mesh_node)].parent)]
            .name,
        "body");
    const int mesh_index = m->nodes[static_cast<std::size_t>(mesh_node)].mesh;
    const mesh& body = *m->meshes[static_cast<std::size_t>(mesh_index)];
    EXPECT_EQ(body.submesh_count(), 6);
    for (int s = 0; s < body.submesh_count(); ++s)
        EXPECT_FALSE(body.submeshes[static_cast<std::size_t>(s)].empty()) << "slot " << s;
    // One material per submesh: both counts have to stay at six together.
    EXPECT_EQ(m->mesh_materials[static_cast<std::size_t>(mesh_index)].size(), 6u);
    // This has to stop the test, since the loop below indexes shapes 0 to 17 directly.
    ASSERT_EQ(body.blend_shapes.size(), 18u);
    // A shape counts as moving as soon as one vertex shifts by more than 1e-5; smaller deltas are
    // taken as rounding noise.
    auto moves = [&](int shape) {
        const auto& d = body.blend_shapes[static_cast<std::size_t>(shape)].delta_positions;
        return std::any_of(d.begin(), d.end(),
                           [](const vec3& v) { return glm::length(v) > 1e-5f; });
    };
    // Shapes 9 and 14 must exist but move nothing. Shapes are addressed by number, so dropping
    // shape 9 would turn shape 10 into 9 and shift all that follow.
    for (int s = 0; s < 18; ++s) EXPECT_EQ(moves(s), s != 9 && s != 14) << "shape " << s;

    // The plain build (no skinned renderer yet) gives the body node its six materials.
    object& plain = build_model_objects(w(), *m);
    auto* r = plain.find_child("body/mesh_body")
                  ? plain.find_child("body/mesh_body")->get<mesh_renderer>()
                  : nullptr;
    ASSERT_TRUE(r);
    EXPECT_EQ(r->shared_materials.size(), 6u);
    // Compares pointers, so a renderer placed earlier in the search order would fail this even
    // with the body intact.
    EXPECT_EQ(plain.get_in_children<renderer>(), r) << "the body is the first renderer";

    const bounds b = body.local_bounds();
    // Height is the vertical extent of the unposed mesh, accepted from 1.53 to 1.57.
    EXPECT_NEAR(b.max().y - b.min().y, 1.55f, 0.02f);
    EXPECT_NEAR(b.min().y, 0.0f, 0.01f) << "feet on the ground";
    expect_rest_pose_skins_to_itself(*m, nodes, "mesh_body");
}

TEST_F(CharacterModelTest, ClipsStartAtRestKeyTheSwayBonesAndStepInTheWindows) {
    auto m = resources::load<model>("models/chara");
    ASSERT_TRUE(m);
    object& root = build_model_objects(w(), *m);

    auto idle = clip_from_model(*m, "metarig|AAAIdle");
    ASSERT_TRUE(idle);
    EXPECT_GT(idle->length, 1.0f);
    // At time zero each idle track must give the pose the bone was built with. A track may key
    // position, rotation or both, and a channel without keys is skipped.
    for (const bone_track& t : idle->tracks) {
        object* bone = root.find_child(t.path);
        ASSERT_TRUE(bone) << t.path;
        if (!t.position.empty()) {
            // The tolerance is this tight because of the scale at the hips: 1e-7 in a child of the
            // hips is already 1e-5 in the world.
            EXPECT_LT(glm::length(sample(t.position, 0.0f) - bone->transform().local_position()),
                      1e-7f)
                << t.path;
        }
        if (!t.rotation.empty()) {
            // A quaternion and its negation are the same rotation, hence the absolute value. The
            // dot product is the cosine of half the angle between the two, so 0.99999 allows about
            // half a degree.
            EXPECT_GT(
                std::abs(glm::dot(sample(t.rotation, 0.0f), bone->transform().local_rotation())),
                0.99999f)
                << t.path;
        }
    }

    // Runs over every clip in the model, not just those the controllers name, so a newly added
    // clip must key the "bone_" paths as well.
    for (const model_clip& mc : m->clips) {
        auto clip = clip_from_model(*m, mc.name);
        ASSERT_TRUE(clip);
        EXPECT_GT(clip->length, 0.0f) << mc.name;
        for (const char* path : body_bones) {
            if (std::string_view(path).find("bone_") != std::string_view::npos) {
                EXPECT_TRUE(clip->find_track(path)) << mc.name << " keys no " << path;
            }
        }
    }
    // These lengths are compared to within a few float steps, so lengthening either clip by even
    // one frame fails here.
    EXPECT_FLOAT_EQ(clip_from_model(*m, "metarig|Holds")->length, 13.0f);
    EXPECT_FLOAT_EQ(clip_from_model(*m, "metarig|Pose")->length, 12.0f);

    // The left thigh swings furthest forward (lowest pitch) in 0.1 .. 0.3 of the walk, the
    // right in 0.6 .. 0.8: the companion's step sounds fall on the steps.
    auto walk = clip_from_model(*m, "metarig|Walk");
    ASSERT_TRUE(walk);
    for (auto [thigh, lo, hi] : {std::tuple{"body/metarig/hips/hips.001/thigh.L", 0.1f, 0.3f},
                                 std::tuple{"body/metarig/hips/hips.001/thigh.R", 0.6f, 0.8f}}) {
        const bone_track* t = walk->find_track(thigh);
        ASSERT_TRUE(t);
        // The starting pitch lies above any real angle, and -1 as the phase would fail the lower
        // bound if no sample ever replaced it.
        float best = 1e9f, at = -1.0f;
        // Samples phases 0.00 to 0.99 of the clip; on equal pitches the strict comparison keeps
        // the earliest.
        for (int i = 0; i < 100; ++i) {
            const float phase = i / 100.0f;
            // Without wrapping, a pitch given as 350 would rank above 20, although it means -10
            // and is the lower of the two.
            const float pitch = wrap180(to_euler(sample(t->rotation, phase * walk->length)).x);
            if (pitch < best) best = pitch, at = phase;
        }
        EXPECT_GE(at, lo) << thigh;
        EXPECT_LE(at, hi) << thigh;
    }
}

// Both controllers are held to the same list of states, tags and parameters, so a name added for
// one has to be added to the other.
TEST_F(CharacterModelTest, BothControllersHoldEveryStateWithARealClip) {
    for (const char* path : {"anim/chara", "anim/chara_tool"}) {
        auto c = resources::load<animator_controller>(path);
        ASSERT_TRUE(c) << path;
        // Must stop the test on a mismatch: named_states has seven rows, and the row number is
        // used as the layer index below.
        ASSERT_EQ(c->layers.size(), 7u) << path;
        // A state is looked up only in its own layer, so one moved to another layer counts as
        // missing. Extra states are allowed.
        for (std::size_t l = 0; l < named_states.size(); ++l)
            for (const std::string& s : named_states[l])
                EXPECT_GE(c->layers[l].find_state("metarig|" + s), 0)
                    << path << " layer " << l << " " << s;
        for (const auto& layer : c->layers)
            for (const anim_state& s : layer.states) {
                EXPECT_GT(s.length, 0.0f) << s.name;
                // A negative clip index marks a state without a clip. Such a state still needs a
                // positive length, but has no clip name to compare.
                if (s.clip >= 0) {
                    ASSERT_TRUE(c->clips[static_cast<std::size_t>(s.clip)]) << s.name;
                    EXPECT_EQ(c->clips[static_cast<std::size_t>(s.clip)]->name, s.name);
                }
            }
        // Tags are collected from the first layer alone; several states may share a tag, and one
        // is enough.
        std::set<std::string> tags;
        for (const anim_state& s : c->layers[0].states) tags.insert(s.tag);
        for (const char* tag :
             {"tag_idle", "tag_walk", "tag_run", "tag_rotate", "swim_idle", "swim_run"})
            EXPECT_TRUE(tags.count(tag)) << path << " " << tag;
        for (const char* p :
             {"idle_walk", "walk_idle", "run_walk", "idle_run", "walk_run", "run_idle",
              "idle_rotate", "rotate_idle", "idle_crawl", "crawl_idle", "idle_sring", "sring_idle",
              "idle_swim", "swim_idle", "bicycle_speed", "crouch_speed", "eat_speed", "kiss_speed"})
            EXPECT_GE(c->find_parameter(p), 0) << path << " " << p;
        const anim_layer& body = c->layers[0];
        const anim_state& up =
            body.states[static_cast<std::size_t>(body.find_state("metarig|SwimUp"))];
        EXPECT_FALSE(up.loop) << "the climb out ends";
        EXPECT_EQ(body.states[static_cast<std::size_t>(body.default_state)].name,
                  "metarig|AAAIdle");
    }
}

TEST_F(CharacterModelTest, EveryHairRestsUpsideDownWithItsBonesAndTwoSlots) {
    for (const char* style : hair_styles) {
        // Adds the style to every failure below, including those from the skinning helper, whose
        // own message names just the mesh node.
        SCOPED_TRACE(style);
        auto m = resources::load<model>(std::string("models/hair/pf_hair_") + style);
        ASSERT_TRUE(m);
        std::vector<object*> nodes;
        object& root = build(*m, nodes);
        for (const char* bone :
             {"bone_htop.001", "bone_htop.002", "bone_htop.003", "bone_hleft", "bone_hright"})
            EXPECT_TRUE(root.find_child(std::string("metarig/bone_hroot/") + bone)) << bone;
        object* hroot = root.find_child("metarig/bone_hroot");
        ASSERT_TRUE(hroot);
        // This is the world rotation, so turns of the parents count too. X and Y are wrapped
        // because an angle just under 360 is as good as zero. Z is left unwrapped because wrapping
        // has its seam at 180: 180.0005 would become -179.9995 and fail.
        const vec3 e = to_euler(hroot->transform().rotation());
        EXPECT_NEAR(wrap180(e.x), 0.0f, 1e-3f);
        EXPECT_NEAR(wrap180(e.y), 0.0f, 1e-3f);
        EXPECT_NEAR(e.z, 180.0f, 1e-3f);
        for (const char* slot : {"slot0", "slot1", "slot3", "slot4"})
            EXPECT_TRUE(root.find_child(slot));
        const int mesh_node = m->find_node("mesh_hair");
        ASSERT_GE(mesh_node, 0);
        EXPECT_EQ(m->mesh_materials[static_cast<std::size_t>(
                                        m->nodes[static_cast<std::size_t>(mesh_node)].mesh)]
                      .size(),
                  2u);
        // The root bone is turned by 180 degrees, so this passes only if the bind matrices undo
        // that turn.
        expect_rest_pose_skins_to_itself(*m, nodes, "mesh_hair");
    }
    // Tails come as whole chains.
    auto pony = resources::load<model>("models/hair/pf_hair_ponytail");
    ASSERT_TRUE(pony);
    // The whole path must resolve, so a missing or re-parented link anywhere in the chain fails
    // the check.
    EXPECT_TRUE(build_model_objects(w(), *pony)
                    .find_child("metarig/bone_hroot/bone_hback.002/bone_htail.001/bone_htail.002/"
                                "bone_htail.003/bone_htail.004"));
    auto twin = resources::load<model>("models/hair/pf_hair_2tail");
    ASSERT_TRUE(twin);
    object& t = build_model_objects(w(), *twin);
    // The left tail hangs from bone_hback.003 and the right one from bone_hback.001, so swapping
    // the two parents fails both checks.
    EXPECT_TRUE(
        t.find_child("metarig/bone_hroot/bone_hback.003/bone_htail_left.001/bone_htail_left.002/"
                     "bone_htail_left.003"));
    EXPECT_TRUE(
        t.find_child("metarig/bone_hroot/bone_hback.001/bone_htail_right.001/bone_htail_right.002/"
                     "bone_htail_right.003"));
}

// These names are spelled out because a texture looked up by name is not reached by loading the
// models above.
TEST_F(CharacterModelTest, FaceAndItemTexturesLoad) {
    for (const char* name : {"eyes_std",
                             "eyes_round",
                             "eyes_small",
                             "eyes_light",
                             "eyes_light_r",
                             "eyes_light_s",
                             "ebrows_std",
                             "ebrows_angry",
                             "ebrows_sad",
                             "blush",
                             "blush2",
                             "blush3",
                             "blush_eyes",
                             "underwear/uw_10008",
                             "underwear/uw_11005",
                             "underwear/uw_11009_2",
                             "underwear/uw_12001",
                             "legwear/lw_70013",
                             "legwear/lw_70013_2",
                             "legwear/lw_71011"})
        EXPECT_TRUE(resources::load<texture>(std::string("textures/chars/") + name)) << name;
    EXPECT_TRUE(resources::load<texture>("textures/hair/medium"));
    auto empty = resources::load<texture>("textures/chars/tex_empty");
    ASSERT_TRUE(empty);
    // Loading alone would not show that the texture is transparent, so one pixel's alpha is read
    // as a sample.
    EXPECT_EQ(empty->get_pixel(3, 3).a, 0.0f) << "the empty texture shows nothing";
}

}  // namespace
}  // namespace engine
