#include "fake-service/FakeHTTPServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "fake-service/FakeRequestHead.h"

namespace fakeservice {

namespace {

using ConnectionClock = std::chrono::steady_clock;

// When the connection a worker is about to serve was accepted: stamped by the accepting thread.
thread_local ConnectionClock::time_point tConnectionAcceptedAt;

// Set on the accepting thread while it closes a connection past the bound.
thread_local bool tConnectionPastTheBound = false;

}  // namespace

// httplib's pool, fed in the order connections are accepted, with each one's acceptance time. A connection
// accepted while the server holds its bound of them is closed at once, on the accepting thread, unread.
class FakeHTTPServer::AcceptStampingQueue final : public httplib::TaskQueue {
 public:
  AcceptStampingQueue(FakeHTTPServer& server, std::size_t workers) : server_(server), pool_(workers) {}
  void enqueue(std::function<void()> fn) override {
    if (server_.held_.load() >= kMaxConnections) {
      // fn closes the connection without reading it (process_and_close_socket sees the mark).
      tConnectionPastTheBound = true;
      fn();
      tConnectionPastTheBound = false;
      return;
    }
    ++server_.held_;
    const auto accepted = ConnectionClock::now();
    pool_.enqueue([fn = std::move(fn), accepted] {
      tConnectionAcceptedAt = accepted;
      fn();
    });
  }
  void shutdown() override { pool_.shutdown(); }

 private:
  FakeHTTPServer& server_;
  httplib::ThreadPool pool_;
};

namespace {

const char* reasonPhrase(int status) {
  switch (status) {
    case 408: return "Request Timeout";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    default: return "Bad Request";
  }
}

const char* refusalMessage(int status) {
  switch (status) {
    case 408: return "Request not received in time";
    case 414: return "Request target too long";
    case 431: return "Request head too large";
    default: return "Bad request head";
  }
}

void describeAddress(const sockaddr_storage& address, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    port = ntohs(v6.sin6_port);
  }
  ip = text;
}

// One accepted connection as httplib reads and writes it: the bytes read ahead (the head, and whatever of the
// body came with it) first, then the socket. A read waits no later than the connection's deadline, a write no
// longer than the deadline's length for room (as long as httplib's own write timeout), and every wait ends
// when the server stops.
class BoundedConnectionStream final : public httplib::Stream {
 public:
  BoundedConnectionStream(int sock, int stopEvent, ConnectionClock::time_point readDeadline,
                          std::chrono::milliseconds writeWait)
      : sock_(sock), stopEvent_(stopEvent), readDeadline_(readDeadline), writeWait_(writeWait) {}

  // Reads the head up to its bounds. 0 once it is all there; otherwise the status to refuse it with, or -1
  // when there is no one to answer (the peer went, or the server stops).
  int readHead() {
    FakeRequestHead head;
    while (head.judge(pending_) == FakeRequestHead::State::kIncomplete) {
      const ssize_t n = receive();
      if (n == 0) return pending_.empty() ? -1 : 400;
      if (n < 0) return timedOut_ ? 408 : -1;
    }
    return head.state() == FakeRequestHead::State::kComplete ? 0 : head.status();
  }

  // A refusal the connection ends with.
  void refuse(int status) {
    const std::string body =
        "{\"code\":" + std::to_string(status) + ",\"message\":\"" + refusalMessage(status) + "\"}";
    const std::string reply = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) +
                              "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                              "\r\nConnection: close\r\n\r\n" + body;
    for (std::size_t sent = 0; sent < reply.size();) {
      const ssize_t n = write(reply.data() + sent, reply.size() - sent);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }

  bool timedOut() const { return timedOut_; }

  bool is_readable() const override {
    return pendingOffset_ < pending_.size() || waitFor(POLLIN, readDeadline_);
  }

  bool is_writable() const override { return waitFor(POLLOUT, ConnectionClock::now() + writeWait_); }

