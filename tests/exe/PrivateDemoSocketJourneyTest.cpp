// The demo service is the person's alone: the executable started with its demo listens on no TCP port, only on
// a socket of mode 0600 in a folder of mode 0700 that is the person's own, removed when the run ends; and the
// application composed as the executable composes it reaches every address of the demo through that socket.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "ExecutableRun.h"
#include "exe/EmbeddedDemoService.h"
#include "exe/PrivateSocketFolder.h"
#include "fake-service/FakeService.h"
#include "platform/foundation/URL.h"
#include "service/KTServiceSettings.h"
#include "support/TempSandbox.h"
#include "support/composed/ComposedApplication.h"
#include "support/composed/ComposedSignIn.h"

namespace fs = std::filesystem;

namespace {

// The inodes of the sockets the process `pid` holds.
std::set<std::string> socketInodesOf(int pid) {
  std::set<std::string> inodes;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const auto target = fs::read_symlink(entry.path(), error).string();
    if (!error && target.rfind("socket:[", 0) == 0) inodes.insert(target.substr(8, target.size() - 9));
  }
  return inodes;
}

// The lines of a table under /proc/<pid>/net, split into their fields, without the heading.
std::vector<std::vector<std::string>> netTable(int pid, const char* name) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/net/" + name);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  std::getline(file, line);
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::vector<std::string> row;
    for (std::string field; fields >> field;) row.push_back(field);
    rows.push_back(row);
  }
  return rows;
}

// The TCP sockets of the process that listen (state 0A), over IPv4 and IPv6.
std::size_t listeningTCPSocketsOf(int pid) {
  const auto held = socketInodesOf(pid);
  std::size_t listening = 0;
  for (const char* table : {"tcp", "tcp6"})
    for (const auto& row : netTable(pid, table))
      if (row.size() > 9 && row[3] == "0A" && held.count(row[9])) ++listening;
  return listening;
}

// The path of the Unix-domain socket the process listens on (flag 00010000), empty while there is none.
fs::path listeningUnixSocketOf(int pid) {
  const auto held = socketInodesOf(pid);
  for (const auto& row : netTable(pid, "unix"))
    if (row.size() > 7 && row[3] == "00010000" && held.count(row[6])) return row[7];
  return {};
}

TEST(PrivateDemoSocket, TheExecutableListensOnNoPortOnlyOnAPrivateSocketRemovedAtTheEnd) {
  support::TempSandbox scratch;
  const fs::path runtime = scratch.home() / "run";
  fs::create_directory(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  struct Case {
    const char* name;
    std::optional<std::string> runtimeFolder;
  };
  for (const Case& place : {Case{"the person's runtime folder", runtime.string()}, Case{"no runtime folder", std::nullopt}}) {
    SCOPED_TRACE(place.name);
    exetest::ExecutableRun run;
    run.arguments = {"--home", (scratch.home() / "home").string(), "--scale", "1"};
    run.environment = {{"SDL_VIDEODRIVER", "offscreen"}, {"XDG_RUNTIME_DIR", place.runtimeFolder}};
    fs::path socket;
    std::size_t listeningPorts = 1;
    run.whileRunning = [&](int pid) {
      socket = listeningUnixSocketOf(pid);
      if (socket.empty()) return false;
      listeningPorts = listeningTCPSocketsOf(pid);
      struct stat folder {}, file {};
      EXPECT_EQ(::lstat(socket.parent_path().c_str(), &folder), 0);
      EXPECT_TRUE(S_ISDIR(folder.st_mode));
      EXPECT_EQ(folder.st_mode & 07777, 0700u);
      EXPECT_EQ(folder.st_uid, ::geteuid());
      EXPECT_EQ(::lstat(socket.c_str(), &file), 0);
      EXPECT_TRUE(S_ISSOCK(file.st_mode));
      EXPECT_EQ(file.st_mode & 07777, 0600u);
      ::kill(pid, SIGTERM);
      return true;
    };
    const auto result = run.run();
    ASSERT_FALSE(socket.empty()) << result.err;
    EXPECT_EQ(listeningPorts, 0u);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    if (place.runtimeFolder) {
      EXPECT_EQ(socket.parent_path(), runtime);
    } else {
      EXPECT_EQ(socket.parent_path().parent_path(), kestroval::PrivateSocketFolder::temporaryFolder());
      EXPECT_FALSE(fs::exists(socket.parent_path()));
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(socket)));
  }
}

