// Frames of the guide's screens while a person pans, zooms, scrolls, pages, drags and types, in the
// application as the executable composes it (the demo service on 127.0.0.1, the demo guides installed):
// every injected event (a touch that begins, moves or ends, a key) is one frame, timed from the event's
// turn of the main loop (the clock's sixtieth of a second passing first, so timers such as a scroll's
// animation run in it) through the event's handling and the queued work to the whole screen drawn at the
// desktop window's scale. Tiles and pictures arrive from their threads as they do in the window: a frame
// never waits for them. Prints the 50th and 90th percentiles per gesture, wall and the main thread's CPU
// time. Goal: the 90th percentile of every gesture within half a 60 Hz frame, 8.3 ms.
//
// With BENCH_PERF_CONTROL naming perf record's control fifo (perf record -D -1 --control fifo:PATH), only
// the frames are recorded; with BENCH_PERF_GESTURE naming a gesture as printed ("indoor map pinch"),
// only that gesture's frames. With BENCH_FRAME_PICTURES naming a folder, the seventh frame of each gesture
// (in the middle of its first stroke) is written there as a PNG, to be looked at.
//
// Usage: bench_app_frames [rounds] [screen...] (each gesture is repeated this many times, default 6; the
// screens by name: map, schedule, calendar, pois, attendees, photos; default all).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FramePercentiles.h"
#include "feeds/photos/AlbumViewController.h"
#include "maps/KTMapsViewController.h"
#include "maps/indoor/IndoorMapsViewController.h"
#include "maps/indoor/MapScrollView.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/kit/KeyInput.h"
#include "platform/kit/ScreenFrame.h"
#include "platform/kit/ScreenText.h"
#include "platform/kit/TiledView.h"
#include "platform/kit/Touch.h"
#include "platform/kit/Touches.h"
#include "platform/kit/Window.h"
#include "schedule/calendar/VeskView.h"
#include "schedule/calendar/CalendarViewController.h"
#include "support/composed/ComposedApplication.h"
#include "exe/EmbeddedDemoService.h"
#include "platform/kit/TableView.h"
#include "service/KTUserSessionManager.h"
#include "support/composed/ShownScreen.h"

namespace {

using platform::Point;
using support::ComposedApplication;

// The desktop window's scale for a phone screen.
constexpr double kWindowScale = 1.5;
constexpr double kFrameSeconds = 1.0 / 60;

using bench::percentile;
using bench::threadCPUSeconds;

// perf record's control fifo, when one is given: events are counted during frames only.
class PerfControl {
 public:
  static void say(const char* command) {
    static FILE* fifo = [] {
      const char* path = std::getenv("BENCH_PERF_CONTROL");
      return path ? std::fopen(path, "w") : nullptr;
    }();
    if (!fifo) return;
    std::fputs(command, fifo);
    std::fflush(fifo);
  }
};

// One gesture's frames.
class Frames {
 public:
  explicit Frames(std::string name) : name_(std::move(name)) {
    const char* only = std::getenv("BENCH_PERF_GESTURE");
    recorded_ = !only || name_ == only;
  }

  // The start of a frame: the clock's frame time passes on the main loop (its due timers run).
  void beginFrame() {
    if (recorded_) PerfControl::say("enable\n");
    wallStart_ = std::chrono::steady_clock::now();
    cpuStart_ = threadCPUSeconds();
    platform::RunLoop::main().runFor(kFrameSeconds);
  }
  // After the frame's event: its queued work, then the screen drawn.
  void endFrame() {
    platform::RunLoop::main().runUntilIdle();
    screen().draw(kWindowScale);
    wall_.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart_).count());
    cpu_.push_back((threadCPUSeconds() - cpuStart_) * 1e3);
    if (recorded_) PerfControl::say("disable\n");
    const char* pictures = std::getenv("BENCH_FRAME_PICTURES");
    if (pictures && wall_.size() == 7) screen().makeImage()->writePNG(std::string(pictures) + "/" + name_ + ".png");
  }
  void print() const {
    std::printf("%-34s p50 %6.2f ms  p90 %6.2f ms  (cpu p50 %6.2f, p90 %6.2f)  %3zu frames%s\n", name_.c_str(),
                percentile(wall_, 0.5), percentile(wall_, 0.9), percentile(cpu_, 0.5), percentile(cpu_, 0.9),
                wall_.size(), percentile(wall_, 0.9) > 8.3 ? "  over 8.3" : "");
    std::fflush(stdout);
  }

 private:
  // One picture of the screen kept for every frame, as the window keeps it.
  static platform::ScreenFrame& screen() {
    static platform::ScreenFrame frame;
    return frame;
  }
  std::string name_;
  bool recorded_ = true;
  std::chrono::steady_clock::time_point wallStart_;
  double cpuStart_ = 0;
  std::vector<double> wall_, cpu_;
};

