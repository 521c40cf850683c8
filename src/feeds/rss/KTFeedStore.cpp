/*
 * Turns a feed address into a running connection. The rule is asked before anything is created, so
 * a refused address reaches the completion during the call itself. An allowed one gets a fresh
 * channel as the parser's root, and the same rule moves on into the connection to judge redirects.
 * The returned id is the handle for stopping it.
 */
#include "feeds/rss/KTFeedStore.h"

#include "feeds/rss/KTConnection.h"
#include "feeds/rss/RSSChannel.h"

namespace kestroval {

KTFeedStore& KTFeedStore::sharedStore() {
  static KTFeedStore store;
  return store;
}

std::string KTFeedStore::fetchRSSFeedWithURLCompletion(const std::string& url, Completion completion,
                                                       RemoteDocumentRule::Origin origin) {
  // The open guide's domains, taken now: every redirect of this download is judged with them.
  auto rule = RemoteDocumentRule::ofOpenGuide(origin);
  if (!rule.allows(url)) {
    if (completion) completion(nullptr, invalidURLError());
    return "";
  }
  auto channel = std::make_shared<RSSChannel>();
  auto connection = KTConnection::initWithRequest(platform::URLRequest(url, kTimeoutInterval), std::move(rule));
  connection->setXmlRootObject(channel);
  connection->setCompletionBlock(
      [completion = std::move(completion)](std::shared_ptr<RSSParserDelegate> result,
                                           std::optional<platform::Error> error) {
        // A failed download brings a null result, which the cast passes on as a null channel
        // beside the error.
        if (completion) completion(std::dynamic_pointer_cast<RSSChannel>(result), std::move(error));
      });
  connection->start();
  return connection->uniqueID();
}

platform::Error KTFeedStore::invalidURLError() {
  platform::Error error;
  error.domain = kInvalidURLDomain;
  error.code = kInvalidURLCode;
  return error;
}

void KTFeedStore::stopConnectionWithID(const std::string& connectionId) {
  if (connectionId.empty()) return;
  // An ended connection has left the dictionary, so a late stop finds nothing.
  if (auto connection = KTConnection::getConnectionByID(connectionId)) connection->stop();
}

}  // namespace kestroval
