// The text of a scanned QR code, as any printed code may hold it: parsed into its kind and fields. The
// parse keeps the whole text and never yields a field longer than it.
#include <cstdlib>
#include <string_view>

#include "platform/media/BarcodeContentParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = platform::BarcodeContentParser::parseResult(text);
  if (!parsed) {
    if (!text.empty()) std::abort();
    return 0;
  }
  if (parsed->text != text) std::abort();
  for (const std::string* field : {&parsed->uri, &parsed->title, &parsed->number, &parsed->to, &parsed->subject,
                                   &parsed->body, &parsed->location, &parsed->url, &parsed->note, &parsed->ssid,
                                   &parsed->password, &parsed->networkEncryption}) {
    if (field->size() > size) std::abort();
  }
  return 0;
}
