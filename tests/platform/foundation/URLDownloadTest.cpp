#include "platform/foundation/URLDownload.h"

#include "URLLoadingFixture.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/InterruptedWrites.h"
#include "support/OddThingAtPlace.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;
using platform::URLDownload;
using platform::URLRequest;

namespace {

struct DownloadRecorder : platform::URLDownloadDelegate {
  std::vector<std::string> events;
  std::vector<int64_t> totals;
  int64_t sum = 0;
  int64_t expected = 0;
  std::string finishedPath;
  platform::Error error;
  std::function<void(URLDownload&)> onFirstWrite;

  void downloadDidReceiveResponse(URLDownload&, const platform::URLResponse&) override { events.push_back("response"); }
  void downloadDidWriteData(URLDownload& d, int64_t written, int64_t total, int64_t expectedTotal) override {
    if (events.empty() || events.back() != "write") events.push_back("write");
    sum += written;
    totals.push_back(total);
    expected = expectedTotal;
    if (onFirstWrite) std::exchange(onFirstWrite, nullptr)(d);
  }
  void downloadDidFinishDownloadingToPath(URLDownload&, const std::string& path) override {
    finishedPath = path;
    events.push_back("finish");
  }
  void downloadDidFailWithError(URLDownload&, const platform::Error& e) override {
    error = e;
    events.push_back("fail");
  }
  bool ended() const { return !events.empty() && (events.back() == "finish" || events.back() == "fail"); }
};

class URLDownloadTest : public URLLoadingFixture {
 protected:
  fs::path destination() const { return sandbox.documents() / "guide.zip"; }
  // Whether a transfer's partial file (an atomic write's temporary beside the destination) is there.
  bool partialThere() const {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(destination().parent_path(), ec)) {
      if (platform::InterruptedWrites::kindOf(entry.path().filename().string()) == platform::InterruptedWrites::Kind::Temporary) return true;
    }
    return false;
  }
};

TEST_F(URLDownloadTest, ProgressThenTheWholeFileAtItsDestination) {
  std::string body = patternBytes(700 * 1024);
  // Nothing asks the server to pack a reply, so text travels as it is, like a zip, and its length is known.
  struct Case {
    std::string contentType;
    int64_t expected;
  };
  const Case cases[] = {{"application/zip", int64_t(body.size())}, {"text/plain", int64_t(body.size())}};
  for (const auto& c : cases) {
    auto reply = fakeservice::FakeReply::text(body);
    reply.contentType = c.contentType;
    fake.setReply("GET", "/guide.zip", reply);
    auto rec = std::make_shared<DownloadRecorder>();
    auto download = URLDownload::downloadWithRequest(URLRequest(url("guide.zip")), destination().string(), rec);
    ASSERT_TRUE(support::runMainLoopUntil([&] { return rec->ended(); })) << c.contentType;
    EXPECT_EQ(rec->events, (std::vector<std::string>{"response", "write", "finish"})) << c.contentType;
    EXPECT_EQ(rec->finishedPath, destination().string());
    EXPECT_GT(rec->totals.size(), 1u);
    EXPECT_TRUE(std::is_sorted(rec->totals.begin(), rec->totals.end()));
    EXPECT_EQ(rec->totals.back(), int64_t(body.size()));
    EXPECT_EQ(rec->sum, int64_t(body.size()));
    EXPECT_EQ(rec->expected, c.expected) << c.contentType;
    EXPECT_EQ(platform::FileManager::defaultManager().contentsAtPath(destination()), body);
    EXPECT_FALSE(partialThere());
  }
}

// The bytes in flight never go to a name that something else may stand at: a link at the former partial
// name "<destination>.part" (or at the destination) leads to a file outside, which stays as it was.
TEST_F(URLDownloadTest, NoLinkBesideTheDestinationIsWrittenThrough) {
  const std::string body = patternBytes(40 * 1024);
  fake.setReply("GET", "/guide.zip", fakeservice::FakeReply::text(body));
  support::ScratchFolder elsewhere;
  const fs::path outside = elsewhere.path() / "mine.txt";
  const support::OddThingAtPlace link{support::OddThingAtPlace::Kind::LinkToOutsideFile, "a link"};
  link.putAt(destination().string() + ".part", outside);
  link.putAt(destination(), outside);
  auto rec = std::make_shared<DownloadRecorder>();
  auto download = URLDownload::downloadWithRequest(URLRequest(url("guide.zip")), destination().string(), rec);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return rec->ended(); }));
  EXPECT_EQ(rec->events.back(), "finish");
  EXPECT_EQ(support::textOfFile(outside), support::OddThingAtPlace::outsideText);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(destination())));
  EXPECT_EQ(platform::FileManager::defaultManager().contentsAtPath(destination()), body);
}

