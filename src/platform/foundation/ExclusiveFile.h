#pragma once
// Files of a folder the application has just made for itself and fills before anything reads it (the demo
// guides' staging folder): nothing should stand at such a file's name yet, so whatever does (a link, a
// named pipe, a folder, a second name of a file elsewhere, any file) was put there by another program. The
// file is created only as a new one, never through a link at its name (O_EXCL | O_NOFOLLOW); what stood
// there is kept aside as "<name>.not-a-file" with one line in the log, and the file is created once more.
// The folders below such a folder are made the same way, one component at a time.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class ExclusiveFile {
 public:
  // A descriptor of the new, empty file at place (open for writing), which the caller closes; -1 with errno
  // set when it cannot be made. `what` names the file in the log line.
  static int create(const std::filesystem::path& place, const std::string& what);
  // The new file at place with these bytes. False, with the reason in error, when it cannot be written.
  static bool write(const std::filesystem::path& place, std::string_view bytes, const std::string& what,
                    std::string* error = nullptr);
  // Makes root / relative, each folder below root made (0700) or used where a folder of the user's already
  // stands, never through a link: each component is made and opened relative to its parent's descriptor,
  // and whatever else stands at its name (a link, a pipe, a file) is kept aside as above and the folder
  // made afresh. root itself, and the folders above it, are made as they are (a person may keep the
  // caches' folder behind a link). False, with the reason in error, when a folder cannot be made; a
  // relative path that climbs out of root ("..") is refused. `what` names the folder in the log line.
  static bool makeFolder(const std::filesystem::path& root, const std::filesystem::path& relative,
                         const std::string& what, std::string* error = nullptr);
};

}  // namespace platform