std::shared_ptr<platform::Window> windowAt(Point screenPoint, Point* local) {
  auto window = platform::Touches::windowAt(screenPoint, local);
  if (!window) throw std::runtime_error("no window takes a touch there");
  return window;
}

// A finger put down, moved in equal steps and lifted: one frame per step.
void drag(Frames& frames, Point from, Point to, int steps = 12) {
  Point local;
  auto window = windowAt(from, &local);
  Point offset{from.x - local.x, from.y - local.y};
  frames.beginFrame();
  auto touch = platform::Touches::begin(*window, local);
  frames.endFrame();
  for (int i = 1; i <= steps; ++i) {
    double k = double(i) / steps;
    frames.beginFrame();
    platform::Touches::move(*window, touch,
                            {from.x + (to.x - from.x) * k - offset.x, from.y + (to.y - from.y) * k - offset.y});
    frames.endFrame();
  }
  frames.beginFrame();
  platform::Touches::end(*window, touch);
  frames.endFrame();
}

void doubleTap(Frames& frames, Point at) {
  Point local;
  auto window = windowAt(at, &local);
  for (int i = 0; i < 2; ++i) {
    frames.beginFrame();
    auto touch = platform::Touches::begin(*window, local);
    touch->tapCount_ = i + 1;
    frames.endFrame();
    frames.beginFrame();
    platform::Touches::end(*window, touch);
    frames.endFrame();
  }
}

// Two fingers around a centre, spreading from one distance to another.
void pinch(Frames& frames, Point center, double startSpread, double endSpread, int steps = 12) {
  Point local;
  auto window = windowAt(center, &local);
  auto a = std::make_shared<platform::Touch>();
  auto b = std::make_shared<platform::Touch>();
  auto place = [&](double spread, platform::TouchPhase phase) {
    for (auto& [touch, side] : {std::pair{a, -0.5}, std::pair{b, 0.5}}) {
      touch->previousLocation_ = phase == platform::TouchPhase::Began ? Point{local.x + side * spread, local.y} : touch->location_;
      touch->location_ = {local.x + side * spread, local.y};
      touch->phase_ = phase;
      touch->timestamp_ = platform::Clock::currentTime();
    }
    platform::Event e;
    e.timestamp_ = platform::Clock::currentTime();
    e.touches_ = {a, b};
    window->sendEvent(e);
  };
  frames.beginFrame();
  place(startSpread, platform::TouchPhase::Began);
  frames.endFrame();
  for (int i = 1; i <= steps; ++i) {
    frames.beginFrame();
    place(startSpread + (endSpread - startSpread) * i / steps, platform::TouchPhase::Moved);
    frames.endFrame();
  }
  frames.beginFrame();
  place(endSpread, platform::TouchPhase::Ended);
  frames.endFrame();
}

void typeKeys(Frames& frames, const std::string& text) {
  for (char c : text) {
    frames.beginFrame();
    platform::KeyInput::typeText(std::string(1, c));
    frames.endFrame();
  }
  for (size_t i = 0; i < text.size(); ++i) {
    frames.beginFrame();
    platform::KeyInput::deleteBackward();
    frames.endFrame();
  }
}

