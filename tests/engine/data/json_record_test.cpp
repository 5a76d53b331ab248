/*
 * Checks the conversion between plain structs and JSON text. A struct lists its members once, in a
 * fields template that hands each name and member to a visitor, and writing, reading, name listing
 * and access by name all rest on that list. Reading works onto an existing object: absent members
 * keep their value, and a member of the wrong type is skipped with a warning while the others are
 * still read. The fixture gathers these warnings, because their number and the member path in them
 * are part of what is checked.
 */
#include "engine/data/json_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "engine/core/log.h"

namespace engine {
namespace {

// Written as its underlying number, so happy appears as 2 in the text.
enum class mood : int { calm = 0, happy = 2 };

struct item {
    std::string id = "none";
    int count = 1;
    template <class V>
    void fields(V& v) {
        v("id", id);
        v("count", count);
    }
    // Needed by the comparisons of held and of whole bags below.
    bool operator==(const item&) const = default;
};

// Members listed out of alphabetical order on purpose: the text must follow this order.
struct save {
    // Mostly distinctive defaults, so a value left alone can be told from one that was reset to
    // zero.
    int mode = 3;
    std::string gfref = "default";
    float money = 0.0f;
    double played = 0.0;
    bool tutorial = true;
    mood feeling = mood::calm;
    std::vector<float> scores;
    std::array<int, 3> slots{7, 8, 9};
    item held;
    std::vector<item> bag;
    // The order of these calls is the order of the written text and of field_names.
    template <class V>
    void fields(V& v) {
        v("mode", mode);
        v("gfref", gfref);
        v("money", money);
        v("played", played);
        v("tutorial", tutorial);
        v("feeling", feeling);
        v("scores", scores);
        v("slots", slots);
        v("held", held);
        v("bag", bag);
    }
};

struct floats {
    std::vector<float> v;
    template <class V>
    void fields(V& vis) {
        vis("v", v);
    }
};

class JsonRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::set_console(false);
        log::set_capture([this](log::level lv, const std::string& m) {
            if (lv >= log::level::warn) warnings.push_back(m);
        });
    }
    void TearDown() override {
        log::set_capture(nullptr);
        log::set_console(true);
    }
    std::vector<std::string> warnings;
};

TEST_F(JsonRecordTest, WritesInDeclarationOrderWithShortestFloats) {
    save s;
    s.mode = 1;
    s.gfref = "Aoi";
    s.money = 0.1f;
    s.played = 12.5;
    s.feeling = mood::happy;
    // JSON has no infinity, so it is written as 0.0 and is the one value here that does not
    // survive reading back.
    s.scores = {1.0f, 0.3f, -2.75f, 1e-7f, std::numeric_limits<float>::infinity()};
    s.held = {"key", 2};
    // The empty braces make a default item, which is why the text ends with "none" and 1.
    s.bag = {{"apple", 3}, {}};
    EXPECT_EQ(json::to_text(s),
              R"({"mode":1,"gfref":"Aoi","money":0.1,"played":12.5,"tutorial":true,)"
              R"("feeling":2,"scores":[1.0,0.3,-2.75,1e-07,0.0],"slots":[7,8,9],)"
              R"("held":{"id":"key","count":2},"bag":[{"id":"apple","count":3},)"
              R"({"id":"none","count":1}]})");
    EXPECT_EQ(json::field_names<save>(),
              (std::vector<std::string>{"mode", "gfref", "money", "played", "tutorial", "feeling",
                                        "scores", "slots", "held", "bag"}));

    save back;
    ASSERT_TRUE(json::from_text(json::to_text(s), back));
    EXPECT_EQ(json::to_text(back), json::to_text(s));
    EXPECT_EQ(back.money, 0.1f);
    EXPECT_EQ(back.bag, s.bag);
    EXPECT_EQ(back.scores[4], 0.0f);
}

TEST_F(JsonRecordTest, FloatsSurviveTheRoundTripBitForBit) {
    floats f, back;
    // Steps through the bit patterns of positive floats, from the smallest denormal (1) to just
    // below infinity (0x7F800000). The step of 0x12345 gives about 28,700 values, and each is
    // added with its negative too.
    for (std::uint32_t bits = 1; bits < 0x7F800000u; bits += 0x00012345u) {
        float x;
        std::memcpy(&x, &bits, sizeof x);
        f.v.push_back(x);
        f.v.push_back(-x);
    }
    f.v.push_back(std::numeric_limits<float>::max());
    f.v.push_back(std::numeric_limits<float>::denorm_min());
    ASSERT_TRUE(json::from_text(json::to_text(f), back));
    ASSERT_EQ(back.v.size(), f.v.size());
    // Compares bits rather than values, and stops at the first mismatch instead of reporting
    // thousands.
    for (std::size_t i = 0; i < f.v.size(); ++i)
        ASSERT_EQ(std::memcmp(&back.v[i], &f.v[i], sizeof(float)), 0) << f.v[i];
}

TEST_F(JsonRecordTest, ReadsOntoDefaultsAndIgnoresUnknownMembers) {
    save s;
    // The 4.0 is accepted for an int because it is a whole number. A null is tolerated for a
    // record and a vector, while the next test shows it refused for a string.
    ASSERT_TRUE(json::from_text(
        R"({"future":{"x":1},"gfref":"Mio","slots":[1],"held":null,"scores":null,"mode":4.0})", s));
    EXPECT_EQ(s.gfref, "Mio");
    EXPECT_EQ(s.mode, 4);
    EXPECT_EQ(s.money, 0.0f);
    EXPECT_TRUE(s.tutorial);
    EXPECT_EQ(s.slots, (std::array<int, 3>{1, 8, 9}));  // the elements present, the rest kept
    EXPECT_EQ(s.held, item{});
    EXPECT_TRUE(s.scores.empty());
    EXPECT_TRUE(warnings.empty());
}

