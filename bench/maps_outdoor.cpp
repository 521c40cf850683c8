// One frame of the outdoor map with 2,000 pins while panning (tiles cached on disk and in memory) beside
// drawing the same tiles and pin pictures directly; one frame with a 30,000-point track while panning
// beside the same tiles with the track's whole path stroked; and reading a KML document (5 MB of point
// placemarks, and a 100,000-point track) beside expat keeping the same names and parsing the same points
// (interleaved rounds after the table).
// Goals: a frame under 16.7 ms, under 8.3 ms at the 90th percentile with the track; KML reading at least
// half the speed of expat with the points parsed.
#include <benchmark/benchmark.h>

#include <expat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>
#include <time.h>

#include "RatioReport.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Screen.h"
#include "platform/maps/AnnotationView.h"
#include "platform/maps/KMLParser.h"
#include "platform/maps/MapView.h"
#include "platform/maps/MapViewDelegate.h"
#include "platform/maps/TileProvider.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

namespace {

// Compares the map view and the KML reader with the least work that gives a similar result. The
// frame benchmarks share one set of cached tiles, and each pair pans along the same path with the
// same pins or track, so that the ratio reflects the layer and not the scene. The reading
// benchmarks feed one generated document to the KML parser and to an expat handler that collects
// the points itself. Random data comes from fixed seeds, and main() matches the pairs by name.
constexpr double kLatitude = 48.2082, kLongitude = 16.3738;
constexpr int kZoom = 15;
constexpr int kPins = 2000;

struct CachedTiles {
  // Members are destroyed in reverse order, so the provider goes before the sandbox that holds its
  // cache folder.
  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  std::shared_ptr<platform::TileProvider> provider;
  std::vector<platform::TileKey> keys;
  CachedTiles() {
    // A template nothing answers: every tile the frames need is put in the disk cache first.
    provider = platform::TileProvider::create("http://127.0.0.1:9/{z}/{x}/{y}.png", platform::Sandbox::caches() / "tiles");
    auto mapPoint = platform::mapPointForCoordinate({kLatitude, kLongitude});
    // At zoom 15 the world is 32768 tiles wide. The point's share of the world's width, times that
    // number, gives its tile column: a share of 0.5 gives column 16384.
    int n = 1 << kZoom;
    int cx = int(mapPoint.x / platform::kMapSizeWorld * n), cy = int(mapPoint.y / platform::kMapSizeWorld * n);
    // Six tiles on each side of the centre make 13 * 13 = 169. Half the frame is 284 points,
    // little more than one tile of 256, and the panning moves the centre by about a tile at most,
    // so the frames stay inside the stored block.
    for (int x = cx - 6; x <= cx + 6; ++x) {
      for (int y = cy - 6; y <= cy + 6; ++y) {
        auto g = platform::GraphicsContext::createBitmap({256, 256}, 1.0, true);
        g->setFillColor(platform::Color::fromRGB255((x * 37) % 255, (y * 53) % 255, 180));
        g->fillRect(platform::Rect(0, 0, 256, 256));
        // One scratch file is overwritten for each tile, since the cache takes the encoded bytes
        // of the PNG and not an image.
        auto file = platform::Sandbox::tmp() / "tile.png";
        g->makeImage()->writePNG(file);
        std::ifstream in(file, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being read as a function
        // declaration.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        provider->cache().store({kZoom, x, y}, bytes);
        // The direct-drawing benchmarks walk these keys and keep their images in the same order,
        // so one index serves both lists.
        keys.push_back({kZoom, x, y});
      }
    }
  }
  // One instance serves all the frame benchmarks, so the tiles are drawn and stored once, on the
  // first call.
  static CachedTiles& shared() {
    static CachedTiles tiles;
    return tiles;
  }
};

// The generator is seeded afresh on each call, so both benchmarks get identical pins. They spread
// over 0.04 degrees each way while a frame is about 0.014 degrees of longitude wide, so many are
// out of view at any moment.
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
    // The centre circles once in about 63 frames (2π * 10). The direct benchmark repeats this
    // formula; change both together or they draw different scenes.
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
  // Images are fetched before the loop, so reading and decoding tiles is not part of the direct
  // frame's time.
  for (const auto& key : tiles.keys) images.push_back(tiles.provider->tileImage(key));
  auto frame = platform::GraphicsContext::createBitmap({320, 568}, 2.0);
  double scale = platform::scaleForZoomLevel(kZoom);
  double step = 0;
  for (auto _ : state) {
    step += 1;
    auto centre = platform::mapPointForCoordinate({kLatitude + 0.004 * std::sin(step / 10), kLongitude + 0.004 * std::cos(step / 10)});
    double tileSpan = platform::kMapSizeWorld / double(1 << kZoom);
    for (size_t i = 0; i < tiles.keys.size(); ++i) {
      // The frame's middle is (160, 284). A tile's offset from the centre in world units, times
      // the scale, is added to that, so a tile whose corner lies on the centre is drawn from (160,
      // 284).
      platform::Rect r(160 + (tiles.keys[i].x * tileSpan - centre.x) * scale, 284 + (tiles.keys[i].y * tileSpan - centre.y) * scale, 256, 256);
      if (images[i] && r.intersects(platform::Rect(0, 0, 320, 568))) frame->drawImage(*images[i], r);
    }
    for (const auto& a : all) {
      auto p = platform::mapPointForCoordinate(a->coordinate());
      platform::Point at{160 + (p.x - centre.x) * scale, 284 + (p.y - centre.y) * scale};
      // The picture's bottom centre sits on the coordinate: a pin at (100, 200) covers 90 to 110
      // across and 166 to 200 down. Pins well outside the frame are skipped before drawing.
      if (at.x > -20 && at.x < 340 && at.y > -34 && at.y < 600) frame->drawImage(*pin, platform::Rect(at.x - 10, at.y - 34, 20, 34));
    }
  }
}
BENCHMARK(BM_SameTilesAndPinPicturesDrawnDirectly)->Unit(benchmark::kMillisecond);

// A GPS recording of a long walk: 30,000 points looping over a few kilometres around the centre, more
// than the frame's pixels many times over.
constexpr int kTrackPoints = 30000;
// Latitude swings three times and longitude twice while t runs once from 0 to 2π, which gives a
// closed, self-crossing loop. The jitter, under half a metre, keeps neighbouring points from lying
// on a smooth curve. The fixed seed gives both track benchmarks the same points.
std::vector<platform::LocationCoordinate2D> walkTrack() {
  std::vector<platform::LocationCoordinate2D> track;
  std::mt19937 random(9);
  std::uniform_real_distribution<double> jitter(-0.000004, 0.000004);
  for (int i = 0; i < kTrackPoints; ++i) {
    double t = 2 * M_PI * i / kTrackPoints;
    track.push_back({kLatitude + 0.012 * std::sin(3 * t) + jitter(random), kLongitude + 0.018 * std::sin(2 * t + 0.5) + jitter(random)});
  }
  return track;
}

const std::string& trackKml() {
  static const std::string document = [] {
    // KML writes colours as alpha, blue, green, red, so ff2060e0 is opaque with red 224, green 96
    // and blue 32. The direct benchmark strokes with that colour and the same width of 4; keep the
    // two in step.
    std::string text = "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Placemark><Style><LineStyle><color>ff2060e0</color>"
                       "<width>4</width></LineStyle></Style><LineString><coordinates>";
    char tuple[64];
    for (const auto& c : walkTrack()) {
      // KML puts longitude first, the reverse of the coordinate struct. Seven decimals are fine
      // enough to keep the jitter.
      std::snprintf(tuple, sizeof tuple, "%.7f,%.7f,0 ", c.longitude, c.latitude);
      text += tuple;
    }
    return text + "</coordinates></LineString></Placemark></kml>";
  }();
  return document;
}

struct TrackViews : platform::MapViewDelegate {
  // Must be set before the map can ask for an overlay's view, as the delegate method uses it
  // without a check.
  std::shared_ptr<platform::KMLParser> parser;
  std::shared_ptr<platform::OverlayView> mapViewViewForOverlay(platform::MapView&, const std::shared_ptr<platform::Overlay>& overlay) override {
    return parser->viewForOverlay(overlay);
  }
};

// Each frame's time, for its percentiles beside the mean: wall, and the thread's CPU time, which leaves
// out the time other programs held the processor on a shared machine.
struct FrameTimes {
  std::vector<double> ms, cpuMs;
  static double cpuNow() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Seconds and nanoseconds are both turned into milliseconds: 1 s and 500,000 ns give 1000.5.
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
  }
  template <typename Draw>
  void time(Draw&& draw) {
    auto start = std::chrono::steady_clock::now();
    double cpuStart = cpuNow();
    draw();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    cpuMs.push_back(cpuNow() - cpuStart);
  }
  // Takes the values by copy, so sorting leaves the recorded order alone. They must not be empty,
  // which report() ensures. With 100 frames the median is the value at index 50 and the 90th
  // percentile the one at index 90.
  static void put(benchmark::State& state, std::vector<double> values, const std::string& prefix) {
    std::sort(values.begin(), values.end());
    state.counters[prefix + "p50_ms"] = values[values.size() / 2];
    state.counters[prefix + "p90_ms"] = values[std::min(values.size() - 1, values.size() * 9 / 10)];
  }
  void report(benchmark::State& state) {
    if (ms.empty()) return;
    // The prefix keeps the two sets of counters apart: p50_ms is wall time and cpu_p50_ms is
    // processor time.
    put(state, ms, "");
    put(state, cpuMs, "cpu_");
  }
};

