#pragma once
// How the fake service holds an account's password: as it was given ("password", as tests set accounts up)
// or as a salted digest ("passwordDigest": {"salt", "sha256"}, both hexadecimal), the only form that is
// ever written to a file. Sign-in and password changes check either form through passwordMatches.
#include <cstddef>
#include <string>

#include "platform/foundation/Value.h"

namespace fakeservice {

// True when the value is a text of `length` lower-case hexadecimal digits.
bool isHex(const platform::Value& text, size_t length);
// A digest of the password with a fresh random salt.
platform::Value saltedPasswordDigest(const std::string& password);
// True when the digest has the shape saltedPasswordDigest makes.
bool isPasswordDigest(const platform::Value& digest);
// The account's password equals `password`, in whichever form the account holds it.
bool passwordMatches(const platform::Value& account, const std::string& password);
// The account signs in with a password (one given, or its digest), not only through an outside provider.
bool hasPassword(const platform::Value& account);
// A new password, held as given until digestPassword replaces it.
void setPassword(platform::Value& account, const std::string& password);
// Replaces a password held as given by its salted digest; an empty one stays as it is (no password).
void digestPassword(platform::Value& account);

}  // namespace fakeservice
