#include "data/GuideSummary.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/InternetDate.h"
#include "platform/foundation/XMLDictionary.h"

namespace kestroval {

namespace {
std::optional<std::string> text(const platform::Value& dict, const char* key) {
  auto it = dict.find(key);
  if (it == dict.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}
}  // namespace

std::shared_ptr<GuideSummary> GuideSummary::initByParsingURLString(const std::string& path) {
  auto summary = std::make_shared<GuideSummary>();
  summary->timeZone = platform::TimeZone::localTimeZone();
  auto dict = platform::dictionaryFromXMLFile(path);
  if (!dict || !dict->is_object()) return summary;
  if (auto id = text(*dict, "_id")) {
    summary->guideId = static_cast<int>(platform::parseLeadingInteger(*id));
  } else if (auto child = text(*dict, "id")) {
    summary->guideId = static_cast<int>(platform::parseLeadingInteger(*child));
  }
  summary->name = text(*dict, "name");
  summary->productIdentifier = text(*dict, "productIdentifier");
  if (auto version = text(*dict, "minAppVersion-iOS")) {
    summary->minAppVersion = static_cast<int>(platform::parseLeadingInteger(*version));
  }
  if (auto zoneName = text(*dict, "timeZone")) {
    if (auto zone = platform::TimeZone::timeZoneWithName(*zoneName)) summary->timeZone = *zone;
  }
  auto readDate = [&](const char* key) -> std::optional<platform::Date> {
    auto value = text(*dict, key);
    if (!value) return std::nullopt;
    // A trailing "Z" is dropped: the text is read as the device's local time.
    std::string local = *value;
    if (!local.empty() && local.back() == 'Z') local.pop_back();
    return platform::dateFromISO8601(local, platform::TimeZone::localTimeZone());
  };
  summary->startDate = readDate("startDate");
  summary->endDate = readDate("endDate");
  return summary;
}

}  // namespace kestroval
