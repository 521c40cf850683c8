// Where the demo service's socket is made: in the person's runtime folder only when it is theirs alone, else
// in a private folder of the run's; a socket or a link left at its name by a killed run is replaced (the
// link not followed), anything else there is left alone; and another account's connection is refused by
// the system.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <optional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "exe/DemoServiceSocket.h"
#include "exe/EmbeddedDemoService.h"
#include "exe/PrivateSocketFolder.h"
#include "support/KilledChild.h"
#include "support/TempSandbox.h"

namespace fs = std::filesystem;

namespace {

// An environment variable set (or removed) for the life of this object.
class EnvironmentNamed {
 public:
  EnvironmentNamed(const char* variable, const std::optional<std::string>& value) : variable_(variable) {
    if (const char* was = std::getenv(variable)) saved_ = was;
    set(value);
  }
  ~EnvironmentNamed() { set(saved_); }
  EnvironmentNamed(const EnvironmentNamed&) = delete;
  EnvironmentNamed& operator=(const EnvironmentNamed&) = delete;

 private:
  void set(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(variable_, value->c_str(), 1);
    } else {
      ::unsetenv(variable_);
    }
  }
  const char* variable_;
  std::optional<std::string> saved_;
};

// XDG_RUNTIME_DIR set (or removed) for the life of this object.
class RuntimeFolderNamed : public EnvironmentNamed {
 public:
  explicit RuntimeFolderNamed(const std::optional<std::string>& folder) : EnvironmentNamed("XDG_RUNTIME_DIR", folder) {}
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
  return folder.parent_path() == kestroval::PrivateSocketFolder::temporaryFolder() && folder.filename().string().rfind("kestroval-demo-", 0) == 0 &&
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

// Folders of the person's alone (0700), made anew.
void makePrivateFolders(std::initializer_list<fs::path> folders) {
  for (const auto& folder : folders) {
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_all);
  }
}

