#pragma once
// Guide-content times: "yyyy-MM-dd HH:mm:ss" wall-clock texts in a named zone.
#include <optional>
#include <string>

namespace kestroval::internal {

// True when ICU knows the zone name.
bool isKnownTimeZone(const std::string& name);
// Seconds since 1970 of the text read in the zone (the device's zone when the name is unknown or none).
std::optional<double> parseGuideDateTime(const std::string& text, const std::optional<std::string>& zone);

}  // namespace kestroval::internal
