#pragma once
// The log on disk: every line Log writes (in its one form, secrets redacted as in the breadcrumbs) is also
// appended to a file once one is set, so that a person who hits a fault has the log to send. The
// executable sets Library/Logs/kestroval.log in its home.
#include <cstddef>
#include <filesystem>

namespace platform {

class LogFile {
 public:
  // The file is made with mode 0600 in a folder of mode 0700, and never holds more than maxBytes: a line
  // that would pass the bound first moves the file to "<name>.1" (replacing the one before), so the log
  // on disk stays under twice the bound. A later run appends to what the earlier one left. An empty path
  // stops writing the file. False when the file cannot be opened, or its name or its folder's name is a
  // symbolic link, or it is anything but a plain file with one name (a hard link to another file is
  // refused); lines then stay in the breadcrumbs.
  static bool setFile(const std::filesystem::path& path, std::size_t maxBytes);
};

}  // namespace platform
