#pragma once
// An immutable bitmap: premultiplied 32-bit ARGB pixels, a scale (pixels per point), an EXIF-style
// orientation and optional cap insets for nine-slice drawing.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

namespace platform {

class Image {
 public:
  enum class Orientation { Up, Down, Left, Right, UpMirrored, DownMirrored, LeftMirrored, RightMirrored };
  enum class ResizingMode { Tile, Stretch };

  // What a picture from outside may be. One that declares a wider side or more pixels is refused from its
  // header, before any buffer is made for it (a few bytes can declare billions of pixels); a file larger
  // than kMaxFileBytes is not read at all.
  static constexpr int kMaxPixelSide = 16384;
  static constexpr int64_t kMaxPixelCount = int64_t(8192) * 8192;
  static constexpr int64_t kMaxFileBytes = int64_t(128) * 1024 * 1024;
  // A picture fetched from the network (any host) that announces or sends more bytes is refused.
  static constexpr int64_t kMaxRemoteBytes = int64_t(16) * 1024 * 1024;

  // pixels: width × height premultiplied ARGB values, row by row; missing pixels are transparent.
  Image(int pixelWidth, int pixelHeight, std::vector<uint32_t> pixels, double scale = 1.0,
        Orientation orientation = Orientation::Up);
  // The same over pixels that stay shared with their maker, who reuses them only once no image holds them
  // (a camera's preview frames); too few pixels are completed with transparent ones in a copy.
  Image(int pixelWidth, int pixelHeight, std::shared_ptr<const std::vector<uint32_t>> pixels, double scale = 1.0);

  // PNG or JPEG bytes (JPEG with its EXIF orientation); null when the bytes are neither, broken, or declare
  // more than the limits above.
  static std::shared_ptr<Image> imageWithData(const std::vector<uint8_t>& bytes, double scale = 1.0);
  // A file; a name ending in "@2x" before its extension gives scale 2. When the screen scale is 2 and
  // a sibling "name@2x.ext" exists, that one is read instead. The file is read as it is decoded, never
  // whole into memory first.
  static std::shared_ptr<Image> imageWithContentsOfFile(const std::filesystem::path& path);
  // That file itself at that scale, without looking for a sibling.
  static std::shared_ptr<Image> imageWithFileAtScale(const std::filesystem::path& path, double scale = 1.0);
  // An image among the application's resources (folder and its "images" sub-folder), ".png" assumed when
  // the name has no extension; null when there is none.
  static std::shared_ptr<Image> imageNamed(const std::string& name);
  static std::shared_ptr<Image> imageWithColor(const Color& color, Size size, double scale = 1.0);
  // The device's scale used by the lookups above (the screen sets it).
  static void setPreferredScale(double scale);
  static double preferredScale();

  // Size in points, with the orientation applied (left and right exchange width and height).
  Size size() const;
  double scale() const { return scale_; }
  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }
  Orientation imageOrientation() const { return orientation_; }
  const std::vector<uint32_t>& pixels() const { return *pixels_; }
  // Names the pixels: copies of an image share it; pixels made anew (even in reused memory) never get an
  // earlier one. Lets a cache keep drawings of a picture without keeping the picture.
  uint64_t pixelsIdentifier() const { return pixelsIdentifier_; }
  // Premultiplied ARGB at a pixel of the stored bitmap (0 outside).
  uint32_t pixelAt(int x, int y) const;
  // Un-premultiplied colour at a pixel.
  Color colorAtPixel(int x, int y) const;

  EdgeInsets capInsets() const { return capInsets_; }
  ResizingMode resizingMode() const { return resizingMode_; }
  bool isResizable() const { return !(capInsets_ == EdgeInsets{}); }
  std::shared_ptr<Image> resizableImageWithCapInsets(EdgeInsets insets,
                                                     ResizingMode mode = ResizingMode::Tile) const;
  // The older form: the middle is one point wide and high, stretched.
  std::shared_ptr<Image> stretchableImageWithLeftCapWidthTopCapHeight(int leftCapWidth, int topCapHeight) const;
  std::shared_ptr<Image> imageWithOrientation(Orientation orientation) const;

  // A new image with the orientation drawn into the pixels (orientation up).
  std::shared_ptr<Image> upright() const;
  // Drawn stretched into a new bitmap of that size in points at a scale.
  std::shared_ptr<Image> scaledToSize(Size size, double scale = 1.0) const;
  // Gaussian blur with the radius in points; transparent edges.
  std::shared_ptr<Image> blurred(double radius) const;
  // The image with the colour laid over it in multiply blend, kept inside the image's shape.
  std::shared_ptr<Image> tinted(const Color& color) const;

  std::vector<uint8_t> pngData() const;
  // Quality 0...1; alpha is dropped (composited over black).
  std::vector<uint8_t> jpegData(double quality) const;
  bool writePNG(const std::filesystem::path& path) const;

 private:
  int width_;
  int height_;
  std::shared_ptr<const std::vector<uint32_t>> pixels_;
  uint64_t pixelsIdentifier_;
  double scale_;
  Orientation orientation_;
  EdgeInsets capInsets_;
  ResizingMode resizingMode_ = ResizingMode::Tile;
};

}  // namespace platform
