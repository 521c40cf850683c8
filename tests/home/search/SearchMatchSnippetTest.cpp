/*
 * Checks how a search result row tells the reader why it was found. One function puts bold tags
 * around typed words in a text, another turns the index's three dots at either end into an
 * ellipsis character, and a third applies both to a whole row. That third one leaves the wording
 * alone when the name or snippet already shows the match, and otherwise puts the matching track,
 * category or label ahead of the snippet. The expectations sit in tables of input and output, so a
 * new rule is covered by adding an entry.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "home/search/SearchMatchSnippet.h"
#include "support/ScreenFixture.h"

namespace {

using kestroval::markTypedWords;
using kestroval::rowShowingItsMatch;
using kestroval::withEllipsisMark;
using platform::Value;

class SearchMatchSnippetTest : public support::ScreenFixture {};

TEST_F(SearchMatchSnippetTest, TypedWordsAreMarkedWhereAWordStartsWithThem) {
  struct Case {
    const char* text;
    const char* typed;
    const char* marked;
  };
  const Case cases[] = {
      {"Keynotes", "keynote", "<b>Keynote</b>s"},
      {"Keynotes", "KEYNOTES", "<b>Keynotes</b>"},
      // Inside a word is no match: the index matches words by their start.
      {"Deep Keynotes", "note", "Deep Keynotes"},
      {"Design and Data", "d", "<b>D</b>esign and <b>D</b>ata"},
      // Every typed word counts, the longest one where two start alike.
      {"Mobile Design Lab", "lab mob", "<b>Mob</b>ile Design <b>Lab</b>"},
      {"Data Sync", "da dat", "<b>Dat</b>a Sync"},
      // Punctuation separates words, as it does for the index.
      {"Hands-on Workshop", "on", "Hands-<b>on</b> Workshop"},
      {"Café Corner", "café", "<b>Café</b> Corner"},
      {"Anything", "", "Anything"},
      {"Anything", "  - ", "Anything"},
      {"", "key", ""},
  };
  // Case is ignored when matching, but the marked letters are the text's own: typing "KEYNOTES"
  // marks "Keynotes" as it is spelled there.
  for (const auto& c : cases) EXPECT_EQ(markTypedWords(c.text, c.typed), c.marked) << c.text << " / " << c.typed;
}

TEST_F(SearchMatchSnippetTest, AHitFoundByItsTrackSaysSoAheadOfItsSnippet) {
  // The name holds no word starting with "keynote", so the track has to explain the hit. The null
  // category and the empty label must be passed over without trouble.
  Value row = {{"type", "event"},  {"name", "Data Sync Without Tears"}, {"track", "Keynotes"},
               {"category", nullptr}, {"label", ""},                    {"snippet", "How two devices agree..."}};
  Value shown = rowShowingItsMatch(row, "keynote");
  EXPECT_EQ(shown["snippet"], "Track: <b>Keynote</b>s \u2022 How two devices agree\u2026");
  // Nothing else of the row changes.
  shown["snippet"] = row["snippet"];
  // With the old snippet put back, one comparison covers all the other keys, the null and empty
  // ones included.
  EXPECT_EQ(shown, row);
}

TEST_F(SearchMatchSnippetTest, OnlyRowsThatCannotShowWhyTheyMatchedChange) {
  struct Case {
    const char* name;
    Value row;
    const char* typed;
    std::string snippet;
  };
  // A track or category is introduced by its kind, while a label stands alone. The bullet appears
  // only when there is a snippet to separate, so an empty or null one leaves just the reason.
  const Case cases[] = {
      {"snippet marks the match",
       {{"name", "Talk"}, {"track", "Keynotes"}, {"snippet", "a <b>keynote</b> talk"}},
       "keynote",
       "a <b>keynote</b> talk"},
      {"the name shows the match",
       {{"name", "Opening Keynote"}, {"track", "Keynotes"}, {"snippet", "Welcome"}},
       "keynote",
       "Welcome"},
      {"a POI found by its category",
       {{"type", "poi"}, {"name", "Northwind Labs"}, {"category", "Robotics"}, {"label", "Booth 4"}, {"snippet", ""}},
       "robot",
       "Category: <b>Robot</b>ics"},
      {"a POI found by its label",
       {{"type", "poi"}, {"name", "Northwind Labs"}, {"label", "Booth 4"}, {"snippet", "Sensors"}},
       "booth",
       "<b>Booth</b> 4 \u2022 Sensors"},
      {"nothing matches anywhere",
       {{"name", "Talk"}, {"track", "Design"}, {"snippet", "Welcome"}},
       "keynote",
       "Welcome"},
      {"values of other kinds",
       {{"name", 12}, {"track", nullptr}, {"category", 7}, {"snippet", nullptr}},
       "7",
       "Category: <b>7</b>"},
  };
  for (const auto& c : cases) {
    Value shown = rowShowingItsMatch(c.row, c.typed);
    const auto snippet = shown.find("snippet");
    ASSERT_NE(snippet, shown.end()) << c.name;
    // A snippet that is not a string is compared as empty text, because asking the JSON value for
    // a string would throw.
    EXPECT_EQ(snippet->is_string() ? snippet->get<std::string>() : std::string(), c.snippet) << c.name;
  }
  // A value that is not an object has no fields to look at and comes back unchanged.
  EXPECT_EQ(rowShowingItsMatch(Value("not a row"), "x"), Value("not a row"));
}

TEST_F(SearchMatchSnippetTest, TheIndexsCutEndsShowAsOneEllipsis) {
  struct Case {
    const char* snippet;
    const char* shown;
  };
  // A snippet of just three dots is start and end at once and must give one mark, not two. Two
  // dots are not a cut end and stay.
  const Case cases[] = {
      {"...brings together what the community has learned this year, with...",
       "\u2026brings together what the community has learned this year, with\u2026"},
      {"a <b>keynote</b> talk...", "a <b>keynote</b> talk\u2026"},
      {"Part of the summit.", "Part of the summit."},
      {"...", "\u2026"},
      {"..", ".."},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(withEllipsisMark(c.snippet), c.shown) << c.snippet;
    // The name already shows the match, so the only change left for the row function to make is
    // the ellipsis.
    Value row = {{"name", "Opening Keynote"}, {"snippet", c.snippet}};
    EXPECT_EQ(rowShowingItsMatch(row, "keynote")["snippet"], c.shown) << c.snippet;
  }
}

}  // namespace
