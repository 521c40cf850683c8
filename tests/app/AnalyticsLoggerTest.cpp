/*
 * Checks what the analytics logger hands to the tracker by logging through AnalyticsLogger or
 * AnalyticsEvents and reading back the recorded events. Each test starts from plist entries that
 * carry a token; the tests then vary the build entries, the signed-in user, the open guide or the
 * clock. Metadata stored under a key is the state that links separate calls: one call leaves a
 * value, and a later event picks it up and in some cases removes it. The order of set, log and
 * read therefore matters in these tests.
 */
#include "app/AnalyticsLogger.h"

#include <nlohmann/json.hpp>

#include "InfoListFixture.h"
#include "app/AnalyticsEvents.h"
#include "data/KTSyncObject.h"
#include "data/KTUser.h"
#include "platform/foundation/SharedSlot.h"
#include "platform/system/AnalyticsTracker.h"
#include "service/KTSecurity.h"
#include "service/KTUserSessionManager.h"
#include "support/GuideFixture.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

using kestroval::AnalyticsEvents;
using kestroval::AnalyticsLogger;
using platform::AnalyticsTracker;
using platform::Value;

namespace {

// Tests that replace the plist entries put this token in front of their own entries when they need
// the logger to be able to send. The set-up test expects the same 32 characters back from the
// tracker.
const char* kToken = "<key>KTAnalyticsToken</key><string>0123456789abcdef0123456789abcdef</string>";

// The members are built in the order they are declared and destroyed in reverse, so the sandbox
// exists before the clock, plist and guide fixtures and outlives them.
class AnalyticsLoggerTest : public ::testing::Test {
 protected:
  void SetUp() override { info.useInfoEntries(kToken); }

  // Returns a copy, a snapshot of the events so far. Call it again after logging more, and copy
  // out what must outlive the statement, because a reference into the returned vector dies with
  // it.
  std::vector<platform::TrackedEvent> tracked() { return AnalyticsTracker::sharedTracker().trackedEvents(); }

  // Replaces the current user in the shared session manager, which is where the logger's user
  // properties come from; no request to a service is involved.
  void signIn(const std::string& userId, const std::string& gender) {
    kestroval::KTUser user;
    user.userID = userId;
    user.gender = gender;
    kestroval::KTUserSessionManager::sharedManager().setCurrentUser(user);
  }

