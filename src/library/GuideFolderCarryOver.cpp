#include "library/GuideFolderCarryOver.h"

namespace fs = std::filesystem;

namespace kestroval {

bool carryOverInstalledFiles(const fs::path& installed, const fs::path& assembled, std::string& error,
                             const std::function<bool(const std::string& name)>& skip) {
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(installed, ec))) return true;
  for (const auto& entry : fs::directory_iterator(installed, ec)) {
    std::string name = entry.path().filename().string();
    if (skip && skip(name)) continue;
    fs::path destination = assembled / name;
    if (fs::exists(fs::symlink_status(destination, ec))) continue;
    auto type = entry.symlink_status(ec).type();
    std::error_code copyError;
    if (type == fs::file_type::regular) {
      fs::create_hard_link(entry.path(), destination, copyError);
      if (copyError) {
        copyError.clear();
        fs::copy_file(entry.path(), destination, copyError);
      }
    } else if (type == fs::file_type::directory) {
      fs::copy(entry.path(), destination, fs::copy_options::recursive, copyError);
    } else {
      continue;
    }
    if (copyError) {
      error = "cannot keep " + name + ": " + copyError.message();
      return false;
    }
  }
  if (ec) error = "cannot read " + installed.string() + ": " + ec.message();
  return !ec;
}

}  // namespace kestroval
