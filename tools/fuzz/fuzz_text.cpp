// Percent decoding, HTML entities, addresses and internet dates: the text readers of outside input.
#include "platform/foundation/InternetDate.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/URL.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)platform::percentDecode(text);
  (void)platform::unescapeHTMLEntities(text);
  platform::URL url(text);
  (void)url.absoluteString();
  (void)platform::dateFromRFC822(text);
  (void)platform::dateFromISO8601(text, platform::TimeZone::timeZoneForSecondsFromGMT(0));
  return 0;
}
