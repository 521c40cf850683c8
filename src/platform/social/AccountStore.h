#pragma once
// The device's Twitter accounts as the platform keeps them: the person allows (or refuses) this
// application access to them, a signed request uses one of them, and an account whose credentials the
// service no longer takes can have them renewed. What the device holds (its accounts, whether access is
// granted, how a renewal ends, the platform's own signing key) is set by the executable or by a test;
// nothing is read from a real device. Answers arrive on worker threads, as the platform gives them.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"

namespace platform {

// One Twitter account of the device. The token and its secret sign requests and never leave the store
// but in a signature.
struct SocialAccount {
  std::string identifier;
  std::string username;  // the screen name, without "@"
  std::string oauthToken;
  std::string oauthTokenSecret;
};

enum class AccountCredentialRenewResult { Renewed = 0, Rejected = 1, Failed = 2 };

class AccountStore {
 public:
  using AccessHandler = std::function<void(bool granted, const Error* error)>;
  using RenewHandler = std::function<void(AccountCredentialRenewResult result, const Error* error)>;

  static std::shared_ptr<AccountStore> create();

  // Asks the person for access to the device's Twitter accounts; the answer comes on a worker thread.
  void requestAccessToTwitterAccounts(AccessHandler handler);
  // The device's Twitter accounts, empty until access was granted to this store.
  std::vector<SocialAccount> twitterAccounts() const;
  // Renews the account's credentials; the answer comes on a thread of its own.
  void renewCredentialsForAccount(const SocialAccount& account, RenewHandler handler);

  // ---- the device (the executable's settings, or a test)
  static void setDeviceTwitterAccounts(std::vector<SocialAccount> accounts);
  static std::vector<SocialAccount> deviceTwitterAccounts();
  static void setTwitterAccessGranted(bool granted);
  // How the next renewals end; a renewal that ends Renewed gives the account these credentials when set.
  static void setCredentialRenewalResult(AccountCredentialRenewResult result,
                                         std::optional<SocialAccount> renewedAccount = std::nullopt);
  // Renewals asked for so far (counted when asked, before they answer).
  static int credentialRenewalCount();
  // While held, renewals wait before they answer (the person still deciding in the system's prompt).
  static void setCredentialRenewalsHeld(bool held);
  // The key and secret the platform signs Twitter requests with ("" until set).
  static void setTwitterConsumer(std::string key, std::string secret);
  static std::string twitterConsumerKey();
  static std::string twitterConsumerSecret();

 private:
  AccountStore() = default;
  struct Granted;
  std::shared_ptr<Granted> granted_;
};

}  // namespace platform
