// Changing the month calendar's month with the header's arrows on guides of 1,000, 10,000 and 50,000
// events (every track, over ten days that run across the end of a month, so that a day holds a tenth of
// them and the following month opens on a full day), in a window as the application shows the screen:
// every frame timed from its sixtieth of a second passing on the clock (the slide's animation moves in
// it) through the touch, the queued work and the whole screen drawn at the desktop window's scale, and
// the next frame begun a sixtieth of a second after it began, as a display paces them (what runs on
// other threads meanwhile has the time it has in the application). Each
// round goes to the following month and back, a frame for the finger going down, one for it lifting
// (the month changes) and the frames of the slide and a moment after it. Prints, per guide, every frame's
// 50th and 90th percentile and the longest, and the frames that change the month: their longest and how
// many took over 16.7 ms (a dropped frame at 60 Hz). Goal: no frame over 16.7 ms.
//
// No bare twin: a frame's budget is the display's, not another program's time.
//
// Usage: bench_schedule_month_change [rounds] [events...] (default 6 rounds; 1,000, 10,000 and 50,000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CrowdedScheduleGuide.h"
#include "FramePercentiles.h"
#include "platform/kit/Button.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ScreenFrame.h"
#include "platform/kit/Touches.h"
#include "platform/kit/Window.h"
#include "schedule/calendar/CalendarViewController.h"
#include "schedule/calendar/VeskGridView.h"
#include "schedule/calendar/VeskView.h"
#include "support/MainStackRoot.h"
#include "support/ServiceAddress.h"

namespace {

constexpr double kWindowScale = 1.5;
constexpr double kFrameSeconds = 1.0 / 60;
constexpr double kBudgetMs = 1000.0 / 60;
// The slide and a few frames after it.
const int kFramesAfterChange = static_cast<int>(kestroval::VeskGridView::kSlideDuration / kFrameSeconds) + 10;
// The manual clock starts on 15 January 2027, 08:00 UTC: the guide runs from 27 January to 5 February.
constexpr double kGuideStartsAfterClock = 11 * 86400.0 + 16 * 3600.0;

using bench::percentile;
using bench::threadCPUSeconds;

class Frames {
 public:
  // The frame's sixtieth of a second passes (due timers and the slide's animation run), then `event`,
  // its queued work and the screen drawn.
  template <class Event>
  void frame(Event&& event, bool changesMonth = false) {
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = threadCPUSeconds();
    support::runMainLoopFor(kFrameSeconds);
    event();
    support::pumpMainLoop();
    screen_.draw(kWindowScale);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    const double cpuMs = (threadCPUSeconds() - cpuStart) * 1e3;
    all_.push_back(ms);
    cpu_.push_back(cpuMs);
    if (changesMonth) {
      changes_.push_back(ms);
      changesCpu_.push_back(cpuMs);
    }
    std::this_thread::sleep_until(wallStart + std::chrono::microseconds(static_cast<int64_t>(kFrameSeconds * 1e6)));
  }

  void print(const std::string& name) const {
    const auto over = [](const std::vector<double>& values) {
      return std::count_if(values.begin(), values.end(), [](double ms) { return ms > kBudgetMs; });
    };
    std::printf("%s: every frame p50 %.2f ms, p90 %.2f ms, longest %.2f ms (cpu p50 %.2f, p90 %.2f), %ld of %zu over "
                "16.7 ms; the %zu frames that change the month: longest %.2f ms, median %.2f ms (cpu longest %.2f, "
                "median %.2f), %ld over 16.7 ms\n",
                name.c_str(), percentile(all_, 0.5), percentile(all_, 0.9), percentile(all_, 1), percentile(cpu_, 0.5),
                percentile(cpu_, 0.9), static_cast<long>(over(all_)), all_.size(), changes_.size(),
                percentile(changes_, 1), percentile(changes_, 0.5), percentile(changesCpu_, 1),
                percentile(changesCpu_, 0.5), static_cast<long>(over(changes_)));
    std::fflush(stdout);
  }

 private:
  platform::ScreenFrame screen_;
  std::vector<double> all_, cpu_, changes_, changesCpu_;
};

platform::Point centreInWindow(const platform::View& view) {
  const auto b = view.bounds();
  return view.convertPointToView({b.midX(), b.midY()}, nullptr);
}

// The finger goes down on the arrow in one frame and lifts in the next, which changes the month; then the
// slide's frames.
void tapArrow(Frames& frames, platform::Window& window, const platform::View& arrow) {
  const platform::Point at = centreInWindow(arrow);
  std::shared_ptr<platform::Touch> touch;
  frames.frame([&] { touch = platform::Touches::begin(window, at); });
  frames.frame([&] { platform::Touches::end(window, touch); }, true);
  for (int i = 0; i < kFramesAfterChange; ++i) frames.frame([] {});
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 6;
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i)
    if (int size = std::atoi(argv[i]); size > 0) sizes.push_back(size);
  if (sizes.empty()) sizes = {1000, 10000, 50000};
  platform::Screen::usePhone();
  for (int events : sizes) {
    bench::CrowdedScheduleGuide guide(events, kGuideStartsAfterClock);
    // The screen asks the service for seat counts: a closed port on this machine answers at once.
    support::useServiceAt("http://127.0.0.1:1/");
    auto window = platform::Window::create();
    window->makeKeyAndVisible();
    auto calendar = kestroval::CalendarViewController::initWithSelectedDate(platform::Date(guide.firstStart));
    calendar->setupWithParameters({});
    support::showAsMainStackRoot(window, calendar);
    auto view = calendar->calendarView();
    // A second of the screen at rest before the first tap, as a person looks at it first.
    Frames rest;
    for (int i = 0; i < 60; ++i) rest.frame([] {});
    Frames frames;
    for (int round = 0; round < rounds; ++round) {
      tapArrow(frames, *window, *view->followingMonthButton());
      tapArrow(frames, *window, *view->previousMonthButton());
    }
    frames.print("month changes with the arrows, " + std::to_string(events) + " events (" +
                 std::to_string(events / bench::CrowdedScheduleGuide::kDays) + " a day)");
    calendar.reset();
    window.reset();
    support::stopUsingService();
  }
  std::printf("no bare baseline: a frame's budget is the display's sixtieth of a second\n");
  return 0;
}
