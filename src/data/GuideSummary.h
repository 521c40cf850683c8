#pragma once
// The short description of one guide: enough to list it, date it, place it, check the application version
// it needs, and download it. Made from an installed guide's summary.xml, from the same XML sent by the
// service (a redeemed code), from a catalog row of the service's JSON, or copied from another summary.
// The bundle download itself is the guide library's (downloadItem hands the summary to it).
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/VenueXML.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Value.h"

namespace platform {
class Image;
}

namespace kestroval {

class CallBackURLProtocol;
class GuideDownloadingDelegate;

inline constexpr const char* kGuideSummaryInvalidGuideBundleNotification = "InvalidGuideBundleNotification";

class GuideSummary : public std::enable_shared_from_this<GuideSummary> {
 public:
  virtual ~GuideSummary() = default;

  // The summary.xml of an installed guide; none when the file is missing, is not XML, or is no plain file of
  // the user's (then kept aside as "summary.xml.not-a-file"); the folder scan then skips the folder.
  static std::shared_ptr<GuideSummary> initByParsingURLString(const std::string& path);
  // The same document as bytes (the reply to a redeemed code); none when it is not XML.
  static std::shared_ptr<GuideSummary> initByParsingXMLData(std::string_view bytes);
  // One guide row of the catalog's JSON reply, or the reply for one guide.
  static std::shared_ptr<GuideSummary> initWithDictionary(const platform::Value& row);
  // A summary of a catalog guide whose bundle is to be fetched (copied as configureWithConvention does).
  static std::shared_ptr<GuideSummary> initWithGuide(const GuideSummary& catalogGuide);
  // Copies identifier, name, dates, guide id and minimum version; venue and time zone stay empty.
  void configureWithConvention(const GuideSummary& other);
  // The one reader of both the XML form and the catalog row; the keys are the same.
  void setupWithDict(const platform::Value& dict);

  int guideId = 0;
  std::optional<std::string> name;
  std::optional<platform::Date> startDate;
  std::optional<platform::Date> endDate;
  std::optional<VenueXML> venue;
  std::optional<platform::TimeZone> timeZone;
  std::optional<std::string> productIdentifier;
  int minAppVersion = 0;
  // The temporary zip while the bundle download runs; empty otherwise.
  std::string downloadPath;
  std::weak_ptr<GuideDownloadingDelegate> delegate;
  std::weak_ptr<CallBackURLProtocol> redeemDoneDelegate;

  std::string guideIDString() const { return std::to_string(guideId); }
  // Its product identifier, for log lines.
  std::string description() const { return productIdentifier.value_or(""); }
  // Documents/<product identifier>/<file name>; none for an identifier or name that would leave it.
  std::optional<std::string> pathForResource(const std::string& fileName) const;

  // The guide's logo.png at double density (its size in points half its pixels), kept once read; the
  // placeholder "convention_image_blank.png" while the folder has none (not kept: the next call looks
  // again).
  std::shared_ptr<platform::Image> icon();

  // True while the guide's bundle is being downloaded.
  virtual bool isDownloading() const { return downloading_; }
  void setDownloading(bool downloading) { downloading_ = downloading; }
  // Starts fetching the guide's bundle through the guide library; returns at once. Without the library
  // (a data-only program) nothing happens.
  virtual void downloadItem();
  // downloadItem, and the object is told its callback link once the download has succeeded.
  void downloadItemWithCallBack(std::shared_ptr<CallBackURLProtocol> callBack);

 private:
  bool downloading_ = false;
  std::shared_ptr<platform::Image> icon_;
};

}  // namespace kestroval