// Between gestures the screen comes to rest and what was loading arrives, untimed.
void rest(ComposedApplication& app) {
  app.passTime(1);
  platform::TiledView::waitForPendingTiles();
  app.settle();
}

void require(bool ok, const std::string& what, ComposedApplication& app) {
  if (!ok) throw std::runtime_error(what + " failed; on the screen:" + app.textsForMessage());
}

void openScreen(ComposedApplication& app, const std::string& link, const std::string& screen) {
  require(app.openLink(link), "opening " + link, app);
  require(app.waitForScreen(screen), "waiting for " + screen, app);
  app.waitForNetwork();
  rest(app);
}

// The demo service's own account signs in, as the sign-in screen does it.
bool signInDemo(ComposedApplication& app) {
  bool ended = false, signedIn = false;
  kestroval::KTUserSessionManager::sharedManager().loginKestrovalWithCredentialsCompletion(
      {{"email", kestroval::EmbeddedDemoService::kDemoAccountEmail},
       {"password", kestroval::EmbeddedDemoService::kDemoAccountPassword}},
      [&](const platform::Value&, const platform::Error* error) {
        ended = true;
        signedIn = !error;
      });
  return app.waitUntil([&] { return ended; }) && signedIn;
}

Point screenCentre(const std::shared_ptr<platform::View>& view) {
  auto b = view->bounds();
  return view->convertPointToView({b.midX(), b.midY()}, nullptr);
}

void indoorMap(ComposedApplication& app, int rounds) {
  openScreen(app, "kestroval://guide/101/maps/", "KTMapsViewController");
  auto maps = support::shownScreenIn<kestroval::KTMapsViewController>(app.window());
  require(maps && app.waitUntil([&] { return !maps->searchView()->isHidden(); }), "the map's search bar", app);
  rest(app);
  auto map = maps->indoorMap()->currentMapScrollView();
  Point c = screenCentre(map);
  Frames pan("indoor map pan"), zoom("indoor map double-tap zoom"), zoomedPan("indoor map zoomed-in pan"),
      pinching("indoor map pinch");
  for (int round = 0; round < rounds; ++round) {
    map->setZoomScale(map->minimumZoomScale());
    rest(app);
    drag(pan, {c.x + 60, c.y + 40}, {c.x - 60, c.y - 40});
    rest(app);
    drag(pan, {c.x - 60, c.y - 40}, {c.x + 60, c.y + 40});
    rest(app);
    doubleTap(zoom, c);
    rest(app);
    doubleTap(zoom, c);
    rest(app);
    for (int i = 0; i < 2; ++i) {
      drag(zoomedPan, {c.x + 100, c.y + 80}, {c.x - 100, c.y - 80});
      rest(app);
      drag(zoomedPan, {c.x - 100, c.y - 80}, {c.x + 100, c.y + 80});
      rest(app);
    }
    // Every pinch passes through scales of its own, as a person's do: none is drawn twice.
    pinch(pinching, c, 200 + 7 * round, 80 + 3 * round);
    rest(app);
    pinch(pinching, c, 80 + 3 * round, 203 + 7 * round);
    rest(app);
  }
  pan.print();
  zoom.print();
  zoomedPan.print();
  pinching.print();
}

void scrollUpAndDown(Frames& frames, ComposedApplication& app, Point middle, int rounds, double distance = 300) {
  for (int round = 0; round < rounds; ++round) {
    drag(frames, {middle.x, middle.y + distance / 2}, {middle.x, middle.y - distance / 2});
    rest(app);
    drag(frames, {middle.x, middle.y + distance / 2}, {middle.x, middle.y - distance / 2});
    rest(app);
    drag(frames, {middle.x, middle.y - distance / 2}, {middle.x, middle.y + distance / 2});
    rest(app);
  }
}

void schedule(ComposedApplication& app, int rounds) {
  openScreen(app, "kestroval://guide/101/schedule/", "ScheduleViewController");
  Frames frames("schedule scroll");
  scrollUpAndDown(frames, app, {160, 330}, rounds);
  frames.print();
}

