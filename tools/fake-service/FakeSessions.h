#pragma once
// The sessions of the fake service's accounts: each a token of 128 random bits from the system's random
// source (hexadecimal) that names its account in the state's "sessionAccounts". A session ends when its
// token is revoked ("revokedTokens"): the account and sync routes then refuse it as expired.
#include <string>

#include "platform/foundation/Value.h"

namespace fakeservice {

// A fresh session token.
std::string newSessionToken();
// True when the text has the shape newSessionToken gives (tokens of older services had another).
bool isSessionToken(const platform::Value& text);
// Adds `token` to the ended sessions unless it is there already: the list holds each token once.
void revokeToken(platform::Value& state, const std::string& token);
// Ends every session of the account `key` in the service's state but `kept` (empty: every one), so that
// none of them returns when an account is made again with the same key.
void endSessionsOf(platform::Value& state, const std::string& key, const std::string& kept = "");

}  // namespace fakeservice
