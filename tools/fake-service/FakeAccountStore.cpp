#include "fake-service/FakeAccountStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "fake-service/FakePasswords.h"
#include "fake-service/FakeService.h"
#include "fake-service/FakeUserRoutes.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SafePath.h"

namespace fakeservice {

namespace {

namespace fs = std::filesystem;
using platform::Value;

constexpr int kStoreVersion = 1;
constexpr mode_t kPrivateFile = 0600;
// The user record's fields that name a picture of the service.
constexpr const char* kPictureFields[] = {"avatar", "cover"};

enum class ReadResult { Read, Missing, Refused };

// A regular file of at most kMaxFileBytes, never through a symbolic link.
ReadResult readKeptFile(const fs::path& path, std::string& bytes, std::string& why) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return ReadResult::Missing;
    why = std::strerror(errno);
    return ReadResult::Refused;
  }
  struct stat info {};
  ReadResult result = ReadResult::Read;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    why = "not a regular file";
    result = ReadResult::Refused;
  } else if (static_cast<std::uintmax_t>(info.st_size) > FakeAccountStore::kMaxFileBytes) {
    why = "larger than " + std::to_string(FakeAccountStore::kMaxFileBytes) + " bytes";
    result = ReadResult::Refused;
  } else {
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    bytes.resize(done);
  }
  ::close(fd);
  return result;
}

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

void setAside(const fs::path& folder, const std::string& why) {
  KT_LOG("the demo service's kept accounts cannot be read (" + why + "); it starts without them, the file kept as " +
         std::string(FakeAccountStore::kSetAsideName));
  std::error_code ec;
  fs::remove_all(folder / FakeAccountStore::kSetAsideName, ec);
  fs::rename(folder / FakeAccountStore::kFileName, folder / FakeAccountStore::kSetAsideName, ec);
  if (ec) KT_LOG("the unreadable kept accounts could not be moved aside: " + ec.message());
}

}  // namespace

std::optional<Value> FakeAccountStore::parse(std::string_view text) {
  auto root = platform::parseJSON(text);
  if (!root || !root->is_object()) return std::nullopt;
  auto version = root->find("version");
  if (version == root->end() || !version->is_number_integer() || version->get<int64_t>() != kStoreVersion)
    return std::nullopt;
  Value kept{{"version", kStoreVersion}};
  kept["accounts"] = keptEntries(root->value("accounts", Value()), keptAccount);
  const Value& accounts = kept["accounts"];
  kept["sessions"] = keptEntries(root->value("sessions", Value()), namingAccountOf(accounts));
  kept["providerTokens"] = keptEntries(root->value("providerTokens", Value()), namingAccountOf(accounts));
  Value pictures = Value::array();
  if (auto listed = root->find("pictures"); listed != root->end() && listed->is_array()) {
    for (const auto& name : *listed)
      if (name.is_string() && platform::isSafeIdentifier(name.get_ref<const std::string&>())) pictures.push_back(name);
  }
  kept["pictures"] = std::move(pictures);
  return kept;
}

std::shared_ptr<FakeAccountStore> FakeAccountStore::keep(FakeService& service, fs::path folder) {
  std::shared_ptr<FakeAccountStore> store(new FakeAccountStore(std::move(folder)));
  store->load(service);
  std::weak_ptr<FakeAccountStore> weak = store;
  service.setReplyObserver([weak, &service](const FakeRequest& request) {
    if (request.method == "GET" || request.method == "HEAD" || request.method == "OPTIONS") return;
    if (auto self = weak.lock()) self->save(service);
  });
  return store;
}

