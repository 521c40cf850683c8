#include "platform/maps/TileCache.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

#include "platform/foundation/Digest.h"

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

void TileCache::scanIfNeeded() {
  if (scanned_) return;
  scanned_ = true;
  total_ = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) total_ += int64_t(it->file_size(ec));
  }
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
  // The modification time is the last use: trimming removes the least recently used first.
  std::error_code ec;
  fs::last_write_time(path, fs::file_time_type::clock::now(), ec);
  return bytes;
}

void TileCache::store(const TileKey& key, const std::vector<uint8_t>& bytes) {
  if (int64_t(bytes.size()) > maxBytes_) return;
  std::lock_guard lock(mutex_);
  scanIfNeeded();
  fs::path path = pathForTile(key);
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) return;
  int64_t previous = fs::is_regular_file(path, ec) ? int64_t(fs::file_size(path, ec)) : 0;
  fs::path part = path;
  part += ".part" + std::to_string(++useCounter_);
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
      out.close();
      fs::remove(part, ec);
      return;
    }
  }
  fs::rename(part, path, ec);
  if (ec) {
    fs::remove(part, ec);
    return;
  }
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
