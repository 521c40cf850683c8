#pragma once
// Small settings that survive a restart, by key. Kept as a binary property list under the home
// (Library/Preferences/com.kestroval.app.plist), rewritten atomically on every change, so a crash never
// loses an acknowledged value nor leaves a half-written file. Safe to use from any thread.
//
// The standard store follows the sandbox: when the home changes (each test has its own), the next call
// reads the store of the new home and starts with no registered defaults.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

class UserDefaults {
 public:
  static UserDefaults& standardUserDefaults();
  // The file of the standard store under the current home.
  static std::filesystem::path standardFilePath();

  // A store kept in the given file (read now if it exists). Only a plain file of the user's with one name
  // is read: anything else there (a named pipe, a link) is kept aside as "<name>.not-a-file".
  explicit UserDefaults(std::filesystem::path file);
  ~UserDefaults();
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  // The stored value, else the registered default, else null.
  Value objectForKey(std::string_view key) const;
  // Lenient readers over objectForKey: a number kept as text reads as the number, absent reads as
  // false, 0 or "" (use objectForKey to tell an absent key from a stored empty one).
  bool boolForKey(std::string_view key) const;
  int64_t integerForKey(std::string_view key) const;
  double doubleForKey(std::string_view key) const;
  std::string stringForKey(std::string_view key) const;
  // The list or dictionary under the key; null when absent or of another kind.
  Value arrayForKey(std::string_view key) const;
  Value dictionaryForKey(std::string_view key) const;

  // Setting null removes the key.
  void setObjectForKey(const Value& value, std::string_view key);
  void setBoolForKey(bool value, std::string_view key);
  void setIntegerForKey(int64_t value, std::string_view key);
  void setDoubleForKey(double value, std::string_view key);
  void removeObjectForKey(std::string_view key);

  // Values answered for keys that hold nothing; never written to the file. Later calls add to or
  // replace earlier registrations key by key.
  void registerDefaults(const Value& defaults);

  // Writes the store if an earlier write failed; true when the file holds every value.
  bool synchronize();

 private:
  struct State;
  UserDefaults();
  State& current() const;  // the locked caller's state, reloaded when the home changed
  bool persist(State& state) const;

  std::unique_ptr<State> state_;
  bool followsHome_ = false;
};

}  // namespace platform
