#include "app/RemoteDocumentRule.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/URL.h"

namespace kestroval {

namespace {

std::string lowerCased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

}  // namespace

bool RemoteDocumentRule::hostMatchesDomain(const std::string& host, const std::string& entry) {
  const std::string name = lowerCased(host);
  const std::string domain = lowerCased(entry);
  if (domain.empty()) return false;
  if (name == domain) return true;
  return name.size() > domain.size() + 1 && name.ends_with(domain) && name[name.size() - domain.size() - 1] == '.';
}

bool RemoteDocumentRule::isNumericHost(const std::string& host) {
  if (host.empty()) return false;
  if (host.find(':') != std::string::npos || host.find('[') != std::string::npos) return true;
  std::string name = host;
  if (name.back() == '.') name.pop_back();
  auto dot = name.rfind('.');
  std::string last = dot == std::string::npos ? name : name.substr(dot + 1);
  if (last.empty()) return false;
  if (std::all_of(last.begin(), last.end(), [](unsigned char c) { return std::isdigit(c); })) return true;
  if (last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X')) {
    return std::all_of(last.begin() + 2, last.end(), [](unsigned char c) { return std::isxdigit(c); });
  }
  return false;
}

bool RemoteDocumentRule::allows(const std::string& url, const Domains& allowedDomains, std::string* reason) {
  auto refuse = [&](const char* why) {
    if (reason) *reason = why;
    return false;
  };
  platform::URL parsed(url);
  if (!parsed.isValid()) return refuse("not an address");
  if (parsed.scheme() != "https") return refuse("only https addresses are fetched");
  if (!parsed.user().empty() || !parsed.password().empty()) return refuse("addresses with credentials are not fetched");
  if (parsed.host().empty()) return refuse("no host");
  if (isNumericHost(parsed.host())) return refuse("hosts written as numbers are not fetched");
  if (!allowedDomains || allowedDomains->empty()) return refuse("the guide allows no domains");
  const bool inside = std::any_of(allowedDomains->begin(), allowedDomains->end(),
                                  [&](const std::string& entry) { return hostMatchesDomain(parsed.host(), entry); });
  if (!inside) return refuse("host outside the guide's allowed domains");
  return true;
}

platform::URLRequest::RedirectCheck RemoteDocumentRule::redirectCheck(Domains allowedDomains) {
  return [domains = std::move(allowedDomains)](const std::string& url) { return allows(url, domains); };
}

}  // namespace kestroval
