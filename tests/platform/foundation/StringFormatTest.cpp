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
