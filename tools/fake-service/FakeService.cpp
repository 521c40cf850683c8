#include "fake-service/FakeService.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <thread>

#include "fake-service/FakeAccountStore.h"
#include "fake-service/FakeHTTPServer.h"

namespace fakeservice {

namespace {

std::string lower(std::string s) {
  for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

template <typename Map>
std::string firstOf(const Map& map, const std::string& key) {
  auto it = map.find(key);
  return it == map.end() ? std::string() : it->second;
}

std::multimap<std::string, std::string> parseForm(const std::string& text) {
  std::multimap<std::string, std::string> out;
  httplib::Params params;
  httplib::detail::parse_query_text(text, params);
  for (auto& [k, v] : params) out.emplace(k, v);
  return out;
}

constexpr size_t kLoggedRequests = 100000;
constexpr size_t kLoggedBodyBytes = size_t{64} << 20;
// Everything else a logged request keeps: its method, path, query, parameters and header fields.
constexpr size_t kLoggedHeadBytes = size_t{16} << 20;

// What a logged request holds besides its body: its texts, with an allowance for each map node and text
// buffer around them.
size_t loggedHeadBytes(const FakeRequest& request) {
  constexpr size_t kEntryAllowance = 128;
  size_t bytes = sizeof(FakeRequest) + request.method.size() + request.path.size() + request.query.size();
  for (const auto* pairs : {&request.params, &request.headers}) {
    for (const auto& [name, value] : *pairs) bytes += kEntryAllowance + name.size() + value.size();
  }
  for (const auto& capture : request.captures) bytes += kEntryAllowance + capture.size();
  return bytes;
}

constexpr const char* kHiddenContentType = "X-Fake-Service-Content-Type";

// Room around a picture for the multipart boundaries, the part headers and the form's other fields.
constexpr std::size_t kBodyFramingBytes = std::size_t{64} << 10;

// The methods the service has routes for (HEAD through GET's). httplib reads the body of any other that may
// carry one (PRI) whole into memory, chunked without a limit, before it answers.
bool isServedMethod(const std::string& method) {
  for (const char* served : {"GET", "HEAD", "OPTIONS", "POST", "PUT", "PATCH", "DELETE"})
    if (method == served) return true;
  return false;
}

void refuse(httplib::Response& res, int status, const char* message) {
  res.status = status;
  res.set_content(nlohmann::json{{"code", status}, {"message", message}}.dump(), "application/json");
}

// Answers a request that must not be read (its method has no route, or it declares a body past the cap, or a
// length that is no number) from its head alone, before any of its body is read; false for one to serve.
// httplib's own payload limit would read the refused body to its end first, and waits on a client that
// never sends it.
bool refusedFromItsHead(const httplib::Request& req, httplib::Response& res) {
  if (!isServedMethod(req.method)) {
    refuse(res, 405, "Method not allowed");
    return true;
  }
  if (!req.has_header("Content-Length")) return false;
  const std::string declared = req.get_header_value("Content-Length");
  std::uintmax_t length = 0;
  const auto [end, error] = std::from_chars(declared.data(), declared.data() + declared.size(), length);
  if (error == std::errc::result_out_of_range || (error == std::errc() && length > FakeService::kMaxRequestBodyBytes)) {
    refuse(res, 413, "Request body too large");
    return true;
  }
  if (error != std::errc() || end != declared.data() + declared.size()) {
    refuse(res, 400, "Bad Content-Length");
    return true;
  }
  return false;
}

struct Route {
  std::string method;
  std::string pattern;
  std::regex regex;
  FakeService::Handler handler;
};

}  // namespace

std::string FakeRequest::header(const std::string& name) const { return firstOf(headers, lower(name)); }
bool FakeRequest::hasHeader(const std::string& name) const { return headers.count(lower(name)) > 0; }
std::string FakeRequest::param(const std::string& name) const { return firstOf(params, name); }
bool FakeRequest::hasParam(const std::string& name) const { return params.count(name) > 0; }
std::multimap<std::string, std::string> FakeRequest::formFields() const { return parseForm(body); }
std::string FakeRequest::formField(const std::string& name) const { return firstOf(formFields(), name); }
platform::Value FakeRequest::json() const { return platform::Value::parse(body, nullptr, false); }

FakeReply FakeReply::json(const platform::Value& value, int status) {
  FakeReply reply;
  reply.status = status;
  reply.body = value.dump();
  return reply;
}

FakeReply FakeReply::text(std::string body, int status) {
  FakeReply reply;
  reply.status = status;
  reply.body = std::move(body);
  reply.contentType = "text/plain; charset=utf-8";
  return reply;
}

struct FakeService::Impl {
  FakeHTTPServer server;
  std::thread thread;
  int port = 0;
  std::string host;  // the host named in baseURL() when serving on a socket
  bool running = false;

