#include "platform/foundation/Value.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using platform::Value;

namespace {

struct LenientCase {
  const char* json;
  std::string text;
  int64_t integer;
  double number;
  bool flag;
};

void PrintTo(const LenientCase& c, std::ostream* os) { *os << c.json; }

class LenientValueTest : public ::testing::TestWithParam<LenientCase> {};

TEST_P(LenientValueTest, ReadsTheWayDictionariesDo) {
  const auto& c = GetParam();
  Value v = Value::parse(c.json);
  EXPECT_EQ(platform::stringValue(v), c.text);
  EXPECT_EQ(platform::integerValue(v), c.integer);
  EXPECT_DOUBLE_EQ(platform::doubleValue(v), c.number);
  EXPECT_EQ(platform::boolValue(v), c.flag);
}

INSTANTIATE_TEST_SUITE_P(Cases, LenientValueTest,
                         ::testing::Values(LenientCase{"42", "42", 42, 42.0, true},
                                           LenientCase{"\"42\"", "42", 42, 42.0, true},
                                           LenientCase{"\" -7abc\"", " -7abc", -7, -7.0, true},
                                           LenientCase{"\"true\"", "true", 0, 0.0, true},
                                           LenientCase{"\"false\"", "false", 0, 0.0, false},
                                           LenientCase{"\"YES\"", "YES", 0, 0.0, true},
                                           LenientCase{"\"0\"", "0", 0, 0.0, false},
                                           LenientCase{"\"007\"", "007", 7, 7.0, true},
                                           LenientCase{"true", "1", 1, 1.0, true},
                                           LenientCase{"false", "0", 0, 0.0, false},
                                           LenientCase{"2.5", "2.5", 2, 2.5, true},
                                           LenientCase{"3.0", "3", 3, 3.0, true},
                                           LenientCase{"null", "", 0, 0.0, false},
                                           LenientCase{"[1]", "", 0, 0.0, false},
                                           LenientCase{"\"\"", "", 0, 0.0, false},
                                           LenientCase{"9007199254740993", "9007199254740993",
                                                       9007199254740993LL, 9007199254740992.0, true}));

TEST(ValueTest, AbsentKeysAndNonDictionariesReadAsEmpty) {
  Value dict = {{"a", "5"}, {"n", nullptr}};
  EXPECT_TRUE(platform::hasKey(dict, "n"));
  EXPECT_FALSE(platform::hasNonNull(dict, "n"));
  EXPECT_EQ(platform::integerForKey(dict, "a"), 5);
  EXPECT_EQ(platform::integerForKey(dict, "missing"), 0);
  EXPECT_EQ(platform::stringForKey(dict, "missing"), "");
  Value list = Value::array({1, 2});
  EXPECT_FALSE(platform::hasKey(list, "a"));
  EXPECT_EQ(platform::stringForKey(list, "a"), "");
}

TEST(ValueTest, IntegerTextOverflowSaturates) {
  EXPECT_EQ(platform::parseLeadingInteger("99999999999999999999"), INT64_MAX);
  EXPECT_EQ(platform::parseLeadingInteger("-99999999999999999999"), INT64_MIN);
}

}  // namespace
