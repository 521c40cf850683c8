/*
 * Downloads a document as a chain of single-hop requests, with redirects followed by hand. start
 * puts the first address to the rule and calls ask, which opens a connection with this object as
 * its delegate; a redirect leads back to ask once the rule allows the new address, and other
 * replies go to the client. ended_ is the shared switch: finishing, failing or cancelling sets it,
 * and later connection events are then dropped. fetchBody sits on top and gathers the pieces into
 * one string.
 */
#include "app/RemoteDocumentFetch.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLRequest.h"

namespace kestroval {

namespace {

platform::Error walkError(int code, std::string text) {
  platform::Error error;
  error.domain = platform::kURLErrorDomain;
  error.code = code;
  error.localizedDescription = std::move(text);
  return error;
}

}  // namespace

RemoteDocumentFetch::RemoteDocumentFetch(RemoteDocumentRule rule, Limits limits, Client client)
    : rule_(std::move(rule)), limits_(limits), client_(std::move(client)) {}

std::shared_ptr<RemoteDocumentFetch> RemoteDocumentFetch::start(const std::string& url, RemoteDocumentRule rule,
                                                                Limits limits, Client client, std::string* reason) {
  if (!rule.allows(url, reason)) return nullptr;
  // The object must be owned by a shared_ptr before ask runs, because ask calls shared_from_this;
  // the constructor therefore cannot start the request itself.
  std::shared_ptr<RemoteDocumentFetch> fetch(new RemoteDocumentFetch(std::move(rule), limits, std::move(client)));
  fetch->ask(url);
  return fetch;
}

std::shared_ptr<RemoteDocumentFetch> RemoteDocumentFetch::fetchBody(const std::string& url, RemoteDocumentRule rule,
                                                                    Limits limits, BodyCompletion completion) {
  struct Collected {
    std::string body;
    int status = 0;
    BodyCompletion completion;
    // Runs the completion at most once: it is moved out and cleared before the call, so a second
    // answer finds nothing to run.
    void answer(std::optional<std::string> result, std::string reason) {
      if (!completion) return;
      auto done = std::move(completion);
      completion = nullptr;
      done(std::move(result), std::move(reason));
    }
  };
  auto collected = std::make_shared<Collected>();
  collected->completion = std::move(completion);
  Client client;
  // Redirects are not reported to the client, so this is the final reply's status, which didFinish
  // judges: 204 gives a body, though an empty one, while 404 gives none and the reason "status
  // 404".
  client.didReceiveResponse = [collected](const platform::URLResponse& response) { collected->status = response.statusCode; };
  client.didReceiveData = [collected](const std::string& data) { collected->body += data; };
  client.didFinish = [collected] {
    if (collected->status < 200 || collected->status >= 300) {
      collected->answer(std::nullopt, "status " + std::to_string(collected->status));
    } else {
      collected->answer(std::move(collected->body), "");
    }
  };
  client.didFail = [collected](const platform::Error& error) { collected->answer(std::nullopt, error.localizedDescription); };
  std::string reason;
  auto fetch = start(url, std::move(rule), limits, std::move(client), &reason);
  if (!fetch) {
    // start leaves the client silent when the rule refuses, so the refusal is reported from here,
    // queued so that the completion does not run inside this call.
    platform::dispatchMain([collected, reason] { collected->answer(std::nullopt, reason); });
  }
  return fetch;
}

std::optional<std::string> RemoteDocumentFetch::redirectTarget(const std::string& from, const std::string& location) {
  platform::URL base(from);
  if (!base.isValid() || location.empty()) return std::nullopt;
  platform::URL target(location, base);
  if (!target.isValid()) return std::nullopt;
  return target.absoluteString();
}

void RemoteDocumentFetch::ask(const std::string& address) {
  address_ = address;
  platform::URLRequest request(address, limits_.timeoutSeconds);
  // If the connection followed redirects itself, it would reach targets that the rule never
  // judged.
  request.setFollowsRedirects(false);
  if (limits_.maxBodyBytes > 0) request.setMaxBodyBytes(limits_.maxBodyBytes);
  connection_ = platform::URLConnection::connectionWithRequest(request, shared_from_this());
}

void RemoteDocumentFetch::cancel() {
  ended_ = true;
  if (connection_) connection_->cancel();
  connection_.reset();
  client_ = Client{};
}

void RemoteDocumentFetch::fail(platform::Error error) {
  if (ended_) return;
  // Taken out first, because cancel empties client_ and the failure would otherwise have nobody to
  // go to.
  auto failed = std::move(client_.didFail);
  cancel();
  if (failed) failed(error);
}

void RemoteDocumentFetch::connectionDidReceiveResponse(platform::URLConnection&, const platform::URLResponse& response) {
  if (ended_) return;
  if (!response.isRedirect()) {
    if (client_.didReceiveResponse) client_.didReceiveResponse(response);
    return;
  }
  // The redirect's own body is not read: the next hop is judged before anything more is asked for.
  if (connection_) connection_->cancel();
  connection_.reset();
  // With a limit of 5, five redirects pass and the sixth fails; a limit of 0 fails the first.
  if (redirectsTaken_ >= limits_.maxRedirects) {
    return fail(walkError(platform::kURLErrorUnknown, "too many redirects from " + address_));
  }
  auto target = redirectTarget(address_, response.valueForHTTPHeaderField("Location"));
  if (!target) return fail(walkError(platform::kURLErrorRedirectRefused, "redirect refused: no address"));
  std::string why;
  if (!rule_.allows(*target, &why)) {
    return fail(walkError(platform::kURLErrorRedirectRefused, "redirect refused: " + why + ": " + *target));
  }
  ++redirectsTaken_;
  ask(*target);
}

void RemoteDocumentFetch::connectionDidReceiveData(platform::URLConnection&, const std::string& data) {
  if (!ended_ && client_.didReceiveData) client_.didReceiveData(data);
}

void RemoteDocumentFetch::connectionDidFinishLoading(platform::URLConnection&) {
  if (ended_) return;
  auto finished = std::move(client_.didFinish);
  // The state is closed before the callback runs, so a cancel() from inside it changes nothing for
  // the client.
  ended_ = true;
  connection_.reset();
  client_ = Client{};
  if (finished) finished();
}

void RemoteDocumentFetch::connectionDidFailWithError(platform::URLConnection&, const platform::Error& error) {
  fail(error);
}

}  // namespace kestroval
