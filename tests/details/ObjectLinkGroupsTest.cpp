// The links column read into groups: every element checked, a bad one skipped, the rest kept.
#include <gtest/gtest.h>

#include "details/cells/ObjectLinkGroups.h"

namespace {

using kestroval::parseObjectLinkGroups;

// Flattens the parser's answer into one string, so that a table of inputs can be compared with
// short literals: "none" for no answer, an empty string for an answer without groups, otherwise
// each group's title and its link titles, each with a trailing comma. The first test runs this
// over malformed and valid texts; the second reads the links directly, because the string shows no
// optional members.
std::string shape(const char* text) {
  auto groups = parseObjectLinkGroups(text);
  if (!groups) return "none";
  std::string out;
  for (const auto& group : *groups) {
    out += "[" + group.categoryTitle + ":";
    for (const auto& link : group.links) out += link.title + ",";
    out += "]";
  }
  return out;
}

// A missing or numeric group title still keeps the group, under an empty title, while links that
// are not an array drop the whole group.
TEST(ObjectLinkGroups, SkipsWhatHasTheWrongShapeAndKeepsTheRest) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "none"},
      {"not json", "none"},
      {R"({"categoryTitle": "A", "links": []})", "none"},
      {R"("text")", "none"},
      {"[]", ""},
      {R"([{"categoryTitle": "Speakers", "links": [{"kt_url": "k://a", "title": "Ann"}]}])", "[Speakers:Ann,]"},
      {R"([7, {"categoryTitle": "B", "links": [{"kt_url": "k://b", "title": "Bo"}]}])", "[B:Bo,]"},
      {R"([{"categoryTitle": "A", "links": "k://a"}, {"categoryTitle": "B", "links": []}])", "[B:]"},
      {R"([{"categoryTitle": "A", "links": [null, 3, {"title": "no url"}, {"kt_url": 5, "title": "x"},
            {"kt_url": "k://ok", "title": "Ok"}, {"kt_url": "k://t", "title": ["x"]}]}])", "[A:Ok,]"},
      {R"([{"links": [{"kt_url": "k://a", "title": "Untitled group"}]}])", "[:Untitled group,]"},
      {R"([{"categoryTitle": 12, "links": [{"kt_url": "k://a", "title": "A"}]}])", "[:A,]"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(shape(text), expected) << text;
}

TEST(ObjectLinkGroups, OptionalMembersOfTheWrongTypeReadAsAbsent) {
  auto groups = parseObjectLinkGroups(
      R"([{"categoryTitle": "A", "links": [{"kt_url": "k://a", "title": "A", "label": 3, "image": {}, "start": "2026-01-02 10:00:00"}]}])");
  ASSERT_TRUE(groups);
  // at() throws on a missing element, so a link dropped for its bad label fails the test here.
  const auto& link = groups->at(0).links.at(0);
  EXPECT_FALSE(link.label);
  EXPECT_FALSE(link.image);
  EXPECT_EQ(link.start, "2026-01-02 10:00:00");
  EXPECT_FALSE(link.end);
}

}  // namespace
