// The home grid of a 40-item guide laid out and drawn, beside drawing 40 plain image views of the same
// pictures at the same places; and one frame of an icon drag (move, arrangement step, redraw) beside
// moving one plain image view and redrawing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "RatioReport.h"
#include "home/MenuItemButton.h"
#include "home/MenuItemOrganizer.h"
#include "home/MenuViewController.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/ScrollView.h"
#include "support/GuideFixture.h"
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

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithRatios(argc, argv,
                              {{"home grid of 40 / plain image views", "HomeGridLayoutAndDraw", "BarePlainImageViews"},
                               {"icon drag frame / plain view move", "IconDragFrame", "BarePlainViewMoveFrame"}});
}
