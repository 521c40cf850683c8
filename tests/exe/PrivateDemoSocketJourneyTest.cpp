// The demo service is the person's alone: the executable started with its demo listens on no TCP port, only on
// a socket of mode 0600 in a folder of mode 0700 that is the person's own, removed when the run ends; and the
// application composed as the executable composes it reaches every address of the demo through that socket.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "ExecutableRun.h"
#include "exe/EmbeddedDemoService.h"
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
      EXPECT_EQ(socket.parent_path().parent_path(), "/tmp");
      EXPECT_FALSE(fs::exists(socket.parent_path()));
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(socket)));
  }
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
