// Sessions with titles long enough to wrap, in the schedule and in the calendar's day list of the
// Kyoto Mobile Summit as the executable composes it: every text of a row lies inside its row and no two
// texts of the list overlap, from the list's first showing and after scrolling it to its end, on a phone
// and on a tablet. A row made for a list starts narrower than a tablet's list, and its title wraps at the
// width of the row it is drawn in, which is the width its height was measured at.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "KyotoGuide.h"
#include "platform/foundation/TimeZone.h"
#include "platform/kit/Label.h"
#include "platform/kit/TableView.h"
#include "platform/kit/TableViewCell.h"
#include "platform/kit/Touches.h"
#include "platform/kit/Window.h"
#include "schedule/ScheduleViewController.h"
#include "schedule/calendar/CalendarViewController.h"
#include "schedule/calendar/VeskTableView.h"
#include "support/KeptSnapshot.h"
#include "support/composed/ComposedApplication.h"
#include "support/composed/ShownScreen.h"

namespace {

using support::ComposedApplication;

// 21 September 2026, noon in Kyoto: the summit's first day, which holds both sessions retitled below.
constexpr double kKyotoSummitFirstNoon = 1789959600;
const exetest::SessionTitles kLongTitles = {
    {"Security for Mobile Guides",
     "Security for mobile guides: what we learned from a year of offline-first event apps"},
    {"Opening Keynote", "Opening Keynote: why every event guide should work without a network connection"},
};

enum class ListScreen { Schedule, DayList };

struct RowText {
  std::string text;
  platform::Rect rect;  // where its lines are drawn, in the window's coordinates
};

bool isShownUnder(const platform::View& view, const platform::View& top) {
  for (const platform::View* v = &view; v && v != &top; v = v->superview().get()) {
    if (v->isHidden() || v->alpha() <= 0) return false;
  }
  return true;
}

// The labels under a view that a person sees, with where their lines are drawn.
std::vector<RowText> rowTextsIn(const std::shared_ptr<platform::View>& top, const platform::Window& window) {
  std::vector<RowText> texts;
  std::function<void(const std::shared_ptr<platform::View>&)> visit = [&](const std::shared_ptr<platform::View>& view) {
    if (auto label = std::dynamic_pointer_cast<platform::Label>(view);
        label && !label->text().empty() && isShownUnder(*label, *top)) {
      const auto lines = label->textRectForBoundsLimitedToNumberOfLines(label->bounds(), label->numberOfLines());
      texts.push_back({label->text(), label->convertRectToView(lines, &window)});
    }
    for (const auto& sub : view->subviews()) visit(sub);
  };
  if (isShownUnder(*top, *top)) visit(top);
  return texts;
}

std::string describeRect(const platform::Rect& r) {
  std::ostringstream out;
  out << "(" << r.minX() << ", " << r.minY() << " to " << r.maxX() << ", " << r.maxY() << ")";
  return out.str();
}

bool liesInside(const platform::Rect& inner, const platform::Rect& outer) {
  constexpr double kSlack = 0.5;
  return inner.minX() >= outer.minX() - kSlack && inner.maxX() <= outer.maxX() + kSlack &&
         inner.minY() >= outer.minY() - kSlack && inner.maxY() <= outer.maxY() + kSlack;
}

bool textsOverlap(const platform::Rect& a, const platform::Rect& b) {
  constexpr double kSlack = 0.5;
  return a.minX() < b.maxX() - kSlack && b.minX() < a.maxX() - kSlack && a.minY() < b.maxY() - kSlack &&
         b.minY() < a.maxY() - kSlack;
}

class ScheduleLongTitlesJourney : public ::testing::TestWithParam<std::tuple<ComposedApplication::Device, ListScreen>> {
 protected:
  ComposedApplication app{std::get<0>(GetParam())};
  // The long titles met in a checked row so far.
  std::set<std::string> longTitlesSeen;

  ~ScheduleLongTitlesJourney() override { platform::TimeZone::resetLocalTimeZone(); }

  std::string screenName() const { return std::get<1>(GetParam()) == ListScreen::Schedule ? "schedule" : "day-list"; }

