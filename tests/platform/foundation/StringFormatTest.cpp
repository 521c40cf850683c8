#include "platform/foundation/StringFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(StringWithObjectFormat, FillsPlaceholdersInOrderOrByPosition) {
  struct Case {
    const char* format;
    const char* expected;
  } cases[] = {
      {"%@ at %@: %@", "Kestroval at Expo: https://x/"},
      {"%2$@ with %1$@", "Expo with Kestroval"},
      {"100%% of %@", "100% of Kestroval"},
      {"%@ %@ %@ %@", "Kestroval Expo https://x/ "},
      {"%9$@|%0$@|%d|%", "|%0$@|%d|%"},
      {"no placeholders", "no placeholders"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::stringWithObjectFormat(c.format, {"Kestroval", "Expo", "https://x/"}), c.expected) << c.format;
  }
}

}  // namespace

namespace {

using platform::FormatArgument;

TEST(StringWithLocalizedFormat, FillsIntegersAndObjectsOrShowsTheTextWhenTheyDoNotMatch) {
  struct Case {
    const char* format;
    std::vector<FormatArgument> arguments;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"%d hours %d minutes", {int64_t{2}, int64_t{5}}, "2 hours 5 minutes"},
      {"%2$d of %1$d left", {int64_t{10}, int64_t{3}}, "3 of 10 left"},
      {"%ld, %lld, %i, %u", {int64_t{1}, int64_t{2}, int64_t{3}, int64_t{4}}, "1, 2, 3, 4"},
      {"%@ at %d%%", {std::string("Hall"), int64_t{50}}, "Hall at 50%"},
      {"%@ seats", {int64_t{7}}, "7 seats"},
      // A translation asking for more, or other, arguments than the code gives is shown as written.
      {"%d of %d of %d", {int64_t{1}, int64_t{2}}, "%d of %d of %d"},
      {"%d people", {std::string("many")}, "%d people"},
      {"%s seats", {int64_t{1}}, "%s seats"},
      {"%5d seats", {int64_t{1}}, "%5d seats"},
      {"%3$d", {int64_t{1}}, "%3$d"},
      {"%0$d", {int64_t{1}}, "%0$d"},
      {"ends with %", {}, "ends with %"},
      {"no placeholders", {int64_t{1}}, "no placeholders"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::stringWithLocalizedFormat(c.format, c.arguments), c.expected) << c.format;
  }
}

}  // namespace
