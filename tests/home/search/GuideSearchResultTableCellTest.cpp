/*
 * Checks how a search result cell turns one row of data into a time text, label positions and a
 * total height. The time text is tested through a static function, while the layout tests load the
 * cell from its registered interface and fill it. Expected texts go through the same shared
 * formatters as the app code, and expected heights are built from the label sizes the loaded cell
 * starts with, so neither is fixed to a locale or font.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "home/search/GuideSearchResultTableCell.h"
#include "platform/kit/InterfaceRegistry.h"
#include "platform/kit/Label.h"
#include "support/ScreenFixture.h"
#include "ui/KTDateUtils.h"
#include "ui/StyledText.h"

namespace {

using kestroval::GuideSearchResultTableCell;
using kestroval::KTDateUtils;

class GuideSearchResultTableCellTest : public support::ScreenFixture {
 protected:
  // Registration comes first, so the name can be found by the load that follows. The cell is taken
  // as the first object of the loaded interface, and the cast gives null if that object is another
  // type.
  static std::shared_ptr<GuideSearchResultTableCell> loadCell() {
    GuideSearchResultTableCell::registerInterface();
    auto loaded = platform::InterfaceRegistry::shared().loadInterfaceNamed(GuideSearchResultTableCell::kInterfaceName);
    return std::dynamic_pointer_cast<GuideSearchResultTableCell>(loaded->firstObject());
  }
  // The parsed date is dereferenced unchecked, so the text passed in must be one the SQL formatter
  // can read, unlike the "soon" used as an end time below.
  static std::string day(const char* sql) {
    return KTDateUtils::date_time_monthday_formatter().stringFromDate(
        *KTDateUtils::date_time_sql_formatter().dateFromString(sql));
  }
  static std::string time(const char* sql) {
    return KTDateUtils::date_time_ampm_formatter().stringFromDate(
        *KTDateUtils::date_time_sql_formatter().dateFromString(sql));
  }
  static std::string multiDay(const char* sql) {
    return KTDateUtils::date_time_timemultiday_formatter().stringFromDate(
        *KTDateUtils::date_time_sql_formatter().dateFromString(sql));
  }
};

TEST_F(GuideSearchResultTableCellTest, EventTimeTexts) {
  struct Case {
    const char* name;
    const char* start;
    const char* end;
    bool allday;
    std::string expected;
  };
  const char* s = "2014-05-01 09:00:00";
  // Both limits are exclusive. An all-day event of 8 hours drops its times, but one of exactly 7
  // hours (09:00 to 16:00) still shows them. Likewise 25 hours switches to the multi-day format,
  // while exactly 24 hours keeps one day with two times. An end that can't be parsed leaves just
  // the start.
  std::vector<Case> cases = {
      {"all day over 7 hours", s, "2014-05-01 17:00:00", true, day(s) + " (All Day)"},
      {"all day of exactly 7 hours", s, "2014-05-01 16:00:00", true,
       day(s) + " \u2022 " + time(s) + " - " + time("2014-05-01 16:00:00")},
      {"all day over days", s, "2014-05-03 17:00:00", true, day(s) + " - " + day("2014-05-03 17:00:00") + " (All Day)"},
      {"25 hours", s, "2014-05-02 10:00:00", false, multiDay(s) + " - " + multiDay("2014-05-02 10:00:00")},
      {"exactly 24 hours", s, "2014-05-02 09:00:00", false,
       day(s) + " \u2022 " + time(s) + " - " + time("2014-05-02 09:00:00")},
      {"unreadable end", s, "soon", false, day(s) + " \u2022 " + time(s)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Value row = {{"type", "event"}, {"startTime", c.start}, {"endTime", c.end}, {"allday", c.allday ? "1" : "0"}};
    EXPECT_EQ(GuideSearchResultTableCell::formatEventTimes(row), c.expected);
  }
  // A row that isn't an event gives no text at all, even with a start time.
  EXPECT_EQ(GuideSearchResultTableCell::formatEventTimes({{"type", "poi"}, {"startTime", s}}), std::nullopt);
}

TEST_F(GuideSearchResultTableCellTest, HeightAndPlacementTable) {
  const std::string snippet = "meet the <b>robot</b> builders at their booth in the main hall";
  const std::string plain = "meet the robot builders at their booth in the main hall";
  struct Case {
    const char* name;
    platform::Value row;
    bool large;
    double titleY;
    std::optional<double> snippetY;  // none: not checked
    bool withSnippet;
    bool withSubtitle;
  };
  // With a subtitle the title sits at y 3 and the snippet at 54; without one they move to 8 and
  // 33. A row with neither text also uses the title position 8.
  std::vector<Case> cases = {
      {"event with snippet",
       {{"type", "event"}, {"name", "Talk"}, {"startTime", "2014-05-01 09:00:00"}, {"endTime", "2014-05-01 10:00:00"},
        {"snippet", snippet}},
       false, 3, 54, true, true},
      {"event with snippet, large", 
       {{"type", "event"}, {"name", "Talk"}, {"startTime", "2014-05-01 09:00:00"}, {"endTime", "2014-05-01 10:00:00"},
        {"snippet", snippet}},
       true, 3, 54, true, true},
      {"poi with snippet and no subtitle", {{"type", "poi"}, {"name", "Booth"}, {"label", ""}, {"snippet", snippet}},
       false, 8, 33, true, false},
      {"map poi: location name, empty snippet",
       {{"type", "poi"}, {"name", "Booth"}, {"label", ""}, {"locName", "Hall A"}, {"snippet", ""}}, false, 3,
       std::nullopt, false, true},
      {"neither subtitle nor snippet", {{"type", "web"}, {"name", "Page"}, {"snippet", ""}}, false, 8, std::nullopt,
       false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto cell = loadCell();
    cell->setFrame(platform::Rect(0, 0, 310, 100));
    // These sizes are read before the fill, because the layout may change the frames the expected
    // height is built from.
    double titleHeight = cell->titleLabel()->frame().size.height;
    double subtitleHeight = cell->subtitleLabel()->frame().size.height;
    double containerWidth = cell->snippetResultView()->frame().size.width;
    cell->layoutCellWithDictLargeCellLayout(c.row, c.large);
    // The height is measured on the text without its <b> marks, 10 points narrower than the
    // container, and rounded down to whole points.
    double h = std::floor(kestroval::StyledText::heightWithWidth(c.withSnippet ? plain : "", int(containerWidth - 10)));
    // A snippet adds its height, less 10 in the large layout; a missing one takes 10 away. The
    // subtitle's height plus 5 is left out just when there is a snippet but no subtitle. With
    // neither text the sum is title + 10 - 10 + subtitle + 5.
    double expected = titleHeight + 10 + (c.withSnippet ? h - (c.large ? 10 : 0) : -10) +
                      (c.withSubtitle || !c.withSnippet ? subtitleHeight + 5 : 0);
    EXPECT_EQ(cell->frame().size.height, expected);
    EXPECT_EQ(cell->titleLabel()->frame().origin.y, c.titleY);
    if (c.snippetY) {
      EXPECT_EQ(cell->snippetResultView()->frame().origin.y, *c.snippetY);
    }
    EXPECT_EQ(cell->snippetResultView()->frame().size.height, h);
    EXPECT_TRUE(cell->dividerRow()->isHidden());
    // The label's text still holds the <b> marks. Reading the row here means a new case needs a
    // "snippet" entry, even an empty one.
    EXPECT_EQ(cell->searchResult()->text(), c.row["snippet"].get<std::string>());
  }
}

TEST_F(GuideSearchResultTableCellTest, RefillReplacesTheSnippetViewAndSetsTheAccessibilityLabel) {
  auto cell = loadCell();
  cell->layoutCellWithDict({{"type", "poi"}, {"name", "Booth"}, {"label", "B12"}, {"snippet", "a <b>robot</b>"}});
  // The first snippet view is held so that its superview can be checked after the second fill has
  // replaced it.
  auto first = cell->searchResult();
  cell->layoutCellWithDict({{"type", "poi"}, {"name", "Stand"}, {"label", "B13"}, {"snippet", "no match"}});
  EXPECT_EQ(first->superview(), nullptr);
  EXPECT_EQ(cell->snippetResultView()->subviews().size(), 1u);
  EXPECT_EQ(cell->accessibilityLabel(), "Stand B13 no match");
}

}  // namespace
