#include "platform/foundation/InterruptedWrites.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>

#include "platform/foundation/AtomicFile.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr size_t kRandomLength = 6;  // the XXXXXX of mkstemp and mkdtemp

struct Marker {
  InterruptedWrites::Kind kind;
  std::string_view text;
};
constexpr std::array<Marker, 4> kMarkers{{{InterruptedWrites::Kind::Temporary, ".tmp-"},
                                          {InterruptedWrites::Kind::Staging, ".staging-"},
                                          {InterruptedWrites::Kind::Ready, ".ready-"},
                                          {InterruptedWrites::Kind::Discarded, ".discard-"}}};

std::string_view markerOf(InterruptedWrites::Kind kind) {
  for (const auto& m : kMarkers) {
    if (m.kind == kind) return m.text;
  }
  return {};
}

bool isRandomPart(std::string_view s) {
  if (s.size() != kRandomLength) return false;
  for (char c : s) {
    bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

// The name of the target a leftover belongs to: ".<name><marker>XXXXXX" gives <name>.
std::string targetNameOf(std::string_view fileName, InterruptedWrites::Kind kind) {
  size_t markerLength = markerOf(kind).size();
  return std::string(fileName.substr(1, fileName.size() - 1 - markerLength - kRandomLength));
}

// An open descriptor with the busy lock taken, or -1 when a live writer holds the item.
class Claim {
 public:
  Claim(const fs::path& path, bool folder) {
    int flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | (folder ? O_DIRECTORY : 0);
    fd_ = ::open(path.c_str(), flags);
    if (fd_ >= 0 && !InterruptedWrites::markBusy(fd_)) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~Claim() {
    if (fd_ >= 0) ::close(fd_);
  }
  Claim(const Claim&) = delete;
  Claim& operator=(const Claim&) = delete;
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

bool isRealFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(path, ec));
}

bool moveContents(const fs::path& from, const fs::path& into) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(into, ec))) return ::rename(from.c_str(), into.c_str()) == 0;
  if (!isRealFolder(into)) return false;
  bool ok = true;
  for (const auto& entry : fs::directory_iterator(from, ec)) {
    fs::path destination = into / entry.path().filename();
    if (isRealFolder(entry.path()) && isRealFolder(destination)) {
      ok = moveContents(entry.path(), destination) && ok;
    } else if (std::error_code differs; fs::equivalent(entry.path(), destination, differs)) {
      // Two links to one file (a file a new folder took over from the old one): renaming one over the
      // other does nothing, so the source name is dropped instead.
      ok = ::unlink(entry.path().c_str()) == 0 && ok;
    } else if (::rename(entry.path().c_str(), destination.c_str()) != 0) {
      ok = false;
    }
  }
  if (ec) return false;
  return ok && ::rmdir(from.c_str()) == 0;
}

void recoverInto(const fs::path& folder, InterruptedWrites::Recovery& recovery) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const fs::path& path = entry.path();
    // The whole home is walked at start: the type the folder listing already gave saves a stat per file.
    std::error_code typeError;
    bool isFolder = entry.symlink_status(typeError).type() == fs::file_type::directory;
    auto kind = InterruptedWrites::kindOf(path.filename().string());
    if (!kind) {
      if (isFolder) recoverInto(path, recovery);
      continue;
    }
    bool wantsFolder = *kind != InterruptedWrites::Kind::Temporary;
    if (isFolder != wantsFolder) continue;
    Claim claim(path, isFolder);
    if (!claim) continue;
    if (*kind == InterruptedWrites::Kind::Ready) {
      if (InterruptedWrites::finishSwap(path)) ++recovery.finished;
    } else {
      std::error_code removeError;
      fs::remove_all(path, removeError);
      if (!removeError) ++recovery.removed;
    }
  }
}

}  // namespace

fs::path InterruptedWrites::pattern(const fs::path& target, Kind kind) {
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  return folder / ("." + target.filename().string() + std::string(markerOf(kind)) + std::string(kRandomLength, 'X'));
}

std::optional<InterruptedWrites::Kind> InterruptedWrites::kindOf(std::string_view fileName) {
  if (fileName.size() < 2 || fileName.front() != '.') return std::nullopt;
  for (const auto& m : kMarkers) {
    size_t suffix = m.text.size() + kRandomLength;
    if (fileName.size() < 1 + suffix + 1) continue;  // the target's name is never empty
    std::string_view tail = fileName.substr(fileName.size() - suffix);
    if (tail.substr(0, m.text.size()) == m.text && isRandomPart(tail.substr(m.text.size()))) return m.kind;
  }
  return std::nullopt;
}

fs::path InterruptedWrites::readyPathForStaging(const fs::path& staging) {
  std::string name = staging.filename().string();
  std::string random = name.substr(name.size() - kRandomLength);
  std::string target = targetNameOf(name, Kind::Staging);
  return staging.parent_path() / ("." + target + std::string(markerOf(Kind::Ready)) + random);
}

bool InterruptedWrites::markBusy(int fd) {
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

InterruptedWrites::Recovery InterruptedWrites::recover(const fs::path& folder) {
  Recovery recovery;
  recoverInto(folder, recovery);
  return recovery;
}

bool InterruptedWrites::finishSwap(const fs::path& ready) {
  std::string name = ready.filename().string();
  if (kindOf(name) != Kind::Ready) return false;
  fs::path target = ready.parent_path() / targetNameOf(name, Kind::Ready);
  if (!moveContents(ready, target)) return false;
  AtomicFile::syncFolder(target);
  AtomicFile::syncFolder(ready.parent_path());
  return true;
}

}  // namespace platform
