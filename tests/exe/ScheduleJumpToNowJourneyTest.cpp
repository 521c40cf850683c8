// The schedule of the Kyoto Mobile Summit, as the executable composes it, opened at noon of one of its
// days: from the first frame it shows, the first row of the group of sessions that has started last is at
// the top of the list, or as near the top as the list's end lets it come, on a phone and on a tablet. A
// tablet's pane gives the schedule its width only after the schedule has moved its list to the current
// time at the window's width, so its rows are measured again; and rows below the group are measured only
// as they come into view. A person who has scrolled keeps the place they scrolled to.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "KyotoGuide.h"
#include "platform/foundation/TimeZone.h"
#include "platform/kit/Label.h"
#include "platform/kit/TableView.h"
#include "platform/kit/Touches.h"
#include "platform/kit/Window.h"
#include "schedule/ScheduleTableHeaderView.h"
#include "schedule/ScheduleViewController.h"
#include "support/KeptSnapshot.h"
#include "support/composed/ComposedApplication.h"
#include "support/composed/ShownScreen.h"

namespace {

using support::ComposedApplication;

// 21 September 2026, noon in Kyoto: the summit's first day, whose all-day group is followed by groups at
// 9:00, 10:00, 11:00 AM, 12:00 PM and later. Noon has just begun the 12:00 PM group.
constexpr double kKyotoNoonOfFirstDay = 1789959600;
constexpr const char* kGroupStartedLast = "12:00 PM";
// Two afternoon titles made longer, so that they wrap in a tablet's pane but not across the tablet's whole
// width: the list below the group is longer at the width it is shown at than at the width it was made at.
const exetest::SessionTitles kWrappingTitles = {
    {"Security for Mobile Guides",
     "Security for mobile guides: what we learned from a year of offline-first event apps"},
    {"Opening Keynote", "Opening Keynote: why every event guide should work without a network connection"},
};

// The first row in view at the top of the list, as a person reads it: the time of its group, its place in
// the group and how far its top lies below the list's top (a group's header may lie above it).
struct RowAtTop {
  std::string group;
  int row = 0;
  double belowTop = 0;
};

std::optional<RowAtTop> rowAtTopOf(kestroval::ScheduleViewController& screen, const platform::Window& window) {
  auto table = screen.tableView();
  const double top = table->convertPointToView(table->bounds().origin, &window).y;
  for (const auto& path : table->indexPathsForVisibleRows()) {
    const auto shown = table->convertRectToView(table->rectForRowAtIndexPath(path), &window);
    if (shown.maxY() <= top + 0.5) continue;
    auto header =
        std::dynamic_pointer_cast<kestroval::ScheduleTableHeaderView>(screen.tableViewViewForHeaderInSection(*table, path.section));
    if (!header) return std::nullopt;
    return RowAtTop{header->timeLabel()->text(), path.row, shown.minY() - top};
  }
  return std::nullopt;
}

class ScheduleJumpToNowJourney : public ::testing::TestWithParam<ComposedApplication::Device> {
 protected:
  ComposedApplication app{GetParam()};
  std::shared_ptr<kestroval::ScheduleViewController> screen;

  ~ScheduleJumpToNowJourney() override { platform::TimeZone::resetLocalTimeZone(); }

  std::string pictureName(const std::string& what) const {
    return std::string("schedule-") + (app.isTablet() ? "tablet" : "phone") + "-at-noon" + what + ".png";
  }

  // Opens the schedule at noon of the summit's first day and draws the first frame it shows.
  void openTheScheduleAtNoon() {
    platform::TimeZone::setLocalTimeZone(*platform::TimeZone::timeZoneWithName("Asia/Tokyo"));
    app.clock().set(kKyotoNoonOfFirstDay);
    exetest::openKyotoGuide(app, kWrappingTitles);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(app.openLink("kestroval://guide/103/schedule")) << app.textsForMessage();
    ASSERT_TRUE(app.waitForScreen("ScheduleViewController")) << app.textsForMessage();
    screen = support::shownScreenIn<kestroval::ScheduleViewController>(app.window());
    ASSERT_TRUE(screen);
    support::keepSnapshot(*app.capture(), pictureName(""));
  }

