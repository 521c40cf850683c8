#include "app/routing/KTURL.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

using kestroval::KTParameters;
using kestroval::KTURL;

namespace {

struct LinkCase {
  const char* text;
  std::vector<std::string> components;
  KTParameters params;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.text; }

class KTURLTableTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(KTURLTableTest, SplitsPathAndQueryAsThePlatformDoes) {
  const LinkCase& c = GetParam();
  auto url = KTURL::URLWithString(c.text);
  ASSERT_TRUE(url) << c.text;
  EXPECT_EQ(url->pathComponents(), c.components) << c.text;
  EXPECT_EQ(url->queryParams(), c.params) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Links, KTURLTableTest,
    ::testing::Values(
        // The plus reads as a space; the item id is absent when the query carries the id.
        LinkCase{"kestroval://guide/12/event/?id=12&title=My+Talk", {"/", "12", "event"}, {{"id", "12"}, {"title", "My Talk"}}},
        LinkCase{"kestroval://guide/12/event/34", {"/", "12", "event", "34"}, {}},
        // A later key replaces an earlier one.
        LinkCase{"kestroval://guide/1/maps/?title=Maps&title=Hall+B", {"/", "1", "maps"}, {{"title", "Hall B"}}},
        // Everything after the first "=" is the value.
        LinkCase{"kestroval://guide/1/web/?dataSource=page.html?a=1&b=2", {"/", "1", "web"},
                 {{"dataSource", "page.html?a=1"}, {"b", "2"}}},
        LinkCase{"kestroval://guide/1/web/?q=a=b=c", {"/", "1", "web"}, {{"q", "a=b=c"}}},
        // A piece without "=" and a piece ending in "=" both give the empty text.
        LinkCase{"kestroval://guide/1/schedule?flag&empty=", {"/", "1", "schedule"}, {{"flag", ""}, {"empty", ""}}},
        // An escaped plus survives as "+", a bare one is a space, an escaped percent is "%".
        LinkCase{"kestroval://guide/1/notes?a=1%2B1&b=1+1&c=50%25", {"/", "1", "notes"},
                 {{"a", "1+1"}, {"b", "1 1"}, {"c", "50%"}}},
        LinkCase{"kestroval://guide/12/schedule?title=Day%201", {"/", "12", "schedule"}, {{"title", "Day 1"}}},
        // Empty path words and a trailing "/" add no component.
        LinkCase{"kestroval://guide//12///schedule/", {"/", "12", "schedule"}, {}},
        LinkCase{"kestroval://scanner/", {"/"}, {}},
        LinkCase{"kestroval://guide", {}, {}},
        // A bad escape costs only its own text: the rest of the link and of the query still parse.
        LinkCase{"kestroval://guide/12/schedule?title=100%&id=7", {"/", "12", "schedule"}, {{"title", "100%"}, {"id", "7"}}},
        LinkCase{"kestroval://guide/12/schedule?a=%zz&b=2", {"/", "12", "schedule"}, {{"a", "%zz"}, {"b", "2"}}},
        LinkCase{"kestroval://guide/12/schedule?a=%4&b=2", {"/", "12", "schedule"}, {{"a", "%4"}, {"b", "2"}}},
        // Escapes that are no UTF-8: the key drops its piece, the value is kept as written.
        LinkCase{"kestroval://guide/12/schedule?%FF=1&b=2", {"/", "12", "schedule"}, {{"b", "2"}}},
        LinkCase{"kestroval://guide/12/schedule?a=%FF+x&b=2", {"/", "12", "schedule"}, {{"a", "%FF x"}, {"b", "2"}}}));

TEST(KTURLTest, ComponentsPastTheEndAreAbsent) {
  auto url = KTURL::URLWithString("kestroval://guide/12/poi/?id=5");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->host(), "guide");
  EXPECT_EQ(url->componentAtIndex(1), "12");
  EXPECT_EQ(url->componentAtIndex(2), "poi");
  EXPECT_EQ(url->componentAtIndex(3), std::nullopt);
  EXPECT_EQ(url->componentAtIndex(30), std::nullopt);
}

TEST(KTURLTest, ParametersAreSharedByEveryHolderOfTheLink) {
  auto url = KTURL::URLWithString("kestroval://guide/3/maps/?modal=true");
  ASSERT_TRUE(url);
  auto other = url;
  url->queryParams()["outdoor"] = "1";
  url->queryParams().erase("modal");
  EXPECT_EQ(other->queryParams(), (KTParameters{{"outdoor", "1"}}));
}

TEST(KTURLTest, TextThatIsNoAddressGivesNoLink) {
  for (const char* text : {"", "kestroval://guide/12/schedule?title=Day 1", "http://exa mple.com/"})
    EXPECT_FALSE(KTURL::URLWithString(text)) << text;
}

TEST(KTURLTest, SchemeKeepsItsCaseAndTheLinkItsText) {
  auto url = KTURL::URLWithString("KT://guide/1/schedule?x=1");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->scheme(), "KT");
  auto from = KTURL::URLWithNSURL(platform::URL("kestroval://guide/1/schedule?x=%2B"));
  ASSERT_TRUE(from);
  EXPECT_EQ(from->queryParams().at("x"), "+");
}

}  // namespace
