/*
 * Drives a world frame by frame and checks its hook order, object lifetime, lookups, activity and
 * transform maths. Recorder components write each hook they receive into one journal, which tests
 * clear before the part they care about and then compare with the expected sequence. The journal
 * pointer is static, so it reaches components that the world creates itself, and the fixture sets
 * it before a test and clears it afterwards. Two longer tests make seeded random changes and
 * compare the world's answers with ones worked out afresh.
 */
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"

namespace engine {
namespace {

// Records every hook it receives into a shared journal.
struct recorder : component {
    static inline std::vector<std::string>* journal = nullptr;
    // Registered as a field, and a copied object carries the value over, so journal entries tell a
    // copy from other recorders.
    std::string tag_name = "r";
    void note(const char* what) {
        // The pointer is null outside a test, and hooks that run then are dropped.
        if (journal) journal->push_back(tag_name + ":" + what);
    }
    void on_awake() override { note("awake"); }
    void on_enable() override { note("enable"); }
    void on_start() override { note("start"); }
    void on_fixed_update() override { note("fixed"); }
    void on_update() override { note("update"); }
    void on_late_update() override { note("late"); }
    void on_disable() override { note("disable"); }
    void on_destroy() override { note("destroy"); }
};

class WorldTest : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        type_registry::global()
            .add<recorder>("test_recorder")
            .field("tag_name", &recorder::tag_name);
        recorder::journal = &journal;
    }
    void TearDown() override {
        // Cleared before the base teardown, so hooks fired while the world goes down leave the
        // journal alone.
        recorder::journal = nullptr;
        world_test::TearDown();
    }
    std::vector<std::string> journal;
};

TEST_F(WorldTest, FrameRunsStepsBeforeUpdateAndLateUpdateLast) {
    object& o = w().create("a");
    o.add<recorder>();
    // Awake and enable run inside add(); start waits for the first frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:awake", "r:enable"}));
    journal.clear();
    // 0.05 s of game time holds two whole physics steps of 0.02 s.
    frame_delta = 0.05f;
    step_frames(1);
    // Start comes before the first physics step, not just before the first update. Two steps use
    // 0.04 s of the 0.05 s, and the remaining 0.01 s is too short for a third.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"r:start", "r:fixed", "r:fixed", "r:update", "r:late"}));
}

TEST_F(WorldTest, StartWaitsUntilTheCreatorHasSetFields) {
    object& tmpl = w().create("pf_thing");
    tmpl.add<recorder>().tag_name = "t";
    journal.clear();
    object* copy = w().instantiate(tmpl, vec3(1, 2, 3), identity_quat());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "pf_thing");
    copy->get<recorder>()->tag_name = "copy";
    // The template's own entries were cleared, so these two come from the copy. They read "t"
    // because the fields were copied before awake ran, and the rename came after.
    EXPECT_EQ(journal, (std::vector<std::string>{"t:awake", "t:enable"}));
    journal.clear();
    frame_delta = 0.01f;  // no physics step this frame
    step_frames(1);
    EXPECT_EQ(journal[0], "t:start");  // the template's own first frame
    // The rename made after instantiate() is in place by the time start runs.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "copy:start"), journal.end());
    EXPECT_EQ(copy->transform().position(), vec3(1, 2, 3));
}

TEST_F(WorldTest, CopyOfInactiveTemplateStaysInactiveAndRefsFollowTheCopy) {
    struct holder : component {
        ref<object> child;
    };
    type_registry::global().add<holder>("test_holder").field("child", &holder::child);
    object& tmpl = w().create("pf");
    object& kid = w().create("kid", &tmpl);
    tmpl.add<holder>().child = ref<object>(kid);
    tmpl.set_active(false);
    object* copy = w().instantiate(tmpl);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->active_self());
    // The template's reference pointed at its own kid; in the copy it must lead to the copied kid,
    // or both would share one child.
    EXPECT_EQ(copy->get<holder>()->child.get(), copy->find_child("kid"));
}

