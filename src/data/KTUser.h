#pragma once
// The signed-in user as the account service and the application database know them. The picked images,
// their cache files and the push channel belong to the session layer above.
#include <optional>
#include <string>
#include <vector>

#include "data/KTAccountProvider.h"
#include "data/KTUserCard.h"
#include "platform/foundation/Value.h"

namespace kestroval {

class ResultSet;

inline constexpr const char* kKTMaleGenderValue = "male";
inline constexpr const char* kKTFemaleGenderValue = "female";
inline constexpr const char* kKTNoResponseGenderValue = "not_specified";

struct KTUser {
  std::string userID;
  std::string firstName;
  std::string lastName;
  std::string gender;
  std::string profileImageURL;  // https form, or empty
  std::string coverImageURL;    // https form, or empty
  std::vector<KTAccountProvider> accounts;
  std::vector<KTUserCard> cards;

  KTUser() = default;
  // The "user" object of the account service: "user_id", "firstName", "lastName", "gender", "cover",
  // "avatar", "accounts", "cards".
  explicit KTUser(const platform::Value& info);
  // The user row; the caller adds the accounts and cards.
  static KTUser modelFromResultSet(const ResultSet& rows);

  // The profile update's source: everything but the cards and the picked images.
  platform::Value userToDict() const;
  // 0 male, 1 female, 2 not specified, -1 anything else.
  int genderIndex() const;
  std::optional<KTAccountProvider> kestrovalAccount() const;
  std::optional<KTAccountProvider> facebookAccount() const;
  std::optional<KTAccountProvider> twitterAccount() const;
  std::optional<KTAccountProvider> linkedInAccount() const;
  std::optional<KTAccountProvider> googleAccount() const;
  int numOfAccounts() const { return static_cast<int>(accounts.size()); }
  // The e-mail account's name; none without an e-mail account.
  std::optional<std::string> email() const;
  // Sets name and uuid of every e-mail account; other accounts are untouched.
  void setEmail(const std::string& email);

 private:
  std::optional<KTAccountProvider> firstAccount(bool (KTAccountProvider::*test)() const) const;
};

}  // namespace kestroval
