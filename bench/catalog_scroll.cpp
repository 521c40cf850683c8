// A scroll frame of the catalog as a person feels it: the list moved by a few points and the whole
// screen drawn into the kept frame, as the desktop window draws it. The catalog lists 200 guides from the
// fake service, each with its icon; beside it the same rows as plain kit subtitle rows with the same
// picture under a plain navigation bar, scrolled and drawn alike.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "RatioReport.h"
#include "ShownScreen.h"
#include "fake-service/FakeGuideRoutes.h"
#include "fake-service/FakeService.h"
#include "library/GuideLibraryInstaller.h"
#include "library/StoreListingViewController.h"
#include "library/StoreNavigationController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ScreenFrame.h"
#include "platform/kit/TableView.h"
#include "platform/kit/TableViewCell.h"
#include "platform/kit/ViewController.h"
#include "platform/kit/Window.h"
#include "support/ManualClockFixture.h"
#include "support/ServiceAddress.h"
#include "support/TempSandbox.h"

namespace {

// Two benchmarks share one timed loop, scrollFrames, and differ in how the table under it is
// filled. One goes through the fake service, the guide library and the store's listing; the other
// has a data source that makes its rows in memory. Setup, loading and the first draw happen before
// timing starts, so the figures hold just the move, the main loop's work and the redraw. kGuides
// sets the row count on both sides, which keeps the scrolled distance comparable.
constexpr int kGuides = 200;

std::string guideName(int i) { return "Guide number " + std::to_string(i) + " of the autumn fairs"; }
std::string venueText(int i) { return "Hall " + std::to_string(i % 12) + ", Springfield"; }

using bench::ShownScreen;

// Scrolls the table a few points a frame, down to its end and back, each move followed by the main loop's
// waiting work and the drawn frame.
void scrollFrames(benchmark::State& state, platform::TableView& table) {
  platform::ScreenFrame frame;
  // Draws once before timing, so the cost of the first picture stays out of the measured frames,
  // which reuse this same frame object.
  frame.draw(2);
  double dy = 7;
  for (auto _ : state) {
    auto offset = table.contentOffset();
    // The largest offset that still fills the table's bounds. It is read again for each frame, so
    // a change in content size is followed.
    double bottom = table.contentSize().height - table.bounds().size.height;
    // Turns around before a step would leave the range. With bottom at 1000 and the offset at 994,
    // 994 + 7 passes the end, so dy becomes -7 and the table moves to 987; at 0 the next step up
    // would give -7, so dy becomes 7 again.
    if (offset.y + dy > bottom || offset.y + dy < 0) dy = -dy;
    table.setContentOffset({offset.x, offset.y + dy});
    platform::RunLoop::main().runUntilIdle();
    benchmark::DoNotOptimize(frame.draw(2).data);
  }
}

// Serves the guides, presents the store over an empty root, waits for the listing to load and then
// hands its table to scrollFrames. A failed load skips the measurement but still reaches the
// cleanup at the end.
void CatalogScrollFrame(benchmark::State& state) {
  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  fakeservice::FakeService fake;
  if (!fake.start()) {
    state.SkipWithError("the fake service did not start");
    return;
  }
  support::useServiceAt(fake.baseURL());
  auto media = platform::Sandbox::home() / "catalog-media";
  std::filesystem::create_directories(media);
  // The picture has to be on disk under the name that each guide below gives as its icon.
  platform::Image::imageWithColor(platform::Color(0.2, 0.4, 0.7, 1), {56, 56}, 2)->writePNG(media / "logo.png");
  for (int i = 1; i <= kGuides; ++i) {
    fakeservice::addCatalogGuide(fake,
                                 {{"_id", i},
                                  {"name", guideName(i)},
                                  {"productIdentifier", "guide" + std::to_string(i)},
                                  {"startDate", "2026-10-01T00:00:00"},
                                  {"endDate", "2026-10-03T00:00:00"},
                                  {"timeZone", "UTC"},
                                  {"icon", "logo.png"},
                                  {"venue", {{"_id", i}, {"name", "Hall " + std::to_string(i % 12)}, {"city", "Springfield"}}}},
                                 "", media.string());
  }
  {
    // The inner block destroys the screen and its controllers before the service is stopped below.
    ShownScreen screen;
    kestroval::installGuideLibrary();
    auto root = platform::NavigationController::create(std::make_shared<platform::ViewController>());
    screen.window->setRootViewController(root);
    auto store = kestroval::StoreNavigationController::storeNavigationController();
    root->presentViewControllerAnimatedCompletion(store, false);
    platform::RunLoop::main().runUntilIdle();
    auto listing = std::dynamic_pointer_cast<kestroval::StoreListingViewController>(store->topViewController());
    // The null test comes first, so a different top controller ends in the error instead of a
    // crash. Fewer than 200 guides also counts as a failure, since a shorter list would not match
    // the plain rows.
    if (!listing || !platform::RunLoop::main().runUntil([&] { return listing->loaded(); }, 15) ||
        listing->data().size() < size_t(kGuides)) {
      state.SkipWithError("the catalog did not load its guides");
    } else {
      // The icons arrive from the service: wait until the rows of the first screen show them.
      platform::ScreenFrame first;
      // The condition never becomes true, so each round uses its full wait: 20 rounds of 0.05 come
      // to 1 in total. The wait goes by time and does not look at the icons.
      for (int round = 0; round < 20; ++round) {
        first.draw(2);
        platform::RunLoop::main().runUntil([] { return false; }, 0.05);
      }
      scrollFrames(state, *listing->tableView());
    }
  }
  support::stopUsingService();
  fake.stop();
}
BENCHMARK(CatalogScrollFrame)->Unit(benchmark::kMillisecond);

// Supplies the baseline's rows with the same guide names and one shared picture, with no service
// or model behind them.
class PlainRowSource : public platform::TableViewDataSource {
 public:
  std::shared_ptr<platform::Image> picture;
  int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return kGuides; }
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& t,
                                                                           const platform::IndexPath& path) override {
    // The identifier must equal the one passed to create, or no cell would be found for reuse and
    // each request would build a new one.
    auto cell = t.dequeueReusableCellWithIdentifier("row");
    if (!cell) cell = platform::TableViewCell::create(platform::TableViewCellStyle::Subtitle, "row");
    // Rows count from 0 and guides from 1, so row 0 shows "Guide number 1 of the autumn fairs"
    // with "Hall 1, Springfield", and row 11 shows guide 12 with Hall 0.
    cell->textLabel()->setText(guideName(path.row + 1));
    cell->detailTextLabel()->setText(venueText(path.row + 1));
    cell->imageView()->setImage(picture);
    return cell;
  }
};

