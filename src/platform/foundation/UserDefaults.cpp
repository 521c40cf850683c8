#include "platform/foundation/UserDefaults.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RegularFileAtPlace.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/PrivateFolders.h"

namespace platform {

namespace fs = std::filesystem;

namespace {
// Settings of a person: kilobytes. A larger file was not written by this store.
constexpr std::size_t kMostDefaultsBytes = 64 * 1024 * 1024;
}  // namespace

struct UserDefaults::State {
  mutable std::mutex mutex;
  fs::path file;
  Value values = Value::object();
  Value registered = Value::object();
  bool dirty = false;

  void load(fs::path path) {
    file = std::move(path);
    values = Value::object();
    registered = Value::object();
    dirty = false;
    auto bytes = RegularFileAtPlace::read(file, kMostDefaultsBytes, "the user defaults file");
    if (!bytes) return;
    auto stored = PropertyList::read(*bytes);
    if (stored && stored->is_object()) {
      values = std::move(*stored);
    } else {
      KT_LOG("user defaults file unreadable, starting empty: " + Sandbox::placeInHome(file));
    }
  }
};

UserDefaults::UserDefaults() : state_(std::make_unique<State>()), followsHome_(true) {}

UserDefaults::UserDefaults(fs::path file) : state_(std::make_unique<State>()) { state_->load(std::move(file)); }

UserDefaults::~UserDefaults() = default;

UserDefaults& UserDefaults::standardUserDefaults() {
  static UserDefaults* standard = new UserDefaults();  // never destroyed: other statics may use it at exit
  return *standard;
}

fs::path UserDefaults::standardFilePath() {
  return Sandbox::library() / "Preferences" / "com.kestroval.app.plist";
}

UserDefaults::State& UserDefaults::current() const {
  if (followsHome_) {
    fs::path file = standardFilePath();
    if (file != state_->file) state_->load(std::move(file));
  }
  return *state_;
}

bool UserDefaults::persist(State& state) const {
  state.dirty = true;
  auto bytes = PropertyList::writeBinary(state.values);
  if (!bytes) return false;
  PrivateFolders::make(state.file.parent_path());
  std::string error;
  if (!AtomicFile::writeFile(state.file, *bytes, 0600, &error)) {
    KT_LOG("user defaults not saved: " + error);
    return false;
  }
  state.dirty = false;
  return true;
}

Value UserDefaults::objectForKey(std::string_view key) const {
  std::lock_guard guard(state_->mutex);
  State& state = current();
  std::string name(key);
  if (auto it = state.values.find(name); it != state.values.end()) return *it;
  if (auto it = state.registered.find(name); it != state.registered.end()) return *it;
  return nullptr;
}

bool UserDefaults::boolForKey(std::string_view key) const { return boolValue(objectForKey(key)); }
int64_t UserDefaults::integerForKey(std::string_view key) const { return integerValue(objectForKey(key)); }
double UserDefaults::doubleForKey(std::string_view key) const { return doubleValue(objectForKey(key)); }
std::string UserDefaults::stringForKey(std::string_view key) const { return stringValue(objectForKey(key)); }

Value UserDefaults::arrayForKey(std::string_view key) const {
  Value v = objectForKey(key);
  return v.is_array() ? v : Value();
}

Value UserDefaults::dictionaryForKey(std::string_view key) const {
  Value v = objectForKey(key);
  return v.is_object() ? v : Value();
}

void UserDefaults::setObjectForKey(const Value& value, std::string_view key) {
  std::lock_guard guard(state_->mutex);
  State& state = current();
  if (value.is_null()) {
    state.values.erase(std::string(key));
  } else {
    state.values[std::string(key)] = value;
  }
  persist(state);
}

void UserDefaults::setBoolForKey(bool value, std::string_view key) { setObjectForKey(Value(value), key); }
void UserDefaults::setIntegerForKey(int64_t value, std::string_view key) { setObjectForKey(Value(value), key); }
void UserDefaults::setDoubleForKey(double value, std::string_view key) { setObjectForKey(Value(value), key); }
void UserDefaults::removeObjectForKey(std::string_view key) { setObjectForKey(Value(), key); }

void UserDefaults::registerDefaults(const Value& defaults) {
  if (!defaults.is_object()) return;
  std::lock_guard guard(state_->mutex);
  State& state = current();
  for (const auto& [key, value] : defaults.items()) state.registered[key] = value;
}

bool UserDefaults::synchronize() {
  std::lock_guard guard(state_->mutex);
  State& state = current();
  return !state.dirty || persist(state);
}

}  // namespace platform
