/*
 * Answers the photo routes from the service's shared state and draws the demo's pictures on
 * demand. An upload is checked, then its picture, id and records are written in one updateState
 * call, so a refused one leaves no record behind. Listing reads those records back through
 * albumPhotos and makes their addresses absolute only in the reply. A picture request looks among
 * the held files first and falls back to a drawn landscape, which is kept in a cache for the whole
 * process rather than in the state.
 */
#include "fake-service/FakePhotoRoutes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <nlohmann/json.hpp>
#include <vector>

#include "fake-service/FakeHeldBytes.h"
#include "fake-service/FakeRequestChecks.h"
#include "fake-service/FakeUserRoutes.h"
#include "platform/graphics/Image.h"

namespace fakeservice {

namespace {

using platform::Value;

constexpr int kDemoPhotoWidth = 1600;
constexpr int kDemoPhotoHeight = 1200;
constexpr int kDemoThumbWidth = 240;
constexpr int kDemoThumbHeight = 180;
constexpr double kDemoJPEGQuality = 0.9;
// Counts pictures, not bytes; a photo and its thumbnail are two entries.
constexpr size_t kDemoPictureCacheLimit = 160;

FakeReply photoNotFound() { return FakeReply::json({{"error", {{"message", "Not found"}}}}, 404); }

// An album's number: an integer from 0 to int's largest.
std::optional<int> albumNumber(const std::string& text) {
  // The upper bound is what makes the cast to int below lossless.
  auto number = integerWithin(text, 0, std::numeric_limits<int>::max());
  return number ? std::optional<int>(static_cast<int>(*number)) : std::nullopt;
}

// Product "12" and album 3 give "12/3". A product identifier captured by the routes has no "/", so
// two different pairs cannot share a key there.
std::string albumKey(const std::string& productId, int albumId) { return productId + "/" + std::to_string(albumId); }

// A record with its addresses made absolute for the service answering now.
Value withServiceAddresses(Value photo, const std::string& base) {
  for (const char* key : {"url", "thumbnail"}) {
    if (!photo.is_object() || !photo.contains(key) || !photo[key].is_string()) continue;
    std::string address = photo[key];
    // Base and path are joined with nothing between them, so the slash has to come from `base`. An
    // address that already starts with "http" stays as it is.
    if (address.rfind("http", 0) != 0) photo[key] = base + address;
  }
  return photo;
}

const char* const kDemoCaptions[] = {
    "The main hall before the keynote",
    nullptr,
    "Coffee and questions between talks",
    "Workshop loft, day one",
    nullptr,
    "Sunset over the harbour after the last session",
    "The speakers' dinner",
    nullptr,
};

Value demoPhotoRecord(int id) {
  const std::string name = "demo-" + std::to_string(id);
  // The captions repeat every 8 ids: id 10 takes entry 2, "Coffee and questions between talks",
  // and id 9 takes entry 1, a null that becomes a JSON null caption.
  const char* caption = kDemoCaptions[static_cast<size_t>(id) % (sizeof kDemoCaptions / sizeof *kDemoCaptions)];
  return {{"id", id},
          {"url", "media/photos/" + name + ".jpg"},
          {"thumbnail", "media/photos/" + name + "_thumb.jpg"},
          {"caption", caption ? Value(caption) : Value()}};
}

// A small integer hash for the film grain.
uint32_t grain(uint32_t x, uint32_t y, uint32_t seed) {
  // Unsigned arithmetic wraps by definition, so the same pixel and seed give the same grain on
  // each run; signed overflow would be undefined.
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

struct DemoRGB {
  double r, g, b;
};

// At t = 0 the result is `a` and at t = 1 it is `b`. `t` is not clamped, so callers keep it within
// that range.
DemoRGB mixRGB(DemoRGB a, DemoRGB b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// A landscape: a sky that fades to the horizon, a sun, three ridges of hills and water or a meadow in
// front, with a light grain as a camera leaves it. Every photo id gets its own hour and hills.
std::vector<uint32_t> demoLandscape(int id, int width, int height) {
  // The fractional part scatters neighbouring ids over the range from 0 to 1: ids 1, 2 and 3 give
  // about 0.62, 0.24 and 0.85. Near 0 the palette is a blue day, near 1 an orange dusk.
  const double hour = std::fmod(id * 0.61803398875, 1.0);
  const DemoRGB skyTop = mixRGB({0.16, 0.35, 0.72}, {0.20, 0.12, 0.40}, hour);
  const DemoRGB skyLow = mixRGB({0.72, 0.85, 0.97}, {0.98, 0.62, 0.36}, hour);
  const DemoRGB ridges[3] = {mixRGB({0.42, 0.52, 0.62}, {0.45, 0.32, 0.45}, hour),
                             mixRGB({0.22, 0.42, 0.30}, {0.28, 0.22, 0.30}, hour),
                             mixRGB({0.12, 0.30, 0.16}, {0.14, 0.12, 0.16}, hour)};
  const bool water = id % 3 == 0;
  const DemoRGB front = water ? mixRGB({0.10, 0.30, 0.45}, {0.30, 0.18, 0.28}, hour) : mixRGB({0.30, 0.55, 0.18}, {0.30, 0.30, 0.12}, hour);
  const double sunX = 0.15 + std::fmod(id * 0.37, 0.7);
  // The sun sinks from 0.12 to just under 0.47 of the height as the hour grows. The ridges are
  // painted after it, so a late sun can be partly hidden by the hills.
  const double sunY = 0.12 + hour * 0.35;
  const double phase = id * 1.7;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  // The grain is centred on zero, so this full width of 25.5 moves a channel by at most 12.75
  // either way.
  const double amplitude = 0.10 * 255;
  for (int y = 0; y < height; ++y) {
    const double v = double(y) / height;
    for (int x = 0; x < width; ++x) {
      const double u = double(x) / width;
      DemoRGB c = mixRGB(skyTop, skyLow, std::min(1.0, v / 0.6));
      // Scaling by the aspect ratio measures both distances in picture heights, which keeps the
      // sun round: at 1600 x 1200 a horizontal step counts 4/3.
      const double dx = (u - sunX) * width / height;
      const double dy = v - sunY;
      const double sun = std::sqrt(dx * dx + dy * dy);
      // Within 0.05 lies the disc; from there to 0.2 a glow fades from a weight of 0.35 down to 0,
      // so it has no visible edge.
      if (sun < 0.05) c = mixRGB(c, {1.0, 0.95, 0.80}, 0.95);
      else if (sun < 0.2) c = mixRGB(c, {1.0, 0.90, 0.70}, 0.35 * (0.2 - sun) / 0.15);
      // The ridges are painted from far to near, each starting about 0.1 lower and covering the
      // one before. The order matters, since the last match wins. Haze from the low sky weakens
      // with nearness: 0.25, 0.125, then 0.
      for (int r = 0; r < 3; ++r) {
        const double ridge = 0.42 + 0.1 * r + 0.05 * std::sin(u * (5 + 2 * r) + phase + r) +
                             0.025 * std::sin(u * (17 + 5 * r) + phase * 1.3) + 0.01 * std::sin(u * 61 + r);
        if (v > ridge) c = mixRGB(ridges[r], skyLow, 0.25 * (2 - r) / 2);
      }
      const double shore = 0.74 + 0.02 * std::sin(u * 9 + phase);
      // The foreground comes after the hills because it replaces whatever colour they left below
      // the shore line.
      if (v > shore) {
        c = front;
        if (water) c = mixRGB(c, skyLow, 0.25 + 0.2 * std::sin(v * 300 + std::sin(u * 40) * 2));
        else c = mixRGB(c, {0.95, 0.85, 0.30}, 0.15 * (std::sin(u * 230 + v * 70) > 0.92));
      }
      const uint32_t n = grain(static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(id));
      // Each channel takes a different byte of the same hash, so the grain varies in colour as
      // well as brightness. The clamp keeps the result within 8 bits; without it a bright value
      // could spill into the neighbouring channel when the pixel is packed.
      auto channel = [&](double value, int shift) {
        const double noise = (double((n >> shift) & 0xFF) / 255.0 - 0.5) * amplitude;
        return static_cast<uint32_t>(std::clamp(value * 255 + noise, 0.0, 255.0));
      };
      pixels[static_cast<size_t>(y) * width + x] = 0xFF000000u | channel(c.r, 0) << 16 | channel(c.g, 8) << 8 | channel(c.b, 16);
    }
  }
  return pixels;
}

// Drawn pictures, shared by every service of the process (they are the same for one id and size).
std::string cachedDemoPicture(int id, int width, int height) {
  static std::mutex mutex;
  static std::map<std::string, std::string> cache;
  static std::vector<std::string> order;
  const std::string key = std::to_string(id) + "/" + std::to_string(width) + "x" + std::to_string(height);
  {
    std::lock_guard lock(mutex);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
  }
  // Drawing happens outside the lock so that a slow picture does not hold up requests for others.
  // Two threads may therefore draw the same one; emplace keeps the first, and only that insertion
  // enters `order`, so the list and the map hold the same keys.
  std::string bytes = demoPhotoJPEG(id, width, height);
  std::lock_guard lock(mutex);
  if (cache.emplace(key, bytes).second) order.push_back(key);
  // Eviction goes by age of insertion, not by last use: a hit does not move its key.
  while (order.size() > kDemoPictureCacheLimit) {
    cache.erase(order.front());
    order.erase(order.begin());
  }
  return bytes;
}

Value albumPhotos(const FakeService& s, const std::string& productId, int albumId) {
  Value albums = s.state("photoAlbums");
  const std::string key = albumKey(productId, albumId);
  // An album with records of its own wins outright, even an empty one, and then no demo photos are
  // listed.
  if (albums.is_object() && albums.contains(key)) return albums[key];
  Value demo = s.state("demoPhotoAlbum");
  Value photos = Value::array();
  // The default of -1 cannot equal an album number from a route, as albumNumber starts at 0.
  // Uploads to the demo album are listed before the drawn photos.
  if (demo.is_object() && demo.value("album", -1) == albumId) {
    Value added = s.state("demoPhotoUploads");
    if (added.is_object() && added.contains(productId))
      for (const auto& photo : added[productId]) photos.push_back(photo);
    const int count = demo.value("count", 0);
    for (int id = 1; id <= count; ++id) photos.push_back(demoPhotoRecord(id));
  }
  return photos;
}

// What an upload's records take beside its caption (its place in the album and in the list of uploads).
constexpr std::size_t kUploadRecordBytes = 512;

// The picture files: an upload's name is never given again, so only a file set up by a test is replaced.
constexpr FakeHeldBytes kPhotoFiles{"photoFiles", "photoFileBytes", kMaxHeldPhotoBytes};

// A held picture file's bytes, copied out of the state alone (the others stay where they are), counted.
std::optional<std::string> heldPhotoFile(FakeService& s, const std::string& name) {
  std::optional<std::string> bytes;
  // Counting writes to the state, hence updateState rather than readState.
  s.updateState([&](Value& state) {
    bytes = kPhotoFiles.bytesOf(state, name);
    if (bytes) state["photoBytesRead"] = state.value("photoBytesRead", std::size_t{0}) + bytes->size();
  });
  return bytes;
}

FakeReply photosFull() {
  return FakeReply::json({{"error", "The service cannot keep any more photos: the ones it holds take all their room."}}, 507);
}

FakeReply pictureReply(std::string bytes, const std::string& name) {
  FakeReply reply = FakeReply::text(std::move(bytes));
  // The name decides the type, not the bytes. The length test comes first because `size() - 4`
  // would wrap on a shorter name.
  reply.contentType = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0 ? "image/png" : "image/jpeg";
  return reply;
}

}  // namespace

std::string demoPhotoJPEG(int photoId, int width, int height) {
  // Returning early keeps a negative size from being cast to an enormous pixel count in
  // demoLandscape.
  if (width <= 0 || height <= 0) return {};
  platform::Image picture(width, height, demoLandscape(photoId, width, height));
  auto bytes = picture.jpegData(kDemoJPEGQuality);
  return std::string(bytes.begin(), bytes.end());
}

void setPhotoAlbum(FakeService& service, const std::string& productId, int albumId, Value photos) {
  service.updateState([&](Value& state) { state["photoAlbums"][albumKey(productId, albumId)] = std::move(photos); });
}

void addPhotoFile(FakeService& service, const std::string& name, std::string bytes) {
  service.updateState([&](Value& state) { kPhotoFiles.hold(state, name, bytes); });
}

std::size_t heldPhotoBytes(const FakeService& service) {
  std::size_t held = 0;
  service.readState([&](const Value& state) { held = kPhotoFiles.held(state); });
  return held;
}

std::size_t photoBytesRead(const FakeService& service) {
  std::size_t read = 0;
  service.readState([&](const Value& state) { read = state.value("photoBytesRead", std::size_t{0}); });
  return read;
}

void setDemoPhotoAlbum(FakeService& service, int albumId, int count) {
  service.setState("demoPhotoAlbum", {{"album", albumId}, {"count", count}});
}

Value photoUploads(const FakeService& service) {
  Value uploads = service.state("photoUploads");
  return uploads.is_array() ? uploads : Value::array();
}

Value photoReports(const FakeService& service) {
  Value reports = service.state("photoReports");
  return reports.is_array() ? reports : Value::array();
}

void installPhotoRoutes(FakeService& service) {
  service.addRoute("GET", "/service/v2/guides/([^/]+)/photos/", [](const FakeRequest& request, FakeService& s) {
    const auto albumId = albumNumber(request.param("album"));
    if (!albumId) return FakeReply::json({{"error", "album is not an album's number"}}, 400);
    Value photos = Value::array();
    for (const auto& photo : albumPhotos(s, request.captures[0], *albumId)) photos.push_back(withServiceAddresses(photo, s.baseURL()));
    return FakeReply::json(photos);
  });

  // An upload carries no session: the application sends none with it (anyone may add photos to an album
  // that takes them), so what bounds the uploads is the room the held photos have in all.
  service.addRoute("POST", "/service/v2/guides/([^/]+)/photos/upload/", [](const FakeRequest& request, FakeService& s) {
    const std::string productId = request.captures[0];
    auto fields = multipartFields(request);
    auto field = [&](const char* name) -> std::optional<std::string> {
      auto it = fields.find(name);
      return it == fields.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    auto picture = field("imgFile");
    auto album = field("album");
    if (!picture || picture->empty() || !album) return FakeReply::json({{"error", "file and album are required"}}, 400);
    const std::vector<uint8_t> bytes(picture->begin(), picture->end());
    // Decoding serves only as a test here; the bytes are stored as they were sent, not encoded
    // again.
    if (!platform::Image::imageWithData(bytes)) return FakeReply::json({{"error", "the file is not a picture"}}, 400);
    const auto albumNumbered = albumNumber(*album);
    if (!albumNumbered) return FakeReply::json({{"error", "album is not an album's number"}}, 400);
    const int albumId = *albumNumbered;
    auto caption = field("caption");
    if (caption && caption->size() > kMaxTextBytes) return FakeReply::json({{"error", overlongMessage("caption", kMaxTextBytes)}}, 400);
    Value record;
    bool held = true;
    s.updateState([&](Value& state) {
      // The first upload becomes 1001, named "upload-1001.jpg".
      const int id = state.value("nextPhotoId", 1001);
      const std::string name = "upload-" + std::to_string(id) + ".jpg";
      // The picture is held once: its thumbnail is the same file.
      // The caption is held in the album's record and in the list of uploads.
      const std::size_t records = kUploadRecordBytes + (caption ? 2 * caption->size() : 0);
      // The room is claimed before anything else changes, so a refusal uses up no id. A
      // 100,000-byte picture with a 40-byte caption adds 100,000 + 512 + 80 = 100,592 to the
      // count.
      if (!(held = kPhotoFiles.hold(state, name, *picture, records))) return;
      state["nextPhotoId"] = id + 1;
      record = {{"id", id},
                {"url", "media/photos/" + name},
                {"thumbnail", "media/photos/" + name},
                {"caption", caption ? Value(*caption) : Value()}};
      const std::string key = albumKey(productId, albumId);
      const bool ownAlbum = state.contains("photoAlbums") && state["photoAlbums"].contains(key);
      const bool demoAlbum = state.contains("demoPhotoAlbum") && state["demoPhotoAlbum"].value("album", -1) == albumId;
      // A demo album without its own records gets the upload in a separate list. Creating an entry
      // in "photoAlbums" instead would make albumPhotos return that entry alone and hide the drawn
      // photos.
      if (!ownAlbum && demoAlbum) {
        Value& added = state["demoPhotoUploads"][productId];
        if (!added.is_array()) added = Value::array();
        added.insert(added.begin(), record);
      } else {
        Value& photos = state["photoAlbums"][key];
        if (!photos.is_array()) photos = Value::array();
        photos.insert(photos.begin(), record);
      }
      // Albums put the newest photo first, while this list grows at the end, in order of arrival.
      Value& uploads = state["photoUploads"];
      if (!uploads.is_array()) uploads = Value::array();
      uploads.push_back({{"productId", productId},
                         {"album", albumId},
                         {"caption", caption ? Value(*caption) : Value()},
                         {"bytes", picture->size()},
                         {"id", id}});
    });
    if (!held) return photosFull();
    // The stored record keeps its relative path; only this copy gets the address in use now.
    return FakeReply::json(withServiceAddresses(record, s.baseURL()));
  });

  service.addRoute("POST", "/service/v2/guides/([^/]+)/photos/report/([0-9]+)/", [](const FakeRequest& request, FakeService& s) {
    const std::string productId = request.captures[0];
    const auto id = idNumber(request.captures[1]);
    if (!id) return FakeReply::json({{"error", "not a photo's number"}}, 400);
    // The photo is not looked up, so a report of an unknown id is recorded too. With 1024
    // remembered, the next report makes 1025 and the one at the front goes.
    s.updateState([&](Value& state) {
      Value& reports = state["photoReports"];
      if (!reports.is_array()) reports = Value::array();
      reports.push_back({{"productId", productId}, {"id", *id}});
      // Only the latest are remembered, however often photos are reported.
      if (reports.size() > kMaxRememberedPhotoReports)
        reports.erase(reports.begin(), reports.begin() + static_cast<std::ptrdiff_t>(reports.size() - kMaxRememberedPhotoReports));
    });
    return FakeReply::json({{"status", "reported"}});
  });

  service.addRoute("GET", "/media/photos/([^/]+)", [](const FakeRequest& request, FakeService& s) {
    const std::string name = request.captures[0];
    // A held file named like a demo photo, such as "demo-1.jpg", is served in place of the drawn
    // one.
    if (auto bytes = heldPhotoFile(s, name)) return pictureReply(std::move(*bytes), name);
    // The demo's drawn photos: "demo-<id>.jpg" and "demo-<id>_thumb.jpg".
    int id = 0;
    char rest[16] = {0};
    // "demo-12_thumb.jpg" splits into 12 and "_thumb.jpg". The width of 15 leaves room for the
    // terminator in `rest`; a longer tail is cut there and still matches neither name below, so it
    // ends in a 404.
    if (std::sscanf(name.c_str(), "demo-%d%15s", &id, rest) == 2 && id > 0) {
      const std::string tail = rest;
      if (tail == ".jpg") return pictureReply(cachedDemoPicture(id, kDemoPhotoWidth, kDemoPhotoHeight), name);
      if (tail == "_thumb.jpg") return pictureReply(cachedDemoPicture(id, kDemoThumbWidth, kDemoThumbHeight), name);
    }
    return photoNotFound();
  });
}

}  // namespace fakeservice
