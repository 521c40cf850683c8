// One frame of a tiled 8192 × 8192 map (256-pixel tiles) while panning, at three zooms, drawn at the
// desktop window's scale over the map screen's repeating grid background, the tiles that come into view
// read from their files within the frame's time; beside the same done bare with cairo: the grid filled
// from one period of it resampled to the frame's pixels once, the newly visible tiles' files decoded (the others kept from the frame
// before) and every visible tile drawn. And the region hit test over 10,000 regions beside a linear scan
// of them. The frames' ratios are printed from interleaved rounds after the table. Goals: a frame under
// 8.3 ms; the hit test at least ten times faster than the scan.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "InterleavedRatio.h"
#include "RatioReport.h"
#include "maps/indoor/KestrovalImageTileSource.h"
#include "maps/indoor/MapScrollView.h"
#include "maps/indoor/QuadTree.h"
#include "maps/indoor/TiledImageView.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/Screen.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

namespace {

constexpr int kMapSide = 8192;
constexpr int kTile = 256;
constexpr int kLevels = 6;

struct Pyramid {
  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  std::filesystem::path folder = platform::Sandbox::documents() / "bench";
  Pyramid() {
    std::filesystem::create_directories(folder);
    for (int level = 0; level < kLevels; ++level) {
      int count = std::max(1, kMapSide / (kTile << level));
      for (int c = 0; c < count; ++c) {
        for (int r = 0; r < count; ++r) {
          auto g = platform::GraphicsContext::createBitmap({kTile, kTile}, 1.0, true);
          g->setFillColor(platform::Color::fromRGB255((c * 37) % 255, (r * 53) % 255, level * 40));
          g->fillRect(platform::Rect(0, 0, kTile, kTile));
          g->setFillColor(platform::Color::whiteColor());
          g->fillRect(platform::Rect(20, 20, 80, 12));
          g->makeImage()->writePNG(kestroval::KestrovalImageTileSource::tileFileName((folder / "plan").string(), uint64_t(level),
                                                                                    uint64_t(c), uint64_t(r)));
        }
      }
    }
  }
  static Pyramid& shared() {
    static Pyramid pyramid;
    return pyramid;
  }
};

struct Zoomer : platform::ScrollViewDelegate {
  std::shared_ptr<platform::View> zoomed;
  std::shared_ptr<platform::View> viewForZoomingInScrollView(platform::ScrollView&) override { return zoomed; }
};

const double kZooms[] = {1.0, 0.25, 1.0 / 16};
// The desktop window's scale for a phone screen.
constexpr double kWindowScale = 1.5;
const platform::Size kView{320, 568};

std::shared_ptr<const platform::Image> gridPattern() {
  return platform::Image::imageNamed(kestroval::MapScrollView::kGridPatternImageName);
}

// One frame of the map screen's scroll view panned a little further each time.
struct TiledMapFrames {
  std::shared_ptr<kestroval::KestrovalImageTileSource> source = std::make_shared<kestroval::KestrovalImageTileSource>();
  std::shared_ptr<Zoomer> zoomer = std::make_shared<Zoomer>();
  std::shared_ptr<platform::ScrollView> scroll = platform::ScrollView::create(platform::Rect(0, 0, 320, 568));
  std::shared_ptr<kestroval::TiledImageView> map = kestroval::TiledImageView::create(platform::Rect(0, 0, kMapSide, kMapSide));
  std::unique_ptr<platform::GraphicsContext> frame = platform::GraphicsContext::createBitmap(kView, kWindowScale);
  double x = 0;

