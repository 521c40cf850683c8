#include "platform/graphics/JPEGScans.h"

#include <algorithm>
#include <vector>

namespace platform::detail {

namespace {

// The picture's bytes one at a time, from memory or read ahead from a file in pieces; -1 at the end.
class JPEGBytes {
 public:
  JPEGBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  explicit JPEGBytes(FILE* file) : file_(file), buffer_(64 * 1024) {}

  int next() {
    if (at_ == size_ && !refill()) return -1;
    return data_[at_++];
  }
  // Reads a big-endian 16-bit value; -1 at the end.
  int next16() {
    const int high = next();
    const int low = next();
    return high < 0 || low < 0 ? -1 : (high << 8) | low;
  }
  bool skip(size_t count) {
    for (; count > 0; --count) {
      if (next() < 0) return false;
    }
    return true;
  }

 private:
  bool refill() {
    if (!file_) return false;
    size_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    data_ = buffer_.data();
    at_ = 0;
    return size_ > 0;
  }
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t at_ = 0;
  FILE* file_ = nullptr;
  std::vector<uint8_t> buffer_;
};

struct FrameComponent {
  int id = 0;
  int h = 1;
  int v = 1;
  bool carried = false;  // by a scan that codes its DC coefficients
};

struct Frame {
  uint64_t width = 0;
  uint64_t height = 0;
  std::vector<FrameComponent> components;
  int maxH = 1;
  int maxV = 1;

  uint64_t blocksOf(const FrameComponent& c) const {
    const uint64_t columns = (width * uint64_t(c.h) + uint64_t(maxH) - 1) / uint64_t(maxH);
    const uint64_t rows = (height * uint64_t(c.v) + uint64_t(maxV) - 1) / uint64_t(maxV);
    return ((columns + 7) / 8) * ((rows + 7) / 8);
  }
};

bool isFrameMarker(int marker) {
  return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

bool readFrame(JPEGBytes& bytes, int length, Frame& frame) {
  if (length < 8) return false;
  const int precision = bytes.next();
  const int height = bytes.next16();
  const int width = bytes.next16();
  const int count = bytes.next();
  if (precision < 0 || height < 0 || width < 0 || count <= 0 || length < 8 + 3 * count) return false;
  frame = Frame{uint64_t(width), uint64_t(height), {}, 1, 1};
  for (int i = 0; i < count; ++i) {
    const int id = bytes.next();
    const int sampling = bytes.next();
    if (id < 0 || bytes.next() < 0) return false;
    const int h = sampling >> 4, v = sampling & 15;
    if (sampling < 0 || h < 1 || h > 4 || v < 1 || v > 4) return false;
    frame.components.push_back({id, h, v, false});
    frame.maxH = std::max(frame.maxH, h);
    frame.maxV = std::max(frame.maxV, v);
  }
  return bytes.skip(size_t(length - 8 - 3 * count));
}

// Counts the entropy-coded bytes of a scan up to the marker that ends it (a stuffed 0xFF counts as one
// byte, restart markers as none); `ending` is that marker, -1 at the end of the data.
uint64_t entropyCodedBytes(JPEGBytes& bytes, int& ending) {
  uint64_t count = 0;
  for (;;) {
    int b = bytes.next();
    if (b < 0) break;
    if (b != 0xff) {
      ++count;
      continue;
    }
    do b = bytes.next();
    while (b == 0xff);
    if (b < 0) break;
    if (b == 0x00) {
      ++count;
    } else if (b < 0xd0 || b > 0xd7) {
      ending = b;
      return count;
    }
  }
  ending = -1;
  return count;
}

// Reads a scan header and its data; false when the scan cannot hold a bit for each of its blocks.
bool readScan(JPEGBytes& bytes, int length, Frame& frame, int& ending) {
  const int count = bytes.next();
  if (frame.components.empty() || count <= 0 || length < 6 + 2 * count) return false;
  std::vector<FrameComponent*> carried;
  for (int i = 0; i < count; ++i) {
    const int id = bytes.next();
    if (id < 0 || bytes.next() < 0) return false;
    auto it = std::find_if(frame.components.begin(), frame.components.end(), [id](const FrameComponent& c) { return c.id == id; });
    if (it == frame.components.end()) return false;
    carried.push_back(&*it);
  }
  const int spectralStart = bytes.next();
  if (spectralStart < 0 || !bytes.skip(size_t(length - 4 - 2 * count))) return false;
  const uint64_t dataBytes = entropyCodedBytes(bytes, ending);
  // Scans of AC coefficients alone can cover long runs of blocks in a few bits (end-of-band runs).
  if (spectralStart != 0) return true;
  uint64_t blocks = 0;
  for (FrameComponent* c : carried) {
    blocks += frame.blocksOf(*c);
    c->carried = true;
  }
  return blocks <= dataBytes * 8;
}

bool scansCanHoldTheirBlocks(JPEGBytes& bytes) {
  if (bytes.next() != 0xff || bytes.next() != 0xd8) return false;
  Frame frame;
  int pending = -1;
  for (;;) {
    int marker = pending;
    pending = -1;
    if (marker < 0) {
      // Anything between segments is skipped up to the next marker, as decoders do.
      int b;
      do b = bytes.next();
      while (b >= 0 && b != 0xff);
      do b = bytes.next();
      while (b == 0xff);
      if (b < 0) break;
      marker = b;
    }
    if (marker == 0xd9) break;
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) continue;
    if (marker == 0xd8) return false;
    const int length = bytes.next16();
    if (length < 2) return false;
    if (isFrameMarker(marker)) {
      if (!frame.components.empty() || !readFrame(bytes, length, frame)) return false;
    } else if (marker == 0xda) {
      if (!readScan(bytes, length, frame, pending)) return false;
      if (pending < 0) break;
    } else if (!bytes.skip(size_t(length - 2))) {
      return false;
    }
  }
  return !frame.components.empty() &&
         std::all_of(frame.components.begin(), frame.components.end(), [](const FrameComponent& c) { return c.carried; });
}

}  // namespace

bool jpegScansCanHoldTheirBlocks(const uint8_t* data, size_t size) {
  JPEGBytes bytes(data, size);
  return scansCanHoldTheirBlocks(bytes);
}

bool jpegScansCanHoldTheirBlocks(FILE* file) {
  JPEGBytes bytes(file);
  const bool holds = scansCanHoldTheirBlocks(bytes);
  return std::fseek(file, 0, SEEK_SET) == 0 && holds;
}

}  // namespace platform::detail
