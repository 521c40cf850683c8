#include "platform/foundation/Text.h"

#include <gtest/gtest.h>

#include <set>

using namespace platform;

namespace {

struct LengthCase {
  const char* text;
  size_t utf16;
};

class Utf16LengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(Utf16LengthTest, CountsUtf16Units) { EXPECT_EQ(utf16Length(GetParam().text), GetParam().utf16); }

INSTANTIATE_TEST_SUITE_P(Cases, Utf16LengthTest,
                         ::testing::Values(LengthCase{"", 0}, LengthCase{"abc", 3},
                                           LengthCase{"h\xC3\xA9llo", 5},          // precomposed é
                                           LengthCase{"he\xCC\x81llo", 6},         // e + combining acute
                                           LengthCase{"\xF0\x9F\x98\x80", 2},      // 😀
                                           LengthCase{"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 4},  // 👍🏽
                                           LengthCase{"\xE2\x82\xAC", 1}));        // €

TEST(TextTest, SubstringsUseUtf16Positions) {
  std::string text = "a\xF0\x9F\x98\x80" "b\xC3\xA9z";  // a 😀 b é z: units a=0, 😀=1..2, b=3, é=4, z=5
  EXPECT_EQ(substringWithRange(text, {1, 2}), "\xF0\x9F\x98\x80");
  EXPECT_EQ(substringWithRange(text, {3, 2}), "b\xC3\xA9");
  EXPECT_EQ(substringFromIndex(text, 4), "\xC3\xA9z");
  EXPECT_EQ(substringToIndex(text, 1), "a");
  // Clamped, never out of bounds.
  EXPECT_EQ(substringWithRange(text, {5, 100}), "z");
  EXPECT_EQ(substringFromIndex(text, 6), "");
  EXPECT_EQ(substringFromIndex(text, 600), "");
  // A cut through the emoji drops the half character instead of producing broken text.
  EXPECT_EQ(substringToIndex(text, 2), "a");
  EXPECT_EQ(substringFromIndex(text, 2), "b\xC3\xA9z");
}

TEST(TextTest, RangesAreUtf16) {
  std::string text = "\xF0\x9F\x98\x80 caf\xC3\xA9 CAF\xC3\x89";
  EXPECT_EQ(rangeOfString(text, "caf"), (TextRange{3, 3}));
  EXPECT_EQ(rangeOfString(text, "CAF\xC3\x89"), (TextRange{8, 4}));
  EXPECT_FALSE(rangeOfString(text, "tea").found());
  EXPECT_FALSE(rangeOfString(text, "").found());
  EXPECT_EQ(rangeOfStringIgnoringCase(text, "CAF\xC3\x89"), (TextRange{3, 4}));
  // Folding changes length: "ß" matches "SS" and the range covers the original one unit.
  EXPECT_EQ(rangeOfStringIgnoringCase("Stra\xC3\x9F" "e", "SS"), (TextRange{4, 1}));
  EXPECT_TRUE(containsStringIgnoringCase("Hello World", "WORLD"));
  EXPECT_FALSE(containsStringIgnoringCase("Hello", ""));
  EXPECT_TRUE(containsString("Hello", "ell"));
}

TEST(TextTest, Utf8Validation) {
  EXPECT_TRUE(isValidUTF8("caf\xC3\xA9"));
  EXPECT_FALSE(isValidUTF8("caf\xC3"));
  EXPECT_FALSE(isValidUTF8("\xC0\xAF"));          // overlong
  EXPECT_FALSE(isValidUTF8("\xED\xA0\x80"));      // surrogate
  EXPECT_EQ(sanitizedUTF8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(utf8FromUTF16(utf16FromUTF8("\xF0\x9F\x98\x80x")), "\xF0\x9F\x98\x80x");
  EXPECT_EQ(utf8FromCodePoint(0xE9), "\xC3\xA9");
  EXPECT_EQ(utf8FromCodePoint(0xD800), "\xEF\xBF\xBD");
}

TEST(TextTest, Trimming) {
  EXPECT_EQ(trimmingWhitespaceAndNewlines("  \t\n Name \r\n"), "Name");
  EXPECT_EQ(trimmingWhitespaceAndNewlines("\xC2\xA0x\xE2\x80\xA8"), "x");  // no-break space, line separator
  EXPECT_EQ(trimmingWhitespace(" a b \n"), "a b \n");
  EXPECT_EQ(trimmingWhitespaceAndNewlines(" \n "), "");
  EXPECT_EQ(trimmingWhitespaceAndNewlines(""), "");
}

TEST(TextTest, CaseInsensitiveCompare) {
  EXPECT_EQ(caseInsensitiveCompare("abc", "ABC"), 0);
  EXPECT_LT(caseInsensitiveCompare("abc", "ABD"), 0);
  EXPECT_GT(caseInsensitiveCompare("b", "A"), 0);
  EXPECT_TRUE(equalsIgnoringCase("\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89"));
  EXPECT_TRUE(equalsIgnoringCase("STRASSE", "stra\xC3\x9F" "e"));
  EXPECT_FALSE(equalsIgnoringCase("a", "ab"));
  // Order is by code point after folding to lower case: "[" (0x5B) comes before "a" even against "A".
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  for (const auto& c : {Case{"[", "A", -1}, Case{"_x", "Ax", -1}, Case{"Zeta", "alpha", 1}, Case{"", "a", -1},
                        Case{"ab", "AB", 0}, Case{"ab", "A", 1}, Case{"Jun", "jun", 0}, Case{"\xC3\xA9", "E", 1},
                        Case{"E", "\xC3\x89", -1}, Case{"\xC3\x89x", "\xC3\xA9X", 0}}) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(caseInsensitiveCompare(c.a, c.b), c.order);
    EXPECT_EQ(caseInsensitiveCompare(c.b, c.a), -c.order);
  }
}

TEST(TextTest, CaseMapping) {
  EXPECT_EQ(lowercaseString("\xC3\x89" "COLE Abc"), "\xC3\xA9" "cole abc");
  EXPECT_EQ(uppercaseString("stra\xC3\x9F" "e"), "STRASSE");
  EXPECT_EQ(capitalizedString("hello wORLD\tfoo\nbar"), "Hello World\tFoo\nBar");
  EXPECT_EQ(capitalizedString("\xC3\xA9t\xC3\xA9"), "\xC3\x89t\xC3\xA9");
}

TEST(TextTest, PrefixSuffix) {
  EXPECT_TRUE(hasPrefix("kestroval://guide", "kestroval:"));
  EXPECT_FALSE(hasPrefix("abc", ""));  // the platform answers NO for an empty prefix
  EXPECT_FALSE(hasPrefix("ab", "abc"));
  EXPECT_TRUE(hasSuffix("logo.png", ".png"));
  EXPECT_FALSE(hasSuffix("png", ".png"));
  EXPECT_FALSE(hasSuffix("abc", ""));
}

TEST(TextTest, ComponentsAndReplacing) {
  using V = std::vector<std::string>;
  EXPECT_EQ(componentsSeparatedByString("a,,b", ","), (V{"a", "", "b"}));
  EXPECT_EQ(componentsSeparatedByString("", ","), (V{""}));
  EXPECT_EQ(componentsSeparatedByString("a::b::", "::"), (V{"a", "b", ""}));
  EXPECT_EQ(componentsSeparatedByString("abc", ""), (V{"abc"}));
  EXPECT_EQ(componentsJoinedByString({"a", "b", "c"}, ", "), "a, b, c");
  EXPECT_EQ(componentsJoinedByString({}, ", "), "");
  EXPECT_EQ(stringByReplacingOccurrences("9:00 AM-10:00 AM", ":00", ""), "9 AM-10 AM");
  EXPECT_EQ(stringByReplacingOccurrences("aaa", "aa", "b"), "ba");
  EXPECT_EQ(stringByReplacingOccurrences("abc", "", "x"), "abc");
}

struct EncodeCase {
  const char* text;
  const char* unreserved;
  const char* forAddress;
};

class PercentEncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(PercentEncodeTest, EncodesBothForms) {
  EXPECT_EQ(percentEncodeUnreserved(GetParam().text), GetParam().unreserved);
  EXPECT_EQ(percentEncodeForAddress(GetParam().text), GetParam().forAddress);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PercentEncodeTest,
    ::testing::Values(EncodeCase{"AZaz09-._~", "AZaz09-._~", "AZaz09-._~"},
                      EncodeCase{"a b", "a%20b", "a%20b"},
                      EncodeCase{"!*'();:@&=+$,/?#", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%23",
                                 "!*'();:@&=+$,/?#"},
                      EncodeCase{"\"%[]<>{}|\\^`", "%22%25%5B%5D%3C%3E%7B%7D%7C%5C%5E%60",
                                 "%22%25%5B%5D%3C%3E%7B%7D%7C%5C%5E%60"},
                      EncodeCase{"caf\xC3\xA9", "caf%C3%A9", "caf%C3%A9"},
                      EncodeCase{"\xF0\x9F\x98\x80", "%F0%9F%98%80", "%F0%9F%98%80"},
                      EncodeCase{"", "", ""}));

struct DecodeCase {
  const char* text;
  std::optional<std::string> decoded;
};

class PercentDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(PercentDecodeTest, DecodesOrRefuses) { EXPECT_EQ(percentDecode(GetParam().text), GetParam().decoded); }

INSTANTIATE_TEST_SUITE_P(Cases, PercentDecodeTest,
                         ::testing::Values(DecodeCase{"a%20b", "a b"}, DecodeCase{"a+b", "a+b"},
                                           DecodeCase{"%25", "%"}, DecodeCase{"%2B", "+"},
                                           DecodeCase{"caf%c3%a9", "caf\xC3\xA9"}, DecodeCase{"", ""},
                                           DecodeCase{"%G1", std::nullopt}, DecodeCase{"%4", std::nullopt},
                                           DecodeCase{"abc%", std::nullopt}, DecodeCase{"%%", std::nullopt},
                                           DecodeCase{"%C3", std::nullopt},      // truncated UTF-8
                                           DecodeCase{"%FF%FE", std::nullopt}),  // never UTF-8
                         [](const auto& info) { return "case" + std::to_string(info.index); });

struct EntityCase {
  const char* text;
  const char* unescaped;
};

class HTMLEntityTest : public ::testing::TestWithParam<EntityCase> {};

TEST_P(HTMLEntityTest, Unescapes) { EXPECT_EQ(unescapeHTMLEntities(GetParam().text), GetParam().unescaped); }

// Escaped text reads back as it was, whatever it holds, and never closes a tag or an attribute.
TEST(HTMLEscapeTest, SpecialCharactersBecomeEntitiesAndReadBack) {
  const std::string text = "a<b> & \"c\" 'd' &amp; caf\u00e9";
  const std::string escaped = escapeHTMLSpecialCharacters(text);
  EXPECT_EQ(escaped, "a&lt;b&gt; &amp; &quot;c&quot; &#39;d&#39; &amp;amp; caf\u00e9");
  EXPECT_EQ(unescapeHTMLEntities(escaped), text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HTMLEntityTest,
    ::testing::Values(EntityCase{"Tom &amp; Jerry", "Tom & Jerry"}, EntityCase{"&lt;b&gt;", "<b>"},
                      EntityCase{"&quot;x&quot; &apos;y&apos;", "\"x\" 'y'"},
                      EntityCase{"a&nbsp;b", "a\xC2\xA0" "b"}, EntityCase{"caf&eacute;", "caf\xC3\xA9"},
                      EntityCase{"&Eacute;&euro;&hearts;&thetasym;", "\xC3\x89\xE2\x82\xAC\xE2\x99\xA5\xCF\x91"},
                      EntityCase{"&#233;&#xE9;&#XE9;", "\xC3\xA9\xC3\xA9\xC3\xA9"},
                      EntityCase{"&#128512;", "\xF0\x9F\x98\x80"},
                      EntityCase{"&unknown; &amp", "&unknown; &amp"}, EntityCase{"AT&T", "AT&T"},
                      EntityCase{"&thetasym;&#x0010FFFF;", "\xCF\x91\xF4\x8F\xBF\xBF"},
                      EntityCase{"&& &amp x;&amp;", "&& &amp x;&"},
                      EntityCase{"&#0; &#xD800; &#x110000; &#12a;", "&#0; &#xD800; &#x110000; &#12a;"},
                      EntityCase{"&AMP;", "&AMP;"},  // names are case-sensitive
                      EntityCase{"&&amp;;", "&&;"}, EntityCase{"&amp;lt;", "&lt;"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(TextTest, UUIDs) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    std::string uuid = newUUIDString();
    ASSERT_EQ(uuid.size(), 36u);
    EXPECT_EQ(uuid[8], '-');
    EXPECT_EQ(uuid[14], '4');
    EXPECT_NE(std::string("89AB").find(uuid[19]), std::string::npos);
    EXPECT_EQ(uuid, uppercaseString(uuid));
    std::string hex = newUUIDHexString();
    ASSERT_EQ(hex.size(), 32u);
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    seen.insert(uuid);
    seen.insert(hex);
  }
  EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