// Both track benchmarks take their centre from here, so frame n shows the same place in each. One
// round takes about 157 frames (2π * 25).
platform::LocationCoordinate2D panCentre(double step) {
  return {kLatitude + 0.006 * std::sin(step / 25), kLongitude + 0.009 * std::cos(step / 25)};
}

void BM_OutdoorMapFrameWith30000PointTrackWhilePanning(benchmark::State& state) {
  auto& tiles = CachedTiles::shared();
  platform::Screen::usePhone();
  auto map = platform::MapView::create(platform::Rect(0, 0, 320, 568));
  map->setTileProvider(tiles.provider);
  map->setCenterCoordinateZoomLevelAnimated({kLatitude, kLongitude}, kZoom, false);
  auto views = std::make_shared<TrackViews>();
  views->parser = platform::KMLParser::createWithData(trackKml());
  // Parsing comes before the overlays are asked for below, and the delegate is set before they are
  // added, so that their views can come from the parser with the document's style.
  views->parser->parseKML();
  map->setDelegate(views);
  map->addOverlays(views->parser->overlayList());
  auto frame = platform::GraphicsContext::createBitmap({320, 568}, 2.0);
  FrameTimes times;
  double step = 0;
  for (auto _ : state) {
    step += 1;
    times.time([&] {
      map->setCenterCoordinateAnimated(panCentre(step), false);
      map->renderInContext(*frame);
    });
  }
  times.report(state);
  // The count is read back from the parsed shape and not from the constant, so the label shows how
  // many points reached the overlay.
  state.SetLabel(std::to_string(views->parser->shapes().front()->mapRings().front().size()) + " track points");
}
BENCHMARK(BM_OutdoorMapFrameWith30000PointTrackWhilePanning)->Unit(benchmark::kMillisecond);

