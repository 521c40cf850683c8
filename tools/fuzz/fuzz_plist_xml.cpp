// XML property lists (Info.plist, defaults written by other tools): every input is a plist body.
#include <nlohmann/json.hpp>

#include <string>

#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" +
                      std::string(reinterpret_cast<const char*>(data), size) + "</plist>";
  auto value = platform::PropertyList::read(bytes);
  if (value) (void)platform::PropertyList::writeBinary(*value);
  return 0;
}
