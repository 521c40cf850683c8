/*
 * Checks the map tile code from address to screen: filling a tile address, keeping tiles on disk
 * within a byte limit, fetching them from a web server, and drawing them in a map. The picture
 * helper makes real PNG bytes, which the cache tests store directly and the local HTTP server
 * hands out to the provider. A provider looks in memory and on disk before it asks the server, and
 * worker results reach the listeners through the main run loop. Tests that wait for a tile
 * therefore have to run that loop, or wait for the provider to be idle, before they look at the
 * result.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <array>
#include <atomic>
#include <cmath>
#include <chrono>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "platform/foundation/InterruptedWrites.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/maps/MapDataFetch.h"
#include "platform/maps/TileAddress.h"
#include "platform/maps/TileCache.h"
#include "platform/maps/TileProvider.h"
#include "support/ManualClockFixture.h"
#include "support/ScreenFixture.h"
#include "support/TempSandbox.h"
#include "platform/kit/Window.h"
#include "platform/maps/MapView.h"

namespace {

using platform::TileAddress;
using platform::TileCache;
using platform::TileKey;

// Draws an 8 by 8 square of the colour (shade, 100, 50), writes it as a PNG into the sandbox's
// temporary folder and reads the file back as bytes. The bytes must be a real image, because the
// cache refuses a file that is not a tile. The shade is part of the file name, so two shades do
// not overwrite each other.
std::vector<uint8_t> tilePicture(int shade) {
  auto context = platform::GraphicsContext::createBitmap({8, 8}, 1.0, true);
  context->setFillColor(platform::Color::fromRGB255(shade, 100, 50));
  context->fillRect(platform::Rect(0, 0, 8, 8));
  auto path = platform::Sandbox::tmp() / ("tile" + std::to_string(shade) + ".png");
  context->makeImage()->writePNG(path);
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Takes a position in points and multiplies it by the image's scale to find the pixel: at scale 2
// the point (160, 240) reads pixel (320, 480). Colour parts are fractions, so they are rounded
// back to 0...255 and compare exactly with the integers given to tilePicture.
std::array<int, 3> rgbAt(const platform::Image& image, double x, double y) {
  platform::Color c = image.colorAtPixel(int(x * image.scale()), int(y * image.scale()));
  return {int(std::lround(c.red() * 255)), int(std::lround(c.green() * 255)), int(std::lround(c.blue() * 255))};
}

struct AddressCase {
  const char* addressTemplate;
  TileKey key;
  const char* expected;  // nullptr: the template is refused
};

class TileAddressTable : public ::testing::TestWithParam<AddressCase> {};

// A refused template gives an empty result from fromTemplate, so a bad address is caught when it
// is set and not when a tile is asked for.
TEST_P(TileAddressTable, FillsZoomColumnAndRow) {
  const auto& c = GetParam();
  auto address = TileAddress::fromTemplate(c.addressTemplate);
  if (!c.expected) {
    EXPECT_FALSE(address) << c.addressTemplate;
    return;
  }
  ASSERT_TRUE(address) << c.addressTemplate;
  EXPECT_EQ(address->addressForTile(c.key), c.expected);
}

// The rows show that placeholders are filled by name and not by position, as x, y, z in the
// second, and that one may occur twice: zoom 2 in "{z}/{z}-{x}-{y}" gives "2/2-1-0". The refused
// ones are empty, use a scheme other than http or https, or lack {y}.
INSTANTIATE_TEST_SUITE_P(
    Table, TileAddressTable,
    ::testing::Values(AddressCase{"https://tiles.example.org/{z}/{x}/{y}.png", {3, 4, 5}, "https://tiles.example.org/3/4/5.png"},
                      AddressCase{"http://127.0.0.1:8080/t?x={x}&y={y}&z={z}", {17, 65536, 43000},
                                  "http://127.0.0.1:8080/t?x=65536&y=43000&z=17"},
                      AddressCase{"https://a.example/{z}/{z}-{x}-{y}", {2, 1, 0}, "https://a.example/2/2-1-0"},
                      AddressCase{"", {0, 0, 0}, nullptr},
                      AddressCase{"file:///tmp/{z}/{x}/{y}.png", {0, 0, 0}, nullptr},
                      AddressCase{"https://tiles.example.org/{z}/{x}.png", {0, 0, 0}, nullptr}));

// A zoom level has 2^zoom columns and rows, so zoom 2 has 0...3: (3, 3) is the last tile and
// column 4 is outside. Zoom 29 is refused even for column 0 and row 0, so the zoom itself has an
// upper limit.
TEST(TileAddress, OnlyTilesOfTheWorldAreValid) {
  EXPECT_TRUE(TileAddress::isValidTile({0, 0, 0}));
  EXPECT_TRUE(TileAddress::isValidTile({2, 3, 3}));
  EXPECT_FALSE(TileAddress::isValidTile({2, 4, 0}));
  EXPECT_FALSE(TileAddress::isValidTile({2, 0, -1}));
  EXPECT_FALSE(TileAddress::isValidTile({29, 0, 0}));
}

class TileCacheTest : public ::testing::Test {
 protected:
  // Declared before the folder: members are initialised in order, and the folder's path is taken
  // from the sandbox while this object exists.
  support::TempSandbox sandbox;
  std::filesystem::path folder = platform::Sandbox::caches() / "tiles";
};

TEST_F(TileCacheTest, AMissThenAHitAfterStoring) {
  TileCache cache(folder, "https://t.example/{z}/{x}/{y}.png");
  EXPECT_FALSE(cache.read({1, 0, 1}));
  auto bytes = tilePicture(10);
  cache.store({1, 0, 1}, bytes);
  auto read = cache.read({1, 0, 1});
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, bytes);
  // The total counts the bytes of the stored tile alone, with nothing added for bookkeeping.
  EXPECT_EQ(cache.totalBytes(), int64_t(bytes.size()));
  // Another template keeps its own tiles.
  TileCache other(folder, "https://other.example/{z}/{x}/{y}.png");
  EXPECT_FALSE(other.read({1, 0, 1}));
}

TEST_F(TileCacheTest, AFullCacheDropsTheLeastRecentlyUsedTiles) {
  auto bytes = tilePicture(20);
  int64_t size = int64_t(bytes.size());
  // Room for exactly three tiles, so the fourth store is the one that has to drop something.
  TileCache cache(folder, "https://t.example/{z}/{x}/{y}.png", size * 3);
  cache.store({3, 0, 0}, bytes);
  cache.store({3, 1, 0}, bytes);
  cache.store({3, 2, 0}, bytes);
  ASSERT_TRUE(cache.read({3, 0, 0}));  // used again: the oldest is now (3, 1, 0)
  cache.store({3, 3, 0}, bytes);
  EXPECT_LE(cache.totalBytes(), size * 3);
  // Nothing is asserted about (3, 2, 0): if trimming goes to nine tenths of the limit, as the next
  // test expects, 2.7 tiles leave room for two, and it goes together with (3, 1, 0).
  EXPECT_FALSE(cache.read({3, 1, 0}));
  EXPECT_TRUE(cache.read({3, 0, 0}));
  EXPECT_TRUE(cache.read({3, 3, 0}));
}

// A fast disk stores many tiles within one tick of the file clock; a frozen clock is the extreme of it.
TEST_F(TileCacheTest, TilesUsedWithinOneTickOfTheClockAreStillDroppedInTheOrderOfTheirUse) {
  // With the clock standing still all uses carry the same time, so the cache needs something
  // besides the time to tell which tile was used first.
  support::ManualClockFixture frozen;
  auto bytes = tilePicture(60);
  const int64_t size = int64_t(bytes.size());
  TileCache cache(folder, "https://t.example/{z}/{x}/{y}.png", size * 10);
  for (int x = 0; x < 10; ++x) cache.store({5, x, 0}, bytes);
  // Reading 0...4 moves them behind 5...9, so the order from oldest to newest is 5, 6, 7, 8, 9, 0,
  // 1, 2, 3, 4. A cache that looked at the order of storing alone would drop 0 and 1.
  for (int x = 0; x < 5; ++x) ASSERT_TRUE(cache.read({5, x, 0})) << x;
  // Full: trimming to nine tenths drops the two least recently used, (5, 5, 0) and (5, 6, 0).
  cache.store({5, 10, 0}, bytes);
  for (int x = 0; x <= 10; ++x) {
    EXPECT_EQ(bool(cache.read({5, x, 0})), x != 5 && x != 6) << x;
  }
}

TEST_F(TileCacheTest, ADamagedFileIsRemovedAndReadsAsAMiss) {
  TileCache cache(folder, "https://t.example/{z}/{x}/{y}.png");
  cache.store({2, 1, 1}, tilePicture(30));
  {
    // The stream lives in its own block so that it is closed, and its text is on disk, before the
    // cache reads the file.
    std::ofstream out(cache.pathForTile({2, 1, 1}), std::ios::binary | std::ios::trunc);
    out << "<html>not a tile</html>";
  }
  // The read itself finds the damage. It must also delete the file and take its size off the
  // total, or the cache would go on counting bytes it can never serve.
  EXPECT_FALSE(cache.read({2, 1, 1}));
  EXPECT_FALSE(std::filesystem::exists(cache.pathForTile({2, 1, 1})));
  EXPECT_EQ(cache.totalBytes(), 0);
}

TEST_F(TileCacheTest, ATileLargerThanTheWholeCacheIsNotKept) {
  auto bytes = tilePicture(40);
  // One byte too small for the tile. Keeping it would break the limit even with all other tiles
  // dropped.
  TileCache cache(folder, "https://t.example/{z}/{x}/{y}.png", int64_t(bytes.size()) - 1);
  cache.store({0, 0, 0}, bytes);
  EXPECT_FALSE(cache.read({0, 0, 0}));
}

TEST_F(TileCacheTest, WhatAStoppedStoreLeftIsRemovedAndNeverCounted) {
  auto bytes = tilePicture(50);
  const std::string address = "https://t.example/{z}/{x}/{y}.png";
  std::filesystem::path tile, unheld, held, older;
  int heldFd = -1;
  {
    // The block ends this cache's life before the second one opens the same folder, which stands
    // for the application being stopped and started.
    TileCache cache(folder, address);
    cache.store({4, 2, 3}, bytes);
    tile = cache.pathForTile({4, 2, 3});
    // What a process stopped between writing and renaming leaves beside the tile: today's temporary
    // file, an earlier version's "<tile>.partN", and one that a live writer still holds.
    auto writeLeftover = [&](std::string pattern, bool keepHeld) {
      // mkstemp writes the name it chose into the string it is given, so the pattern is taken by
      // value and, once changed, returned as the path of the file.
      int fd = ::mkstemp(pattern.data());
      EXPECT_GE(fd, 0);
      EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
      if (keepHeld) {
        // The descriptor stays open until the end of the test, so the file still looks like one
        // being written when the second cache starts.
        platform::InterruptedWrites::markBusy(fd);
        heldFd = fd;
      } else {
        ::close(fd);
      }
      return std::filesystem::path(pattern);
    };
    using Kind = platform::InterruptedWrites::Kind;
    unheld = writeLeftover(platform::InterruptedWrites::pattern(tile, Kind::Temporary).string(), false);
    held = writeLeftover(platform::InterruptedWrites::pattern(cache.pathForTile({4, 2, 4}), Kind::Temporary).string(), true);
    older = tile;
    older += ".part7";
    // The temporary stream is destroyed at the end of the statement, which closes the file with
    // all its bytes.
    std::ofstream(older, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // The next start of the application.
  TileCache cache(folder, address, int64_t(bytes.size()) * 2);
  // Four files of this size lie in the folder when the second cache starts, yet one is counted.
  // The limit of two tiles makes a wrong count matter, since leftovers could then push out the
  // real tile.
  EXPECT_EQ(cache.totalBytes(), int64_t(bytes.size()));
  EXPECT_FALSE(std::filesystem::exists(unheld));
  EXPECT_FALSE(std::filesystem::exists(older));
  // A file that a live writer holds must survive the clean-up, as that writer still means to
  // rename it.
  EXPECT_TRUE(std::filesystem::exists(held));
  EXPECT_TRUE(cache.read({4, 2, 3}));
  ::close(heldFd);
}

// A tile server on 127.0.0.1 that counts its requests and remembers the last User-Agent.
class LocalTileServer {
 public:
  LocalTileServer() {
    tile_ = tilePicture(200);
    // The handler runs on the server's own threads while the test reads from the main thread,
    // hence the atomic counter and the lock around the string. The tile needs no lock because it
    // is filled before the server starts.
    server_.Get(R"(/tiles/(\d+)/(\d+)/(\d+)\.png)", [this](const httplib::Request& request, httplib::Response& response) {
      ++requests_;
      {
        std::lock_guard lock(mutex_);
        userAgent_ = request.get_header_value("User-Agent");
      }
      // Zoom 9 stands for tiles the server lacks. The request has been counted by now, so a test
      // can see a repeated one.
      if (request.matches[1] == "9") {
        response.status = 404;
        return;
      }
      response.set_content(std::string(tile_.begin(), tile_.end()), "image/png");
    });
    // The system picks a free port, and binding happens before the thread starts, so the port is
    // known when the constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Stopping makes the listening call return. The thread must then be joined, because destroying a
  // joinable std::thread ends the process.
  ~LocalTileServer() {
    server_.stop();
    thread_.join();
  }
  std::string addressTemplate() const { return "http://127.0.0.1:" + std::to_string(port_) + "/tiles/{z}/{x}/{y}.png"; }
  int requests() const { return requests_; }
  std::string userAgent() {
    std::lock_guard lock(mutex_);
    return userAgent_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::vector<uint8_t> tile_;
  std::atomic<int> requests_{0};
  std::mutex mutex_;
  std::string userAgent_;
};

TEST_F(TileCacheTest, TheProviderFetchesOffTheMainThreadCachesOnDiskAndTellsTheMainThread) {
  LocalTileServer server;
  auto provider = platform::TileProvider::create(server.addressTemplate(), folder);
  ASSERT_TRUE(provider);
  std::vector<TileKey> arrived;
  provider->addTileListener([&](const TileKey& key) { arrived.push_back(key); });
  EXPECT_FALSE(provider->tileImage({3, 2, 1}));  // not at hand: a fetch starts
  EXPECT_FALSE(provider->tileImage({3, 2, 1}));  // asked again while in flight: no second fetch
  // The listener is called from the main loop, so without running it nothing would arrive. The
  // limit of 10 makes a lost tile fail the test instead of hanging it.
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !arrived.empty(); }, 10));
  EXPECT_EQ(arrived, (std::vector<TileKey>{{3, 2, 1}}));
  EXPECT_EQ(server.requests(), 1);
  // rfind with position 0 can match at the very start alone, so this tests a prefix.
  EXPECT_EQ(server.userAgent().rfind("Kestroval/", 0), 0u) << server.userAgent();
  EXPECT_TRUE(provider->tileImage({3, 2, 1}));
  EXPECT_TRUE(std::filesystem::exists(provider->cache().pathForTile({3, 2, 1})));

  // A new provider (the next launch) finds the tile on disk without asking the server.
  auto later = platform::TileProvider::create(server.addressTemplate(), folder);
  // The image comes back from the first call, with no run loop in between, and the request count
  // stays at 1.
  EXPECT_TRUE(later->tileImage({3, 2, 1}));
  EXPECT_EQ(server.requests(), 1);
}

TEST_F(TileCacheTest, ATileTheServerDoesNotHaveIsNotAskedForAgain) {
  LocalTileServer server;
  auto provider = platform::TileProvider::create(server.addressTemplate(), folder);
  EXPECT_FALSE(provider->tileImage({9, 1, 1}));
  // The first answer must be in before the second question. Otherwise a count of 1 could merely
  // mean that the fetch was still in flight.
  provider->waitUntilIdle();
  EXPECT_FALSE(provider->tileImage({9, 1, 1}));
  provider->waitUntilIdle();
  EXPECT_EQ(server.requests(), 1);
  EXPECT_FALSE(std::filesystem::exists(provider->cache().pathForTile({9, 1, 1})));
}

TEST_F(TileCacheTest, WithoutAnAddressThereIsNoProvider) {
  platform::TileProvider::setSharedTemplate(std::string());
  EXPECT_FALSE(platform::TileProvider::sharedProvider());
  // The shared template is static and would carry over into later tests of the same process, so it
  // is not left as this test set it.
  platform::TileProvider::setSharedTemplate(std::nullopt);
}

// A refused address gives status 0, which no HTTP reply has, and an empty body.
TEST(MapDataFetch, RefusesAddressesThatAreNotWebAddresses) {
  auto reply = platform::fetchMapData({"file:///etc/passwd"});
  EXPECT_EQ(reply.statusCode, 0);
  EXPECT_TRUE(reply.body.empty());
}

}  // namespace

namespace {

class TileDrawingTest : public support::ScreenFixture {};

TEST_F(TileDrawingTest, AMapDrawsFetchedTilesOverTheGraticule) {
  LocalTileServer server;
  auto map = platform::MapView::create(platform::Rect(0, 0, 320, 480));
  window->addSubview(map);
  // Set without animation, so the first snapshot already shows the final part of the map.
  map->setCenterCoordinateZoomLevelAnimated({48.2, 16.37}, 3, false);
  // Looked at before the map has a provider: a tile fetched from the local server can be in the provider's
  // memory before the first drawing of the map is over.
  auto before = window->snapshot();
  EXPECT_NE(rgbAt(*before, 160, 240), (std::array<int, 3>{200, 100, 50})) << "nothing fetched yet: the plain ground";
  auto provider = platform::TileProvider::create(server.addressTemplate(), platform::Sandbox::caches() / "tiles");
  map->setTileProvider(provider);
  window->snapshot();  // drawing the map asks the provider for the tiles it shows
  // Read after the snapshot, so it counts the tiles of the view as it was drawn.
  size_t wanted = map->visibleTiles().size();
  // Both conditions are needed: the server counts a request before it replies, and an empty
  // in-flight set alone does not show that all visible tiles were asked for.
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return server.requests() >= int(wanted) && provider->fetchesInFlight() == 0; }, 10));
  // A fetch leaves the in-flight set before its worker hands the tile to the main loop.
  provider->waitUntilIdle();
  platform::RunLoop::main().runUntilIdle();
  auto after = window->snapshot();
  EXPECT_EQ(rgbAt(*after, 160, 240), (std::array<int, 3>{200, 100, 50}));
  // The centre and a spot near the corner both show the tile colour, so the tiles reach the edge
  // of the map and not just its middle.
  EXPECT_EQ(rgbAt(*after, 5, 5), (std::array<int, 3>{200, 100, 50}));
}

}  // namespace