TEST_F(WorldTest, AHealthCheckCountsReferencesToObjectsOutsideTheWorld) {
    struct holder : component {
        ref<object> target;
        std::vector<ref<object>> more;
    };
    type_registry::global()
        .add<holder>("test_ref_holder")
        .field("target", &holder::target)
        .field("more", &holder::more);
    object& a = w().create("a");
    object& b = w().create("b");
    b.set_active(false);
    auto& h = a.add<holder>();
    h.target = ref<object>(b);
    h.more = {ref<object>(a), ref<object>(b)};
    // Neither an inactive target nor a reference to the holder's own object counts as dead.
    EXPECT_EQ(w().references_to_dead_objects(), 0u);
    // An object of a second world is alive, so a reference to it is not empty, yet it does not
    // belong to the world being checked.
    engine::world elsewhere;
    h.more.push_back(ref<object>(elsewhere.create("stray")));
    EXPECT_EQ(w().references_to_dead_objects(), 1u);
    h.more.pop_back();
    // Both target and the second entry of more point at b, so two references turn empty here.
    w().destroy(&b);  // a destroyed target reads as empty at once: nothing to count
    EXPECT_EQ(w().references_to_dead_objects(), 0u);
}

TEST_F(WorldTest, DestroyEmptiesRefsAndFindsAtOnceButMemoryLivesToFrameEnd) {
    object& o = w().create("victim");
    object& child = w().create("kid", &o);
    recorder& r = child.add<recorder>();
    ref<object> ro(o);
    ref<recorder> rr(r);
    journal.clear();
    w().destroy(&o);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rr);
    EXPECT_EQ(w().find("victim"), nullptr);
    EXPECT_EQ(w().find("kid"), nullptr);
    // The hooks of a child run within destroy() on its parent, and disable comes before destroy.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:disable", "r:destroy"}));
    // Code still holding the pointer may read it until the frame ends.
    EXPECT_EQ(r.owner().name, "kid");
    journal.clear();
    step_frames(2);
    // The recorder had not started when it was destroyed, and it must not start now. From here on
    // r points at freed memory and must not be read.
    EXPECT_TRUE(journal.empty());
    w().destroy(ro.get());  // an empty ref does nothing
}

TEST_F(WorldTest, DeactivationDisablesAndReactivationEnablesWithoutSecondAwake) {
    object& o = w().create("a");
    o.add<recorder>();
    step_frames(1);
    journal.clear();
    o.set_active(false);
    step_frames(1);
    o.set_active(true);
    step_frames(1);
    std::erase(journal, "r:fixed");  // whether a physics step falls in a frame is not the point
    // Start is missing as well as awake: it ran in the first frame and is not repeated. The frame
    // spent inactive adds nothing.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:disable", "r:enable", "r:update", "r:late"}));
}

TEST_F(WorldTest, ExceptionInOneCallbackLeavesTheOthersRunning) {
    struct thrower : component {
        void on_update() override { throw std::runtime_error("boom"); }
    };
    expect_error("boom");
    // The throwing component is created first, so an exception that escaped its update could keep
    // the good one from being reached.
    w().create("bad").add<thrower>();
    w().create("good").add<recorder>();
    journal.clear();
    step_frames(1);
    EXPECT_TRUE(logged_containing("boom"));
    EXPECT_NE(std::find(journal.begin(), journal.end(), "r:update"), journal.end());
}

TEST_F(WorldTest, FindsFollowTheirRules) {
    // root
    //   a (inactive)
    //     b
    //   c
    //     b  (tag t)
    //     d
    //       b
    object& root = w().create("root");
    object& a = w().create("a", &root);
    w().create("b", &a);
    object& c = w().create("c", &root);
    object& cb = w().create("b", &c);
    cb.tag = "t";
    object& d = w().create("d", &c);
    object& db = w().create("b", &d);
    db.tag = "t";
    a.set_active(false);

    // The b under a comes first in the hierarchy but is inactive through its parent, so the search
    // goes on to the one under c.
    EXPECT_EQ(w().find("b"), &cb);      // the active one, hierarchy order
    EXPECT_EQ(w().find("a"), nullptr);  // inactive
    EXPECT_EQ(w().find("root/c/d/b"), &db);
    EXPECT_EQ(w().find("c/d/b"), &db);              // a path may start below the roots
    EXPECT_EQ(w().find("/c"), nullptr);             // anchored paths start at a root
    EXPECT_EQ(root.find_child("a/b"), a.child(0));  // child paths see inactive objects
    EXPECT_EQ(root.find_child("a/x"), nullptr);
    EXPECT_EQ(w().find_all_with_tag("t"), (std::vector<object*>{&cb, &db}));
    a.set_active(true);
    // With a active again, its b is back in front of the one under c.
    EXPECT_EQ(w().find("b"), a.child(0));
}

