#pragma once
// Extracting zip archives (guide bundles, the database archives among the resources) into a folder.
// Every entry is checked before anything is written: an entry that would land outside the target folder
// (an absolute name, "..", a symbolic link, or a path through a link already in the folder) fails the
// whole extraction and nothing is written. The archive is unpacked into a staging folder beside the
// target, flushed to disk once, and only then moved in: an extraction that fails, or a process killed
// before that point, leaves the target as it was; one killed after it is finished at the next start
// (InterruptedWrites). Either all the archive's files arrive or none.
//
// An archive is also refused before anything is written when an entry's name is one the start-up pass
// keeps for its own leftovers, when an entry declares that it unpacks to far more than it holds (the
// ratio), when all entries together declare more than a limit, or when the disk has no room for them;
// while writing, no entry may grow past its declared size.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

struct ZipResult {
  bool ok = false;
  std::string error;  // what went wrong, for the log; empty on success
  int filesWritten = 0;
  explicit operator bool() const { return ok; }
};

struct ZipLimits {
  // What all the entries together may unpack to.
  std::uint64_t maxTotalBytes = std::uint64_t(4) << 30;
  // How many times its compressed size an entry may unpack to ...
  std::uint64_t maxRatio = 200;
  // ... once it unpacks to more than this: small files of one repeated byte are ordinary.
  std::uint64_t ratioFloor = std::uint64_t(1) << 20;
};

class Zip {
 public:
  // Extracts every entry under targetFolder, creating it and the archive's folders as needed. With
  // overwrite, files of the same name are replaced; without, they are kept. Files in the folder that the
  // archive does not hold stay.
  static ZipResult extract(const std::filesystem::path& zipPath, const std::filesystem::path& targetFolder,
                           bool overwrite = true, const ZipLimits& limits = {});
  // The same for the archive open in zipFile (a descriptor the caller keeps): what its name leads to by
  // now plays no part, so a file the application wrote itself is read as it wrote it.
  static ZipResult extract(int zipFile, const std::filesystem::path& targetFolder, bool overwrite = true,
                           const ZipLimits& limits = {});

  // Called at the steps "staged" (flushed, not yet ready) and "ready" (committed, not yet moved in), so
  // that a test can kill a child process there. Only ever set in such a child.
  static void setStepHookForTesting(std::function<void(std::string_view step)> hook);
};

}  // namespace platform
