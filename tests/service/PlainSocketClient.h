#pragma once
// A client of the fake service on a plain socket, for requests no HTTP client would send: every wait has a
// deadline, so a server that never answers fails the test instead of holding it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace plainsocket {

// A connected socket to 127.0.0.1:port, -1 (and a failure) when it cannot connect.
inline int connectTo(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  EXPECT_GE(fd, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    ADD_FAILURE() << "cannot connect";
    return -1;
  }
  return fd;
}

inline bool sendAll(int fd, const std::string& bytes) {
  return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// The status of an answer's head, 0 when `received` holds none.
inline int statusOf(const std::string& received) {
  if (received.rfind("HTTP/1.1 ", 0) != 0 || received.find("\r\n\r\n") == std::string::npos) return 0;
  return std::atoi(received.c_str() + 9);
}

// Reads what the server sends until it closes the connection or the deadline passes.
inline std::string readUntilClosed(int fd, std::chrono::steady_clock::time_point deadline) {
  std::string received;
  char buffer[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd watched{fd, POLLIN, 0};
    if (::poll(&watched, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    received.append(buffer, static_cast<std::size_t>(n));
  }
  return received;
}

struct HeardOverSocket {
  int status = 0;        // of the first answer; 0 when none came before the deadline
  std::string body;      // what followed that answer's head
  std::size_t sent = 0;  // bytes of `rest` sent before the answer
};

// Sends `head` whole, then `rest` while reading whatever the server answers meanwhile, and stops sending
// once the server answers or stops reading. A slow client sends one byte of `rest` at a time, and the next
// only after a quiet moment without an answer: a server that waited for all of it would go on waiting,
// however long the deadline.
inline HeardOverSocket sendOverPlainSocket(int port, const std::string& head, const std::string& rest, bool slow = false) {
  HeardOverSocket heard;
  const int fd = connectTo(port);
  if (fd < 0) return heard;
  EXPECT_TRUE(sendAll(fd, head));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::string received;
  bool sending = true;
  char buffer[65536];
  while (std::chrono::steady_clock::now() < deadline) {
    sending = sending && heard.sent < rest.size();
    pollfd watched{fd, short(POLLIN | (sending && !slow ? POLLOUT : 0)), 0};
    const int ready = ::poll(&watched, 1, slow ? 100 : 1000);
    if (ready > 0 && (watched.revents & (POLLIN | POLLHUP | POLLERR))) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;  // the server closed: its whole answer is in
      received.append(buffer, static_cast<std::size_t>(n));
      sending = false;
      continue;
    }
    if (!sending) continue;
    if (slow && ready != 0) continue;
    const std::size_t piece = slow ? 1 : std::min(rest.size() - heard.sent, sizeof buffer);
    const ssize_t n = ::send(fd, rest.data() + heard.sent, piece, MSG_NOSIGNAL);
    if (n < 0) sending = false;  // it stopped reading: its answer is read next
    else heard.sent += static_cast<std::size_t>(n);
  }
  ::close(fd);
  heard.status = statusOf(received);
  if (heard.status != 0) heard.body = received.substr(received.find("\r\n\r\n") + 4);
  return heard;
}

}  // namespace plainsocket
