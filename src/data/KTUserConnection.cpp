#include "data/KTUserConnection.h"

#include <nlohmann/json.hpp>

#include "data/NeighbourServices.h"
#include "data/ResultSet.h"
#include "data/internal/HttpsAddress.h"
#include "platform/foundation/StringFormat.h"

namespace kestroval {

namespace {

const platform::Value& member(const platform::Value& info, const char* key) {
  static const platform::Value none;
  if (!info.is_object()) return none;
  auto it = info.find(key);
  return it == info.end() ? none : *it;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

KTUserConnection::KTUserConnection(const platform::Value& info) { updateWithInfo(info); }

KTUserConnection KTUserConnection::initWithCompressedInfo(const platform::Value& info) {
  KTUserConnection connection;
  connection.updateWithCompressedInfo(info);
  connection.pendingState = 0;
  connection.cardID.clear();
  connection.guideID.clear();
  return connection;
}

int KTUserConnection::stateFromString(const std::string& text) {
  if (text == "active") return kStateActive;
  if (text == "inbound") return kStateInbound;
  if (text == "outbound") return kStateOutbound;
  if (text == "blocked") return kStateBlocked;
  return kStateDeleted;
}

void KTUserConnection::updateWithInfo(const platform::Value& info) {
  const auto& user = member(info, "user");
  userID = platform::stringForKey(user, "user_id");
  firstName = platform::stringForKey(user, "firstName");
  lastName = platform::stringForKey(user, "lastName");
  avatarURL = internal::httpsAddress(platform::stringForKey(user, "avatar"));
  coverURL = internal::httpsAddress(platform::stringForKey(user, "cover"));
  const auto& stateValue = member(info, "state");
  state = stateValue.is_string() ? stateFromString(stateValue.get<std::string>())
                                 : static_cast<int>(platform::integerValue(stateValue));
  pendingState = static_cast<int>(platform::integerForKey(info, "pending_state"));
  networkRequestStatus = static_cast<int>(platform::integerForKey(info, "network_request_status"));
  status = platform::stringForKey(user, "status");
  gender = platform::stringForKey(user, "gender");
  guideID = platform::stringForKey(info, "guide_id");
  cardID = platform::stringForKey(info, "card_id");
  note = platform::stringForKey(info, "note");
  timestamp = platform::doubleForKey(info, "modified");
  const auto& list = member(info, "cards");
  if (list.is_array()) {
    std::vector<KTUserCard> built;
    for (const auto& element : list) {
      if (element.is_object()) built.emplace_back(element);
    }
    // A connection that already holds cards keeps them.
    if (cards.empty()) cards = std::move(built);
  }
}

void KTUserConnection::updateWithCompressedInfo(const platform::Value& info) {
  const auto& user = member(info, "usr");
  userID = platform::stringForKey(user, "uid");
  firstName = platform::stringForKey(user, "f");
  lastName = platform::stringForKey(user, "l");
  const std::string avatar = platform::stringForKey(user, "av");
  avatarURL = avatar.empty() ? "" : "https:" + avatar;
  gender = platform::stringForKey(user, "g");
  state = kStateDeleted;
  coverURL.clear();
  note.clear();
  timestamp = 0;
}

void KTUserConnection::updateWithConnection(const KTUserConnection& other) {
  userID = other.userID;
  firstName = other.firstName;
  lastName = other.lastName;
  avatarURL = other.avatarURL;
  coverURL = other.coverURL;
  state = other.state;
  gender = other.gender;
  note = other.note;
  timestamp = other.timestamp;
  networkRequestStatus = other.networkRequestStatus;
  cards = other.cards;
}

KTUserConnection KTUserConnection::modelFromResultSet(const ResultSet& rows) {
  // Read straight from the row in the order of the table's columns (the order the result set finds them
  // fastest).
  auto text = [&](const char* column) { return rows.stringForColumn(column).value_or(""); };
  KTUserConnection connection;
  connection.userID = text("user_id");
  connection.firstName = text("first_name");
  connection.lastName = text("last_name");
  connection.gender = text("gender");
  connection.note = text("subtitle");
  connection.avatarURL = internal::httpsAddress(text("profile_image"));
  connection.state = rows.intForColumn("state");
  connection.networkRequestStatus = rows.intForColumn("network_request_status");
  connection.coverURL = internal::httpsAddress(text("cover_image"));
  connection.guideID = text("guide_id");
  connection.cardID = text("card_id");
  connection.pendingState = rows.intForColumn("pending_state");
  connection.timestamp = rows.doubleForColumn("client_timestamp");
  return connection;
}

std::string KTUserConnection::avatarThumbURL() const {
  if (avatarURL.empty()) return avatarURL;
  const auto slash = avatarURL.rfind('/');
  const std::string last = slash == std::string::npos ? avatarURL : avatarURL.substr(slash + 1);
  const std::string stem = last.substr(0, last.find('.'));
  std::string newLast = last;
  replaceAll(newLast, stem, stem + "-60");
  std::string thumb = avatarURL;
  replaceAll(thumb, last, newLast);
  return thumb;
}

std::string KTUserConnection::name() const {
  auto& fullName = NeighbourServices::shared().getFullNameForFirstNameLastName;
  return fullName ? fullName(firstName, lastName) : std::string();
}

std::string KTUserConnection::description() const {
  return platform::stringWithFormat("userID: %s, firstName: %s, lastName: %s, state: %d, title: %s", userID.c_str(),
                                    firstName.c_str(), lastName.c_str(), state, title.c_str());
}

}  // namespace kestroval
