#pragma once
// Developer log lines in one form, "<file:function:line> message", kept in the breadcrumb log that the
// crash reporter would send. Never pass the value of a secret; as a safety net, the session token ("ktst"
// as a query pair, escaped inside another address, or a JSON key) and Authorization header values are
// written as "<redacted>".
#include <string>
#include <vector>

namespace platform {

class Log {
 public:
  static void write(const char* file, const char* function, int line, const std::string& message);
  // The lines written so far (at most the last 1000), oldest first.
  static std::vector<std::string> breadcrumbs();
  static void clear();
  // Also echo lines to standard error (off by default; the executable turns it on).
  static void setEcho(bool echo);
};

}  // namespace platform

#define KT_LOG(message) ::platform::Log::write(__FILE__, __func__, __LINE__, (message))
