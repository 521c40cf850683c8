// The schedule screen and the month calendar on a 10,000-event guide: opening the schedule (its days, the
// first day's sections, the first frame) beside the bare day queries and the same rows drawn; scrolling
// one screen of rows beside drawing those rows; marking a month of the calendar beside the bare date
// query.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "CrowdedScheduleGuide.h"
#include "RatioReport.h"
#include "data/AppDatabase.h"
#include "data/Event.h"
#include "data/SQLManager.h"
#include "platform/kit/Screen.h"
#include "platform/kit/TableView.h"
#include "schedule/ScheduleInstaller.h"
#include "schedule/ScheduleTableCell.h"
#include "schedule/ScheduleViewController.h"
#include "schedule/calendar/CalendarViewController.h"
#include "schedule/calendar/VeskLogic.h"
#include "support/GuideFixture.h"
#include "support/InstalledGuide.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"
#include "support/UTCText.h"

namespace {

constexpr int kEvents = 10000;

// 144 events a day over 70 days.
struct CrowdedGuide : bench::CrowdedScheduleGuide {
  CrowdedGuide() : CrowdedScheduleGuide(kEvents) {}
};

const platform::Size kPhone{320, 568};

// Rows of a day drawn through one reused schedule row, as many as fill the height.
void drawRows(const std::vector<kestroval::Event>& events, size_t first, double height) {
  auto cell = kestroval::ScheduleTableCell::create();
  double y = 0;
  for (size_t i = first; i < events.size() && y < height; ++i) {
    auto e = std::make_shared<kestroval::Event>(events[i]);
    const double h = kestroval::ScheduleTableCell::heightForEvent(*e, kPhone.width);
    cell->setFrame(platform::Rect(0, 0, kPhone.width, h));
    cell->layoutForEvent(e);
    cell->layoutIfNeeded();
    benchmark::DoNotOptimize(cell->snapshot(1));
    y += h + kestroval::ScheduleViewController::kSectionHeaderHeight;
  }
}

void ScheduleScreenOpened(benchmark::State& state) {
  CrowdedGuide big;
  for (auto _ : state) {
    auto screen = kestroval::ScheduleViewController::create();
    screen->setupWithParameters({});
    auto view = screen->view();
    view->layoutIfNeeded();
    benchmark::DoNotOptimize(view->snapshot(1));
  }
}
BENCHMARK(ScheduleScreenOpened)->Unit(benchmark::kMillisecond);

void BareDayQueryAndRows(benchmark::State& state) {
  CrowdedGuide big;
  auto& sql = kestroval::SQLManager::sharedSQLManager();
  for (auto _ : state) {
    auto days = sql.getDatesWithTrackId(std::nullopt);
    auto events = sql.getEventsOnDateWithTrackIdAndMyAttendingEvents(days.front(), std::nullopt, false);
    drawRows(events, 0, kPhone.height);
  }
}
BENCHMARK(BareDayQueryAndRows)->Unit(benchmark::kMillisecond);

void ScheduleScrolledOneScreen(benchmark::State& state) {
  CrowdedGuide big;
  auto screen = kestroval::ScheduleViewController::create();
  screen->setupWithParameters({});
  auto view = screen->view();
  view->layoutIfNeeded();
  auto table = screen->tableView();
  double offset = 0;
  for (auto _ : state) {
    offset += table->bounds().size.height;
    if (offset + table->bounds().size.height > table->contentSize().height) offset = 0;
    table->setContentOffset({0, offset});
    table->layoutIfNeeded();
    benchmark::DoNotOptimize(table->snapshot(1));
  }
}
BENCHMARK(ScheduleScrolledOneScreen)->Unit(benchmark::kMillisecond);

void RowsOfOneScreenDrawn(benchmark::State& state) {
  CrowdedGuide big;
  auto& sql = kestroval::SQLManager::sharedSQLManager();
  auto days = sql.getDatesWithTrackId(std::nullopt);
  auto events = sql.getEventsOnDateWithTrackIdAndMyAttendingEvents(days.front(), std::nullopt, false);
  size_t first = 0;
  for (auto _ : state) {
    drawRows(events, first, kPhone.height);
    first = (first + 6) % (events.size() - 10);
  }
}
BENCHMARK(RowsOfOneScreenDrawn)->Unit(benchmark::kMillisecond);

void CalendarMonthMarked(benchmark::State& state) {
  CrowdedGuide big;
  auto calendar = kestroval::CalendarViewController::initWithSelectedDate(platform::Date(big.time.now() + 86400 * 20));
  calendar->setupWithParameters({{"track", "2"}});
  calendar->view()->layoutIfNeeded();
  for (auto _ : state) calendar->reloadData();
}
BENCHMARK(CalendarMonthMarked)->Unit(benchmark::kMillisecond);

void BareMonthDateQuery(benchmark::State& state) {
  CrowdedGuide big;
  auto logic = kestroval::VeskLogic::initForDate(platform::Date(big.time.now() + 86400 * 20));
  auto& sql = kestroval::SQLManager::sharedSQLManager();
  for (auto _ : state) benchmark::DoNotOptimize(sql.getDatesWithTrackIdFromTo(2, logic->fromDate(), logic->toDate()));
}
BENCHMARK(BareMonthDateQuery)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithRatios(
      argc, argv,
      {{"schedule opened / bare day query and rows", "ScheduleScreenOpened", "BareDayQueryAndRows"},
       {"one screen scrolled / its rows drawn", "ScheduleScrolledOneScreen", "RowsOfOneScreenDrawn"},
       {"calendar month marked / bare date query", "CalendarMonthMarked", "BareMonthDateQuery"}});
}
