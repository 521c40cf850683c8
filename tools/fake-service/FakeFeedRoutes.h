#pragma once
// The organiser's messages of a guide's inboxes (service API v2) and the documents of feed hosts. The
// messages are state the tests and the demo set: "messages" maps a guide's product identifier to its
// list of message records. Feeds are served under "/feeds/<name>" whatever host the request names, so a
// made-up feed host pointed at this server (an URL host alias) serves them too.
#include <string>

#include "fake-service/FakeService.h"

namespace fakeservice {

void installFeedRoutes(FakeService& service);

// Posts a message to a guide's inbox: a record with at least "id" and "inbox_id".
void addMessage(FakeService& service, const std::string& productId, const platform::Value& message);
// The document answered at "/feeds/<name>", with its status and content type.
void setFeed(FakeService& service, const std::string& name, const std::string& body, int status = 200,
             const std::string& contentType = "application/rss+xml");
// A file answered at "/feeds/<name>" as bytes (a feed's picture).
void setFeedFile(FakeService& service, const std::string& name, const std::string& bytes, const std::string& contentType);

// The demo's messages and feeds written beside its guides: <folder>/messages.json (messages by product
// identifier) and every file of <folder>/feeds/. False when the folder holds neither.
bool addFeedsFromFolder(FakeService& service, const std::string& folder);

}  // namespace fakeservice
