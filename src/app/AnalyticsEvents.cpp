/*
 * Builds event properties and hands them to AnalyticsLogger, keeping no state of its own. Some
 * events go out directly, while those of the open guide pass through logGuideEvent, which checks
 * the guide's option and adds its id. Durations of the session and of a banner visit need two
 * calls: a record method stores the time in the logger's metadata, and the matching log method
 * later reads it and subtracts.
 */
#include "app/AnalyticsEvents.h"

#include <nlohmann/json.hpp>

#include "app/AnalyticsLogger.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/StringFormat.h"

namespace kestroval {

using platform::Value;

namespace {

// Used to store, read and erase the tap time; the entry is erased before logging, so this key is
// not sent with the event.
constexpr const char* kBannerTapTimeKey = "bannert_tapped_time_key";

// Turns a missing entry into null, and likewise the empty answer the logger gives while analytics
// is switched off, so callers need no separate check.
Value metadata(const std::string& key) {
  return AnalyticsLogger::analyticsMetaDataObjectForKey(key).value_or(Value());
}

// The open guide when it allows event logging.
std::shared_ptr<Guide> loggingGuide() {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  return guide && guide->optionsShouldLogEvents() ? guide : nullptr;
}

// Logs the event of the open guide with its "guide_id" added; nothing when guide logging is off.
void logGuideEvent(const char* event, Value properties) {
  // The shared pointer keeps the guide alive until its id has been read, even if the current guide
  // changes meanwhile.
  auto guide = loggingGuide();
  if (!guide) return;
  // properties is this function's own copy, so the caller's value stays unchanged. A "guide_id"
  // already in it would be overwritten.
  properties["guide_id"] = guide->id;
  AnalyticsLogger::logEventWithUserInfo(event, properties);
}

}  // namespace

bool AnalyticsEvents::guideLoggingOn() { return loggingGuide() != nullptr; }

void AnalyticsEvents::recordAppSessionStart() {
  // A second call replaces the stored time, so the session is measured from the latest one.
  AnalyticsLogger::setAnalyticsMetaDataObjectForKey(platform::Clock::currentTime(),
                                                    kAnalyticsLoggerKestrovalAppStartTimeMetadataKey);
}

void AnalyticsEvents::logAppSession() {
  Value start = metadata(kAnalyticsLoggerKestrovalAppStartTimeMetadataKey);
  // Without the number check, get<double>() would throw on null. A start of 1000 and a current
  // time of 1090.5 give 90.5. The start stays stored, so a repeated call measures from the same
  // moment.
  Value duration = start.is_number() ? Value(platform::Clock::currentTime() - start.get<double>()) : Value();
  AnalyticsLogger::logEventWithUserInfo(kAnalyticsLoggerGuideAppSessionEvent,
                                        {{"start_time", start}, {"duration", duration}});
}

void AnalyticsEvents::logGuideDownload(int guideId, bool didComplete, double downloadDurationSeconds) {
  const std::string key = platform::stringWithFormat(kAnalyticsLoggerGuideDownloadMetadataFormat, guideId);
  Value properties = Value::object();
  // Only the two listed entries are copied, so anything else stored under the key stays out of the
  // event. Missing ones are left out here, not sent as null.
  if (Value method = metadata(key); method.is_object()) {
    for (const char* entry : {"download_method", "guide_id"}) {
      if (method.contains(entry)) properties[entry] = method[entry];
    }
  }
  // Removed for failed downloads too, so a later download of the same guide does not inherit this
  // one's method.
  AnalyticsLogger::removeAnalyticsMetaDataObjectForKey(key);
  properties["did_complete"] = didComplete;
  properties["download_duration"] = downloadDurationSeconds;
  AnalyticsLogger::logEventWithUserInfo(kAnalyticsLoggerGuideDownloadEvent, properties);
}

void AnalyticsEvents::logGuideDownloadViewCancel(const std::string& context) {
  AnalyticsLogger::logEventWithUserInfo(
      kAnalyticsLoggerGuideDownloadCancelledEvent,
      {{"context", context}, {"search_history", metadata(kAnalyticsLoggerGuideSearchHistoryMetadataKey)}});
}

void AnalyticsEvents::logGuideMenuItemLaunch(const Value& menuItemId) {
  // The JSON library reads a brace list as an object only if every element is a pair that starts
  // with a string. Any other element would make it an array, and adding "guide_id" by key would
  // throw.
  logGuideEvent(kAnalyticsLoggerGuideModuleLaunchEvent, {{"menuitem_id", menuItemId}});
}

void AnalyticsEvents::logEventView(const Value& eventId) {
  logGuideEvent(kAnalyticsLoggerGuideEventViewEvent, {{"event_id", eventId}});
}

void AnalyticsEvents::logPOIView(const Value& poiId, const Value& poiCategoryId) {
  logGuideEvent(kAnalyticsLoggerPoiViewEvent, {{"poi_id", poiId}, {"poi_category_id", poiCategoryId}});
}

void AnalyticsEvents::logBannerPresented(const Value& sponsorId) {
  logGuideEvent(kAnalyticsLoggerBannerPresented, {{"sponsor_id", sponsorId}});
}

void AnalyticsEvents::recordBannerTapped(const Value& sponsorId, const Value& guideId) {
  // One key holds one tap, so a new tap replaces an earlier one that has not been logged.
  AnalyticsLogger::setAnalyticsMetaDataObjectForKey(
      {{"sponsor_id", sponsorId}, {"guide_id", guideId}, {kBannerTapTimeKey, platform::Clock::currentTime()}},
      kAnalyticsLoggerBannerTappedMetadataKey);
}

void AnalyticsEvents::logBannerTapped() {
  Value tapped = metadata(kAnalyticsLoggerBannerTappedMetadataKey);
  // tapped is already a copy, so the store can be cleared first; a second call then finds nothing
  // and logs no duplicate.
  AnalyticsLogger::removeAnalyticsMetaDataObjectForKey(kAnalyticsLoggerBannerTappedMetadataKey);
  // The object check must come before value(), which throws on any other type, including the null
  // of a missing entry.
  if (!tapped.is_object() || !guideLoggingOn()) return;
  Value tapTime = tapped.value(kBannerTapTimeKey, Value());
  tapped.erase(kBannerTapTimeKey);
  // A tap at 500 and a current time of 512.5 give 12.5.
  tapped["duration"] = tapTime.is_number() ? Value(platform::Clock::currentTime() - tapTime.get<double>()) : Value();
  // Logged directly because logGuideEvent would replace the guide id stored at the tap with that
  // of the guide open now.
  AnalyticsLogger::logEventWithUserInfo(kAnalyticsLoggerBannerTapped, tapped);
}

void AnalyticsEvents::logPhotoView(const Value& photoId) {
  logGuideEvent(kAnalyticsLoggerPhotoView, {{"photo_id", photoId}});
}

void AnalyticsEvents::logPhotoUpload(const Value& photoId) {
  // The mode is read but not removed, so further uploads report the same source until it is set
  // again.
  logGuideEvent(kAnalyticsLoggerPhotoUpload,
                {{"photo_id", photoId}, {"mode", metadata(kAnalyticsLoggerPhotoUploadModeMetadataKey)}});
}

void AnalyticsEvents::logNoteTaken(const std::string& contentType, const Value& contentId) {
  logGuideEvent(kAnalyticsLoggerNoteTaken, {{"content_type", contentType}, {"content_id", contentId}});
}

void AnalyticsEvents::logSocialShare(const std::string& platformName, const Value& contentType,
                                     const Value& contentId) {
  logGuideEvent(kAnalyticsLoggerSocialShare,
                {{"platform", platformName}, {"content_type", contentType}, {"content_id", contentId}});
}

}  // namespace kestroval