  mutable std::mutex mutex;
  std::vector<Route> routes;
  std::map<std::pair<std::string, std::string>, FakeReply> replies;
  platform::Value state = platform::Value::object();
  std::vector<std::string> sessions;
  std::atomic<std::uintmax_t> storeFileLimit{FakeAccountStore::kMaxFileBytes};
  std::vector<FakeFault> faults;
  std::shared_future<void> ready;  // set before the server starts; read by its threads
  std::optional<std::regex> answeredAtOnce;  // paths that do not wait for `ready`
  size_t faultsFired = 0;
  std::deque<FakeRequest> requests;
  size_t forgottenRequests = 0;  // the oldest, dropped from the log
  size_t loggedBodyBytes = 0;
  size_t loggedHeads = 0;      // bytes of everything but the bodies, as loggedHeadBytes counts them
  size_t firstLoggedBody = 0;  // requests before this one have had their bodies dropped

  // The log is for tests to read; a demo service runs as long as the application, and any process on the
  // machine may send it requests, so the log keeps the newest requests only, within a budget for their
  // bodies (older bodies are dropped first) and one for the rest of them (older requests are forgotten).
  void log(const FakeRequest& request) {
    requests.push_back(request);
    loggedBodyBytes += request.body.size();
    loggedHeads += loggedHeadBytes(request);
    while (!requests.empty() && (requests.size() > kLoggedRequests || loggedHeads > kLoggedHeadBytes)) {
      loggedBodyBytes -= requests.front().body.size();
      loggedHeads -= loggedHeadBytes(requests.front());
      requests.pop_front();
      ++forgottenRequests;
      if (firstLoggedBody > 0) --firstLoggedBody;
    }
    while (loggedBodyBytes > kLoggedBodyBytes && firstLoggedBody < requests.size()) {
      auto& oldest = requests[firstLoggedBody++];
      loggedBodyBytes -= oldest.body.size();
      std::string().swap(oldest.body);
    }
  }
  std::optional<int64_t> fixedTime;
  std::function<void(const FakeRequest&)> replyObserver;

  std::mutex stopMutex;
  std::condition_variable stopSignal;
  bool stopping = false;

  // Waits the fault's delay, cut short when the server stops.
  void pause(double seconds) {
    std::unique_lock lock(stopMutex);
    stopSignal.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping; });
  }

  std::optional<FakeFault> takeFault(const FakeRequest& request) {
    std::lock_guard lock(mutex);
    for (auto it = faults.begin(); it != faults.end(); ++it) {
      if (!it->method.empty() && it->method != request.method) continue;
      if (!std::regex_match(request.path, std::regex(it->pathPattern))) continue;
      if (!it->bodyContains.empty() && request.body.find(it->bodyContains) == std::string::npos) continue;
      FakeFault fault = *it;
      ++faultsFired;
      if (it->times > 0 && --it->times == 0) faults.erase(it);
      return fault;
    }
    return std::nullopt;
  }

