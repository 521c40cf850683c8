// The month calendar opened on a guide of 1,000, 10,000 and 50,000 events (every track, ten minutes
// apart, so a day holds 144): the screen made, its month marked, the selected day's list loaded and its
// first frame drawn; beside the same SQL run bare on a fresh connection (the days that hold events, the
// selected day's events, their recorded connections). Interleaved, the ratio beside each side's time.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "CrowdedScheduleGuide.h"
#include "BareScheduleSQL.h"
#include "InterleavedRatio.h"
#include "GuideSizes.h"
#include "data/SQLManager.h"
#include "platform/kit/Screen.h"
#include "schedule/calendar/CalendarViewController.h"
#include "support/UTCText.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  platform::Screen::usePhone();
  for (int events : bench::guideSizes(argc, argv, {1000, 10000, 50000})) {
    bench::CrowdedScheduleGuide guide(events);
    // The second day: a whole day of events.
    const platform::Date selected(guide.time.now() + 86400 + 3600 * 12);
    const std::string path = kestroval::SQLManager::sharedSQLManager().sqlPath();
    const std::string appPath = kestroval::SQLManager::sharedSQLManager().appSQLPath();
    const bench::BareScheduleDay day{support::utcText(selected.timeIntervalSince1970()).substr(0, 10),
                                     support::utcText(selected.timeIntervalSince1970() + 86400).substr(0, 10)};
    bench::printInterleavedRatio(
        {"calendar month first frame, " + std::to_string(events) + " events / bare SQL", "calendar",
         [selected] {
           auto calendar = kestroval::CalendarViewController::initWithSelectedDate(selected);
           calendar->setupWithParameters({});
           calendar->view()->setFrame(platform::Rect(0, 0, 320, 568));
           calendar->view()->layoutIfNeeded();
           benchmark::DoNotOptimize(calendar->view()->snapshot(1));
         },
         "bare SQL", [&] { benchmark::DoNotOptimize(bench::bareScheduleSQL(path, day, appPath, bench::CrowdedScheduleGuide::kGuideId)); }},
        events >= 50000 ? 9 : 21, 3);
  }
  return 0;
}