  // The list's offset puts the first row of the group started last at the top, or as near it as the list
  // goes: on a tablet's tall list the day's last groups cannot all reach the top, and the list then shows
  // its end.
  void expectTheGroupStartedLastAtTheTop(const std::string& when) {
    auto table = screen->tableView();
    std::optional<platform::Rect> firstRow;
    for (int section = 0; section < table->numberOfSections(); ++section) {
      auto header =
          std::dynamic_pointer_cast<kestroval::ScheduleTableHeaderView>(screen->tableViewViewForHeaderInSection(*table, section));
      if (header && header->timeLabel()->text() == kGroupStartedLast) firstRow = table->rectForRowAtIndexPath({section, 0});
    }
    ASSERT_TRUE(firstRow) << "no group starts at " << kGroupStartedLast;
    const double end = table->maximumContentOffset().y;
    const auto atTop = rowAtTopOf(*screen, *app.window());
    ASSERT_TRUE(atTop) << when << "\n" << app.textsForMessage();
    EXPECT_NEAR(table->contentOffset().y, std::min(firstRow->minY(), end), 0.5)
        << when << ": the first row in view is row " << atTop->row << " of the " << atTop->group << " group, "
        << atTop->belowTop << " points below the top; the list ends at " << end << "\n"
        << app.textsForMessage();
    if (firstRow->minY() <= end) {
      EXPECT_EQ(atTop->group, kGroupStartedLast) << when;
      EXPECT_EQ(atTop->row, 0) << when;
    }
  }
};

TEST_P(ScheduleJumpToNowJourney, TheGroupStartedLastIsAtTheTopFromTheFirstFrame) {
  ASSERT_NO_FATAL_FAILURE(openTheScheduleAtNoon());
  expectTheGroupStartedLastAtTheTop("first frame");
  app.passTime(2);
  expectTheGroupStartedLastAtTheTop("settled");
}

TEST_P(ScheduleJumpToNowJourney, APersonWhoScrolledKeepsTheirPlaceWhenTheListIsNarrowed) {
  ASSERT_NO_FATAL_FAILURE(openTheScheduleAtNoon());
  auto table = screen->tableView();
  // The person drags the list down to the morning's first sessions.
  const auto middle = table->convertPointToView({table->bounds().midX(), table->bounds().midY()}, app.window().get());
  for (int drags = 0; drags < 12 && table->contentOffset().y > 0.5; ++drags) {
    platform::Touches::drag(*app.window(), {middle.x, middle.y - 150}, {middle.x, middle.y + 150});
    app.passTime(2);
  }
  ASSERT_NEAR(table->contentOffset().y, 0, 0.5);
  const auto morning = rowAtTopOf(*screen, *app.window());
  ASSERT_TRUE(morning);
  ASSERT_NE(morning->group, kGroupStartedLast);
  // The screen is given a narrower width (as a pane is), so its rows are measured again.
  auto frame = screen->view()->frame();
  frame.size.width -= 100;
  screen->view()->setFrame(frame);
  app.window()->layoutIfNeeded();
  app.passTime(2);
  support::keepSnapshot(*app.capture(), pictureName("-scrolled-then-narrowed"));
  EXPECT_NEAR(table->contentOffset().y, 0, 0.5);
  const auto after = rowAtTopOf(*screen, *app.window());
  ASSERT_TRUE(after);
  EXPECT_EQ(after->group, morning->group);
}

INSTANTIATE_TEST_SUITE_P(FormFactors, ScheduleJumpToNowJourney,
                         ::testing::Values(ComposedApplication::Device::Phone, ComposedApplication::Device::Tablet),
                         [](const auto& info) {
                           return std::string(info.param == ComposedApplication::Device::Tablet ? "Tablet" : "Phone");
                         });

}  // namespace
