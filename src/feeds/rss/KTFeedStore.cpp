#include "feeds/rss/KTFeedStore.h"

#include <cctype>

#include "app/KTAppManager.h"
#include "feeds/rss/KTConnection.h"
#include "feeds/rss/RSSChannel.h"
#include "platform/foundation/URL.h"

namespace kestroval {

namespace {

// A feed is read from the web only: a local file or another scheme never becomes a page.
bool feedStoreIsWebAddress(const std::string& text) {
  platform::URL url(text);
  if (!url.isValid() || url.host().empty()) return false;
  std::string scheme = url.scheme();
  for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "http" || scheme == "https";
}

}  // namespace

KTFeedStore& KTFeedStore::sharedStore() {
  static KTFeedStore store;
  return store;
}

std::string KTFeedStore::fetchRSSFeedWithURLCompletion(const std::string& url, Completion completion) {
  if (!feedStoreIsWebAddress(url) || !KTAppManager::sharedManager().isValidExternalURL(url)) {
    platform::Error error;
    error.domain = kInvalidURLDomain;
    error.code = kInvalidURLCode;
    if (completion) completion(nullptr, error);
    return "";
  }
  auto channel = std::make_shared<RSSChannel>();
  auto connection = KTConnection::initWithRequest(platform::URLRequest(url, kTimeoutInterval));
  connection->setXmlRootObject(channel);
  connection->setCompletionBlock(
      [completion = std::move(completion)](std::shared_ptr<RSSParserDelegate> result,
                                           std::optional<platform::Error> error) {
        if (completion) completion(std::dynamic_pointer_cast<RSSChannel>(result), std::move(error));
      });
  connection->start();
  return connection->uniqueID();
}

void KTFeedStore::stopConnectionWithID(const std::string& connectionId) {
  if (connectionId.empty()) return;
  if (auto connection = KTConnection::getConnectionByID(connectionId)) connection->stop();
}

}  // namespace kestroval