// A socket that listens at `path` and never accepts, its queue of connections full: a blocking connect to it
// waits for as long as it lives.
class FullListener {
 public:
  explicit FullListener(const fs::path& path) : listening_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    listens_ = ::bind(listening_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && ::listen(listening_, 0) == 0;
    for (int n = 0; listens_ && n < 64; ++n) {
      const int waiting = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      if (::connect(waiting, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        waiting_.push_back(waiting);
        continue;
      }
      full_ = errno == EAGAIN;
      ::close(waiting);
      break;
    }
  }
  ~FullListener() { close(); }
  FullListener(const FullListener&) = delete;
  FullListener& operator=(const FullListener&) = delete;

  bool full() const { return listens_ && full_; }
  // Lets go of everything: a connect waiting on it ends.
  void close() {
    for (const int fd : waiting_) ::close(fd);
    waiting_.clear();
    if (listening_ >= 0) ::close(listening_);
    listening_ = -1;
  }

 private:
  int listening_;
  bool listens_ = false;
  bool full_ = false;
  std::vector<int> waiting_;
};

// Whether the thread `tid` of this process sleeps in connect(): what a launch held by a socket does.
bool sleepsInConnect(pid_t tid) {
  const std::string task = "/proc/self/task/" + std::to_string(tid);
  std::ifstream stat(task + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto afterName = line.rfind(')');
  if (afterName == std::string::npos || afterName + 2 >= line.size() || line[afterName + 2] != 'S') return false;
  std::ifstream syscall(task + "/syscall");
  long number = -1;
  return static_cast<bool>(syscall >> number) && number == SYS_connect;
}

// The launch's look at a socket's name (the runtime folder's name of the home, and a private folder of a
// killed run's in the temporary folder) meets a socket that listens and takes no connection: the launch goes
// on, in a private folder of its own, and leaves that socket where it is. The launch runs on a thread; it is
// held when it sleeps in connect(), which the test sees and then ends by closing the socket.
TEST(DemoServiceSocket, ASocketThatListensButTakesNoConnectionNeverHoldsTheLaunch) {
  support::TempSandbox scratch;
  const fs::path runtime = scratch.home() / "run";
  const fs::path temporary = scratch.home() / "tmp";
  makePrivateFolders({runtime, temporary});
  RuntimeFolderNamed named(runtime.string());
  EnvironmentNamed temporaryNamed("TMPDIR", temporary.string());
  const fs::path serviceFolder = scratch.home() / "home" / "demo-service";
  fs::path runtimeName;
  {
    kestroval::DemoServiceSocket first;
    ASSERT_TRUE(first.prepare(serviceFolder, nullptr));
    runtimeName = first.path();
  }
  const fs::path leftFolder = temporary / "kestroval-demo-Full01";
  struct Case {
    const char* name;
    fs::path socket;
    fs::path usedFolder;  // where the launch makes its socket
  };
  for (const Case& c : {Case{"at the home's name in the runtime folder", runtimeName, temporary},
                        Case{"in a private folder no run holds", leftFolder / "service.sock", runtime}}) {
    SCOPED_TRACE(c.name);
    // A launch before this one took the private folder away if it was there: it holds nothing.
    makePrivateFolders({c.socket.parent_path()});
    FullListener listener(c.socket);
    ASSERT_TRUE(listener.full());
    std::atomic<pid_t> tid{0};
    std::atomic<bool> done{false};
    bool prepared = false;
    kestroval::DemoServiceSocket socket;
    std::thread launch([&] {
      tid = static_cast<pid_t>(::syscall(SYS_gettid));
      std::string error;
      prepared = socket.prepare(serviceFolder, &error);
      done = true;
    });
    bool held = false;
    while (!done && !held) {
      held = tid != 0 && sleepsInConnect(tid);
      std::this_thread::yield();
    }
    if (held) listener.close();
    launch.join();
    EXPECT_FALSE(held) << "the launch waited in connect() on the socket " << c.name;
    EXPECT_TRUE(prepared);
    EXPECT_NE(socket.path(), c.socket);
    if (c.usedFolder == runtime) {
      EXPECT_EQ(socket.path(), runtimeName);
    } else {
      EXPECT_TRUE(isPrivateRunFolder(socket.path().parent_path())) << socket.path();
    }
    EXPECT_EQ(fs::symlink_status(c.socket).type(), fs::file_type::socket);
    listener.close();
    fs::remove(c.socket);
  }
}

// A private folder a killed run left in the temporary folder, or in /tmp before TMPDIR named another, goes at
// the next launch (of any home); what is not the person's own abandoned private folder stays: a live run's (its socket answers, or it holds the
// folder while it makes its socket), one whose socket listens without answering, one open to others,
// another account's, a link.
TEST(DemoServiceSocket, AKilledRunsPrivateFolderGoesAtTheNextLaunchAndNothingElse) {
  support::TempSandbox scratch;
  const fs::path temporary = scratch.home() / "tmp";
  const fs::path elsewhere = scratch.home() / "elsewhere";
  makePrivateFolders({temporary, elsewhere});
  RuntimeFolderNamed named(std::nullopt);

  // A run killed once its socket listens, in the temporary folder TMPDIR names (none: /tmp); its socket.
  const auto killedRun = [&](const std::optional<std::string>& temporaryFolder) {
    EnvironmentNamed temporaryNamed("TMPDIR", temporaryFolder);
    const fs::path note = scratch.home() / "killed-run-socket";
    const bool killed = support::runKilledChild([&] {
      kestroval::DemoServiceSocket socket;
      if (!socket.prepare(scratch.home() / "killed" / "demo-service", nullptr)) return;
      std::ofstream(note) << socket.path().string();
      const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, socket.path().c_str(), sizeof address.sun_path - 1);
      if (::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(sock, 8) != 0) return;
      support::killThisProcess();
    });
    std::ifstream written(note);
    std::string socket;
    std::getline(written, socket);
    EXPECT_TRUE(killed);
    EXPECT_EQ(fs::symlink_status(socket).type(), fs::file_type::socket) << socket;
    return fs::path(socket);
  };
  // One before TMPDIR was named, in /tmp, and one in the folder it names.
  const fs::path killedInTmp = killedRun(std::nullopt);
  ASSERT_EQ(killedInTmp.parent_path().parent_path(), "/tmp");
  EnvironmentNamed temporaryNamed("TMPDIR", temporary.string());
  const fs::path killedRunsSocket = killedRun(temporary.string());
  ASSERT_EQ(killedRunsSocket.parent_path().parent_path(), temporary);

  const auto privateFolder = [&](const char* name) {
    makePrivateFolders({temporary / name});
    return temporary / name;
  };
  // The answering socket, the full one and the held folder are kept open until the launch.
  std::vector<std::unique_ptr<FullListener>> listeners;
  int heldFolder = -1;
  // A socket that listens with room in its queue: its connections are taken (a live run of an older build,
  // which holds no lock on its folder).
  const auto answering = [](const fs::path& socket) {
    const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(sock, 8), 0);
    return sock;
  };
  struct Left {
    const char* name;
    fs::path place;
  };
  std::vector<Left> left;
  std::vector<int> open;
  {
    const fs::path folder = privateFolder("kestroval-demo-Answer");
    open.push_back(answering(folder / "service.sock"));
    left.push_back({"a live run's, its socket answering", folder});
  }
  {
    const fs::path folder = privateFolder("kestroval-demo-Full02");
    listeners.push_back(std::make_unique<FullListener>(folder / "service.sock"));
    ASSERT_TRUE(listeners.back()->full());
    left.push_back({"one whose socket listens and takes nothing", folder});
  }
  {
    const fs::path folder = privateFolder("kestroval-demo-Making");
    heldFolder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(heldFolder, LOCK_EX | LOCK_NB), 0);
    left.push_back({"a live run's, before its socket", folder});
  }
  {
    const fs::path folder = privateFolder("kestroval-demo-Opened");
    ASSERT_NO_FATAL_FAILURE(leaveDeadSocketAt(folder / "service.sock"));
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    left.push_back({"one open to others", folder});
  }
  {
    ASSERT_NO_FATAL_FAILURE(leaveDeadSocketAt(elsewhere / "service.sock"));
    fs::create_directory_symlink(elsewhere, temporary / "kestroval-demo-Linked");
    left.push_back({"a link to a folder", temporary / "kestroval-demo-Linked"});
  }
  if (::geteuid() == 0) {
    const fs::path folder = privateFolder("kestroval-demo-Others");
    ASSERT_NO_FATAL_FAILURE(leaveDeadSocketAt(folder / "service.sock"));
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
    left.push_back({"another account's", folder});
  }

  kestroval::DemoServiceSocket next;
  std::string error;
  ASSERT_TRUE(next.prepare(scratch.home() / "next" / "demo-service", &error)) << error;
  EXPECT_EQ(next.path().parent_path().parent_path(), temporary);
  EXPECT_FALSE(fs::exists(fs::symlink_status(killedRunsSocket.parent_path()))) << "the killed run's folder is left";
  EXPECT_FALSE(fs::exists(fs::symlink_status(killedInTmp.parent_path()))) << "the killed run's folder in /tmp is left";
  for (const Left& kept : left) {
    SCOPED_TRACE(kept.name);
    EXPECT_TRUE(fs::exists(fs::symlink_status(kept.place)));
  }
  EXPECT_EQ(fs::symlink_status(elsewhere / "service.sock").type(), fs::file_type::socket);
  for (const int fd : open) ::close(fd);
  ::close(heldFolder);
}

