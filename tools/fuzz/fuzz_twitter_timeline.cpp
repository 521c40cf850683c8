// A reply of Twitter's search or user timeline: read as a page reads it (both kinds), each tweet made
// into the record a row shows, its text turned into HTML with its links, and the next page's max_id.
#include <nlohmann/json.hpp>
#include <string>

#include "feeds/twitter/TwitterObject.h"
#include "feeds/twitter/TwitterPageController.h"
#include "feeds/twitter/TwitterTimelineReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (int type : {0, 1}) {
    auto reply = kestroval::TwitterTimelineReply::read(text, type);
    for (const auto& tweet : reply.tweets) {
      auto object = kestroval::TwitterObject::layoutWithUserTweet(tweet, platform::Date(2'000'000'000));
      if (object) (void)kestroval::TwitterPageController::olderThan(object->tweet_id);
    }
  }
  return 0;
}
