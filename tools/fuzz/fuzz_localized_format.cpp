// Translated formats filled with objects and integers: a translation is outside input, and whatever its
// placeholders ask for, filling it reads only the arguments given.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/StringFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view format(reinterpret_cast<const char*>(data), size);
  (void)platform::stringWithLocalizedFormat(format, {});
  (void)platform::stringWithLocalizedFormat(format, {int64_t{3}, int64_t{-7}});
  (void)platform::stringWithLocalizedFormat(format, {std::string("Hall"), int64_t{12}, std::string()});
  (void)platform::stringWithObjectFormat(format, {"a", "b"});
  return 0;
}