void BM_SameTilesAndTheRawTrackPathDrawnDirectly(benchmark::State& state) {
  auto& tiles = CachedTiles::shared();
  std::vector<platform::MapPoint> track;
  // Coordinates are projected once, outside the timing; each frame is left with moving, scaling
  // and stroking the points.
  for (const auto& c : walkTrack()) track.push_back(platform::mapPointForCoordinate(c));
  std::vector<std::shared_ptr<platform::Image>> images;
  for (const auto& key : tiles.keys) images.push_back(tiles.provider->tileImage(key));
  auto frame = platform::GraphicsContext::createBitmap({320, 568}, 2.0);
  double scale = platform::scaleForZoomLevel(kZoom);
  double tileSpan = platform::kMapSizeWorld / double(1 << kZoom);
  FrameTimes times;
  double step = 0;
  for (auto _ : state) {
    step += 1;
    times.time([&] {
      auto centre = platform::mapPointForCoordinate(panCentre(step));
      for (size_t i = 0; i < tiles.keys.size(); ++i) {
        platform::Rect r(160 + (tiles.keys[i].x * tileSpan - centre.x) * scale, 284 + (tiles.keys[i].y * tileSpan - centre.y) * scale, 256, 256);
        if (images[i] && r.intersects(platform::Rect(0, 0, 320, 568))) frame->drawImage(*images[i], r);
      }
      frame->beginPath();
      frame->moveToPoint({160 + (track[0].x - centre.x) * scale, 284 + (track[0].y - centre.y) * scale});
      // Each point goes into the path, even those outside the frame or falling on the same pixel
      // as the one before. This is the unreduced cost that the map's overlay is measured against.
      for (size_t i = 1; i < track.size(); ++i) frame->addLineToPoint({160 + (track[i].x - centre.x) * scale, 284 + (track[i].y - centre.y) * scale});
      frame->setStrokeColor(platform::Color::fromRGB255(224, 96, 32));
      frame->setLineWidth(4);
      frame->setLineJoin(platform::LineJoin::Round);
      frame->setLineCap(platform::LineCap::Round);
      frame->strokePath();
    });
  }
  times.report(state);
}
BENCHMARK(BM_SameTilesAndTheRawTrackPathDrawnDirectly)->Unit(benchmark::kMillisecond);

