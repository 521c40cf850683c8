// Paging through an album of 200 photos in the full-screen viewer at 60 pages a second, with every
// picture already in the image cache on disk: each frame is a jump to the next photo, the cached picture
// read and decoded (on a worker) until the page shows it, and a drawing of the screen. Beside it, the same pictures
// drawn one after another in one plain image view. The pages in the viewer's scroll view stay bounded:
// a run that ever holds more than a window of pages fails.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RatioReport.h"
#include "feeds/photos/PhotoViewController.h"
#include "feeds/photos/PhotoZoomView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/RemoteImageLoader.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

namespace {

constexpr int kPhotos = 200;
constexpr int kDistinctPictures = 8;
constexpr double kFrameSeconds = 1.0 / 60;

std::string photoAddress(int index) { return "http://127.0.0.1:9/photos/" + std::to_string(index) + ".png"; }

// 200 photos of 640 x 480 pixels (eight pictures, each under 25 addresses), written into the disk cache.
struct CachedAlbum {
  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  kestroval::PhotoList photos;
  std::vector<std::shared_ptr<platform::Image>> pictures;
  CachedAlbum() {
    platform::Screen::usePhone();
    auto& loader = platform::RemoteImageLoader::shared();
    // Each run starts afresh: the run loop's reset between runs drops decodes an earlier run left waiting.
    loader.resetForTesting();
    platform::Value list = platform::Value::array();
    for (int p = 0; p < kDistinctPictures; ++p) {
      const uint32_t colour = 0xFF000000u | (0x203040u * static_cast<uint32_t>(p + 1) & 0xFFFFFFu);
      pictures.push_back(std::make_shared<platform::Image>(640, 480, std::vector<uint32_t>(640 * 480, colour)));
    }
    for (int i = 0; i < kPhotos; ++i) {
      auto path = loader.diskCachePathForURL(photoAddress(i));
      std::filesystem::create_directories(path.parent_path());
      pictures[static_cast<size_t>(i % kDistinctPictures)]->writePNG(path);
      list.push_back({{"id", i + 1}, {"url", photoAddress(i)}, {"caption", "Photo " + std::to_string(i + 1)}});
    }
    photos = std::make_shared<platform::Value>(list);
  }
};

void drawFrame(platform::Window& window) {
  auto context = platform::GraphicsContext::createBitmap(window.bounds().size, 1);
  window.layoutIfNeeded();
  window.renderInContext(*context);
  benchmark::DoNotOptimize(context.get());
}

void BM_ViewerPaging(benchmark::State& state) {
  CachedAlbum album;
  auto window = platform::Window::create();
  window->makeKeyAndVisible();
  auto viewer = kestroval::PhotoViewController::createWithImageDataStartingIndex(album.photos, 0);
  auto nav = platform::NavigationController::create(viewer);
  window->setRootViewController(nav);
  window->layoutIfNeeded();
  size_t index = 0;
  size_t mostPages = 0;
  for (auto _ : state) {
    index = (index + 1) % kPhotos;
    viewer->jumpToPageAtIndex(index);
    auto shown = [&] {
      for (const auto& page : viewer->visiblePages()) {
        if (page->index() == static_cast<int64_t>(index)) return page->imageView()->image() != nullptr;
      }
      return false;
    };
    if (!platform::RunLoop::main().runUntil(shown, 10)) {
      state.SkipWithError("a page never showed its photo");
      break;
    }
    album.time.clock().advance(kFrameSeconds);
    drawFrame(*window);
    mostPages = std::max(mostPages, viewer->visiblePages().size() + viewer->recycledPages().size());
  }
  if (mostPages > 12) state.SkipWithError("the viewer kept more pages than its window");
  state.counters["pages"] = static_cast<double>(mostPages);
}
BENCHMARK(BM_ViewerPaging)->Unit(benchmark::kMillisecond);

void BM_PlainImageView(benchmark::State& state) {
  CachedAlbum album;
  auto window = platform::Window::create();
  window->makeKeyAndVisible();
  auto view = platform::ImageView::create(window->bounds());
  view->setContentMode(platform::ContentMode::ScaleAspectFit);
  view->setBackgroundColor(platform::Color::blackColor());
  window->addSubview(view);
  size_t index = 0;
  for (auto _ : state) {
    index = (index + 1) % kPhotos;
    // The same work of reading the cached picture, then one view showing it.
    auto picture = platform::Image::imageWithContentsOfFile(platform::RemoteImageLoader::shared().diskCachePathForURL(photoAddress(static_cast<int>(index))));
    view->setImage(picture);
    album.time.clock().advance(kFrameSeconds);
    drawFrame(*window);
  }
}
BENCHMARK(BM_PlainImageView)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithRatios(argc, argv, {{"photo viewer: page / plain image view", "BM_ViewerPaging", "BM_PlainImageView"}});
}