  FakeReply route(FakeRequest& request, FakeService& service) {
    Handler handler;
    {
      std::lock_guard lock(mutex);
      auto canned = replies.find({request.method, request.path});
      if (canned != replies.end()) return canned->second;
      for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
        std::smatch match;
        if (it->method != request.method || !std::regex_match(request.path, match, it->regex)) continue;
        for (size_t i = 1; i < match.size(); ++i) request.captures.push_back(match[i].str());
        handler = it->handler;
        break;
      }
    }
    if (!handler) return FakeReply::json({{"code", 404}, {"message", "Not found"}}, 404);
    return handler(request, service);
  }

  void serve(const httplib::Request& req, httplib::Response& res, std::string body, FakeService& service) {
    if (ready.valid() && !(answeredAtOnce && std::regex_match(req.path, *answeredAtOnce))) ready.wait();
    FakeRequest request;
    request.method = req.method;
    request.path = req.path;
    size_t q = req.target.find('?');
    if (q != std::string::npos) request.query = req.target.substr(q + 1);
    for (auto& [k, v] : req.params) request.params.emplace(k, v);
    for (auto& [k, v] : req.headers) {
      if (k == kHiddenContentType) continue;
      request.headers.emplace(lower(k), v);
    }
    if (req.has_header(kHiddenContentType)) {
      request.headers.erase("content-type");
      request.headers.emplace("content-type", req.get_header_value(kHiddenContentType));
    }
    request.body = std::move(body);
    {
      std::lock_guard lock(mutex);
      log(request);
    }

    std::optional<FakeFault> fault = takeFault(request);
    if (fault && fault->delaySeconds > 0) pause(fault->delaySeconds);
    if (fault && fault->dropConnection) {
      // The head promises a body that never comes: the client sees the connection lost mid-reply.
      res.status = 200;
      res.set_content_provider(
          1024, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
      return;
    }
    FakeReply reply;
    if (fault && fault->status != 0) {
      reply.status = fault->status;
      reply.body = fault->body;
    } else if (fault && fault->notJSON) {
      reply = FakeReply::text("<html><body>Service unavailable</body></html>", 200);
      reply.contentType = "text/html";
    } else {
      reply = route(request, service);
    }
    std::function<void(const FakeRequest&)> observer;
    {
      std::lock_guard lock(mutex);
      observer = replyObserver;
    }
    if (observer) observer(request);
    res.status = reply.status;
    for (auto& [k, v] : reply.headers) res.set_header(k.c_str(), v);
    if (fault && fault->stallAfterBytes >= 0) {
      size_t sent = std::min(reply.body.size(), size_t(fault->stallAfterBytes));
      res.set_content_provider(reply.body.size(), reply.contentType.c_str(),
                               [this, body = reply.body, sent](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset < sent) return sink.write(body.data() + offset, sent - offset);
                                 pause(24 * 3600);
                                 return false;
                               });
      return;
    }
    res.set_content(reply.body, reply.contentType.c_str());
  }
};

const std::size_t FakeService::kMaxRequestBodyBytes = FakeAccountStore::kMaxFileBytes + kBodyFramingBytes;

FakeService::FakeService() : impl_(std::make_unique<Impl>()) { installDefaultRoutes(*this); }

FakeService::~FakeService() { stop(); }

bool FakeService::start(int port) {
  if (impl_->running) return true;
  configureServer();
  auto& server = impl_->server;
  if (port == 0) {
    impl_->port = server.bind_to_any_port("127.0.0.1");
  } else {
    impl_->port = server.bind_to_port("127.0.0.1", port) ? port : -1;
  }
  if (impl_->port <= 0) return false;
  impl_->host.clear();
  serveOnThread();
  return true;
}

bool FakeService::startOnUnixSocket(const std::string& socketPath, const std::string& host, std::string* error) {
  if (impl_->running) return true;
  configureServer();
  if (!impl_->server.bindToUnixSocket(socketPath, error)) return false;
  impl_->port = -1;
  impl_->host = host;
  serveOnThread();
  return true;
}

