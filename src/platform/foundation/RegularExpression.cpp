#include "platform/foundation/RegularExpression.h"

#include <unicode/regex.h>

#include "platform/foundation/ICUText.h"

namespace platform {

struct RegularExpression::Impl {
  // A compiled pattern is safe to share between threads; each call makes its own matcher.
  std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

using detail::icuString;
using detail::utf8String;

RegexMatch currentMatch(icu::RegexMatcher& matcher, const icu::UnicodeString& text) {
  RegexMatch match;
  UErrorCode status = U_ZERO_ERROR;
  for (int32_t group = 0; group <= matcher.groupCount(); ++group) {
    int32_t start = matcher.start(group, status);
    int32_t end = matcher.end(group, status);
    if (U_FAILURE(status) || start < 0) {
      match.groups.emplace_back();
      match.ranges.emplace_back();
      status = U_ZERO_ERROR;
      continue;
    }
    match.groups.push_back(utf8String(text.tempSubStringBetween(start, end)));
    match.ranges.push_back({static_cast<size_t>(start), static_cast<size_t>(end - start)});
  }
  return match;
}

}  // namespace

RegularExpression::RegularExpression(std::string_view pattern, unsigned options) {
  uint32_t flags = 0;
  if (options & caseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
  if (options & dotMatchesLineSeparators) flags |= UREGEX_DOTALL;
  if (options & multiline) flags |= UREGEX_MULTILINE;
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError;
  std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(icuString(pattern), flags, parseError, status));
  if (U_SUCCESS(status) && compiled) {
    impl_ = std::make_unique<Impl>();
    impl_->pattern = std::move(compiled);
  }
}

RegularExpression::~RegularExpression() = default;
RegularExpression::RegularExpression(RegularExpression&&) noexcept = default;
RegularExpression& RegularExpression::operator=(RegularExpression&&) noexcept = default;

bool RegularExpression::matchesEntirely(std::string_view text) const {
  if (!impl_) return false;
  icu::UnicodeString input = icuString(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(impl_->pattern->matcher(input, status));
  return U_SUCCESS(status) && matcher->matches(status) && U_SUCCESS(status);
}

bool RegularExpression::containsMatch(std::string_view text) const { return firstMatch(text).has_value(); }

std::optional<RegexMatch> RegularExpression::firstMatch(std::string_view text) const {
  if (!impl_) return std::nullopt;
  icu::UnicodeString input = icuString(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(impl_->pattern->matcher(input, status));
  if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status)) return std::nullopt;
  return currentMatch(*matcher, input);
}

std::vector<RegexMatch> RegularExpression::allMatches(std::string_view text) const {
  std::vector<RegexMatch> out;
  if (!impl_) return out;
  icu::UnicodeString input = icuString(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(impl_->pattern->matcher(input, status));
  while (U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status)) out.push_back(currentMatch(*matcher, input));
  return out;
}

std::string RegularExpression::replaceAll(std::string_view text, std::string_view replacement) const {
  if (!impl_) return std::string(text);
  icu::UnicodeString input = icuString(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(impl_->pattern->matcher(input, status));
  if (U_FAILURE(status)) return std::string(text);
  icu::UnicodeString out = matcher->replaceAll(icuString(replacement), status);
  return U_SUCCESS(status) ? utf8String(out) : std::string(text);
}

}  // namespace platform
