#include <gtest/gtest.h>

#include "data/GuideDataManager.h"
#include "data/ScheduleDay.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "support/InstalledGuide.h"
#include "support/TempSandbox.h"
#include "ui/KTDateUtils.h"

namespace {

using kestroval::KTDateUtils;

class KTDateUtilsTest : public ::testing::Test {
 protected:
  KTDateUtilsTest() {
    platform::TimeZone::setLocalTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Berlin"));
    platform::Locale::setCurrent("en_US");
    KTDateUtils::updateLocaleAndTimezone();
  }
  ~KTDateUtilsTest() override {
    kestroval::GuideDataManager::sharedGuideDataManager().unloadGuide();
    platform::TimeZone::resetLocalTimeZone();
  }
  static platform::Date la(const std::string& text) {
    return *kestroval::ScheduleDay(*platform::TimeZone::timeZoneWithName("America/Los_Angeles")).parseSQLText(text);
  }
  static void openGuide() {
    support::installedGuide("expo", 1, "Expo", "America/Los_Angeles").write();
    kestroval::GuideDataManager::sharedGuideDataManager().loadGuide("expo", 1);
  }
  support::TempSandbox sandbox;
};

TEST_F(KTDateUtilsTest, FormattersFollowTheGuideZoneAndReturnToTheDevicesZone) {
  // Made before the guide is opened, so the switch must reach them.
  auto& sql = KTDateUtils::date_time_sql_formatter();
  auto& time = KTDateUtils::date_time_ampm_formatter();
  EXPECT_EQ(sql.timeZone().name(), "Europe/Berlin");
  openGuide();
  auto nine = sql.dateFromString("2014-03-10 09:00:00");
  ASSERT_TRUE(nine.has_value());
  EXPECT_EQ(*nine, la("2014-03-10 09:00:00"));
  EXPECT_EQ(time.stringFromDate(*nine), "9:00 AM");
  EXPECT_EQ(KTDateUtils::sharedCalendar().timeZone().name(), "America/Los_Angeles");
  EXPECT_EQ(KTDateUtils::date_longdate_formatter().timeZone().name(), "America/Los_Angeles");

  kestroval::GuideDataManager::sharedGuideDataManager().unloadGuide();
  EXPECT_EQ(time.stringFromDate(*nine), "5:00 PM");
  EXPECT_EQ(KTDateUtils::currentDisplayTimeZone().name(), "Europe/Berlin");
  EXPECT_EQ(KTDateUtils::date_time_mdy_format().timeZone().name(), "Europe/Berlin");
}

TEST_F(KTDateUtilsTest, OpeningAnotherGuideMovesEveryFormatterToItsZone) {
  openGuide();
  support::installedGuide("fair", 2, "Fair", "Asia/Tokyo").write();
  kestroval::GuideDataManager::sharedGuideDataManager().loadGuide("fair", 2);
  for (auto* formatter : {&KTDateUtils::date_time_sql_formatter(), &KTDateUtils::date_time_twitter_formatter(),
                          &KTDateUtils::date_time_singleday_shorttime(), &KTDateUtils::date_yearmonthday_formatter()}) {
    EXPECT_EQ(formatter->timeZone().name(), "Asia/Tokyo");
  }
  EXPECT_EQ(KTDateUtils::sharedCalendar().timeZone().name(), "Asia/Tokyo");
  // A guide naming no known zone leaves the device's zone.
  support::installedGuide("nowhere", 3, "Nowhere", "Mars/Olympus_Mons").write();
  kestroval::GuideDataManager::sharedGuideDataManager().loadGuide("nowhere", 3);
  EXPECT_EQ(KTDateUtils::date_time_sql_formatter().timeZone().name(), "Europe/Berlin");
}

TEST_F(KTDateUtilsTest, ClockChoiceFollowsTheLocale) {
  EXPECT_TRUE(KTDateUtils::shouldUseAMPM());
  EXPECT_EQ(KTDateUtils::date_time_noampm_formatter().dateFormat(), "h:mm");
  EXPECT_EQ(KTDateUtils::date_time_mdy_format().dateFormat(), "MMM dd, yyyy");
  platform::Locale::setCurrent("de_DE");
  KTDateUtils::updateLocaleAndTimezone();
  EXPECT_FALSE(KTDateUtils::shouldUseAMPM());
  EXPECT_EQ(KTDateUtils::date_time_noampm_formatter().dateFormat(), "H:mm");
  EXPECT_EQ(KTDateUtils::date_time_ampm_only_formatter().dateFormat(), "");
  platform::Locale::setCurrent("en_US");
  KTDateUtils::updateLocaleAndTimezone();
}

TEST_F(KTDateUtilsTest, RangeTexts) {
  openGuide();
  auto d = la;
  EXPECT_EQ(KTDateUtils::dateRangeStringForStartDateEndDate(d("2014-01-05 09:00:00"), std::nullopt), "Jan 05, 2014");
  EXPECT_EQ(KTDateUtils::dateRangeStringForStartDateEndDate(std::nullopt, d("2014-01-05 09:00:00")), "Jan 05, 2014");
  EXPECT_EQ(KTDateUtils::dateRangeStringForStartDateEndDate(d("2014-01-05 09:00:00"), d("2014-01-05 10:00:00")),
            "Jan 05, 2014 - Jan 05, 2014");
  EXPECT_EQ(KTDateUtils::dateRangeStringForStartDateEndDate(std::nullopt, std::nullopt), "");

  EXPECT_EQ(KTDateUtils::dateTimeRangeStringForStartDateEndDate(d("2014-01-05 09:00:00"), d("2014-01-05 10:30:00")),
            "Jan 5 \u2022 9:00 AM - 10:30 AM");
  EXPECT_EQ(KTDateUtils::dateTimeRangeStringForStartDateEndDate(d("2014-01-05 09:00:00"), d("2014-02-05 10:00:00")),
            "Jan 5 9:00 AM - Feb 5 10:00 AM");
  EXPECT_EQ(KTDateUtils::dateTimeRangeStringForStartDateEndDate(std::nullopt, std::nullopt), "");
}

TEST_F(KTDateUtilsTest, TimeRangeTexts) {
  openGuide();
  struct Case {
    const char* start;
    const char* end;
    std::optional<std::string> expected;
  } cases[] = {
      {"2014-01-05 09:00:00", "2014-01-05 10:00:00", "9-10 AM"},
      {"2014-01-05 09:30:00", "2014-01-05 13:00:00", "9:30 AM-1 PM"},
      {"2014-01-05 12:00:00", "2014-01-05 12:30:00", "12-12:30 PM"},
      {"2014-01-05 11:00:00", "2014-01-05 13:00:00", "11 AM-1 PM"},
      {"2014-01-05 10:00:00", "2014-01-05 09:00:00", "10-9 AM"},
      {"2014-01-05 09:00:00", "2014-01-06 08:59:59", "9-8:59 AM"},
      {"2014-01-05 09:00:00", "2014-01-06 09:00:00", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " to " + c.end);
    EXPECT_EQ(KTDateUtils::timeRangeStringForStartDateEndDate(la(c.start), la(c.end)), c.expected);
  }
  EXPECT_EQ(KTDateUtils::timeRangeStringForStartDateEndDate(la("2014-01-05 09:00:00"), std::nullopt), "9:00 AM");
  EXPECT_EQ(KTDateUtils::timeRangeStringForStartDateEndDate(std::nullopt, std::nullopt), std::nullopt);

  // A refused range names both instants in the log.
  platform::Log::clear();
  EXPECT_EQ(KTDateUtils::timeRangeStringForStartDateEndDate(la("2014-01-05 09:00:00"), la("2014-01-07 10:00:00")),
            std::nullopt);
  auto lines = platform::Log::breadcrumbs();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("Time range spans more than 24 hours!"), std::string::npos) << lines.back();
  EXPECT_NE(lines.back().find("2014-01-05 17:00:00 +0000, 2014-01-07 18:00:00 +0000 exceed expected range"),
            std::string::npos)
      << lines.back();
}

