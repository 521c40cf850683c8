#pragma once
// Where a document that a guide names (a feed, a KML document) may be fetched from, for its first address
// and for every redirect. Only http and https addresses with a host are fetched. A document the guide
// itself names (a link of its own menu) comes from any host while the guide names no allowed domains,
// and from a host inside them when it does. A value that arrived in a link from outside the application
// (a QR code, a push, a web page) is data of whoever made the link: it is fetched only over https from a
// host inside the guide's allowed domains, and a guide that names none allows none. The domains are taken
// when the fetch begins, so that the same rule judges all its redirects.
#include <optional>
#include <string>
#include <vector>

#include "app/routing/KTURL.h"

namespace kestroval {

class RemoteDocumentRule {
 public:
  using Domains = std::optional<std::vector<std::string>>;
  enum class Origin { GuideMenu, OutsideLink };

  RemoteDocumentRule(Domains allowedDomains, Origin origin)
      : allowedDomains_(std::move(allowedDomains)), origin_(origin) {}
  // The open guide's allowed domains, taken now (none while no guide is open).
  static RemoteDocumentRule ofOpenGuide(Origin origin);
  // Where a screen's link came from: the router marks a tap on the open guide's own menu, which no
  // link's own query can claim; anything else came from outside.
  static Origin originOfLaunchParameters(const KTParameters& parameters);

  // The host is the entry, or a name under it ("news.example.org" under "example.org"), in any case; an
  // empty entry matches nothing, so "evil-example.org" never passes for "example.org".
  static bool hostMatchesDomain(const std::string& host, const std::string& entry);

  // Whether the address may be fetched; `reason` says why not.
  bool allows(const std::string& url, std::string* reason = nullptr) const;

  Origin origin() const { return origin_; }
  const Domains& allowedDomains() const { return allowedDomains_; }

 private:
  Domains allowedDomains_;
  Origin origin_;
};

}  // namespace kestroval