  explicit TiledMapFrames(double zoom) {
    auto& pyramid = Pyramid::shared();
    platform::Screen::usePhone();
    source->setBasePath((pyramid.folder / "plan.png").string());
    source->setLevelsOfDetail(kLevels);
    source->setTileSize({kTile, kTile});
    source->setTotalSize({kMapSide, kMapSide});
    map->setImageTileSource(source);
    zoomer->zoomed = map;
    scroll->addSubview(map);
    scroll->setDelegate(zoomer);
    scroll->setMinimumZoomScale(1.0 / 64);
    scroll->setMaximumZoomScale(2);
    scroll->setZoomScale(zoom);
    if (auto pattern = gridPattern()) scroll->setBackgroundColor(platform::Color::colorWithPatternImage(pattern));
  }
  void draw() {
    x += 23;
    platform::Point offset{std::fmod(x, std::max(1.0, scroll->contentSize().width - kView.width)),
                           std::fmod(x * 0.7, std::max(1.0, scroll->contentSize().height - kView.height))};
    scroll->setContentOffset(offset);
    scroll->renderInContext(*frame);
    // The tiles that came into view are read and put in place within the frame's time, as the bare side
    // decodes them.
    platform::TiledView::waitForPendingTiles();
  }
};

void BM_TiledMapFrameWhilePanning(benchmark::State& state) {
  TiledMapFrames frames(kZooms[state.range(0)]);
  for (auto _ : state) frames.draw();
  state.SetLabel("zoom " + std::to_string(kZooms[state.range(0)]));
}
BENCHMARK(BM_TiledMapFrameWhilePanning)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The same frames done bare with cairo.
struct TilePictureFrames {
  std::filesystem::path folder = Pyramid::shared().folder;
  int level;
  double span;  // a tile of that level on the screen, in points
  int count;
  double extent;  // the map's size on the screen, in points
  cairo_surface_t* frame;
  cairo_surface_t* gridSurface = nullptr;
  cairo_surface_t* gridTile = nullptr;
  std::map<std::pair<int, int>, cairo_surface_t*> decoded;
  double x = 0;

  explicit TilePictureFrames(double zoom)
      : level(int(kestroval::TiledImageView::levelOfDetailFromScaleAndNumberOfLevelsOfDetail(zoom, kLevels))),
        span(double(kTile << level) * zoom),
        count(std::max(1, kMapSide / (kTile << level))),
        extent(count * span),
        frame(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(std::ceil(kView.width * kWindowScale)),
                                         int(std::ceil(kView.height * kWindowScale)))) {
    cairo_surface_set_device_scale(frame, kWindowScale, kWindowScale);
    // The grid's pixels as a surface, made once.
    auto grid = gridPattern();
    gridSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, grid->pixelWidth(), grid->pixelHeight());
    for (int y = 0; y < grid->pixelHeight(); ++y) {
      auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(gridSurface) + y * cairo_image_surface_get_stride(gridSurface));
      for (int x = 0; x < grid->pixelWidth(); ++x) row[x] = grid->pixelAt(x, y);
    }
    cairo_surface_mark_dirty(gridSurface);
    // Made once too: one period of the grid resampled to the frame's pixels, so that a frame copies pixels.
    const int period = int(std::lround(grid->size().width * kWindowScale));
    gridTile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, period, period);
    cairo_t* g = cairo_create(gridTile);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(gridSurface);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, double(grid->pixelWidth()) / period, double(grid->pixelHeight()) / period);
    cairo_pattern_set_matrix(p, &m);
    cairo_set_operator(g, CAIRO_OPERATOR_SOURCE);
    cairo_set_source(g, p);
    cairo_paint(g);
    cairo_pattern_destroy(p);
    cairo_destroy(g);
  }
  ~TilePictureFrames() {
    for (auto& [key, tile] : decoded) cairo_surface_destroy(tile);
    cairo_surface_destroy(gridTile);
    cairo_surface_destroy(gridSurface);
    cairo_surface_destroy(frame);
  }
  TilePictureFrames(const TilePictureFrames&) = delete;
  TilePictureFrames& operator=(const TilePictureFrames&) = delete;

  void draw() {
    x += 23;
    double ox = std::fmod(x, std::max(1.0, extent - kView.width)), oy = std::fmod(x * 0.7, std::max(1.0, extent - kView.height));
    cairo_t* cr = cairo_create(frame);
    cairo_translate(cr, -ox, -oy);
    cairo_pattern_t* background = cairo_pattern_create_for_surface(gridTile);
    cairo_pattern_set_extend(background, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(background, CAIRO_FILTER_NEAREST);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, kWindowScale, kWindowScale);
    cairo_pattern_set_matrix(background, &m);
    cairo_set_source(cr, background);
    cairo_rectangle(cr, ox, oy, kView.width, kView.height);
    cairo_fill(cr);
    cairo_pattern_destroy(background);
    int c0 = int(ox / span), r0 = int(oy / span);
    int c1 = std::min(count - 1, int((ox + kView.width) / span)), r1 = std::min(count - 1, int((oy + kView.height) / span));
    std::set<std::pair<int, int>> visible;
    for (int c = c0; c <= c1; ++c) {
      for (int r = r0; r <= r1; ++r) {
        visible.insert({c, r});
        auto& tile = decoded[{c, r}];
        if (!tile) {
          auto file = kestroval::KestrovalImageTileSource::tileFileName((folder / "plan").string(), uint64_t(level),
                                                                        uint64_t(c), uint64_t(r));
          tile = cairo_image_surface_create_from_png(file.c_str());
        }
        cairo_save(cr);
        cairo_translate(cr, c * span, r * span);
        cairo_scale(cr, span / cairo_image_surface_get_width(tile), span / cairo_image_surface_get_height(tile));
        cairo_set_source_surface(cr, tile, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
      }
    }
    cairo_destroy(cr);
    // Tiles out of view are let go, as the layer keeps only what it may draw again soon.
    for (auto it = decoded.begin(); it != decoded.end();) {
      if (visible.count(it->first)) {
        ++it;
      } else {
        cairo_surface_destroy(it->second);
        it = decoded.erase(it);
      }
    }
  }
};

