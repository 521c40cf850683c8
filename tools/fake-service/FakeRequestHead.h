#pragma once
// Judges a request's head as its bytes come in, before any of its lines is held whole: the service reads a
// head only up to these bounds, and refuses one past them from the bytes it has, however much more the
// peer means to send. The server parses a head this judge found complete; the judge only frames it (lines
// end in CRLF, the head at its first empty line) and bounds it.
#include <cstddef>
#include <string_view>

namespace fakeservice {

class FakeRequestHead {
 public:
  // The request line with its CRLF: past it, "414 URI Too Long" when the request target is what is long.
  static constexpr std::size_t kMaxRequestLineBytes = 8192;
  // One header field line with its CRLF.
  static constexpr std::size_t kMaxFieldLineBytes = 8192;
  static constexpr std::size_t kMaxFields = 100;
  // The whole head: the request line, the field lines and the empty line that ends it.
  static constexpr std::size_t kMaxHeadBytes = std::size_t{64} << 10;

  enum class State { kIncomplete, kComplete, kRefused };

  // Judges `received`, everything read on the connection so far: the same bytes as at the last call with
  // more behind them. Once complete or refused, the verdict stays.
  State judge(std::string_view received);

  State state() const { return state_; }
  // Once complete: the head's length, its empty line included (what follows is the body's start).
  std::size_t length() const { return length_; }
  // Once refused: 400, 414 or 431.
  int status() const { return status_; }

 private:
  State refuse(int status);
  // The line [lineStart_, end) without its line end: judges it and moves on; false once refused.
  bool judgeLine(std::string_view line, bool complete);
  bool judgeRequestLine(std::string_view line, bool complete);
  bool judgeFieldLine(std::string_view line, bool complete);

  State state_ = State::kIncomplete;
  std::size_t scanned_ = 0;    // bytes already looked at
  std::size_t lineStart_ = 0;  // where the line being read begins
  std::size_t lines_ = 0;      // complete lines so far, the request line included
  std::size_t length_ = 0;
  int status_ = 0;
};

}  // namespace fakeservice
