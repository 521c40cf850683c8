#include "fake-service/FakeAccountStore.h"

#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "fake-service/FakePasswords.h"
#include "fake-service/FakeService.h"
#include "fake-service/FakeSessions.h"
#include "fake-service/FakeStoreFolder.h"
#include "fake-service/FakeUserRoutes.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SafePath.h"

namespace fakeservice {

namespace {

namespace fs = std::filesystem;
using platform::Value;

constexpr int kStoreVersion = 1;
// The user record's fields that name a picture of the service.
constexpr const char* kPictureFields[] = {"avatar", "cover"};

// Every entry of an object whose key is a non-empty text and whose value passes `keep`.
template <typename Keep>
Value keptEntries(const Value& object, Keep keep) {
  Value kept = Value::object();
  if (!object.is_object()) return kept;
  for (const auto& [key, entry] : object.items()) {
    if (key.empty()) continue;
    if (auto value = keep(entry)) kept[key] = std::move(*value);
  }
  return kept;
}

std::optional<Value> keptAccount(const Value& record) {
  if (!record.is_object()) return std::nullopt;
  auto user = record.find("user");
  if (user == record.end() || !user->is_object()) return std::nullopt;
  Value account{{"user", *user}};
  auto digest = record.find("passwordDigest");
  auto password = record.find("password");
  if (digest != record.end() && isPasswordDigest(*digest)) {
    account["passwordDigest"] = *digest;
  } else if (password != record.end() && password->is_string() && password->get_ref<const std::string&>().empty()) {
    // An account of an outside provider: it has no password to sign in with.
    account["password"] = "";
  } else {
    // A password in the clear, or none that can be checked: the file is not what this store writes.
    return std::nullopt;
  }
  return account;
}

// The user record's picture addresses with the service's root swapped: `from` at their start becomes `to`.
void rebasePictures(Value& user, const std::string& from, const std::string& to) {
  for (const char* field : kPictureFields) {
    auto it = user.find(field);
    if (it == user.end() || !it->is_string()) continue;
    const std::string& address = it->get_ref<const std::string&>();
    if (address.rfind(from + kProfilePicturePath, 0) == 0) *it = to + address.substr(from.size());
  }
}

// The picture a relative address of the service names, or "".
std::string pictureNamed(const Value& user, const char* field) {
  auto it = user.find(field);
  if (it == user.end() || !it->is_string()) return {};
  const std::string& address = it->get_ref<const std::string&>();
  const std::string prefix = kProfilePicturePath;
  if (address.rfind(prefix, 0) != 0) return {};
  std::string name = address.substr(prefix.size());
  return platform::isSafeIdentifier(name) ? name : std::string();
}

// Keeps a session or a credential only when it names one of the accounts.
auto namingAccountOf(const Value& accounts) {
  return [&accounts](const Value& key) -> std::optional<Value> {
    if (!key.is_string() || !accounts.contains(key.get_ref<const std::string&>())) return std::nullopt;
    return key;
  };
}

// `what` names the file's content in the log: "accounts" or "sessions".
void setAside(const FakeStoreFolder& folder, const char* name, const std::string& what, const std::string& why) {
  std::string error;
  const std::string aside = folder.moveAside(name, FakeAccountStore::kSetAsideSuffix, &error);
  if (aside.empty()) {
    KT_LOG("the demo service's kept " + what + " cannot be read (" + why + ") nor moved aside (" + error +
           "); it starts without them");
    return;
  }
  KT_LOG("the demo service's kept " + what + " cannot be read (" + why + "); it starts without them, the file kept as " +
         aside);
}

// A store text's root object when it is of this store's version, else none.
std::optional<Value> storeRoot(std::string_view text) {
  auto root = platform::parseJSON(text);
  if (!root || !root->is_object()) return std::nullopt;
  auto version = root->find("version");
  if (version == root->end() || !version->is_number_integer() || version->get<int64_t>() != kStoreVersion)
    return std::nullopt;
  return root;
}

// How a password held as given is counted when the store's size is foreseen: a digest's shape and size.
const Value& digestStandIn() {
  static const Value standIn{{"salt", std::string(32, '0')}, {"sha256", std::string(64, '0')}};
  return standIn;
}

// What the store file holds of the service's state but its pictures: the accounts (passwords as their
// digests: digestPassword has run, or, when `foreseen`, a password held as given counts as a digest of the
// same size), their sessions that have not ended and the outside credentials that sign them in, picture
// addresses relative to the service's root `root`.
Value keptRecords(const Value& state, const std::string& root, bool foreseen = false) {
  Value kept{{"version", kStoreVersion}, {"accounts", Value::object()}, {"sessions", Value::object()}};
  const Value none;
  auto part = [&](const char* key) -> const Value& {
    auto it = state.find(key);
    return it == state.end() ? none : *it;
  };
  const Value& accounts = part("accounts");
  const Value& sessions = part("sessionAccounts");
  const Value& revoked = part("revokedTokens");
  std::set<std::string> refused;
  if (revoked.is_array())
    for (const auto& token : revoked)
      if (token.is_string()) refused.insert(token.get<std::string>());
  if (accounts.is_object()) {
    for (const auto& [key, account] : accounts.items()) {
      auto record = keptAccount(account);
      if (!record && foreseen && hasPassword(account)) {
        Value digested = account;
        digested.erase("password");
        digested["passwordDigest"] = digestStandIn();
        record = keptAccount(digested);
      }
      if (!record) continue;
      rebasePictures((*record)["user"], root, "");
      kept["accounts"][key] = std::move(*record);
    }
  }
  if (sessions.is_object()) {
    for (const auto& [token, key] : sessions.items())
      if (!refused.count(token) && key.is_string() && kept["accounts"].contains(key.get<std::string>()))
        kept["sessions"][token] = key;
  }
  kept["providerTokens"] = keptEntries(part("providerTokens"), namingAccountOf(kept["accounts"]));
  // Each account's sessions oldest first, so that the next start ends the oldest first too.
  Value order = Value::array();
  if (const Value& listed = part("accountSessions"); listed.is_object()) {
    const Value& keptSessions = kept["sessions"];
    for (const auto& [key, tokens] : listed.items()) {
      if (!tokens.is_array()) continue;
      for (const auto& token : tokens) {
        if (!token.is_string()) continue;
        auto session = keptSessions.find(token.get_ref<const std::string&>());
        if (session != keptSessions.end() && *session == key) order.push_back(token);
      }
    }
  }
  kept["sessionOrder"] = std::move(order);
  return kept;
}

// Counts what is written instead of keeping it.
class CountingOutput final : public nlohmann::detail::output_adapter_protocol<char> {
 public:
  void write_character(char) override { ++count; }
  void write_characters(const char*, std::size_t length) override { count += length; }
  std::size_t count = 0;
};

// The size of the store file's text for `kept`, as storeText writes it (never smaller: numbers are counted as
// they are held, before the writer shortens whole ones), without making the text.
std::size_t storeTextSize(const Value& kept) {
  auto output = std::make_shared<CountingOutput>();
  nlohmann::detail::serializer<Value> serializer(output, ' ', Value::error_handler_t::replace);
  serializer.dump(kept, true, false, 2);
  return output->count;
}

// The room the store keeps for the sessions its accounts may still open (each up to kMaxSessionsPerAccount):
// a sign-in of an account the store holds always fits, however full strangers' new accounts made it.
std::size_t sessionReserve(const Value& kept) {
  // A session's entry and its place in the order, with their quotes, indentation and separators.
  constexpr std::size_t kEntryBytes = 2 * (32 + 2) + 32;
  std::map<std::string, std::size_t> open;
  for (const auto& [token, key] : kept["sessions"].items()) ++open[key.get<std::string>()];
  std::size_t reserve = 0;
  for (const auto& [key, account] : kept["accounts"].items()) {
    const std::size_t held = open.count(key) ? open[key] : 0;
    if (held < kMaxSessionsPerAccount)
      reserve += (kMaxSessionsPerAccount - held) * (kEntryBytes + Value(key).dump(-1, ' ', false, Value::error_handler_t::replace).size());
  }
  return reserve;
}

void digestPasswords(Value& state) {
  if (auto accounts = state.find("accounts"); accounts != state.end() && accounts->is_object())
    for (auto& [key, account] : accounts->items()) digestPassword(account);
}

std::string storeText(const Value& kept) { return platform::writeJSON(kept, platform::JSONStyle::pretty); }

}  // namespace

std::optional<Value> FakeAccountStore::parse(std::string_view text, std::optional<std::string_view> sessionsText) {
  auto root = storeRoot(text);
  if (!root) return std::nullopt;
  Value kept{{"version", kStoreVersion}};
  kept["accounts"] = keptEntries(root->value("accounts", Value()), keptAccount);
  const Value& accounts = kept["accounts"];
  std::optional<Value> sessionsRoot = sessionsText ? storeRoot(*sessionsText) : std::nullopt;
  const Value& sessionsFrom = sessionsRoot ? *sessionsRoot : *root;
  Value sessions = sessionsFrom.value("sessions", Value());
  if (sessions.is_object()) {
    for (auto it = sessions.begin(); it != sessions.end();) it = isSessionToken(it.key()) ? std::next(it) : sessions.erase(it);
  }
  kept["sessions"] = keptEntries(sessions, namingAccountOf(accounts));
  kept["providerTokens"] = keptEntries(root->value("providerTokens", Value()), namingAccountOf(accounts));
  Value order = Value::array();
  if (auto listed = sessionsFrom.find("sessionOrder"); listed != sessionsFrom.end() && listed->is_array()) {
    std::set<std::string> seen;
    for (const auto& token : *listed)
      if (token.is_string() && kept["sessions"].contains(token.get_ref<const std::string&>()) &&
          seen.insert(token.get<std::string>()).second)
        order.push_back(token);
  }
  kept["sessionOrder"] = std::move(order);
  Value pictures = Value::array();
  if (auto listed = root->find("pictures"); listed != root->end() && listed->is_array()) {
    for (const auto& name : *listed)
      if (name.is_string() && platform::isSafeIdentifier(name.get_ref<const std::string&>())) pictures.push_back(name);
  }
  kept["pictures"] = std::move(pictures);
  return kept;
}

FakeAccountStore::FakeAccountStore(fs::path folder, std::uintmax_t maxStoreBytes)
    : path_(std::move(folder)), maxStoreBytes_(maxStoreBytes) {}

FakeAccountStore::~FakeAccountStore() = default;

std::shared_ptr<FakeAccountStore> FakeAccountStore::keep(FakeService& service, fs::path folder,
                                                         std::uintmax_t maxStoreBytes) {
  std::shared_ptr<FakeAccountStore> store(new FakeAccountStore(std::move(folder), maxStoreBytes));
  store->load(service);
  std::weak_ptr<FakeAccountStore> weak = store;
  service.setReplyObserver([weak, &service](const FakeRequest& request) {
    if (request.method == "GET" || request.method == "HEAD" || request.method == "OPTIONS") return;
    if (auto self = weak.lock()) self->save(service);
  });
  // A picture this run holds comes from memory; a kept one from the folder, read when it is asked for.
  service.addRoute("GET", kProfilePictureRoute, [weak](const FakeRequest& request, FakeService& s) {
    auto bytes = profilePicture(s, request.captures[0]);
    if (!bytes)
      if (auto self = weak.lock()) bytes = self->keptPicture(request.captures[0]);
    return profilePictureReply(std::move(bytes));
  });
  return store;
}

void FakeAccountStore::load(FakeService& service) {
  std::lock_guard lock(mutex_);
  folder_ = FakeStoreFolder::open(path_);
  if (!folder_) return;
  pictures_ = folder_->folder(kPictureFolder);
  std::string text;
  std::string why;
  switch (folder_->read(kFileName, kMaxFileBytes, text, why)) {
    case FakeStoreFolder::Take::Missing:
      return;
    case FakeStoreFolder::Take::Refused:
      setAside(*folder_, kFileName, "accounts", why);
      return;
    case FakeStoreFolder::Take::Taken:
      break;
  }
  std::string sessionsText;
  std::optional<std::string_view> sessions;
  switch (folder_->read(kSessionsFileName, kMaxFileBytes, sessionsText, why)) {
    case FakeStoreFolder::Take::Missing:
      break;
    case FakeStoreFolder::Take::Refused:
      setAside(*folder_, kSessionsFileName, "sessions", why);
      break;
    case FakeStoreFolder::Take::Taken:
      if (storeRoot(sessionsText)) {
        sessions = sessionsText;
      } else {
        setAside(*folder_, kSessionsFileName, "sessions", "not a store of sessions");
      }
      break;
  }
  auto kept = parse(text, sessions);
  sessionsText.clear();
  if (!kept) {
    setAside(*folder_, kFileName, "accounts", "not a store of accounts");
    return;
  }
  const std::string root = service.baseURL();
  std::vector<std::string> tokens;
  service.updateState([&](Value& state) {
    for (auto& [key, account] : (*kept)["accounts"].items()) {
      rebasePictures(account["user"], "", root);
      state["accounts"][key] = account;
    }
    std::set<std::string> ordered;
    for (const auto& token : (*kept)["sessionOrder"]) ordered.insert(token.get<std::string>());
    // Sessions of an older file, whose order it did not keep, count as older than the ordered ones.
    for (const auto& [token, key] : (*kept)["sessions"].items()) {
      state["sessionAccounts"][token] = key;
      tokens.push_back(token);
      if (!ordered.count(token)) state["accountSessions"][key.get<std::string>()].push_back(token);
    }
    for (const auto& token : (*kept)["sessionOrder"])
      state["accountSessions"][(*kept)["sessions"][token.get<std::string>()].get<std::string>()].push_back(token);
    for (const auto& [credential, key] : (*kept)["providerTokens"].items()) state["providerTokens"][credential] = key;
  });
  for (const auto& token : tokens) service.addSessionToken(token);
  // The pictures are only looked at here: their bytes are read when someone asks for one.
  std::uintmax_t total = 0;
  for (const auto& name : (*kept)["pictures"]) {
    const std::string file = name.get<std::string>();
    std::uintmax_t size = 0;
    if (!pictures_ || pictures_->size(file, kMaxFileBytes, size, why) != FakeStoreFolder::Take::Taken) {
      KT_LOG("a kept profile picture is not served: " + file);
      continue;
    }
    if (total + size > maxStoreBytes_) {
      KT_LOG("a kept profile picture is not served: " + file + " would pass the store's " +
             std::to_string(maxStoreBytes_) + " bytes");
      continue;
    }
    total += size;
    writtenPictures_[file] = size;
  }
}

std::optional<std::string> FakeAccountStore::keptPicture(const std::string& name) {
  std::lock_guard lock(mutex_);
  if (!pictures_ || !writtenPictures_.count(name)) return std::nullopt;
  std::string bytes;
  std::string why;
  if (pictures_->read(name, kMaxFileBytes, bytes, why) != FakeStoreFolder::Take::Taken) {
    KT_LOG("a kept profile picture cannot be read: " + name + " (" + why + ")");
    return std::nullopt;
  }
  return bytes;
}

bool FakeAccountStore::save(FakeService& service) {
  std::lock_guard lock(mutex_);
  const std::string root = service.baseURL();
  Value kept;
  service.updateState([&](Value& state) {
    // Passwords leave the clear for good before anything is written.
    digestPasswords(state);
    kept = keptRecords(state, root);
  });
  if (!folder_) return false;
  Value names = Value::array();
  // The pictures first: the file never names one that is not there yet.
  const bool picturesKept = keepPictures(service, kept["accounts"], names);
  kept["pictures"] = names;

  // The sessions first: they change at every sign-in and sign-out, and are written alone then. The file of
  // accounts comes after them, so that it never names sessions a file of sessions does not hold yet.
  Value sessions{{"version", kStoreVersion}, {"sessions", std::move(kept["sessions"])}, {"sessionOrder", std::move(kept["sessionOrder"])}};
  kept.erase("sessions");
  kept.erase("sessionOrder");
  const bool sessionsKept = writeIfChanged(kSessionsFileName, "sessions", storeText(sessions), writtenSessionsDigest_);
  sessions = Value();
  if (!sessionsKept) return false;
  std::string text = storeText(kept);
  kept = Value();
  return writeIfChanged(kFileName, "accounts", std::move(text), writtenDigest_) && picturesKept;
}

bool FakeAccountStore::writeIfChanged(const char* name, const char* what, std::string text, std::string& writtenDigest) {
  // Only the text's digest is held between writes: the store never holds a second copy of what it keeps.
  std::string digest = platform::sha256Hex(text);
  if (digest == writtenDigest) return true;
  // A file that would not be read back is not written: the one there keeps what it kept.
  if (text.size() > kMaxFileBytes) {
    KT_LOG(std::string("the demo service's ") + what + " are not kept: their file would hold " + std::to_string(text.size()) +
           " bytes, more than the " + std::to_string(kMaxFileBytes) + " it reads back");
    return false;
  }
  std::string error;
  if (!folder_->write(name, text, &error)) {
    KT_LOG(std::string("the demo service's ") + what + " could not be kept: " + error);
    return false;
  }
  writtenDigest = std::move(digest);
  return true;
}

std::uintmax_t FakeAccountStore::bytesWritten() const {
  std::lock_guard lock(mutex_);
  return (folder_ ? folder_->bytesWritten() : 0) + (pictures_ ? pictures_->bytesWritten() : 0);
}

bool FakeAccountStore::changeWithinCap(FakeService& service, const std::function<void(Value& state)>& change) {
  const std::string root = service.baseURL();
  const std::uintmax_t limit = service.storeFileLimit();
  bool fits = true;
  service.updateState([&](Value& state) {
    const char* const keptKeys[] = {"accounts", "sessionAccounts", "accountSessions", "providerTokens", "revokedTokens"};
    Value before = Value::object();
    for (const char* key : keptKeys)
      if (auto it = state.find(key); it != state.end()) before[key] = *it;
    change(state);
    // As the store would write it with every picture its profiles name kept: never smaller than the file.
    Value kept = keptRecords(state, root, true);
    std::set<std::string> pictures;
    for (auto& [key, account] : kept["accounts"].items())
      for (const char* field : kPictureFields)
        if (auto name = pictureNamed(account["user"], field); !name.empty()) pictures.insert(name);
    kept["pictures"] = pictures;
    fits = storeTextSize(kept) + sessionReserve(kept) <= limit;
    if (fits) return;
    for (const char* key : keptKeys) {
      if (before.contains(key)) {
        state[key] = std::move(before[key]);
      } else {
        state.erase(key);
      }
    }
  });
  return fits;
}

bool FakeAccountStore::keepPictures(FakeService& service, Value& accounts, Value& names) {
  std::uintmax_t total = 0;
  for (const auto& [name, size] : writtenPictures_) total += size;
  std::set<std::string> keptNames;
  bool written = true;
  for (auto& [key, account] : accounts.items()) {
    for (const char* field : kPictureFields) {
      const std::string name = pictureNamed(account["user"], field);
      if (name.empty()) continue;
      if (writtenPictures_.count(name) || keptNames.count(name)) {
        keptNames.insert(name);
        continue;
      }
      // A name is never given to other bytes: a picture written once stays as it is.
      auto bytes = profilePicture(service, name);
      if (bytes && pictures_ && bytes->size() <= kMaxFileBytes && total + bytes->size() <= maxStoreBytes_) {
        std::string error;
        if (pictures_->write(name, *bytes, &error)) {
          total += bytes->size();
          writtenPictures_[name] = bytes->size();
          keptNames.insert(name);
          // Served from the folder from now on.
          forgetProfilePicture(service, name);
          continue;
        }
        KT_LOG("a profile picture could not be kept: " + error);
        written = false;
      } else if (bytes && refusedPictures_.insert(name).second) {
        KT_LOG("a profile picture of " + std::to_string(bytes->size()) + " bytes is not kept: the store holds at most " +
               std::to_string(kMaxFileBytes) + " bytes a picture and " + std::to_string(maxStoreBytes_) + " in all");
      }
      // Not kept: the kept profile does not name it.
      account["user"][field] = "";
    }
  }
  for (const auto& name : keptNames) names.push_back(name);
  // Pictures no profile shows any more go.
  for (auto it = writtenPictures_.begin(); it != writtenPictures_.end();) {
    if (keptNames.count(it->first)) {
      ++it;
      continue;
    }
    if (pictures_) pictures_->remove(it->first);
    it = writtenPictures_.erase(it);
  }
  return written;
}

}  // namespace fakeservice
