#include "game/core/records.h"

#include <gtest/gtest.h>

#include "engine/data/json_record.h"
// The save code reads the records beside the manager: both headers must go together.
#include "game/core/cs_main.h"

namespace game {
namespace {

// The save and settings files are these records' members in declaration order.
TEST(RecordsTest, WriteTheirMembersInDeclarationOrder) {
    const auto& p = engine::json::field_names<pstats>();
    ASSERT_EQ(p.size(), 26u);
    EXPECT_EQ(p.front(), "mode");
    EXPECT_EQ(p[4], "pname");
    EXPECT_EQ(p.back(), "skills");
    const auto& g = engine::json::field_names<gstats>();
    ASSERT_EQ(g.size(), 24u);
    EXPECT_EQ(g[11], "bequip");
    EXPECT_EQ(g.back(), "kisses");
    EXPECT_EQ(engine::json::field_names<settings>().back(), "achievements");
    EXPECT_EQ(engine::json::to_text(cstats{}), "{}");
    EXPECT_EQ(engine::json::to_text(item_rack{}).substr(0, 14), "{\"items\":[\"0\",");
    const std::string sett = engine::json::to_text(settings{});
    EXPECT_EQ(sett.substr(0, 44), "{\"scheme\":1,\"aratio\":0,\"shadows\":1,\"music\":1");
}

}  // namespace
}  // namespace game