class PlainRows : public platform::ViewController {
 public:
  std::shared_ptr<platform::TableView> table;
  // Exists as soon as the controller does, so the picture can be set before the view loads; table
  // stays null until viewDidLoad.
  std::shared_ptr<PlainRowSource> source = std::make_shared<PlainRowSource>();
  void viewDidLoad() override {
    table = platform::TableView::create(view()->bounds());
    table->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
    // Taking the catalog's own row height puts the same number of rows in a given height on both
    // sides.
    table->setRowHeight(kestroval::StoreListingViewController::kRowHeight);
    table->setDataSource(source);
    view()->addSubview(table);
  }
};

void BarePlainRowsScrollFrame(benchmark::State& state) {
  ShownScreen screen;
  auto rows = std::make_shared<PlainRows>();
  // Same colour and size as the catalog's logo, but made in memory. It is set before the
  // controller is shown, so the first cells already have it.
  rows->source->picture = platform::Image::imageWithColor(platform::Color(0.2, 0.4, 0.7, 1), {56, 56}, 2);
  screen.window->setRootViewController(platform::NavigationController::create(rows));
  platform::RunLoop::main().runUntilIdle();
  scrollFrames(state, *rows->table);
}
BENCHMARK(BarePlainRowsScrollFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Both names must match the registered benchmarks. A ratio above 1 means a catalog frame costs
  // more than a plain one.
  return bench::runWithRatios(
      argc, argv, {{"catalog scroll frame / plain rows scroll frame", "CatalogScrollFrame", "BarePlainRowsScrollFrame"}});
}
