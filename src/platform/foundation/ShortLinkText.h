#pragma once
// A web address as a post shows a link in its text: without its scheme and a leading "www.", the host
// whole and the path cut short with an ellipsis ("example.org/festival/prog…").
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// At most this many characters (UTF-16 units) before the ellipsis, unless the host alone is longer.
constexpr size_t kShortLinkTextLength = 24;

std::string shortLinkText(std::string_view address, size_t length = kShortLinkTextLength);

}  // namespace platform
