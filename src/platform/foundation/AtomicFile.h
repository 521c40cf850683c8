#pragma once
// Writes a file so that readers only ever see the old contents or the complete new ones: the bytes go to a
// temporary file in the same folder, which is flushed and renamed over the target on commit. A writer
// destroyed without commit (an error, an exception, a failed write) removes its temporary file; one that
// a killed process left is removed at the next start (InterruptedWrites).
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

class AtomicFile {
 public:
  // Opens a temporary file beside target; check ok() before writing.
  explicit AtomicFile(std::filesystem::path target, mode_t mode = 0644);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  bool ok() const { return fd_ >= 0 && error_.empty(); }
  // Appends bytes; false (and the file is abandoned) when the disk refuses them.
  bool write(std::string_view bytes);
  // Flushes and renames over the target. False leaves the target untouched.
  bool commit();
  // The temporary's descriptor (open for reading and writing) until commit or abandon, -1 after: a writer
  // that must read back what it wrote (or keep it) duplicates it before the commit.
  int descriptor() const { return fd_; }
  // What went wrong, empty while all is well.
  const std::string& error() const { return error_; }

  // The whole dance for contents already in memory.
  static bool writeFile(const std::filesystem::path& target, std::string_view contents, mode_t mode = 0644,
                        std::string* error = nullptr);
  // Makes the renames and new names in folder durable.
  static void syncFolder(const std::filesystem::path& folder);

 private:
  void fail(const std::string& what);
  void abandon();

  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  std::string error_;
};

}  // namespace platform
