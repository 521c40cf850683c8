#pragma once
// Fetches a guide's feed: the address must pass the remote document rule with the open guide's allowed
// domains (https, a named host inside them; a guide without allowed domains allows none), or the
// completion hears at once "RSSInvalidURL" 102 and no download starts. Otherwise a connection downloads
// and reads the document into a new channel; a redirect that the same rule refuses ends it with that
// error too. Nothing is kept between fetches.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"

namespace kestroval {

class RSSChannel;

class KTFeedStore {
 public:
  static constexpr const char* kInvalidURLDomain = "RSSInvalidURL";
  static constexpr int kInvalidURLCode = 102;
  static constexpr double kTimeoutInterval = 60;

  using Completion = std::function<void(std::shared_ptr<RSSChannel> channel, std::optional<platform::Error> error)>;

  static KTFeedStore& sharedStore();

  // The id of the started connection, or "" when the address was refused (the completion has then run).
  std::string fetchRSSFeedWithURLCompletion(const std::string& url, Completion completion);
  // "RSSInvalidURL" 102: an address, or a redirect, that the guide does not allow.
  static platform::Error invalidURLError();
  // Stops the connection of that id; an unknown or empty id does nothing.
  void stopConnectionWithID(const std::string& connectionId);
};

}  // namespace kestroval
