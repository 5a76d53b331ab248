#include "engine/scene/lookup.h"

#include <gtest/gtest.h>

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

TEST_F(LookupTest, SetActiveSwitchesAnObjectAndIgnoresAMissingOne) {
    object& o = w().create("a");
    const ref<object> r(o);
    set_active(r, false);
    EXPECT_FALSE(o.active_self());
    set_active(&o, true);
    EXPECT_TRUE(o.active_self());
    w().destroy(&o);
    set_active(r, false);  // gone: nothing to switch, nothing thrown
    set_active(static_cast<object*>(nullptr), false);
    EXPECT_FALSE(r);
}

}  // namespace
}  // namespace engine
