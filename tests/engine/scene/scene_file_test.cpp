/*
 * Loads scenes, templates and inline JSON, then checks the objects, fields and references that
 * result, and what is logged and left out when content is bad. SetUp registers two component types
 * under the names the JSON uses; without that, their entries would be unknown types. Scene loads
 * asked of the world take effect only when a frame is stepped. nested() and levels_below() build
 * and measure deep chains for the depth limit.
 */
#include "engine/scene/scene_file.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"

namespace engine {
namespace {

struct test_counter : component {
    int step = 1;
    // Not registered as a field, so it starts at 0 and changes only through f_add.
    int total = 0;
    ref<object> partner;
    ref<test_counter> panel_counter;
    void f_add(int n) { total += n * step; }
};

// Stands in for a button: a click runs its bound call.
struct test_clicker : component {
    // Read from the file as a target and a method, which the registry's method entry ties to a
    // member function.
    bound_call on_click;
    void on_pointer_click(const pointer_event&) override { on_click.invoke(); }
};

class SceneFileTest : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        // The registry is global while SetUp runs for each test, so the same types are registered
        // again and again within one process.
        type_registry::global()
            .add<test_counter>("test_counter")
            .field("step", &test_counter::step)
            .field("partner", &test_counter::partner)
            .field("panel_counter", &test_counter::panel_counter)
            .method("f_add", &test_counter::f_add);
        type_registry::global()
            .add<test_clicker>("test_clicker")
            .field("on_click", &test_clicker::on_click);
        use_content("tests/fixtures/scenes");
    }
};

TEST_F(SceneFileTest, FieldsReferencesAndBoundOperationsComeFromTheFile) {
    ASSERT_TRUE(load_scene("boot"));
    object* rig = w().find("rig");
    ASSERT_NE(rig, nullptr);
    auto* counter = rig->get<test_counter>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->step, 2);
    // References resolve by path, inactive objects included.
    EXPECT_EQ(counter->partner.get(), rig->find_child("panel"));
    ASSERT_TRUE(counter->panel_counter);
    EXPECT_EQ(counter->panel_counter->step, 5);
    EXPECT_EQ(w().scene_settings()["fog"]["end"], 50);

    ASSERT_TRUE(click("rig/button"));
    EXPECT_EQ(counter->total, 6);  // f_add(3) with step 2
}

TEST_F(SceneFileTest, TemplateInstanceTakesOverridesAndKeepsItsInnerReferences) {
    ASSERT_TRUE(load_scene("boot"));
    object* tree = w().find("tree_a");
    ASSERT_NE(tree, nullptr);
    EXPECT_NEAR(tree->transform().position().x, 1.0f, 1e-6f);
    EXPECT_NEAR(tree->transform().euler_angles().y, 90.0f, 1e-3f);
    object* leaf = tree->find_child("leaf");
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->get<test_counter>()->step, 9);
    // An override may add components, whose references start in the instancing file.
    auto counters = leaf->get_all<test_counter>();
    ASSERT_EQ(counters.size(), 2u);
    // counters[0] came with the template and counters[1] from the override. The added one finds
    // "rig", which lies outside the template, because its path is resolved from the scene.
    EXPECT_EQ(counters[1]->partner.get(), w().find("rig"));
    // The copied reference leads to this instance's own leaf.
    EXPECT_EQ(tree->get<test_counter>()->partner.get(), leaf);
    // The template itself is no part of the scene.
    EXPECT_EQ(w().find("pf_tree"), nullptr);
}

TEST_F(SceneFileTest, LoadingASceneKeepsPersistentObjectsAndReplacesTheRest) {
    ASSERT_TRUE(load_scene("boot"));
    object* rig = w().find("rig");
    w().keep_across_loads(*rig);
    ASSERT_TRUE(w().load_scene("level"));
    EXPECT_NE(w().find("tree_a"), nullptr);  // the load happens at the end of the frame
    step_frames(1);
    // Comparing pointers shows that the same object survived, not that a new one with the same
    // name was built.
    EXPECT_EQ(w().find("rig"), rig);
    EXPECT_EQ(w().find("tree_a"), nullptr);
    object* floor = w().find("floor");
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->layer(), 8);
    EXPECT_EQ(w().find_with_tag("tag_floor"), floor);
    EXPECT_TRUE(w().is_scene_loaded("level"));
}

TEST_F(SceneFileTest, AMissingOrDamagedSceneFileIsReportedAsAFailedLoad) {
    expect_error("scenes/gone.json");
    expect_error("scenes/broken.json");
    ASSERT_TRUE(load_scene("boot"));
    EXPECT_TRUE(w().last_scene_load().ok);
    // The good scene comes last, so its result also shows that an earlier failure does not stick.
    for (const std::string name : {"gone", "broken", "level"}) {
        // The request is accepted even for a damaged file; the failure shows only in the result
        // after the frame.
        ASSERT_TRUE(w().load_scene(name));
        step_frames(1);
        const world::scene_load_result& r = w().last_scene_load();
        EXPECT_EQ(r.scene, name);
        EXPECT_EQ(r.file, "scenes/" + name + ".json");
        EXPECT_EQ(r.ok, name == "level") << name;
        // This holds for the failed loads as well: the scene counts as loaded although its file
        // gave nothing usable.
        EXPECT_TRUE(w().is_scene_loaded(name));
    }
}

