/*
 * Plays parsed tour steps against the running application, stopping at the first failure. run()
 * hands each step to runStep(), which lets the screen settle, dispatches on the kind and then
 * drains the main loop. Throughout, nullopt means done and a string is the bare reason, to which
 * run() adds the line number and source. Steps wait by running the main loop, so timers and
 * callbacks go on meanwhile; waitUntil() also watches for a quit signal.
 */
#include "exe/TourRunner.h"

#include <signal.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "exe/QuitSignals.h"
#include "exe/StartedClock.h"
#include "exe/VisibleScreens.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/KeyInput.h"
#include "platform/kit/RemoteImageLoader.h"
#include "platform/kit/WebPagePictures.h"
#include "platform/kit/ScreenCapture.h"
#include "platform/kit/ScreenText.h"
#include "platform/kit/TiledView.h"
#include "platform/kit/Touches.h"
#include "platform/kit/Window.h"

namespace kestroval {

namespace {

// A transition longer than this that keeps touches away is a fault of the screen, not a wait.
constexpr double kSettleSeconds = 10;

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
  return text.empty() ? "none" : text;
}

}  // namespace

TourRunner::TourRunner(std::filesystem::path outFolder, std::function<bool(const std::string&)> openLink,
                       std::function<void(const platform::Value&)> receivePush)
    : out_(std::move(outFolder)), openLink_(std::move(openLink)), receivePush_(std::move(receivePush)) {}

std::optional<std::string> TourRunner::run(const std::vector<TourStep>& steps) {
  std::error_code ec;
  std::filesystem::create_directories(out_, ec);
  if (ec) return "cannot make the snapshot folder " + out_.string() + ": " + ec.message();
  for (const auto& step : steps) {
    auto failure = runStep(step);
    // Looked at before `failure`, because a signal cuts waits short and the step then reports a
    // reason that is not the real one. A signal during the last step also makes the run fail.
    if (const int signal = QuitSignals::received())
      return std::string("stopped by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") + " at tour line " + std::to_string(step.line);
    if (failure) return "tour line " + std::to_string(step.line) + " '" + step.source + "': " + *failure;
  }
  return std::nullopt;
}

// The condition is called repeatedly and once more at the end, so it must be repeatable. The
// answer tells whether it holds, not why the loop ended: time-out and signal look alike.
bool TourRunner::waitUntil(const std::function<bool()>& condition, double seconds) {
  platform::RunLoop::main().runUntil([&] { return QuitSignals::received() != 0 || condition(); }, seconds);
  return condition();
}

void TourRunner::settle() {
  platform::RunLoop::main().runUntilIdle();
  // The result is not used: when touches are still ignored after the limit, the step is tried
  // anyway.
  waitUntil([] { return !platform::Application::sharedApplication().isIgnoringInteractionEvents(); }, kSettleSeconds);
}

std::optional<std::string> TourRunner::runStep(const TourStep& step) {
  using Kind = TourStep::Kind;
  settle();
  std::optional<std::string> failure;
  switch (step.kind) {
    case Kind::TapText: failure = tapText(step.text); break;
    case Kind::TapPoint: failure = tapPoint(step.x, step.y, step.taps); break;
    case Kind::Drag: failure = drag(step.x, step.y, step.toX, step.toY); break;
    case Kind::Type: failure = type(step.text); break;
    case Kind::Open:
      if (!openLink_ || !openLink_(step.text)) failure = "the application does not take this link";
      break;
    case Kind::Push:
      if (receivePush_) {
        // For `push LINK TEXT` the payload is {"aps": {"alert": TEXT}, "u": LINK}.
        receivePush_({{"aps", {{"alert", step.alert}}}, {"u", step.text}});
      } else {
        failure = "the application takes no push alerts here";
      }
      break;
    case Kind::WaitScreen: failure = waitScreen(step.text); break;
    case Kind::WaitText:
      if (!waitUntil([&] { return platform::ScreenText::find(step.text).has_value(); }, kScreenWaitSeconds))
        failure = "no \"" + step.text + "\" on the screen";
      break;
    case Kind::WaitNetwork:
      if (!waitUntil([] { return !platform::Application::sharedApplication().isNetworkActivityIndicatorVisible(); },
                     kScreenWaitSeconds))
        failure = "the network is still busy";
      break;
    case Kind::WaitSeconds: waitSeconds(step.seconds); break;
    case Kind::Snapshot: failure = snapshot(step.text); break;
  }
  // Runs what the step queued, so the next step or the caller finds its effects in place.
  platform::RunLoop::main().runUntilIdle();
  return failure;
}

