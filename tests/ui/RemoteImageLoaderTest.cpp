/*
 * Runs the shared remote image loader against a local fake service and checks where a picture ends
 * up: in the view, in the memory cache, in a file under the caches directory, or nowhere when the
 * load fails. The loader is one object for the whole process, so the fixture empties its memory
 * before and after each test. Completions arrive through the main loop, so the tests start a load,
 * run the loop until a flag set by the completion turns true, and then look at the view, the
 * caches and the requests the service has seen.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "fake-service/FakeService.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/RemoteImageLoader.h"
#include "support/GuideFixture.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

namespace {

using platform::Color;
using platform::RemoteImageLoader;

// Encodes a plain picture into a string, the form a reply body takes. The size matters more than
// the colour: the tests recognise a picture by it.
std::string pngOf(const Color& color, platform::Size size) {
  auto bytes = platform::Image::imageWithColor(color, size)->pngData();
  return std::string(bytes.begin(), bytes.end());
}

// Members are built before the constructor body runs, so the sandbox and the clock are in place
// before the loader is first touched.
class RemoteImageLoaderTest : public ::testing::Test {
 protected:
  RemoteImageLoaderTest() {
    loader().clearMemory();
    service.addRoute("GET", "/img/(\\w+)\\.png", [](const fakeservice::FakeRequest& request, fakeservice::FakeService&) {
      fakeservice::FakeReply reply;
      reply.contentType = "image/png";
      // Only "red" is 12 by 8. Any other word, such as "slow", gives 5 by 5, so the size found in
      // a view tells which address filled it.
      reply.body = request.captures.at(0) == "red" ? pngOf(Color::redColor(), {12, 8}) : pngOf(Color::blueColor(), {5, 5});
      return reply;
    });
    service.addRoute("GET", "/img/broken", [](const fakeservice::FakeRequest&, fakeservice::FakeService&) {
      return fakeservice::FakeReply::text("not an image");
    });
    // A fatal ASSERT cannot stand in a constructor, so a failed start is recorded here and the
    // test body still runs.
    EXPECT_TRUE(service.start());
  }
  ~RemoteImageLoaderTest() override {
    service.stop();
    loader().clearMemory();
  }
  static RemoteImageLoader& loader() { return RemoteImageLoader::shared(); }
  // Paths are given without a leading slash, as the base address ends in one: "img/red.png"
  // reaches the service as "/img/red.png".
  std::string url(const std::string& path) { return service.baseURL() + path; }

  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  support::GuideFixture guide;
  fakeservice::FakeService service;
};

TEST_F(RemoteImageLoaderTest, FillsTheViewAfterThePlaceholderAndCachesInMemoryAndOnDisk) {
  auto view = platform::ImageView::create(platform::Rect(0, 0, 40, 40));
  auto placeholder = platform::Image::imageWithColor(Color::grayColor(), {1, 1});
  // Starts as true so that the later check for false proves that the completion ran and wrote it.
  bool done = false, cached = true;
  loader().setImageWithURL(view, url("img/red.png"), placeholder,
                           [&](std::shared_ptr<const platform::Image> image, const platform::Error*, bool fromCache) {
                             done = image != nullptr;
                             cached = fromCache;
                           });
  // The loop has not run yet, so the placeholder must be set by the call itself.
  EXPECT_EQ(view->image(), placeholder);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return done; }));
  EXPECT_FALSE(cached);
  EXPECT_EQ(view->image()->size(), (platform::Size{12, 8}));
  EXPECT_TRUE(std::filesystem::is_regular_file(loader().diskCachePathForURL(url("img/red.png"))));
  // The file lies exactly one directory below the caches directory.
  EXPECT_EQ(loader().diskCachePathForURL(url("img/red.png")).parent_path().parent_path(), platform::Sandbox::caches());

  // From memory, then from disk, without asking the service again.
  loader().clearMemory();
  // Forgets the first download, so a count of zero at the end means that the second load sent
  // nothing.
  service.clearRequests();
  bool fromDisk = false;
  done = false;
  loader().loadImageWithURL(url("img/red.png"), {}, [&](auto image, const platform::Error*, bool fromCache) {
    done = image != nullptr;
    fromDisk = fromCache;
  });
  ASSERT_TRUE(support::runMainLoopUntil([&] { return done; }));
  EXPECT_TRUE(fromDisk);
  // A picture read from disk is put back into memory, which was emptied above.
  EXPECT_TRUE(loader().imageFromMemoryCache(url("img/red.png")));
  EXPECT_EQ(service.requestCount(), 0u);
}

// A full-size photo takes longer to decode than a frame lasts: the main thread only hears the result.
TEST_F(RemoteImageLoaderTest, APictureIsDecodedOffTheMainThread) {
  auto path = loader().diskCachePathForURL(url("img/cached.png"));
  std::filesystem::create_directories(path.parent_path());
  // Written straight to the loader's own path, so the load finds it on disk. The service would
  // answer this address with 5 by 5, so 7 by 3 can only be this file.
  platform::Image::imageWithColor(Color::redColor(), {7, 3})->writePNG(path);

  // The worker threads are all held (more holds than there are workers, in line before the decode), so a
  // decode on the main thread would still answer and one on a worker cannot yet.
  struct Hold {
    // Guards both fields below. The one condition variable serves both directions: the test
    // announces the release, and the held blocks announce that they have finished.
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    int finished = 0;
  };
  auto hold = std::make_shared<Hold>();
  constexpr int kHolds = 64;
  for (int i = 0; i < kHolds; ++i) {
    platform::dispatchGlobal([hold] {
      std::unique_lock lock(hold->mutex);
      hold->changed.wait(lock, [&] { return hold->released; });
      ++hold->finished;
      hold->changed.notify_all();
    });
  }
  std::shared_ptr<const platform::Image> image;
  bool fromDisk = false;
  loader().loadImageWithURL(url("img/cached.png"), {}, [&](auto picture, const platform::Error*, bool fromCache) {
    image = picture;
    fromDisk = fromCache;
  });
  // A timeout is the pass here: the loop runs for the full 0.3 seconds and no picture may arrive.
  EXPECT_FALSE(support::runMainLoopUntil([&] { return image != nullptr; }, 0.3));
  {
    std::lock_guard lock(hold->mutex);
    hold->released = true;
  }
  // Wakes the blocks that are already waiting. Those still in line find the flag set when they
  // start and do not wait at all.
  hold->changed.notify_all();
  ASSERT_TRUE(support::runMainLoopUntil([&] { return image != nullptr; }));
  EXPECT_TRUE(fromDisk);
  EXPECT_EQ(image->size(), (platform::Size{7, 3}));
  std::unique_lock lock(hold->mutex);
  // Waits for all 64 blocks, so that none is left to run during a later test.
  hold->changed.wait(lock, [&] { return hold->finished == kHolds; });
}

TEST_F(RemoteImageLoaderTest, ALateReplyNeverLandsInAViewThatMovedOn) {
  service.addFault(fakeservice::FakeFault::delaying("/img/slow\\.png", 0.5));
  auto view = platform::ImageView::create(platform::Rect(0, 0, 40, 40));
  int slowReplies = 0;
  loader().setImageWithURL(view, url("img/slow.png"), nullptr, [&](auto, const platform::Error*, bool) { ++slowReplies; });
  bool redDone = false;
  // The same view is given a second address while the first reply is still held back, which makes
  // the first load out of date.
  loader().setImageWithURL(view, url("img/red.png"), nullptr, [&](auto, const platform::Error*, bool) { redDone = true; });
  ASSERT_TRUE(support::runMainLoopUntil([&] { return redDone; }));
  // Let the slow reply arrive too.
  bool slowArrived = false;
  // Loads the slow address with no view attached, only to know when its reply is in.
  loader().loadImageWithURL(url("img/slow.png"), {}, [&](auto, const platform::Error*, bool) { slowArrived = true; });
  ASSERT_TRUE(support::runMainLoopUntil([&] { return slowArrived; }));
  // The replaced load's completion is not called at all, not even with an error.
  EXPECT_EQ(slowReplies, 0);
  EXPECT_EQ(view->image()->size(), (platform::Size{12, 8}));
  EXPECT_EQ(loader().currentURLForView(*view), url("img/red.png"));
}

TEST_F(RemoteImageLoaderTest, DownloadsReportProgressAndShareOneRequestPerAddress) {
  int64_t received = 0;
  int replies = 0;
  // All three loads start before the loop runs, so they overlap. One request must serve them, yet
  // each completion still gets its picture.
  for (int i = 0; i < 3; ++i) {
    loader().loadImageWithURL(url("img/red.png"), [&](int64_t got, int64_t) { received = std::max(received, got); },
                              [&](auto image, const platform::Error*, bool) { replies += image != nullptr; });
  }
  ASSERT_TRUE(support::runMainLoopUntil([&] { return replies == 3; }));
  EXPECT_GT(received, 0);
  EXPECT_EQ(service.requestsTo("GET", "/img/red.png").size(), 1u);
}

TEST_F(RemoteImageLoaderTest, BrokenDataAndFailuresAreErrorsAndLeaveNoCacheFile) {
  struct Case {
    std::string path;
  };
  // The first address answers with text that is no picture, the second has no route. Both must end
  // the same way: an error, the placeholder still in the view and no file.
  for (const Case& c : {Case{"img/broken"}, Case{"img/missing-route"}}) {
    auto view = platform::ImageView::create(platform::Rect(0, 0, 10, 10));
    auto placeholder = platform::Image::imageWithColor(Color::grayColor(), {1, 1});
    bool failed = false;
    loader().setImageWithURL(view, url(c.path), placeholder, [&](auto image, const platform::Error* error, bool) {
      failed = !image && error;
    });
    ASSERT_TRUE(support::runMainLoopUntil([&] { return failed; })) << c.path;
    EXPECT_EQ(view->image(), placeholder) << c.path;
    EXPECT_FALSE(std::filesystem::exists(loader().diskCachePathForURL(url(c.path)))) << c.path;
  }
}

TEST_F(RemoteImageLoaderTest, APictureLargerThanTheCapIsRefusedFromAnyHost) {
  // A real picture followed by padding (decoders stop at its end): only the size tells it apart.
  std::string picture = pngOf(Color::redColor(), {4, 4});
  service.addRoute("GET", "/img/padded", [picture](const fakeservice::FakeRequest&, fakeservice::FakeService&) {
    fakeservice::FakeReply reply;
    reply.contentType = "image/png";
    // The padding alone is as long as the cap, so the body exceeds it by the length of the real
    // picture.
    reply.body = picture + std::string(size_t(platform::Image::kMaxRemoteBytes), '\0');
    return reply;
  });
  const platform::Error* seen = nullptr;
  platform::Error error;
  bool ended = false;
  std::shared_ptr<const platform::Image> image;
  loader().loadImageWithURL(url("img/padded"), {}, [&](auto got, const platform::Error* e, bool) {
    image = got;
    // Copies the error so that it can be read after the callback has returned. The pointer only
    // records that there was one.
    if (e) error = *e, seen = &error;
    ended = true;
  });
  ASSERT_TRUE(support::runMainLoopUntil([&] { return ended; }));
  EXPECT_FALSE(image);
  ASSERT_TRUE(seen);
  EXPECT_EQ(error.code, platform::kURLErrorDataLengthExceedsMaximum);
  EXPECT_FALSE(std::filesystem::exists(loader().diskCachePathForURL(url("img/padded"))));
}

TEST_F(RemoteImageLoaderTest, AViewReleasedWithItsDownloadInFlightIsFreedAndTheDroppedDownloadCallsNobody) {
  service.addFault(fakeservice::FakeFault::delaying("/img/slow\\.png", 0.5));
  auto view = platform::ImageView::create(platform::Rect(0, 0, 40, 40));
  std::weak_ptr<platform::ImageView> weakView = view;
  // Stands for whatever a row's completion holds on to.
  auto held = std::make_shared<int>(0);
  std::weak_ptr<int> weakHeld = held;
  int replies = 0;
  loader().setImageWithURL(view, url("img/slow.png"), nullptr, [held, &replies](auto, const platform::Error*, bool) { ++replies; });
  // From here the completion's copy is the only owner, so the weak pointer expires exactly when
  // the loader lets go of the completion.
  held.reset();
  view.reset();
  EXPECT_TRUE(weakView.expired()) << "the loader never keeps a view alive";
  // The reset below must meet a running transfer, so wait until the request has reached the
  // service.
  ASSERT_TRUE(support::runMainLoopUntil([&] { return service.requestsTo("GET", "/img/slow.png").size() == 1; }));
  loader().resetForTesting();
  EXPECT_TRUE(weakHeld.expired()) << "a dropped download frees its waiters while the transfer still runs";
  // The condition is never true, so the loop runs for a full second, longer than the reply's delay
  // of half a second. A late reply would have time to show itself.
  support::runMainLoopUntil([] { return false; }, 1.0);
  EXPECT_EQ(replies, 0);
  EXPECT_FALSE(loader().imageFromMemoryCache(url("img/slow.png")));
}

}  // namespace
