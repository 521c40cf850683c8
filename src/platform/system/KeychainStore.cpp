#include "platform/system/KeychainStore.h"

#include <sys/stat.h>

#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RegularFileAtPlace.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/PrivateFolders.h"

namespace platform {

namespace {

std::mutex gKeychainMutex;

std::filesystem::path itemsFile() { return Sandbox::library() / "Keychain" / "items.json"; }

// A few items of a few hundred bytes each; a larger file was not written here.
constexpr std::size_t kMostItemsBytes = 1024 * 1024;

// Read only from a plain file of the user's: anything else at the file's place is kept aside, and the
// store starts empty.
Value readItems() {
  auto bytes = RegularFileAtPlace::read(itemsFile(), kMostItemsBytes, "the keychain file");
  if (!bytes) return Value::object();
  Value items = parseJSON(*bytes).value_or(Value());
  return items.is_object() ? items : Value::object();
}

bool writeItems(const Value& items) {
  PrivateFolders::make(itemsFile().parent_path());
  std::string error;
  if (!AtomicFile::writeFile(itemsFile(), items.dump(), 0600, &error)) {
    KT_LOG("Keychain write failed: " + error);
    return false;
  }
  return true;
}

}  // namespace

KeychainStore& KeychainStore::defaultStore() {
  static KeychainStore store;
  return store;
}

std::optional<std::string> KeychainStore::stringForKey(std::string_view key) const {
  std::lock_guard lock(gKeychainMutex);
  Value items = readItems();
  auto it = items.find(std::string(key));
  if (it == items.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

bool KeychainStore::setStringForKey(std::string_view value, std::string_view key) {
  std::lock_guard lock(gKeychainMutex);
  Value items = readItems();
  items[std::string(key)] = std::string(value);
  bool ok = writeItems(items);
  if (!ok) KT_LOG("Keychain item not stored: " + std::string(key));
  return ok;
}

bool KeychainStore::removeItemForKey(std::string_view key) {
  std::lock_guard lock(gKeychainMutex);
  Value items = readItems();
  if (!items.contains(std::string(key))) return true;
  items.erase(std::string(key));
  return writeItems(items);
}

}  // namespace platform
