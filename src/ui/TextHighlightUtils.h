#pragma once
// Search snippets mark each matching word with "<b>" and "</b>". These helpers find the marked runs and
// give their ranges in the text with the markers removed, counted in UTF-16 units.
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Text.h"

namespace kestroval {

class TextHighlightUtils {
 public:
  // At most this many runs are found; later ones stay plain.
  static constexpr size_t kMaximumRuns = 51;

  // Each range as "{location, length}", in the order the runs occur. A "<b>" without a closing "</b>"
  // ends the search.
  static std::vector<std::string> getRangeOfBolds(std::string_view markedText);
  // The same ranges as values.
  static std::vector<platform::TextRange> boldRanges(std::string_view markedText);
  // The text with every "<b>" and then every "</b>" removed.
  static std::string plainText(std::string_view markedText);
  // "{2, 2}" for location 2 and length 2.
  static std::string stringFromRange(platform::TextRange range);
};

}  // namespace kestroval
