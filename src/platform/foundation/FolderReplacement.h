#pragma once
// Replaces a folder as a whole by a new one assembled beside it, so that a reader (or a process killed at
// any point) finds either the old folder or the complete new one, never a mix:
//
//   FolderReplacement next(target);          // an empty folder beside target, held busy
//   ... write next.path(), check it ...
//   next.commit();                           // or let it go: the new folder is dropped, target untouched
//
// commit flushes the new folder, renames it as a replacement (from then on it wins over a crash: the
// start-up pass of InterruptedWrites finishes the very same replacement, so a dropped file stays dropped),
// moves the old folder aside, renames the new one into place and drops the old one.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class FolderReplacement {
 public:
  explicit FolderReplacement(const std::filesystem::path& target);
  ~FolderReplacement();
  FolderReplacement(const FolderReplacement&) = delete;
  FolderReplacement& operator=(const FolderReplacement&) = delete;

  bool ok() const { return fd_ >= 0; }
  // The folder being assembled; empty once committed.
  const std::filesystem::path& path() const { return path_; }
  const std::filesystem::path& target() const { return target_; }
  // False leaves the target as it was; the new folder is dropped with this object.
  bool commit(std::string* error = nullptr);

  // Called at the steps "assembled" (flushed, not ready), "ready" and "aside" (the old folder moved
  // aside, the new one not yet in place), so that a test can kill a child process there.
  static void setStepHookForTesting(std::function<void(std::string_view step)> hook);

 private:
  std::filesystem::path target_;
  std::filesystem::path path_;
  int fd_ = -1;
};

}  // namespace platform
