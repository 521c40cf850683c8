#pragma once
// Private to URL loading: the header lines of a reply as libcurl hands them over, one line per call. A
// status line starts a block (interim replies and redirects each have one), field lines add to it and the
// empty line ends it. What the fields say is read here once, so that a hostile reply meets one reader.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/URLResponse.h"

namespace platform::detail {

class ResponseHeaderBlock {
 public:
  enum class Line { Started, Field, Ended, Ignored };
  // At most this many fields are kept per block; later ones are dropped.
  static constexpr size_t kMaxFields = 256;

  Line addLine(std::string_view line);
  // The fields of the block being read (status and address are the caller's).
  const URLResponse& response() const { return response_; }
  URLResponse& response() { return response_; }

  // The body length the fields announce: Content-Length when it is plain digits and the body is not
  // compressed (a compressed length counts bytes the caller never sees); -1 otherwise.
  int64_t announcedLength() const;
  // Whether a block with this status answers with a redirect that names where to go.
  bool isRedirect(int status) const;

 private:
  URLResponse response_;
};

}  // namespace platform::detail
