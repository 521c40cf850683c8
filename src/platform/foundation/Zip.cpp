#include "platform/foundation/Zip.h"

#include <memory>
#include <sys/stat.h>
#include <unzip.h>
#include <vector>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/SafePath.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

struct UnzipCloser {
  void operator()(void* file) const { unzClose(static_cast<unzFile>(file)); }
};
using Archive = std::unique_ptr<void, UnzipCloser>;

struct Entry {
  std::string name;
  fs::path destination;
  bool isDirectory = false;
};

ZipResult failure(std::string error) { return ZipResult{false, std::move(error), 0}; }

std::string inQuotes(const std::string& name) { return "\"" + name + "\""; }

// True when path, with the links already on disk resolved, still lies inside (or is) the folder.
bool staysInside(const fs::path& path, const fs::path& canonicalFolder) {
  std::error_code ec;
  fs::path resolved = fs::weakly_canonical(path, ec);
  return !ec && isPathWithinFolder(resolved, canonicalFolder);
}

std::optional<std::string> readEntryHeader(unzFile archive, unz_file_info64& info) {
  if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return std::nullopt;
  std::string name(info.size_filename, '\0');
  if (unzGetCurrentFileInfo64(archive, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK)
    return std::nullopt;
  return name;
}

bool isLink(const unz_file_info64& info) {
  // Unix-made archives keep the file mode in the upper half of the external attributes.
  mode_t mode = static_cast<mode_t>((info.external_fa >> 16) & 0xFFFF);
  return S_ISLNK(mode);
}

ZipResult checkEntries(unzFile archive, const fs::path& target, std::vector<Entry>& entries) {
  int status = unzGoToFirstFile(archive);
  while (status == UNZ_OK) {
    unz_file_info64 info{};
    auto name = readEntryHeader(archive, info);
    if (!name) return failure("damaged zip archive: its list of entries cannot be read");
    if (isLink(info)) return failure("entry " + inQuotes(*name) + " is a symbolic link; links are not extracted");
    auto destination = joinUnder(target, *name);
    if (!destination || !staysInside(*destination, target))
      return failure("entry " + inQuotes(*name) + " would land outside the target folder");
    bool isDirectory = name->back() == '/';
    entries.push_back(Entry{*name, *destination, isDirectory});
    status = unzGoToNextFile(archive);
  }
  if (status != UNZ_END_OF_LIST_OF_FILE) return failure("damaged zip archive: its list of entries cannot be read");
  return ZipResult{true, {}, 0};
}

ZipResult writeEntry(unzFile archive, const Entry& entry) {
  if (unzOpenCurrentFile(archive) != UNZ_OK) return failure("cannot read entry " + inQuotes(entry.name));
  AtomicFile out(entry.destination);
  std::vector<char> buffer(64 * 1024);
  int n;
  while ((n = unzReadCurrentFile(archive, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
    if (!out.write(std::string_view(buffer.data(), static_cast<size_t>(n)))) break;
  }
  int closed = unzCloseCurrentFile(archive);  // reports a checksum mismatch
  if (n < 0 || closed != UNZ_OK) return failure("damaged entry " + inQuotes(entry.name));
  if (!out.commit()) return failure("cannot write entry " + inQuotes(entry.name) + ": " + out.error());
  return ZipResult{true, {}, 1};
}

}  // namespace

ZipResult Zip::extract(const fs::path& zipPath, const fs::path& targetFolder, bool overwrite) {
  Archive archive(unzOpen64(zipPath.c_str()));
  if (!archive) return failure("not a readable zip archive: " + zipPath.string());
  unzFile zip = static_cast<unzFile>(archive.get());

  std::error_code ec;
  fs::create_directories(targetFolder, ec);
  fs::path target = fs::weakly_canonical(targetFolder, ec);
  if (ec || !fs::is_directory(target)) return failure("cannot create the target folder " + targetFolder.string());

  std::vector<Entry> entries;
  if (auto checked = checkEntries(zip, target, entries); !checked) return checked;

  ZipResult result{true, {}, 0};
  int index = 0;
  for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip), ++index) {
    const Entry& entry = entries.at(static_cast<size_t>(index));
    if (entry.isDirectory) {
      fs::create_directories(entry.destination, ec);
      if (!fs::is_directory(entry.destination)) return failure("cannot create folder " + inQuotes(entry.name));
      continue;
    }
    fs::create_directories(entry.destination.parent_path(), ec);
    if (!overwrite && fs::exists(fs::symlink_status(entry.destination, ec))) continue;
    ZipResult written = writeEntry(zip, entry);
    if (!written) return written;
    ++result.filesWritten;
  }
  return result;
}

}  // namespace platform
