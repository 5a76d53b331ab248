/*
 * Checks helpers that find a component or switch an object through a reference or a plain pointer,
 * either of which may be empty. It also checks a lookup that keeps its answer between calls and
 * must notice when components, parents or the object asked about change. The kept lookups are
 * reused on purpose through one long sequence, so each expectation depends on the changes made
 * before it.
 */
#include "engine/scene/lookup.h"

#include <gtest/gtest.h>

#include "engine/scene/kept_lookup.h"

#include "engine/testing/world_test.h"

namespace engine {
namespace {

struct marker : component {};
struct other : component {};

class LookupTest : public world_test {};

TEST_F(LookupTest, FindsTheComponentOnAnObjectThatIsThere) {
    object& o = w().create("a");
    marker& m = o.add<marker>();
    const ref<object> r(o);
    EXPECT_EQ(component_on<marker>(r), &m);
    EXPECT_EQ(component_on<marker>(&o), &m);
    EXPECT_EQ(component_on<other>(r), nullptr);
}

TEST_F(LookupTest, ReadsNothingThroughAnEmptyOrDestroyedReference) {
    object& o = w().create("a");
    o.add<marker>();
    const ref<object> r(o);
    object* none = nullptr;
    EXPECT_EQ(component_on<marker>(ref<object>{}), nullptr);
    EXPECT_EQ(component_on<marker>(none), nullptr);
    w().destroy(&o);
    EXPECT_EQ(component_on<marker>(r), nullptr);
}

TEST_F(LookupTest, AKeptLookupSeesComponentsComeAndGoAndANewParent) {
    object& a = w().create("a");
    object& b = w().create("b");
    object& o = w().create("o");
    o.set_parent(&a, false);
    marker& on_b = b.add<marker>();
    kept_lookup<marker> up, self;
    // The marker on b does not count, because b is no ancestor of o. This miss must not be kept
    // either: the next question comes after a has gained a marker.
    EXPECT_EQ(up.in_parent(o), nullptr);
    marker& on_a = a.add<marker>();
    EXPECT_EQ(up.in_parent(o), &on_a);
    // The search starts at the object itself, so its own marker now hides the one on its parent.
    marker& own = o.add<marker>();
    EXPECT_EQ(up.in_parent(o), &own);
    EXPECT_EQ(self.on(o), &own);
    // This destroys just the component; o lives on, and the search falls back to the parent's
    // marker.
    w().destroy(&own);
    EXPECT_EQ(up.in_parent(o), &on_a);
    EXPECT_EQ(self.on(o), nullptr);
    o.set_parent(&b, false);
    EXPECT_EQ(up.in_parent(o), &on_b);
    // Asked about another object, it looks again.
    EXPECT_EQ(up.in_parent(a), &on_a);
    // On the object itself it follows the object's own components, the first of the type.
    marker& first = o.add<marker>();
    marker& second = o.add<marker>();
    EXPECT_EQ(self.on(o), &first);
    b.add<other>();
    w().destroy(&first);
    EXPECT_EQ(self.on(o), &second);
    w().destroy(&o);
    object& again = w().create("o");
    EXPECT_EQ(self.on(again), nullptr) << "a new object is another one";
}

TEST_F(LookupTest, SetActiveSwitchesAnObjectAndIgnoresAMissingOne) {
    object& o = w().create("a");
    const ref<object> r(o);
    set_active(r, false);
    EXPECT_FALSE(o.active_self());
    set_active(&o, true);
    EXPECT_TRUE(o.active_self());
    w().destroy(&o);
    set_active(r, false);  // gone: nothing to switch, nothing thrown
    // The cast gives the null a type, so the call takes the pointer form.
    set_active(static_cast<object*>(nullptr), false);
    EXPECT_FALSE(r);
}

}  // namespace
}  // namespace engine