void BM_VisibleTilePicturesDrawnDirectly(benchmark::State& state) {
  TilePictureFrames frames(kZooms[state.range(0)]);
  for (auto _ : state) frames.draw();
  state.SetLabel("zoom " + std::to_string(kZooms[state.range(0)]));
}
BENCHMARK(BM_VisibleTilePicturesDrawnDirectly)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

std::vector<kestroval::MapRegion> tenThousandRegions() {
  std::vector<kestroval::MapRegion> regions;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> jitter(0, 0.002);
  for (int i = 0; i < 10000; ++i) {
    kestroval::MapRegion r;
    r.id = i + 1;
    double x = (i % 100) / 100.0 + jitter(random), y = (i / 100) / 100.0 + jitter(random);
    r.relative_x = std::to_string(x);
    r.relative_y = std::to_string(y);
    r.relative_width = "0.007";
    r.relative_height = "0.007";
    regions.push_back(r);
  }
  return regions;
}

void BM_RegionHitTestQuadTree(benchmark::State& state) {
  kestroval::QuadTree tree(platform::Rect(0, 0, 1, 1), 1);
  for (const auto& r : tenThousandRegions()) tree.add(r);
  std::mt19937 random(11);
  std::uniform_real_distribution<double> point(0, 1);
  for (auto _ : state) benchmark::DoNotOptimize(tree.queryPoint(point(random), point(random)));
}
BENCHMARK(BM_RegionHitTestQuadTree);

void BM_RegionHitTestLinearScan(benchmark::State& state) {
  auto regions = tenThousandRegions();
  std::vector<platform::Rect> rects;
  for (const auto& r : regions) rects.push_back(kestroval::Node::rectOfRegion(r));
  std::mt19937 random(11);
  std::uniform_real_distribution<double> point(0, 1);
  for (auto _ : state) {
    platform::Rect probe(float(point(random)), float(point(random)), kestroval::QuadTree::kPointQuerySize,
                         kestroval::QuadTree::kPointQuerySize);
    std::vector<kestroval::MapRegion> hits;
    for (size_t i = 0; i < rects.size(); ++i) {
      if (rects[i].intersects(probe)) hits.push_back(regions[i]);
    }
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_RegionHitTestLinearScan);

}  // namespace

int main(int argc, char** argv) {
  const int status = bench::runWithRatios(
      argc, argv, {{"hit test: quad tree / linear scan", "BM_RegionHitTestQuadTree", "BM_RegionHitTestLinearScan"}});
  // The frames beside their bare twin, interleaved so that a loaded machine sways both alike.
  for (double zoom : kZooms) {
    TiledMapFrames layer(zoom);
    TilePictureFrames bare(zoom);
    bench::printInterleavedRatio({"frame at zoom " + std::to_string(zoom) + ": tiled map / tile pictures", "tiled map",
                                  [&] { layer.draw(); }, "tile pictures", [&] { bare.draw(); }},
                                 21, 5);
  }
  return status;
}