TEST_F(WorldTest, ComponentLookupsInChildrenAndParents) {
    object& root = w().create("root");
    object& off = w().create("off", &root);
    object& on = w().create("on", &root);
    recorder& in_off = off.add<recorder>();
    recorder& in_on = on.add<recorder>();
    off.set_active(false);
    EXPECT_EQ(root.get_in_children<recorder>(), &in_on);
    // With inactive objects included, "off" wins because it is the earlier child.
    EXPECT_EQ(root.get_in_children<recorder>(true), &in_off);
    EXPECT_EQ(root.get_all_in_children<recorder>(true).size(), 2u);
    EXPECT_EQ(w().create("leaf", &on).get_in_parent<recorder>(), &in_on);
}

TEST_F(WorldTest, ReparentingKeepsWorldOrLocalPose) {
    object& p = w().create("p");
    p.transform().set_position(vec3(10, 0, 0));
    p.transform().set_rotation(euler(0, 90, 0));
    object& c = w().create("c");
    c.transform().set_position(vec3(1, 2, 3));
    // By default the world pose is kept, so the local pose must change to make up for p's move and
    // turn.
    c.set_parent(&p);
    EXPECT_NEAR(glm::distance(c.transform().position(), vec3(1, 2, 3)), 0.0f, 1e-5f);
    object& k = w().create("k");
    k.transform().set_position(vec3(0, 0, 1));
    k.set_parent(&p, false);
    // Here the local pose is kept: (0, 0, 1) turned 90 degrees about y is (1, 0, 0), and p's
    // position adds 10.
    EXPECT_NEAR(glm::distance(k.transform().position(), vec3(11, 0, 0)), 0.0f, 1e-5f);
    // k was attached after c, so it starts out as the second child.
    k.set_as_first_sibling();
    EXPECT_EQ(p.child(0), &k);
}

TEST_F(WorldTest, WritingAWholeLocalPoseMovesTheSubtreeOnlyWhenItChanges) {
    object& p = w().create("p");
    object& c = w().create("c");
    c.set_parent(&p, false);
    c.transform().set_local_position(vec3(0, 0, 1));
    p.transform().set_local(vec3(5, 0, 0), euler(0, 90, 0), vec3(2));
    // The scale makes (0, 0, 1) into (0, 0, 2), the turn makes that (2, 0, 0), and the parent's
    // position gives (7, 0, 0).
    EXPECT_NEAR(glm::distance(c.transform().position(), vec3(7, 0, 0)), 0.0f, 1e-5f);
    // The count is shared by all transforms, so no other transform may be written between the two
    // readings.
    const auto before = transform::change_count();
    p.transform().set_local(vec3(5, 0, 0), euler(0, 90, 0), vec3(2));
    EXPECT_EQ(transform::change_count(), before);
    p.transform().set_local(vec3(5, 0, 0), euler(0, 0, 0), vec3(1));
    EXPECT_NEAR(glm::distance(c.transform().position(), vec3(5, 0, 1)), 0.0f, 1e-5f);
}

