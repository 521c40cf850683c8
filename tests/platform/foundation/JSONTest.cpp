#include "platform/foundation/JSON.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

using namespace platform;

namespace {

TEST(JSONTest, ReadsDocuments) {
  auto v = parseJSON(R"({"name":"Expo","id":12,"dates":["2024-03-10",null],"ok":true,"ratio":0.5})");
  ASSERT_TRUE(v);
  EXPECT_EQ((*v)["name"], "Expo");
  EXPECT_EQ((*v)["id"], 12);
  EXPECT_TRUE((*v)["dates"][1].is_null());
  EXPECT_EQ(parseJSON(" [1, 2] \n"), Value::parse("[1,2]"));
  EXPECT_EQ(parseJSON("\"caf\xC3\xA9\""), Value("caf\xC3\xA9"));
  EXPECT_EQ(parseJSON(R"("\u00e9\ud83d\ude00")"), Value("\xC3\xA9\xF0\x9F\x98\x80"));
}

TEST(JSONTest, RefusesBadInputWithoutThrowing) {
  for (std::string text : {std::string(""), std::string("{"), std::string("{\"a\":}"), std::string("[1,]"),
                           std::string("nul"), std::string("{} {}"), std::string("<html>"),
                           std::string("\"\xC3\""), std::string("\"\xFF\""), std::string("{'a':1}"),
                           std::string("[1] x"), std::string(100000, '['), std::string("\"\\ud800\"")}) {
    EXPECT_EQ(parseJSON(text), std::nullopt) << text.substr(0, 20);
  }
}

TEST(JSONTest, NestingUpToTheLimitIsRead) {
  std::string text = std::string(kMaxJSONDepth, '[') + std::string(kMaxJSONDepth, ']');
  EXPECT_TRUE(parseJSON(text));
  // Brackets inside texts do not count.
  EXPECT_TRUE(parseJSON("[\"" + std::string(1000, '[') + "\"]"));
}

struct WriteCase {
  const char* json;
  const char* compact;
};

class JSONWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(JSONWriteTest, WritesCompactly) {
  EXPECT_EQ(writeJSON(Value::parse(GetParam().json)), GetParam().compact);
}

INSTANTIATE_TEST_SUITE_P(Cases, JSONWriteTest,
                         ::testing::Values(WriteCase{"3.0", "3"}, WriteCase{"-2.0", "-2"}, WriteCase{"2.5", "2.5"},
                                           WriteCase{"1e3", "1000"}, WriteCase{"[1.0, {\"a\": 4.0}]", "[1,{\"a\":4}]"},
                                           WriteCase{"{\"b\": \"x\", \"a\": null}", "{\"a\":null,\"b\":\"x\"}"},
                                           WriteCase{"\"\\u00e9\"", "\"\xC3\xA9\""},
                                           WriteCase{"12345678901", "12345678901"}));

TEST(JSONTest, WritesNonFiniteAsNullAndRepairsBadText) {
  Value v = Value::array({std::nan(""), INFINITY, 1e300});
  EXPECT_EQ(writeJSON(v), "[null,null,1e+300]");
  EXPECT_EQ(writeJSON(Value("a\xFF" "b")), "\"a\xEF\xBF\xBD" "b\"");
}

TEST(JSONTest, PrettyOutputReadsBack) {
  Value v = Value::parse(R"({"list":[1,2.5,"x"],"nested":{"k":true}})");
  std::string pretty = writeJSON(v, JSONStyle::pretty);
  EXPECT_NE(pretty.find("\n  \"list\": [\n    1,"), std::string::npos) << pretty;
  EXPECT_EQ(parseJSON(pretty), v);
}

}  // namespace
