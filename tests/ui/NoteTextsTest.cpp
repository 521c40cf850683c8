#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/GuideDataManager.h"
#include "data/ScheduleDay.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "support/InstalledGuide.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"
#include "ui/KTDateUtils.h"
#include "ui/NoteTexts.h"

namespace {

using kestroval::KTNote;

class NoteTextsTest : public ::testing::Test {
 protected:
  NoteTextsTest() {
    platform::TimeZone::setLocalTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Berlin"));
    platform::Locale::setCurrent("en_US");
    auto b = support::installedGuide("expo", 1, "Expo", "America/Los_Angeles");
    b.event({.id = 3, .name = "Keynote"}).poi({.id = 4, .name = "Booth"});
    b.write();
    kestroval::GuideDataManager::sharedGuideDataManager().loadGuide("expo", 1);
  }
  ~NoteTextsTest() override {
    kestroval::GuideDataManager::sharedGuideDataManager().unloadGuide();
    platform::TimeZone::resetLocalTimeZone();
  }
  static int64_t millis(const char* laTime) {
    kestroval::ScheduleDay la(*platform::TimeZone::timeZoneWithName("America/Los_Angeles"));
    return static_cast<int64_t>(la.parseSQLText(laTime)->timeIntervalSince1970() * 1000);
  }
  static KTNote note(int type, const char* objectId, const char* content, int64_t saved) {
    return KTNote(platform::Value{{"guideID", 1}, {"objectType", type}, {"objectID", objectId}, {"content", content},
                                  {"lastUpdated", saved}});
  }

  support::TempSandbox sandbox;
  // 1 May 2014, 20:00 in Los Angeles: already 2 May in Berlin.
  support::ManualClockFixture clock{static_cast<double>(millis("2014-05-01 20:00:00") / 1000)};
};

TEST_F(NoteTextsTest, RowTitlesAndSubtitles) {
  const int64_t today = millis("2014-05-01 09:30:00");
  // The time is shown in the guide's zone (Los Angeles), where "today" is judged, not in the device's (Berlin).
  const std::string date = "9:30 AM";
  struct Case {
    const char* name;
    int type;
    const char* objectId;
    const char* content;
    std::string title, subtitle;
  };
  const Case cases[] = {
      {"free note", 3, "u-1", "Buy tickets", "Buy tickets", date},
      {"blank free note", 3, "u-2", " \n\t", platform::localizedString("NEW_NOTE"), date},
      {"free note after blank lines", 3, "u-3", "\n\nLater", "\n\nLater", date},
      {"event note", 1, "3", "Great talk", "Keynote", date + " Great talk"},
      {"blank event note", 1, "3", "  ", "Keynote", date},
      {"note of a removed POI", 2, "99", "Gone", "", date + " Gone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto n = note(c.type, c.objectId, c.content, today);
    EXPECT_EQ(kestroval::tableCellTitleString(n), c.title);
    EXPECT_EQ(kestroval::tableCellSubtitleString(n), c.subtitle);
  }
}

TEST_F(NoteTextsTest, EarlierDaysShowTheShortDateAndMillisecondsAreDropped) {
  EXPECT_EQ(kestroval::lastUpdatedDateString(note(3, "u", "x", millis("2014-04-30 09:30:00"))), "04/30/14");
  // 1 234 567 ms is 00:20:34 UTC on 1 January 1970, still 31 December 1969 in Los Angeles: a day long past.
  EXPECT_EQ(kestroval::lastUpdatedDateString(note(3, "u", "x", 1234567)), "12/31/69");
  // The shared formatters keep the display zone.
  EXPECT_EQ(kestroval::KTDateUtils::date_time_ampm_formatter().timeZone().name(), "America/Los_Angeles");
}

// The list and the shared text give a note the same time, also when the device's zone (Berlin) is already
// a day further than the guide's.
TEST_F(NoteTextsTest, TheListAndTheSharedTextGiveTheSameTime) {
  struct Case {
    const char* laTime;
    const char* listed;
    const char* shared;
  };
  const Case cases[] = {
      {"2014-05-01 09:30:00", "9:30 AM", "Thu, May 1, 9:30 AM"},    // Berlin 18:30 the same day
      {"2014-05-01 19:30:00", "7:30 PM", "Thu, May 1, 7:30 PM"},    // Berlin 04:30 on 2 May
      {"2014-04-30 23:10:00", "04/30/14", "Wed, Apr 30, 11:10 PM"},  // the guide's yesterday, Berlin's 1 May
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.laTime);
    auto n = note(3, "u", "Buy tickets", millis(c.laTime));
    EXPECT_EQ(kestroval::lastUpdatedDateString(n), c.listed);
    EXPECT_EQ(kestroval::emailBodyString(n), std::string("------ ") + c.shared + " ------\nBuy tickets\n\n");
  }
}

TEST_F(NoteTextsTest, SharedSubjectAndBodyBlocks) {
  const int64_t saved = millis("2014-05-01 09:30:00");
  const std::string date =
      kestroval::KTDateUtils::date_time_timemultiday_formatter().stringFromDate(platform::Date(saved / 1000));
  const std::string subject = platform::localizedString("NOTES_EMAIL_SUBJECT");
  auto fill = [&](const std::string& name) { return platform::stringWithObjectFormat(subject, {name}); };

  auto event = note(1, "3", "Great talk", saved);
  EXPECT_EQ(kestroval::emailSubjectString(event), fill("Keynote"));
  EXPECT_EQ(kestroval::emailBodyString(event), "----- Keynote, " + date + " -----\nGreat talk\n\n");

  auto free = note(3, "u", "Buy tickets", saved);
  EXPECT_EQ(kestroval::emailSubjectString(free), fill("Expo"));
  EXPECT_EQ(kestroval::emailBodyString(free), "------ " + date + " ------\nBuy tickets\n\n");

  auto removed = note(2, "99", "Gone", saved);
  EXPECT_EQ(kestroval::emailBodyString(removed), "------ " + date + " ------\nGone\n\n");
}

TEST_F(NoteTextsTest, AGoneObjectsSubjectHasNoNameAndTextsStayAsTyped) {
  const int64_t saved = millis("2014-05-01 09:30:00");
  const std::string date =
      kestroval::KTDateUtils::date_time_timemultiday_formatter().stringFromDate(platform::Date(saved / 1000));
  // The event and POI of these notes are no longer in the guide: the subject is filled with no name.
  const std::string nameless = platform::stringWithObjectFormat(platform::localizedString("NOTES_EMAIL_SUBJECT"), {""});
  for (int type : {1, 2}) {
    SCOPED_TRACE(type);
    const std::string subject = kestroval::emailSubjectString(note(type, "99", "x", saved));
    EXPECT_EQ(subject, nameless);
    EXPECT_EQ(subject.find("null"), std::string::npos);
    EXPECT_EQ(subject.find("%@"), std::string::npos);
  }
  // Markup characters and line ends are the note's own text, not escaped and not read as markup.
  auto typed = note(3, "u", "a < b && c > d\n<b>bold</b>", saved);
  EXPECT_EQ(kestroval::emailBodyString(typed), "------ " + date + " ------\na < b && c > d\n<b>bold</b>\n\n");
}

}  // namespace
