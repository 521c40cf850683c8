#pragma once
// A small store of secret strings by key, standing in for the platform keychain: one file under the home
// (Library/Keychain/items.json), created with mode 0600 and rewritten atomically. Values are never logged;
// failures are logged by key only. Safe from any thread; follows the sandbox home like the user defaults.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class KeychainStore {
 public:
  static KeychainStore& defaultStore();

  std::optional<std::string> stringForKey(std::string_view key) const;
  // False when the file could not be written; the store then holds what it held before.
  bool setStringForKey(std::string_view value, std::string_view key);
  bool removeItemForKey(std::string_view key);

 private:
  KeychainStore() = default;
};

}  // namespace platform