TEST_F(JsonRecordTest, WrongTypesFailAndNameTheMember) {
    struct row {
        const char* text;
        const char* member;
    };
    // The two long integers lie one step outside the range of int, and 1e39 is a valid double but
    // above the largest float, about 3.4e38. Paths in warnings count from zero, so bag[1].count is
    // in the second item.
    const row rows[] = {
        {R"({"mode":"3"})", "mode"},
        {R"({"mode":2.5})", "mode"},
        {R"({"mode":2147483648})", "mode"},
        {R"({"mode":-2147483649})", "mode"},
        {R"({"gfref":null})", "gfref"},
        {R"({"gfref":5})", "gfref"},
        {R"({"tutorial":1})", "tutorial"},
        {R"({"money":1e39})", "money"},
        {R"({"money":"1"})", "money"},
        {R"({"scores":{}})", "scores"},
        {R"({"scores":[1,"x"]})", "scores[1]"},
        {R"({"held":[]})", "held"},
        {R"({"bag":[{"count":1},{"count":true}]})", "bag[1].count"},
        {R"([1,2])", "object"},
    };
    for (const row& r : rows) {
        warnings.clear();
        save s;
        EXPECT_FALSE(json::from_text(r.text, s)) << r.text;
        ASSERT_EQ(warnings.size(), 1u) << r.text;
        EXPECT_NE(warnings[0].find(r.member), std::string::npos) << warnings[0];
    }
    // Partly read: the good members still land, a failed vector keeps what it had.
    save s;
    // The first new item is readable and the second, 5, is not, so the vector as a whole stays as
    // it was.
    s.bag = {{"old", 1}};
    EXPECT_FALSE(json::from_text(R"({"mode":"x","gfref":"kept","bag":[{"id":"new"},5]})", s));
    EXPECT_EQ(s.gfref, "kept");
    EXPECT_EQ(s.bag, (std::vector<item>{{"old", 1}}));

    // Each bad member is named once; a flood of them is counted rather than listed.
    warnings.clear();
    save several;
    EXPECT_FALSE(
        json::from_text(R"({"mode":"x","money":"y","gfref":"kept","slots":[1,"z",3]})", several));
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_NE(warnings[2].find("slots[1]"), std::string::npos) << warnings[2];
    EXPECT_EQ(several.mode, 3);
    EXPECT_EQ(several.gfref, "kept");
    // A fixed array behaves differently from a vector: its good elements are taken one by one, and
    // the failed one keeps its default 8.
    EXPECT_EQ(several.slots, (std::array<int, 3>{1, 8, 3}));
    warnings.clear();
    std::string flood = R"({"bag":[)";
    for (int i = 0; i < 40; ++i) flood += R"({"count":true},)";
    // Turns the comma after the last item into the closing bracket.
    flood.back() = ']';
    flood += "}";
    EXPECT_FALSE(json::from_text(flood, several));
    // Of 40 failures the first named_failures get a line each and one last line counts the rest:
    // 40 less the 24 it reports leaves 16 named.
    ASSERT_EQ(warnings.size(), json::detail::named_failures + 1);
    EXPECT_NE(warnings.back().find("24 more"), std::string::npos) << warnings.back();
}

TEST_F(JsonRecordTest, BrokenTextFailsWithoutThrowing) {
    // 1e999 is well-formed but too large for a double, so it fails as the text is parsed, before
    // any member is touched.
    const char* texts[] = {"", "{", R"({"mode":1,})", "nope", R"({"mode":1e999})"};
    for (const char* t : texts) {
        save s;
        EXPECT_FALSE(json::from_text(t, s)) << t;
        EXPECT_EQ(s.mode, 3);
    }
}

TEST_F(JsonRecordTest, StringsAreWrittenAsValidUtf8) {
    save s;
    // C3 A9 is a valid two-byte character and stays. FF and FE can never occur in UTF-8, and each
    // becomes its own replacement character, EF BF BD.
    s.gfref = "ok \xC3\xA9 bad \xFF\xFE end";
    const std::string text = json::to_text(s);
    save back;
    ASSERT_TRUE(json::from_text(text, back));
    EXPECT_EQ(back.gfref, "ok \xC3\xA9 bad \xEF\xBF\xBD\xEF\xBF\xBD end");
    // A damaged file still loads, with the damage replaced.
    save damaged;
    EXPECT_TRUE(json::from_text("{\"gfref\":\"a\xFF\"}", damaged));
    EXPECT_EQ(damaged.gfref, "a\xEF\xBF\xBD");
}

TEST_F(JsonRecordTest, SingleFieldsByName) {
    save s;
    EXPECT_EQ(json::get_field(s, "slots"), json::ordered_json::parse("[7,8,9]"));
    EXPECT_FALSE(json::get_field(s, "nope"));
    EXPECT_TRUE(json::set_field(s, "money", 2.5));
    EXPECT_EQ(s.money, 2.5f);
    // A refused value leaves the member at 2.5.
    EXPECT_FALSE(json::set_field(s, "money", "lots"));
    EXPECT_FALSE(json::set_field(s, "nope", 1));
    EXPECT_EQ(s.money, 2.5f);
}

}  // namespace
}  // namespace engine
