#pragma once
// The only door to the analytics tracker. Made on first use (unless the build switches analytics off, in
// which case nothing is ever made and every call does nothing): it starts the tracker with the build's
// project token, registers "platform_id" and "device_id" once, adds the signed-in user's "guide_user_id"
// and "guide_user_gender" before every event, and keeps an in-memory dictionary of metadata that one
// screen leaves for another. Every call runs on one serial queue and waits for it; a call made from that
// queue itself (a tracker callback that logs) runs in place instead of waiting for itself.
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace kestroval {

inline constexpr const char* kAnalyticsLoggerDispatchQueueLabel = "com.kestroval.analytics.dispatch";
inline constexpr const char* kAnalyticsLoggerUnnamedEvent = "Unnamed_Event";

// Metadata keys.
inline constexpr const char* kAnalyticsLoggerKestrovalAppStartTimeMetadataKey = "app_start_time";
inline constexpr const char* kAnalyticsLoggerGuideDownloadMetadataFormat = "guide_download_%d";
inline constexpr const char* kAnalyticsLoggerGuideSearchHistoryMetadataKey = "guide_search_history_key";
inline constexpr const char* kAnalyticsLoggerGuideRedeemHistoryMetadataKey = "redeem_code";
inline constexpr const char* kAnalyticsLoggerBannerTappedMetadataKey = "banner_tapped_key";
inline constexpr const char* kAnalyticsLoggerPhotoUploadModeMetadataKey = "upload_mode_key";

// Events.
inline constexpr const char* kAnalyticsLoggerGuideAppSessionEvent = "AppSession";
inline constexpr const char* kAnalyticsLoggerGuideDownloadEvent = "GuideDownload";
inline constexpr const char* kAnalyticsLoggerGuideDownloadCancelledEvent = "GuideDownloadViewCancel";
inline constexpr const char* kAnalyticsLoggerGuideModuleLaunchEvent = "GuideMenuItemLaunch";
inline constexpr const char* kAnalyticsLoggerGuideEventViewEvent = "EventView";
inline constexpr const char* kAnalyticsLoggerPoiViewEvent = "POIView";
inline constexpr const char* kAnalyticsLoggerBannerPresented = "BannerPresented";
inline constexpr const char* kAnalyticsLoggerBannerTapped = "BannerTapped";
inline constexpr const char* kAnalyticsLoggerPhotoView = "PhotoView";
inline constexpr const char* kAnalyticsLoggerPhotoUpload = "PhotoUpload";
inline constexpr const char* kAnalyticsLoggerNoteTaken = "NoteTaken";
inline constexpr const char* kAnalyticsLoggerSocialShare = "SocialShare";

class AnalyticsLogger {
 public:
  AnalyticsLogger() = delete;

  static void setupAnalyticsLoggerIfNeeded();
  // Tracks the event ("Unnamed_Event" without a name) with its properties (an empty dictionary for none).
  static void logEventWithUserInfo(const std::optional<std::string>& event, const platform::Value& userInfo);
  // Storing null removes the key.
  static void setAnalyticsMetaDataObjectForKey(const platform::Value& object, const std::string& key);
  static std::optional<platform::Value> analyticsMetaDataObjectForKey(const std::string& key);
  static void removeAnalyticsMetaDataObjectForKey(const std::string& key);

  // "standalone_<product id>", "enterprise_<category>" or "kestroval", by the build's configuration.
  static std::string platformId();
  // "f", "m" or "unknown" for a user's gender text, compared in lower case.
  static std::string genderCode(const std::optional<std::string>& gender);
};

}  // namespace kestroval
