#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "ExecutableRun.h"
#include "support/TempSandbox.h"

namespace fs = std::filesystem;

namespace {

// The window in SDL's offscreen driver: the application launches into it, and when the desktop asks it
// to end (SDL turns the terminate signal into closing the window) the terminate handlers save the archive
// again.
TEST(ExecutableWindow, OpensOffscreenAndSavesTheArchiveWhenClosed) {
  support::TempSandbox scratch;
  fs::path home = scratch.home() / "kestroval";
  exetest::ExecutableRun run;
  run.arguments = {"--home", home.string(), "--scale", "1"};
  run.environment = {{"SDL_VIDEODRIVER", "offscreen"}};
  fs::path archive = home / "Documents" / "DataController.archive";
  std::optional<fs::file_time_type> savedAtLaunch;
  run.whileRunning = [&](int pid) {
    // The launch has run once the application's database and archive are in place.
    if (!fs::exists(home / "Documents" / "app.db") || !fs::exists(archive)) return false;
    savedAtLaunch = fs::last_write_time(archive);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(pid, SIGTERM);
    return true;
  };
  auto result = run.run();
  ASSERT_TRUE(savedAtLaunch) << result.err;
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // Saved again on the way out.
  EXPECT_GT(fs::last_write_time(archive), *savedAtLaunch);
}

}  // namespace
