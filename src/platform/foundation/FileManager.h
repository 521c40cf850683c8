#pragma once
// Files and folders of the application. Every failure is a result (false or no value), never an exception.
// Removing is limited to the application's home so that no path, however it was built, deletes elsewhere.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class FileManager {
 public:
  using Path = std::filesystem::path;

  static FileManager& defaultManager();

  bool fileExistsAtPath(const Path& path) const;
  // True when something exists at path; isDirectory (when given) tells whether it is a folder.
  bool fileExistsAtPathIsDirectory(const Path& path, bool* isDirectory) const;

  // Names of the items in a folder (not paths), sorted; no value when the folder cannot be read.
  std::optional<std::vector<std::string>> contentsOfDirectoryAtPath(const Path& path) const;

  // The whole file; no value when it cannot be read.
  std::optional<std::string> contentsAtPath(const Path& path) const;
  // Replaces the file atomically: readers see the old or the new contents, never a part.
  bool writeToFileAtomically(const Path& path, std::string_view contents) const;

  // Creates a folder; with intermediates, the missing parents too and an existing folder is success.
  bool createDirectoryAtPathWithIntermediateDirectories(const Path& path, bool intermediates) const;
  // Copies a file or a whole folder. Fails when the destination exists.
  bool copyItemAtPathToPath(const Path& from, const Path& to) const;
  // Moves a file or folder. Fails when the destination exists.
  bool moveItemAtPathToPath(const Path& from, const Path& to) const;
  // Removes a file, a link (not what it points to) or a whole folder. Only items strictly inside the
  // sandbox home are removed; anything else (the home itself, /, a path through a link that leaves the
  // home) answers false and nothing is removed.
  bool removeItemAtPath(const Path& path) const;
  bool isInsideHome(const Path& path) const;

  // The backup-exclusion mark, kept as the extended attribute "user.kestroval.exclude-from-backup" holding
  // the single byte 1. False when the item is missing or the file system keeps no extended attributes.
  bool setExcludedFromBackup(const Path& path, bool excluded) const;
  bool isExcludedFromBackup(const Path& path) const;

  static constexpr const char* kExcludeFromBackupAttribute = "user.kestroval.exclude-from-backup";
};

}  // namespace platform