const std::string& fiveMegabyteKml() {
  static const std::string document = [] {
    std::string text = "<?xml version=\"1.0\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document><Folder><name>All</name>";
    std::mt19937 random(3);
    std::uniform_real_distribution<double> spread(-1, 1);
    int i = 0;
    // Placemarks are added until the text reaches 5,242,880 bytes, so it overshoots by less than
    // one placemark plus the closing tags.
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

// A new parser is made on each call, so each iteration pays for the whole reading; the returned
// count goes into the label.
size_t readKml(const std::string& document) {
  auto parser = platform::KMLParser::createWithData(document);
  parser->parseKML();
  return parser->points().size();
}

void BM_KmlReaderOn5MB(benchmark::State& state) {
  const auto& document = fiveMegabyteKml();
  size_t points = 0;
  for (auto _ : state) points = readKml(document);
  // Iterations times document size lets the library report bytes per second, which makes the
  // reader and expat comparable as throughput.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document.size()));
  state.SetLabel(std::to_string(points) + " points");
}
BENCHMARK(BM_KmlReaderOn5MB)->Unit(benchmark::kMillisecond);

// The least that gives the reader's result: expat keeping the texts of names and descriptions, parsing
// each "longitude,latitude,altitude" tuple of a coordinates element into a point and, for a line, placing
// its points on the map's plane as the line's overlay holds them.
struct ExpatPoints {
  std::string text;
  bool keepingText = false;
  bool inLine = false;
  std::vector<std::string> names;
  std::vector<platform::LocationCoordinate2D> points;
  std::vector<platform::MapPoint> linePoints;

  // Reads tuples until the text ends or one is malformed; the points read before a bad tuple are
  // kept and the rest is dropped. For "16.3738,48.2082,180.0" the first read stops at a comma, the
  // second starts just after it, and the third takes the altitude, which is parsed but not stored.
  void parseCoordinates() {
    const char* at = text.data();
    const char* const last = text.data() + text.size();
    auto skipSpace = [&] {
      while (at < last && (*at == ' ' || *at == '\n' || *at == '\t' || *at == '\r')) ++at;
    };
    // from_chars does not skip leading white space, so it is passed over here and again after each
    // tuple.
    skipSpace();
    while (at < last) {
      double longitude = 0, latitude = 0, altitude = 0;
      auto read = std::from_chars(at, last, longitude);
      if (read.ec != std::errc() || read.ptr == last || *read.ptr != ',') break;
      read = std::from_chars(read.ptr + 1, last, latitude);
      if (read.ec != std::errc()) break;
      points.push_back({latitude, longitude});
      if (inLine) linePoints.push_back(platform::mapPointForCoordinate(points.back()));
      // The altitude is optional: without a second comma the tuple ends after the latitude.
      if (read.ptr < last && *read.ptr == ',') read = std::from_chars(read.ptr + 1, last, altitude);
      at = read.ptr;
      skipSpace();
    }
  }
};

size_t expatWithPointsParsed(const std::string& document) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  ExpatPoints read;
  // The handlers are captureless lambdas, as expat takes plain function pointers, so they reach
  // the collected state through this user data.
  XML_SetUserData(parser, &read);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char**) {
        auto& r = *static_cast<ExpatPoints*>(data);
        if (!std::strcmp(name, "LineString")) r.inLine = true;
        // Decided anew at each start tag, so text is kept just for the three elements of interest.
        // Clearing the buffer here stops white space or text from an earlier element running into
        // the next.
        r.keepingText = !std::strcmp(name, "coordinates") || !std::strcmp(name, "name") || !std::strcmp(name, "description");
        r.text.clear();
      },
      [](void* data, const XML_Char* name) {
        auto& r = *static_cast<ExpatPoints*>(data);
        if (!std::strcmp(name, "LineString")) r.inLine = false;
        // Closing tags of elements whose text was not kept, such as Placemark or Folder, end here.
        if (!r.keepingText) return;
        r.keepingText = false;
        if (!std::strcmp(name, "coordinates")) r.parseCoordinates();
        else r.names.push_back(r.text);
      });
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
    auto& r = *static_cast<ExpatPoints*>(data);
    // Expat may deliver one element's text in several pieces, without a terminating zero, so each
    // is appended by length and parsed only at the end tag.
    if (r.keepingText) r.text.append(text, static_cast<size_t>(length));
  });
  // The whole document goes in as one final piece, marked by the last argument. Its length is
  // passed as an int, which a few megabytes fit easily.
  XML_Parse(parser, document.data(), int(document.size()), 1);
  XML_ParserFree(parser);
  return read.points.size();
}

