#include "library/GuideFolderCarryOver.h"

#include "data/Database.h"

namespace fs = std::filesystem;

namespace kestroval {

namespace {

// A copy of a guide's database is made by SQLite, under its own lock: a copy made by reading the file
// would close a descriptor of it, which drops every lock this process holds on it (a connection of a
// screen reading the guide), and could copy a write of another program half done.
bool copyDatabase(const fs::path& from, const fs::path& to, std::error_code& error) {
  Database source(from.string());
  if (source.open(Database::OpenMode::ReadOnly) && source.executeUpdate("VACUUM INTO ?", {to.string()})) return true;
  error = std::make_error_code(std::errc::io_error);
  return false;
}

bool isDatabaseName(const std::string& name) { return name.size() > 3 && name.compare(name.size() - 3, 3, ".db") == 0; }

}  // namespace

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
        if (isDatabaseName(name)) {
          copyDatabase(entry.path(), destination, copyError);
        } else {
          fs::copy_file(entry.path(), destination, copyError);
        }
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
