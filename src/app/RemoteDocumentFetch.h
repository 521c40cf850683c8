#pragma once
// One fetch of a document that a guide names (a feed, a KML document), walked one hop at a time under a
// RemoteDocumentRule. No hop follows a redirect by itself: the first address and every redirect's target
// are put to the rule before they are asked for, so the address judged is the address asked for, and at
// most `maxRedirects` redirects are taken. Each hop has the time-out (time without progress) and the
// body the size cap. The client hears, on the thread that started the fetch (the main thread), the final
// reply's head, its body in pieces, then its end or one failure; after cancel() it hears nothing.
// Failures are URL loading's own (time-out, refused connection, a body past the cap) and two of the
// walk's: kURLErrorRedirectRefused for a target the rule refuses or that is no address, and
// kURLErrorUnknown for more redirects than the limit.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/RemoteDocumentRule.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLResponse.h"

namespace kestroval {

class RemoteDocumentFetch : public platform::URLConnectionDelegate,
                            public std::enable_shared_from_this<RemoteDocumentFetch> {
 public:
  struct Limits {
    double timeoutSeconds = 60;
    int64_t maxBodyBytes = 0;  // 0: no cap
    int maxRedirects = 5;
  };
  struct Client {
    std::function<void(const platform::URLResponse&)> didReceiveResponse;
    std::function<void(const std::string& data)> didReceiveData;
    std::function<void()> didFinish;
    std::function<void(const platform::Error&)> didFail;
  };

  // Asks for the first address at once; none when the rule refuses it (`reason` then says why, and the
  // client hears nothing).
  static std::shared_ptr<RemoteDocumentFetch> start(const std::string& url, RemoteDocumentRule rule, Limits limits,
                                                    Client client, std::string* reason = nullptr);

  // The whole body of a 2xx reply, or none with the reason; always answered later, on the main run loop.
  using BodyCompletion = std::function<void(std::optional<std::string> body, std::string reason)>;
  static std::shared_ptr<RemoteDocumentFetch> fetchBody(const std::string& url, RemoteDocumentRule rule, Limits limits,
                                                        BodyCompletion completion);

  // The absolute address a redirect's Location leads to from the address that answered it; none when
  // either is no address.
  static std::optional<std::string> redirectTarget(const std::string& from, const std::string& location);

  void cancel();

  void connectionDidReceiveResponse(platform::URLConnection& connection, const platform::URLResponse& response) override;
  void connectionDidReceiveData(platform::URLConnection& connection, const std::string& data) override;
  void connectionDidFinishLoading(platform::URLConnection& connection) override;
  void connectionDidFailWithError(platform::URLConnection& connection, const platform::Error& error) override;

 private:
  RemoteDocumentFetch(RemoteDocumentRule rule, Limits limits, Client client);
  void ask(const std::string& address);
  void fail(platform::Error error);

  RemoteDocumentRule rule_;
  Limits limits_;
  Client client_;
  std::string address_;  // the hop being asked for
  int redirectsTaken_ = 0;
  std::shared_ptr<platform::URLConnection> connection_;
  bool ended_ = false;
};

}  // namespace kestroval
