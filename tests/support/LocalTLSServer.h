#pragma once
// A web server of the test's own that speaks https on 127.0.0.1, for the few tests that must see a hop
// over TLS (the fake service speaks plain HTTP). Its certificate is made for one host name at its start
// and written to a PEM file, which URL loading is told to trust in place of the system's store (and is
// told to forget when the server stops). Every request gets the one reply set for its path, or 404.
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace support {

class LocalTLSServer {
 public:
  // The host the certificate names; connections to it go to this server (a host alias).
  explicit LocalTLSServer(std::string host);
  ~LocalTLSServer();
  LocalTLSServer(const LocalTLSServer&) = delete;
  LocalTLSServer& operator=(const LocalTLSServer&) = delete;

  // False when no certificate could be made or no port taken.
  bool start();
  // "https://<host>/".
  std::string baseURL() const { return "https://" + host_ + "/"; }
  // The whole reply head for a path ("HTTP/1.1 302 Found\r\nLocation: ..."), without its closing blank line.
  void setReplyHead(const std::string& path, const std::string& head);
  // The paths asked for, in order.
  std::vector<std::string> paths() const;

 private:
  void serve();
  void answer(int client);

  std::string host_;
  std::filesystem::path folder_;
  void* context_ = nullptr;  // SSL_CTX
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> replies_;
  std::vector<std::string> paths_;
};

}  // namespace support