TEST_F(URLDownloadTest, FailuresLeaveNoFileBehind) {
  fake.setReply("GET", "/stall.zip", fakeservice::FakeReply::text(patternBytes(64 * 1024)));
  fake.addFault(fakeservice::FakeFault::stalling("/stall.zip", 20 * 1024));
  fake.setReply("GET", "/missing.zip", fakeservice::FakeReply::text("no such guide", 404));
  struct Case {
    std::string name;
    std::string path;
    int code;
    int status;
    std::string body;
  };
  const Case cases[] = {
      // Some bytes were written before the reply stalled past the time-out.
      {"stalled mid-body", "stall.zip", platform::kURLErrorTimedOut, 0, ""},
      {"status 404", "missing.zip", platform::kURLErrorBadServerResponse, 404, "no such guide"},
  };
  for (const auto& c : cases) {
    // An older file at the destination is kept when the new download fails.
    ASSERT_TRUE(platform::FileManager::defaultManager().writeToFileAtomically(destination(), "old"));
    auto rec = std::make_shared<DownloadRecorder>();
    auto download = URLDownload::downloadWithRequest(URLRequest(url(c.path), 0.3), destination().string(), rec);
    ASSERT_TRUE(support::runMainLoopUntil([&] { return rec->ended(); }, 5)) << c.name;
    EXPECT_EQ(rec->events.back(), "fail") << c.name;
    EXPECT_EQ(rec->error.code, c.code) << c.name;
    EXPECT_EQ(rec->error.statusCode, c.status) << c.name;
    EXPECT_EQ(rec->error.recoverySuggestion, c.body) << c.name;
    EXPECT_FALSE(partialThere()) << c.name;
    EXPECT_EQ(platform::FileManager::defaultManager().contentsAtPath(destination()), "old") << c.name;
  }
}

// A cap on the body: a reply larger than it fails without a file, one of exactly its size arrives whole.
TEST_F(URLDownloadTest, AReplyLargerThanTheCapFailsAndLeavesNoFile) {
  std::string body = patternBytes(700 * 1024);
  fake.setReply("GET", "/guide.zip", fakeservice::FakeReply::text(body));
  struct Case {
    int64_t cap;
    bool arrives;
  };
  for (const Case& c : {Case{100 * 1024, false}, Case{int64_t(body.size()) - 1, false}, Case{int64_t(body.size()), true}}) {
    auto rec = std::make_shared<DownloadRecorder>();
    auto download = URLDownload::downloadWithRequest(URLRequest(url("guide.zip")), destination().string(), rec, c.cap);
    ASSERT_TRUE(support::runMainLoopUntil([&] { return rec->ended(); })) << c.cap;
    EXPECT_EQ(rec->events.back(), c.arrives ? "finish" : "fail") << c.cap;
    EXPECT_FALSE(partialThere()) << c.cap;
    EXPECT_EQ(fs::exists(destination()), c.arrives) << c.cap;
    if (!c.arrives) {
      EXPECT_EQ(rec->error.code, platform::kURLErrorDataLengthExceedsMaximum) << c.cap;
      EXPECT_LE(rec->sum, c.cap) << c.cap;
    }
  }
}

TEST_F(URLDownloadTest, CancelMidwayRemovesThePartialFileSilently) {
  fake.setReply("GET", "/stall.zip", fakeservice::FakeReply::text(patternBytes(64 * 1024)));
  fake.addFault(fakeservice::FakeFault::stalling("/stall.zip", 20 * 1024));
  auto rec = std::make_shared<DownloadRecorder>();
  bool partialSeen = false;
  rec->onFirstWrite = [&](URLDownload& d) {
    partialSeen = partialThere();
    d.cancel();
  };
  auto download = URLDownload::downloadWithRequest(URLRequest(url("stall.zip"), 0.3), destination().string(), rec);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return rec->events.size() >= 2; }));
  EXPECT_TRUE(partialSeen);
  // The partial file goes once the transfer is torn down on the loading thread.
  ASSERT_TRUE(support::runMainLoopUntil([&] { return !partialThere(); }));

  // Beyond the stalled reply's time-out nothing more arrives.
  fake.setReply("GET", "/quick", fakeservice::FakeReply::text("quick"));
  fake.addFault(fakeservice::FakeFault::delaying("/quick", 0.4, 1));
  auto sentinel = std::make_shared<DownloadRecorder>();
  auto other = URLDownload::downloadWithRequest(URLRequest(url("quick")), (sandbox.documents() / "q").string(), sentinel);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return sentinel->ended(); }));
  support::pumpMainLoop();
  EXPECT_EQ(rec->events, (std::vector<std::string>{"response", "write"}));
  EXPECT_FALSE(fs::exists(destination()));
}

TEST_F(URLDownloadTest, EmptyBodyStillMakesAnEmptyFile) {
  fake.setReply("GET", "/empty", fakeservice::FakeReply::text(""));
  auto rec = std::make_shared<DownloadRecorder>();
  auto download = URLDownload::downloadWithRequest(URLRequest(url("empty")), destination().string(), rec);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return rec->ended(); }));
  EXPECT_EQ(rec->events, (std::vector<std::string>{"response", "finish"}));
  EXPECT_EQ(platform::FileManager::defaultManager().contentsAtPath(destination()), "");
}

}  // namespace