TEST_F(SceneFileTest, BadContentIsLoggedAndSkipped) {
    expect_error("is not in the scene list");
    // A name outside the scene list is refused at once, unlike a listed scene whose file is
    // missing.
    EXPECT_FALSE(w().load_scene("nowhere"));
    object& o = spawn(R"({"objects": [
        {"name": "x", "components": [{"type": "no_such_type"},
                                     {"type": "test_counter", "step": "many", "nope": 1}]}]})");
    // The unknown component before it did not stop this one from being built, and "many" is no
    // int, so step keeps its default of 1.
    EXPECT_EQ(o.get<test_counter>()->step, 1);
    EXPECT_TRUE(logged_containing("unknown component type 'no_such_type'"));
    EXPECT_TRUE(logged_containing("has no field 'nope'"));
    // Members of the wrong kind read as absent.
    object& odd = spawn(R"({"name": ["x"], "override": {"path": 3},
        "components": [{"type": "test_clicker", "on_click": {"target": 1, "method": []}}]})");
    // An array is no name, so the object gets the default one. The JSON here is a single object
    // without an "objects" list, which spawn accepts too.
    EXPECT_EQ(odd.name, "object");
}

TEST_F(SceneFileTest, TemplatesThatIncludeThemselvesAreLeftOutAndTheRestLoads) {
    expect_error("includes itself");
    object& first = spawn(R"({"objects": [
        {"name": "before"},
        {"template": "templates/pf_self"},
        {"template": "templates/pf_ping"},
        {"name": "after"}]})");
    EXPECT_EQ(first.name, "before");
    object* self = w().find("pf_self");
    ASSERT_NE(self, nullptr);
    // The template is built once and only its inner copy of itself is dropped, leaving "branch" as
    // the sole child.
    ASSERT_EQ(self->children().size(), 1u);
    EXPECT_EQ(self->children()[0]->name, "branch");
    // The chain is cut where a template repeats, not at its start: ping holds pong, pong keeps its
    // ball, and only the second ping is missing.
    EXPECT_NE(w().find("pf_ping/pf_pong/ball"), nullptr);
    EXPECT_EQ(w().find("pf_ping/pf_pong/pf_ping"), nullptr);
    EXPECT_NE(w().find("after"), nullptr);
    EXPECT_TRUE(logged_containing("templates/pf_self.json includes itself"));
    EXPECT_TRUE(logged_containing(
        "templates/pf_ping.json -> templates/pf_pong.json -> templates/pf_ping.json"));
}

// `levels` objects "n1", "n2", ..., each the only child of the one before; the innermost
// holds `inner` as its child when given.
std::string nested(int levels, const std::string& inner = "") {
    std::string text;
    for (int i = 1; i <= levels; ++i)
        text += R"({"name": "n)" + std::to_string(i) + R"(", "children": [)";
    text += inner;
    for (int i = 1; i <= levels; ++i) text += "]}";
    return text;
}

// Counts the object itself as level 1 and follows first children only, which is enough for chains
// where each object has one child.
int levels_below(const object& o) {
    int n = 1;
    for (const object* p = &o; !p->children().empty(); p = p->children().front()) ++n;
    return n;
}

TEST_F(SceneFileTest, ObjectsNestedPastTheBoundAreLeftOutAndTheRestLoads) {
    expect_error("levels deep");
    object& chain = spawn(R"({"objects": [)" + nested(3000) + R"(, {"name": "after"}]})");
    EXPECT_EQ(levels_below(chain), scene_file::max_depth);
    EXPECT_NE(w().find("after"), nullptr);
    // n64 is the deepest object kept; the message names it because its children are the ones left
    // out.
    EXPECT_TRUE(logged_containing("spawn: 'n64' is nested 64 levels deep"));

    // A template counts with its own levels: pf_tree is two deep.
    const struct {
        // With a limit of 64 the rows are 62 + 2 = 64, which just fits, and 63 + 2 = 65, which
        // does not.
        int above;
        bool built;
    } rows[] = {{scene_file::max_depth - 2, true}, {scene_file::max_depth - 1, false}};
    for (const auto& r : rows) {
        object& o = spawn(nested(r.above, R"({"template": "templates/pf_tree"})"));
        // A template that does not fit is left out whole, so the chain ends at the objects above
        // it and not at the limit with half a template.
        EXPECT_EQ(levels_below(o), r.built ? scene_file::max_depth : r.above) << r.above;
    }
    EXPECT_TRUE(logged_containing("template 'templates/pf_tree' (2 levels) would nest 65"));
}

}  // namespace
}  // namespace engine
