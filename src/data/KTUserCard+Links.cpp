// Links that open a card's social accounts in the providers' own applications.
#include <nlohmann/json.hpp>

#include "data/KTUserCard.h"
#include "data/NeighbourServices.h"
#include "platform/foundation/Text.h"

namespace kestroval {

namespace {

// The text under a key of the provider's account; "" when absent or not text.
std::string accountText(const platform::Value& accounts, const char* provider, const char* key) {
  if (!accounts.is_object()) return {};
  auto account = accounts.find(provider);
  if (account == accounts.end() || !account->is_object()) return {};
  auto value = account->find(key);
  return value != account->end() && value->is_string() ? value->get<std::string>() : std::string();
}

// The application link for the id, when there is an id and the system can open the link; else the web
// address. The id comes from another user's card, so it is escaped: it can only ever name a profile.
std::string appLinkOrWeb(const std::string& prefix, const std::string& id, const std::string& web) {
  if (!id.empty()) {
    std::string link = prefix + platform::percentEncodeUnreserved(id);
    auto& canOpen = NeighbourServices::shared().canOpenURL;
    if (canOpen && canOpen(link)) return link;
  }
  return web;
}

// The query of an address as key -> value, both percent-decoded; pieces without "=" are skipped.
std::optional<std::string> queryValue(const std::string& address, const std::string& wanted) {
  auto start = address.find('?');
  if (start == std::string::npos) return std::nullopt;
  auto end = address.find('#', start);
  std::string query = address.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
  for (const auto& piece : platform::componentsSeparatedByString(query, "&")) {
    auto parts = platform::componentsSeparatedByString(piece, "=");
    if (parts.size() < 2) continue;
    auto key = platform::percentDecode(parts[0]);
    if (key && *key == wanted) return platform::percentDecode(parts[1]);
  }
  return std::nullopt;
}

}  // namespace

std::string KTUserCard::fullFacebookURL() const {
  return appLinkOrWeb("fb://profile/", accountText(accounts.all(), "facebook", "uuid"),
                      accountText(accounts.all(), "facebook", "url"));
}

std::string KTUserCard::fullTwitterURL() const {
  return appLinkOrWeb("twitter://user?screen_name=", accountText(accounts.all(), "twitter", "name"),
                      accountText(accounts.all(), "twitter", "url"));
}

std::string KTUserCard::fullLinkedInURL() const {
  const std::string web = accountText(accounts.all(), "linkedin", "url");
  return appLinkOrWeb("linkedin://profile/", queryValue(web, "id").value_or(""), web);
}

std::string KTUserCard::fullGoogleURL() const {
  return appLinkOrWeb("gplus://plus.google.com/", accountText(accounts.all(), "google", "uuid"),
                      accountText(accounts.all(), "google", "url"));
}

}  // namespace kestroval
