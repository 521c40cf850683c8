#pragma once
// A small HTTP server of ours that speaks the service API ("service/v2/"), the account API ("ua/v1/")
// and the sync API ("ua/v2/") on 127.0.0.1, on a free port (or on a Unix-domain socket), on its own threads. Tests run it in-process:
// they set its state, answer paths with canned replies, switch faults on, and read the requests it got.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace fakeservice {

struct FakeRequest {
  std::string method;
  std::string path;   // without the query, e.g. "/ua/v1/profile/"
  std::string query;  // raw text after "?", empty when none
  std::multimap<std::string, std::string> params;   // decoded query pairs
  std::multimap<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::vector<std::string> captures;  // groups of the route's pattern

  // First value, empty when absent. Header names are case-insensitive.
  std::string header(const std::string& name) const;
  bool hasHeader(const std::string& name) const;
  std::string param(const std::string& name) const;
  bool hasParam(const std::string& name) const;
  // Pairs of a form-encoded body.
  std::multimap<std::string, std::string> formFields() const;
  std::string formField(const std::string& name) const;
  // The body parsed as JSON (discarded on a parse failure).
  platform::Value json() const;
};

struct FakeReply {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::map<std::string, std::string> headers;

  static FakeReply json(const platform::Value& value, int status = 200);
  static FakeReply text(std::string body, int status = 200);
};

// A fault applies to the requests whose method (empty: any) and path match; `times` < 0 means forever.
struct FakeFault {
  std::string method;
  std::string pathPattern = ".*";  // ECMAScript regular expression over the whole path
  std::string bodyContains;        // when not empty, only requests whose body holds this text
  int status = 0;                  // answer with this status (and `body`) instead of the route
  std::string body;
  double delaySeconds = 0;         // wait before answering
  bool dropConnection = false;     // send the head, then close the connection mid-body
  bool notJSON = false;            // answer 200 with an HTML page
  // >= 0: send the head and that many bytes of the route's reply, then nothing more until the server
  // stops (a transfer that stalls mid-body).
  long stallAfterBytes = -1;
  int times = -1;

  // A fault on the paths matching the pattern, `times` times (< 0: forever).
  static FakeFault onPaths(std::string pathPattern, int times) {
    FakeFault f;
    f.pathPattern = std::move(pathPattern);
    f.times = times;
    return f;
  }
  static FakeFault dropping(std::string pathPattern, int times = -1) {
    FakeFault f = onPaths(std::move(pathPattern), times);
    f.dropConnection = true;
    return f;
  }
  static FakeFault delaying(std::string pathPattern, double seconds, int times = -1) {
    FakeFault f = onPaths(std::move(pathPattern), times);
    f.delaySeconds = seconds;
    return f;
  }
  static FakeFault stalling(std::string pathPattern, long afterBytes, int times = -1) {
    FakeFault f = onPaths(std::move(pathPattern), times);
    f.stallAfterBytes = afterBytes;
    return f;
  }
  static FakeFault failing(std::string pathPattern, int status, std::string body, int times = -1) {
    FakeFault f = onPaths(std::move(pathPattern), times);
    f.status = status;
    f.body = std::move(body);
    return f;
  }
};

class FakeService {
 public:
  using Handler = std::function<FakeReply(const FakeRequest&, FakeService&)>;

  // The largest request body the service reads: a profile picture as large as the kept store takes one,
  // with room for the multipart or JSON framing around it. A longer body is answered 413 before it is read
  // (a declared length at once, a chunked one as soon as it passes).
  static const std::size_t kMaxRequestBodyBytes;

  FakeService();
  ~FakeService();
  FakeService(const FakeService&) = delete;
  FakeService& operator=(const FakeService&) = delete;

  // How long a request's head and body may take to arrive, counted from when its connection is accepted
  // (5 s unless set); one that takes longer is answered "408 Request Timeout". A reply's writing waits as long
  // at the most for a client that takes none of it. Set before start.
  void setRequestDeadline(std::chrono::milliseconds deadline);

  // The connections the server holds now (at most 256: one accepted past them is closed at once, unread),
  // and how many it has closed so, since it was made.
  std::size_t connectionsHeld() const;
  std::size_t connectionsRefused() const;

  // Binds 127.0.0.1 on the given port (0: a free one) and serves on its own thread.
  bool start(int port = 0);
  // Serves on its own thread on a Unix-domain socket made at `socketPath` (0600), as the host `host`: no
  // port is bound. False, with the reason in `error`, when it cannot.
  bool startOnUnixSocket(const std::string& socketPath, const std::string& host, std::string* error);
  void stop();
  // The bound port; -1 when the service listens on a socket.
  int port() const;
  // "http://127.0.0.1:<port>/", or "http://<host>/" on a socket: the service host's root.
  std::string baseURL() const;

  // Requests wait, unanswered, until `ready` is set: a service whose content is still being made answers
  // once it is there. Requests whose path matches `answeredAtOnce` (a regular expression over the whole
  // path; empty: none) need nothing of it and do not wait. Set before start.
  void holdRequestsUntil(std::shared_future<void> ready, const std::string& answeredAtOnce = "");

  // Routes: the path pattern is an ECMAScript regular expression over the whole path, groups captured.
  // A later route with the same method and pattern replaces an earlier one.
  void addRoute(const std::string& method, const std::string& pathPattern, Handler handler);
  // Canned reply for an exact method and path; it comes before any route.
  void setReply(const std::string& method, const std::string& path, FakeReply reply);
  void clearReplies();

  // In-memory state shared with the routes; guarded, so read and change it through these.
  platform::Value state(const std::string& key) const;
  void setState(const std::string& key, platform::Value value);
  void updateState(const std::function<void(platform::Value& state)>& change);
  // Reads the state in place, under the lock, without copying it.
  void readState(const std::function<void(const platform::Value& state)>& read) const;

  // How large the file of kept accounts may grow (FakeAccountStore::changeWithinCap): its 16 MB cap unless
  // set lower, as a test does to fill the store with a few accounts.
  void setStoreFileLimit(std::uintmax_t bytes);
  std::uintmax_t storeFileLimit() const;

  // Session tokens the account and sync routes accept.
  void addSessionToken(const std::string& token);
  void removeSessionToken(const std::string& token);
  bool isValidSessionToken(const std::string& token) const;
  std::size_t sessionTokenCount() const;

  // Called with each request once its reply is made and before the reply leaves (on the server's threads,
  // outside the service's lock): whatever must outlast the run is written before the client hears of it.
  void setReplyObserver(std::function<void(const FakeRequest&)> observer);

  void addFault(FakeFault fault);
  void clearFaults();
  // How many requests a fault has hit since the service was made.
  size_t faultsFired() const;

  std::vector<FakeRequest> requests() const;
  std::vector<FakeRequest> requestsTo(const std::string& method, const std::string& path) const;
  size_t requestCount() const;
  // What the log keeps of its requests besides their bodies (texts, with an allowance for each entry), in
  // bytes as it counts them against its budget of 16 MB.
  size_t requestLogHeadBytes() const;
  void clearRequests();

  // Milliseconds since 1970 of the service's clock (its own time stamps in sync replies).
  int64_t serverTimeMillis() const;
  void setServerTimeMillis(std::optional<int64_t> fixed);

 private:
  void configureServer();
  void serveOnThread();

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Installs the routes of the three APIs that the fake service answers by default.
void installDefaultRoutes(FakeService& service);
// The devices whose push subscription the service holds at most (the one saved longest ago gives way).
inline constexpr std::size_t kMaxPushSubscriptions = 256;

}  // namespace fakeservice
