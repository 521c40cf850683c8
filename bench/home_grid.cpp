// The home grid of a 40-item guide laid out and drawn, beside drawing 40 plain image views of the same
// pictures at the same places; one frame of an icon drag (move, arrangement step, snapshot of the grid)
// beside moving one plain image view; and the drag frame as a person feels it: from the touch moving
// on the screen to the whole screen drawn as the desktop window draws it, beside the same touch moving
// a plain image view among 40 under a plain navigation bar. The screen is drawn into the kept frame
// (as the window does) and, for comparison, captured into a new bitmap each frame.
//
// The C library's large allocations are held to one fixed rule (mmap from 128 KiB on) so that neither
// side gains from the order the benchmarks run in: with its moving threshold, whether a freed
// screen-size bitmap is handed back again depends on what ran before.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "RatioReport.h"
#include "ShownScreen.h"
#include "home/MenuItemButton.h"
#include "home/MenuItemOrganizer.h"
#include "home/MenuViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ScreenCapture.h"
#include "platform/kit/ScreenFrame.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/Touch.h"
#include "platform/kit/Touches.h"
#include "platform/kit/ViewController.h"
#include "platform/kit/Window.h"
#include "support/GuideFixture.h"
#include "support/MainStackRoot.h"
#include "support/InstalledGuide.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

namespace {

constexpr int kItems = 40;

struct OpenGuide {
  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  support::GuideFixture guide;
  OpenGuide() {
    auto b = support::installedGuide("bench", 3, "Bench Expo");
    for (int i = 1; i <= kItems; ++i)
      b.menuItem({.id = i, .name = "Item number " + std::to_string(i), .url = "kestroval://guide/3/schedule/"});
    b.write();
    guide.openInstalledGuide("bench", 3);
  }
};

std::shared_ptr<kestroval::MenuViewController> laidOutHome() {
  auto home = std::make_shared<kestroval::MenuViewController>();
  home->view()->setFrame(platform::Rect(0, 0, 320, 568));
  home->view()->setNeedsLayout();
  home->view()->layoutIfNeeded();
  return home;
}

void HomeGridLayoutAndDraw(benchmark::State& state) {
  OpenGuide open;
  for (auto _ : state) {
    auto home = laidOutHome();
    benchmark::DoNotOptimize(home->scrollView()->snapshot(2));
  }
}
BENCHMARK(HomeGridLayoutAndDraw)->Unit(benchmark::kMillisecond);

std::shared_ptr<platform::ScrollView> plainGrid(const std::vector<platform::Rect>& frames) {
  auto picture = platform::Image::imageWithColor(platform::Color(0.2, 0.4, 0.7, 1), {50, 50});
  auto grid = platform::ScrollView::create(platform::Rect(0, 0, 320, 418));
  for (const auto& frame : frames) {
    auto view = platform::ImageView::create(frame);
    view->setImage(picture);
    grid->addSubview(view);
  }
  return grid;
}

std::vector<platform::Rect> homeFrames() {
  OpenGuide open;
  auto home = laidOutHome();
  std::vector<platform::Rect> frames;
  for (const auto& icon : home->menuItemOrganizer()->menuItemsArray()) frames.push_back(icon->frame());
  return frames;
}

void BarePlainImageViews(benchmark::State& state) {
  auto frames = homeFrames();
  for (auto _ : state) {
    auto grid = plainGrid(frames);
    benchmark::DoNotOptimize(grid->snapshot(2));
  }
}
BENCHMARK(BarePlainImageViews)->Unit(benchmark::kMillisecond);

void IconDragFrame(benchmark::State& state) {
  OpenGuide open;
  auto home = laidOutHome();
  auto organizer = home->menuItemOrganizer();
  organizer->setAllowSwipe(false);
  auto icon = organizer->menuItemsArray().front();
  organizer->menuHeld(*icon);
  double dx = 1;
  for (auto _ : state) {
    auto c = icon->center();
    if (c.x > 280 || c.x < 20) dx = -dx;
    icon->setCenter({c.x + dx, c.y});
    organizer->organizeActiveMenuItem(*icon);
    benchmark::DoNotOptimize(home->scrollView()->snapshot(2));
  }
}
BENCHMARK(IconDragFrame)->Unit(benchmark::kMillisecond);

void BarePlainViewMoveFrame(benchmark::State& state) {
  auto grid = plainGrid(homeFrames());
  auto moved = grid->subviews().front();
  double dx = 1;
  for (auto _ : state) {
    auto c = moved->center();
    if (c.x > 280 || c.x < 20) dx = -dx;
    moved->setCenter({c.x + dx, c.y});
    benchmark::DoNotOptimize(grid->snapshot(2));
  }
}
BENCHMARK(BarePlainViewMoveFrame)->Unit(benchmark::kMillisecond);

// How a frame reaches the screen: drawn into the kept frame, or captured into a new bitmap.
enum class FrameDrawing { Kept, Captured };

void drawFrame(platform::ScreenFrame& frame, FrameDrawing drawing) {
  if (drawing == FrameDrawing::Kept) {
    benchmark::DoNotOptimize(frame.draw(2).data);
  } else {
    benchmark::DoNotOptimize(platform::ScreenCapture::capture(2));
  }
}

using bench::ShownScreen;

// One touch held on the screen, moved one point sideways each frame and back at the edges, each move
// followed by the main loop's waiting work and the drawn frame (what the desktop window does for a
// mouse move).
void dragFrames(benchmark::State& state, platform::Window& window, const std::shared_ptr<platform::Touch>& touch,
                platform::Point start, FrameDrawing drawing) {
  platform::ScreenFrame frame;
  drawFrame(frame, drawing);
  platform::Point at = start;
  double dx = 1;
  for (auto _ : state) {
    if (at.x > 280 || at.x < 20) dx = -dx;
    at.x += dx;
    platform::Touches::move(window, touch, at);
    platform::RunLoop::main().runUntilIdle();
    drawFrame(frame, drawing);
  }
}

void HomeIconDragEventToFrame(benchmark::State& state, FrameDrawing drawing) {
  OpenGuide open;
  ShownScreen screen;
  auto home = std::make_shared<kestroval::MenuViewController>();
  support::showAsMainStackRoot(screen.window, home);
  home->menuItemOrganizer()->setAllowSwipe(false);
  auto icon = home->menuItemOrganizer()->menuItemsArray().front();
  auto start = icon->convertPointToView({30, 25}, nullptr);
  auto touch = platform::Touches::begin(*screen.window, start);
  platform::Touches::wait(0.8);  // held: the icon is lifted and follows the touch
  if (!icon->isInflated()) state.SkipWithError("the held icon was not lifted");
  dragFrames(state, *screen.window, touch, start, drawing);
  platform::Touches::end(*screen.window, touch);
}
BENCHMARK_CAPTURE(HomeIconDragEventToFrame, kept_frame, FrameDrawing::Kept)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HomeIconDragEventToFrame, new_bitmap, FrameDrawing::Captured)->Unit(benchmark::kMillisecond);

