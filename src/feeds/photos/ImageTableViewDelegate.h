#pragma once
// What a row of the album's grid asks of the album screen: its photos, and what a tap on one does.
#include <cstdint>

#include "feeds/photos/PhotoRecord.h"

namespace kestroval {

class ImageTableViewDelegate {
 public:
  virtual ~ImageTableViewDelegate() = default;
  virtual void imageClickedWithIndex(int64_t index) = 0;
  virtual PhotoList imageData() = 0;
};

}  // namespace kestroval
