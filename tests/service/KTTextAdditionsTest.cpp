#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <nlohmann/json.hpp>
#include <set>

#include "service/KTAdditions.h"

using platform::Value;

namespace {

TEST(KTTextAdditions, AffirmativeWordsOnlyWholeAndIgnoringCase) {
  struct Case {
    const char* text;
    bool yes;
  };
  const Case cases[] = {{"YES", true},  {"True", true},  {"1", true},     {"y", true},     {"T", true},
                        {"yes ", false}, {" yes", false}, {"ok", false},   {"0", false},    {"", false},
                        {"no", false},  {"yess", false}, {"true1", false}, {"11", false}, {"f", false}};
  for (const auto& c : cases) EXPECT_EQ(kestroval::isAffirmativeString(c.text), c.yes) << '"' << c.text << '"';
}

TEST(KTTextAdditions, PrependHTTPSMakesHttpsAddresses) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"//cdn.example.test/a.jpg", "https://cdn.example.test/a.jpg"},
      {"https://cdn.example.test/a.jpg", "https://cdn.example.test/a.jpg"},
      {"http://cdn.example.test/a.jpg", "https://cdn.example.test/a.jpg"},
  };
  for (const auto& c : cases) EXPECT_EQ(kestroval::prependHTTPS(c.text), c.expected) << c.text;
}

TEST(KTTextAdditions, DecodeUrlTurnsPlusIntoSpaceAndRefusesBadEscapes) {
  struct Case {
    const char* text;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"a+b", "a b"},
      {"a%2Bb", "a+b"},  // an escaped plus stays a plus
      {"caf%C3%A9+au+lait", "caf\u00e9 au lait"},
      {"%E2%80%A2", "\u2022"},
      {"plain", "plain"},
      {"", ""},
      {"%C3", std::nullopt},      // cut-off UTF-8 sequence
      {"%FF%FE", std::nullopt},   // bytes that are never UTF-8
      {"%ZZ", std::nullopt},      // not an escape
      {"100%", std::nullopt},     // truncated escape
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kestroval::decodeUrl(c.text), c.expected) << c.text;
    EXPECT_EQ(kestroval::stringByURLDecodingString(c.text), c.expected) << c.text;
  }
}

TEST(KTTextAdditions, UrlEncodingEscapesDelimitersAndKeepsUnreserved) {
  const std::string reserved = "!*'\"();:@&=+$,/?%#[] ";
  std::string encoded = kestroval::stringByURLEncodingString(reserved);
  EXPECT_EQ(encoded, "%21%2A%27%22%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%20");
  EXPECT_EQ(kestroval::urlEncodeUsingEncoding("Az09-._~"), "Az09-._~");
  EXPECT_EQ(kestroval::urlEncodeUsingEncoding("\u00e9<"), "%C3%A9%3C");
  // What is encoded decodes back to the same text.
  EXPECT_EQ(kestroval::decodeUrl(encoded), reserved);
}

TEST(KTTextAdditions, ScriptsDecideKoreanAndJapanese) {
  struct Case {
    const char* text;
    bool korean;
    bool japanese;
  };
  const Case cases[] = {
      {"\ud55c\uad6d", true, false},                // Hangul syllables
      {"Kim \u1100", true, false},                   // a Hangul jamo among Latin letters
      {"\u3072\u3089\u304c\u306a", false, true},     // Hiragana
      {"\u30ab\u30bf\u30ab\u30ca", false, true},     // Katakana
      {"\uff76", false, true},                       // half-width Katakana
      {"\u5c71\u7530", false, true},                 // Han
      {"\U00020000", false, true},                   // Han outside the basic plane
      {"Smith", false, false},
      {"\u30fc", false, false},                      // the prolonged sound mark belongs to no one script
      {"", false, false},
      {"Lee \ud55c \u5c71", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kestroval::isKorean(c.text), c.korean) << c.text;
    EXPECT_EQ(kestroval::isJapanese(c.text), c.japanese) << c.text;
  }
}

TEST(KTTextAdditions, TrimmingTakesWhiteSpaceAndLineEndsFromBothEnds) {
  EXPECT_EQ(kestroval::stringByTrimmingWhiteSpaceCharacters("\r\n\t a  b \u2028\n"), "a  b");
  EXPECT_EQ(kestroval::stringByTrimmingWhiteSpaceCharacters(" \n "), "");
  std::vector<std::string> lines{" BEGIN:VCARD\r", "N:Doe;Jane ", "", "\tEND"};
  EXPECT_EQ(kestroval::stringArrayWithTrimmedWhitespace(lines),
            (std::vector<std::string>{"BEGIN:VCARD", "N:Doe;Jane", "", "END"}));
}

TEST(KTTextAdditions, UUIDStringsAreCanonicalAndFresh) {
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    std::string id = kestroval::UUIDString();
    ASSERT_EQ(id.size(), 36u) << id;
    for (size_t k = 0; k < id.size(); ++k) {
      char ch = id[k];
      if (k == 8 || k == 13 || k == 18 || k == 23) {
        EXPECT_EQ(ch, '-') << id;
      } else {
        EXPECT_TRUE((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F')) << id;
      }
    }
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 20u);
}

TEST(KTListAdditions, NullsRemovedAtEveryDepth) {
  struct Case {
    Value input;
    Value expected;
  };
  const Case cases[] = {
      {Value::parse(R"({"a": null, "b": [null, null, 1], "c": {"d": null}})"), Value::parse(R"({"b": [1], "c": {}})")},
      {Value::parse(R"({"x": [{"y": null, "z": [null, {"w": null}]}], "n": 0, "s": "", "f": false})"),
       Value::parse(R"({"x": [{"z": [{}]}], "n": 0, "s": "", "f": false})")},
      {Value::object(), Value::object()},
  };
  for (const auto& c : cases) EXPECT_EQ(kestroval::dictionaryByRemovingNulls(c.input), c.expected) << c.input.dump();
  EXPECT_EQ(kestroval::arrayByRemovingNulls(Value::parse(R"([null, [null, 1], {"a": null}, null, 2])")),
            Value::parse(R"([[1], {}, 2])"));
  // Not a dictionary or list: an empty one of the asked kind rather than a crash.
  EXPECT_EQ(kestroval::dictionaryByRemovingNulls(Value("text")), Value::object());
  EXPECT_EQ(kestroval::arrayByRemovingNulls(Value()), Value::array());
}

TEST(KTListAdditions, EnqueueAppendsAtTheEnd) {
  Value list = Value::array({1});
  kestroval::enqueue(list, 2);
  kestroval::enqueue(list, Value{{"k", "v"}});
  EXPECT_EQ(list, Value::parse(R"([1, 2, {"k": "v"}])"));
  Value none;
  kestroval::enqueue(none, "first");
  EXPECT_EQ(none, Value::array({"first"}));
}

TEST(KTDeviceAdditions, FullModelNameIsTheMachineField) {
  utsname name{};
  ASSERT_EQ(uname(&name), 0);
  EXPECT_EQ(kestroval::fullModelName(), name.machine);
  EXPECT_FALSE(kestroval::fullModelName().empty());
}

}  // namespace
