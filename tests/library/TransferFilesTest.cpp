// Two processes on one home: the second one's start-up cleaning of leftover transfers leaves the first
// one's live transfer alone, and takes it only once that process is gone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fake-service/FakeService.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/URLRequest.h"
#include "service/HTTPDownloadOperation.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

namespace fs = std::filesystem;
using kestroval::HTTPDownloadOperation;

namespace {

// Carries the folder from the parent to the child across the exec. The child's test body skips
// itself when the variable is not set.
constexpr const char* kFolderVariable = "KESTROVAL_TRANSFER_FOLDER";
constexpr const char* kReadyLine = "TRANSFER-WRITING";

// The mark may stand anywhere in the name, so names with more text after ".download" are found
// too.
std::vector<fs::path> transfersIn(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".download") != std::string::npos) found.push_back(entry.path());
  }
  return found;
}

// The first process: a bundle download that stalls half way, its partial file being written, until the
// process is killed. Run only as the child of the test below.
TEST(TransferChild, DISABLED_HoldsATransferUntilKilled) {
  const char* folder = std::getenv(kFolderVariable);
  if (!folder) GTEST_SKIP() << "run by TwoProcessesOnOneHome only";
  fakeservice::FakeService fake;
  ASSERT_TRUE(fake.start());
  fake.setReply("GET", "/bundle.zip", fakeservice::FakeReply::text(std::string(1 << 20, 'z')));
  // The reply is 1 MiB and stops after 64 KiB, so progress is reported but the transfer cannot
  // finish.
  auto stall = fakeservice::FakeFault::onPaths("/bundle.zip", -1);
  stall.stallAfterBytes = 64 << 10;
  fake.addFault(stall);
  platform::OperationQueue queue;
  bool writing = false;
  queue.addOperation(HTTPDownloadOperation::create(
      platform::URLRequest(fake.baseURL() + "bundle.zip"), (fs::path(folder) / "expo.zip").string(),
      [&](int64_t received, int64_t) { writing = writing || received > 0; }, [](const auto&) {}));
  ASSERT_TRUE(support::runMainLoopUntil([&] { return writing; }, 60));
  std::printf("\n%s\n", kReadyLine);
  // Standard output is a pipe here and therefore buffered. Without the flush the line would stay
  // in the child while the parent waits for it.
  std::fflush(stdout);
  char byte;
  // Blocks with the queue and the service still alive. If the parent dies, its end of the pipe
  // closes, read returns 0 and the child ends too.
  while (::read(STDIN_FILENO, &byte, 1) > 0) {
  }
}

TEST(TransferFilesTest, TwoProcessesOnOneHomeKeepEachOthersLiveTransfers) {
  support::TempSandbox sandbox;
  fs::path folder = sandbox.home() / "tmp";
  int toChild[2];
  int fromChild[2];
  // Close-on-exec leaves the child just the two ends copied onto its stdin and stdout. Otherwise
  // it would hold the write end of its own stdin and never see it close.
  ASSERT_EQ(::pipe2(toChild, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(fromChild, O_CLOEXEC), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(toChild[0], STDIN_FILENO);
    ::dup2(fromChild[1], STDOUT_FILENO);
    ::setenv(kFolderVariable, folder.c_str(), 1);
    ::execl("/proc/self/exe", "test_library", "--gtest_filter=TransferChild.DISABLED_HoldsATransferUntilKilled",
            "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(toChild[0]);
  ::close(fromChild[1]);
  std::string output;
  char buffer[512];
  ssize_t n;
  // A chunk can split the ready line, so the search runs over the output gathered so far. A child
  // that exits early closes the pipe, which ends the loop.
  while (output.find(kReadyLine) == std::string::npos && (n = ::read(fromChild[0], buffer, sizeof buffer)) > 0) {
    output.append(buffer, size_t(n));
  }
  ASSERT_NE(output.find(kReadyLine), std::string::npos) << output;
  auto live = transfersIn(folder);
  ASSERT_EQ(live.size(), 1u) << output;

  HTTPDownloadOperation::removeLeftoverTransfersInFolder(folder.string());
  EXPECT_TRUE(fs::exists(live[0])) << "the second process took the first one's live transfer";

  ::kill(child, SIGKILL);
  // kill only sends the signal. Waiting for the child makes sure it is gone before the second
  // cleaning.
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(toChild[1]);
  ::close(fromChild[0]);
  HTTPDownloadOperation::removeLeftoverTransfersInFolder(folder.string());
  EXPECT_EQ(transfersIn(folder), std::vector<fs::path>{});
}

}  // namespace