TEST_F(WorldTest, AWorldRotationReadAloneStillFollowsLaterMovesAbove) {
    object& root = w().create("root");
    object& mid = w().create("mid");
    object& leaf = w().create("leaf");
    mid.set_parent(&root, false);
    leaf.set_parent(&mid, false);
    leaf.transform().set_local_position(vec3(0, 0, 1));
    auto expect_pose = [&](const vec3& position, const quat& rotation) {
        // Rotation is read before position on purpose: reading the position first could refresh
        // the matrix and hide a stale rotation.
        EXPECT_NEAR(angle(leaf.transform().rotation(), rotation), 0.0f, 1e-3f);
        EXPECT_NEAR(glm::distance(leaf.transform().position(), position), 0.0f, 1e-5f);
    };
    // Rotations read before any position, so the matrices are still stale when the
    // parents move.
    EXPECT_NEAR(angle(leaf.transform().rotation(), identity_quat()), 0.0f, 1e-3f);
    root.transform().set_local_rotation(euler(0, 90, 0));
    expect_pose(vec3(1, 0, 0), euler(0, 90, 0));
    EXPECT_NEAR(angle(mid.transform().rotation(), euler(0, 90, 0)), 0.0f, 1e-3f);
    // The turn of -90 degrees cancels the root's 90, so the leaf is back at (0, 0, 1) without
    // rotation.
    mid.transform().set_local_rotation(euler(0, -90, 0));
    expect_pose(vec3(0, 0, 1), identity_quat());
    EXPECT_NEAR(angle(leaf.transform().rotation(), identity_quat()), 0.0f, 1e-3f);
    object& other = w().create("other");
    other.transform().set_local_rotation(euler(0, 180, 0));
    // mid keeps its local -90 degrees, and 180 - 90 = 90, so the leaf ends up where it was after
    // the first turn.
    mid.set_parent(&other, false);
    expect_pose(vec3(1, 0, 0), euler(0, 90, 0));
}

TEST_F(WorldTest, CachedWorldValuesMatchAFreshChainThroughWritesAndReparenting) {
    // A small forest moved, turned, scaled and re-parented at random, its world values read at
    // random depths between the changes. Every read must equal, bit for bit, what a chain of
    // new transforms with the same local values derives, having cached nothing.
    std::mt19937 rng(11);
    // n must not be 0, because it is the divisor.
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    auto any = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    std::vector<object*> nodes;
    for (std::size_t i = 0; i < 12; ++i) {
        // The test of i comes first so that pick(0) is not reached. Later nodes get a parent about
        // three times in four, and only an earlier node, so no cycle can arise.
        object* parent = i > 0 && pick(4) != 0 ? nodes[pick(i)] : nullptr;
        // Half the nodes get their parent on creation and half afterwards, so both ways of
        // attaching are covered.
        if (pick(2) == 0) {
            nodes.push_back(&w().create("n" + std::to_string(i), parent));
        } else {
            nodes.push_back(&w().create("n" + std::to_string(i)));
            nodes.back()->set_parent(parent, false);
        }
    }
    // Copies o and all its ancestors as new objects and returns the copy of o. For root/a/b the
    // list holds b, a, root and is walked backwards, so each copy has its parent ready when it is
    // created.
    auto fresh_chain = [&](const object& o) {
        std::vector<const object*> chain;
        for (const object* p = &o; p; p = p->parent()) chain.push_back(p);
        object* copy = nullptr;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            copy = &w().create("copy", copy);
            copy->transform().copy_local_from((*it)->transform());
        }
        return copy;
    };
    int reads = 0;
    for (int step = 0; step < 400; ++step) {
        object& o = *nodes[pick(nodes.size())];
        transform& t = o.transform();
        // Of seven equally likely values, 0 to 2 write, 3 re-parents and 4 to 6 read, so 400 steps
        // give about 171 reads.
        switch (pick(7)) {
            case 0:
                t.set_local_position(vec3(any(-3, 3), any(-3, 3), any(-3, 3)));
                break;
            case 1:
                t.set_local_rotation(euler(any(-180, 180), any(-180, 180), any(-180, 180)));
                break;
            case 2:
                t.set_local_scale(vec3(any(0.5f, 2), any(0.5f, 2), any(0.5f, 2)));
                break;
            case 3: {
                object* to = pick(5) == 0 ? nullptr : nodes[pick(nodes.size())];
                // A node must not go under itself or one of its descendants, as that would close a
                // loop; such a draw changes nothing. The last argument picks at random between
                // keeping the world and the local pose.
                if (to != &o && !(to && to->is_child_of(o))) o.set_parent(to, pick(2) == 0);
                break;
            }
            default: {
                // Rotation alone first at times, so the matrix is stale while it is fresh.
                object* copy = fresh_chain(o);
                const quat r = t.rotation(), fr = copy->transform().rotation();
                // Exact comparison instead of a tolerance: both sides derive from the same local
                // values, so even a tiny difference means that a cached value was out of date.
                EXPECT_TRUE(r.w == fr.w && r.x == fr.x && r.y == fr.y && r.z == fr.z) << step;
                if (pick(2) == 0) {
                    EXPECT_TRUE(t.local_to_world() == copy->transform().local_to_world()) << step;
                }
                ++reads;
                while (copy->parent()) copy = copy->parent();
                // The loop has climbed to the root of the copied chain, so destroying it removes
                // the whole chain; destroying the copy of o alone would leave its ancestors
                // behind.
                w().destroy(copy);
            }
        }
    }
    // Guards against a run that passes because it hardly compared anything.
    EXPECT_GT(reads, 100);
}

