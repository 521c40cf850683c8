#include "platform/foundation/Locale.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/foundation/NotificationCenter.h"

using namespace platform;

namespace {

TEST(LocaleTest, ChangingTheCurrentLocalePostsOnce) {
  EXPECT_EQ(Locale::current().identifier(), "en_US");
  int posted = 0;
  auto token = NotificationCenter::defaultCenter().addObserver(kCurrentLocaleDidChangeNotification, nullptr,
                                                               [&](const Notification&) { ++posted; });
  Locale::setCurrent("de_DE");
  EXPECT_EQ(Locale::current().identifier(), "de_DE");
  EXPECT_EQ(posted, 1);
  Locale::setCurrent("de_DE");  // no change, no notification
  EXPECT_EQ(posted, 1);
  Locale::setCurrent("en_US");
  EXPECT_EQ(posted, 2);
  EXPECT_EQ(Locale::current(), Locale("en_US"));
}

}  // namespace
