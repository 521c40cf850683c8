// The HTML reader of the web view: pages from guides and from the network.
#include <string>

#include "platform/kit/HTMLText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)platform::parseHTML(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