void FakeAccountStore::load(FakeService& service) {
  std::lock_guard lock(mutex_);
  std::string text;
  std::string why;
  switch (readKeptFile(folder_ / kFileName, text, why)) {
    case ReadResult::Missing:
      return;
    case ReadResult::Refused:
      setAside(folder_, why);
      return;
    case ReadResult::Read:
      break;
  }
  auto kept = parse(text);
  if (!kept) {
    setAside(folder_, "not a store of accounts");
    return;
  }
  const std::string root = service.baseURL();
  std::vector<std::string> tokens;
  service.updateState([&](Value& state) {
    for (auto& [key, account] : (*kept)["accounts"].items()) {
      rebasePictures(account["user"], "", root);
      state["accounts"][key] = account;
    }
    for (const auto& [token, key] : (*kept)["sessions"].items()) {
      state["sessionAccounts"][token] = key;
      tokens.push_back(token);
    }
    for (const auto& [credential, key] : (*kept)["providerTokens"].items()) state["providerTokens"][credential] = key;
  });
  for (const auto& token : tokens) service.addSessionToken(token);
  for (const auto& name : (*kept)["pictures"]) {
    const std::string file = name.get<std::string>();
    std::string bytes;
    if (readKeptFile(folder_ / kPictureFolder / file, bytes, why) != ReadResult::Read) {
      KT_LOG("a kept profile picture is not read: " + file);
      continue;
    }
    setProfilePicture(service, file, bytes);
    writtenPictures_.insert(file);
  }
}

bool FakeAccountStore::save(FakeService& service) {
  std::lock_guard lock(mutex_);
  // Passwords leave the clear for good before anything is written.
  service.updateState([](Value& state) {
    if (auto accounts = state.find("accounts"); accounts != state.end() && accounts->is_object())
      for (auto& [key, account] : accounts->items()) digestPassword(account);
  });
  const std::string root = service.baseURL();
  Value accounts = service.state("accounts");
  Value sessions = service.state("sessionAccounts");
  Value revoked = service.state("revokedTokens");
  std::set<std::string> refused;
  if (revoked.is_array())
    for (const auto& token : revoked)
      if (token.is_string()) refused.insert(token.get<std::string>());

  Value kept{{"version", kStoreVersion}, {"accounts", Value::object()}, {"sessions", Value::object()}};
  std::set<std::string> pictures;
  if (accounts.is_object()) {
    for (auto& [key, account] : accounts.items()) {
      auto record = keptAccount(account);
      if (!record) continue;
      rebasePictures((*record)["user"], root, "");
      for (const char* field : kPictureFields) {
        std::string name = pictureNamed((*record)["user"], field);
        if (!name.empty()) pictures.insert(name);
      }
      kept["accounts"][key] = std::move(*record);
    }
  }
  if (sessions.is_object()) {
    for (const auto& [token, key] : sessions.items())
      if (!refused.count(token) && key.is_string() && kept["accounts"].contains(key.get<std::string>()))
        kept["sessions"][token] = key;
  }
  kept["providerTokens"] = keptEntries(service.state("providerTokens"), namingAccountOf(kept["accounts"]));
  Value names = Value::array();
  for (const auto& name : pictures)
    if (profilePicture(service, name)) names.push_back(name);
  kept["pictures"] = names;

  const std::string text = platform::writeJSON(kept, platform::JSONStyle::pretty);
  if (text == written_) return true;
  std::error_code ec;
  if (fs::create_directories(folder_, ec)) fs::permissions(folder_, fs::perms::owner_all, ec);
  // The pictures first: the file never names one that is not there yet.
  std::string error;
  if (!writePictures(service, names) ||
      !platform::AtomicFile::writeFile(folder_ / kFileName, text, kPrivateFile, &error)) {
    KT_LOG("the demo service's accounts could not be kept: " + error);
    return false;
  }
  written_ = text;
  return true;
}

bool FakeAccountStore::writePictures(const FakeService& service, const Value& names) {
  const fs::path folder = folder_ / kPictureFolder;
  std::error_code ec;
  if (fs::create_directories(folder, ec)) fs::permissions(folder, fs::perms::owner_all, ec);
  std::set<std::string> keptNames;
  for (const auto& entry : names) {
    const std::string name = entry.get<std::string>();
    keptNames.insert(name);
    if (writtenPictures_.count(name)) continue;  // a name is never given to other bytes
    auto bytes = profilePicture(service, name);
    if (!bytes || !platform::AtomicFile::writeFile(folder / name, *bytes, kPrivateFile)) return false;
    writtenPictures_.insert(name);
  }
  // Pictures no profile shows any more go.
  for (auto it = writtenPictures_.begin(); it != writtenPictures_.end();) {
    if (keptNames.count(*it)) {
      ++it;
      continue;
    }
    fs::remove(folder / *it, ec);
    it = writtenPictures_.erase(it);
  }
  return true;
}

}  // namespace fakeservice
