#include "fake-service/FakeRequestHead.h"

#include <cstring>

namespace fakeservice {

namespace {

constexpr int kBadRequest = 400;
constexpr int kTargetTooLong = 414;
constexpr int kHeadTooLarge = 431;

// The characters of a method or a field name.
bool isHeadToken(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
         (c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

// The length of the token that begins `text` (0 when it does not begin with one).
std::size_t headTokenLength(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && isHeadToken(text[n])) ++n;
  return n;
}

// A line's text without its CRLF; false when it does not end in CRLF or holds another CR, a LF or a NUL.
bool withoutLineEnd(std::string_view line, std::string_view& text) {
  if (line.size() < 2 || line.substr(line.size() - 2) != "\r\n") return false;
  text = line.substr(0, line.size() - 2);
  return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// "METHOD SP target SP HTTP/d.d": the server judges the method and the version further.
bool isRequestLineText(std::string_view text) {
  const std::size_t method = headTokenLength(text);
  if (method == 0 || method >= text.size() || text[method] != ' ') return false;
  const std::size_t targetEnd = text.find(' ', method + 1);
  if (targetEnd == std::string_view::npos || targetEnd == method + 1) return false;
  for (std::size_t i = method + 1; i < targetEnd; ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  const std::string_view version = text.substr(targetEnd + 1);
  return version.size() == 8 && version.substr(0, 5) == "HTTP/" && version[5] >= '0' && version[5] <= '9' &&
         version[6] == '.' && version[7] >= '0' && version[7] <= '9';
}

// A request line past its bound is "414 URI Too Long" when its target alone leaves no room for the rest,
// "400" when something else runs long. Only the bound's first bytes are looked at, so the answer is the same
// whether the line's end has come or not.
int overlongRequestLineStatus(std::string_view line) {
  const std::string_view seen = line.substr(0, FakeRequestHead::kMaxRequestLineBytes);
  const std::size_t method = headTokenLength(seen);
  if (method == 0 || method >= seen.size() || seen[method] != ' ') return kBadRequest;
  const std::size_t targetEnd = seen.find(' ', method + 1);
  const std::size_t target = (targetEnd == std::string_view::npos ? seen.size() : targetEnd) - method - 1;
  const std::size_t room = FakeRequestHead::kMaxRequestLineBytes - method - std::strlen("  HTTP/1.1\r\n");
  return target > room ? kTargetTooLong : kBadRequest;
}

}  // namespace

FakeRequestHead::State FakeRequestHead::refuse(int status) {
  state_ = State::kRefused;
  status_ = status;
  return state_;
}

FakeRequestHead::State FakeRequestHead::judge(std::string_view received) {
  while (state_ == State::kIncomplete && scanned_ < received.size()) {
    const std::size_t lineEnd = received.find('\n', scanned_);
    if (lineEnd == std::string_view::npos) {
      scanned_ = received.size();
      break;
    }
    if (!judgeLine(received.substr(lineStart_, lineEnd + 1 - lineStart_), true)) return state_;
    lineStart_ = scanned_ = lineEnd + 1;
  }
  if (state_ != State::kIncomplete) return state_;
  // The line still coming must fit in its bound with at least its line end still to come, and so must the
  // head.
  if (lineStart_ < received.size() && !judgeLine(received.substr(lineStart_), false)) return state_;
  if (received.size() >= kMaxHeadBytes) return refuse(kHeadTooLarge);
  return state_;
}

bool FakeRequestHead::judgeLine(std::string_view line, bool complete) {
  const bool judged = lines_ == 0 ? judgeRequestLine(line, complete) : judgeFieldLine(line, complete);
  if (judged && complete) ++lines_;
  return judged;
}

bool FakeRequestHead::judgeRequestLine(std::string_view line, bool complete) {
  if (line.size() + (complete ? 0 : 1) > kMaxRequestLineBytes) {
    refuse(overlongRequestLineStatus(line));
    return false;
  }
  if (!complete) return true;
  std::string_view text;
  if (!withoutLineEnd(line, text) || !isRequestLineText(text)) {
    refuse(kBadRequest);
    return false;
  }
  return true;
}

bool FakeRequestHead::judgeFieldLine(std::string_view line, bool complete) {
  const std::size_t end = lineStart_ + line.size();
  if (complete && line == "\r\n") {
    if (end > kMaxHeadBytes) {
      refuse(kHeadTooLarge);
      return false;
    }
    state_ = State::kComplete;
    length_ = end;
    return true;
  }
  // Whatever is too large is refused before a line's form is looked at: the answer does not depend on how
  // much of the line has come.
  const std::size_t leastEnd = end + (complete ? 0 : 1);
  if (leastEnd - lineStart_ > kMaxFieldLineBytes || leastEnd > kMaxHeadBytes ||
      (complete && lines_ >= kMaxFields + 1)) {
    refuse(kHeadTooLarge);
    return false;
  }
  if (!complete) return true;
  std::string_view text;
  // "name: value": a line folded onto the one before it, a space before the colon or no colon is refused.
  if (!withoutLineEnd(line, text)) {
    refuse(kBadRequest);
    return false;
  }
  const std::size_t name = headTokenLength(text);
  if (name == 0 || name >= text.size() || text[name] != ':') {
    refuse(kBadRequest);
    return false;
  }
  return true;
}

}  // namespace fakeservice
