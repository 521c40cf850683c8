#pragma once
// The short description of one installed or downloading guide, as the installed-guides list keeps it.
// The guide library extends it with its download; the data layer only reads summary.xml and the fields.
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

namespace kestroval {

class GuideSummary {
 public:
  virtual ~GuideSummary() = default;

  // The summary.xml of an installed guide. An unreadable file gives a summary with every field empty
  // but the time zone (the device's).
  static std::shared_ptr<GuideSummary> initByParsingURLString(const std::string& path);

  int guideId = 0;
  std::optional<std::string> name;
  std::optional<platform::Date> startDate;
  std::optional<platform::Date> endDate;
  std::optional<platform::TimeZone> timeZone;
  std::optional<std::string> productIdentifier;
  int minAppVersion = 0;

  std::string guideIDString() const { return std::to_string(guideId); }
  // True while the guide's bundle is being downloaded.
  virtual bool isDownloading() const { return downloading_; }
  void setDownloading(bool downloading) { downloading_ = downloading; }
  // Starts fetching the guide's bundle; the guide library's summaries download, a plain one cannot.
  virtual void downloadItem() {}

 private:
  bool downloading_ = false;
};

}  // namespace kestroval
