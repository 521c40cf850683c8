#include "data/KTCardAccounts.h"

#include <nlohmann/json.hpp>

#include "data/KTUserCard.h"

namespace kestroval {

namespace {

// Every provider without an account, as a card starts.
const platform::Value& noLinkedAccounts() {
  static const platform::Value none = [] {
    platform::Value accounts = platform::Value::object();
    for (const char* provider : KTUserCard::kProviders) accounts[provider] = platform::Value::object();
    return accounts;
  }();
  return none;
}

}  // namespace

const platform::Value& KTCardAccounts::all() const { return written_ ? *written_ : noLinkedAccounts(); }

const platform::Value& KTCardAccounts::operator[](const std::string& provider) const {
  static const platform::Value kNone;
  const auto& accounts = all();
  auto found = accounts.find(provider);
  return found == accounts.end() ? kNone : *found;
}

platform::Value& KTCardAccounts::operator[](const std::string& provider) {
  if (!written_) written_ = noLinkedAccounts();
  return (*written_)[provider];
}

bool KTCardAccounts::contains(const std::string& provider) const { return all().contains(provider); }

}  // namespace kestroval
