#pragma once
// The head of an HTTP reply: final address, status and headers.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct URLResponse {
  std::string url;
  int statusCode = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  // -1 when the reply does not say how long its body is.
  int64_t expectedContentLength = -1;

  // Case-insensitive header lookup; empty when absent.
  std::string valueForHTTPHeaderField(const std::string& field) const;
  std::string mimeType() const;
  // Whether the reply sends the client on to the address its Location names: a redirect status with a
  // Location to go to.
  bool isRedirect() const;
};

// The statuses that answer with a redirect to follow (301, 302, 303, 307, 308); 300 and 304 are not.
bool isRedirectStatus(int status);

}  // namespace platform
