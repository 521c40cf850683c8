/*
 * Keeps an account's password in one of two fields and checks a given password against whichever
 * is there. setPassword writes the form as given and digestPassword turns it into the salted one,
 * each removing the other form; where both stand, the one as given decides. An account that is not
 * an object, or a digest of the wrong shape, counts as no match rather than as an error.
 */
#include "fake-service/FakePasswords.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Digest.h"

namespace fakeservice {

namespace {

constexpr size_t kSaltBytes = 16;

std::string digestOf(const std::string& saltHex, const std::string& password) {
  return platform::sha256Hex(saltHex + ":" + password);
}

// Compares every byte whatever the first difference, so the time taken tells nothing of the digest.
bool sameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace

bool isHex(const platform::Value& text, size_t length) {
  if (!text.is_string()) return false;
  const auto& s = text.get_ref<const std::string&>();
  if (s.size() != length) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

platform::Value saltedPasswordDigest(const std::string& password) {
  // Sixteen random bytes become 32 digits, the length isPasswordDigest demands, so changing
  // kSaltBytes makes digests stored earlier fail that check.
  const std::string salt = platform::hexString(platform::randomBytes(kSaltBytes));
  return {{"salt", salt}, {"sha256", digestOf(salt, password)}};
}

bool isPasswordDigest(const platform::Value& digest) {
  // A missing field arrives as null, which isHex refuses.
  return digest.is_object() && isHex(digest.value("salt", platform::Value()), kSaltBytes * 2) &&
         isHex(digest.value("sha256", platform::Value()), 64);
}

bool passwordMatches(const platform::Value& account, const std::string& password) {
  if (!account.is_object()) return false;
  auto given = account.find("password");
  // A password held as given settles the answer here, match or not; the digest is not consulted.
  if (given != account.end() && given->is_string()) return given->get_ref<const std::string&>() == password;
  auto digest = account.find("passwordDigest");
  if (digest == account.end() || !isPasswordDigest(*digest)) return false;
  return sameText(digestOf((*digest)["salt"].get<std::string>(), password), (*digest)["sha256"].get<std::string>());
}

bool hasPassword(const platform::Value& account) {
  if (!account.is_object()) return false;
  auto given = account.find("password");
  if (given != account.end() && given->is_string()) return !given->get_ref<const std::string&>().empty();
  auto digest = account.find("passwordDigest");
  return digest != account.end() && isPasswordDigest(*digest);
}

void setPassword(platform::Value& account, const std::string& password) {
  account["password"] = password;
  // A digest still here belongs to the password being replaced.
  if (account.is_object()) account.erase("passwordDigest");
}

void digestPassword(platform::Value& account) {
  if (!account.is_object()) return;
  auto given = account.find("password");
  if (given == account.end() || !given->is_string()) return;
  const std::string password = given->get<std::string>();
  if (password.empty()) return;
  account["passwordDigest"] = saltedPasswordDigest(password);
  // passwordMatches looks at "password" first, so the digest takes effect only once this is gone.
  account.erase("password");
}

}  // namespace fakeservice
