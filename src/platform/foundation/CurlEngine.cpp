#include "platform/foundation/CurlEngine.h"
#include "platform/foundation/ResponseHeaderBlock.h"
#include "platform/foundation/URLHostAliases.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::detail {

namespace {

constexpr size_t kIdleHandlesKept = 4;
constexpr int kMaxRedirects = 10;

struct Transfer {
  uint64_t id = 0;
  URLRequest request;
  TransferHandlers handlers;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  curl_slist* connectTo = nullptr;  // host aliases in force when the transfer began
  ResponseHeaderBlock pending;  // headers of the reply being read
  int64_t received = 0;         // body bytes so far
  // Why the transfer was stopped from one of its callbacks (a body past its cap): reported instead of
  // libcurl's own error for the stop.
  std::optional<Error> stoppedWith;
  bool responseSent = false;
  bool heardThisTurn = false;  // a handler ran since the engine's turn began
  int64_t lastUploadReported = -1;
  // The request's time-out counts time without progress (connecting, sending or receiving).
  std::chrono::steady_clock::duration timeout{};
  std::chrono::steady_clock::time_point lastProgress;
  curl_off_t lastDownloaded = 0;
  curl_off_t lastUploaded = 0;
  std::shared_ptr<std::atomic<bool>> cancelled;
  CURLM* multi = nullptr;                 // set while the easy handle may be in it
  std::vector<CURL*>* idleHandles = nullptr;  // where the easy handle goes back for the next transfer

  ~Transfer() {
    if (easy) {
      if (multi) curl_multi_remove_handle(multi, easy);
      if (idleHandles && idleHandles->size() < kIdleHandlesKept) {
        // A fresh easy handle allocates its buffers anew, and small transfers come one after another:
        // a reset handle keeps them and forgets every option of the transfer before.
        curl_easy_reset(easy);
        idleHandles->push_back(easy);
      } else {
        curl_easy_cleanup(easy);
      }
    }
    if (headerList) curl_slist_free_all(headerList);
    if (connectTo) curl_slist_free_all(connectTo);
  }
};

Error tooLargeError() {
  return Error{kURLErrorDomain, kURLErrorDataLengthExceedsMaximum, "The reply is larger than this request accepts.", 0, {}};
}

Error errorFromCurl(CURLcode code, const char* detail) {
  int mapped = kURLErrorUnknown;
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT: mapped = kURLErrorTimedOut; break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: mapped = kURLErrorCannotFindHost; break;
    case CURLE_COULDNT_CONNECT: mapped = kURLErrorCannotConnectToHost; break;
    case CURLE_URL_MALFORMAT: mapped = kURLErrorBadURL; break;
    case CURLE_UNSUPPORTED_PROTOCOL: mapped = kURLErrorUnsupportedURL; break;
    case CURLE_PEER_FAILED_VERIFICATION: mapped = kURLErrorServerCertificateUntrusted; break;
    case CURLE_SSL_CONNECT_ERROR: mapped = kURLErrorSecureConnectionFailed; break;
    case CURLE_WRITE_ERROR: mapped = kURLErrorCannotWriteToFile; break;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING: mapped = kURLErrorNetworkConnectionLost; break;
    case CURLE_WEIRD_SERVER_REPLY: mapped = kURLErrorBadServerResponse; break;
    default: break;
  }
  std::string text = curl_easy_strerror(code);
  if (detail && *detail) text += std::string(": ") + detail;
  return Error{kURLErrorDomain, mapped, text, 0, {}};
}

}  // namespace

struct CurlEngine::Impl {
  std::mutex mutex;
  std::deque<std::unique_ptr<Transfer>> toAdd;
  std::deque<std::pair<uint64_t, std::function<void()>>> toCancel;
  std::map<uint64_t, std::unique_ptr<Transfer>> running;
  std::map<uint64_t, std::shared_ptr<std::atomic<bool>>> cancelFlags;
  uint64_t nextId = 1;
  CURLM* multi = nullptr;
  std::vector<CURL*> idleHandles;  // the engine thread's only
  // Transfers that ended lately without a new one added since, and until when to watch for those.
  int followUpsOwed = 0;
  std::chrono::steady_clock::time_point followUpUntil;
  std::atomic<bool> stopping{false};
  // Set with every add or cancel, cleared when the engine takes them.
  std::atomic<bool> commandsWaiting{false};
  std::thread thread;

