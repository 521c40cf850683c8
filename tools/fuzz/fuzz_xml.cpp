#include <nlohmann/json.hpp>

#include "platform/foundation/XMLDictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)platform::dictionaryFromXML(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
