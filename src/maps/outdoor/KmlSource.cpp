/*
 * Sorts a KML link by a fixed order of tests, web scheme, other scheme, then a path joined under
 * the guide's folder, and passes a web address on to the document fetcher with this class's
 * limits.
 */
#include "maps/outdoor/KmlSource.h"

#include <cctype>

#include "app/RemoteDocumentFetch.h"
#include "platform/foundation/SafePath.h"

namespace kestroval {

namespace {

bool containsWebScheme(const std::string& text) {
  return text.find("http://") != std::string::npos || text.find("https://") != std::string::npos;
}

// "scheme://...": an address of some other kind ("file:", "ftp:"), never a file name of the guide.
bool namesOtherScheme(const std::string& text) {
  auto mark = text.find("://");
  if (mark == std::string::npos || mark == 0 || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  for (size_t i = 1; i < mark; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

}  // namespace

KmlAddress KmlSource::classify(const std::string& text, const std::filesystem::path& guideFolder,
                               const RemoteDocumentRule& rule) {
  KmlAddress address;
  if (containsWebScheme(text)) {
    // The kind starts as Refused, so an address the rule turns down needs no further step here.
    if (rule.allows(text, &address.reason)) {
      address.kind = KmlAddress::Kind::Remote;
      address.url = text;
    }
    return address;
  }
  if (namesOtherScheme(text)) {
    address.reason = "only http and https addresses are fetched";
    return address;
  }
  auto file = platform::joinUnder(guideFolder, text);
  if (!file) {
    address.reason = "not a file name inside the guide";
    return address;
  }
  address.kind = KmlAddress::Kind::File;
  address.file = *file;
  return address;
}

void KmlSource::fetch(const std::string& url, const RemoteDocumentRule& rule, Completion completion) {
  RemoteDocumentFetch::fetchBody(url, rule, {kTimeoutSeconds, kMaxBytes, kMaxRedirects}, std::move(completion));
}

}  // namespace kestroval
