// Binary property lists (the keyed archive, defaults): every input starts with the binary magic, so the
// fuzzer spends its time inside the binary reader rather than on rejected headers.
#include <nlohmann/json.hpp>

#include <string>

#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes = "bplist00" + std::string(reinterpret_cast<const char*>(data), size);
  auto value = platform::PropertyList::read(bytes);
  if (value) (void)platform::PropertyList::writeBinary(*value);
  return 0;
}
