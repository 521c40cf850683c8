// The schedule screen and the person's own schedule opened on guides of 1,000, 10,000 and 50,000 events
// (every track, over ten days, so that a day holds a tenth of them; one event in ten on the person's
// schedule): the screen made, shown and
// its first frame drawn; beside the same SQL run bare on fresh connections (for the own schedule its
// items first; the days that hold the listed events, the first day's events, their recorded connections)
// and the texts of the rows on screen (start time, name, end time) drawn in plain labels. Interleaved,
// the ratio beside each side's time.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BareScheduleSQL.h"
#include "CrowdedScheduleGuide.h"
#include "InterleavedRatio.h"
#include "GuideSizes.h"
#include "data/KTMyScheduleItem.h"
#include "data/SQLManager.h"
#include "platform/kit/Screen.h"
#include "schedule/ScheduleTableCell.h"
#include "schedule/ScheduleViewController.h"
#include "ui/CollapsedPickerView.h"
#include "support/ServiceAddress.h"
#include "support/UTCText.h"

namespace {

constexpr int kOwnEveryNth = 10;

struct GuideWithOwnSchedule : bench::CrowdedScheduleGuide {
  explicit GuideWithOwnSchedule(int events) : CrowdedScheduleGuide(events) {
    std::vector<std::shared_ptr<kestroval::KTMyScheduleItem>> items;
    for (int id = kOwnEveryNth; id <= events; id += kOwnEveryNth)
      items.push_back(kestroval::KTMyScheduleItem::initWithInfo(
          {{"event_id", id}, {"guide_id", kGuideId}, {"product_identifier", "bench"}, {"status", 1}}));
    if (!kestroval::SQLManager::sharedSQLManager().saveMyScheduleItems(items)) std::abort();
    // The screen asks the service for seat counts: a closed port on this machine answers at once.
    support::useServiceAt("http://127.0.0.1:1/");
  }
  ~GuideWithOwnSchedule() { support::stopUsingService(); }

  // The day of the event with this id, and the day after, as the stored times write them.
  bench::BareScheduleDay dayOfEvent(int id) const {
    const double start = startOf(id);
    return {support::utcText(start).substr(0, 10), support::utcText(start + 86400).substr(0, 10)};
  }
};

void openSchedule(const kestroval::KTParameters& parameters) {
  auto screen = kestroval::ScheduleViewController::create();
  screen->setupWithParameters(parameters);
  screen->view()->setFrame(platform::Rect(0, 0, 320, 568));
  screen->viewWillAppear(false);
  screen->view()->layoutIfNeeded();
  benchmark::DoNotOptimize(screen->view()->snapshot(1));
  support::pumpMainLoop();
}

// Each event of the crowded guide starts on its own: a row under its own section header.
constexpr double kShownRowHeight =
    kestroval::ScheduleTableCell::kEstimatedHeight + kestroval::ScheduleViewController::kSectionHeaderHeight;

void bareSchedule(const std::string& path, const bench::BareScheduleDay& day, const std::string& appPath, int guideId,
                  const std::vector<int>* onlyIds) {
  std::vector<bench::PlainRow> shown;
  const double listHeight = 568 - kestroval::CollapsedPickerView::kRowHeight;
  benchmark::DoNotOptimize(bench::bareScheduleSQL(path, day, appPath, guideId, onlyIds, &shown,
                                                  bench::rowsShown(listHeight, kShownRowHeight)));
  bench::drawPlainRows(shown, kShownRowHeight);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  platform::Screen::usePhone();
  for (int events : bench::guideSizes(argc, argv, {1000, 10000, 50000})) {
    GuideWithOwnSchedule guide(events);
    const int guideId = bench::CrowdedScheduleGuide::kGuideId;
    const std::string path = kestroval::SQLManager::sharedSQLManager().sqlPath();
    const std::string appPath = kestroval::SQLManager::sharedSQLManager().appSQLPath();
    const int rounds = events >= 50000 ? 9 : 21;
    const bench::BareScheduleDay firstDay = guide.dayOfEvent(1);
    bench::printInterleavedRatio(
        {"schedule screen first frame, " + std::to_string(events) + " events / bare SQL and plain rows", "schedule",
         [] { openSchedule({}); }, "bare SQL and rows",
         [&] { bareSchedule(path, firstDay, appPath, guideId, nullptr); }},
        rounds, 3);
    const bench::BareScheduleDay firstOwnDay = guide.dayOfEvent(kOwnEveryNth);
    bench::printInterleavedRatio(
        {"my schedule first frame, " + std::to_string(events) + " events / bare SQL and plain rows", "my schedule",
         [] { openSchedule({{"filterMode", "has_alert"}}); }, "bare SQL and rows",
         [&] {
           const std::vector<int> ids = bench::bareMyScheduleIds(appPath, guideId);
           bareSchedule(path, firstOwnDay, appPath, guideId, &ids);
         }},
        rounds, 3);
  }
  return 0;
}
