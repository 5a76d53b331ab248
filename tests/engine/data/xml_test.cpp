/*
 * Checks the XML helpers built on pugixml: loading, XPath queries with bound variables, and
 * reading text and attributes with fallbacks. Values reach a query as variables rather than as
 * part of its text, so quotes in them need no escaping and one compiled query can serve many
 * values. Failures do not throw: they give a null node, an empty string or the caller's fallback,
 * and broken queries or documents also log a warning.
 */
#include "engine/data/xml.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

// Five t elements, one of them nested in a group. The uids hold single quotes, a double quote
// (written as an entity) and text that looks like XPath.
constexpr const char* texts_xml = R"(<texts>
  <t uid="greet">Hello</t>
  <t uid="it's">With a quote</t>
  <t uid="both'&quot;">Both quotes</t>
  <t uid="x' or '1'='1">Looks like a query</t>
  <group name="shop"><t uid="price" value=" 12 ">Price</t></group>
</texts>)";

class XmlTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::set_console(false);
        log::set_capture([this](log::level lv, const std::string& m) {
            if (lv >= log::level::warn) warnings.push_back(m);
        });
        // The query cache outlives a test, so it is emptied for the size check to start from zero.
        xml::clear_query_cache();
        ASSERT_TRUE(xml::load(doc, texts_xml, "texts.xml"));
    }
    void TearDown() override {
        log::set_capture(nullptr);
        log::set_console(true);
    }
    // Nodes returned by queries are handles into this document and are valid only while it lives.
    pugi::xml_document doc;
    std::vector<std::string> warnings;
};

TEST_F(XmlTest, BoundVariablesFindUidsWithQuotesInThem) {
    // XPath 1.0 has no escape inside string literals, so a uid with both kinds of quote could not
    // be written into the query directly.
    constexpr const char* q = "/texts//t[@uid=$uid]";
    struct row {
        const char* uid;
        const char* text;
    };
    const row rows[] = {
        {"greet", "Hello"},         {"it's", "With a quote"},
        {"both'\"", "Both quotes"}, {"x' or '1'='1", "Looks like a query"},
        {"price", "Price"},         {"missing", ""},
        {"' or '1'='1", ""},  // a value is never read as query text
    };
    for (const row& r : rows) {
        // A missing uid gives a null node, whose text reads as "", so found and missing rows share
        // one check.
        EXPECT_STREQ(xml::select_node(doc, q, {{"uid", r.uid}}).text().get(), r.text) << r.uid;
        EXPECT_EQ(xml::select_string(doc, "string(/texts//t[@uid=$uid])", {{"uid", r.uid}}),
                  r.text);
    }
    // Seven rows make fourteen calls, but there are two distinct query texts.
    EXPECT_EQ(xml::query_cache_size(), 2u);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(XmlTest, SeveralVariablesAndNodeSetsInDocumentOrder) {
    // Variables are matched by name, so their order in the list does not matter, and the result
    // follows the document rather than the order of the union.
    const pugi::xpath_node_set set =
        xml::select_nodes(doc, "//t[@uid=$a] | //t[@uid=$b] | //t[@uid=$c]",
                          {{"c", "greet"}, {"a", "price"}, {"b", "it's"}});
    ASSERT_EQ(set.size(), 3u);
    EXPECT_STREQ(set[0].node().attribute("uid").value(), "greet");
    EXPECT_STREQ(set[1].node().attribute("uid").value(), "it's");
    EXPECT_STREQ(set[2].node().attribute("uid").value(), "price");
    const pugi::xml_node shop = xml::select_node(doc, "//group[@name=$n]", {{"n", "shop"}});
    // A relative query starts from the given node, here finding the child of the group.
    EXPECT_STREQ(xml::select_node(shop, "t").attribute("uid").value(), "price");
}

TEST_F(XmlTest, BadQueriesReadAsNotFoundAndWarnOnce) {
    const char* bad[] = {
        "//t[@uid=",           // does not parse
        "//t[@uid=$unknown]",  // variable not bound
        "count(//t)",          // a number, not nodes
    };
    for (const char* q : bad) {
        warnings.clear();
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(xml::select_node(doc, q, {{"uid", "greet"}})) << q;
            EXPECT_TRUE(xml::select_nodes(doc, q, {{"uid", "greet"}}).empty()) << q;
        }
        // Six calls on the same bad query, through two functions, share one warning.
        EXPECT_EQ(warnings.size(), 1u) << q;
    }
    EXPECT_EQ(xml::select_string(doc, "//t[", {}), "");
    // A number is a valid result for a string query, though not for a node query.
    EXPECT_EQ(xml::select_string(doc, "count(//t)", {}), "5");
    EXPECT_FALSE(xml::select_node(pugi::xml_node(), "//t"));
}

TEST_F(XmlTest, ChildTextAndAttributes) {
    const pugi::xml_node t = xml::select_node(doc, "//t[@uid='price']");
    EXPECT_EQ(xml::attr(t, "uid"), "price");
    EXPECT_EQ(xml::attr(t, "nope"), "");
    // Blanks around the number are accepted. Text that is no number, and a missing attribute, give
    // the fallback instead.
    EXPECT_EQ(xml::attr_int(t, "value", -1), 12);
    EXPECT_EQ(xml::attr_int(t, "uid", -1), -1);
    EXPECT_EQ(xml::attr_float(t, "nope", 0.5f), 0.5f);
    const pugi::xml_node group = t.parent();
    EXPECT_EQ(xml::child_text(group, "t"), "Price");
    EXPECT_EQ(xml::child_text(group, "none"), "");
    EXPECT_EQ(xml::child_text(pugi::xml_node(), "t"), "");
}

TEST_F(XmlTest, ParseFailureLeavesAnEmptyDocumentAndSaysWhere) {
    pugi::xml_document d;
    EXPECT_FALSE(xml::load(d, "<a>\n  <b></a>", "broken.xml"));
    // pugixml by itself keeps what it parsed before an error; here nothing of it may remain.
    EXPECT_FALSE(d.first_child());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("broken.xml"), std::string::npos);
    EXPECT_NE(warnings[0].find("line 2"), std::string::npos);
}

}  // namespace
}  // namespace engine
