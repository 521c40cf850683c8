#include "ui/TextHighlightUtils.h"

namespace kestroval {

namespace {
constexpr std::u16string_view kOpen = u"<b>";
constexpr std::u16string_view kClose = u"</b>";
}  // namespace

std::vector<platform::TextRange> TextHighlightUtils::boldRanges(std::string_view markedText) {
  std::u16string text = platform::utf16FromUTF8(markedText);
  std::vector<platform::TextRange> ranges;
  size_t from = 0;
  while (ranges.size() < kMaximumRuns) {
    size_t open = text.find(kOpen, from);
    if (open == std::u16string::npos) break;
    size_t start = open + kOpen.size();
    size_t close = text.find(kClose, start);
    if (close == std::u16string::npos) break;
    // The plain text loses every marker, so the run's place there is what is left of the text before it
    // once its markers are gone (for well-formed snippets: its own "<b>" and 7 characters per earlier run).
    auto plainLength = [&](size_t begin, size_t end) {
      return platform::utf16Length(plainText(platform::utf8FromUTF16(text.substr(begin, end - begin))));
    };
    ranges.push_back({plainLength(0, start), plainLength(start, close)});
    from = close + kClose.size();
  }
  return ranges;
}

std::vector<std::string> TextHighlightUtils::getRangeOfBolds(std::string_view markedText) {
  std::vector<std::string> out;
  for (const auto& r : boldRanges(markedText)) out.push_back(stringFromRange(r));
  return out;
}

std::string TextHighlightUtils::plainText(std::string_view markedText) {
  return platform::stringByReplacingOccurrences(platform::stringByReplacingOccurrences(markedText, "<b>", ""), "</b>",
                                                "");
}

std::string TextHighlightUtils::stringFromRange(platform::TextRange range) {
  return "{" + std::to_string(range.location) + ", " + std::to_string(range.length) + "}";
}

}  // namespace kestroval
