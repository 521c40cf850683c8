#pragma once
// The guide record: the one row of "kestroval_guide" with its options, venue and bundle validation.
// Options and venue are read once per record, on first use, from any thread.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/Location.h"
#include "data/Venue.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/HexColor.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Value.h"

namespace platform {
class Image;
}

namespace kestroval {

class KTServiceRequest;
class ResultSet;
struct KTQueuedRequestDelegate;

class Guide {
 public:
  // Verdicts of validateGuideBundleWithProductID.
  enum BundleVerdict : int { kBundleUsable = 0, kBundleFileMissing = 1, kBundleDatabaseMissing = 2 };

  int id = 0;
  std::optional<std::string> productIdentifier;
  std::optional<std::string> name;
  std::optional<std::string> guideDescription;
  std::optional<std::string> image;
  std::optional<std::string> icon;
  std::optional<std::string> url;
  int rank = 0;
  std::optional<std::string> bundleVersion;
  std::optional<std::string> updateDate;
  // Parsed in the guide's own zone (the device's when the zone is unknown); unset when unparsable.
  std::optional<platform::Date> startDate;
  std::optional<platform::Date> endDate;
  std::optional<std::string> timezone;
  std::optional<std::string> shortName;

  Guide() = default;
  explicit Guide(const platform::Value& info);
  Guide(const Guide&) = delete;
  Guide& operator=(const Guide&) = delete;
  static platform::Value dictionaryFromResultSet(const ResultSet& rows);
  static std::shared_ptr<Guide> modelFromResultSet(const ResultSet& rows);
  static const char* tableName() { return "kestroval_guide"; }

  int guideId() const { return id; }
  std::string guideIDString() const { return std::to_string(id); }
  std::optional<std::string> title() const { return name; }
  std::string description() const { return guideDescription.value_or(""); }
  std::optional<std::string> imageStr() const;
  // The image file Documents/<productIdentifier>/<imageStr> decoded; none when it is missing, cannot be
  // decoded, or its name would lead outside the guide's folder.
  std::shared_ptr<platform::Image> coverImage() const;
  // Documents/<productIdentifier>/<name>; none when the identifier is not a safe folder name.
  std::optional<std::string> pathForResource(const std::string& resource) const;
  bool isGuidePreview() const;
  // The zone named by `timezone`, none when the platform does not know the name.
  std::optional<platform::TimeZone> guidetimezone() const;
  // Asked once from the database, none included.
  std::optional<Venue> venue() const;

  // Options: loaded once from the current guide database, a later row of a key wins, a NULL value
  // removes the key.
  std::map<std::string, std::string> getOptions() const;
  std::optional<std::vector<std::string>> optionsAllowedDomains() const;
  bool optionsSharing() const { return optionFlag("sharing"); }
  bool optionsAllowSyncing() const { return optionFlag("mysSyncing"); }
  bool optionsAllowPush() const { return optionFlag("allowPush"); }
  std::optional<std::string> optionsTwitterHashes() const { return optionText("twitterHash"); }
  bool optionsAllowRating() const { return optionFlag("allowRating"); }
  bool isRatingEnabled() const { return optionsAllowRating(); }
  // Queues the request for the guide's ratings; none while no ratings service is installed.
  std::shared_ptr<KTServiceRequest> getRatings(std::weak_ptr<KTQueuedRequestDelegate> delegate) const;
  bool optionsShouldLogEvents() const { return optionFlag("shouldLogEvents"); }
  bool optionsAllowNotes() const { return optionFlag("allowNotes"); }
  int optionsMinAppVersion() const;
  // The default highlight (50, 59, 65 of 255, opaque) when the option is absent; none when its text is
  // not a hex colour.
  std::optional<platform::HexColor> optionsRegionHighlight() const;
  bool optionsDefaultBrowser() const { return optionFlag("defaultBrowserOpen"); }
  std::optional<std::string> theme() const { return optionText("theme-title-logo"); }
  std::optional<std::string> themeDark() const { return optionText("theme-title-logo-dark"); }

  // Location button: the venue as an outdoor place.
  bool hasMap() const;
  std::optional<std::vector<Location>> getLocations() const;

  // "NO_LOCATION", the one location's name ("MAP_IT" when empty) or "MULTIPLE_LOCATIONS", localized.
  std::string getLocationTitleString() const;

  // Share texts from the localized formats, filled with the application's share name, the guide's name
  // and the share address (left out, with its words, by a build without a mobile-site host).
  std::string getTwitterShareText() const;
  std::string getSMSShareText() const;
  std::string getEmailShareSubject() const;
  std::string getEmailShareText() const;
  std::string getGenericShareText() const;
  // "https://<mobile web host>/guide/<id>/"; empty when the build names no mobile-site host.
  std::string getShareURLString() const;
  std::string getShareContentType() const { return "Guide"; }
  std::string getShareContentId() const { return guideIDString(); }

  // Checks an unzipped guide folder against its manifest.json: 0 usable, 1 a listed file other than a
  // database is missing, 2 the manifest is missing or unreadable, lists no "guide.db", or a listed database
  // is missing. An unsafe identifier or a listed path leading outside the folder counts as missing.
  static int validateGuideBundleWithProductID(const std::string& productId);
  // The same verdict for a guide folder anywhere (a new copy being assembled beside the installed one).
  static int validateGuideBundleAtPath(const std::filesystem::path& folder);
  // The text of a guide folder's manifest.json, read as a guide is listed, opened and updated: only from a
  // plain file of the user's within a cap, anything else at its place kept aside (RegularFileAtPlace).
  static std::optional<std::string> manifestTextAtPath(const std::filesystem::path& folder);

 private:
  bool optionFlag(const char* key) const;
  std::optional<std::string> optionText(const char* key) const;
  const std::map<std::string, std::string>& loadedOptions() const;

  mutable std::mutex cacheMutex_;
  mutable std::optional<std::map<std::string, std::string>> options_;
  mutable bool venueLoaded_ = false;
  mutable std::optional<Venue> venue_;
  // The zone last made from `timezone`, with the name it was made from.
  mutable std::optional<std::pair<std::string, std::optional<platform::TimeZone>>> zoneByName_;
};

}  // namespace kestroval
