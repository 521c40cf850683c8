#include "support/KeptSnapshot.h"

#include <cstdlib>
#include <filesystem>

#include "platform/graphics/Image.h"

namespace support {

void keepSnapshot(const platform::Image& image, const std::string& fileName) {
  const char* folder = std::getenv("KESTROVAL_KEEP_SNAPSHOTS");
  if (!folder || !*folder) return;
  std::filesystem::create_directories(folder);
  image.writePNG(std::filesystem::path(folder) / fileName);
}

}  // namespace support
