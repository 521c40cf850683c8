#pragma once
// Host names that URL loading connects to at another address, the way a hosts file would: the request
// keeps its address and its Host header, only the connection goes elsewhere. The target is a local
// service without TLS (the demo's own server, a test's fake service on 127.0.0.1), so an https address of
// an aliased host is spoken to it as plain http; everything above URL loading (redirect checks, the
// reply's address) still sees the https address. The demo points its made-up web hosts (a feed host a
// demo guide allows) at its own server this way. Thread-safe.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Connections to `host` (any port) go to `targetHost`:`targetPort` instead.
void setURLHostAlias(const std::string& host, const std::string& targetHost, int targetPort);
void removeURLHostAlias(const std::string& host);

// The aliases in force, taken at once (a transfer keeps those it began with).
class URLHostAliasList {
 public:
  explicit URLHostAliasList(std::map<std::string, std::string> targets = {}) : targets_(std::move(targets)) {}

  bool empty() const { return targets_.empty(); }
  // "host::target:port" for each alias, as libcurl's connect-to list takes them.
  std::vector<std::string> connectList() const;
  // The address a transfer asks for instead of `url`: the http form of an https address of an aliased
  // host; `url` itself otherwise.
  std::string transportAddress(const std::string& url) const;

 private:
  std::map<std::string, std::string> targets_;  // lower-case host to "target:port"
};

URLHostAliasList urlHostAliases();

// "https://..." for a plain "http://..." address (the reverse of transportAddress for aliased hosts).
std::string httpsFormOf(const std::string& plainURL);

}  // namespace platform
