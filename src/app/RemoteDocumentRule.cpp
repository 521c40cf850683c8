/*
 * Decides whether an address may be fetched, from where the link came from and the guide's domain
 * list. A rule is built from an origin and a copy of the list, and allows then checks form,
 * scheme, host and domain in that order, stopping at the first failure and giving its reason.
 */
#include "app/RemoteDocumentRule.h"

#include <algorithm>
#include <cctype>

#include "app/routing/KTURLManager.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "platform/foundation/URL.h"

namespace kestroval {

namespace {

std::string lowerCased(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char above 127 can be.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

}  // namespace

RemoteDocumentRule RemoteDocumentRule::ofOpenGuide(Origin origin) {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  // With no open guide the list is absent, which allows then reads by origin: any host for
  // GuideMenu, none for OutsideLink.
  return RemoteDocumentRule(guide ? guide->optionsAllowedDomains() : std::nullopt, origin);
}

RemoteDocumentRule::Origin RemoteDocumentRule::originOfLaunchParameters(const KTParameters& parameters) {
  auto mark = parameters.find(KTURLManager::kOpenedFromGuideMenuParameter);
  return mark != parameters.end() && mark->second == "true" ? Origin::GuideMenu : Origin::OutsideLink;
}

bool RemoteDocumentRule::hostMatchesDomain(const std::string& host, const std::string& entry) {
  const std::string name = lowerCased(host);
  const std::string domain = lowerCased(entry);
  if (domain.empty()) return false;
  if (name == domain) return true;
  // The character just before the suffix must be a dot. For "example.org" (11 characters),
  // "news.example.org" (16) has a dot at index 4 and matches; "evil-example.org" has a hyphen
  // there and does not. The size test keeps that index in range and rejects a bare ".example.org".
  return name.size() > domain.size() + 1 && name.ends_with(domain) && name[name.size() - domain.size() - 1] == '.';
}

bool RemoteDocumentRule::allows(const std::string& url, std::string* reason) const {
  auto refuse = [&](const char* why) {
    if (reason) *reason = why;
    return false;
  };
  platform::URL parsed(url);
  if (!parsed.isValid()) return refuse("not an address");
  const std::string& scheme = parsed.scheme();
  if (origin_ == Origin::OutsideLink) {
    if (scheme != "https") return refuse("an address from outside is fetched only over https");
  } else if (scheme != "http" && scheme != "https") {
    return refuse("only http and https addresses are fetched");
  }
  if (parsed.host().empty()) return refuse("no host");
  if (!allowedDomains_) {
    if (origin_ == Origin::OutsideLink) return refuse("the guide allows no domains for addresses from outside");
    return true;
  }
  // A list that is present but empty matches no host, so it refuses everything for both origins,
  // unlike an absent list.
  const bool inside = std::any_of(allowedDomains_->begin(), allowedDomains_->end(),
                                  [&](const std::string& entry) { return hostMatchesDomain(parsed.host(), entry); });
  if (!inside) return refuse("host outside the guide's allowed domains");
  return true;
}

}  // namespace kestroval
