#pragma once
// Where a document that a guide's data names (a feed, a KML document) may be fetched from: an https
// address without credentials, whose host is a name (not an address written as numbers) inside the
// guide's allowed domains; a guide that names no allowed domains allows none. The domains are taken when
// the fetch begins, so that the same rule judges every redirect on URL loading's own thread.
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/URLRequest.h"

namespace kestroval {

class RemoteDocumentRule {
 public:
  using Domains = std::optional<std::vector<std::string>>;

  // The host is the entry, or a name under it ("news.example.org" under "example.org"), in any case; an
  // empty entry matches nothing, so "evil-example.org" never passes for "example.org".
  static bool hostMatchesDomain(const std::string& host, const std::string& entry);
  // A host written as numbers (IPv4 in any base or short form, IPv6) rather than a name.
  static bool isNumericHost(const std::string& host);
  // Whether the address may be fetched under these allowed domains; `reason` says why not.
  static bool allows(const std::string& url, const Domains& allowedDomains, std::string* reason = nullptr);
  // The rule with these domains as a request's check of every redirect.
  static platform::URLRequest::RedirectCheck redirectCheck(Domains allowedDomains);
};

}  // namespace kestroval
