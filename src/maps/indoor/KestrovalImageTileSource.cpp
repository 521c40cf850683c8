#include "maps/indoor/KestrovalImageTileSource.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>

#include "platform/graphics/Image.h"

namespace kestroval {

std::string KestrovalImageTileSource::tileFileName(const std::string& basePathWithoutExtension, uint64_t level,
                                                   uint64_t column, uint64_t row) {
  char numbers[80];
  std::snprintf(numbers, sizeof numbers, "_%06" PRIu64 "_%06" PRIu64 "_%06" PRIu64 ".png", level, column, row);
  return basePathWithoutExtension + numbers;
}

std::string KestrovalImageTileSource::pathForLevelOfDetailColumnRow(uint64_t level, uint64_t column,
                                                                    uint64_t row) const {
  std::filesystem::path base(basePath_);
  base.replace_extension();
  return tileFileName(base.string(), level, column, row);
}

std::shared_ptr<platform::Image> KestrovalImageTileSource::imageTileForLevelOfDetailColumnRow(uint64_t level,
                                                                                            uint64_t column,
                                                                                            uint64_t row) const {
  if (basePath_.empty()) return nullptr;
  std::error_code error;
  auto path = pathForLevelOfDetailColumnRow(level, column, row);
  if (!std::filesystem::is_regular_file(path, error)) return nullptr;
  return platform::Image::imageWithContentsOfFile(path);
}

}  // namespace kestroval
