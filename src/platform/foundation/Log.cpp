#include "platform/foundation/Log.h"

#include <cctype>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string_view>

namespace platform {

namespace {

constexpr size_t kMaxLines = 1000;

struct Breadcrumbs {
  std::mutex mutex;
  std::deque<std::string> lines;
  bool echo = false;
};

Breadcrumbs& state() {
  static Breadcrumbs b;
  return b;
}

std::string lastPathComponent(const char* file) {
  std::string f = file ? file : "";
  auto slash = f.find_last_of('/');
  return slash == std::string::npos ? f : f.substr(slash + 1);
}

// The session token travels in the query pair "ktst"; an address that carries it never reaches a log.
std::string withoutSessionTokens(const std::string& message) {
  static constexpr std::string_view kPair = "ktst=";
  std::string out;
  size_t from = 0;
  for (size_t at = message.find(kPair); at != std::string::npos; at = message.find(kPair, at + 1)) {
    // "ktst=" as a pair of its own, not the end of a longer name.
    if (at > 0 && (std::isalnum(static_cast<unsigned char>(message[at - 1])) || message[at - 1] == '_')) continue;
    size_t valueStart = at + kPair.size();
    size_t valueEnd = message.find_first_of("&# \t\r\n\"'", valueStart);
    if (valueEnd == std::string::npos) valueEnd = message.size();
    out.append(message, from, valueStart - from);
    out += "<redacted>";
    from = valueEnd;
  }
  out.append(message, from, std::string::npos);
  return out;
}

}  // namespace

void Log::write(const char* file, const char* function, int line, const std::string& message) {
  std::string text = "<" + lastPathComponent(file) + ":" + (function ? function : "") + ":" +
                     std::to_string(line) + "> " + withoutSessionTokens(message);
  auto& s = state();
  std::lock_guard guard(s.mutex);
  s.lines.push_back(text);
  if (s.lines.size() > kMaxLines) s.lines.pop_front();
  if (s.echo) std::fprintf(stderr, "%s\n", text.c_str());
}

std::vector<std::string> Log::breadcrumbs() {
  auto& s = state();
  std::lock_guard guard(s.mutex);
  return {s.lines.begin(), s.lines.end()};
}

void Log::clear() {
  auto& s = state();
  std::lock_guard guard(s.mutex);
  s.lines.clear();
}

void Log::setEcho(bool echo) {
  auto& s = state();
  std::lock_guard guard(s.mutex);
  s.echo = echo;
}

}  // namespace platform