// A plain image view that follows the touch on it.
class FollowingImageView : public platform::ImageView {
 public:
  void touchesMoved(const platform::TouchSet& touches, const platform::Event&) override {
    if (touches.empty()) return;
    const auto& touch = *touches.begin();
    auto now = touch->locationInView(superview().get());
    auto before = touch->previousLocationInView(superview().get());
    auto c = center();
    setCenter({c.x + now.x - before.x, c.y + now.y - before.y});
  }

 protected:
  using platform::ImageView::ImageView;
};

void BarePlainDragEventToFrame(benchmark::State& state, FrameDrawing drawing) {
  std::vector<platform::Rect> frames;
  platform::Rect gridFrame;
  {
    OpenGuide open;
    ShownScreen screen;
    auto home = std::make_shared<kestroval::MenuViewController>();
    support::showAsMainStackRoot(screen.window, home);
    gridFrame = home->scrollView()->frame();
    for (const auto& icon : home->menuItemOrganizer()->menuItemsArray()) frames.push_back(icon->frame());
  }
  ShownScreen screen;
  auto picture = platform::Image::imageWithColor(platform::Color(0.2, 0.4, 0.7, 1), {50, 50});
  auto controller = std::make_shared<platform::ViewController>();
  auto grid = platform::ScrollView::create(gridFrame);
  grid->setScrollEnabled(false);  // the touch moves the view, as a held icon does
  controller->view()->addSubview(grid);
  for (size_t i = 0; i < frames.size(); ++i) {
    auto view = i == 0 ? platform::View::make<FollowingImageView>(frames[i]) : platform::ImageView::create(frames[i]);
    view->setImage(picture);
    view->setUserInteractionEnabled(true);
    grid->addSubview(view);
  }
  screen.window->setRootViewController(platform::NavigationController::create(controller));
  platform::RunLoop::main().runUntilIdle();
  auto moved = grid->subviews().front();
  auto start = moved->convertPointToView({25, 25}, nullptr);
  auto touch = platform::Touches::begin(*screen.window, start);
  auto before = moved->center();
  dragFrames(state, *screen.window, touch, start, drawing);
  if (moved->center() == before && state.iterations() > 1) state.SkipWithError("the plain view did not follow the touch");
  platform::Touches::end(*screen.window, touch);
}
BENCHMARK_CAPTURE(BarePlainDragEventToFrame, kept_frame, FrameDrawing::Kept)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BarePlainDragEventToFrame, new_bitmap, FrameDrawing::Captured)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  std::printf("large allocations: mmap from 128 KiB on, for both sides alike\n");
  return bench::runWithRatios(
      argc, argv,
      {{"home grid of 40 / plain image views", "HomeGridLayoutAndDraw", "BarePlainImageViews"},
       {"icon drag frame / plain view move (grid snapshot)", "IconDragFrame", "BarePlainViewMoveFrame"},
       {"touch to drawn frame, kept frame: home icon drag / plain view drag", "HomeIconDragEventToFrame/kept_frame",
        "BarePlainDragEventToFrame/kept_frame"},
       {"touch to drawn frame, new bitmap: home icon drag / plain view drag", "HomeIconDragEventToFrame/new_bitmap",
        "BarePlainDragEventToFrame/new_bitmap"},
       {"home icon drag: kept frame / new bitmap", "HomeIconDragEventToFrame/kept_frame",
        "HomeIconDragEventToFrame/new_bitmap"},
       {"plain view drag: kept frame / new bitmap", "BarePlainDragEventToFrame/kept_frame",
        "BarePlainDragEventToFrame/new_bitmap"}});
}