TEST_F(WorldTest, ActivityFollowsEveryAncestorThroughSwitchesAndReparenting) {
    // A forest switched on and off and re-parented at random, under active and inactive
    // parents alike. After every change each object is active in the hierarchy exactly when it
    // and all its ancestors are active, and its component has heard "enable" and "disable" in
    // turn, ending on its object's state.
    std::mt19937 rng(7);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    std::vector<object*> nodes;
    std::vector<recorder*> recs;
    for (std::size_t i = 0; i < 14; ++i) {
        object* parent = i > 0 && pick(4) != 0 ? nodes[pick(i)] : nullptr;
        nodes.push_back(&w().create("n" + std::to_string(i), parent));
        recs.push_back(&nodes.back()->add<recorder>());
        // The name is set after add(), so the enable on creation was recorded as "r:enable" and
        // matches no node below. That is why enabled can start as all true without the first step
        // reporting a second enable.
        recs.back()->tag_name = nodes.back()->name;
    }
    step_frames(1);
    // Works out the answer by walking all the way up from the object, relying on no stored state
    // but each object's own switch.
    auto expected = [](const object& o) {
        for (const object* p = &o; p; p = p->parent())
            if (!p->active_self()) return false;
        return true;
    };
    std::vector<bool> enabled(nodes.size(), true);
    for (int step = 0; step < 300; ++step) {
        object& o = *nodes[pick(nodes.size())];
        if (pick(2) == 0) {
            o.set_active(!o.active_self());
        } else {
            object* to = pick(5) == 0 ? nullptr : nodes[pick(nodes.size())];
            if (to != &o && !(to && to->is_child_of(o))) o.set_parent(to, pick(2) == 0);
        }
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            ASSERT_EQ(nodes[i]->active_in_hierarchy(), expected(*nodes[i]))
                << nodes[i]->name << " at step " << step;
            // The journal is scanned once per node and compared by whole string, so n1 does not
            // pick up the entries of n10.
            for (const std::string& e : journal) {
                if (e == nodes[i]->name + ":enable") {
                    // An enable is valid only after a disable; a repeated one means that a
                    // component was told of a change that did not happen.
                    ASSERT_FALSE(enabled[i]) << e << " twice, step " << step;
                    enabled[i] = true;
                } else if (e == nodes[i]->name + ":disable") {
                    ASSERT_TRUE(enabled[i]) << e << " twice, step " << step;
                    enabled[i] = false;
                }
            }
            ASSERT_EQ(enabled[i], expected(*nodes[i])) << nodes[i]->name << " at step " << step;
        }
        // Cleared only after the last node has been checked, since each of them reads the same
        // entries.
        journal.clear();
    }
}

TEST_F(WorldTest, DisabledComponentGetsNoFrames) {
    object& o = w().create("a");
    recorder& r = o.add<recorder>();
    journal.clear();
    r.set_enabled(false);
    step_frames(3);
    // The component was disabled before its first frame, so not even start is recorded.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:disable"}));
}

}  // namespace
}  // namespace engine