  // Opens a guide whose option "shouldLogEvents" has the given text.
  void openGuide(int guideId, const std::string& shouldLogEvents) {
    // The guide has to be written to disk with its option before it is opened. The text "1" lets
    // guide events through, and "0" holds them back.
    support::installedGuide("expo", guideId, "Expo").option("shouldLogEvents", shouldLogEvents).write();
    guide.openInstalledGuide("expo", guideId);
  }

  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  support::InfoListFixture info;
  support::GuideFixture guide;
};

TEST_F(AnalyticsLoggerTest, SwitchedOffBuildKeepsNothingAndSendsNothing) {
  // The token is given here too, so the empty tracker can be put down to the DisableAnalytics
  // switch and not to a missing token.
  info.useInfoEntries(std::string(kToken) + "<key>KTFeatures</key><dict><key>DisableAnalytics</key><true/></dict>");
  AnalyticsLogger::setAnalyticsMetaDataObjectForKey("search text", kestroval::kAnalyticsLoggerGuideSearchHistoryMetadataKey);
  EXPECT_FALSE(AnalyticsLogger::analyticsMetaDataObjectForKey(kestroval::kAnalyticsLoggerGuideSearchHistoryMetadataKey));
  AnalyticsLogger::logEventWithUserInfo("EventView", {{"event_id", 3}});
  AnalyticsEvents::logAppSession();
  EXPECT_TRUE(tracked().empty());
  // Being switched off goes further than dropping events: the logging calls above must not even
  // start the tracker.
  EXPECT_FALSE(AnalyticsTracker::sharedTracker().isStarted());
}

TEST_F(AnalyticsLoggerTest, SetUpOnceWithTokenFlushIntervalAndBuildProperties) {
  // There is no explicit set-up call here. The first logged event has to set up the tracker
  // itself, which the token and interval below show.
  AnalyticsLogger::logEventWithUserInfo(std::nullopt, nullptr);
  auto& tracker = AnalyticsTracker::sharedTracker();
  EXPECT_EQ(tracker.token(), "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(tracker.flushInterval(), 30);
  auto events = tracked();
  ASSERT_EQ(events.size(), 1u);
  // No name, no properties: "Unnamed_Event" with an empty dictionary.
  EXPECT_EQ(events[0].name, "Unnamed_Event");
  EXPECT_EQ(events[0].properties, Value::object());
  const Value& super = events[0].superProperties;
  EXPECT_EQ(super["platform_id"], "kestroval");
  std::string installId = kestroval::KTSecurity::uniqueId();
  // An empty install id is expected as null, not as an empty string, so the check holds whether or
  // not the sandbox provides an id.
  EXPECT_EQ(super["device_id"], installId.empty() ? Value() : Value(installId));
  // Without a user both user properties are sent, the id as null.
  ASSERT_TRUE(super.contains("guide_user_id"));
  EXPECT_TRUE(super["guide_user_id"].is_null());
  EXPECT_EQ(super["guide_user_gender"], "unknown");
}

TEST_F(AnalyticsLoggerTest, PlatformIdFollowsTheBuild) {
  // The rows fix the precedence: a product identifier wins even when a store category is present,
  // an empty identifier falls through to the category (7 gives "enterprise_7"), and a category of
  // "0", here given as text, counts as none and gives plain "kestroval".
  const std::pair<std::string, std::string> cases[] = {
      {"<key>KTProductIdentifier</key><string>expo2014</string>", "standalone_expo2014"},
      {"<key>KTProductIdentifier</key><string>expo2014</string><key>KTDefaultStoreCategory</key><integer>7</integer>",
       "standalone_expo2014"},
      {"<key>KTProductIdentifier</key><string></string><key>KTDefaultStoreCategory</key><integer>7</integer>",
       "enterprise_7"},
      {"<key>KTDefaultStoreCategory</key><string>0</string>", "kestroval"},
  };
  for (const auto& [entries, expected] : cases) {
    info.useInfoEntries(entries);
    // The id must be worked out from the current entries at each call; a value remembered from the
    // first row would fail the later ones.
    EXPECT_EQ(AnalyticsLogger::platformId(), expected) << entries;
  }
}

TEST_F(AnalyticsLoggerTest, UserPropertiesAreAddedBeforeEveryEvent) {
  // Case is ignored, and anything other than female or male, including empty text, becomes
  // "unknown".
  const std::pair<std::string, std::string> genders[] = {
      {"Female", "f"}, {"FEMALE", "f"}, {"male", "m"}, {"not_specified", "unknown"}, {"", "unknown"}};
  for (const auto& [gender, code] : genders) {
    signIn("u-" + gender, gender);
    AnalyticsLogger::logEventWithUserInfo("EventView", {{"event_id", 1}});
    // The super properties are read from the event just logged. The user changes between rows
    // while the tracker stays set up, so the logger has to refresh them per event and not just
    // once at set-up.
    auto super = tracked().back().superProperties;
    EXPECT_EQ(super["guide_user_id"], "u-" + gender);
    EXPECT_EQ(super["guide_user_gender"], code) << gender;
  }
  // Signing out must clear the id: the next event carries null, not the "u-" left from the last
  // row.
  kestroval::KTUserSessionManager::sharedManager().setCurrentUser(std::nullopt);
  AnalyticsLogger::logEventWithUserInfo("EventView", {{"event_id", 1}});
  EXPECT_TRUE(tracked().back().superProperties["guide_user_id"].is_null());
  EXPECT_EQ(tracked().back().superProperties["guide_user_gender"], "unknown");
}

TEST_F(AnalyticsLoggerTest, MetadataIsKeptUntilRemoved) {
  const std::string key = kestroval::kAnalyticsLoggerPhotoUploadModeMetadataKey;
  EXPECT_FALSE(AnalyticsLogger::analyticsMetaDataObjectForKey(key));
  AnalyticsLogger::setAnalyticsMetaDataObjectForKey("camera", key);
  EXPECT_EQ(AnalyticsLogger::analyticsMetaDataObjectForKey(key), Value("camera"));
  AnalyticsLogger::removeAnalyticsMetaDataObjectForKey(key);
  EXPECT_FALSE(AnalyticsLogger::analyticsMetaDataObjectForKey(key));
}

// A tracker callback that logs runs on the analytics queue itself: the call must run in place rather than
// wait for the queue it is on.
TEST_F(AnalyticsLoggerTest, LoggingFromTheLoggersOwnQueueRunsInPlace) {
  // Set up before the callback is installed, so that the callback is attached to a tracker that is
  // already running.
  AnalyticsLogger::setupAnalyticsLoggerIfNeeded();
  AnalyticsTracker::sharedTracker().setOnTrack([](const platform::TrackedEvent& event) {
    // The callback logs "Inner" itself; without this guard that event would trigger it again, and
    // so on without end.
    if (event.name != "Outer") return;
    AnalyticsLogger::setAnalyticsMetaDataObjectForKey(1, "inner");
    // The fallback of 0 makes a lost or late write visible: "seen" is 1 only if the value set on
    // the line before has already been stored when it is read here.
    AnalyticsLogger::logEventWithUserInfo("Inner", {{"seen", AnalyticsLogger::analyticsMetaDataObjectForKey("inner").value_or(0)}});
  });
  AnalyticsLogger::logEventWithUserInfo("Outer", Value::object());
  auto events = tracked();
  ASSERT_EQ(events.size(), 2u);
  // "Outer" comes first because it is already recorded when the callback logs "Inner" from within
  // it.
  EXPECT_EQ(events[0].name, "Outer");
  EXPECT_EQ(events[1].name, "Inner");
  EXPECT_EQ(events[1].properties, Value({{"seen", 1}}));
}

// Durations are seconds as doubles, never rounded to whole seconds; without a start both are null.
TEST_F(AnalyticsLoggerTest, AppSessionCarriesStartAndExactDuration) {
  AnalyticsEvents::logAppSession();
  EXPECT_EQ(tracked().back().properties, Value({{"start_time", nullptr}, {"duration", nullptr}}));

  // Both 0.5 and 12.25 are exact in binary, so the subtraction loses nothing and a duration cut to
  // 12 would show up.
  time.clock().set(1.8e9 + 0.5);
  AnalyticsEvents::recordAppSessionStart();
  time.clock().advance(12.25);
  AnalyticsEvents::logAppSession();
  auto last = tracked().back();
  EXPECT_EQ(last.name, "AppSession");
  EXPECT_DOUBLE_EQ(last.properties["start_time"].get<double>(), 1.8e9 + 0.5);
  EXPECT_DOUBLE_EQ(last.properties["duration"].get<double>(), 12.25);
}

// Client time stamps are milliseconds, halves rounded away from zero.
TEST_F(AnalyticsLoggerTest, TimestampRoundsToTheNearestMillisecond) {
  // For example, 0.0024 s is 2.4 ms and gives 2, while 0.0025 s is 2.5 ms and gives 3. The last
  // row adds 0.4 ms to a present-day time, which must round down and must not overflow 32 bits.
  const std::pair<double, int64_t> cases[] = {{0.0024, 2}, {0.0025, 3}, {0.0, 0}, {1.8e9 + 0.0004, 1800000000000}};
  for (const auto& [seconds, millis] : cases) {
    time.clock().set(seconds);
    EXPECT_EQ(kestroval::KTSyncObject::currentTimestamp(), millis) << seconds;
  }
}

TEST_F(AnalyticsLoggerTest, GuideDownloadTakesTheCatalogsMetadataOnce) {
  // The key ends in the guide id, so logging the download of guide 12 finds this dictionary. Its
  // entries become the base of the event, and the outcome and duration are added to them.
  AnalyticsLogger::setAnalyticsMetaDataObjectForKey({{"download_method", "search"}, {"guide_id", 12}},
                                                    "guide_download_12");
  AnalyticsEvents::logGuideDownload(12, true, 4.5);
  EXPECT_EQ(tracked().back().name, "GuideDownload");
  EXPECT_EQ(tracked().back().properties,
            Value({{"download_method", "search"}, {"guide_id", 12}, {"did_complete", true}, {"download_duration", 4.5}}));
  EXPECT_FALSE(AnalyticsLogger::analyticsMetaDataObjectForKey("guide_download_12"));

  // The first event used up the metadata, so the second has just its own two properties; even
  // guide_id is gone, since it came from the dictionary.
  AnalyticsEvents::logGuideDownload(12, false, 0.25);
  EXPECT_EQ(tracked().back().properties, Value({{"did_complete", false}, {"download_duration", 0.25}}));
}

TEST_F(AnalyticsLoggerTest, DownloadViewCancelSendsMissingSearchAsNull) {
  // No guide is open here, and the event is sent all the same, without a guide_id.
  AnalyticsEvents::logGuideDownloadViewCancel("scan");
  EXPECT_EQ(tracked().back().properties, Value({{"context", "scan"}, {"search_history", nullptr}}));
  AnalyticsLogger::setAnalyticsMetaDataObjectForKey("jazz", kestroval::kAnalyticsLoggerGuideSearchHistoryMetadataKey);
  AnalyticsEvents::logGuideDownloadViewCancel("search");
  EXPECT_EQ(tracked().back().properties, Value({{"context", "search"}, {"search_history", "jazz"}}));
}

// Each guide event with its properties; a missing id is present as null.
TEST_F(AnalyticsLoggerTest, GuideEventsSendNullRatherThanOmit) {
  openGuide(7, "1");
  // The call is stored as a function so that it runs in the loop, right before its own check, when
  // the guide is open and the metadata is set.
  struct Case {
    std::function<void()> log;
    std::string name;
    Value properties;
  };
  // The "PhotoUpload" row gets its "mode" from this value; the call itself passes just the photo
  // id.
  AnalyticsLogger::setAnalyticsMetaDataObjectForKey("album", kestroval::kAnalyticsLoggerPhotoUploadModeMetadataKey);
  const Case cases[] = {
      {[] { AnalyticsEvents::logGuideMenuItemLaunch(nullptr); }, "GuideMenuItemLaunch",
       {{"menuitem_id", nullptr}, {"guide_id", 7}}},
      {[] { AnalyticsEvents::logEventView(31); }, "EventView", {{"event_id", 31}, {"guide_id", 7}}},
      {[] { AnalyticsEvents::logEventView(nullptr); }, "EventView", {{"event_id", nullptr}, {"guide_id", 7}}},
      {[] { AnalyticsEvents::logPOIView(5, nullptr); }, "POIView",
       {{"poi_id", 5}, {"poi_category_id", nullptr}, {"guide_id", 7}}},
      {[] { AnalyticsEvents::logBannerPresented(2); }, "BannerPresented", {{"sponsor_id", 2}, {"guide_id", 7}}},
      {[] { AnalyticsEvents::logPhotoView(nullptr); }, "PhotoView", {{"photo_id", nullptr}, {"guide_id", 7}}},
      {[] { AnalyticsEvents::logPhotoUpload("p1"); }, "PhotoUpload",
       {{"photo_id", "p1"}, {"mode", "album"}, {"guide_id", 7}}},
      {[] { AnalyticsEvents::logNoteTaken("Custom", nullptr); }, "NoteTaken",
       {{"content_type", "Custom"}, {"content_id", nullptr}, {"guide_id", 7}}},
      {[] { AnalyticsEvents::logSocialShare("Email", "Notes", nullptr); }, "SocialShare",
       {{"platform", "Email"}, {"content_type", "Notes"}, {"content_id", nullptr}, {"guide_id", 7}}},
  };
  for (const auto& row : cases) {
    row.log();
    // Stops the test before back() is called on an empty vector, which would be undefined.
    ASSERT_FALSE(tracked().empty());
    EXPECT_EQ(tracked().back().name, row.name);
    EXPECT_EQ(tracked().back().properties, row.properties) << row.name;
  }
}

TEST_F(AnalyticsLoggerTest, GuideEventsNeedAGuideThatLogs) {
  // Two separate reasons for silence are covered: here no guide is open, and below guide 8 is open
  // with its option at "0".
  AnalyticsEvents::logEventView(1);
  openGuide(8, "0");
  AnalyticsEvents::logEventView(1);
  AnalyticsEvents::logNoteTaken("Event", 1);
  EXPECT_TRUE(tracked().empty());
}

TEST_F(AnalyticsLoggerTest, BannerTapReportsTimeOnPageAndIsUsedUp) {
  openGuide(9, "1");
  // Stores sponsor 4, guide 9 and the time of the tap. The event goes out when logBannerTapped is
  // called, so the 7.5 seconds the clock moves in between become the duration.
  AnalyticsEvents::recordBannerTapped(4, 9);
  time.clock().advance(7.5);
  AnalyticsEvents::logBannerTapped();
  ASSERT_EQ(tracked().size(), 1u);
  EXPECT_EQ(tracked().back().properties, Value({{"sponsor_id", 4}, {"guide_id", 9}, {"duration", 7.5}}));
  // The first call removed the stored tap, so this one finds nothing and the count stays at 1.
  AnalyticsEvents::logBannerTapped();
  EXPECT_EQ(tracked().size(), 1u);

  // With logging off the tap is still used up.
  guide.closeGuide();
  // With no guide open nothing is sent, yet the stored tap must go. Otherwise a later call could
  // report it with a duration that spans the whole gap.
  AnalyticsEvents::recordBannerTapped(4, 9);
  AnalyticsEvents::logBannerTapped();
  EXPECT_FALSE(AnalyticsLogger::analyticsMetaDataObjectForKey(kestroval::kAnalyticsLoggerBannerTappedMetadataKey));
  EXPECT_EQ(tracked().size(), 1u);
}

}  // namespace
