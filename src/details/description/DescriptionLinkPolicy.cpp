/*
 * Maps an address, the way it was reached and the guide's browser setting to one action. The
 * scheme is normalised first, and the tests then run from the most specific kind of link to plain
 * web addresses.
 */
#include "details/description/DescriptionLinkPolicy.h"

#include "platform/foundation/Text.h"

namespace kestroval {

namespace {

std::string descriptionLinkScheme(const std::string& url) {
  const std::string trimmed = platform::trimmingWhitespaceAndNewlines(url);
  const size_t colon = trimmed.find(':');
  if (colon == std::string::npos) return "";
  const std::string scheme = trimmed.substr(0, colon);
  for (char c : scheme) {
    const bool schemeChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
                            c == '-' || c == '.';
    if (!schemeChar) return "";
  }
  return platform::lowercaseString(scheme);
}

}  // namespace

DescriptionLinkAction decideDescriptionLink(const DescriptionLinkRequest& request) {
  const std::string scheme = descriptionLinkScheme(request.url);
  const bool web = scheme == "http" || scheme == "https";
  // Tested before the web schemes, because an application link may itself be an http or https
  // address.
  if (request.applicationLink) return request.tapped ? DescriptionLinkAction::LaunchInApp : DescriptionLinkAction::Ignore;
  if (scheme == "mailto" || scheme == "tel")
    return request.tapped ? DescriptionLinkAction::OpenOutside : DescriptionLinkAction::Ignore;
  if (!request.tapped) return web || scheme == "about" ? DescriptionLinkAction::Load : DescriptionLinkAction::Ignore;
  if (!web) return DescriptionLinkAction::Ignore;
  return request.defaultBrowser ? DescriptionLinkAction::OpenOutside : DescriptionLinkAction::OpenInWebPage;
}

}  // namespace kestroval
