#pragma once
// An installed guide as the application finds it: Documents/<productId>/ with guide.db and summary.xml.
//
//   auto b = support::installedGuide("expo", 7, "Expo", "America/Los_Angeles");
//   b.event({.startTime = "2014-05-01 09:00:00"});
//   b.write();
#include <string>

#include "support/GuideBuilder.h"

namespace support {

// The builder's guide row carries the id, name and zone; summary.xml is written at once.
GuideBuilder installedGuide(const std::string& productId, int guideId, const std::string& name,
                            const std::string& timeZone = "America/Los_Angeles");
// summary.xml alone (a guide whose database is missing or not yet written).
void writeSummaryXML(const std::string& productId, int guideId, const std::string& name,
                     const std::string& timeZone = "America/Los_Angeles");

}  // namespace support
