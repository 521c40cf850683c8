// A file of the photo library: any bytes named like a picture. Decoding, then the crop step at the two
// sizes the account screens ask for.
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/kit/ImagePickerController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Pictures beyond a phone camera's size are not what this reader is for; skip the time they take.
  if (size > 1 << 20) return 0;
  auto image = platform::Image::imageWithData(std::vector<uint8_t>(data, data + size));
  if (!image || image->pixelWidth() > 4096 || image->pixelHeight() > 4096) return 0;
  for (platform::Size crop : {platform::Size{320, 320}, platform::Size{320, 140}}) {
    (void)platform::ImagePickerController::cropRectForImageSize(image->size(), crop);
    (void)platform::ImagePickerController::croppedImage(*image, crop);
  }
  return 0;
}
