/*
 * Holds pictures as 32-bit premultiplied pixels with a scale and an orientation, and makes them
 * from encoded bytes, files, resource names or drawing. Lookups by name go through a locked cache
 * that is dropped when the resource folders change. Operations that alter a picture answer a new
 * one: some only change the settings of a copy, others draw into a GraphicsContext bitmap and take
 * its pixels. Blurring and encoding first bring the pixels upright. The functions at the end turn
 * images into cairo surfaces, copy them back, and give the matrix for an orientation.
 */
#include "platform/graphics/Image.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/FolderChangeWatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SafePath.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/CairoSupport.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageCodec.h"

namespace platform {

namespace {
std::atomic<double> gPreferredScale{2.0};
// Incremented before use, so the constructors here hand out numbers from 1 and two separately
// built images differ even when their pixels are equal.
std::atomic<uint64_t> gLastPixelsIdentifier{0};

// These four turn the picture by a quarter, so its width and height change places.
bool isLeftOrRight(Image::Orientation o) {
  using O = Image::Orientation;
  return o == O::Left || o == O::Right || o == O::LeftMirrored || o == O::RightMirrored;
}
}  // namespace

Image::Image(int pixelWidth, int pixelHeight, std::vector<uint32_t> pixels, double scale, Orientation orientation)
    : width_(std::max(0, pixelWidth)),
      height_(std::max(0, pixelHeight)),
      pixelsIdentifier_(++gLastPixelsIdentifier),
      scale_(scale > 0 ? scale : 1.0),
      orientation_(orientation) {
  // The buffer is fitted to the clamped size: missing pixels become transparent and surplus ones
  // are cut, so reading within width and height stays inside it.
  pixels.resize(size_t(width_) * size_t(height_), 0);
  pixels_ = std::make_shared<const std::vector<uint32_t>>(std::move(pixels));
}

Image::Image(int pixelWidth, int pixelHeight, std::shared_ptr<const std::vector<uint32_t>> pixels, double scale)
    : width_(std::max(0, pixelWidth)),
      height_(std::max(0, pixelHeight)),
      pixelsIdentifier_(++gLastPixelsIdentifier),
      scale_(scale > 0 ? scale : 1.0),
      orientation_(Orientation::Up) {
  const size_t count = size_t(width_) * size_t(height_);
  // A buffer that is large enough is shared, not copied, so its other holders must leave the
  // pixels alone while the image lives. It may be longer than width times height.
  if (pixels && pixels->size() >= count) {
    pixels_ = std::move(pixels);
  } else {
    // A missing or short buffer can't be used as it is: a copy is padded with transparent pixels
    // and the original stays untouched.
    std::vector<uint32_t> copy = pixels ? *pixels : std::vector<uint32_t>();
    copy.resize(count, 0);
    pixels_ = std::make_shared<const std::vector<uint32_t>>(std::move(copy));
  }
}

namespace {
std::shared_ptr<Image> imageFromDecoded(std::optional<detail::DecodedImage> decoded, double scale) {
  if (!decoded) return nullptr;
  // The cast relies on the decoder numbering orientations just as the enum does.
  return std::make_shared<Image>(decoded->width, decoded->height, std::move(decoded->pixels), scale,
                                 static_cast<Image::Orientation>(decoded->orientation));
}
}  // namespace

std::shared_ptr<Image> Image::imageWithData(const std::vector<uint8_t>& bytes, double scale) {
  return imageFromDecoded(detail::decodeImage(bytes), scale);
}

std::shared_ptr<Image> Image::imageWithFileAtScale(const std::filesystem::path& path, double scale) {
  return imageFromDecoded(detail::decodeImageFile(path), scale);
}

std::shared_ptr<Image> Image::imageWithContentsOfFile(const std::filesystem::path& path) {
  std::filesystem::path file = path;
  std::string stem = path.stem().string();
  bool named2x = stem.size() >= 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0;
  if (!named2x && preferredScale() >= 2.0) {
    std::filesystem::path hi = path.parent_path() / (stem + "@2x" + path.extension().string());
    std::error_code ec;
    if (std::filesystem::is_regular_file(hi, ec)) {
      file = hi;
      named2x = true;
    }
  }
  return imageWithFileAtScale(file, named2x ? 2.0 : 1.0);
}

namespace {

// Images of the resources are read and decoded once, as rows and buttons ask for the same few pictures
// again and again. A file changed since (tests write resources folders of their own) is read again: a
// change in a watched folder forgets every picture from the next turn of the main loop, and a picture
// whose folders cannot be watched is checked against its file's time.
struct NamedImage {
  std::filesystem::path file;
  std::filesystem::file_time_type written;
  bool watched = false;
  std::shared_ptr<Image> image;
};
// Guards the map, the forget counter and the checked turn. It is not held while a picture is read
// and decoded, so a slow file doesn't hold up other lookups.
std::mutex gNamedImagesLock;
std::map<std::string, NamedImage> gNamedImages;
uint64_t gNamedImagesForgotten = 0;  // how many times a change forgot them all
FolderChangeWatch& namedImageFolders() {
  static FolderChangeWatch watch;
  return watch;
}

uint64_t gTurnChecked = UINT64_MAX;  // the main loop's turn the folders were last read for changes in

// With gNamedImagesLock held. The folders are read for changes once a turn of the main loop, not at each
// lookup: a list looks up the same few pictures for every row it makes, and reading the watch is a system
// call. A picture file changed is seen from the next turn.
void forgetNamedImagesIfChanged() {
  const uint64_t turn = RunLoop::mainTurns();
  if (turn == gTurnChecked) return;
  gTurnChecked = turn;
  if (!namedImageFolders().takeChanges()) return;
  // Pictures already handed out live on through their shared pointers; only the cache lets go of
  // them.
  gNamedImages.clear();
  ++gNamedImagesForgotten;
}

std::string namedImageKey(const std::string& name) {
  // The preferred scale is part of the key because it decides between the plain and the "@2x"
  // file: 2.0 is written as 2000. The folder is part of it too, so switching resources can't
  // answer a picture of the former folder.
  return Sandbox::resources().string() + '\n' + name + '\n' + std::to_string(std::lround(Image::preferredScale() * 1000));
}

std::shared_ptr<Image> readNamedImage(const std::string& name, std::filesystem::path* read) {
  std::string file = name;
  // "back" becomes "back.png", but "v1.5" counts as having the extension ".5" and is left as it
  // is.
  if (!std::filesystem::path(file).has_extension()) file += ".png";
  for (const auto& dir : {Sandbox::resources(), Sandbox::resources() / "images"}) {
    // Names may come from guide content: they never leave the resources folder.
    auto path = joinUnder(dir, file);
    // A refused name ends the search at once, without trying the second folder.
    if (!path) return nullptr;
    std::filesystem::path hi = path->parent_path() / (path->stem().string() + "@2x" + path->extension().string());
    std::error_code ec;
    // A picture present only as "@2x" is found as well; its own path is then passed on, so it gets
    // scale 2 even at a preferred scale of 1.
    if (std::filesystem::is_regular_file(*path, ec) || std::filesystem::is_regular_file(hi, ec)) {
      *read = std::filesystem::is_regular_file(*path, ec) ? *path : hi;
      auto img = Image::imageWithContentsOfFile(*read);
      // A file that exists but can't be decoded doesn't end the search: the next folder is tried.
      if (img) return img;
    }
  }
  return nullptr;
}

}  // namespace

// Looks in the cache under the lock, reads the file without it, then locks again to store. Two
// threads missing the same name may both decode it, and the later store replaces the earlier. A
// name that isn't found is not remembered, so asking again searches the disk again.
std::shared_ptr<Image> Image::imageNamed(const std::string& name) {
  const std::string key = namedImageKey(name);
  {
    std::lock_guard<std::mutex> lock(gNamedImagesLock);
    forgetNamedImagesIfChanged();
    auto found = gNamedImages.find(key);
    if (found != gNamedImages.end()) {
      if (found->second.watched) return found->second.image;
      std::error_code ec;
      // The comparison runs first and sets ec, which is then tested. A differing time or a failed
      // query falls through to a fresh read.
      if (std::filesystem::last_write_time(found->second.file, ec) == found->second.written && !ec) return found->second.image;
    }
  }
  // Watched before the read, so that a change while it reads is seen; a picture read across a change
  // that forgot them all is not kept.
  bool watched = false;
  uint64_t forgotten = 0;
  {
    std::lock_guard<std::mutex> lock(gNamedImagesLock);
    const auto resources = Sandbox::resources();
    // Both folders have to be watched, since the picture may come from either; otherwise the entry
    // is checked by its file's time.
    watched = namedImageFolders().watch(resources) && namedImageFolders().watch(resources / "images");
    forgetNamedImagesIfChanged();
    forgotten = gNamedImagesForgotten;
  }
  std::filesystem::path read;
  auto image = readNamedImage(name, &read);
  std::error_code ec;
  // When nothing was found the path is empty; the error code form reports that in ec instead of
  // throwing.
  const auto written = std::filesystem::last_write_time(read, ec);
  if (image && !ec) {
    std::lock_guard<std::mutex> lock(gNamedImagesLock);
    // A differing count means another lookup emptied the cache during the read. The picture is
    // still returned, but the next request reads it anew.
    if (forgotten == gNamedImagesForgotten) gNamedImages[key] = NamedImage{read, written, watched, image};
  }
  return image;
}

// The bitmap is rounded up to whole pixels, so a width of 10.3 points at scale 1 gives 11 pixels.
// An empty size gives a single transparent pixel.
std::shared_ptr<Image> Image::imageWithColor(const Color& color, Size size, double scale) {
  auto ctx = GraphicsContext::createBitmap(size, scale);
  ctx->setFillColor(color);
  ctx->fillRect(Rect({0, 0}, size));
  return ctx->makeImage();
}

void Image::setPreferredScale(double scale) { gPreferredScale = scale > 0 ? scale : 1.0; }
double Image::preferredScale() { return gPreferredScale; }

// Points as seen, after orientation: 300×200 pixels at scale 2 are 150×100 points upright and
// 100×150 when turned left.
Size Image::size() const {
  Size s{width_ / scale_, height_ / scale_};
  if (isLeftOrRight(orientation_)) std::swap(s.width, s.height);
  return s;
}

// Coordinates are those of the stored pixels, before orientation. Outside them the answer is 0, a
// transparent pixel.
uint32_t Image::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return (*pixels_)[size_t(y) * width_ + x];
}

