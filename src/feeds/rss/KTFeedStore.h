#pragma once
// Fetches a guide's feed. The address, and every redirect of its download, must pass the open guide's
// remote document rule: a feed named by the guide's own menu comes over http or https from any host
// while the guide names no allowed domains, and from a host inside them when it does; a feed address
// that came in a link from outside the application is fetched only over https from the guide's allowed
// domains. A refused address hears "RSSInvalidURL" 102 at once and starts no download; a refused redirect
// ends the download with the same error. Otherwise a connection downloads and reads the document into a
// new channel. Nothing is kept between fetches.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/RemoteDocumentRule.h"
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
  // The origin says where the address came from: the guide's own menu unless said otherwise.
  std::string fetchRSSFeedWithURLCompletion(const std::string& url, Completion completion,
                                            RemoteDocumentRule::Origin origin = RemoteDocumentRule::Origin::GuideMenu);
  // "RSSInvalidURL" 102: an address, or a redirect, that the guide does not allow.
  static platform::Error invalidURLError();
  // Stops the connection of that id; an unknown or empty id does nothing.
  void stopConnectionWithID(const std::string& connectionId);
};

}  // namespace kestroval
