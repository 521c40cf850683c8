#include "platform/foundation/XMLDictionary.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/TempSandbox.h"

using namespace platform;

namespace {

struct ShapeCase {
  const char* name;
  const char* xml;
  const char* json;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class XMLDictionaryShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(XMLDictionaryShapeTest, Shapes) {
  auto dict = dictionaryFromXML(GetParam().xml);
  ASSERT_TRUE(dict);
  EXPECT_EQ(*dict, Value::parse(GetParam().json)) << dict->dump();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XMLDictionaryShapeTest,
    ::testing::Values(
        ShapeCase{"LeafBecomesTrimmedText", "<g><name>  Expo 2024 \n</name></g>", R"({"name":"Expo 2024"})"},
        ShapeCase{"EmptyLeafIsAbsent", "<g><name></name><city>  \n </city><x/></g>", R"({})"},
        ShapeCase{"RootAttributesArePrefixed", "<guide id=\"12\"><id>34</id></guide>", R"({"_id":"12","id":"34"})"},
        ShapeCase{"RepeatedChildrenBecomeAList", "<g><tag>a</tag><tag>b</tag><tag></tag><tag>c</tag></g>",
                  R"({"tag":["a","b","c"]})"},
        ShapeCase{"ElementWithAttributesIsAStructure", "<g><venue id=\"9\">Hall <name>Main</name></venue></g>",
                  R"({"venue":{"_id":"9","name":"Main","text":"Hall"}})"},
        ShapeCase{"NestedStructures",
                  "<g><venue><street>1 Direct St</street><address><street>2 Nested St</street>"
                  "<city>Springfield</city></address></venue></g>",
                  R"({"venue":{"street":"1 Direct St","address":{"street":"2 Nested St","city":"Springfield"}}})"},
        ShapeCase{"RootTextUnderTextKey", "<reply> done </reply>", R"({"text":"done"})"},
        ShapeCase{"EntitiesAndCData", "<g><name>A &amp; B</name><note><![CDATA[<b>x</b>]]></note></g>",
                  R"({"name":"A & B","note":"<b>x</b>"})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XMLDictionaryTest, GuideSummaryReadsNaturally) {
  const char* summary = R"(<?xml version="1.0" encoding="UTF-8"?>
<guide id="12">
  <id>34</id>
  <name>
     Spring Expo
  </name>
  <startDate>2024-03-10T09:00:00Z</startDate>
  <endDate>2024-03-12T18:00:00</endDate>
  <productIdentifier>com.example.expo</productIdentifier>
  <minAppVersion-iOS>410</minAppVersion-iOS>
  <timeZone>America/New_York</timeZone>
  <venue id="5">
    <name>Convention Center</name>
    <street>1 Main St</street>
    <address><street>2 Side St</street><city>Boston</city><state>MA</state><zipcode>02110</zipcode></address>
  </venue>
</guide>)";
  auto dict = dictionaryFromXML(summary);
  ASSERT_TRUE(dict);
  EXPECT_EQ(integerForKey(*dict, "_id"), 12);
  EXPECT_EQ(integerForKey(*dict, "id"), 34);
  EXPECT_EQ(stringForKey(*dict, "name"), "Spring Expo");
  EXPECT_EQ(integerForKey(*dict, "minAppVersion-iOS"), 410);
  EXPECT_EQ(stringForKey(*dict, "timeZone"), "America/New_York");
  const Value& venue = (*dict)["venue"];
  EXPECT_EQ(integerForKey(venue, "_id"), 5);
  EXPECT_EQ(stringForKey(venue, "street"), "1 Main St");
  EXPECT_EQ(stringForKey(venue["address"], "zipcode"), "02110");
  EXPECT_FALSE(hasKey(venue, "text"));
}

TEST(XMLDictionaryTest, MalformedOrRefusedDocumentsGiveNone) {
  XMLError error;
  EXPECT_EQ(dictionaryFromXML("<guide><name>x</guide>", &error), std::nullopt);
  EXPECT_EQ(error.message, "mismatched tag");
  EXPECT_EQ(dictionaryFromXML("<!DOCTYPE g [<!ENTITY e \"x\">]><g><name>&e;</name></g>", &error), std::nullopt);
  EXPECT_EQ(error.message, "document type declarations are not allowed");
  EXPECT_EQ(dictionaryFromXML("{\"name\":\"json\"}"), std::nullopt);
}

// What a reader builds from a document (a tree of values, its copies, its destruction) follows its
// nesting: a document nested past the limit is refused, in a child process so that a stack overflow
// would show as a crash instead of taking the test program down.
TEST(XMLDictionaryTest, DocumentsNestedPastTheLimitAreRefused) {
  auto nested = [](int depth) {
    std::string document;
    for (int i = 0; i < depth; ++i) document += "<v>";
    document += "x";
    for (int i = 0; i < depth; ++i) document += "</v>";
    return document;
  };
  EXPECT_TRUE(dictionaryFromXML(nested(kMaxXMLDepth)));
  XMLError error;
  EXPECT_EQ(dictionaryFromXML(nested(kMaxXMLDepth + 1), &error), std::nullopt);
  EXPECT_EQ(error.message, "elements nested deeper than " + std::to_string(kMaxXMLDepth));
  // Other threads of the test program may hold locks: the child starts afresh.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto deep = dictionaryFromXML(nested(200000));
        ::_exit(deep ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

TEST(XMLDictionaryTest, ReadsFiles) {
  support::TempSandbox sandbox;
  auto path = sandbox.documents() / "summary.xml";
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << "<g><name>From file</name></g>";
  auto dict = dictionaryFromXMLFile(path);
  ASSERT_TRUE(dict);
  EXPECT_EQ(stringForKey(*dict, "name"), "From file");
  XMLError error;
  EXPECT_EQ(dictionaryFromXMLFile(sandbox.documents() / "missing.xml", &error), std::nullopt);
  EXPECT_EQ(error.message, "cannot read missing.xml");
  std::ofstream(path, std::ios::trunc).flush();
  EXPECT_EQ(dictionaryFromXMLFile(path), std::nullopt);
}

}  // namespace
