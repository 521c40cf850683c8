#include "platform/foundation/DateFormatter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace platform;

namespace {

TimeZone namedZone(const char* name) { return *TimeZone::timeZoneWithName(name); }

struct FormatCase {
  const char* zone;
  double seconds;
  const char* pattern;
  const char* text;
  bool fullInstant = true;  // the pattern names every field down to the second, so the text reads back
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.zone << " " << c.text; }

class DateFormatterFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DateFormatterFormatTest, FormatsAndReadsBack) {
  const auto& c = GetParam();
  DateFormatter formatter;
  formatter.setLocale(Locale::posix());
  formatter.setTimeZone(namedZone(c.zone));
  formatter.setDateFormat(c.pattern);
  EXPECT_EQ(formatter.stringFromDate(Date(c.seconds)), c.text);
  if (c.fullInstant) {
    EXPECT_EQ(formatter.dateFromString(c.text), Date(c.seconds));
  }
}

// Each pair straddles a daylight-saving change: the wall clock jumps while the instants are 1 s apart.
INSTANTIATE_TEST_SUITE_P(
    DaylightSaving, DateFormatterFormatTest,
    ::testing::Values(
        FormatCase{"America/New_York", 1710053999, "yyyy-MM-dd HH:mm:ss zzz", "2024-03-10 01:59:59 EST"},
        FormatCase{"America/New_York", 1710054000, "yyyy-MM-dd HH:mm:ss zzz", "2024-03-10 03:00:00 EDT"},
        FormatCase{"Europe/Berlin", 1711846799, "yyyy-MM-dd HH:mm:ss xxx", "2024-03-31 01:59:59 +01:00"},
        FormatCase{"Europe/Berlin", 1711846800, "yyyy-MM-dd HH:mm:ss xxx", "2024-03-31 03:00:00 +02:00"},
        FormatCase{"Europe/Berlin", 1729990799, "yyyy-MM-dd HH:mm:ss xxx", "2024-10-27 02:59:59 +02:00"},
        FormatCase{"Europe/Berlin", 1729990800, "yyyy-MM-dd HH:mm:ss xxx", "2024-10-27 02:00:00 +01:00"},
        FormatCase{"America/New_York", 1710054000, "EEEE, MMMM d", "Sunday, March 10", false},
        FormatCase{"America/New_York", 1710054000, "h:mm a", "3:00 AM", false},
        FormatCase{"Europe/Berlin", 1710054000, "yyyy-MM-dd HH:mm:ss", "2024-03-10 08:00:00"}));

TEST(DateFormatterTest, SameWallClockTextIsADifferentInstantInAnotherZone) {
  DateFormatter formatter;
  formatter.setLocale(Locale::posix());
  formatter.setDateFormat("yyyy-MM-dd HH:mm:ss");
  formatter.setTimeZone(namedZone("America/New_York"));
  auto newYork = formatter.dateFromString("2024-03-09 12:00:00");
  formatter.setTimeZone(namedZone("Europe/Berlin"));
  auto berlin = formatter.dateFromString("2024-03-09 12:00:00");
  ASSERT_TRUE(newYork && berlin);
  EXPECT_EQ(*newYork, Date(1710003600));
  EXPECT_DOUBLE_EQ(newYork->timeIntervalSinceDate(*berlin), 6 * 3600);
}

TEST(DateFormatterTest, RefusesTextsThatDoNotMatchExactly) {
  DateFormatter formatter;
  formatter.setLocale(Locale::posix());
  formatter.setTimeZone(TimeZone::gmt());
  formatter.setDateFormat("yyyy-MM-dd HH:mm:ss");
  for (const char* text : {"", "garbage", "2024-03-10", "2024-03-10 01:59:59.5", "2024-03-10 01:59:59 junk",
                           "2024-02-30 00:00:00", "2024-13-01 00:00:00", "2024-01-01 25:00:00"}) {
    EXPECT_EQ(formatter.dateFromString(text), std::nullopt) << text;
  }
}

TEST(DateFormatterTest, NoPatternFormatsAsEmpty) {
  DateFormatter formatter;
  EXPECT_EQ(formatter.stringFromDate(Date(0)), "");
  EXPECT_EQ(formatter.dateFromString("2024"), std::nullopt);
}

TEST(DateFormatterTest, StylesFollowTheLocale) {
  DateFormatter formatter;
  formatter.setTimeZone(namedZone("America/New_York"));
  formatter.setLocale(Locale("en_US"));
  formatter.setDateFormat("d");
  formatter.setTimeStyle(DateFormatter::Style::shortStyle);  // a style replaces the pattern
  EXPECT_EQ(formatter.dateFormat(), "h:mm a");
  EXPECT_EQ(formatter.stringFromDate(Date(1710054000)), "3:00 AM");
  EXPECT_EQ(formatter.dateFromString("3:00 AM").has_value(), true);
  formatter.setDateStyle(DateFormatter::Style::shortStyle);
  EXPECT_EQ(formatter.stringFromDate(Date(1710054000)), "3/10/24, 3:00 AM");
  formatter.setLocale(Locale("de_DE"));
  EXPECT_EQ(formatter.stringFromDate(Date(1710054000)), "10.03.24, 03:00");
  formatter.setDateStyle(DateFormatter::Style::none);
  formatter.setTimeStyle(DateFormatter::Style::none);
  EXPECT_EQ(formatter.stringFromDate(Date(1710054000)), "");
}

struct TemplateCase {
  const char* skeleton;
  const char* locale;
  const char* pattern;
};

class DateTemplateTest : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(DateTemplateTest, GivesTheLocalesBestPattern) {
  EXPECT_EQ(DateFormatter::dateFormatFromTemplate(GetParam().skeleton, Locale(GetParam().locale)),
            GetParam().pattern);
}

INSTANTIATE_TEST_SUITE_P(Cases, DateTemplateTest,
                         ::testing::Values(TemplateCase{"yyyyMMMdd", "en_US", "MMM dd, yyyy"},
                                           TemplateCase{"EEEMMMd", "en_US", "EEE, MMM d"},
                                           TemplateCase{"MMMd", "en_US", "MMM d"},
                                           TemplateCase{"hmma", "en_US", "h:mm a"},
                                           TemplateCase{"Hmm", "de_DE", "HH:mm"},
                                           TemplateCase{"MMMd", "de_DE", "d. MMM"}));

TEST(DateFormatterTest, CopiesAreIndependent) {
  DateFormatter a;
  a.setLocale(Locale::posix());
  a.setTimeZone(TimeZone::gmt());
  a.setDateFormat("HH:mm");
  DateFormatter b = a;
  b.setDateFormat("yyyy");
  EXPECT_EQ(a.stringFromDate(Date(0)), "00:00");
  EXPECT_EQ(b.stringFromDate(Date(0)), "1970");
}

TEST(DateFormatterTest, OneFormatterServesManyThreads) {
  DateFormatter formatter;
  formatter.setLocale(Locale::posix());
  formatter.setTimeZone(namedZone("Europe/Berlin"));
  formatter.setDateFormat("yyyy-MM-dd HH:mm:ss");
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 300; ++i) {
        Date date(1700000000.0 + t * 86400 * 40 + i * 3607);
        auto back = formatter.dateFromString(formatter.stringFromDate(date));
        if (back != date) ++failures[static_cast<size_t>(t)];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
