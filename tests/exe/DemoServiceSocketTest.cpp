// Where the demo service's socket is made: in the person's runtime folder only when it is theirs alone, else
// in a private folder of the run's; a socket or a link left at its name by a killed run is replaced (the
// link not followed), anything else there is left alone; and another account's connection is refused by
// the system.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "exe/DemoServiceSocket.h"
#include "exe/EmbeddedDemoService.h"
#include "support/TempSandbox.h"

namespace fs = std::filesystem;

namespace {

// XDG_RUNTIME_DIR set (or removed) for the life of this object.
class RuntimeFolderNamed {
 public:
  explicit RuntimeFolderNamed(const std::optional<std::string>& folder) {
    if (const char* was = std::getenv("XDG_RUNTIME_DIR")) saved_ = was;
    if (folder) {
      ::setenv("XDG_RUNTIME_DIR", folder->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
  }
  ~RuntimeFolderNamed() {
    if (saved_) {
      ::setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
  }
  RuntimeFolderNamed(const RuntimeFolderNamed&) = delete;
  RuntimeFolderNamed& operator=(const RuntimeFolderNamed&) = delete;

 private:
  std::optional<std::string> saved_;
};

// A connection to the socket at `path`: 0 when it is taken, else the error.
int connectionErrorAt(const fs::path& path) {
  const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const int result = ::connect(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
  ::close(sock);
  return result;
}

// A socket bound at `path` and closed without being removed, as a killed run leaves it.
void leaveDeadSocketAt(const fs::path& path) {
  const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
  ::close(sock);
}

bool isPrivateRunFolder(const fs::path& folder) {
  struct stat info {};
  return folder.parent_path() == "/tmp" && folder.filename().string().rfind("kestroval-demo-", 0) == 0 &&
         ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & 07777) == 0700;
}

TEST(DemoServiceSocket, TheRuntimeFolderIsUsedOnlyWhenItIsThePersonsAloneAndThePathFits) {
  support::TempSandbox scratch;
  const fs::path ours = scratch.home() / "ours";
  const fs::path open = scratch.home() / "open";
  const fs::path linked = scratch.home() / "linked";
  const fs::path deep = scratch.home() / std::string(100, 'd');
  for (const auto& folder : {ours, open, deep}) fs::create_directory(folder);
  for (const auto& folder : {ours, deep}) fs::permissions(folder, fs::perms::owner_all);
  fs::permissions(open, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  fs::create_directory_symlink(ours, linked);
  struct Case {
    const char* name;
    std::optional<std::string> runtimeFolder;
    bool inRuntimeFolder;
  };
  const Case cases[] = {
      {"the person's own, 0700", ours.string(), true},
      {"open to others", open.string(), false},
      {"a link to a folder", linked.string(), false},
      {"too long for a socket's path", deep.string(), false},
      {"relative", "run/user", false},
      {"missing", (scratch.home() / "missing").string(), false},
      {"not named", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RuntimeFolderNamed named(c.runtimeFolder);
    kestroval::DemoServiceSocket socket;
    std::string error;
    ASSERT_TRUE(socket.prepare(scratch.home() / "home" / "demo-service", &error)) << error;
    EXPECT_LE(socket.path().native().size(), kestroval::DemoServiceSocket::kMostPathBytes);
    const fs::path folder = socket.path().parent_path();
    if (c.inRuntimeFolder) {
      EXPECT_EQ(folder, ours);
    } else {
      EXPECT_TRUE(isPrivateRunFolder(folder)) << folder;
    }
    socket.remove();
    if (!c.inRuntimeFolder) {
      EXPECT_FALSE(fs::exists(folder)) << folder;
    }
  }
}

TEST(DemoServiceSocket, WhatAKilledRunLeftAtTheNameIsReplacedAndAnythingElseLeftAlone) {
  support::TempSandbox scratch;
  const fs::path runtime = scratch.home() / "run";
  fs::create_directory(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  RuntimeFolderNamed named(runtime.string());
  const fs::path serviceFolder = scratch.home() / "home" / "demo-service";
  fs::path name;
  {
    kestroval::DemoServiceSocket first;
    ASSERT_TRUE(first.prepare(serviceFolder, nullptr));
    name = first.path();
  }
  ASSERT_EQ(name.parent_path(), runtime);
  const fs::path elsewhere = scratch.home() / "elsewhere.txt";
  std::ofstream(elsewhere) << "kept";

  enum class Left { DeadSocket, LinkToAFile, PlainFile, Folder };
  struct Case {
    const char* name;
    Left left;
    bool replaced;
  };
  for (const Case& c : {Case{"a killed run's socket", Left::DeadSocket, true},
                        Case{"a link", Left::LinkToAFile, true}, Case{"a plain file", Left::PlainFile, false},
                        Case{"a folder", Left::Folder, false}}) {
    SCOPED_TRACE(c.name);
    switch (c.left) {
      case Left::DeadSocket: ASSERT_NO_FATAL_FAILURE(leaveDeadSocketAt(name)); break;
      case Left::LinkToAFile: fs::create_symlink(elsewhere, name); break;
      case Left::PlainFile: std::ofstream(name) << "someone's"; break;
      case Left::Folder: fs::create_directory(name); break;
    }
    kestroval::EmbeddedDemoService demo;
    std::string error;
    ASSERT_TRUE(demo.start(serviceFolder, &error)) << error;
    if (c.replaced) {
      EXPECT_EQ(demo.socketPath(), name);
    } else {
      EXPECT_TRUE(isPrivateRunFolder(demo.socketPath().parent_path())) << demo.socketPath();
      EXPECT_TRUE(fs::exists(fs::symlink_status(name)));
    }
    EXPECT_EQ(connectionErrorAt(demo.socketPath()), 0);
    std::string kept;
    std::ifstream(elsewhere) >> kept;
    EXPECT_EQ(kept, "kept");
    const fs::path used = demo.socketPath();
    demo.stop();
    EXPECT_FALSE(fs::exists(fs::symlink_status(used)));
    fs::remove_all(name);
  }
}

// The system refuses a connection from another account, before the service sees it; the person's own goes
// through. Only root can be another account.
TEST(DemoServiceSocket, AnotherAccountsConnectionIsRefusedByTheSystem) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can act as another account";
  support::TempSandbox scratch;
  RuntimeFolderNamed named(std::nullopt);
  kestroval::EmbeddedDemoService demo;
  std::string error;
  ASSERT_TRUE(demo.start(scratch.home() / "demo-service", &error)) << error;
  ASSERT_EQ(connectionErrorAt(demo.socketPath()), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    constexpr gid_t kNobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
    ::_exit(connectionErrorAt(demo.socketPath()) == EACCES ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the other account connected or failed otherwise; 2: it could not drop to it";
}

}  // namespace
