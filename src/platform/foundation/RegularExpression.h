#pragma once
// ICU regular expressions over UTF-8 text. A pattern that does not compile gives an invalid expression
// that matches nothing. Match ranges count UTF-16 units, like the other text ranges.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Text.h"

namespace platform {

struct RegexMatch {
  // groups[0] is the whole match; a group that took no part is "" with a range that is not found.
  std::vector<std::string> groups;
  std::vector<TextRange> ranges;
};

class RegularExpression {
 public:
  enum Options : unsigned { none = 0, caseInsensitive = 1, dotMatchesLineSeparators = 2, multiline = 4 };

  explicit RegularExpression(std::string_view pattern, unsigned options = none);
  ~RegularExpression();
  RegularExpression(RegularExpression&&) noexcept;
  RegularExpression& operator=(RegularExpression&&) noexcept;

  bool isValid() const { return impl_ != nullptr; }
  // The whole text matches.
  bool matchesEntirely(std::string_view text) const;
  bool containsMatch(std::string_view text) const;
  std::optional<RegexMatch> firstMatch(std::string_view text) const;
  std::vector<RegexMatch> allMatches(std::string_view text) const;
  // `replacement` may name groups as $1; "\$" is a literal dollar sign.
  std::string replaceAll(std::string_view text, std::string_view replacement) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