  // Opens the list on the summit's first day; its table once it shows the day's first session.
  std::shared_ptr<platform::TableView> openTheList() {
    platform::TimeZone::setLocalTimeZone(*platform::TimeZone::timeZoneWithName("Asia/Tokyo"));
    app.clock().set(kKyotoSummitFirstNoon);
    exetest::openKyotoGuide(app, kLongTitles);
    if (::testing::Test::HasFatalFailure()) return nullptr;
    std::shared_ptr<platform::TableView> table;
    if (std::get<1>(GetParam()) == ListScreen::Schedule) {
      if (!app.openLink("kestroval://guide/103/schedule") || !app.waitForScreen("ScheduleViewController")) return nullptr;
      if (auto screen = support::shownScreenIn<kestroval::ScheduleViewController>(app.window())) table = screen->tableView();
    } else {
      if (!app.openLink("kestroval://guide/103/calendar/") || !app.waitForScreen("CalendarViewController")) return nullptr;
      if (auto screen = support::shownScreenIn<kestroval::CalendarViewController>(app.window())) table = screen->tableView();
    }
    if (!table || !app.waitUntil([&] { return !table->indexPathsForVisibleRows().empty(); })) return nullptr;
    return table;
  }

  // Every text of each row in view lies inside its row, and no two texts of the list overlap.
  void expectTextsApart(const platform::TableView& table, const std::string& when) {
    const auto& window = *app.window();
    std::vector<RowText> all;
    for (const auto& path : table.indexPathsForVisibleRows()) {
      auto cell = table.cellForRowAtIndexPath(path);
      if (!cell) continue;
      const auto row = table.convertRectToView(table.rectForRowAtIndexPath(path), &window);
      for (const auto& text : rowTextsIn(cell, window)) {
        EXPECT_TRUE(liesInside(text.rect, row)) << when << ": \"" << text.text << "\" at " << describeRect(text.rect)
                                            << " leaves its row " << describeRect(row);
        for (const auto& [old, title] : kLongTitles) {
          if (text.text == title) longTitlesSeen.insert(title);
        }
        all.push_back(text);
      }
    }
    for (int section = 0; section < table.numberOfSections(); ++section) {
      if (auto header = table.headerViewForSection(section)) {
        for (const auto& text : rowTextsIn(header, window)) all.push_back(text);
      }
    }
    for (size_t i = 0; i < all.size(); ++i) {
      for (size_t j = i + 1; j < all.size(); ++j) {
        EXPECT_FALSE(textsOverlap(all[i].rect, all[j].rect))
            << when << ": \"" << all[i].text << "\" at " << describeRect(all[i].rect) << " overlaps \"" << all[j].text
            << "\" at " << describeRect(all[j].rect);
      }
    }
  }
};

TEST_P(ScheduleLongTitlesJourney, RowsOfWrappedTitlesHoldTheirTextsFromTheFirstShowingAndAfterScrolling) {
  auto table = openTheList();
  ASSERT_TRUE(table) << app.textsForMessage();
  const std::string picture = screenName() + (app.isTablet() ? "-tablet" : "-phone") + "-long-titles";
  support::keepSnapshot(*app.capture(), picture + ".png");
  expectTextsApart(*table, "first showing");

  // The person drags the list up until it shows its end.
  const auto middle = table->convertPointToView({table->bounds().midX(), table->bounds().midY()}, app.window().get());
  const double distance = table->bounds().size.height / 3;
  for (int drags = 0; drags < 12; ++drags) {
    const double before = table->contentOffset().y;
    platform::Touches::drag(*app.window(), {middle.x, middle.y + distance / 2}, {middle.x, middle.y - distance / 2});
    app.passTime(2);
    expectTextsApart(*table, "scrolled to " + std::to_string(table->contentOffset().y));
    if (table->contentOffset().y <= before + 0.5) break;
  }
  support::keepSnapshot(*app.capture(), picture + "-scrolled.png");
  for (const auto& [old, title] : kLongTitles) EXPECT_TRUE(longTitlesSeen.count(title)) << "never shown: " << title;
}

INSTANTIATE_TEST_SUITE_P(FormFactorsAndLists, ScheduleLongTitlesJourney,
                         ::testing::Combine(::testing::Values(ComposedApplication::Device::Phone,
                                                              ComposedApplication::Device::Tablet),
                                            ::testing::Values(ListScreen::Schedule, ListScreen::DayList)),
                         [](const auto& info) {
                           const bool tablet = std::get<0>(info.param) == ComposedApplication::Device::Tablet;
                           const bool schedule = std::get<1>(info.param) == ListScreen::Schedule;
                           return std::string(tablet ? "Tablet" : "Phone") + (schedule ? "Schedule" : "DayList");
                         });

}  // namespace
