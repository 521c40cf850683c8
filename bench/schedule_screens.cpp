// The schedule screen and the month calendar on a 10,000-event guide, each beside a bare twin of plain
// sqlite3 statements and texts drawn straight with cairo and pango, interleaved: opening the schedule (its
// days, the first day's sections, the first frame) beside the bare day queries and the first screen's
// texts drawn; scrolling one screen of rows beside drawing the next screen's texts; reloading the month
// calendar of every track (its marked days, the selected day's list) beside the bare days query and the
// day's events.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BareScheduleSQL.h"
#include "CrowdedScheduleGuide.h"
#include "InterleavedRatio.h"
#include "PlainPangoRows.h"
#include "data/SQLManager.h"
#include "platform/kit/Screen.h"
#include "platform/kit/TableView.h"
#include "schedule/ScheduleTableCell.h"
#include "schedule/ScheduleViewController.h"
#include "schedule/calendar/CalendarViewController.h"
#include "support/UTCText.h"

namespace {

constexpr int kEvents = 10000;
const platform::Size kPhone{320, 568};
// Each event of the crowded guide starts on its own: a row under its own section header.
constexpr double kShownRowHeight =
    kestroval::ScheduleTableCell::kEstimatedHeight + kestroval::ScheduleViewController::kSectionHeaderHeight;

bench::BareScheduleDay dayAt(double time) {
  return {support::utcText(time).substr(0, 10), support::utcText(time + 86400).substr(0, 10)};
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  platform::Screen::usePhone();
  bench::CrowdedScheduleGuide guide(kEvents);
  const std::string path = kestroval::SQLManager::sharedSQLManager().sqlPath();
  const auto firstDay = dayAt(guide.firstStart);
  const size_t rowsOnScreen = bench::rowsShown(kPhone.height, kShownRowHeight);

  bench::printInterleavedRatio(
      {"schedule opened, " + std::to_string(kEvents) + " events / bare SQL and pango rows", "schedule",
       [] {
         auto screen = kestroval::ScheduleViewController::create();
         screen->setupWithParameters({});
         auto view = screen->view();
         view->layoutIfNeeded();
         benchmark::DoNotOptimize(view->snapshot(1));
       },
       "bare SQL and rows",
       [&] {
         std::vector<bench::PlainRow> shown;
         benchmark::DoNotOptimize(bench::bareScheduleSQL(path, firstDay, "", 0, nullptr, &shown, rowsOnScreen));
         bench::drawRowsWithPango(shown, kShownRowHeight);
       }},
      21, 3);

  // The first day's rows, read bare once: the twin of a scroll draws the texts of the screen scrolled to.
  std::vector<bench::PlainRow> dayRows;
  (void)bench::bareScheduleSQL(path, firstDay, "", 0, nullptr, &dayRows, 1000);
  auto screen = kestroval::ScheduleViewController::create();
  screen->setupWithParameters({});
  screen->view()->layoutIfNeeded();
  auto table = screen->tableView();
  double offset = 0;
  size_t firstRow = 0;
  bench::printInterleavedRatio(
      {"one screen scrolled / its texts drawn with pango", "scroll",
       [&] {
         offset += table->bounds().size.height;
         if (offset + table->bounds().size.height > table->contentSize().height) offset = 0;
         table->setContentOffset({0, offset});
         table->layoutIfNeeded();
         benchmark::DoNotOptimize(table->snapshot(1));
       },
       "pango rows",
       [&] {
         firstRow = firstRow + 2 * rowsOnScreen < dayRows.size() ? firstRow + rowsOnScreen : 0;
         bench::drawRowsWithPango({dayRows.begin() + static_cast<long>(firstRow),
                               dayRows.begin() + static_cast<long>(firstRow + rowsOnScreen)},
                              kShownRowHeight);
       }},
      21, 3);

  // Every track: the month's marks come from the days query over all events. The second day: a whole day
  // of events.
  const double selected = guide.firstStart + 86400 + 3600 * 12;
  auto calendar = kestroval::CalendarViewController::initWithSelectedDate(platform::Date(selected));
  calendar->setupWithParameters({});
  calendar->view()->setFrame(platform::Rect(0, 0, kPhone.width, kPhone.height));
  calendar->view()->layoutIfNeeded();
  const auto selectedDay = dayAt(selected);
  bench::printInterleavedRatio({"calendar month reloaded, every track / bare days query and the day's events", "calendar",
                                [&] { calendar->reloadData(); }, "bare SQL",
                                [&] { benchmark::DoNotOptimize(bench::bareScheduleSQL(path, selectedDay)); }},
                               21, 3);
  return 0;
}
