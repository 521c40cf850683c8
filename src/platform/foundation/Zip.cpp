#include "platform/foundation/Zip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <unzip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/InterruptedWrites.h"
#include "platform/foundation/SafePath.h"
#include "platform/foundation/ZipDescriptor.h"
#include "platform/foundation/PrivateFolders.h"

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
  std::uint64_t declaredSize = 0;
};

ZipResult failure(std::string error) { return ZipResult{false, std::move(error), 0}; }

std::function<void(std::string_view)>& stepHook() {
  static std::function<void(std::string_view)> hook;
  return hook;
}

void runStepHook(std::string_view step) {
  if (stepHook()) stepHook()(step);
}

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

// Room the file system under folder has left for an unprivileged writer; none when it cannot be asked.
std::optional<std::uint64_t> freeSpaceAt(const fs::path& folder) {
  struct statvfs info {};
  if (::statvfs(folder.c_str(), &info) != 0) return std::nullopt;
  return std::uint64_t(info.f_bavail) * std::uint64_t(info.f_frsize);
}

ZipResult checkEntries(unzFile archive, const fs::path& target, const ZipLimits& limits, std::vector<Entry>& entries) {
  std::uint64_t declaredTotal = 0;
  int status = unzGoToFirstFile(archive);
  while (status == UNZ_OK) {
    unz_file_info64 info{};
    auto name = readEntryHeader(archive, info);
    if (!name) return failure("damaged zip archive: its list of entries cannot be read");
    if (isLink(info)) return failure("entry " + inQuotes(*name) + " is a symbolic link; links are not extracted");
    auto destination = joinUnder(target, *name);
    if (!destination || !staysInside(*destination, target))
      return failure("entry " + inQuotes(*name) + " would land outside the target folder");
    if (InterruptedWrites::hasReservedComponent(destination->lexically_relative(target)))
      return failure("entry " + inQuotes(*name) + " has a name of the application's own unfinished writes");
    bool isDirectory = name->back() == '/';
    std::uint64_t size = isDirectory ? 0 : info.uncompressed_size;
    if (size > limits.ratioFloor && size / std::max<std::uint64_t>(info.compressed_size, 1) >= limits.maxRatio)
      return failure("entry " + inQuotes(*name) + " unpacks to " + std::to_string(size) + " bytes from " +
                     std::to_string(info.compressed_size) + ": refused as a zip bomb");
    declaredTotal += size;
    if (declaredTotal > limits.maxTotalBytes)
      return failure("the archive unpacks to more than " + std::to_string(limits.maxTotalBytes) + " bytes");
    entries.push_back(Entry{*name, *destination, isDirectory, size});
    status = unzGoToNextFile(archive);
  }
  if (status != UNZ_END_OF_LIST_OF_FILE) return failure("damaged zip archive: its list of entries cannot be read");
  if (auto room = freeSpaceAt(target); room && *room < declaredTotal)
    return failure("not enough free space to unpack " + std::to_string(declaredTotal) + " bytes");
  return ZipResult{true, {}, 0};
}

// Writes one entry's bytes to a new file. No flush here: the staging folder is synced once, as a whole.
// The entry may not grow past its declared size, nor all entries past the archive's limit: an archive whose
// headers understate what it unpacks to stops there.
ZipResult writeEntry(unzFile archive, const Entry& entry, const fs::path& file, std::uint64_t& budget) {
  if (unzOpenCurrentFile(archive) != UNZ_OK) return failure("cannot read entry " + inQuotes(entry.name));
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  std::vector<char> buffer(256 * 1024);
  bool written = fd >= 0;
  std::uint64_t total = 0;
  int n;
  while ((n = unzReadCurrentFile(archive, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0 && written) {
    total += std::uint64_t(n);
    if (total > entry.declaredSize || std::uint64_t(n) > budget) {
      unzCloseCurrentFile(archive);
      ::close(fd);
      return failure("entry " + inQuotes(entry.name) + " unpacks to more than it declares");
    }
    budget -= std::uint64_t(n);
    for (size_t done = 0; done < size_t(n) && written;) {
      ssize_t w = ::write(fd, buffer.data() + done, size_t(n) - done);
      if (w < 0 && errno == EINTR) continue;
      written = w > 0;
      if (written) done += size_t(w);
    }
  }
  int closed = unzCloseCurrentFile(archive);  // reports a checksum mismatch
  if (fd >= 0) {
    // Starts writing the file out now, without waiting, so the one sync at the end has little left to do.
    if (written) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (::close(fd) != 0) written = false;
  }
  if (n < 0 || closed != UNZ_OK) return failure("damaged entry " + inQuotes(entry.name));
  if (!written) return failure("cannot write entry " + inQuotes(entry.name) + ": " + std::strerror(errno));
  return ZipResult{true, {}, 1};
}

// The folder the archive is unpacked into before it joins the target, locked as busy while this process
// works in it, and removed unless it was swapped in.
class StagingFolder {
 public:
  explicit StagingFolder(const fs::path& target) {
    std::string pattern = InterruptedWrites::pattern(target, InterruptedWrites::Kind::Staging).string();
    if (!::mkdtemp(pattern.data())) return;
    path_ = pattern;
    fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0) InterruptedWrites::markBusy(fd_);
  }
  ~StagingFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
    if (fd_ >= 0) ::close(fd_);
  }
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  bool ok() const { return fd_ >= 0; }
  const fs::path& path() const { return path_; }

  // Flushes everything written, then renames the folder to its ready name: from here on the new files
  // win, even over a crash (the start-up pass finishes the swap). Then moves them into the target.
  bool swapIn() {
    if (::syncfs(fd_) != 0) return false;
    runStepHook("staged");
    fs::path ready = InterruptedWrites::readyPathForStaging(path_);
    if (::rename(path_.c_str(), ready.c_str()) != 0) return false;
    path_.clear();
    AtomicFile::syncFolder(ready.parent_path());
    runStepHook("ready");
    if (!InterruptedWrites::finishSwap(ready)) {
      path_ = ready;  // whatever is left is dropped; what moved stays
      return false;
    }
    return true;
  }

 private:
  fs::path path_;
  int fd_ = -1;
};

