// An application link from outside (a QR code, a push payload, another application, a page): parsed,
// its query read, its path walked, and the "url" of an external link parsed in turn.
#include <string_view>

#include "app/routing/KTURL.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto link = kestroval::KTURL::URLWithString(text);
  if (!link) return 0;
  (void)link->componentAtIndex(1);
  (void)link->componentAtIndex(2);
  auto& params = link->queryParams();
  if (auto inner = params.find("url"); inner != params.end()) {
    if (auto target = kestroval::KTURL::URLWithString(inner->second)) (void)target->queryParams();
  }
  (void)kestroval::KTURL::parseQuery(text);
  return 0;
}