  ssize_t read(char* ptr, std::size_t size) override {
    if (pendingOffset_ == pending_.size()) {
      pending_.clear();
      pendingOffset_ = 0;
      const ssize_t n = receive();
      if (n <= 0) return n;
    }
    const std::size_t n = std::min(size, pending_.size() - pendingOffset_);
    pending_.copy(ptr, n, pendingOffset_);
    pendingOffset_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, std::size_t size) override {
    const auto waitEnd = ConnectionClock::now() + writeWait_;
    for (;;) {
      if (!waitFor(POLLOUT, waitEnd)) return -1;
      const ssize_t n = ::send(sock_, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return n;
    }
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) describeAddress(address, ip, port);
  }

  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) describeAddress(address, ip, port);
  }

  socket_t socket() const override { return sock_; }

 private:
  static constexpr std::size_t kReadPiece = 16 * 1024;

  // Appends what the socket has to pending_: the count, 0 at its end, -1 past the deadline or at a stop.
  // Past the deadline what has already come is still taken, without waiting: a connection that waited for a
  // worker longer than its deadline is served if its request is all there.
  ssize_t receive() {
    for (;;) {
      if (!waitFor(POLLIN, readDeadline_)) {
        timedOut_ = !stopped();
        return -1;
      }
      const std::size_t had = pending_.size();
      pending_.resize(had + kReadPiece);
      const ssize_t n = ::recv(sock_, pending_.data() + had, kReadPiece, MSG_DONTWAIT);
      pending_.resize(had + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
      if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return n;
    }
  }

  bool stopped() const {
    pollfd stop{stopEvent_, POLLIN, 0};
    return ::poll(&stop, 1, 0) > 0;
  }

  // Waits until the socket is ready for `events`; false at the deadline, when the server stops, or on an error.
  bool waitFor(short events, ConnectionClock::time_point deadline) const {
    for (;;) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - ConnectionClock::now()).count();
      pollfd watched[2] = {{sock_, events, 0}, {stopEvent_, POLLIN, 0}};
      const int ready = ::poll(watched, 2, static_cast<int>(std::max<std::int64_t>(left, 0)));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0 || (watched[1].revents & POLLIN)) return false;
      return (watched[0].revents & (events | POLLHUP | POLLERR)) != 0;
    }
  }

  const int sock_;
  const int stopEvent_;
  const ConnectionClock::time_point readDeadline_;
  const std::chrono::milliseconds writeWait_;
  std::string pending_;
  std::size_t pendingOffset_ = 0;
  bool timedOut_ = false;
};

// The connection the worker serves, while httplib reads its request and routes it.
thread_local const BoundedConnectionStream* tServedConnection = nullptr;

}  // namespace

FakeHTTPServer::FakeHTTPServer() : stopEvent_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  new_task_queue = [this] { return new AcceptStampingQueue(*this, CPPHTTPLIB_THREAD_POOL_COUNT); };
}

FakeHTTPServer::~FakeHTTPServer() {
  if (stopEvent_ >= 0) ::close(stopEvent_);
}

bool FakeHTTPServer::bindToUnixSocket(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return fail("the socket's path is too long: " + path);
  std::memcpy(address.sun_path, path.data(), path.size());
  const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (sock < 0) return fail(std::string("cannot make a socket: ") + std::strerror(errno));
  // Linux gives the socket's file the mode of the socket itself: it is made 0600, never open to others even
  // for a moment.
  if (::fchmod(sock, 0600) != 0 || ::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const std::string why = std::strerror(errno);
    ::close(sock);
    return fail("cannot listen at " + path + ": " + why);
  }
  svr_sock_ = sock;
  return true;
}

bool FakeHTTPServer::serveAfterBind() {
  std::uint64_t signalled = 0;
  while (::read(stopEvent_, &signalled, sizeof signalled) > 0) {
  }
  // httplib listens with a backlog of 5: connections made faster than its thread accepts them would have
  // their handshakes dropped and retried a second later. Listening again only lengthens the queue.
  ::listen(svr_sock_, SOMAXCONN);
  return listen_after_bind();
}

void FakeHTTPServer::stopServing() {
  const std::uint64_t one = 1;
  while (::write(stopEvent_, &one, sizeof one) < 0 && errno == EINTR) {
  }
  stop();
}

bool FakeHTTPServer::servedRequestTimedOut() { return tServedConnection != nullptr && tServedConnection->timedOut(); }

// One request a connection: the reply says "Connection: close", so no client leaves an idle connection behind
// for a worker to wait on.
bool FakeHTTPServer::process_and_close_socket(socket_t sock) {
  if (tConnectionPastTheBound) {
    ::close(sock);
    ++refused_;
    return false;
  }
  BoundedConnectionStream connection(sock, stopEvent_, tConnectionAcceptedAt + deadline_, deadline_);
  const int refusal = connection.readHead();
  bool served = false;
  if (refusal == 0) {
    tServedConnection = &connection;
    bool connectionClosed = false;
    served = process_request(connection, true, connectionClosed, nullptr);
    tServedConnection = nullptr;
  } else if (refusal > 0) {
    connection.refuse(refusal);
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  --held_;
  return served;
}

}  // namespace fakeservice
