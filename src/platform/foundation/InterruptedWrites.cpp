#include "platform/foundation/InterruptedWrites.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <functional>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/RegularFileAtPlace.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr size_t kRandomLength = 6;  // the XXXXXX of mkstemp and mkdtemp

struct Marker {
  InterruptedWrites::Kind kind;
  std::string_view text;
};
constexpr std::array<Marker, 5> kMarkers{{{InterruptedWrites::Kind::Temporary, ".tmp-"},
                                          {InterruptedWrites::Kind::Staging, ".staging-"},
                                          {InterruptedWrites::Kind::Ready, ".ready-"},
                                          {InterruptedWrites::Kind::Replacement, ".replace-"},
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

// The target a ready or replacement folder belongs to, beside it; none for a name that would point at the
// folder itself or its parent.
std::optional<fs::path> targetOf(const fs::path& leftover, InterruptedWrites::Kind kind) {
  std::string name = leftover.filename().string();
  if (InterruptedWrites::kindOf(name) != kind) return std::nullopt;
  std::string target = targetNameOf(name, kind);
  if (target.empty() || target == "." || target == ".." || target.find('/') != std::string::npos) return std::nullopt;
  return leftover.parent_path() / target;
}

// The old folder under a discard name, locked while this process drops it.
void dropAside(const fs::path& aside) {
  int fd = ::open(aside.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (fd >= 0) InterruptedWrites::markBusy(fd);
  std::error_code ec;
  fs::remove_all(aside, ec);
  if (fd >= 0) ::close(fd);
}

// An open descriptor with the busy lock taken, or -1 when a live writer holds the item. A temporary is
// claimed only when it is a plain file of the user's, as the atomic writer makes them: anything else under
// such a name (a named pipe, which would stall the pass, or a link) is kept aside, no longer under a
// leftover's name.
class Claim {
 public:
  Claim(const fs::path& path, bool folder) {
    if (folder) {
      fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_DIRECTORY);
    } else {
      RegularFileAtPlace file(path);
      if (!file.refusal().empty()) RegularFileAtPlace::setAsideRefused(path, file.refusal(), "an interrupted write's leftover");
      fd_ = file.release();
    }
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

enum class Phase { Finish, Drop };

bool isContentParent(const fs::path& folder, const std::vector<fs::path>& contentParents) {
  fs::path normal = folder.lexically_normal();
  for (const auto& parent : contentParents) {
    if (parent.lexically_normal() == normal) return true;
  }
  return false;
}

void recoverInto(const fs::path& folder, Phase phase, const std::vector<fs::path>& contentParents,
                 InterruptedWrites::Recovery& recovery) {
  bool holdsContent = isContentParent(folder, contentParents);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const fs::path& path = entry.path();
    // The type the folder listing already gave saves a stat per file.
    std::error_code typeError;
    bool isFolder = entry.symlink_status(typeError).type() == fs::file_type::directory;
    auto kind = InterruptedWrites::kindOf(path.filename().string());
    if (!kind) {
      // Content from outside is never walked: nothing in it is one of this application's leftovers.
      if (isFolder && !holdsContent) recoverInto(path, phase, contentParents, recovery);
      continue;
    }
    bool wantsFolder = *kind != InterruptedWrites::Kind::Temporary;
    if (isFolder != wantsFolder) continue;
    bool completes = *kind == InterruptedWrites::Kind::Ready || *kind == InterruptedWrites::Kind::Replacement;
    if (completes != (phase == Phase::Finish)) continue;
    Claim claim(path, isFolder);
    if (!claim) continue;
    if (*kind == InterruptedWrites::Kind::Ready) {
      if (InterruptedWrites::finishSwap(path)) ++recovery.finished;
    } else if (*kind == InterruptedWrites::Kind::Replacement) {
      if (InterruptedWrites::finishReplacement(path)) ++recovery.finished;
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

bool InterruptedWrites::isReservedName(std::string_view fileName) { return kindOf(fileName).has_value(); }

bool InterruptedWrites::hasReservedComponent(const fs::path& relative) {
  for (const auto& part : relative) {
    if (isReservedName(part.native())) return true;
  }
  return false;
}

fs::path InterruptedWrites::readyPathForStaging(const fs::path& staging, Kind as) {
  std::string name = staging.filename().string();
  std::string random = name.substr(name.size() - kRandomLength);
  std::string target = targetNameOf(name, Kind::Staging);
  return staging.parent_path() / ("." + target + std::string(markerOf(as)) + random);
}

bool InterruptedWrites::markBusy(int fd) {
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

InterruptedWrites::Recovery InterruptedWrites::recover(const fs::path& folder, const std::vector<fs::path>& contentParents) {
  Recovery recovery;
  recoverInto(folder, Phase::Finish, contentParents, recovery);
  recoverInto(folder, Phase::Drop, contentParents, recovery);
  return recovery;
}

bool InterruptedWrites::finishSwap(const fs::path& ready) {
  auto target = targetOf(ready, Kind::Ready);
  if (!target) return false;
  if (!moveContents(ready, *target)) return false;
  AtomicFile::syncFolder(*target);
  AtomicFile::syncFolder(ready.parent_path());
  return true;
}

bool InterruptedWrites::finishReplacement(const fs::path& replacement, const std::function<void()>& afterAside) {
  auto target = targetOf(replacement, Kind::Replacement);
  if (!target) return false;
  std::error_code ec;
  fs::path aside;
  if (fs::exists(fs::symlink_status(*target, ec))) {
    std::string pattern = InterruptedWrites::pattern(*target, Kind::Discarded).string();
    if (!::mkdtemp(pattern.data())) return false;
    aside = pattern;
    // A folder renamed over an empty one replaces it.
    if (::rename(target->c_str(), aside.c_str()) != 0) {
      int saved = errno;
      ::rmdir(aside.c_str());
      errno = saved;
      return false;
    }
    if (afterAside) afterAside();
  }
  if (::rename(replacement.c_str(), target->c_str()) != 0) {
    int saved = errno;
    if (!aside.empty()) ::rename(aside.c_str(), target->c_str());
    errno = saved;
    return false;
  }
  AtomicFile::syncFolder(replacement.parent_path());
  if (!aside.empty()) dropAside(aside);
  return true;
}

}  // namespace platform
