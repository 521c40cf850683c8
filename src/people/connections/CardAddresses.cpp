/*
 * Turns the fields of a contact card into addresses the app can open, or into none when the text
 * does not fit. The public functions each check one kind of text; web sites, and social links that
 * do not start like a provider's own, end in webAddressWithHost, which parses the address and
 * accepts it only as http or https with a plain host. Nothing is stored between calls, so they can
 * come in any order.
 */
#include "people/connections/CardAddresses.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"

namespace kestroval {

namespace {

std::string lowered(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && lowered(text.substr(0, prefix.size())) == prefix;
}

// A host name as an address may carry it: letters, digits, "-" and "." (and one port after ":").
bool isPlainHost(const std::string& host) {
  if (host.empty() || host.front() == '.' || host.front() == '-') return false;
  for (char c : host) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
  }
  return true;
}

std::optional<std::string> webAddressWithHost(const std::string& address) {
  platform::URL url(address);
  if (!url.isValid()) return std::nullopt;
  const std::string scheme = lowered(url.scheme());
  if (scheme != "http" && scheme != "https") return std::nullopt;
  if (!isPlainHost(url.host()) || !url.user().empty()) return std::nullopt;
  return url.absoluteString();
}

// "name:" at the start where name is a scheme; "example.com:8080" is a host with a port, not a scheme.
bool hasOtherScheme(const std::string& text) {
  auto colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  for (size_t i = 0; i < colon; ++i) {
    char c = text[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '.' && c != '-') return false;
  }
  // In "mailto:x" a letter follows the colon, so it counts as a scheme; in "example.com:8080" the
  // 8 marks a port and the text goes on as a host.
  const bool portFollows = colon + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[colon + 1]));
  return !portFollows;
}

}  // namespace

std::optional<std::string> mailAddressForCardText(const std::string& email) {
  const std::string trimmed = platform::trimmingWhitespaceAndNewlines(email);
  if (trimmed.empty() || trimmed.find('@') == std::string::npos) return std::nullopt;
  // The "@" stays readable; "?", "&", "," and the rest can no longer add headers or recipients.
  return "mailto:" + platform::stringByReplacingOccurrences(platform::percentEncodeUnreserved(trimmed), "%40", "@");
}

std::optional<std::string> phoneAddressForCardText(const std::string& phone) {
  std::string digits;
  for (char c : platform::trimmingWhitespaceAndNewlines(phone)) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits += c;
    } else if (c == '+' && digits.empty()) {
      // A "+" counts only before the first digit; a later or second one falls through to the
      // refusal below.
      digits += c;
    } else if (c == ' ' || c == '-' || c == '.' || c == '(' || c == ')') {
      continue;
    } else {
      // One character outside the accepted set rejects the whole text, so "12 ext 3" does not
      // become 123, while "+49 (30) 12-34" gives "tel:+49301234".
      return std::nullopt;
    }
  }
  if (digits.empty() || digits == "+") return std::nullopt;
  return "tel:" + digits;
}

std::optional<std::string> webAddressForCardText(const std::string& website) {
  const std::string trimmed = platform::trimmingWhitespaceAndNewlines(website);
  if (trimmed.empty()) return std::nullopt;
  // Tested before hasOtherScheme, which would also report "http:" as a scheme and refuse the
  // address.
  if (startsWith(trimmed, "http://") || startsWith(trimmed, "https://")) {
    return webAddressWithHost(platform::percentEncodeForAddress(trimmed));
  }
  if (hasOtherScheme(trimmed) || startsWith(trimmed, "//")) return std::nullopt;
  return webAddressWithHost("http://" + platform::percentEncodeForAddress(trimmed));
}

std::optional<std::string> socialAddressForCardLink(const std::string& link) {
  // The providers' own links carry one encoded id after a fixed start, as the card builds them.
  for (const std::string own : {"fb://profile/", "twitter://user?screen_name=", "linkedin://profile/", "gplus://plus.google.com/"}) {
    if (link.rfind(own, 0) != 0) continue;
    const std::string id = link.substr(own.size());
    const bool encoded = !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~' || c == '%';
    });
    // A matching start decides the result here: a bad id gives no address and is not tried as a
    // web address.
    return encoded ? std::optional<std::string>(link) : std::nullopt;
  }
  return webAddressWithHost(platform::percentEncodeForAddress(platform::trimmingWhitespaceAndNewlines(link)));
}

}  // namespace kestroval