void calendar(ComposedApplication& app, int rounds) {
  openScreen(app, "kestroval://guide/101/calendar/", "CalendarViewController");
  auto screen = support::shownScreenIn<kestroval::CalendarViewController>(app.window());
  require(screen != nullptr, "the calendar", app);
  auto view = screen->calendarView();
  Frames frames("calendar drag");
  for (int round = 0; round < rounds; ++round) {
    Point bar = view->dragView()->convertPointToView({view->bounds().size.width / 2, 13}, nullptr);
    drag(frames, bar, {bar.x, bar.y - 200});
    rest(app);
    bar = view->dragView()->convertPointToView({view->bounds().size.width / 2, 13}, nullptr);
    drag(frames, bar, {bar.x, bar.y + 200});
    rest(app);
  }
  frames.print();
}

void poiTyping(ComposedApplication& app, int rounds) {
  openScreen(app, "kestroval://guide/103/exhibitors/?category=2&title=Exhibitors", "PoisViewController");
  require(app.waitFor("Northwind Labs"), "the exhibitors", app);
  require(app.tap("Search"), "the search field", app);
  rest(app);
  Frames frames("POI typing");
  for (int round = 0; round < rounds; ++round) {
    typeKeys(frames, "Booth");
    rest(app);
  }
  frames.print();
}

void attendees(ComposedApplication& app, int rounds) {
  openScreen(app, "kestroval://guide/103/attendees/", "AttendeesViewController");
  require(app.waitFor("Amara Okafor"), "the attendees", app);
  Frames frames("attendees scroll");
  scrollUpAndDown(frames, app, {160, 330}, rounds);
  frames.print();
}

void photos(ComposedApplication& app, int rounds) {
  openScreen(app, "kestroval://guide/103/photos/?album=1&upload=1&title=Photos&", "AlbumViewController");
  app.passTime(4);
  rest(app);
  Frames album("album scroll");
  scrollUpAndDown(album, app, {160, 330}, rounds);
  album.print();
  // The second thumbnail of the first row opens the viewer.
  auto screen = support::shownScreenIn<kestroval::AlbumViewController>(app.window());
  require(screen != nullptr, "the album", app);
  screen->imagesTableView()->setContentOffset({0, 0});
  rest(app);
  require(app.tapPoint(120, 106), "a thumbnail", app);
  require(app.waitForScreen("PhotoViewController"), "the viewer", app);
  app.waitForNetwork();
  rest(app);
  Frames paging("viewer paging");
  for (int round = 0; round < rounds; ++round) {
    drag(paging, {260, 300}, {40, 300}, 8);
    app.waitForNetwork();
    rest(app);
    drag(paging, {260, 300}, {40, 300}, 8);
    app.waitForNetwork();
    rest(app);
    drag(paging, {40, 300}, {260, 300}, 8);
    app.waitForNetwork();
    rest(app);
  }
  paging.print();
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 6;
  try {
    ComposedApplication app;
    if (!app.installDemoGuide("harbourfest") || !app.installDemoGuide("summit-kyoto")) {
      std::fprintf(stderr, "app_frames: the demo guides are missing\n");
      return 1;
    }
    app.launch();
    if (app.waitFor("Skip", 2)) app.tap("Skip");
    require(signInDemo(app), "signing in", app);
    std::printf("frames of the composed application at scale %.1f, one per injected event, %d rounds a gesture\n",
                kWindowScale, rounds);
    const std::vector<std::pair<std::string, void (*)(ComposedApplication&, int)>> screens = {
        {"map", &indoorMap}, {"schedule", &schedule},   {"calendar", &calendar},
        {"pois", &poiTyping}, {"attendees", &attendees}, {"photos", &photos}};
    std::vector<std::string> chosen(argv + std::min(argc, 2), argv + argc);
    for (const auto& [name, run] : screens) {
      if (chosen.empty() || std::find(chosen.begin(), chosen.end(), name) != chosen.end()) run(app, rounds);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "app_frames: %s\n", e.what());
    return 1;
  }
  return 0;
}
