// One run of the application on a home at a time, as a phone runs an application once: a second launch on a
// home in use (a second window, or a headless tour on the default home while the window is open) ends at
// once with one line, changing nothing in the home; once the first run has ended, however it ended, a
// launch on the home succeeds.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ExecutableRun.h"
#include "support/TempSandbox.h"
#include "support/TreeDigest.h"

namespace fs = std::filesystem;

namespace {

struct SecondLaunch {
  const char* name;
  std::vector<std::string> arguments;
};

TEST(OneRunAHome, ASecondLaunchOnAHomeInUseIsRefusedAndALaunchAfterTheFirstEndsSucceeds) {
  for (int ending : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(ending == SIGTERM ? "the first run closed" : "the first run killed");
    support::TempSandbox scratch;
    // The default home, as a person's window and a tour started without --home both use it.
    const fs::path dataHome = scratch.home() / "data";
    const fs::path home = dataHome / "kestroval";
    const std::map<std::string, std::optional<std::string>> environment = {
        {"SDL_VIDEODRIVER", "offscreen"}, {"XDG_DATA_HOME", dataHome.string()}};
    const std::vector<std::string> headlessTour = exetest::firstSnapshotRun(std::nullopt, scratch.home()).arguments;
    const SecondLaunch seconds[] = {
        {"a headless tour", headlessTour},
        {"a second window", {"--scale", "1"}},
        {"a second window on the home named", {"--scale", "1", "--home", home.string()}},
    };

    exetest::ExecutableRun first;
    first.arguments = {"--scale", "1"};
    first.environment = environment;
    bool checked = false;
    first.whileRunning = [&](int pid) {
      // The launch has run once the application's database and archive are in place.
      if (!fs::exists(home / "Documents" / "app.db") || !fs::exists(home / "Documents" / "DataController.archive"))
        return false;
      // Held still, so that any change to the home while it is held is the second launch's.
      // (kill returns before every thread has stopped; the stop is reported once it is whole)
      ::kill(pid, SIGSTOP);
      int stopped = 0;
      if (::waitpid(pid, &stopped, WUNTRACED) != pid || !WIFSTOPPED(stopped)) return false;
      const auto before = support::digestOfTree(home);
      for (const auto& second : seconds) {
        SCOPED_TRACE(second.name);
        exetest::ExecutableRun run;
        run.arguments = second.arguments;
        run.environment = environment;
        run.timeLimitSeconds = 30;
        const auto result = run.run();
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(exetest::onlyErrorLine(result),
                  "kestroval: the home " + home.string() +
                      " is in use by another run; close that run, or give another home with --home DIR");
        const auto after = support::digestOfTree(home);
        for (const auto& [path, digest] : after) {
          const auto was = before.find(path);
          EXPECT_TRUE(was != before.end() && was->second == digest) << "changed: " << path;
        }
        for (const auto& [path, digest] : before) EXPECT_TRUE(after.count(path)) << "removed: " << path;
      }
      checked = true;
      ::kill(pid, SIGCONT);
      ::kill(pid, ending);
      return true;
    };
    const auto firstResult = first.run();
    ASSERT_TRUE(checked) << firstResult.err;
    EXPECT_FALSE(firstResult.timedOut);

    exetest::ExecutableRun after;
    after.arguments = headlessTour;
    after.environment = environment;
    const auto afterResult = after.run();
    EXPECT_EQ(afterResult.exitCode, 0) << afterResult.err;
    EXPECT_TRUE(fs::exists(scratch.home() / "out" / "first.png"));
  }
}

}  // namespace