void BM_ExpatWithPointsParsedOn5MB(benchmark::State& state) {
  const auto& document = fiveMegabyteKml();
  size_t points = 0;
  for (auto _ : state) points = expatWithPointsParsed(document);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document.size()));
  state.SetLabel(std::to_string(points) + " points");
}
BENCHMARK(BM_ExpatWithPointsParsedOn5MB)->Unit(benchmark::kMillisecond);

// A GPS recording of a long day's walk as one line of 100,000 points.
constexpr int kLongTrackPoints = 100000;
const std::string& longTrackKml() {
  static const std::string document = [] {
    std::string text = "<?xml version=\"1.0\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document><Placemark>"
                       "<name>Walk</name><LineString><coordinates>\n";
    std::mt19937 random(11);
    std::uniform_real_distribution<double> jitter(-0.000004, 0.000004);
    char tuple[64];
    // Altitudes run between 160 and 200. They are there to be parsed: both readers have to get
    // past a third number in each tuple.
    for (int i = 0; i < kLongTrackPoints; ++i) {
      const double t = 2 * M_PI * i / kLongTrackPoints;
      std::snprintf(tuple, sizeof tuple, "%.7f,%.7f,%.1f\n", kLongitude + 0.03 * std::sin(2 * t + 0.5) + jitter(random),
                    kLatitude + 0.02 * std::sin(3 * t) + jitter(random), 180 + 20 * std::sin(t));
      text += tuple;
    }
    return text + "</coordinates></LineString></Placemark></Document></kml>";
  }();
  return document;
}

// Sums the points over all rings of all shapes, as a track arrives as a shape and not among the
// parser's single points that readKml() counts.
size_t readTrack(const std::string& document) {
  auto parser = platform::KMLParser::createWithData(document);
  parser->parseKML();
  size_t points = 0;
  for (const auto& shape : parser->shapes())
    for (const auto& ring : shape->mapRings()) points += ring.size();
  return points;
}

void BM_KmlReaderOnA100000PointTrack(benchmark::State& state) {
  const auto& document = longTrackKml();
  size_t points = 0;
  for (auto _ : state) points = readTrack(document);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document.size()));
  state.SetLabel(std::to_string(points) + " track points");
}
BENCHMARK(BM_KmlReaderOnA100000PointTrack)->Unit(benchmark::kMillisecond);

void BM_ExpatWithPointsParsedOnA100000PointTrack(benchmark::State& state) {
  const auto& document = longTrackKml();
  size_t points = 0;
  // The same expat function as for the placemarks, but here the points lie in a LineString, so
  // each is also projected onto the map's plane.
  for (auto _ : state) points = expatWithPointsParsed(document);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document.size()));
  state.SetLabel(std::to_string(points) + " track points");
}
BENCHMARK(BM_ExpatWithPointsParsedOnA100000PointTrack)->Unit(benchmark::kMillisecond);

}  // namespace

// Each row holds a label, the layered benchmark and its bare twin. The names must match the
// registered functions exactly, and the status of the run becomes the program's exit code.
int main(int argc, char** argv) {
  int status = bench::runWithRatios(
      argc, argv,
      {{"outdoor frame / tiles and pins drawn directly", "BM_OutdoorMapFrameWith2000PinsWhilePanning", "BM_SameTilesAndPinPicturesDrawnDirectly"},
       {"outdoor frame with a 30,000-point track / tiles and the raw path drawn directly", "BM_OutdoorMapFrameWith30000PointTrackWhilePanning",
        "BM_SameTilesAndTheRawTrackPathDrawnDirectly"},
       {"KML reader, 5 MB of point placemarks / expat with the points parsed", "BM_KmlReaderOn5MB",
        "BM_ExpatWithPointsParsedOn5MB"},
       {"KML reader, a 100,000-point track / expat with the points parsed", "BM_KmlReaderOnA100000PointTrack",
        "BM_ExpatWithPointsParsedOnA100000PointTrack"}});
  return status;
}
