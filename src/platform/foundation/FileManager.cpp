#include "platform/foundation/FileManager.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <sys/xattr.h>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PrivateFolders.h"
#include "platform/foundation/SafePath.h"
#include "platform/foundation/Sandbox.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// The path with every link in its folders resolved; the last component is kept as it is, so a link
// itself is judged by where it lives, not by where it points.
fs::path resolvedLocation(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec).lexically_normal();
  if (ec) return {};
  fs::path name = absolute.filename();
  if (name.empty()) {  // "folder/" names the folder itself
    absolute = absolute.parent_path();
    name = absolute.filename();
  }
  fs::path parent = fs::weakly_canonical(absolute.parent_path(), ec);
  if (ec) return {};
  return parent / name;
}

}  // namespace

FileManager& FileManager::defaultManager() {
  static FileManager manager;
  return manager;
}

bool FileManager::fileExistsAtPath(const Path& path) const { return fileExistsAtPathIsDirectory(path, nullptr); }

bool FileManager::fileExistsAtPathIsDirectory(const Path& path, bool* isDirectory) const {
  std::error_code ec;
  auto status = fs::status(path, ec);
  bool exists = !ec && fs::exists(status);
  if (isDirectory) *isDirectory = exists && fs::is_directory(status);
  return exists;
}

std::optional<std::vector<std::string>> FileManager::contentsOfDirectoryAtPath(const Path& path) const {
  std::error_code ec;
  fs::directory_iterator it(path, ec);
  if (ec) return std::nullopt;
  std::vector<std::string> names;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return std::nullopt;
    names.push_back(it->path().filename().string());
  }
  if (ec) return std::nullopt;
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> FileManager::contentsAtPath(const Path& path) const {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(out).str();
}

bool FileManager::writeToFileAtomically(const Path& path, std::string_view contents) const {
  std::string error;
  // What the application writes is the user's own: readable by nobody else.
  if (AtomicFile::writeFile(path, contents, 0600, &error)) return true;
  KT_LOG("write failed: " + error);
  return false;
}

bool FileManager::createDirectoryAtPathWithIntermediateDirectories(const Path& path, bool intermediates) const {
  if (intermediates) return PrivateFolders::make(path);
  // The one folder alone, made the user's as every folder the application makes.
  if (::mkdir(path.c_str(), 0700) != 0) return false;
  ::chmod(path.c_str(), 0700);
  return true;
}

bool FileManager::copyItemAtPathToPath(const Path& from, const Path& to) const {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(from, ec)) || fs::exists(fs::symlink_status(to, ec))) return false;
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  return !ec;
}

bool FileManager::moveItemAtPathToPath(const Path& from, const Path& to) const {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(from, ec)) || fs::exists(fs::symlink_status(to, ec))) return false;
  fs::rename(from, to, ec);
  if (!ec) return true;
  if (ec != std::errc::cross_device_link) return false;
  // Another file system: copy, then remove the source only once the copy is complete.
  if (!copyItemAtPathToPath(from, to)) {
    fs::remove_all(to, ec);
    return false;
  }
  fs::remove_all(from, ec);
  return !ec;
}

bool FileManager::isInsideHome(const Path& path) const {
  fs::path location = resolvedLocation(path);
  std::error_code ec;
  fs::path home = fs::weakly_canonical(Sandbox::home(), ec);
  if (location.empty() || ec || home.empty()) return false;
  return location != home && isPathWithinFolder(location, home);
}

bool FileManager::removeItemAtPath(const Path& path) const {
  if (!isInsideHome(path)) {
    KT_LOG("refused to remove outside the home: " + path.string());
    return false;
  }
  std::error_code ec;
  fs::path location = resolvedLocation(path);
  if (!fs::exists(fs::symlink_status(location, ec))) return false;
  fs::remove_all(location, ec);
  return !ec;
}

bool FileManager::setExcludedFromBackup(const Path& path, bool excluded) const {
  int result;
  if (excluded) {
    const char one = 1;
    result = ::setxattr(path.c_str(), kExcludeFromBackupAttribute, &one, 1, 0);
  } else {
    result = ::removexattr(path.c_str(), kExcludeFromBackupAttribute);
    if (result != 0 && errno == ENODATA) result = 0;
  }
  return result == 0;
}

bool FileManager::isExcludedFromBackup(const Path& path) const {
  char value = 0;
  ssize_t n = ::getxattr(path.c_str(), kExcludeFromBackupAttribute, &value, 1);
  return n == 1 && value == 1;
}

}  // namespace platform
