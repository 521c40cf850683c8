// The header lines of an HTTP reply as URL loading reads them: each line into the reply's fields, the
// body length they announce and whether the block is a redirect. The first byte chooses the status the
// block is read under; the second is skipped, as the seeds were written with two.
#include <string>
#include <string_view>

#include "platform/foundation/ResponseHeaderBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const int kStatuses[] = {100, 200, 204, 206, 301, 302, 303, 304, 307, 308, 404, 500};
  const int status = kStatuses[data[0] % (sizeof kStatuses / sizeof kStatuses[0])];
  std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
  platform::detail::ResponseHeaderBlock block;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = end == std::string_view::npos ? text : text.substr(0, end + 1);
    text.remove_prefix(line.size());
    if (block.addLine(line) != platform::detail::ResponseHeaderBlock::Line::Ended) continue;
    if (block.response().headers.size() > platform::detail::ResponseHeaderBlock::kMaxFields) __builtin_trap();
    const int64_t length = block.announcedLength();
    if (length < -1) __builtin_trap();
    (void)block.response().mimeType();
    if (block.isRedirect(status) && block.response().valueForHTTPHeaderField("Location").empty()) __builtin_trap();
  }
  return 0;
}