void TourRunner::waitSeconds(double seconds) {
  auto& loop = platform::RunLoop::main();
  auto started = std::dynamic_pointer_cast<StartedClock>(platform::Clock::current());
  if (!started) {
    if (std::dynamic_pointer_cast<platform::ManualClock>(platform::Clock::current())) {
      loop.runFor(seconds);
    } else {
      // The condition never holds, so only the time or a quit signal ends this wait.
      waitUntil([] { return false; }, seconds);
    }
    return;
  }
  // A run on a clock of its own does not wait the time out: the clock moves on from one timer to the
  // next, each run at its time, as the time would have passed.
  const double end = started->now() + std::max(0.0, seconds);
  for (;;) {
    loop.runUntilIdle();
    auto next = loop.secondsUntilNextTimer();
    // For a wait of 10 with timers due at 3 and 12, the clock moves on 3, the first timer gets its
    // turn, and the loop breaks as 12 is past the end; the remaining 7 are added below. A timer
    // due exactly at the end is left to the last runUntilIdle().
    if (!next || started->now() + *next >= end) break;
    started->moveOn(*next);
  }
  // The system clock runs on underneath while timers work, so `end` may already be past; max()
  // keeps the clock from being moved back.
  started->moveOn(std::max(0.0, end - started->now()));
  loop.runUntilIdle();
}

std::optional<std::string> TourRunner::tapText(const std::string& text) {
  std::optional<platform::VisibleText> shown;
  // The lambda keeps each lookup in `shown`, so the frame used below comes from the latest one.
  waitUntil([&] { return (shown = platform::ScreenText::find(text)).has_value(); }, kTextWaitSeconds);
  if (!shown) return "no \"" + text + "\" on the screen";
  // Taking the middle of the visible part keeps the tap on the label when some of it is cut off.
  platform::Point middle{shown->visibleFrame.midX(), shown->visibleFrame.midY()};
  platform::Touches::tap(*shown->window, middle);
  return std::nullopt;
}

std::optional<std::string> TourRunner::tapPoint(double x, double y, int taps) {
  platform::Point local;
  // windowAt() picks the window under the screen point and fills `local`, the point that tap()
  // takes with that window.
  auto window = platform::Touches::windowAt({x, y}, &local);
  if (!window) return "nothing on the screen takes a touch there";
  platform::Touches::tap(*window, local, taps);
  return std::nullopt;
}

std::optional<std::string> TourRunner::drag(double x, double y, double toX, double toY) {
  platform::Point from, to;
  auto window = platform::Touches::windowAt({x, y}, &from);
  if (!window) return "nothing on the screen takes a touch there";
  // The end is the local start plus the screen distance, not a second lookup, so the whole drag
  // stays with the window it began in. From (50, 300) to (50, 100) with a local start of (50,
  // 280), it ends at (50, 80).
  to = {from.x + (toX - x), from.y + (toY - y)};
  platform::Touches::drag(*window, from, to, kDragSeconds, kDragSteps);
  return std::nullopt;
}

std::optional<std::string> TourRunner::type(const std::string& text) {
  size_t start = 0;
  // Splits at line breaks, pressing return for each: "a\nb" types a, return, b. The `<=` lets a
  // text ending in a break make one last round with an empty piece, which types nothing and leaves
  // the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!piece.empty() && !platform::KeyInput::typeText(piece)) return "no field is being edited";
    if (end == std::string::npos) break;
    if (!platform::KeyInput::pressReturnKey()) return "no field is being edited";
    // Work queued by the return key, such as a move to another field, runs before the next piece
    // is typed.
    platform::RunLoop::main().runUntilIdle();
    start = end + 1;
  }
  return std::nullopt;
}

std::optional<std::string> TourRunner::waitScreen(const std::string& name) {
  if (waitUntil([&] { return VisibleScreens::isShowing(name); }, kScreenWaitSeconds)) return std::nullopt;
  return "the screen " + name + " did not show (showing: " + joined(VisibleScreens::names()) + ")";
}

std::optional<std::string> TourRunner::snapshot(const std::string& name) {
  // Pictures from addresses (the catalog's rows, a page's pictures) arrive a moment after their screen:
  // the picture shows them as a person sees them once they are in.
  waitUntil([] { return !platform::RemoteImageLoader::shared().hasPendingLoads() && !platform::WebPagePictures::hasDecodesInFlight(); },
            kPictureWaitSeconds);
  platform::RunLoop::main().runUntilIdle();
  // Tiled views draw their tiles on their own threads: the picture waits until the visible ones are in.
  auto image = platform::ScreenCapture::capture();
  // Each capture may leave new tiles pending, so waiting and capturing repeat, at most four times.
  // After that the last image is written even if tiles are still missing.
  for (int round = 0; round < 4 && platform::TiledView::hasPendingTiles(); ++round) {
    platform::TiledView::waitForPendingTiles();
    image = platform::ScreenCapture::capture();
  }
  if (!image || !image->writePNG(out_ / (name + ".png"))) return "cannot write " + (out_ / (name + ".png")).string();
  std::ofstream texts(out_ / (name + ".txt"), std::ios::binary | std::ios::trunc);
  for (const auto& shown : platform::ScreenText::visibleTexts()) {
    std::string line = shown.text;
    // Keeps one shown text to one line of the file: a label "A\nB" is written as "A B".
    std::replace(line.begin(), line.end(), '\n', ' ');
    texts << line << "\n";
  }
  // Flushing brings out write errors before success is reported; a file that did not open fails
  // here too.
  if (!texts.flush()) return "cannot write " + (out_ / (name + ".txt")).string();
  return std::nullopt;
}

}  // namespace kestroval
