#pragma once
// Extracting zip archives (guide bundles, the database archives among the resources) into a folder.
// Every entry is checked before anything is written: an entry that would land outside the target folder
// (an absolute name, "..", a symbolic link, or a path through a link already in the folder) fails the
// whole extraction and nothing is written. Each file is written atomically, so an entry that fails half
// way leaves no partial file.
#include <filesystem>
#include <string>

namespace platform {

struct ZipResult {
  bool ok = false;
  std::string error;  // what went wrong, for the log; empty on success
  int filesWritten = 0;
  explicit operator bool() const { return ok; }
};

class Zip {
 public:
  // Extracts every entry under targetFolder, creating it and the archive's folders as needed. With
  // overwrite, files of the same name are replaced; without, they are kept. Files in the folder that the
  // archive does not hold stay.
  static ZipResult extract(const std::filesystem::path& zipPath, const std::filesystem::path& targetFolder,
                           bool overwrite = true);
};

}  // namespace platform
