#pragma once
// Follows a tour on the running application, on the main thread and the real clock, as a person would:
// each tap waits until the screen takes touches again, each wait for a screen gives up after a while. A
// run on a clock started at an instant moves that clock on through a tour's waits instead of sitting
// them out.
// The first step that cannot be done ends the tour with one line naming it; so does SIGINT or SIGTERM
// (QuitSignals), at once, whatever the step waits for.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "exe/TourScript.h"
#include "platform/foundation/Value.h"

namespace kestroval {

class TourRunner {
 public:
  // How long a step waits for what it needs to show.
  static constexpr double kTextWaitSeconds = 3;
  static constexpr double kScreenWaitSeconds = 30;
  // Pictures of a first run's demo guides come once the guides are written: seconds on a busy machine.
  static constexpr double kPictureWaitSeconds = 20;
  // A drag step moves the finger in this many steps over this long.
  static constexpr double kDragSeconds = 1.0;
  static constexpr int kDragSteps = 20;

  // `openLink` hands a link to the application as the system does; false when it was not taken.
  // `receivePush` hands the application a push payload as the system does while it runs.
  TourRunner(std::filesystem::path outFolder, std::function<bool(const std::string&)> openLink,
             std::function<void(const platform::Value&)> receivePush = {});

  // Runs every step; the failure ("tour line N 'step': reason") or nullopt when all were done.
  std::optional<std::string> run(const std::vector<TourStep>& steps);
  // One step; the reason it could not be done, or nullopt.
  std::optional<std::string> runStep(const TourStep& step);

 private:
  std::optional<std::string> tapText(const std::string& text);
  std::optional<std::string> tapPoint(double x, double y, int taps);
  std::optional<std::string> drag(double x, double y, double toX, double toY);
  std::optional<std::string> type(const std::string& text);
  std::optional<std::string> waitScreen(const std::string& name);
  std::optional<std::string> snapshot(const std::string& name);
  // Lets that many seconds of the application's time pass; on a clock started at an instant (--clock)
  // they pass at once.
  void waitSeconds(double seconds);
  // Runs the main loop until the condition holds, the time is up or the run is asked to quit
  // (QuitSignals); answers the condition.
  bool waitUntil(const std::function<bool()>& condition, double seconds);
  // Lets queued work run and waits while the application ignores touches (a transition is running).
  void settle();

  std::filesystem::path out_;
  std::function<bool(const std::string&)> openLink_;
  std::function<void(const platform::Value&)> receivePush_;
};

}  // namespace kestroval
