#pragma once
// Told of a photo the person has just uploaded (the service's record of it).
#include "platform/foundation/Value.h"

namespace kestroval {

class ImageDataDelegate {
 public:
  virtual ~ImageDataDelegate() = default;
  virtual void addImageData(const platform::Value& photo) = 0;
};

}  // namespace kestroval
