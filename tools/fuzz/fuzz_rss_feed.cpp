// A feed document as a guide's RSS module downloads it: read into a channel, its items sorted into days,
// and each item's day, time and picture address computed as the list shows them.
#include <cstdint>
#include <memory>
#include <string>

#include "feeds/rss/RSSChannel.h"
#include "feeds/rss/RSSItem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto channel = std::make_shared<kestroval::RSSChannel>();
  if (!kestroval::parseFeedDocument(std::string(reinterpret_cast<const char*>(data), size), channel)) return 0;
  size_t counted = 0;
  for (const auto& section : channel->sortedItems()) {
    for (const auto& item : section) {
      (void)item->displayDate();
      (void)item->publicationTime();
      (void)item->hasImages();
      ++counted;
    }
  }
  if (counted != channel->items().size()) __builtin_trap();
  return 0;
}
