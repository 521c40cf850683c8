#pragma once
// Two versions of one guide for the update tests. The second changes guide.db (its event moves from
// 09:00 to 11:00 and is renamed) and logo.png, adds new.png and no longer lists old.png.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "library/TestBundles.h"
#include "support/GuideBuilder.h"

namespace librarytest {

inline constexpr const char* kUpdatedGuidePid = "expo";
inline constexpr int kUpdatedGuideId = 7;
inline constexpr int kMovingEventId = 1;

inline std::string updatedGuideSummaryXML(const std::string& productId = kUpdatedGuidePid) {
  return "<guide id=\"7\"><name>Expo</name><productIdentifier>" + productId + "</productIdentifier>"
         "<timeZone>America/Los_Angeles</timeZone><startDate>2014-05-01T00:00:00</startDate></guide>\n";
}

inline platform::Value manifestOfVersion(int version) {
  platform::Value files = {{"guide.db", version}, {"summary.xml", 1}, {"logo.png", version}};
  if (version == 1) files["old.png"] = 1;
  if (version == 2) files["new.png"] = 1;
  return {{"guideVersion", version}, {"bundleVersion", 1}, {"files", files}};
}

// Writes the guide's files of a version into folder; the first version also gets the files a user's
// device adds (the attendee cache) and a manifest key of its own.
inline void writeGuideVersion(const std::filesystem::path& folder, int version,
                              const std::string& productId = kUpdatedGuidePid) {
  std::filesystem::create_directories(folder);
  support::GuideBuilder builder(folder);
  builder.guide({.id = kUpdatedGuideId, .productIdentifier = productId, .name = "Expo"})
      .event({.id = kMovingEventId,
              .name = version == 1 ? "Opening" : "Opening moved",
              .startTime = version == 1 ? "2014-05-01 09:00:00" : "2014-05-01 11:00:00",
              .endTime = "2014-05-01 12:00:00"});
  builder.write();
  builder.writeFile("summary.xml", updatedGuideSummaryXML(productId));
  builder.writeFile("logo.png", "logo of version " + std::to_string(version));
  platform::Value manifest = manifestOfVersion(version);
  if (version == 1) {
    builder.writeFile("old.png", "dropped by the second version");
    builder.writeFile("guidecache.db", "attendee cache");
    manifest["custom"] = "kept";
  } else {
    builder.writeFile("new.png", "added by the second version");
  }
  builder.writeFile("manifest.json", manifest.dump(2));
}

}  // namespace librarytest
