// The month calendar opened on a guide of 1,000, 10,000 and 50,000 events (every track, over ten days, so
// that a day holds a tenth of them): the screen made, its month marked, the selected day's list loaded and its
// first frame drawn; beside the same SQL run bare on a fresh connection (the days that hold events, the
// selected day's events, their recorded connections and the person's schedule items of them), then the
// month's day numbers and the texts of the list's rows on screen (start time, name, end time) drawn in
// plain labels. Interleaved, the ratio beside each side's time.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "CrowdedScheduleGuide.h"
#include "BareScheduleSQL.h"
#include "InterleavedRatio.h"
#include "GuideSizes.h"
#include "data/SQLManager.h"
#include "platform/graphics/Font.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "platform/kit/View.h"
#include "schedule/ScheduleTableCell.h"
#include "schedule/ScheduleViewController.h"
#include "schedule/calendar/CalendarViewController.h"
#include "schedule/calendar/VeskTableView.h"
#include "schedule/calendar/VeskTileView.h"
#include "support/UTCText.h"

namespace {

// Each event of the crowded guide starts on its own: a row under its own section header.
constexpr double kShownRowHeight =
    kestroval::ScheduleTableCell::kEstimatedHeight + kestroval::ScheduleViewController::kSectionHeaderHeight;

std::shared_ptr<kestroval::CalendarViewController> openCalendar(platform::Date selected) {
  auto calendar = kestroval::CalendarViewController::initWithSelectedDate(selected);
  calendar->setupWithParameters({});
  calendar->view()->setFrame(platform::Rect(0, 0, 320, 568));
  calendar->view()->layoutIfNeeded();
  return calendar;
}

// The bare month: a plain label of each day's number on its tile, six weeks of seven days.
void drawPlainMonth() {
  const platform::Size tile = kestroval::VeskTileView::tileSize();
  auto root = platform::View::create(platform::Rect(0, 0, 320, tile.height * 6));
  for (int day = 0; day < 42; ++day) {
    auto label = platform::Label::create(platform::Rect((day % 7) * tile.width, (day / 7) * tile.height, tile.width,
                                                        tile.height));
    label->setFont(platform::Font::systemFontOfSize(15));
    label->setText(std::to_string(day % 31 + 1));
    root->addSubview(label);
  }
  root->layoutIfNeeded();
  benchmark::DoNotOptimize(root->snapshot(1));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  platform::Screen::usePhone();
  for (int events : bench::guideSizes(argc, argv, {1000, 10000, 50000})) {
    bench::CrowdedScheduleGuide guide(events);
    // The second day: a whole day of events.
    const platform::Date selected(guide.firstStart + 86400 + 3600 * 12);
    const std::string path = kestroval::SQLManager::sharedSQLManager().sqlPath();
    const std::string appPath = kestroval::SQLManager::sharedSQLManager().appSQLPath();
    const bench::BareScheduleDay day{support::utcText(selected.timeIntervalSince1970()).substr(0, 10),
                                     support::utcText(selected.timeIntervalSince1970() + 86400).substr(0, 10)};
    // As many rows as the calendar's list shows under the month.
    const size_t rows = bench::rowsShown(openCalendar(selected)->tableView()->frame().size.height, kShownRowHeight);
    bench::printInterleavedRatio(
        {"calendar month first frame, " + std::to_string(events) + " events / bare SQL, month and rows", "calendar",
         [selected] { benchmark::DoNotOptimize(openCalendar(selected)->view()->snapshot(1)); },
         "bare SQL, month and rows",
         [&] {
           std::vector<bench::PlainRow> shown;
           benchmark::DoNotOptimize(bench::bareScheduleSQL(path, day, appPath, bench::CrowdedScheduleGuide::kGuideId,
                                                           nullptr, &shown, rows));
           drawPlainMonth();
           bench::drawPlainRows(shown, kShownRowHeight);
         }},
        events >= 50000 ? 9 : 21, 3);
  }
  return 0;
}