TEST_F(KTDateUtilsTest, DaysAreTakenInTheDisplayZone) {
  openGuide();
  // 23:30 and 00:30 in Los Angeles are one day in Berlin (08:30 and 09:30), but two days here.
  EXPECT_FALSE(KTDateUtils::isSameDayAndDate2(la("2014-05-01 23:30:00"), la("2014-05-02 00:30:00")));
  EXPECT_TRUE(KTDateUtils::isSameDayAndDate2(la("2014-05-01 00:30:00"), la("2014-05-01 23:30:00")));
  EXPECT_FALSE(KTDateUtils::isSameDayAndDate2(std::nullopt, la("2014-05-01 00:30:00")));
  // The day of the spring change has 23 hours.
  auto before = la("2014-03-08 12:00:00");
  EXPECT_EQ(KTDateUtils::incrementDateByNumberOfDays(before, 1).timeIntervalSinceDate(before), 23 * 3600);
  EXPECT_EQ(KTDateUtils::incrementDateByNumberOfDays(la("2014-03-10 12:00:00"), -1), la("2014-03-09 12:00:00"));
}

TEST_F(KTDateUtilsTest, ISO8601Reader) {
  auto berlinMidnight = kestroval::ScheduleDay(platform::TimeZone::localTimeZone()).parseDay("2014-06-10");
  EXPECT_EQ(kestroval::ISO8601::dateFromString("2014-06-10T00:00:00Z"), berlinMidnight);
  EXPECT_EQ(kestroval::ISO8601::dateFromString(" 2014-06-10T00:00:00\n"), berlinMidnight);
  EXPECT_EQ(kestroval::ISO8601::dateFromString("2014-06-10T00:00:00.000Z"), std::nullopt);
  EXPECT_EQ(kestroval::ISO8601::dateFromString("2014-06-10T00:00:00+02:00"), std::nullopt);
  EXPECT_EQ(kestroval::ISO8601::dateFromString(std::nullopt), std::nullopt);
}

}  // namespace
