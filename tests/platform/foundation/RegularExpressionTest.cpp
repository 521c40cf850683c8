#include "platform/foundation/RegularExpression.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(RegularExpressionTest, WholeTextMatching) {
  RegularExpression email(
      "[a-zA-Z0-9\\+\\.\\_\\%\\-\\+]{1,256}\\@[a-zA-Z0-9][a-zA-Z0-9\\-]{0,64}(\\.[a-zA-Z0-9][a-zA-Z0-9\\-]{0,25})+",
      RegularExpression::caseInsensitive);
  ASSERT_TRUE(email.isValid());
  for (const char* good : {"ann@example.com", "A.B+c%d@mail.Example.org"}) EXPECT_TRUE(email.matchesEntirely(good)) << good;
  for (const char* bad : {"", "ann@", "ann@example", "x ann@example.com", "ann@example.com "}) {
    EXPECT_FALSE(email.matchesEntirely(bad)) << bad;
  }
  EXPECT_TRUE(email.containsMatch("mail ann@example.com now"));
}

TEST(RegularExpressionTest, FirstMatchWithGroupsAndUtf16Ranges) {
  RegularExpression re("<img src=(['\"])([^'\"]*)\\1", RegularExpression::caseInsensitive);
  auto match = re.firstMatch("\xF0\x9F\x98\x80 <IMG SRC='a.png'> <img src=\"b.png\">");
  ASSERT_TRUE(match);
  ASSERT_EQ(match->groups.size(), 3u);
  EXPECT_EQ(match->groups[2], "a.png");
  EXPECT_EQ(match->ranges[0], (TextRange{3, 16}));
  EXPECT_EQ(match->ranges[2], (TextRange{13, 5}));
  EXPECT_EQ(re.allMatches("<img src='1'><img src='2'>").size(), 2u);
  EXPECT_FALSE(re.firstMatch("no images"));
}

TEST(RegularExpressionTest, OptionalGroupThatDidNotTakePart) {
  auto match = RegularExpression("(a)|(b)").firstMatch("b");
  ASSERT_TRUE(match);
  EXPECT_EQ(match->groups[1], "");
  EXPECT_FALSE(match->ranges[1].found());
  EXPECT_EQ(match->groups[2], "b");
}

TEST(RegularExpressionTest, ReplaceAll) {
  EXPECT_EQ(RegularExpression("\\s+").replaceAll("a  b\t\nc", " "), "a b c");
  EXPECT_EQ(RegularExpression("(\\w+)@(\\w+)").replaceAll("x@y and p@q", "$2 at $1"), "y at x and q at p");
  EXPECT_EQ(RegularExpression("z").replaceAll("abc", "-"), "abc");
}

TEST(RegularExpressionTest, InvalidPatternMatchesNothing) {
  RegularExpression bad("(unclosed");
  EXPECT_FALSE(bad.isValid());
  EXPECT_FALSE(bad.matchesEntirely("(unclosed"));
  EXPECT_FALSE(bad.firstMatch("anything"));
  EXPECT_EQ(bad.replaceAll("keep", "x"), "keep");
}

}  // namespace
