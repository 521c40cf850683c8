#include "data/KTUser.h"

#include <nlohmann/json.hpp>

#include "data/ResultSet.h"
#include "data/internal/HttpsAddress.h"

namespace kestroval {

KTUser::KTUser(const platform::Value& info)
    : userID(platform::stringForKey(info, "user_id")),
      firstName(platform::stringForKey(info, "firstName")),
      lastName(platform::stringForKey(info, "lastName")),
      gender(platform::stringForKey(info, "gender")),
      profileImageURL(internal::httpsAddress(platform::stringForKey(info, "avatar"))),
      coverImageURL(internal::httpsAddress(platform::stringForKey(info, "cover"))) {
  if (!info.is_object()) return;
  // Elements that are not dictionaries (nulls from the service) are skipped.
  if (auto it = info.find("accounts"); it != info.end() && it->is_array()) {
    for (const auto& element : *it) {
      if (element.is_object()) accounts.emplace_back(element);
    }
  }
  if (auto it = info.find("cards"); it != info.end() && it->is_array()) {
    for (const auto& element : *it) {
      if (element.is_object()) cards.emplace_back(element);
    }
  }
}

KTUser KTUser::modelFromResultSet(const ResultSet& rows) {
  auto text = [&](const char* column) { return rows.stringForColumn(column).value_or(""); };
  return KTUser(platform::Value{{"user_id", text("user_id")},
                                {"firstName", text("first_name")},
                                {"lastName", text("last_name")},
                                {"gender", text("gender")},
                                {"avatar", text("profile_image")},
                                {"cover", text("cover_image")}});
}

platform::Value KTUser::userToDict() const {
  platform::Value list = platform::Value::array();
  for (const auto& account : accounts) list.push_back(account.providerToDict());
  return {{"user_id", userID},   {"firstName", firstName},      {"lastName", lastName}, {"gender", gender},
          {"cover", coverImageURL}, {"avatar", profileImageURL}, {"accounts", std::move(list)}};
}

int KTUser::genderIndex() const {
  if (gender == kKTMaleGenderValue) return 0;
  if (gender == kKTFemaleGenderValue) return 1;
  if (gender == kKTNoResponseGenderValue) return 2;
  return -1;
}

std::optional<KTAccountProvider> KTUser::firstAccount(bool (KTAccountProvider::*test)() const) const {
  for (const auto& account : accounts) {
    if ((account.*test)()) return account;
  }
  return std::nullopt;
}

std::optional<KTAccountProvider> KTUser::kestrovalAccount() const { return firstAccount(&KTAccountProvider::isKestrovalProvider); }
std::optional<KTAccountProvider> KTUser::facebookAccount() const { return firstAccount(&KTAccountProvider::isFacebookProvider); }
std::optional<KTAccountProvider> KTUser::twitterAccount() const { return firstAccount(&KTAccountProvider::isTwitterProvider); }
std::optional<KTAccountProvider> KTUser::linkedInAccount() const { return firstAccount(&KTAccountProvider::isLinkedInProvider); }
std::optional<KTAccountProvider> KTUser::googleAccount() const { return firstAccount(&KTAccountProvider::isGoogleProvider); }

std::optional<std::string> KTUser::email() const {
  auto account = kestrovalAccount();
  if (!account) return std::nullopt;
  return account->name;
}

void KTUser::setEmail(const std::string& email) {
  for (auto& account : accounts) {
    if (account.isKestrovalProvider()) {
      account.name = email;
      account.uuid = email;
    }
  }
}

}  // namespace kestroval
