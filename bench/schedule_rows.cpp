// Schedule rows of a 10,000-event guide: 1,000 rows filled and drawn through one reused row, beside the
// same names and end times drawn in one reused plain kit row; and 1,000 events added to and removed from
// the schedule with their reminders.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "RatioReport.h"
#include "data/AppDatabase.h"
#include "data/Event.h"
#include "data/SQLManager.h"
#include "platform/kit/Label.h"
#include "platform/kit/TableViewCell.h"
#include "schedule/OVAttendanceManager.h"
#include "schedule/ScheduleInstaller.h"
#include "schedule/ScheduleTableCell.h"
#include "support/GuideFixture.h"
#include "support/InstalledGuide.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"
#include "support/UTCText.h"
#include "ui/KTDateUtils.h"

namespace {

// Builds a guide on a controlled clock, opens it and runs three timed loops over the same events.
// Each benchmark constructs its own BigGuide ahead of its loop, so writing and loading the guide
// stay out of the figures. The two drawing loops differ only in the cell they fill, which lets
// main set one time against the other. main finds those two by name, so its strings have to follow
// any renaming of the functions.
constexpr int kEvents = 10000;
constexpr int kRows = 1000;

using support::utcText;

// Members are built in this order and destroyed in reverse, so the sandbox is there before the
// clock and guide fixtures and outlives them.
struct BigGuide {
  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  support::GuideFixture guide;
  std::vector<std::shared_ptr<kestroval::Event>> rows;
  BigGuide() {
    auto b = support::installedGuide("bench", 3, "Bench Expo", "UTC");
    for (int t = 1; t <= 4; ++t) b.track({.id = t, .name = "Track " + std::to_string(t)});
    for (int i = 1; i <= kEvents; ++i) {
      // Event 1 starts 4,200 s after the fixture's time and event 10,000 starts 6,003,600 s after
      // it, about 69 days on. A start every 600 s with a length of 1,800 s keeps about three
      // events running at once.
      const double start = time.now() + 3600 + 600.0 * i;
      // The two track ids always differ and wrap within 1 to 4: event 3 gets 4 and 1, event 4 gets
      // 1 and 2.
      b.event({.id = i, .name = "Session number " + std::to_string(i) + " on offline guides",
               .startTime = utcText(start), .endTime = utcText(start + 1800), .tracks = {1 + i % 4, 1 + (i + 1) % 4}});
    }
    b.write();
    kestroval::AppDatabase::prepare(kestroval::LegacyData{});
    kestroval::installSchedule();
    guide.openInstalledGuide("bench", 3);
    auto& sql = kestroval::SQLManager::sharedSQLManager();
    for (int i = 1; i <= kRows; ++i) {
      // Takes every tenth id, 10, 20 up to 10,000, spreading the rows over the whole guide. The
      // result is dereferenced unchecked, so each id asked for must be one written above.
      auto e = sql.getEventWithId(i * (kEvents / kRows));
      // Set before the copy below, so that every stored row carries both flags.
      e->schedulingType = kestroval::kEventWithinDay | kestroval::kEventEndsOnDay;
      rows.push_back(std::make_shared<kestroval::Event>(*e));
    }
  }
};

void ScheduleRowsFilledAndDrawn(benchmark::State& state) {
  BigGuide big;
  auto cell = kestroval::ScheduleTableCell::create();
  for (auto _ : state) {
    for (const auto& e : big.rows) {
      cell->setFrame(platform::Rect(0, 0, 320, kestroval::ScheduleTableCell::heightForEvent(*e, 320)));
      cell->layoutForEvent(e);
      cell->layoutIfNeeded();
      benchmark::DoNotOptimize(cell->snapshot(1));
    }
  }
}
BENCHMARK(ScheduleRowsFilledAndDrawn)->Unit(benchmark::kMillisecond);

void BarePlainRowsDrawn(benchmark::State& state) {
  BigGuide big;
  auto cell = platform::TableViewCell::create(platform::TableViewCellStyle::Subtitle, "plain");
  auto& formatter = kestroval::KTDateUtils::date_time_ampm_formatter();
  for (auto _ : state) {
    for (const auto& e : big.rows) {
      cell->setFrame(platform::Rect(0, 0, 320, 60));
      cell->textLabel()->setText(e->title());
      // The end time is dereferenced directly, which holds because every event was written with
      // one.
      cell->detailTextLabel()->setText(formatter.stringFromDate(*e->endTime));
      cell->layoutIfNeeded();
      benchmark::DoNotOptimize(cell->snapshot(1));
    }
  }
}
BENCHMARK(BarePlainRowsDrawn)->Unit(benchmark::kMillisecond);

void AddAndRemoveItemsWithReminders(benchmark::State& state) {
  BigGuide big;
  auto& manager = kestroval::OVAttendanceManager::sharedManager();
  for (auto _ : state) {
    for (const auto& e : big.rows) manager.attendEventWithNotice(*e, 600);
    // Removing in a second loop means all 1,000 items are on the schedule together before the
    // first one goes.
    for (const auto& e : big.rows) manager.unattendEvent(*e);
  }
}
BENCHMARK(AddAndRemoveItemsWithReminders)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithRatios(argc, argv,
                              {{"1,000 schedule rows / plain kit rows", "ScheduleRowsFilledAndDrawn", "BarePlainRowsDrawn"}});
}
