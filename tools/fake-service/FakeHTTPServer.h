#pragma once
// The service's HTTP server: httplib's routing and replies, with each connection read by the service itself.
// Any process that can connect may, so a connection is bounded before httplib sees it: its head is read
// and judged (FakeRequestHead) up to its bounds, and refused past them before it is read whole; its head and
// body must arrive within a deadline counted from when the connection was accepted. The workers take
// connections in the order they were accepted, so a request waits on the requests of the connections before
// it at most that deadline. The server holds at most kMaxConnections connections at once (queued for a worker
// or being served): one accepted past them is closed at once, unread, so that however many connections the
// machine's peers open, the process keeps its files for its own work.
// Private to the fake service: only its own files include this (it brings httplib.h).
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

namespace fakeservice {

class FakeHTTPServer : public httplib::Server {
 public:
  static constexpr std::chrono::milliseconds kDefaultRequestDeadline{5000};
  static constexpr std::size_t kMaxConnections = 256;

  FakeHTTPServer();
  ~FakeHTTPServer() override;
  FakeHTTPServer(const FakeHTTPServer&) = delete;
  FakeHTTPServer& operator=(const FakeHTTPServer&) = delete;

  // Set before serving.
  void setRequestDeadline(std::chrono::milliseconds deadline) { deadline_ = deadline; }
  std::chrono::milliseconds requestDeadline() const { return deadline_; }

  // Instead of a port: binds a Unix-domain socket made at `path` with mode 0600 (nothing may stand there).
  // False, with the reason in `error`, when it cannot.
  bool bindToUnixSocket(const std::string& path, std::string* error);

  // Serves on the bound port or socket until stopServing(), on the calling thread.
  bool serveAfterBind();
  // Stops accepting, and cuts short what the connections being served wait for.
  void stopServing();

  // How many connections the server holds now, and how many it closed unread past its bound so far.
  std::size_t connectionsHeld() const { return held_.load(); }
  std::size_t connectionsRefused() const { return refused_.load(); }

  // On a worker, while it serves a request: whether the request's head or body did not come in time.
  static bool servedRequestTimedOut();

 private:
  class AcceptStampingQueue;

  bool process_and_close_socket(socket_t sock) override;

  std::chrono::milliseconds deadline_ = kDefaultRequestDeadline;
  std::atomic<std::size_t> held_{0};
  std::atomic<std::size_t> refused_{0};
  int stopEvent_ = -1;  // readable once the server stops: every wait of a connection watches it
};

}  // namespace fakeservice
