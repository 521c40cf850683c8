#pragma once
// A contact card: what a user chooses to share with a connection. Carries the bookkeeping of pending
// changes: the operation waiting for the service, the request status and the time of the last change.
#include <string>
#include <nlohmann/json.hpp>  // members hold a Value by value

#include "data/KTCardAccounts.h"
#include "platform/foundation/Value.h"

namespace kestroval {

class ResultSet;

struct KTUserCard {
  static constexpr int kPendingCreateOrUpdate = 0;
  static constexpr int kPendingDelete = 1;

  bool deleted = false;
  std::string cardID;
  std::string userID;
  std::string title;
  std::string company;
  std::string imageURL;
  std::string email;
  std::string phone;
  std::string website;
  KTCardAccounts accounts;
  int pendingState = 0;
  int networkRequestStatus = 0;  // 0 synced, 1 pending, 2 failed
  double timestamp = 0;          // milliseconds: the client's for a local change, else the service's

  KTUserCard() = default;
  explicit KTUserCard(const platform::Value& info);
  // Overwrites every field from the card's JSON form.
  void updateWithInfo(const platform::Value& info);
  // The stored row (provider columns decoded; an unreadable or empty one keeps the empty account).
  static KTUserCard modelFromResultSet(const ResultSet& rows);

  // The body of a card request; the image is never sent.
  platform::Value cardToDict() const;
  void generateCardID();
  bool isAccountLinked(const std::string& provider) const;
  // The provider's account as JSON text, "{}" when the card has none.
  std::string jsonForAccountProvider(const std::string& provider) const;
  static std::string jsonFromObj(const platform::Value& object);

  // The profile of a linked account as a link of the provider's own application when the system can
  // open that link, else the account's "url" ("" without one).
  std::string fullFacebookURL() const;
  std::string fullTwitterURL() const;
  std::string fullLinkedInURL() const;
  std::string fullGoogleURL() const;

  static const char* const kProviders[4];
};

}  // namespace kestroval
