#pragma once
// Compares a drawn picture with its reference, pixel by pixel within a small tolerance, and makes an image
// of where they differ (red over a faded copy of the reference).
#include <memory>
#include <string>

namespace platform {
class Image;
}

namespace gallerytest {

struct PictureComparison {
  bool sameSize = false;
  long differingPixels = 0;  // pixels with a channel further apart than the tolerance
  long totalPixels = 0;
  std::shared_ptr<platform::Image> difference;
};

// tolerance: the largest difference of one channel (0 to 255) still counted as equal.
PictureComparison comparePictures(const platform::Image& drawn, const platform::Image& reference, int tolerance);

}  // namespace gallerytest