Color Image::colorAtPixel(int x, int y) const {
  uint32_t p = pixelAt(x, y);
  double a = ((p >> 24) & 0xff) / 255.0;
  // Leaves before the division by alpha below, which undoes the premultiplication: 0x80400000 has
  // alpha 128 and red 64, giving a red of 0.5.
  if (a == 0) return Color::clearColor();
  return Color(((p >> 16) & 0xff) / 255.0 / a, ((p >> 8) & 0xff) / 255.0 / a, (p & 0xff) / 255.0 / a, a);
}

std::shared_ptr<Image> Image::resizableImageWithCapInsets(EdgeInsets insets, ResizingMode mode) const {
  auto img = std::make_shared<Image>(*this);
  img->capInsets_ = insets;
  img->resizingMode_ = mode;
  return img;
}

std::shared_ptr<Image> Image::stretchableImageWithLeftCapWidthTopCapHeight(int leftCapWidth, int topCapHeight) const {
  Size s = size();
  EdgeInsets insets;
  insets.left = leftCapWidth;
  insets.top = topCapHeight;
  // Leaves one point between the caps to stretch: a width of 21 with a left cap of 10 gives a
  // right inset of 10. A cap of 0 sets no inset on either side, so that whole direction stretches.
  insets.right = leftCapWidth > 0 ? std::max(0.0, s.width - leftCapWidth - 1) : 0;
  insets.bottom = topCapHeight > 0 ? std::max(0.0, s.height - topCapHeight - 1) : 0;
  return resizableImageWithCapInsets(insets, ResizingMode::Stretch);
}