// A headless run that waits in its tour is stopped by SIGINT or SIGTERM as a closed window stops a windowed
// one: it quits in order at once, saying so on one line with the signal's status, and its socket goes, with
// the private folder made for it in the temporary folder the person names.
TEST(PrivateDemoSocket, SIGINTAndSIGTERMEndAHeadlessRunInOrderAndItsSocketGoes) {
  support::TempSandbox scratch;
  const fs::path runtime = scratch.home() / "run";
  const fs::path temporary = scratch.home() / "tmp";
  for (const auto& folder : {runtime, temporary}) {
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_all);
  }
  // Waits ten times longer than the run is given: only the signal ends it in time.
  std::ofstream(scratch.home() / "waiting.tour") << "wait 600\n";
  struct Case {
    const char* name;
    int signal;
    std::optional<std::string> runtimeFolder;
  };
  for (const Case& c : {Case{"SIGINT, the runtime folder", SIGINT, runtime.string()},
                        Case{"SIGTERM, the runtime folder", SIGTERM, runtime.string()},
                        Case{"SIGINT, a private folder", SIGINT, std::nullopt},
                        Case{"SIGTERM, a private folder", SIGTERM, std::nullopt}}) {
    SCOPED_TRACE(c.name);
    exetest::ExecutableRun run;
    run.arguments = {"--headless", "--tour", (scratch.home() / "waiting.tour").string(), "--out",
                     (scratch.home() / "out").string(), "--home", (scratch.home() / "home").string()};
    run.environment = {{"XDG_RUNTIME_DIR", c.runtimeFolder}, {"TMPDIR", temporary.string()}};
    fs::path socket;
    run.whileRunning = [&](int pid) {
      socket = listeningUnixSocketOf(pid);
      if (socket.empty()) return false;
      ::kill(pid, c.signal);
      return true;
    };
    const auto result = run.run();
    ASSERT_FALSE(socket.empty()) << result.err;
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 128 + c.signal) << result.err;
    EXPECT_NE(exetest::onlyErrorLine(result).find(c.signal == SIGINT ? "stopped by SIGINT" : "stopped by SIGTERM"),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(fs::exists(fs::symlink_status(socket)));
    if (c.runtimeFolder) {
      EXPECT_EQ(socket.parent_path(), runtime);
    } else {
      EXPECT_EQ(socket.parent_path().parent_path(), temporary);
      EXPECT_FALSE(fs::exists(fs::symlink_status(socket.parent_path())));
    }
  }
}

// A run killed while its socket is in a private folder leaves that folder; the next launch, of any home,
// removes it.
TEST(PrivateDemoSocket, AKilledRunsPrivateFolderIsRemovedByTheNextLaunch) {
  support::TempSandbox scratch;
  const fs::path temporary = scratch.home() / "tmp";
  fs::create_directory(temporary);
  fs::permissions(temporary, fs::perms::owner_all);
  std::ofstream(scratch.home() / "waiting.tour") << "wait screen NoScreenOfThisName\n";
  const std::map<std::string, std::optional<std::string>> environment{{"XDG_RUNTIME_DIR", std::nullopt},
                                                                      {"TMPDIR", temporary.string()}};
  exetest::ExecutableRun killed;
  killed.arguments = {"--headless", "--tour", (scratch.home() / "waiting.tour").string(), "--out",
                      (scratch.home() / "out").string(), "--home", (scratch.home() / "killed").string()};
  killed.environment = environment;
  fs::path socket;
  killed.whileRunning = [&](int pid) {
    socket = listeningUnixSocketOf(pid);
    if (socket.empty()) return false;
    ::kill(pid, SIGKILL);
    return true;
  };
  const auto ended = killed.run();
  ASSERT_FALSE(socket.empty()) << ended.err;
  ASSERT_EQ(socket.parent_path().parent_path(), temporary);
  ASSERT_TRUE(fs::exists(fs::symlink_status(socket.parent_path()))) << "the kill left nothing to clear";

  auto next = exetest::firstSnapshotRun(scratch.home() / "next", scratch.home());
  next.environment = environment;
  const auto result = next.run();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_FALSE(fs::exists(fs::symlink_status(socket.parent_path()))) << "the killed run's folder is left";
}

// Downloading a guide, signing in and loading pictures: every request reaches the demo through its socket,
// addressed to the demo's own host.
TEST(PrivateDemoSocket, TheComposedApplicationDownloadsSignsInAndLoadsPicturesThroughTheSocket) {
  support::ComposedApplication app;
  EXPECT_EQ(app.service().port(), -1);
  EXPECT_EQ(platform::URL(kestroval::KTServiceSettings::serviceBaseURL()).host(),
            kestroval::EmbeddedDemoService::kServiceHost);
  app.launch();
  ASSERT_TRUE(app.skipIntroduction()) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Download Guides")) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor("Conferences", 10)) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Conferences")) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor("Kyoto Mobile Summit", 10)) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Kyoto Mobile Summit")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("GuideSelectViewController")) << app.textsForMessage();
  ASSERT_TRUE(app.waitUntil([&] { return fs::exists(app.home() / "Documents" / "summit-kyoto" / "guide.db"); }))
      << app.textsForMessage();

  ASSERT_TRUE(support::signInNewAccount(app, "socket@kestroval.example", "socket-pass1",
                                        {{"user_id", "socket-1"}, {"firstName", "Sol"}, {"lastName", "Socket"}}));

  ASSERT_TRUE(app.waitForNetwork()) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Kyoto Mobile Summit")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen(app.isTablet() ? "LeftMenuViewController" : "MenuViewController")) << app.textsForMessage();
  ASSERT_TRUE(app.openLink("kestroval://guide/103/photo/?albumId=1&index=0"));
  ASSERT_TRUE(app.waitForScreen("PhotoViewController")) << app.textsForMessage();
  auto picturesAsked = [&] {
    std::size_t photos = 0;
    for (const auto& request : app.service().requests())
      if (request.path.rfind("/media/photos/", 0) == 0) ++photos;
    return photos;
  };
  ASSERT_TRUE(app.waitUntil([&] { return picturesAsked() > 0; })) << app.textsForMessage();

  bool downloaded = false;
  bool signedIn = false;
  bool catalogPictures = false;
  for (const auto& request : app.service().requests()) {
    EXPECT_EQ(request.header("host"), kestroval::EmbeddedDemoService::kServiceHost) << request.path;
    downloaded |= request.path == "/service/v2/guides/summit-kyoto/bundle/";
    catalogPictures |= request.path.rfind("/media/service/summit-kyoto/", 0) == 0;
    signedIn |= request.path == "/ua/v1/login/";
  }
  EXPECT_TRUE(downloaded);
  EXPECT_TRUE(signedIn);
  EXPECT_TRUE(catalogPictures);
}

}  // namespace
