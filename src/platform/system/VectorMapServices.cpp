#include "platform/system/VectorMapServices.h"

#include "platform/foundation/SharedSlot.h"

namespace platform {

VectorMapServices& VectorMapServices::sharedServices() {
  static SharedSlot<VectorMapServices> slot;
  return slot.get();
}

bool VectorMapServices::provideAPIKey(const std::string& apiKey) {
  if (provided_) return false;
  provided_ = true;
  hasKey_ = !apiKey.empty();
  return true;
}

}  // namespace platform
