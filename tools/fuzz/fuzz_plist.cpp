#include <nlohmann/json.hpp>

#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto value = platform::PropertyList::read(std::string_view(reinterpret_cast<const char*>(data), size));
  if (value) (void)platform::PropertyList::writeBinary(*value);
  return 0;
}