std::shared_ptr<Image> Image::imageWithOrientation(Orientation orientation) const {
  auto img = std::make_shared<Image>(*this);
  // Replaces the orientation and is not combined with the former one; no pixels are moved.
  img->orientation_ = orientation;
  return img;
}

std::shared_ptr<Image> Image::upright() const {
  if (orientation_ == Orientation::Up) return std::make_shared<Image>(*this);
  Image plain = *this;
  // Cap insets would make drawImage slice the picture into nine, so they are cleared on a copy. An
  // image already upright takes the return above and doesn't pass here.
  plain.capInsets_ = {};
  auto ctx = GraphicsContext::createBitmap(size(), scale_);
  ctx->drawImage(plain, Rect({0, 0}, size()));
  auto out = ctx->makeImage();
  return out;
}

std::shared_ptr<Image> Image::scaledToSize(Size target, double scale) const {
  Image plain = *this;
  // Without this, the caps would keep their size and only the middle would stretch. The target's
  // proportions are used as given, so the picture may be distorted.
  plain.capInsets_ = {};
  auto ctx = GraphicsContext::createBitmap(target, scale);
  ctx->drawImage(plain, Rect({0, 0}, target));
  return ctx->makeImage();
}

namespace {
// One pass of a sliding box blur along rows (stride 1) or columns (stride width).
void boxBlurPass(const std::vector<double>& in, std::vector<double>& out, int count, int length, int step,
                 int lineStep, int r) {
  // Neighbouring samples of a line are step apart and lines start lineStep apart, so one loop
  // serves rows and columns. in and out must be different buffers, as samples leaving the window
  // are read again after their place in out is written.
  for (int line = 0; line < count; ++line) {
    const double* src = in.data() + size_t(line) * lineStep;
    double* dst = out.data() + size_t(line) * lineStep;
    double sum = 0;
    for (int i = -r; i <= r; ++i)
      if (i >= 0 && i < length) sum += src[size_t(i) * step];
    for (int i = 0; i < length; ++i) {
      dst[size_t(i) * step] = sum / (2 * r + 1);
      // Moves the window by one sample, adding one and dropping one, so the cost per pixel doesn't
      // grow with r.
      int add = i + r + 1, drop = i - r;
      if (add < length) sum += src[size_t(add) * step];
      if (drop >= 0) sum -= src[size_t(drop) * step];
    }
  }
}
}  // namespace

