#include <nlohmann/json.hpp>

#include "platform/foundation/JSON.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto value = platform::parseJSON(std::string_view(reinterpret_cast<const char*>(data), size));
  if (value) (void)platform::writeJSON(*value);
  return 0;
}
