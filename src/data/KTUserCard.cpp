#include "data/KTUserCard.h"

#include <nlohmann/json.hpp>

#include "data/ResultSet.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"

namespace kestroval {

const char* const KTUserCard::kProviders[4] = {"facebook", "twitter", "linkedin", "google"};

KTUserCard::KTUserCard(const platform::Value& info) { updateWithInfo(info); }

void KTUserCard::updateWithInfo(const platform::Value& info) {
  cardID = platform::stringForKey(info, "card_id");
  userID = platform::stringForKey(info, "user_id");
  title = platform::stringForKey(info, "title");
  company = platform::stringForKey(info, "company");
  imageURL = platform::stringForKey(info, "image");
  timestamp = platform::doubleForKey(info, "modified");
  if (timestamp == 0) timestamp = platform::doubleForKey(info, "server_time");
  const platform::Value details = info.is_object() && info.contains("details") ? info["details"] : platform::Value();
  email = platform::stringForKey(details, "email");
  phone = platform::stringForKey(details, "phone");
  website = platform::stringForKey(details, "website");
  accounts = KTCardAccounts();
  for (const char* provider : kProviders) {
    const bool present = details.is_object() && details.contains(provider) && details[provider].is_object();
    if (present) accounts[provider] = details[provider];
  }
  deleted = platform::boolForKey(info, "deleted");
  pendingState = static_cast<int>(platform::integerForKey(info, "pending_state"));
  networkRequestStatus = static_cast<int>(platform::integerForKey(info, "network_request_status"));
}

namespace {

// The provider's stored account, when the column holds one; else the empty one the card already holds.
void readAccount(KTUserCard& card, const ResultSet& rows, const char* provider) {
  auto stored = rows.stringForColumn(provider);
  if (!stored || *stored == "{}") return;
  auto account = platform::parseJSON(*stored);
  if (account && account->is_object()) card.accounts[provider] = std::move(*account);
}

}  // namespace

// Read straight into the record, without a dictionary between: every card of a connections list is read
// each time the list is shown.
KTUserCard KTUserCard::modelFromResultSet(const ResultSet& rows) {
  KTUserCard card;
  auto text = [&](const char* column) { return rows.stringForColumn(column).value_or(""); };
  // In the order of the table's columns, the order the result set finds them fastest.
  card.cardID = text("guid");
  card.userID = text("user_id");
  card.title = text("title");
  card.company = text("company");
  card.email = text("email");
  card.phone = text("phone");
  card.website = text("website");
  for (const char* provider : {"facebook", "twitter", "linkedin"}) readAccount(card, rows, provider);
  card.imageURL = text("image");
  card.pendingState = rows.intForColumn("pending_state");
  card.timestamp = rows.doubleForColumn("client_timestamp");
  card.networkRequestStatus = rows.intForColumn("network_request_status");
  readAccount(card, rows, "google");  // its column came later
  return card;
}

platform::Value KTUserCard::cardToDict() const {
  platform::Value details = {{"email", email}, {"phone", phone}, {"website", website}};
  for (const char* provider : kProviders) {
    if (isAccountLinked(provider)) details[provider] = accounts[provider];
  }
  return {{"card_id", cardID}, {"title", title}, {"company", company}, {"image", ""}, {"user_id", userID},
          {"details", std::move(details)}};
}

void KTUserCard::generateCardID() { cardID = platform::newUUIDString(); }

bool KTUserCard::isAccountLinked(const std::string& provider) const {
  const auto& account = accounts[provider];
  return account.is_object() && account.contains("name");
}

std::string KTUserCard::jsonForAccountProvider(const std::string& provider) const {
  const auto& account = accounts[provider];
  if (!account.is_object() || account.empty()) return "{}";
  return jsonFromObj(account);
}

std::string KTUserCard::jsonFromObj(const platform::Value& object) {
  try {
    return object.dump(2);
  } catch (const std::exception& error) {
    KT_LOG(std::string("WARNING: There was a problem generating the JSON for the object! ") + error.what());
    return "";
  }
}

}  // namespace kestroval