  static size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t length = size * count;
    if (t->cancelled->load()) return 0;
    t->lastProgress = std::chrono::steady_clock::now();
    if (t->pending.addLine(std::string_view(data, length)) != ResponseHeaderBlock::Line::Ended) return length;
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    // A redirect that libcurl follows is no reply of the caller's; one that it does not follow is.
    if (t->request.followsRedirects() && t->pending.isRedirect(int(status))) return length;
    if (status < 200 || t->responseSent) return length;
    char* effective = nullptr;
    curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &effective);
    URLResponse& response = t->pending.response();
    response.statusCode = int(status);
    response.url = effective ? effective : t->request.url();
    response.expectedContentLength = t->pending.announcedLength();
    const int64_t cap = t->request.maxBodyBytes();
    if (cap > 0 && response.expectedContentLength > cap) return stop(*t, tooLargeError());
    t->responseSent = true;
    t->heardThisTurn = true;
    if (t->handlers.onResponse) t->handlers.onResponse(response);
    return length;
  }

  // Ends the transfer from one of its callbacks with the error the caller will hear.
  static size_t stop(Transfer& t, Error error) {
    t.stoppedWith = std::move(error);
    return 0;
  }

  static size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t length = size * count;
    if (t->cancelled->load()) return 0;
    t->lastProgress = std::chrono::steady_clock::now();
    t->received += int64_t(length);
    const int64_t cap = t->request.maxBodyBytes();
    if (cap > 0 && t->received > cap) return stop(*t, tooLargeError());
    t->heardThisTurn = true;
    if (t->handlers.onData && !t->handlers.onData(std::string_view(data, length))) return 0;
    return length;
  }

  static int onProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
    auto* t = static_cast<Transfer*>(user);
    if (t->cancelled->load()) return 1;
    if (dlnow != t->lastDownloaded || ulnow != t->lastUploaded) {
      t->lastDownloaded = dlnow;
      t->lastUploaded = ulnow;
      t->lastProgress = std::chrono::steady_clock::now();
    }
    if (ultotal > 0 && ulnow != t->lastUploadReported && ulnow > 0) {
      t->lastUploadReported = ulnow;
      t->heardThisTurn = true;
      if (t->handlers.onUploadProgress) t->handlers.onUploadProgress(ulnow, ultotal);
    }
    return 0;
  }

  void configure(Transfer& t) {
    CURL* e = t.easy;
    const URLRequest& r = t.request;
    curl_easy_setopt(e, CURLOPT_URL, r.url().c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, r.followsRedirects() ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(kMaxRedirects));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const auto trusted = urlTrustedCertificatesFile(); !trusted.empty()) {
      curl_easy_setopt(e, CURLOPT_CAINFO, trusted.c_str());
      curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    }
    for (const auto& alias : urlHostAliasConnectList()) t.connectTo = curl_slist_append(t.connectTo, alias.c_str());
    if (t.connectTo) curl_easy_setopt(e, CURLOPT_CONNECT_TO, t.connectTo);
    // A host sent to a Unix-domain socket keeps its address and Host header; only the connection differs.
    if (const auto socket = urlHostSocketFor(r.url()); !socket.empty())
      curl_easy_setopt(e, CURLOPT_UNIX_SOCKET_PATH, socket.c_str());
    // No Accept-Encoding: offering codings ("" offers every one libcurl knows) makes the server pack each
    // reply of a few hundred bytes, and packing and unpacking cost more than the bytes they save.
    // The time-out counts time without progress, as the request's interval promises, not the whole
    // transfer: a large download keeps going while bytes arrive. The engine's loop enforces it (libcurl's
    // own stall limit counts whole seconds only).
    t.timeout = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(std::max(0.001, r.timeoutInterval())));
    t.lastProgress = std::chrono::steady_clock::now();

    const std::string& method = r.httpMethod();
    if (method == "GET") {
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
      curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
      if (method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
      if (method == "POST" || !r.httpBody().empty()) {
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r.httpBody().size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.httpBody().data());
      }
    }
    bool hasContentType = false;
    for (const auto& [name, value] : r.allHTTPHeaderFields()) {
      if (strcasecmp(name.c_str(), "Content-Type") == 0) hasContentType = true;
      std::string line = value.empty() ? name + ";" : name + ": " + value;
      t.headerList = curl_slist_append(t.headerList, line.c_str());
    }
    // libcurl would otherwise add "Expect: 100-continue" to larger bodies and a form content type.
    t.headerList = curl_slist_append(t.headerList, "Expect:");
    if (!hasContentType && method != "GET" && method != "HEAD") {
      t.headerList = curl_slist_append(t.headerList, "Content-Type:");
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::onWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Impl::onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
  }

  // Answers how many transfers it added.
  int takeCommands() {
    int added = 0;
    std::deque<std::unique_ptr<Transfer>> adds;
    std::deque<std::pair<uint64_t, std::function<void()>>> cancels;
    {
      std::lock_guard lock(mutex);
      adds.swap(toAdd);
      cancels.swap(toCancel);
      commandsWaiting.store(false, std::memory_order_relaxed);
    }
    for (auto& t : adds) {
      if (t->cancelled->load()) continue;
      if (idleHandles.empty()) {
        t->easy = curl_easy_init();
      } else {
        t->easy = idleHandles.back();
        idleHandles.pop_back();
      }
      t->multi = multi;
      t->idleHandles = &idleHandles;
      configure(*t);
      curl_multi_add_handle(multi, t->easy);
      uint64_t id = t->id;
      running[id] = std::move(t);
      ++added;
    }
    for (auto& [id, afterRemoval] : cancels) {
      auto it = running.find(id);
      if (it != running.end()) {
        curl_multi_remove_handle(multi, it->second->easy);
        running.erase(it);
      }
      forget(id);
      if (afterRemoval) afterRemoval();
    }
    return added;
  }

  void forget(uint64_t id) {
    std::lock_guard lock(mutex);
    cancelFlags.erase(id);
  }

  // Answers how many transfers ended.
  int finishDone() {
    int ended = 0;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* raw = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
      CURLcode result = msg->data.result;
      auto it = running.find(raw->id);
      if (it == running.end()) continue;
      std::unique_ptr<Transfer> t = std::move(it->second);
      running.erase(it);
      curl_multi_remove_handle(multi, t->easy);
      if (t->cancelled->load()) {
        forget(t->id);
        continue;
      }
      forget(t->id);
      ++ended;
      if (result == CURLE_OK && !t->responseSent) {
        // A reply without a header block (HTTP/0.9 or an empty reply) still answers once.
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        URLResponse& response = t->pending.response();
        response.statusCode = int(status);
        response.url = t->request.url();
        if (t->handlers.onResponse) t->handlers.onResponse(response);
      }
      std::optional<Error> error;
      if (t->stoppedWith) {
        error = t->stoppedWith;
      } else if (result != CURLE_OK) {
        error = errorFromCurl(result, nullptr);
      }
      if (t->handlers.onComplete) t->handlers.onComplete(error);
    }
    return ended;
  }

  void endTurn() {
    for (auto& [id, t] : running) {
      if (!t->heardThisTurn) continue;
      t->heardThisTurn = false;
      if (t->handlers.onTurnEnd) t->handlers.onTurnEnd();
    }
  }

  // A caller that hears a transfer end often starts the next one straight away (a queue of requests).
  // Sleeping in poll would cost that next transfer a thread wake-up, which on a busy or virtual
  // machine is tens of microseconds, a good part of a small request on the local network; so for a
  // short while after an end, until as many transfers were added as ended, the engine watches for new
  // commands and for its sockets without sleeping. Answers whether there is something to do.
  bool awaitFollowUp(int active) {
    if (followUpsOwed == 0) return false;
    auto until = followUpUntil;
    for (unsigned spins = 0;; ++spins) {
      if (commandsWaiting.load(std::memory_order_relaxed) || stopping.load(std::memory_order_relaxed)) return true;
      if (active > 0 && spins % 16 == 15) {
        int ready = 0;
        curl_multi_poll(multi, nullptr, 0, 0, &ready);
        if (ready > 0) return true;
      }
      if (spins % 64 == 63 && std::chrono::steady_clock::now() >= until) {
        followUpsOwed = 0;
        return false;
      }
    }
  }

  // Fails the transfers that made no progress within their time-out; answers the milliseconds until the
  // next one could expire (at most a second).
  int expireStalled() {
    auto now = std::chrono::steady_clock::now();
    auto wait = std::chrono::steady_clock::duration(std::chrono::seconds(1));
    std::vector<uint64_t> expired;
    for (auto& [id, t] : running) {
      auto deadline = t->lastProgress + t->timeout;
      if (deadline <= now) {
        expired.push_back(id);
      } else {
        wait = std::min(wait, deadline - now);
      }
    }
    for (uint64_t id : expired) {
      std::unique_ptr<Transfer> t = std::move(running[id]);
      running.erase(id);
      curl_multi_remove_handle(multi, t->easy);
      forget(id);
      if (t->cancelled->load()) continue;
      if (t->handlers.onComplete) t->handlers.onComplete(errorFromCurl(CURLE_OPERATION_TIMEDOUT, nullptr));
    }
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(wait).count() + 1;
    return int(std::clamp<long long>(ms, 1, 1000));
  }

  void loop() {
    while (!stopping.load()) {
      followUpsOwed = std::max(0, followUpsOwed - takeCommands());
      int active = 0;
      curl_multi_perform(multi, &active);
      if (int ended = finishDone()) {
        constexpr auto kFollowUpWindow = std::chrono::microseconds(200);
        followUpsOwed += ended;
        followUpUntil = std::chrono::steady_clock::now() + kFollowUpWindow;
      }
      int waitMs = expireStalled();
      endTurn();
      if (awaitFollowUp(active)) continue;
      int fds = 0;
      curl_multi_poll(multi, nullptr, 0, waitMs, &fds);
    }
    for (auto& [id, t] : running) t->idleHandles = nullptr;
    running.clear();
    for (CURL* easy : idleHandles) curl_easy_cleanup(easy);
    idleHandles.clear();
  }
};

