#include "platform/foundation/FolderReplacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/InterruptedWrites.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

std::function<void(std::string_view)>& stepHook() {
  static std::function<void(std::string_view)> hook;
  return hook;
}

void step(std::string_view name) {
  if (stepHook()) stepHook()(name);
}

bool fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

// The old folder under a discard name, locked while this process drops it.
void dropAside(const fs::path& aside) {
  int fd = ::open(aside.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (fd >= 0) InterruptedWrites::markBusy(fd);
  std::error_code ec;
  fs::remove_all(aside, ec);
  if (fd >= 0) ::close(fd);
}

}  // namespace

void FolderReplacement::setStepHookForTesting(std::function<void(std::string_view)> hook) {
  stepHook() = std::move(hook);
}

FolderReplacement::FolderReplacement(const fs::path& target) : target_(target) {
  std::string pattern = InterruptedWrites::pattern(target, InterruptedWrites::Kind::Staging).string();
  if (!::mkdtemp(pattern.data())) return;
  path_ = pattern;
  fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ >= 0) InterruptedWrites::markBusy(fd_);
}

FolderReplacement::~FolderReplacement() {
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
  if (fd_ >= 0) ::close(fd_);
}

bool FolderReplacement::commit(std::string* error) {
  if (fd_ < 0 || path_.empty()) return fail(error, "no folder to commit");
  if (::syncfs(fd_) != 0) return fail(error, "cannot flush " + path_.string());
  step("assembled");
  fs::path ready = InterruptedWrites::readyPathForStaging(path_);
  if (::rename(path_.c_str(), ready.c_str()) != 0) return fail(error, "cannot mark " + path_.string() + " ready");
  path_ = ready;
  fs::path parent = target_.parent_path();
  AtomicFile::syncFolder(parent);
  step("ready");

  std::error_code ec;
  fs::path aside;
  if (fs::exists(fs::symlink_status(target_, ec))) {
    std::string pattern = InterruptedWrites::pattern(target_, InterruptedWrites::Kind::Discarded).string();
    if (!::mkdtemp(pattern.data())) return fail(error, "cannot make room beside " + target_.string());
    aside = pattern;
    // A folder renamed over an empty one replaces it.
    if (::rename(target_.c_str(), aside.c_str()) != 0) {
      int saved = errno;
      ::rmdir(aside.c_str());
      errno = saved;
      return fail(error, "cannot move " + target_.string() + " aside");
    }
    step("aside");
  }
  if (::rename(ready.c_str(), target_.c_str()) != 0) {
    int saved = errno;
    // Put the old folder back; the new one is dropped with this object.
    if (!aside.empty()) ::rename(aside.c_str(), target_.c_str());
    errno = saved;
    return fail(error, "cannot move the new folder into " + target_.string());
  }
  path_.clear();
  AtomicFile::syncFolder(parent);
  if (!aside.empty()) dropAside(aside);
  return true;
}

}  // namespace platform