// Types that differ between what was staged and what the target holds (a file where the archive has a
// folder, or the reverse) would stop the swap half way, so they fail the extraction before it starts.
std::optional<std::string> findConflict(const fs::path& staging, const fs::path& target) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(staging, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    fs::path relative = it->path().lexically_relative(staging);
    auto existing = fs::symlink_status(target / relative, ec);
    if (!fs::exists(existing)) {
      if (it->is_directory()) it.disable_recursion_pending();  // moved as a whole
      continue;
    }
    if (fs::is_directory(existing) != it->is_directory(ec)) return relative.generic_string();
  }
  if (ec) return std::string("(the staging folder cannot be read)");
  return std::nullopt;
}

}  // namespace

void Zip::setStepHookForTesting(std::function<void(std::string_view step)> hook) { stepHook() = std::move(hook); }

ZipResult Zip::extract(const fs::path& zipPath, const fs::path& targetFolder, bool overwrite, const ZipLimits& limits) {
  int fd = ::open(zipPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (fd >= 0) ::close(fd);
    return failure("not a readable zip archive: " + zipPath.string());
  }
  ZipResult result = extract(fd, targetFolder, overwrite, limits);
  ::close(fd);
  return result;
}

ZipResult Zip::extract(int zipFile, const fs::path& targetFolder, bool overwrite, const ZipLimits& limits) {
  Archive archive(ZipDescriptor::openForReading(zipFile));
  if (!archive) return failure("not a readable zip archive");
  unzFile zip = static_cast<unzFile>(archive.get());

  std::error_code ec;
  PrivateFolders::make(targetFolder);
  fs::path target = fs::weakly_canonical(targetFolder, ec);
  if (ec || !fs::is_directory(target)) return failure("cannot create the target folder " + targetFolder.string());

  std::vector<Entry> entries;
  if (auto checked = checkEntries(zip, target, limits, entries); !checked) return checked;
  std::uint64_t budget = limits.maxTotalBytes;

  StagingFolder staging(target);
  if (!staging.ok()) return failure("cannot create a staging folder beside " + target.string());
  ZipResult result{true, {}, 0};
  int index = 0;
  for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip), ++index) {
    const Entry& entry = entries.at(static_cast<size_t>(index));
    fs::path staged = staging.path() / entry.destination.lexically_relative(target);
    if (entry.isDirectory) {
      PrivateFolders::make(staged);
      if (!fs::is_directory(staged)) return failure("cannot create folder " + inQuotes(entry.name));
      continue;
    }
    if (!overwrite && fs::exists(fs::symlink_status(entry.destination, ec))) continue;
    PrivateFolders::make(staged.parent_path());
    ZipResult written = writeEntry(zip, entry, staged, budget);
    if (!written) return written;
    ++result.filesWritten;
  }
  if (auto conflict = findConflict(staging.path(), target))
    return failure("entry " + inQuotes(*conflict) + " clashes with what the target folder holds");
  if (!staging.swapIn()) return failure("cannot move the extracted files into " + target.string());
  return result;
}

}  // namespace platform
