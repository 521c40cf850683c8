// The user's preferred languages: English alone until set, kept as given (regions included), and fresh
// in each case.
#include <gtest/gtest.h>

#include "platform/foundation/Locale.h"

namespace {

TEST(PreferredLanguagesTest, EnglishUntilSetThenAsGiven) {
  EXPECT_EQ(platform::Locale::preferredLanguages(), std::vector<std::string>{"en"});
  platform::Locale::setPreferredLanguages({"ko-KR", "en"});
  EXPECT_EQ(platform::Locale::preferredLanguages(), (std::vector<std::string>{"ko-KR", "en"}));
}

TEST(PreferredLanguagesTest, EachCaseStartsWithEnglish) {
  EXPECT_EQ(platform::Locale::preferredLanguages(), std::vector<std::string>{"en"});
  platform::Locale::setPreferredLanguages({});
  EXPECT_TRUE(platform::Locale::preferredLanguages().empty());
}

}  // namespace
