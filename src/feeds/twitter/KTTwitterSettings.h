#pragma once
// Where the Twitter parts go: Twitter's API host, its mobile and main web sites, and the short-link host
// of the guide share screen. Build settings of the information property list ("KTTwitterAPIBaseURL",
// "KTTwitterMobileSiteURL", "KTTwitterSiteURL", "KTShortLinkHost"), each with its usual value when the
// build leaves it out; the executable and tests point them elsewhere with setOverride.
#include <optional>
#include <string>

namespace kestroval {

class KTTwitterSettings {
 public:
  // Addresses without a trailing "/".
  static std::string apiBaseURL();
  static std::string mobileSiteURL();
  static std::string siteURL();
  // A host name (the short links are plain http on it).
  static std::string shortLinkHost();
  // Facebook's mobile site, whose share page the guide share screen opens ("KTFacebookMobileSiteURL").
  static std::string facebookMobileSiteURL();
  // A value for one of the keys above; none goes back to the build's.
  static void setOverride(const std::string& key, std::optional<std::string> value);
};

}  // namespace kestroval
