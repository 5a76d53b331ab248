/*
 * Checks how item texts are taken apart: fields separated by slashes, with the uid first, numbers
 * after it and free text from the fourth field on.
 */
#include "game/core/item_value.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(ItemValueTest, FieldsReadTheirDefaultWhenAbsentAndZeroWhenDamaged) {
    struct field_case {
        const char* value;
        int n;
        int expected;
    } cases[] = {
        {"33011", 1, 100},                              // no quality: the caller's default
        {"33011/80", 1, 80},     {"33011/80", 2, 100},  // no portions
        {"33011/80/2", 2, 2},    {"33011//2", 1, 0},    // empty
        {"33011/x/2", 1, 0},                            // not a number
        {"33011/ 7 /2", 1, 7},                          // spaces around are fine
        {"90900/0/3/a/b", 2, 3}, {"", 1, 100},
        {"0", 2, 100},           {"33011/80", 0, 100},  // the uid is not a numeric field
    };
    // The last argument is returned when field n is not there; a field that is there but empty or
    // no number gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(item_value::field(c.value, c.n, 100), c.expected) << c.value << " #" << c.n;
}

TEST(ItemValueTest, UidCategoryAndTextNeverReadPastTheEnd) {
    EXPECT_EQ(item_value::uid("90900/0/3/hello"), "90900");
    EXPECT_EQ(item_value::uid("903"), "903");
    EXPECT_EQ(item_value::category("9"), "9");
    EXPECT_EQ(item_value::category("90301/40"), "903");
    // The free text keeps its own slashes.
    EXPECT_EQ(item_value::text("90500/0/1/my wish/for you"), "my wish/for you");
    EXPECT_EQ(item_value::text("90500/0/1"), "");
    EXPECT_TRUE(item_value::is_uid("1"));
    EXPECT_TRUE(item_value::is_uid("90001"));
    // A uid is one to five digits, so six digits, a sign or a leading space are refused.
    for (const char* bad : {"", "900011", "9000a", "9']", " 9000", "-1"})
        EXPECT_FALSE(item_value::is_uid(bad)) << bad;
}

}  // namespace
}  // namespace game
