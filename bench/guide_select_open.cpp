// Opening the 10,000-event guide from the installed-guides screen: from the tap on its row to the first
// frame of the screen pushed for it (the version and bundle gates, the overlay, the guide load on its
// worker thread, the overlay's end and the push inside the flip), beside the bare road on the same guide:
// the bundle gate's two files looked up, the guide load on the calling thread and one frame of the home's
// size drawn. Time runs on the manual clock, so the fixed animation lengths (the overlay's fade, the flip)
// are not counted: what is left is the work the screen adds around the load, and its hand-offs between
// threads.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <string>

#include "RatioReport.h"
#include "app/KTAppManager.h"
#include "app/screens/KTNavigationController.h"
#include "data/DataController.h"
#include "data/GuideDataManager.h"
#include "library/GuideOpeningSeams.h"
#include "library/GuideSelectViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/Color.h"
#include "platform/kit/View.h"
#include "platform/kit/ViewController.h"
#include "platform/kit/Window.h"
#include "support/InstalledGuide.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

namespace {

constexpr int kEvents = 10000;

// Stands in for the guide home; its first frame is drawn when its view appears.
class FirstFrameHome : public platform::ViewController {
 public:
  void viewDidAppear(bool animated) override {
    platform::ViewController::viewDidAppear(animated);
    view()->snapshot();
    appeared = true;
  }
  bool appeared = false;
};

struct LargeInstalledGuide {
  support::TempSandbox sandbox;
  support::ManualClockFixture time;

  LargeInstalledGuide() {
    auto builder = support::installedGuide("large", 1, "Large");
    for (int t = 1; t <= 20; ++t) builder.track({.id = t});
    for (int e = 1; e <= kEvents; ++e) {
      const int day = e % 10;
      const int hour = 6 + e % 16;
      builder.event({.id = e,
                     .name = "Event " + std::to_string(e),
                     .startTime = platform::stringWithFormat("2014-05-%02d %02d:00:00", day + 1, hour),
                     .endTime = platform::stringWithFormat("2014-05-%02d %02d:00:00", day + 1, hour + 1),
                     .tracks = {e % 20 + 1}});
    }
    builder.write();
    builder.writeManifest({"guide.db", "summary.xml"});
  }
};

void BM_OpenFromInstalledGuides(benchmark::State& state) {
  LargeInstalledGuide guide;
  std::shared_ptr<FirstFrameHome> home;
  kestroval::GuideOpeningSeams::shared().makeMenuViewController = [&home](bool) {
    home = std::make_shared<FirstFrameHome>();
    return home;
  };
  kestroval::DataController::sharedDataController().loadMyGuides();
  auto screen = kestroval::GuideSelectViewController::create();
  auto nav = kestroval::KTNavigationController::createWithRootViewController(screen);
  auto window = platform::Window::create();
  window->setRootViewController(nav);
  window->makeKeyAndVisible();
  kestroval::KTAppManager::sharedManager().setWindow(window);
  auto& loop = platform::RunLoop::main();
  loop.runUntilIdle();
  for (auto _ : state) {
    screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {0, 0});
    loop.runUntil([&] { return !screen->progressOverlay() || !screen->progressOverlay()->isExecuting(); }, 30);
    // Frame by frame, so that no frames after the home's first are counted.
    for (int frame = 0; frame < 10 * 60 && !(home && home->appeared); ++frame) loop.runFor(1.0 / 60);
    if (!(home && home->appeared)) {
      state.SkipWithError("the guide home was not pushed");
      break;
    }
    state.PauseTiming();
    nav->popToRootViewControllerAnimated(false);
    loop.runFor(1);
    home.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenFromInstalledGuides)->Unit(benchmark::kMillisecond)->UseRealTime();

// The size the navigation stack gives a pushed screen's view (the window less the navigation bar).
platform::Size pushedScreenSize() {
  auto root = std::make_shared<platform::ViewController>();
  auto nav = kestroval::KTNavigationController::createWithRootViewController(root);
  auto window = platform::Window::create();
  window->setRootViewController(nav);
  window->makeKeyAndVisible();
  window->layoutIfNeeded();
  return root->view()->bounds().size;
}

void BM_BareLoadGuide(benchmark::State& state) {
  LargeInstalledGuide guide;
  auto& manager = kestroval::GuideDataManager::sharedGuideDataManager();
  const std::string folder = kestroval::DataController::directoryPathForGuide("large").value_or("");
  const std::string manifest = folder + "/manifest.json";
  const std::string database = folder + "/guide.db";
  const platform::Size homeSize = pushedScreenSize();
  for (auto _ : state) {
    struct stat file {};
    if (::stat(manifest.c_str(), &file) != 0 || ::stat(database.c_str(), &file) != 0) {
      state.SkipWithError("the guide's bundle is incomplete");
      break;
    }
    manager.loadGuide("large", 1);
    // A screen's own view, as the stand-in home's: white.
    auto home = platform::View::create(platform::Rect(0, 0, homeSize.width, homeSize.height));
    home->setBackgroundColor(platform::Color::whiteColor());
    benchmark::DoNotOptimize(home->snapshot());
    state.PauseTiming();
    manager.unloadGuide();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BareLoadGuide)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithRatios(argc, argv,
                              {{"open from the installed guides / bare gate, loadGuide and frame", "BM_OpenFromInstalledGuides",
                                "BM_BareLoadGuide"}});
}