std::shared_ptr<Image> Image::blurred(double radius) const {
  auto up = upright();
  int w = up->width_, h = up->height_;
  // Half the radius, in pixels: a radius of 4 points at scale 2 gives a sigma of 4. Below 0.5 the
  // upright image is returned unblurred.
  double sigma = radius * up->scale_ / 2.0;
  if (sigma < 0.5 || w == 0 || h == 0) return up;
  // Three box blurs approximate a Gaussian of this sigma.
  int box = std::max(1, int(std::floor(std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0) / 2.0)));
  // The result keeps the source's pixel size, so blur that would spread past the edges is cut off.
  std::vector<uint32_t> result(size_t(w) * h, 0);
  std::vector<double> a(size_t(w) * h), b(size_t(w) * h);
  // Blurs the premultiplied channels, alpha included, so transparent pixels bring no colour of
  // their own into their neighbours.
  for (int channel = 0; channel < 4; ++channel) {
    int shift = channel * 8;
    for (size_t i = 0; i < a.size(); ++i) a[i] = ((*up->pixels_)[i] >> shift) & 0xff;
    for (int pass = 0; pass < 3; ++pass) {
      // Rows go from a to b and columns from b back to a, so a holds the result after each pass. A
      // sigma of 4 gives box = 4, a window of 9 pixels.
      boxBlurPass(a, b, h, w, 1, w, box);
      boxBlurPass(b, a, w, h, w, 1, box);
    }
    for (size_t i = 0; i < a.size(); ++i) {
      uint32_t v = uint32_t(std::clamp(std::lround(a[i]), 0L, 255L));
      result[i] |= v << shift;
    }
  }
  // Keep premultiplied colour components at or below alpha after rounding.
  for (auto& p : result) {
    uint32_t al = p >> 24;
    uint32_t r = std::min((p >> 16) & 0xff, al), g = std::min((p >> 8) & 0xff, al), bl = std::min(p & 0xff, al);
    p = (al << 24) | (r << 16) | (g << 8) | bl;
  }
  return std::make_shared<Image>(w, h, std::move(result), up->scale_);
}

