#include "platform/foundation/StringsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)platform::StringsFile::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
