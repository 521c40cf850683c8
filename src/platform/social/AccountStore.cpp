/*
 * Stands in for the device's Twitter accounts. The static setters fill a state that stores share,
 * and each store adds its own granted flag. Access and renewal requests run through
 * dispatchGlobal() and read the shared state when they run, so a setting changed after the request
 * can still shape its answer. Handlers are called with no lock held, so they may call back into
 * the store.
 */
#include "platform/social/AccountStore.h"

#include <condition_variable>
#include <mutex>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/SharedSlot.h"

namespace platform {

namespace {

// Read from the workers that answer, written by the main thread: guarded.
struct DeviceTwitterState {
  std::mutex mutex;
  std::vector<SocialAccount> accounts;
  bool accessGranted = true;
  AccountCredentialRenewResult renewal = AccountCredentialRenewResult::Renewed;
  std::optional<SocialAccount> renewedAccount;
  int renewals = 0;
  bool renewalsHeld = false;
  std::condition_variable released;
  std::string consumerKey, consumerSecret;
};

std::shared_ptr<DeviceTwitterState> deviceTwitterState() {
  static SharedSlot<DeviceTwitterState> slot;
  return slot.pointer();
}

}  // namespace

// Held apart from the store by shared_ptr: a pending request captures this and not the store, so
// it can still write its answer after the store is gone.
struct AccountStore::Granted {
  std::mutex mutex;
  bool granted = false;
};

std::shared_ptr<AccountStore> AccountStore::create() {
  auto store = std::shared_ptr<AccountStore>(new AccountStore());
  store->granted_ = std::make_shared<Granted>();
  return store;
}

void AccountStore::requestAccessToTwitterAccounts(AccessHandler handler) {
  auto device = deviceTwitterState();
  auto granted = granted_;
  dispatchGlobal([device, granted, handler = std::move(handler)] {
    bool allowed;
    {
      std::lock_guard lock(device->mutex);
      allowed = device->accessGranted;
    }
    {
      // Recorded before the handler runs, so a handler told yes can call twitterAccounts() at
      // once. A refusal also clears an earlier grant.
      std::lock_guard lock(granted->mutex);
      granted->granted = allowed;
    }
    if (!handler) return;
    if (allowed) {
      handler(true, nullptr);
    } else {
      // Lives only for the handler's call; a handler that needs it later must copy it.
      Error error{"AccountsErrorDomain", 7, "Access to the Twitter accounts was refused.", 0, ""};
      handler(false, &error);
    }
  });
}

std::vector<SocialAccount> AccountStore::twitterAccounts() const {
  {
    // Released before the device's mutex is taken, so the two are not held together and need no
    // lock order.
    std::lock_guard lock(granted_->mutex);
    if (!granted_->granted) return {};
  }
  return deviceTwitterAccounts();
}

void AccountStore::renewCredentialsForAccount(const SocialAccount& account, RenewHandler handler) {
  auto device = deviceTwitterState();
  dispatchGlobal([device, account, handler = std::move(handler)] {
    AccountCredentialRenewResult result;
    {
      std::unique_lock lock(device->mutex);
      ++device->renewals;
      // Waiting gives up the mutex, so the setters can run during a hold, including the one that
      // ends it. The result is read afterwards, so one set during the hold counts.
      device->released.wait(lock, [&] { return !device->renewalsHeld; });
      result = device->renewal;
      if (result == AccountCredentialRenewResult::Renewed && device->renewedAccount) {
        for (auto& held : device->accounts) {
          // Replaces the whole entry, identifier included. If no account matches, nothing changes
          // and the answer is still Renewed.
          if (held.identifier == account.identifier) held = *device->renewedAccount;
        }
      }
    }
    if (!handler) return;
    // Rejected is a regular answer and carries no error; only Failed does.
    if (result == AccountCredentialRenewResult::Failed) {
      Error error{"AccountsErrorDomain", 1, "The credentials could not be renewed.", 0, ""};
      handler(result, &error);
    } else {
      handler(result, nullptr);
    }
  });
}

void AccountStore::setDeviceTwitterAccounts(std::vector<SocialAccount> accounts) {
  auto device = deviceTwitterState();
  std::lock_guard lock(device->mutex);
  device->accounts = std::move(accounts);
}

std::vector<SocialAccount> AccountStore::deviceTwitterAccounts() {
  auto device = deviceTwitterState();
  std::lock_guard lock(device->mutex);
  return device->accounts;
}

void AccountStore::setTwitterAccessGranted(bool granted) {
  auto device = deviceTwitterState();
  std::lock_guard lock(device->mutex);
  // Stores keep the answer to their last request, so a change here reaches a store only when it
  // asks again.
  device->accessGranted = granted;
}

void AccountStore::setCredentialRenewalResult(AccountCredentialRenewResult result,
                                              std::optional<SocialAccount> renewedAccount) {
  auto device = deviceTwitterState();
  std::lock_guard lock(device->mutex);
  device->renewal = result;
  device->renewedAccount = std::move(renewedAccount);
}

int AccountStore::credentialRenewalCount() {
  auto device = deviceTwitterState();
  std::lock_guard lock(device->mutex);
  return device->renewals;
}

void AccountStore::setCredentialRenewalsHeld(bool held) {
  auto device = deviceTwitterState();
  {
    std::lock_guard lock(device->mutex);
    device->renewalsHeld = held;
  }
  // Several renewals may be waiting, so all are woken; each checks the flag again and sleeps on if
  // it is still held. Notifying after the unlock spares them from waking into a locked mutex.
  device->released.notify_all();
}

void AccountStore::setTwitterConsumer(std::string key, std::string secret) {
  auto device = deviceTwitterState();
  std::lock_guard lock(device->mutex);
  device->consumerKey = std::move(key);
  device->consumerSecret = std::move(secret);
}

std::string AccountStore::twitterConsumerKey() {
  auto device = deviceTwitterState();
  std::lock_guard lock(device->mutex);
  return device->consumerKey;
}

std::string AccountStore::twitterConsumerSecret() {
  auto device = deviceTwitterState();
  std::lock_guard lock(device->mutex);
  return device->consumerSecret;
}

}  // namespace platform