CurlEngine::CurlEngine() : impl_(std::make_unique<Impl>()) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  impl_->multi = curl_multi_init();
  impl_->thread = std::thread([this] { impl_->loop(); });
}

CurlEngine::~CurlEngine() {
  impl_->stopping = true;
  curl_multi_wakeup(impl_->multi);
  if (impl_->thread.joinable()) impl_->thread.join();
  curl_multi_cleanup(impl_->multi);
}

CurlEngine& CurlEngine::shared() {
  // Never destroyed: transfers may still be finishing while static objects go away at exit.
  static CurlEngine* engine = new CurlEngine();
  return *engine;
}

uint64_t CurlEngine::add(const URLRequest& request, TransferHandlers handlers) {
  auto t = std::make_unique<Transfer>();
  t->request = request;
  t->handlers = std::move(handlers);
  auto flag = std::make_shared<std::atomic<bool>>(false);
  uint64_t id;
  {
    std::lock_guard lock(impl_->mutex);
    id = impl_->nextId++;
    t->id = id;
    impl_->cancelFlags[id] = flag;
    t->cancelled = flag;
    impl_->toAdd.push_back(std::move(t));
    impl_->commandsWaiting.store(true, std::memory_order_relaxed);
  }
  curl_multi_wakeup(impl_->multi);
  return id;
}

void CurlEngine::cancel(uint64_t id, std::function<void()> afterRemoval) {
  {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->cancelFlags.find(id);
    if (it != impl_->cancelFlags.end()) it->second->store(true);
    impl_->toCancel.emplace_back(id, std::move(afterRemoval));
    impl_->commandsWaiting.store(true, std::memory_order_relaxed);
  }
  curl_multi_wakeup(impl_->multi);
}

}  // namespace platform::detail