std::shared_ptr<Image> Image::tinted(const Color& color) const {
  Image plain = *this;
  plain.capInsets_ = {};
  Rect r({0, 0}, size());
  auto ctx = GraphicsContext::createBitmap(size(), scale_);
  ctx->drawImage(plain, r);
  ctx->saveGState();
  // The multiply fill is masked by the picture's own alpha, as it would otherwise also colour the
  // transparent surroundings. Where the picture is opaque, a component of 0.5 under a tint of 0.8
  // becomes 0.4, and black stays black.
  ctx->clipToMask(r, plain);
  ctx->setBlendMode(BlendMode::Multiply);
  ctx->setFillColor(color);
  ctx->fillRect(r);
  ctx->restoreGState();
  return ctx->makeImage();
}

std::vector<uint8_t> Image::pngData() const {
  // The encoder is given no orientation, so the pixels must already be turned the way the picture
  // is seen.
  auto up = upright();
  return detail::encodePNG(up->width_, up->height_, *up->pixels_);
}

std::vector<uint8_t> Image::jpegData(double quality) const {
  auto up = upright();
  return detail::encodeJPEG(up->width_, up->height_, *up->pixels_, quality);
}

bool Image::writePNG(const std::filesystem::path& path) const {
  auto data = pngData();
  // Failed encoding leaves before the write, so a file already at path stays as it was.
  if (data.empty()) return false;
  // As every file the application writes: a temporary of its own, renamed over whatever is at path (a
  // link there is replaced, never written through).
  return AtomicFile::writeFile(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

namespace detail {

// The surface borrows the image's pixels: the image must outlive it, and it may only serve as a
// source, since drawing on it would change pixels that are meant to be constant. ARGB32 rows take
// four bytes a pixel, which matches the tightly packed buffer.
cairo_surface_t* surfaceForImage(const Image& image) {
  int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, image.pixelWidth());
  auto* data = const_cast<uint32_t*>(image.pixels().data());
  return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(data), CAIRO_FORMAT_ARGB32,
                                             image.pixelWidth(), image.pixelHeight(), stride);
}

std::shared_ptr<Image> imageFromSurface(cairo_surface_t* surface, double scale) {
  // Finishes pending drawing so that the memory read below holds it.
  cairo_surface_flush(surface);
  int w = cairo_image_surface_get_width(surface);
  int h = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // Copied row by row into memory that is not cleared first: every pixel is written.
  std::vector<uint32_t> pixels;
  pixels.reserve(size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    // Rows are found by the surface's stride in bytes, which may be more than the width needs; the
    // copy leaves such padding out.
    const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    pixels.insert(pixels.end(), row, row + w);
  }
  return std::make_shared<Image>(w, h, std::move(pixels), scale);
}

// Maps stored pixel coordinates to upright ones, with the offsets moving the turned picture back
// to start at the origin. For Right, x' = H - y and y' = x: in a 4×2 picture the corner (0, 0)
// goes to (2, 0) and (4, 2) to (0, 4), filling a 2×4 box.
cairo_matrix_t orientationMatrix(const Image& image) {
  double W = image.pixelWidth(), H = image.pixelHeight();
  cairo_matrix_t m;
  using O = Image::Orientation;
  switch (image.imageOrientation()) {
    case O::Up: cairo_matrix_init(&m, 1, 0, 0, 1, 0, 0); break;
    case O::Down: cairo_matrix_init(&m, -1, 0, 0, -1, W, H); break;
    case O::Left: cairo_matrix_init(&m, 0, -1, 1, 0, 0, W); break;
    case O::Right: cairo_matrix_init(&m, 0, 1, -1, 0, H, 0); break;
    case O::UpMirrored: cairo_matrix_init(&m, -1, 0, 0, 1, W, 0); break;
    case O::DownMirrored: cairo_matrix_init(&m, 1, 0, 0, -1, 0, H); break;
    case O::LeftMirrored: cairo_matrix_init(&m, 0, 1, 1, 0, 0, 0); break;
    case O::RightMirrored: cairo_matrix_init(&m, 0, -1, -1, 0, H, W); break;
  }
  return m;
}

}  // namespace detail

}  // namespace platform
