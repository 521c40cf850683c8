#pragma once
// The service's HTTP server: httplib's routing and replies, with each connection read by the service itself.
// Any process on the machine may connect, so a connection is bounded before httplib sees it: its head is read
// and judged (FakeRequestHead) up to its bounds, and refused past them before it is read whole; its head and
// body must arrive within a deadline counted from when the connection was accepted. The workers take
// connections in the order they were accepted, so a request waits on the requests of the connections before
// it at most that deadline, however many a peer holds open.
// Private to the fake service: only its own files include this (it brings httplib.h).
#include <httplib.h>

#include <chrono>

namespace fakeservice {

class FakeHTTPServer : public httplib::Server {
 public:
  static constexpr std::chrono::milliseconds kDefaultRequestDeadline{5000};

  FakeHTTPServer();
  ~FakeHTTPServer() override;
  FakeHTTPServer(const FakeHTTPServer&) = delete;
  FakeHTTPServer& operator=(const FakeHTTPServer&) = delete;

  // Set before serving.
  void setRequestDeadline(std::chrono::milliseconds deadline) { deadline_ = deadline; }
  std::chrono::milliseconds requestDeadline() const { return deadline_; }

  // Serves on the bound port until stopServing(), on the calling thread.
  bool serveAfterBind();
  // Stops accepting, and cuts short what the connections being served wait for.
  void stopServing();

  // On a worker, while it serves a request: whether the request's head or body did not come in time.
  static bool servedRequestTimedOut();

 private:
  bool process_and_close_socket(socket_t sock) override;

  std::chrono::milliseconds deadline_ = kDefaultRequestDeadline;
  int stopEvent_ = -1;  // readable once the server stops: every wait of a connection watches it
};

}  // namespace fakeservice
