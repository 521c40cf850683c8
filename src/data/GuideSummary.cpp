#include "data/GuideSummary.h"

#include <nlohmann/json.hpp>

#include "data/NeighbourServices.h"
#include "platform/foundation/InternetDate.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RegularFileAtPlace.h"
#include "platform/foundation/SafePath.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/XMLDictionary.h"
#include "platform/graphics/Image.h"

namespace kestroval {

namespace {

// A summary describes one guide in a few kilobytes; a larger file did not come with a guide.
constexpr std::size_t kMostSummaryBytes = 16 * 1024 * 1024;

std::optional<std::string> summaryText(const platform::Value& dict, const char* key) {
  auto it = dict.find(key);
  if (it == dict.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// A trailing "Z" reads as the same wall-clock time without it, in the device's zone; a fraction of a
// second or an offset gives no date.
std::optional<platform::Date> dateFor(const platform::Value& dict, const char* key) {
  auto value = summaryText(dict, key);
  if (!value) return std::nullopt;
  return platform::dateFromPlainISO8601(*value, platform::TimeZone::localTimeZone());
}

std::shared_ptr<GuideSummary> fromXMLDictionary(const std::optional<platform::Value>& dict) {
  if (!dict || !dict->is_object()) return nullptr;
  auto summary = std::make_shared<GuideSummary>();
  summary->setupWithDict(*dict);
  return summary;
}

}  // namespace

std::shared_ptr<GuideSummary> GuideSummary::initByParsingURLString(const std::string& path) {
  // Read at every launch for each installed guide: only a plain file of the user's is read, anything else
  // at its place (a named pipe would stall the launch) is kept aside.
  auto text = platform::RegularFileAtPlace::read(path, kMostSummaryBytes, "the guide summary " + path,
                                                 platform::RegularFileAtPlace::Names::Several);
  return text ? initByParsingXMLData(*text) : nullptr;
}

std::shared_ptr<GuideSummary> GuideSummary::initByParsingXMLData(std::string_view bytes) {
  return fromXMLDictionary(platform::dictionaryFromXML(bytes));
}

std::shared_ptr<GuideSummary> GuideSummary::initWithDictionary(const platform::Value& row) {
  auto summary = std::make_shared<GuideSummary>();
  summary->setupWithDict(row.is_object() ? row : platform::Value::object());
  return summary;
}

std::shared_ptr<GuideSummary> GuideSummary::initWithGuide(const GuideSummary& catalogGuide) {
  auto summary = std::make_shared<GuideSummary>();
  summary->configureWithConvention(catalogGuide);
  return summary;
}

void GuideSummary::configureWithConvention(const GuideSummary& other) {
  productIdentifier = other.productIdentifier;
  name = other.name;
  startDate = other.startDate;
  endDate = other.endDate;
  guideId = other.guideId;
  minAppVersion = other.minAppVersion;
}

void GuideSummary::setupWithDict(const platform::Value& dict) {
  name = summaryText(dict, "name");
  startDate = dateFor(dict, "startDate");
  endDate = dateFor(dict, "endDate");
  productIdentifier = summaryText(dict, "productIdentifier");
  minAppVersion = static_cast<int>(platform::integerForKey(dict, "minAppVersion-iOS"));
  auto zoneName = summaryText(dict, "timeZone");
  auto zone = zoneName ? platform::TimeZone::timeZoneWithName(*zoneName) : std::nullopt;
  if (!zone) KT_LOG("WARNING: Timezone '" + zoneName.value_or("(null)") + "' not recognized");
  timeZone = zone ? *zone : platform::TimeZone::localTimeZone();
  // Read in place: a copy of the entry would copy its whole tree.
  static const platform::Value kNoVenue = platform::Value::object();
  auto venueEntry = dict.find("venue");
  venue = VenueXML::initWithDict(venueEntry != dict.end() ? *venueEntry : kNoVenue);
  if (dict.contains("_id")) {
    guideId = static_cast<int>(platform::integerValue(dict["_id"]));
  } else if (dict.contains("id")) {
    guideId = static_cast<int>(platform::integerValue(dict["id"]));
  }
}

std::optional<std::string> GuideSummary::pathForResource(const std::string& fileName) const {
  if (!productIdentifier || !platform::isSafeIdentifier(*productIdentifier)) return std::nullopt;
  auto path = platform::joinUnder(platform::Sandbox::documents() / *productIdentifier, fileName);
  if (!path) return std::nullopt;
  return path->string();
}

std::shared_ptr<platform::Image> GuideSummary::icon() {
  if (icon_) return icon_;
  // Read on the main thread as the guides are listed: through the plain-file check and its size cap.
  if (auto path = pathForResource("logo.png")) {
    if (auto image = platform::Image::imageWithFileAtScale(*path, 2.0)) return icon_ = image;
  }
  return platform::Image::imageNamed("convention_image_blank.png");
}

void GuideSummary::downloadItem() {
  auto& download = NeighbourServices::shared().downloadGuideBundle;
  if (download) download(shared_from_this());
}

void GuideSummary::downloadItemWithCallBack(std::shared_ptr<CallBackURLProtocol> callBack) {
  downloadItem();
  redeemDoneDelegate = callBack;
}

}  // namespace kestroval
