// The hosts every build the project makes names in its settings: each of the maker's own sites (the
// service, its media, the main and mobile sites, short links, legal pages, its mail) is on the maker's
// example domain, which no one else can own; the rest are the outside services' own sites, each the one
// it should be. A host in a build's settings that this table does not know fails, so a new setting is
// judged when it comes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>

#include "feeds/twitter/KTTwitterSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Sandbox.h"

namespace {

constexpr const char* kMakersDomain = "kestroval.example";

struct NamedHost {
  const char* host;
  bool makers;
};

// Setting, the host it names, and whether it is one of the maker's own sites.
const std::map<std::string, NamedHost>& knownHosts() {
  static const std::map<std::string, NamedHost> hosts = {
      {"KTServiceBaseURL", {"service.kestroval.example", true}},
      {"KTMediaBaseURL", {"media.kestroval.example", true}},
      {"KTMobileSiteHost", {"m.kestroval.example", true}},
      {"KTSiteHost", {"www.kestroval.example", true}},
      {"KTShortLinkHost", {"go.kestroval.example", true}},
      {"KTTermsURL", {"www.kestroval.example", true}},
      {"KTPrivacyURL", {"www.kestroval.example", true}},
      {"KTKoreanTermsURL", {"www.kestroval.example", true}},
      {"KTKoreanPrivacyURL", {"www.kestroval.example", true}},
      {"KTMakerSiteDisplay", {"www.kestroval.example", true}},
      {"KTMakerSiteURL", {"www.kestroval.example", true}},
      {"KTMakerCommentsEmail", {"kestroval.example", true}},
      {"KTMakerMailRecipient", {"kestroval.example", true}},
      {"KTSupportEmail", {"kestroval.example", true}},
      {"KTLinkedInAuthorizationURL", {"www.linkedin.com", false}},
      {"KTLinkedInTokenURL", {"www.linkedin.com", false}},
      {"KTGoogleAuthorizationURL", {"accounts.google.com", false}},
      {"KTGoogleTokenURL", {"accounts.google.com", false}},
      {"KTGooglePlusSiteHost", {"plus.google.com", false}},
      {"KTMakerFacebookPageURL", {"m.facebook.com", false}},
      {"KTTwitterAPIBaseURL", {"api.twitter.com", false}},
      {"KTTwitterMobileSiteURL", {"mobile.twitter.com", false}},
      {"KTTwitterSiteURL", {"twitter.com", false}},
      {"KTFacebookMobileSiteURL", {"m.facebook.com", false}},
      // The public map site that shows the places of "Open in Maps" on a desktop without a maps application.
      {"KTWebMapsAddress", {"www.openstreetmap.org", false}},
  };
  return hosts;
}

// The host a setting's text names: an address's host, a mail address's domain, or the text itself for a
// setting that is a host; none for any other text.
std::string hostNamedBy(const std::string& key, const std::string& value) {
  if (const size_t scheme = value.find("://"); scheme != std::string::npos) {
    const size_t start = scheme + 3;
    return value.substr(start, value.find_first_of(":/?#", start) - start);
  }
  if (const size_t at = value.find('@'); at != std::string::npos) return value.substr(at + 1);
  if (key.ends_with("Host") || key.ends_with("SiteDisplay")) return value;
  return "";
}

TEST(BuildHosts, EveryMakersSiteIsOnItsExampleDomainAndEveryOtherHostIsAKnownServicesOwn) {
  const std::filesystem::path builds = KESTROVAL_DEMO_BUILDS;
  const std::filesystem::path shipped = platform::Sandbox::resources();
  for (const auto& resources : {shipped, builds / "passcode", builds / "single", builds / "agreement"}) {
    SCOPED_TRACE(resources.string());
    platform::Sandbox::setResources(resources);
    const platform::Value info = platform::Bundle::mainBundle().infoDictionary();
    ASSERT_TRUE(info.is_object());
    size_t named = 0;
    for (const auto& [key, value] : info.items()) {
      if (!value.is_string()) continue;
      const std::string host = hostNamedBy(key, value.get<std::string>());
      if (host.empty()) continue;
      SCOPED_TRACE(key + " = " + value.get<std::string>());
      ++named;
      const auto known = knownHosts().find(key);
      ASSERT_NE(known, knownHosts().end()) << "a host no one has judged";
      EXPECT_EQ(host, known->second.host);
      const bool onMakersDomain = host == kMakersDomain || host.ends_with(std::string(".") + kMakersDomain);
      EXPECT_EQ(onMakersDomain, known->second.makers);
    }
    EXPECT_EQ(named, knownHosts().size()) << "a setting of the table is missing";
  }
  platform::Sandbox::setResources(shipped);
}

// A build that names no short-link host still links to the maker's own short-link site.
TEST(BuildHosts, WithoutASettingTheShortLinksStayOnTheMakersDomain) {
  kestroval::KTTwitterSettings::setOverride("KTShortLinkHost", "");
  EXPECT_EQ(kestroval::KTTwitterSettings::shortLinkHost(), "go.kestroval.example");
  kestroval::KTTwitterSettings::setOverride("KTShortLinkHost", std::nullopt);
}

}  // namespace
