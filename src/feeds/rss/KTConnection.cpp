/*
 * Carries one feed request from download to parsed root object and reports the outcome through a
 * completion. start() enters the connection in the dictionary and gives the fetch four callbacks;
 * the body gathers in container_ and is parsed only once it has all arrived. Reported outcomes go
 * through finish(), where ended_ lets just the first one of a run pass. The completion has to be
 * set before start(), because a refused address reaches finish() before start() returns.
 */
#include "feeds/rss/KTConnection.h"

#include <map>

#include "app/RemoteDocumentFetch.h"
#include "feeds/rss/KTFeedStore.h"
#include "feeds/rss/RSSParserDelegate.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedSlot.h"
#include "platform/foundation/Text.h"

namespace kestroval {

namespace {

std::map<std::string, std::shared_ptr<KTConnection>>& sharedConnectionDict() {
  static std::map<std::string, std::shared_ptr<KTConnection>> dict;
  return dict;
}

// Can release the last reference and so destroy the connection, which is why stop() and finish()
// first hold it in self.
void dropConnection(const std::string& connectionId) { sharedConnectionDict().erase(connectionId); }

// Downloads left running by one test's screens do not reach the next.
[[maybe_unused]] const bool kConnectionsReset =
    (platform::addSharedObjectReset(&kConnectionsReset, [] { sharedConnectionDict().clear(); }), true);

platform::Error connectionError(int code) {
  platform::Error error;
  error.domain = KTConnection::kErrorDomain;
  error.code = code;
  return error;
}

}  // namespace

// The constructor is private, so make_shared cannot reach it; a shared_ptr has to own the object
// because start() calls shared_from_this().
std::shared_ptr<KTConnection> KTConnection::initWithRequest(const platform::URLRequest& request, RemoteDocumentRule rule) {
  return std::shared_ptr<KTConnection>(new KTConnection(request, std::move(rule)));
}

KTConnection::KTConnection(platform::URLRequest request, RemoteDocumentRule rule)
    : request_(std::move(request)), rule_(std::move(rule)), uniqueID_(createConnectionID()) {}

// A connection let go of while it runs (the dictionary cleared) asks for nothing more.
KTConnection::~KTConnection() { cancelDownload(); }

std::string KTConnection::createConnectionID() { return platform::newUUIDString(); }

std::shared_ptr<KTConnection> KTConnection::getConnectionByID(const std::string& connectionId) {
  auto& dict = sharedConnectionDict();
  auto it = dict.find(connectionId);
  return it == dict.end() ? nullptr : it->second;
}

size_t KTConnection::runningCount() { return sharedConnectionDict().size(); }

void KTConnection::start() {
  container_.clear();
  ended_ = false;
  sharedConnectionDict()[uniqueID_] = shared_from_this();
  // Held weakly by the callbacks: a strong pointer could let the connection and the fetch it owns
  // keep each other alive.
  std::weak_ptr<KTConnection> weak = shared_from_this();
  RemoteDocumentFetch::Client client;
  client.didReceiveResponse = [weak](const platform::URLResponse& response) {
    if (auto self = weak.lock()) self->connectionDidReceiveResponse(response);
  };
  client.didReceiveData = [weak](const std::string& data) {
    if (auto self = weak.lock()) self->connectionDidReceiveData(data);
  };
  client.didFinish = [weak] {
    if (auto self = weak.lock()) self->connectionDidFinishLoading();
  };
  client.didFail = [weak](const platform::Error& error) {
    if (auto self = weak.lock()) self->connectionDidFailWithError(error);
  };
  std::string reason;
  internalConnection_ = RemoteDocumentFetch::start(request_.url(), rule_,
                                                   {request_.timeoutInterval(), kMaxBodyBytes, kMaxRedirects},
                                                   std::move(client), &reason);
  if (!internalConnection_) {
    KT_LOG("KTConnection - an address the guide does not allow (" + reason + "): " + request_.url());
    finish(nullptr, KTFeedStore::invalidURLError());
  }
}

void KTConnection::cancelDownload() {
  if (internalConnection_) internalConnection_->cancel();
  internalConnection_.reset();
}

void KTConnection::stop() {
  auto self = shared_from_this();
  // Set before the cancel, so that a callback arriving during it finds the connection ended and
  // reports nothing.
  ended_ = true;
  cancelDownload();
  completionBlock_ = nullptr;
  dropConnection(uniqueID_);
}

void KTConnection::finish(std::shared_ptr<RSSParserDelegate> result, std::optional<platform::Error> error) {
  // Keeps the connection alive until the completion returns, since dropConnection() may let go of
  // the last other reference.
  auto self = shared_from_this();
  if (ended_) return;
  ended_ = true;
  internalConnection_.reset();
  container_.clear();
  container_.shrink_to_fit();
  // Moved to a local and run last, so the completion meets a connection that is already over: out
  // of the dictionary, with its body released and no block left to run twice.
  auto completion = std::move(completionBlock_);
  completionBlock_ = nullptr;
  dropConnection(uniqueID_);
  if (completion) completion(std::move(result), std::move(error));
}

void KTConnection::connectionDidReceiveResponse(const platform::URLResponse& response) {
  // An HTTP error status carries an error page, never the feed.
  if (response.statusCode != 0 && (response.statusCode < 200 || response.statusCode >= 300)) {
    KT_LOG("KTConnection - HTTP " + std::to_string(response.statusCode) + " for " + request_.url());
    // finish() only lets go of the fetch, so the transfer is cancelled here first. Statuses 0 and
    // 204 pass the test above; 304 and 404 end here.
    cancelDownload();
    finish(nullptr, connectionError(kUnreadableCode));
  }
}

void KTConnection::connectionDidReceiveData(const std::string& data) {
  if (ended_) return;
  container_ += data;
}

void KTConnection::connectionDidFinishLoading() {
  if (ended_) return;
  // Without a root object nothing is parsed and the outcome is the same error as for an unreadable
  // document. A root that a failed parse filled in part is not handed on.
  auto root = xmlRootObject_;
  const bool parsed = root && parseFeedDocument(container_, root);
  if (parsed) {
    finish(root, std::nullopt);
  } else {
    finish(nullptr, connectionError(kUnreadableCode));
  }
}

// Sorts failures by domain and code: a refused redirect gives the store's 102, a body over 32 *
// 1024 * 1024 = 33,554,432 bytes gives 100, and other failures give 101.
void KTConnection::connectionDidFailWithError(const platform::Error& error) {
  if (ended_) return;
  if (error.domain == platform::kURLErrorDomain && error.code == platform::kURLErrorRedirectRefused) {
    KT_LOG("KTConnection - a redirect the guide does not allow: " + error.localizedDescription);
    finish(nullptr, KTFeedStore::invalidURLError());
    return;
  }
  if (error.domain == platform::kURLErrorDomain && error.code == platform::kURLErrorDataLengthExceedsMaximum) {
    KT_LOG("KTConnection - feed larger than the limit: " + request_.url());
    finish(nullptr, connectionError(kUnreadableCode));
    return;
  }
  finish(nullptr, connectionError(kNetworkFailureCode));
}

}  // namespace kestroval
