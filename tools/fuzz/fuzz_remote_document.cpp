// Where a guide's feed or KML document may be fetched from: an address (a menu link's or an outside
// link's value) and a redirect's Location resolved against it, each judged by the rule of both origins,
// with and without allowed domains. Input: one byte of choices, then "address\nLocation".
#include <string>
#include <string_view>

#include "app/RemoteDocumentFetch.h"
#include "app/RemoteDocumentRule.h"
#include "platform/foundation/URL.h"

using kestroval::RemoteDocumentFetch;
using kestroval::RemoteDocumentRule;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t choices = data[0];
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t split = text.find('\n');
  const std::string address(text.substr(0, split));
  const std::string location(split == std::string_view::npos ? std::string_view() : text.substr(split + 1));

  RemoteDocumentRule::Domains domains;
  if (choices & 1) domains = std::vector<std::string>{"example.org", "", "Partner.COM"};
  const auto origin = (choices & 2) ? RemoteDocumentRule::Origin::OutsideLink : RemoteDocumentRule::Origin::GuideMenu;
  const RemoteDocumentRule rule(domains, origin);

  auto judge = [&](const std::string& url) {
    if (!rule.allows(url)) return;
    // Whatever passes is an http or https address with a host, inside the domains when there are any.
    platform::URL parsed(url);
    if (!parsed.isValid() || parsed.host().empty()) __builtin_trap();
    if (parsed.scheme() != "https" && (parsed.scheme() != "http" || origin == RemoteDocumentRule::Origin::OutsideLink))
      __builtin_trap();
    if (domains && !RemoteDocumentRule::hostMatchesDomain(parsed.host(), "example.org") &&
        !RemoteDocumentRule::hostMatchesDomain(parsed.host(), "partner.com"))
      __builtin_trap();
    if (!domains && origin == RemoteDocumentRule::Origin::OutsideLink) __builtin_trap();
  };
  judge(address);
  if (auto target = RemoteDocumentFetch::redirectTarget(address, location)) {
    if (target->empty()) __builtin_trap();
    judge(*target);
  }
  return 0;
}
