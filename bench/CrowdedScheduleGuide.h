#pragma once
// An installed, open guide of many events for the schedule's benchmarks: four tracks, events ten minutes
// apart (144 a day), half an hour long, each in one track, in UTC.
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
  static constexpr double kSpacing = 600;
  static constexpr int kGuideId = 3;
  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  support::GuideFixture guide;
  explicit CrowdedScheduleGuide(int events) {
    auto b = support::installedGuide("bench", kGuideId, "Bench Expo", "UTC");
    for (int t = 1; t <= 4; ++t) b.track({.id = t, .name = "Track " + std::to_string(t)});
    for (int i = 1; i <= events; ++i) {
      const double start = time.now() + 3600 + kSpacing * i;
      b.event({.id = i, .name = "Session number " + std::to_string(i) + " on offline guides",
               .startTime = support::utcText(start), .endTime = support::utcText(start + 1800),
               .tracks = {1 + i % 4}});
    }
    b.write();
    kestroval::AppDatabase::prepare(kestroval::LegacyData{});
    kestroval::installSchedule();
    guide.openInstalledGuide("bench", kGuideId);
  }
};

}  // namespace bench
