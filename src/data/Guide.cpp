#include "data/Guide.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "data/GuideDataManager.h"
#include "data/NeighbourServices.h"
#include "data/Options.h"
#include "data/SQLManager.h"
#include "data/ShareText.h"
#include "data/internal/RecordColumns.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/RegularFileAtPlace.h"
#include "platform/foundation/SafePath.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/Image.h"

namespace kestroval {

namespace {

// A manifest lists a guide's files in a few kilobytes; a larger file did not come with a guide.
constexpr std::size_t kMostManifestBytes = 16 * 1024 * 1024;

const internal::RecordColumns<Guide>& guideColumns() {
  static const internal::RecordColumns<Guide> c{
      {{"id", &Guide::id}, {"rank", &Guide::rank}},
      {{"productIdentifier", &Guide::productIdentifier},
       {"name", &Guide::name},
       {"description", &Guide::guideDescription},
       {"image", &Guide::image},
       {"icon", &Guide::icon},
       {"url", &Guide::url},
       {"bundleVersion", &Guide::bundleVersion},
       {"updateDate", &Guide::updateDate},
       {"timezone", &Guide::timezone},
       {"shortName", &Guide::shortName}},
      {}};
  return c;
}

// Date columns are read as text and parsed while the record is built.
const char* const kDateColumns[] = {"startDate", "endDate"};

std::vector<std::string> splitAtComma(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  while (true) {
    size_t end = text.find(',', start);
    items.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return items;
    start = end + 1;
  }
}

bool nonZero(const std::optional<std::string>& text) {
  return text && platform::parseLeadingDouble(*text) != 0.0;
}

}  // namespace

Guide::Guide(const platform::Value& info) {
  guideColumns().assign(*this, info);
  // The zone is stored first so that the dates are read in it.
  platform::DateFormatter format;
  format.setDateFormat("yyyy-MM-dd HH:mm:ss");
  format.setLocale(platform::Locale("en_US"));
  if (auto zone = guidetimezone()) format.setTimeZone(*zone);
  if (info.is_object()) {
    if (auto it = info.find("startDate"); it != info.end() && it->is_string())
      startDate = format.dateFromString(it->get<std::string>());
    if (auto it = info.find("endDate"); it != info.end() && it->is_string())
      endDate = format.dateFromString(it->get<std::string>());
  }
}

platform::Value Guide::dictionaryFromResultSet(const ResultSet& rows) {
  platform::Value info = guideColumns().read(rows);
  for (const char* column : kDateColumns) {
    if (auto text = rows.stringForColumn(column)) info[column] = *text;
  }
  return info;
}

std::shared_ptr<Guide> Guide::modelFromResultSet(const ResultSet& rows) {
  return std::make_shared<Guide>(dictionaryFromResultSet(rows));
}

std::optional<std::string> Guide::imageStr() const {
  if (image && !image->empty()) return image;
  return std::nullopt;
}

std::shared_ptr<platform::Image> Guide::coverImage() const {
  auto name = imageStr();
  if (!name || !productIdentifier) return nullptr;
  auto path = SQLManager::guidePathWithProductIdentifierDbFileName(*productIdentifier, *name);
  if (!path) return nullptr;
  return platform::Image::imageWithContentsOfFile(*path);
}

std::shared_ptr<KTServiceRequest> Guide::getRatings(std::weak_ptr<KTQueuedRequestDelegate> delegate) const {
  auto& ratings = NeighbourServices::shared().getRatingsForGuideIdAndResponseDelegate;
  return ratings ? ratings(guideId(), std::move(delegate)) : nullptr;
}

std::optional<std::string> Guide::pathForResource(const std::string& resource) const {
  if (!productIdentifier || !platform::isSafeIdentifier(*productIdentifier)) return std::nullopt;
  auto path = platform::joinUnder(platform::Sandbox::documents() / *productIdentifier, resource);
  if (!path) return std::nullopt;
  return path->string();
}

bool Guide::isGuidePreview() const {
  static const std::string suffix = "_preview";
  return productIdentifier && productIdentifier->size() >= suffix.size() &&
         productIdentifier->compare(productIdentifier->size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::optional<platform::TimeZone> Guide::guidetimezone() const {
  if (!timezone) return std::nullopt;
  // Every list and formatter asks for the display zone; making the zone from its name each time costs more
  // than formatting a time. The zone made is kept for as long as the name stays the same.
  std::lock_guard lock(cacheMutex_);
  if (!zoneByName_ || zoneByName_->first != *timezone)
    zoneByName_.emplace(*timezone, platform::TimeZone::timeZoneWithName(*timezone));
  return zoneByName_->second;
}

std::optional<Venue> Guide::venue() const {
  {
    std::lock_guard lock(cacheMutex_);
    if (venueLoaded_) return venue_;
  }
  auto loaded = SQLManager::sharedSQLManager().venueForGuideID(guideId());
  std::lock_guard lock(cacheMutex_);
  if (!venueLoaded_) {
    venue_ = std::move(loaded);
    venueLoaded_ = true;
  }
  return venue_;
}

const std::map<std::string, std::string>& Guide::loadedOptions() const {
  {
    std::lock_guard lock(cacheMutex_);
    if (options_) return *options_;
  }
  std::map<std::string, std::string> options;
  for (const auto& row : SQLManager::sharedSQLManager().getOptions()) {
    if (!row.key) continue;
    if (row.value) {
      options[*row.key] = *row.value;
    } else {
      options.erase(*row.key);
    }
  }
  std::lock_guard lock(cacheMutex_);
  if (!options_) options_ = std::move(options);
  return *options_;  // never replaced once set, so the reference stays valid
}

std::map<std::string, std::string> Guide::getOptions() const { return loadedOptions(); }

std::optional<std::string> Guide::optionText(const char* key) const {
  const auto& options = loadedOptions();
  auto it = options.find(key);
  if (it == options.end()) return std::nullopt;
  return it->second;
}

bool Guide::optionFlag(const char* key) const {
  auto text = optionText(key);
  return text && platform::parseBoolText(*text);
}

std::optional<std::vector<std::string>> Guide::optionsAllowedDomains() const {
  auto text = optionText("allowedDomains");
  if (!text) return std::nullopt;
  return splitAtComma(*text);
}

int Guide::optionsMinAppVersion() const {
  auto text = optionText("minAppVersion-iOS");
  return text ? static_cast<int>(platform::parseLeadingInteger(*text)) : 0;
}

std::optional<platform::HexColor> Guide::optionsRegionHighlight() const {
  auto text = optionText("mapRegionColor");
  if (!text) return platform::HexColor{50 / 255.0, 59 / 255.0, 65 / 255.0, 1.0};
  return platform::colorWithHexString(*text);
}

bool Guide::hasMap() const {
  auto place = venue();
  return place && (nonZero(place->longitude) || nonZero(place->latitude));
}

std::optional<std::vector<Location>> Guide::getLocations() const {
  auto place = venue();
  if (!place || !place->latitude || !place->longitude) return std::nullopt;
  Location location;
  location.latitude = place->latitude;
  location.longitude = place->longitude;
  location.mapRef = "gmaps";
  // The name is the current guide's venue name, as the location button shows the open guide's venue.
  auto current = GuideDataManager::sharedGuideDataManager().currentGuide();
  if (current) {
    auto currentVenue = current.get() == this ? place : current->venue();
    if (currentVenue) location.name = currentVenue->name;
  }
  return std::vector<Location>{location};
}

std::string Guide::getLocationTitleString() const {
  return locationTitleString(getLocations().value_or(std::vector<Location>{}));
}

namespace {
std::string appShareName() { return platform::Bundle::mainBundle().stringForInfoDictionaryKey("KTAppShareName"); }
}  // namespace

std::string Guide::getShareURLString() const {
  const std::string host = platform::Bundle::mainBundle().stringForInfoDictionaryKey("KTMobileSiteHost");
  if (host.empty()) return {};
  return "https://" + host + "/guide/" + guideIDString() + "/";
}

std::string Guide::getTwitterShareText() const {
  return shareTextWithAddress("TWITTER_SHARE_MSG_SHORT", {appShareName(), name.value_or("")},
                              guidePageShareAddress(this, ""));
}

std::string Guide::getSMSShareText() const {
  return shareTextWithAddress("SMS_SHARE_MSG", {appShareName(), name.value_or("")}, guidePageShareAddress(this, ""));
}

std::string Guide::getEmailShareSubject() const {
  return platform::stringWithObjectFormat(platform::localizedString("EMAIL_SHARE_SUBJECT"),
                                          {name.value_or(""), appShareName()});
}

// The mail composer takes this text as an HTML body.
std::string Guide::getEmailShareText() const {
  return shareTextWithAddress("EMAIL_SHARE_MSG", {appShareName(), name.value_or("")}, guidePageShareAddress(this, ""),
                              ShareMarkup::HTML);
}

std::string Guide::getGenericShareText() const { return getSMSShareText(); }

int Guide::validateGuideBundleWithProductID(const std::string& productId) {
  if (!platform::isSafeIdentifier(productId)) return kBundleDatabaseMissing;
  return validateGuideBundleAtPath(platform::Sandbox::documents() / productId);
}

std::optional<std::string> Guide::manifestTextAtPath(const std::filesystem::path& folder) {
  const auto place = folder / "manifest.json";
  return platform::RegularFileAtPlace::read(place, kMostManifestBytes, "the guide manifest " + place.string(),
                                            platform::RegularFileAtPlace::Names::Several);
}

int Guide::validateGuideBundleAtPath(const std::filesystem::path& folder) {
  std::error_code error;
  auto text = manifestTextAtPath(folder);
  if (!text) return kBundleDatabaseMissing;
  platform::Value manifest = platform::parseJSON(*text).value_or(platform::Value());
  if (!manifest.is_object()) return kBundleDatabaseMissing;
  auto files = manifest.find("files");
  if (files == manifest.end() || !files->is_object() || !files->contains("guide.db")) return kBundleDatabaseMissing;
  bool otherMissing = false;
  for (const auto& entry : files->items()) {
    const std::string& listed = entry.key();
    auto path = platform::joinUnder(folder, listed);
    bool present = path && std::filesystem::exists(*path, error);
    if (present) continue;
    bool isDatabase = listed.size() >= 3 && listed.compare(listed.size() - 3, 3, ".db") == 0;
    if (isDatabase) return kBundleDatabaseMissing;
    otherMissing = true;
  }
  return otherMissing ? kBundleFileMissing : kBundleUsable;
}

}  // namespace kestroval