void FakeService::configureServer() {
  auto& server = impl_->server;
  auto plain = [this](const httplib::Request& req, httplib::Response& res) {
    impl_->serve(req, res, req.body, *this);
  };
  auto withBody = [this](const httplib::Request& req, httplib::Response& res,
                         const httplib::ContentReader& reader) {
    std::string body;
    bool tooLong = false;
    // A chunked or compressed body is counted as it comes: its head declares no length to refuse it by.
    const bool whole = reader([&](const char* data, size_t length) {
      tooLong = length > kMaxRequestBodyBytes - body.size();
      if (!tooLong) body.append(data, length);
      return !tooLong;
    });
    if (tooLong) return refuse(res, 413, "Request body too large");
    // A body cut short is not served as if it were all there.
    if (!whole) return refuse(res, 400, "Incomplete request body");
    impl_->serve(req, res, std::move(body), *this);
  };
  // Runs once the head is read, before the body: a request that must not be read is answered here. And the
  // server would parse multipart bodies into parts; tests compare them byte for byte, so the content type is
  // hidden from it before the body is read and given back to the recorded request.
  server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    if (refusedFromItsHead(req, res)) return httplib::Server::HandlerResponse::Handled;
    auto& mutableRequest = const_cast<httplib::Request&>(req);
    auto it = mutableRequest.headers.find("Content-Type");
    if (it != mutableRequest.headers.end() && it->second.rfind("multipart/", 0) == 0) {
      mutableRequest.headers.emplace(kHiddenContentType, it->second);
      it->second = "application/octet-stream";
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // A client that asks before it sends its body hears the refusal instead of "100 Continue".
  server.set_expect_100_continue_handler(
      [](const httplib::Request& req, httplib::Response& res) { return refusedFromItsHead(req, res) ? res.status : 100; });
  // httplib's own limit, behind the checks above: it goes by a declared length only.
  server.set_payload_max_length(kMaxRequestBodyBytes);
  server.Get(".*", plain);
  server.Options(".*", plain);
  server.Post(".*", withBody);
  server.Put(".*", withBody);
  server.Patch(".*", withBody);
  server.Delete(".*", withBody);
  // A request whose body did not come in time hears so, not that it was cut short.
  server.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
    if (!FakeHTTPServer::servedRequestTimedOut()) return httplib::Server::HandlerResponse::Unhandled;
    refuse(res, 408, "Request not received in time");
    return httplib::Server::HandlerResponse::Handled;
  }));
  // Small replies leave at once instead of waiting for the client's delayed acknowledgement.
  server.set_tcp_nodelay(true);
}

void FakeService::serveOnThread() {
  {
    std::lock_guard lock(impl_->stopMutex);
    impl_->stopping = false;
  }
  impl_->thread = std::thread([this] { impl_->server.serveAfterBind(); });
  // stop() before the accept loop runs would leave it running for ever: wait until it does.
  while (!impl_->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  impl_->running = true;
}

void FakeService::stop() {
  if (!impl_->running) return;
  {
    std::lock_guard lock(impl_->stopMutex);
    impl_->stopping = true;
  }
  impl_->stopSignal.notify_all();
  impl_->server.stopServing();
  if (impl_->thread.joinable()) impl_->thread.join();
  impl_->running = false;
}

int FakeService::port() const { return impl_->port; }

void FakeService::setRequestDeadline(std::chrono::milliseconds deadline) { impl_->server.setRequestDeadline(deadline); }

std::size_t FakeService::connectionsHeld() const { return impl_->server.connectionsHeld(); }

std::size_t FakeService::connectionsRefused() const { return impl_->server.connectionsRefused(); }

std::string FakeService::baseURL() const {
  if (!impl_->host.empty()) return "http://" + impl_->host + "/";
  return "http://127.0.0.1:" + std::to_string(impl_->port) + "/";
}

void FakeService::addRoute(const std::string& method, const std::string& pathPattern, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  std::erase_if(impl_->routes, [&](const Route& r) { return r.method == method && r.pattern == pathPattern; });
  impl_->routes.push_back(Route{method, pathPattern, std::regex(pathPattern), std::move(handler)});
}

void FakeService::setReply(const std::string& method, const std::string& path, FakeReply reply) {
  std::lock_guard lock(impl_->mutex);
  impl_->replies[{method, path}] = std::move(reply);
}

void FakeService::clearReplies() {
  std::lock_guard lock(impl_->mutex);
  impl_->replies.clear();
}

platform::Value FakeService::state(const std::string& key) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->state.contains(key) ? impl_->state[key] : platform::Value();
}

