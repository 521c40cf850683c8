#include "platform/maps/TileCache.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/InterruptedWrites.h"
#include "platform/foundation/PrivateFolders.h"

namespace platform {

namespace fs = std::filesystem;

bool looksLikeTilePicture(const std::vector<uint8_t>& bytes) {
  static const uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (bytes.size() >= 8 && std::equal(std::begin(kPng), std::end(kPng), bytes.begin())) return true;
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

TileCache::TileCache(fs::path folder, const std::string& addressTemplate, int64_t maxBytes)
    : folder_(std::move(folder) / sha1Hex(addressTemplate).substr(0, 16)), maxBytes_(std::max<int64_t>(maxBytes, 0)) {}

fs::path TileCache::pathForTile(const TileKey& key) const {
  return folder_ / std::to_string(key.zoom) / std::to_string(key.x) / (std::to_string(key.y) + ".tile");
}

namespace {

// "<y>.tile.part<n>": what a store of an earlier version left when it was stopped between its write and
// its rename.
bool isOldPartialTile(const fs::path& path) {
  const std::string name = path.filename().string();
  const size_t at = name.rfind(".tile.part");
  if (at == std::string::npos || at + 10 >= name.size()) return false;
  return std::all_of(name.begin() + long(at + 10), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A tile's modification time is its last use: trimming removes the least recently used first. The
// kernel's file clock can tick coarser than stores follow each other, so every use is given a time of
// its own, later than any given before in this process.
void markUsed(const fs::path& path) {
  static std::mutex mutex;
  static int64_t lastNanoseconds = 0;
  int64_t nanoseconds = std::llround(Clock::currentTime() * 1e9);
  {
    std::lock_guard lock(mutex);
    nanoseconds = std::max(nanoseconds, lastNanoseconds + 1);
    lastNanoseconds = nanoseconds;
  }
  const std::chrono::sys_time<std::chrono::nanoseconds> used{std::chrono::nanoseconds(nanoseconds)};
  std::error_code ec;
  fs::last_write_time(path, std::chrono::file_clock::from_sys(used), ec);
}

}  // namespace

void TileCache::scanIfNeeded() {
  if (scanned_) return;
  scanned_ = true;
  total_ = 0;
  // Writes that a stopped process never finished go first (a live writer's are left alone): they are
  // no tiles, would never be trimmed, and would only fill the disk.
  InterruptedWrites::recover(folder_);
  std::error_code ec;
  std::vector<fs::path> leftovers;
  for (fs::recursive_directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    if (it->path().extension() == ".tile") {
      total_ += int64_t(it->file_size(ec));
    } else if (isOldPartialTile(it->path())) {
      leftovers.push_back(it->path());
    }
  }
  for (const auto& path : leftovers) fs::remove(path, ec);
}

std::optional<std::vector<uint8_t>> TileCache::read(const TileKey& key) {
  std::lock_guard lock(mutex_);
  fs::path path = pathForTile(key);
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!looksLikeTilePicture(bytes)) {
    std::error_code ec;
    fs::remove(path, ec);
    scanned_ = false;  // the damaged file's size on record is unknown: count again
    scanIfNeeded();
    return std::nullopt;
  }
  markUsed(path);
  return bytes;
}

void TileCache::store(const TileKey& key, const std::vector<uint8_t>& bytes) {
  if (int64_t(bytes.size()) > maxBytes_) return;
  std::lock_guard lock(mutex_);
  scanIfNeeded();
  fs::path path = pathForTile(key);
  if (!platform::PrivateFolders::make(path.parent_path())) return;
  std::error_code ec;
  int64_t previous = fs::is_regular_file(path, ec) ? int64_t(fs::file_size(path, ec)) : 0;
  if (!AtomicFile::writeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) return;
  markUsed(path);
  total_ += int64_t(bytes.size()) - previous;
  if (total_ > maxBytes_) trim();
}

void TileCache::remove(const TileKey& key) {
  std::lock_guard lock(mutex_);
  scanIfNeeded();
  std::error_code ec;
  fs::path path = pathForTile(key);
  int64_t size = fs::is_regular_file(path, ec) ? int64_t(fs::file_size(path, ec)) : 0;
  if (fs::remove(path, ec)) total_ -= size;
}

int64_t TileCache::totalBytes() {
  std::lock_guard lock(mutex_);
  scanIfNeeded();
  return total_;
}

void TileCache::trim() {
  struct Entry {
    fs::path path;
    fs::file_time_type time;
    int64_t size;
  };
  std::vector<Entry> entries;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().extension() == ".tile") {
      entries.push_back({it->path(), it->last_write_time(ec), int64_t(it->file_size(ec))});
    }
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
  // Down to nine tenths, so that the next few stores do not trim again at once.
  int64_t goal = maxBytes_ - maxBytes_ / 10;
  for (const auto& entry : entries) {
    if (total_ <= goal) break;
    if (fs::remove(entry.path, ec)) total_ -= entry.size;
  }
}

}  // namespace platform
