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
  // From the replacement name on, the new folder wins over a crash: the start-up pass finishes the same
  // replacement that follows here.
  fs::path replacement = InterruptedWrites::readyPathForStaging(path_, InterruptedWrites::Kind::Replacement);
  if (::rename(path_.c_str(), replacement.c_str()) != 0) return fail(error, "cannot mark " + path_.string() + " ready");
  path_ = replacement;
  AtomicFile::syncFolder(target_.parent_path());
  step("ready");
  if (!InterruptedWrites::finishReplacement(replacement, [] { step("aside"); })) {
    return fail(error, "cannot move the new folder into " + target_.string());
  }
  path_.clear();
  return true;
}

}  // namespace platform
