// One frame of the outdoor map with 2,000 pins while panning (tiles cached on disk and in memory) beside
// drawing the same tiles and pin pictures directly; and reading a 5 MB KML document beside expat alone.
// Goals: a frame under 16.7 ms; KML reading at least half expat's speed.
#include <benchmark/benchmark.h>

#include <expat.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <random>

#include "RatioReport.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Screen.h"
#include "platform/maps/AnnotationView.h"
#include "platform/maps/KMLParser.h"
#include "platform/maps/MapView.h"
#include "platform/maps/TileProvider.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

namespace {

constexpr double kLatitude = 48.2082, kLongitude = 16.3738;
constexpr int kZoom = 15;
constexpr int kPins = 2000;

struct CachedTiles {
  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  std::shared_ptr<platform::TileProvider> provider;
  std::vector<platform::TileKey> keys;
  CachedTiles() {
    // A template nothing answers: every tile the frames need is put in the disk cache first.
    provider = platform::TileProvider::create("http://127.0.0.1:9/{z}/{x}/{y}.png", platform::Sandbox::caches() / "tiles");
    auto mapPoint = platform::mapPointForCoordinate({kLatitude, kLongitude});
    int n = 1 << kZoom;
    int cx = int(mapPoint.x / platform::kMapSizeWorld * n), cy = int(mapPoint.y / platform::kMapSizeWorld * n);
    for (int x = cx - 6; x <= cx + 6; ++x) {
      for (int y = cy - 6; y <= cy + 6; ++y) {
        auto g = platform::GraphicsContext::createBitmap({256, 256}, 1.0, true);
        g->setFillColor(platform::Color::fromRGB255((x * 37) % 255, (y * 53) % 255, 180));
        g->fillRect(platform::Rect(0, 0, 256, 256));
        auto file = platform::Sandbox::tmp() / "tile.png";
        g->makeImage()->writePNG(file);
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        provider->cache().store({kZoom, x, y}, bytes);
        keys.push_back({kZoom, x, y});
      }
    }
  }
  static CachedTiles& shared() {
    static CachedTiles tiles;
    return tiles;
  }
};

std::vector<std::shared_ptr<platform::Annotation>> pins() {
  std::vector<std::shared_ptr<platform::Annotation>> all;
  std::mt19937 random(5);
  std::uniform_real_distribution<double> spread(-0.02, 0.02);
  for (int i = 0; i < kPins; ++i) {
    all.push_back(std::make_shared<platform::PointAnnotation>(
        platform::LocationCoordinate2D{kLatitude + spread(random), kLongitude + spread(random)}, "Pin " + std::to_string(i)));
  }
  return all;
}

void BM_OutdoorMapFrameWith2000PinsWhilePanning(benchmark::State& state) {
  auto& tiles = CachedTiles::shared();
  platform::Screen::usePhone();
  auto map = platform::MapView::create(platform::Rect(0, 0, 320, 568));
  map->setTileProvider(tiles.provider);
  map->setCenterCoordinateZoomLevelAnimated({kLatitude, kLongitude}, kZoom, false);
  auto all = pins();
  map->addAnnotations(all);
  auto frame = platform::GraphicsContext::createBitmap({320, 568}, 2.0);
  double step = 0;
  for (auto _ : state) {
    step += 1;
    map->setCenterCoordinateAnimated({kLatitude + 0.004 * std::sin(step / 10), kLongitude + 0.004 * std::cos(step / 10)}, false);
    map->renderInContext(*frame);
  }
  state.SetLabel(std::to_string(map->annotations().size()) + " pins");
}
BENCHMARK(BM_OutdoorMapFrameWith2000PinsWhilePanning)->Unit(benchmark::kMillisecond);

void BM_SameTilesAndPinPicturesDrawnDirectly(benchmark::State& state) {
  auto& tiles = CachedTiles::shared();
  auto all = pins();
  auto pinPicture = platform::GraphicsContext::createBitmap({20, 34}, 2.0, false);
  pinPicture->setFillColor(platform::Color::fromRGB255(214, 40, 40));
  pinPicture->fillEllipseInRect(platform::Rect(1, 1, 18, 18));
  auto pin = pinPicture->makeImage();
  std::vector<std::shared_ptr<platform::Image>> images;
  for (const auto& key : tiles.keys) images.push_back(tiles.provider->tileImage(key));
  auto frame = platform::GraphicsContext::createBitmap({320, 568}, 2.0);
  double scale = platform::scaleForZoomLevel(kZoom);
  double step = 0;
  for (auto _ : state) {
    step += 1;
    auto centre = platform::mapPointForCoordinate({kLatitude + 0.004 * std::sin(step / 10), kLongitude + 0.004 * std::cos(step / 10)});
    double tileSpan = platform::kMapSizeWorld / double(1 << kZoom);
    for (size_t i = 0; i < tiles.keys.size(); ++i) {
      platform::Rect r(160 + (tiles.keys[i].x * tileSpan - centre.x) * scale, 284 + (tiles.keys[i].y * tileSpan - centre.y) * scale, 256, 256);
      if (images[i] && r.intersects(platform::Rect(0, 0, 320, 568))) frame->drawImage(*images[i], r);
    }
    for (const auto& a : all) {
      auto p = platform::mapPointForCoordinate(a->coordinate());
      platform::Point at{160 + (p.x - centre.x) * scale, 284 + (p.y - centre.y) * scale};
      if (at.x > -20 && at.x < 340 && at.y > -34 && at.y < 600) frame->drawImage(*pin, platform::Rect(at.x - 10, at.y - 34, 20, 34));
    }
  }
}
BENCHMARK(BM_SameTilesAndPinPicturesDrawnDirectly)->Unit(benchmark::kMillisecond);

const std::string& fiveMegabyteKml() {
  static const std::string document = [] {
    std::string text = "<?xml version=\"1.0\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document><Folder><name>All</name>";
    std::mt19937 random(3);
    std::uniform_real_distribution<double> spread(-1, 1);
    int i = 0;
    while (text.size() < 5 * 1024 * 1024) {
      char point[256];
      std::snprintf(point, sizeof point,
                    "<Placemark><name>Point %d</name><description>Stop number %d</description><Point><coordinates>"
                    "%.6f,%.6f,0</coordinates></Point></Placemark>\n",
                    i, i, kLongitude + spread(random), kLatitude + spread(random));
      text += point;
      ++i;
    }
    return text + "</Folder></Document></kml>";
  }();
  return document;
}

void BM_KmlReaderOn5MB(benchmark::State& state) {
  const auto& document = fiveMegabyteKml();
  size_t points = 0;
  for (auto _ : state) {
    auto parser = platform::KMLParser::createWithData(document);
    parser->parseKML();
    points = parser->points().size();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document.size()));
  state.SetLabel(std::to_string(points) + " points");
}
BENCHMARK(BM_KmlReaderOn5MB)->Unit(benchmark::kMillisecond);

void BM_ExpatAloneOn5MB(benchmark::State& state) {
  const auto& document = fiveMegabyteKml();
  for (auto _ : state) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    size_t elements = 0;
    XML_SetUserData(parser, &elements);
    XML_SetElementHandler(parser, [](void* data, const XML_Char*, const XML_Char**) { ++*static_cast<size_t*>(data); }, nullptr);
    XML_SetCharacterDataHandler(parser, [](void*, const XML_Char*, int) {});
    XML_Parse(parser, document.data(), int(document.size()), 1);
    XML_ParserFree(parser);
    benchmark::DoNotOptimize(elements);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document.size()));
}
BENCHMARK(BM_ExpatAloneOn5MB)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithRatios(argc, argv,
                              {{"outdoor frame / tiles and pins drawn directly", "BM_OutdoorMapFrameWith2000PinsWhilePanning",
                                "BM_SameTilesAndPinPicturesDrawnDirectly"},
                               {"KML reader / expat alone", "BM_KmlReaderOn5MB", "BM_ExpatAloneOn5MB"}});
}
