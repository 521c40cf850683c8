#include "support/ScratchFileSystem.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "support/ScratchFolder.h"

extern char** environ;

namespace support {

namespace {

namespace fs = std::filesystem;

constexpr off_t kImageBytes = 256 * 1024 * 1024;  // sparse: only what is written takes room

// Runs a program with its output discarded; true when it exited with 0.
bool runQuietly(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The program in the folders of PATH, then in the system's own (a test run's PATH may leave out sbin).
std::string programOnThePath(const std::string& name) {
  std::string folders = std::getenv("PATH") ? std::getenv("PATH") : "";
  folders += ":/usr/sbin:/sbin:/usr/bin:/bin";
  for (size_t start = 0, end = 0; start < folders.size(); start = end + 1) {
    end = std::min(folders.find(':', start), folders.size());
    const auto candidate = fs::path(folders.substr(start, end - start)) / name;
    if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return "";
}

struct BtrfsMount {
  fs::path root;
  std::string whyNot;
};

void unmountAtExit();

BtrfsMount mountBtrfs() {
  if (::geteuid() != 0) return {{}, "btrfs skipped: a loop mount needs root"};
  const auto mkfs = programOnThePath("mkfs.btrfs");
  if (mkfs.empty()) return {{}, "btrfs skipped: mkfs.btrfs is not installed (btrfs-progs)"};
  const auto mount = programOnThePath("mount");
  if (mount.empty()) return {{}, "btrfs skipped: mount is not installed"};
  std::string image = (fs::temp_directory_path() / "kestroval-btrfs-XXXXXX").string();
  const int fd = ::mkstemp(image.data());
  if (fd < 0) return {{}, "btrfs skipped: no room for its image: " + std::string(std::strerror(errno))};
  const bool sized = ::ftruncate(fd, kImageBytes) == 0;
  ::close(fd);
  std::string point = (fs::temp_directory_path() / "kestroval-btrfs-mount-XXXXXX").string();
  BtrfsMount made;
  if (!sized || !runQuietly({mkfs, "-q", "-f", image})) {
    made.whyNot = "btrfs skipped: mkfs.btrfs could not make an image";
  } else if (!::mkdtemp(point.data())) {
    made.whyNot = "btrfs skipped: no folder to mount it on";
  } else if (!runQuietly({mount, "-o", "loop,nosuid,nodev", image, point})) {
    ::rmdir(point.c_str());
    made.whyNot = "btrfs skipped: this machine refuses a loop mount (a container without loop devices?)";
  } else {
    made.root = point;
    std::atexit(unmountAtExit);
  }
  // The loop device keeps the image open; its name is no longer needed.
  ::unlink(image.c_str());
  return made;
}

const BtrfsMount& btrfsMount() {
  // Never destroyed: the unmount at exit still reads it.
  static const BtrfsMount* mount = new BtrfsMount(mountBtrfs());
  return *mount;
}

void unmountAtExit() {
  const auto& mount = btrfsMount();
  // Lazily, so that a file some thread still holds does not keep the mount; the loop device goes with it.
  ::umount2(mount.root.c_str(), MNT_DETACH);
  ::rmdir(mount.root.c_str());
}

}  // namespace

std::string scratchFileSystemName(ScratchFileSystem fileSystem) {
  return fileSystem == ScratchFileSystem::Btrfs ? "Btrfs" : "TemporaryFolder";
}

ScratchOnFileSystem::ScratchOnFileSystem(ScratchFileSystem fileSystem) {
  if (fileSystem == ScratchFileSystem::TemporaryFolder) return;
  const auto& mount = btrfsMount();
  whyNot_ = mount.whyNot;
  if (!available()) return;
  ScratchFolder::setParentOfNewFolders(mount.root);
  chosen_ = true;
}

ScratchOnFileSystem::~ScratchOnFileSystem() {
  if (chosen_) ScratchFolder::setParentOfNewFolders({});
}

}  // namespace support
