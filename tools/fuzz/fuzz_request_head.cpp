// A request's head as the demo service reads it off a connection, judged against its bounds while it comes.
// The first byte chooses how many bytes come at a time; the verdict must not depend on it: the whole text
// judged at once and judged as it grows reach the same one. A complete head ends with its empty line and
// holds no line and no more lines than the bounds allow; a text as long as the head's bound has a verdict.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fake-service/FakeRequestHead.h"

using fakeservice::FakeRequestHead;

namespace {

void checkCompleteHead(std::string_view head) {
  if (head.size() > FakeRequestHead::kMaxHeadBytes || head.size() < 4 || head.substr(head.size() - 4) != "\r\n\r\n") std::abort();
  std::size_t lines = 0;
  for (std::size_t start = 0; start < head.size() - 2;) {
    const std::size_t end = head.find('\n', start) + 1;
    const std::size_t bound = lines == 0 ? FakeRequestHead::kMaxRequestLineBytes : FakeRequestHead::kMaxFieldLineBytes;
    if (end - start > bound || head[end - 2] != '\r') std::abort();
    ++lines;
    start = end;
  }
  if (lines > FakeRequestHead::kMaxFields + 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::size_t step = std::size_t{data[0]} % 64 + 1;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  FakeRequestHead whole;
  whole.judge(text);
  FakeRequestHead growing;
  for (std::size_t read = 0; growing.state() == FakeRequestHead::State::kIncomplete && read < text.size();) {
    read = std::min(text.size(), read + step);
    growing.judge(text.substr(0, read));
  }

  if (growing.state() != whole.state()) std::abort();
  switch (whole.state()) {
    case FakeRequestHead::State::kComplete:
      if (growing.length() != whole.length()) std::abort();
      checkCompleteHead(text.substr(0, whole.length()));
      break;
    case FakeRequestHead::State::kRefused:
      if (growing.status() != whole.status()) std::abort();
      if (whole.status() != 400 && whole.status() != 414 && whole.status() != 431) std::abort();
      break;
    case FakeRequestHead::State::kIncomplete:
      if (text.size() >= FakeRequestHead::kMaxHeadBytes) std::abort();
      break;
  }
  return 0;
}
