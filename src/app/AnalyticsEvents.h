#pragma once
// The application's analytics events with their fixed property names, built in one place so that every
// caller sends the same shape: a property that may be missing is sent as null, never left out. The
// events tied to an open guide are logged only while that guide's "shouldLogEvents" option is on.
// Ids are passed as values (a number or a text as the caller holds it; null when unknown).
#include <string>

#include "platform/foundation/Value.h"

namespace kestroval {

class AnalyticsEvents {
 public:
  AnalyticsEvents() = delete;

  // Whether an open guide allows its events to be logged.
  static bool guideLoggingOn();

  // Keeps the activation time for the session event.
  static void recordAppSessionStart();
  // "AppSession": "start_time" (seconds since 1970, or null) and "duration" (seconds since then, or null).
  static void logAppSession();

  // "GuideDownload" at the end of a bundle download: the catalog's or the redeem flow's
  // "guide_download_<id>" entries when present (the metadata is used up), "did_complete" and
  // "download_duration" (seconds).
  static void logGuideDownload(int guideId, bool didComplete, double downloadDurationSeconds);
  // "GuideDownloadViewCancel" with the context and the remembered catalog search text (or null).
  static void logGuideDownloadViewCancel(const std::string& context);

  // Events of the open guide, each with its "guide_id".
  static void logGuideMenuItemLaunch(const platform::Value& menuItemId);
  static void logEventView(const platform::Value& eventId);
  static void logPOIView(const platform::Value& poiId, const platform::Value& poiCategoryId);
  static void logBannerPresented(const platform::Value& sponsorId);
  // Keeps the tapped banner's sponsor and guide with the tap time, for logBannerTapped.
  static void recordBannerTapped(const platform::Value& sponsorId, const platform::Value& guideId);
  // "BannerTapped" when the page of a tapped banner goes: the kept entries without the tap time, plus
  // "duration" in seconds since the tap. The kept entry is dropped whether or not the event is logged.
  static void logBannerTapped();
  static void logPhotoView(const platform::Value& photoId);
  // "PhotoUpload" with the picked source ("upload_mode_key" metadata) as "mode".
  static void logPhotoUpload(const platform::Value& photoId);
  // contentType "Event", "POI" or "Custom".
  static void logNoteTaken(const std::string& contentType, const platform::Value& contentId);
  // platformName "Facebook", "Twitter", "SMS", "Email" or "Google+".
  static void logSocialShare(const std::string& platformName, const platform::Value& contentType,
                             const platform::Value& contentId);
};

}  // namespace kestroval