void FakeService::setState(const std::string& key, platform::Value value) {
  std::lock_guard lock(impl_->mutex);
  impl_->state[key] = std::move(value);
}

void FakeService::updateState(const std::function<void(platform::Value&)>& change) {
  std::lock_guard lock(impl_->mutex);
  change(impl_->state);
}

void FakeService::readState(const std::function<void(const platform::Value&)>& read) const {
  std::lock_guard lock(impl_->mutex);
  read(impl_->state);
}

void FakeService::addSessionToken(const std::string& token) {
  std::lock_guard lock(impl_->mutex);
  impl_->sessions.push_back(token);
}

void FakeService::removeSessionToken(const std::string& token) {
  std::lock_guard lock(impl_->mutex);
  std::erase(impl_->sessions, token);
}

std::size_t FakeService::sessionTokenCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->sessions.size();
}

void FakeService::setStoreFileLimit(std::uintmax_t bytes) {
  impl_->storeFileLimit = std::min<std::uintmax_t>(bytes, FakeAccountStore::kMaxFileBytes);
}

std::uintmax_t FakeService::storeFileLimit() const { return impl_->storeFileLimit; }

bool FakeService::isValidSessionToken(const std::string& token) const {
  std::lock_guard lock(impl_->mutex);
  return !token.empty() && std::find(impl_->sessions.begin(), impl_->sessions.end(), token) != impl_->sessions.end();
}

void FakeService::holdRequestsUntil(std::shared_future<void> ready, const std::string& answeredAtOnce) {
  impl_->ready = std::move(ready);
  impl_->answeredAtOnce.reset();
  if (!answeredAtOnce.empty()) impl_->answeredAtOnce.emplace(answeredAtOnce);
}

void FakeService::setReplyObserver(std::function<void(const FakeRequest&)> observer) {
  std::lock_guard lock(impl_->mutex);
  impl_->replyObserver = std::move(observer);
}

void FakeService::addFault(FakeFault fault) {
  std::lock_guard lock(impl_->mutex);
  impl_->faults.push_back(std::move(fault));
}

void FakeService::clearFaults() {
  std::lock_guard lock(impl_->mutex);
  impl_->faults.clear();
}

size_t FakeService::faultsFired() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->faultsFired;
}

std::vector<FakeRequest> FakeService::requests() const {
  std::lock_guard lock(impl_->mutex);
  return {impl_->requests.begin(), impl_->requests.end()};
}

std::vector<FakeRequest> FakeService::requestsTo(const std::string& method, const std::string& path) const {
  std::lock_guard lock(impl_->mutex);
  std::vector<FakeRequest> out;
  for (const auto& r : impl_->requests) {
    if (r.method == method && r.path == path) out.push_back(r);
  }
  return out;
}

size_t FakeService::requestCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->forgottenRequests + impl_->requests.size();
}

size_t FakeService::requestLogHeadBytes() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->loggedHeads;
}

void FakeService::clearRequests() {
  std::lock_guard lock(impl_->mutex);
  impl_->requests.clear();
  impl_->forgottenRequests = 0;
  impl_->loggedBodyBytes = 0;
  impl_->loggedHeads = 0;
  impl_->firstLoggedBody = 0;
}

int64_t FakeService::serverTimeMillis() const {
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->fixedTime) return *impl_->fixedTime;
  }
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void FakeService::setServerTimeMillis(std::optional<int64_t> fixed) {
  std::lock_guard lock(impl_->mutex);
  impl_->fixedTime = fixed;
}

}  // namespace fakeservice
