#include "maps/outdoor/KmlSource.h"

#include <mutex>

#include "app/RemoteDocumentRule.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/SafePath.h"
#include "platform/foundation/URL.h"
#include "platform/maps/MapDataFetch.h"

namespace kestroval {

namespace {

std::mutex transportMutex;
std::function<std::string(const std::string&)> transportRewrite;

std::string transportAddressFor(const std::string& url) {
  std::lock_guard lock(transportMutex);
  return transportRewrite ? transportRewrite(url) : url;
}

bool containsWebScheme(const std::string& text) {
  return text.find("http://") != std::string::npos || text.find("https://") != std::string::npos;
}

// A redirect's Location against the address that answered it: absolute, or a path on the same host.
std::optional<std::string> resolveLocation(const std::string& location, const std::string& from) {
  if (location.rfind("https://", 0) == 0 || location.rfind("http://", 0) == 0) return location;
  if (location.empty() || location[0] != '/' || location.rfind("//", 0) == 0) return std::nullopt;
  platform::URL base(from);
  if (!base.isValid()) return std::nullopt;
  std::string origin = base.scheme() + "://" + base.host();
  if (base.port()) origin += ":" + std::to_string(*base.port());
  return origin + location;
}

}  // namespace

KmlAddress KmlSource::classify(const std::string& text, const std::filesystem::path& guideFolder,
                               const std::optional<std::vector<std::string>>& allowedDomains) {
  KmlAddress address;
  if (containsWebScheme(text)) {
    if (RemoteDocumentRule::allows(text, allowedDomains, &address.reason)) {
      address.kind = KmlAddress::Kind::Remote;
      address.url = text;
    }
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

void KmlSource::fetch(const std::string& url, const std::optional<std::vector<std::string>>& allowedDomains,
                      Completion completion) {
  std::string reason;
  if (!RemoteDocumentRule::allows(url, allowedDomains, &reason)) {
    platform::dispatchMain([completion, reason] { completion(std::nullopt, reason); });
    return;
  }
  // Each redirect target is checked on the main thread with the domains the fetch began with, before it
  // is asked for; the transfers themselves run on a worker.
  struct Hop {
    static void run(std::string address, int redirectsLeft, std::optional<std::vector<std::string>> domains, Completion done) {
      platform::dispatchGlobal([address, redirectsLeft, domains, done] {
        platform::MapDataReply reply = platform::fetchMapData({transportAddressFor(address), kTimeoutSeconds, kMaxBytes});
        platform::dispatchMain([address, redirectsLeft, domains, done, reply = std::move(reply)] {
          if (reply.statusCode >= 300 && reply.statusCode < 400) {
            auto next = resolveLocation(reply.location, address);
            std::string why;
            if (redirectsLeft <= 0) return done(std::nullopt, "too many redirects");
            if (!next || !RemoteDocumentRule::allows(*next, domains, &why)) return done(std::nullopt, "redirect refused: " + why);
            return run(*next, redirectsLeft - 1, domains, done);
          }
          if (reply.statusCode < 200 || reply.statusCode >= 300) {
            return done(std::nullopt, reply.error.empty() ? "status " + std::to_string(reply.statusCode) : reply.error);
          }
          done(std::string(reply.body.begin(), reply.body.end()), "");
        });
      });
    }
  };
  Hop::run(url, kMaxRedirects, allowedDomains, std::move(completion));
}

void KmlSource::setTransportAddressForTesting(std::function<std::string(const std::string&)> rewrite) {
  std::lock_guard lock(transportMutex);
  transportRewrite = std::move(rewrite);
}

}  // namespace kestroval
