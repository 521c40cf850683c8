// A runaway program of the person's own floods the demo service's socket with connections that send nothing,
// opening a new one for each the service closes: the service holds its bound of them and closes the rest at
// once, so the application keeps the files it needs: a guide opens and the keyed archive is written.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <vector>

#include "HarbourGuide.h"
#include "data/DataController.h"
#include "exe/EmbeddedDemoService.h"
#include "fake-service/FakeService.h"
#include "support/composed/ComposedApplication.h"

namespace {

constexpr std::size_t kFloodConnections = 600;
// The service's bound of connections held at once.
constexpr std::size_t kServiceConnectionBound = 256;

// How many files the process has open; very many when it cannot even open its list of them.
std::size_t openFilesOfThisProcess() {
  std::error_code error;
  std::filesystem::directory_iterator entries("/proc/self/fd", error);
  if (error) return std::size_t{1} << 20;
  std::size_t count = 0;
  for (auto it = std::filesystem::begin(entries); it != std::filesystem::end(entries); it.increment(error)) {
    if (error) return std::size_t{1} << 20;
    ++count;
  }
  return count;
}

// A child process that keeps `count` connections to the socket at `socketPath` open, each sending nothing and
// replaced by a new one as soon as the service closes it, until the flood is destroyed.
class ConnectionFlood {
 public:
  ConnectionFlood(const std::filesystem::path& socketPath, std::size_t count) {
    // Everything the child uses is made before the fork: it only makes system calls.
    std::vector<pollfd> watched(count, pollfd{-1, POLLIN, 0});
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), std::min(socketPath.native().size(), sizeof address.sun_path - 1));
    child_ = ::fork();
    if (child_ != 0) return;
    auto connectOne = [&](pollfd& slot) {
      slot.fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      if (slot.fd >= 0 && ::connect(slot.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(slot.fd);
        slot.fd = -1;
      }
    };
    for (auto& slot : watched) connectOne(slot);
    for (;;) {
      if (::poll(watched.data(), watched.size(), 50) < 0) continue;
      for (auto& slot : watched) {
        if (slot.fd >= 0 && slot.revents == 0) continue;
        if (slot.fd >= 0) ::close(slot.fd);
        connectOne(slot);
      }
    }
  }
  ~ConnectionFlood() {
    if (child_ <= 0) return;
    ::kill(child_, SIGKILL);
    while (::waitpid(child_, nullptr, 0) < 0) {
    }
  }
  ConnectionFlood(const ConnectionFlood&) = delete;
  ConnectionFlood& operator=(const ConnectionFlood&) = delete;

 private:
  pid_t child_ = -1;
};

// Lowers this process's limit of open files for its lifetime, so that a flood bites at a few hundred.
class LoweredOpenFileLimit {
 public:
  explicit LoweredOpenFileLimit(rlim_t files) {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = files;
    ::setrlimit(RLIMIT_NOFILE, &lowered);
  }
  ~LoweredOpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
  LoweredOpenFileLimit(const LoweredOpenFileLimit&) = delete;
  LoweredOpenFileLimit& operator=(const LoweredOpenFileLimit&) = delete;

 private:
  rlimit saved_{};
};

TEST(ConnectionFloodJourney, AFloodOfIdleConnectionsLeavesTheApplicationItsFiles) {
  support::ComposedApplication app;
  ASSERT_TRUE(app.installDemoGuide(exetest::kHarbourGuideId));
  app.launch();
  ASSERT_TRUE(app.skipIntroduction()) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor(exetest::kHarbourGuideName)) << app.textsForMessage();
  auto& service = app.service();

  ConnectionFlood flood(app.demoService().socketPath(), kFloodConnections);
  // Room for the service's bound and the application's own files, not for the whole flood.
  const std::size_t limit = openFilesOfThisProcess() + kServiceConnectionBound + 150;
  LoweredOpenFileLimit lowered(limit);
  // The flood has reached the service: past its bound it closes connections (or, without the bound, the
  // process runs out of files).
  ASSERT_TRUE(app.waitUntil(
      [&] {
        return service.connectionsRefused() >= kFloodConnections - kServiceConnectionBound ||
               openFilesOfThisProcess() + 5 >= limit;
      },
      20));

  ASSERT_TRUE(app.tap(exetest::kHarbourGuideName)) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("MenuViewController", 10)) << app.textsForMessage();
  EXPECT_FALSE(app.shows("Guide could not be opened")) << app.textsForMessage();
  EXPECT_TRUE(kestroval::DataController::sharedDataController().archive());
  EXPECT_LE(service.connectionsHeld(), kServiceConnectionBound);
  EXPECT_LT(openFilesOfThisProcess() + 5, limit);
}

}  // namespace
