#pragma once
// An installed, open guide of many events for the schedule's benchmarks: four tracks, the events spread
// evenly over ten days, so that a day holds a tenth of the guide (1,000 events a day in a 10,000-event
// guide), each half an hour long and in one track, in UTC. The first event starts an hour after the
// clock's start unless the caller names another start.
#include <string>

#include "data/AppDatabase.h"
#include "schedule/ScheduleInstaller.h"
#include "support/GuideFixture.h"
#include "support/InstalledGuide.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"
#include "support/UTCText.h"

namespace bench {

struct CrowdedScheduleGuide {
  static constexpr int kDays = 10;
  static constexpr int kGuideId = 3;
  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  support::GuideFixture guide;
  double firstStart = 0;  // the start of event 1
  double spacing = 0;     // seconds from one event's start to the next's

  explicit CrowdedScheduleGuide(int events, double firstStartAfterClock = 3600)
      : firstStart(time.now() + firstStartAfterClock), spacing(86400.0 * kDays / events) {
    auto b = support::installedGuide("bench", kGuideId, "Bench Expo", "UTC");
    for (int t = 1; t <= 4; ++t) b.track({.id = t, .name = "Track " + std::to_string(t)});
    for (int i = 1; i <= events; ++i) {
      const double start = startOf(i);
      b.event({.id = i, .name = "Session number " + std::to_string(i) + " on offline guides",
               .startTime = support::utcText(start), .endTime = support::utcText(start + 1800),
               .tracks = {1 + i % 4}});
    }
    b.write();
    kestroval::AppDatabase::prepare(kestroval::LegacyData{});
    kestroval::installSchedule();
    guide.openInstalledGuide("bench", kGuideId);
  }

  double startOf(int eventId) const { return firstStart + spacing * (eventId - 1); }
};

}  // namespace bench
