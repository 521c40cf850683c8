#include "platform/foundation/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>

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

}  // namespace

void Log::write(const char* file, const char* function, int line, const std::string& message) {
  std::string text = "<" + lastPathComponent(file) + ":" + (function ? function : "") + ":" +
                     std::to_string(line) + "> " + message;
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