// The private folder is made in the temporary folder the person names ($TMPDIR) when it names a folder by an
// absolute path short enough for a socket's address below it, else in /tmp.
TEST(DemoServiceSocket, ThePrivateFolderIsMadeInTheTemporaryFolderThePersonNames) {
  support::TempSandbox scratch;
  const fs::path named = scratch.home() / "tmp";
  makePrivateFolders({named});
  const fs::path deep = scratch.home() / std::string(90, 'd');
  fs::create_directory(deep);
  struct Case {
    const char* name;
    std::optional<std::string> temporary;
    fs::path expected;
  };
  for (const Case& c : {Case{"a folder", named.string(), named}, Case{"not named", std::nullopt, "/tmp"},
                        Case{"relative", "tmp", "/tmp"}, Case{"missing", (scratch.home() / "missing").string(), "/tmp"},
                        Case{"too long for a socket's address below it", deep.string(), "/tmp"}}) {
    SCOPED_TRACE(c.name);
    RuntimeFolderNamed runtime(std::nullopt);
    EnvironmentNamed temporary("TMPDIR", c.temporary);
    kestroval::DemoServiceSocket socket;
    std::string error;
    ASSERT_TRUE(socket.prepare(scratch.home() / "home" / "demo-service", &error)) << error;
    EXPECT_EQ(socket.path().parent_path().parent_path(), c.expected);
    EXPECT_LE(socket.path().native().size(), kestroval::DemoServiceSocket::kMostPathBytes);
    const fs::path folder = socket.path().parent_path();
    socket.remove();
    EXPECT_FALSE(fs::exists(folder));
  }
}

}  // namespace
