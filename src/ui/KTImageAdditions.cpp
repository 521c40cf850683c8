#include "ui/KTImageAdditions.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>

#include "platform/foundation/Log.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/kit/Screen.h"

namespace kestroval {

namespace {

using platform::GraphicsContext;
using platform::Image;

bool isMirrored(Image::Orientation o) {
  return o == Image::Orientation::UpMirrored || o == Image::Orientation::DownMirrored ||
         o == Image::Orientation::LeftMirrored || o == Image::Orientation::RightMirrored;
}

// Where an image of `size` goes, aspect-fit and centred, in a canvas of `target`.
platform::Rect aspectFitRect(platform::Size size, platform::Size target) {
  double factor = std::min(target.width / size.width, target.height / size.height);
  double w = size.width * factor, h = size.height * factor;
  return {(target.width - w) / 2, (target.height - h) / 2, w, h};
}

}  // namespace

ImagePtr resizedImage(const ImagePtr& image, const platform::Rect& target) {
  if (!image || target.size.width < 1 || target.size.height < 1) return nullptr;
  ImagePtr source = isMirrored(image->imageOrientation()) ? image->imageWithOrientation(Image::Orientation::Up) : image;
  auto context = GraphicsContext::createBitmap(target.size, 1.0);
  context->drawImage(*source, platform::Rect(0, 0, target.size.width, target.size.height));
  return context->makeImage();
}

ImagePtr resizedImageWithinBounds(const ImagePtr& image, double width, double height) {
  if (!image) return nullptr;
  auto size = image->size();
  double iw = size.width * image->scale(), ih = size.height * image->scale();
  if (iw <= 0 || ih <= 0) return nullptr;
  double factor = std::min(width / iw, height / ih);
  return resizedImage(image, platform::Rect(0, 0, std::trunc(iw * factor), std::trunc(ih * factor)));
}

ImagePtr imageWithContentsOfResolutionIndependentFile(const std::filesystem::path& path) {
  if (platform::Screen::mainScreen().scale() == 2.0) {
    auto hi = path.parent_path() / (path.stem().string() + "@2x" + path.extension().string());
    std::error_code ec;
    if (std::filesystem::is_regular_file(hi, ec)) {
      if (auto image = Image::imageWithFileAtScale(hi, 2.0)) return image;
    }
  }
  return Image::imageWithFileAtScale(path, 1.0);
}

ImagePtr imageWithMaxDimension(const std::vector<uint8_t>& bytes, int maxDimension) {
  if (maxDimension < 1) return nullptr;
  auto decoded = Image::imageWithData(bytes, 1.0);
  if (!decoded) return nullptr;
  ImagePtr upright = decoded->upright();
  if (!upright) return nullptr;
  int width = upright->pixelWidth(), height = upright->pixelHeight();
  int longer = std::max(width, height);
  if (longer <= maxDimension) return upright;
  double factor = double(maxDimension) / longer;
  auto side = [&](int pixels) { return std::max(1.0, double(std::lround(pixels * factor))); };
  return resizedImage(upright, platform::Rect(0, 0, side(width), side(height)));
}

ImagePtr imageWithMaxDimension(const std::filesystem::path& path, int maxDimension) {
  auto fail = [](int error) {
    KT_LOG(std::string("imageWithMaxDimension: got an error reading an asset: ") + std::strerror(error));
    return nullptr;
  };
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  std::vector<uint8_t> bytes;
  uint8_t buffer[64 * 1024];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      int error = errno;
      ::close(fd);
      return fail(error);
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  ::close(fd);
  return imageWithMaxDimension(bytes, maxDimension);
}

ImagePtr imageByScalingProportionallyToSize(const ImagePtr& image, platform::Size target) {
  if (!image || image->size().width <= 0 || image->size().height <= 0 || target.width <= 0 || target.height <= 0) {
    KT_LOG("could not scale image");
    return nullptr;
  }
  auto context = GraphicsContext::createBitmap(target, 1.0);
  platform::Rect rect = image->size() == target ? platform::Rect({}, target) : aspectFitRect(image->size(), target);
  context->drawImage(*image, rect);
  return context->makeImage();
}

ImagePtr imageScaledAspectToSize(const ImagePtr& image, platform::Size target) {
  if (!image || target.width <= 0 || target.height <= 0) return nullptr;
  auto size = image->size();
  if (size.width <= 0 || size.height <= 0) return nullptr;
  auto context = GraphicsContext::createBitmap(target, 2.0, true);
  double aspect = size.width / size.height;
  platform::Size drawn = target.width / target.height <= aspect
                             ? platform::Size{target.width, target.width / aspect}
                             : platform::Size{target.height * aspect, target.height};
  context->drawImage(*image, platform::Rect((target.width - drawn.width) / 2, (target.height - drawn.height) / 2,
                                            drawn.width, drawn.height));
  return context->makeImage();
}

ImagePtr fixOrientation(const ImagePtr& image) {
  if (!image || image->imageOrientation() == Image::Orientation::Up) return image;
  return image->upright();
}

std::vector<uint8_t> convertImageToJPEGData(const ImagePtr& image) {
  auto upright = fixOrientation(image);
  return upright ? upright->jpegData(1.0) : std::vector<uint8_t>{};
}

ImagePtr tintImageWithColor(const ImagePtr& image, const platform::Color& color) {
  if (!image) return nullptr;
  platform::Rect rect({}, image->size());
  auto context = GraphicsContext::createBitmap(image->size(), 3.0);
  context->drawImage(*image, rect);
  context->clipToMask(rect, *image);
  context->setBlendMode(platform::BlendMode::Multiply);
  context->setFillColor(color);
  context->fillRect(rect);
  return context->makeImage();
}

ImagePtr imageWithColorSize(const platform::Color& color, platform::Size size) {
  return Image::imageWithColor(color, size, 1.0);
}

ImagePtr arrowImageWithHeightColorStrokeColor(double h, const platform::Color& fill, const platform::Color& stroke) {
  if (h <= 0) return nullptr;
  auto context = GraphicsContext::createBitmap({h, h}, platform::Screen::mainScreen().scale());
  double side = h * std::sqrt(2.0);
  // Turned by π/4 about the image's centre, the square's corner sits at the centre and its two sides run
  // down to the bottom corners; what lies outside the image is cut off.
  context->translateCTM(h / 2, h / 2);
  context->rotateCTM(M_PI / 4);
  platform::Rect square(0, 0, side, side);
  context->setFillColor(fill);
  context->fillRect(square);
  context->setStrokeColor(stroke);
  context->setLineWidth(2);
  context->strokeRect(square);
  return context->makeImage();
}

}  // namespace kestroval
