#pragma once
// The sessions of the fake service's accounts: each a token of 128 random bits from the system's random
// source (hexadecimal) that names its account in the state's "sessionAccounts". A session ends when its
// token is revoked ("revokedTokens"): the account and sync routes then refuse it as expired. An account holds
// at most kMaxSessionsPerAccount sessions at once; "accountSessions" lists each account's tokens, oldest first,
// and a new session past the bound ends the oldest, so that however often one signs in, the account's
// sessions take a bounded part of the memory and of the kept store.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace fakeservice {

inline constexpr std::size_t kMaxSessionsPerAccount = 8;

// A fresh session token.
std::string newSessionToken();
// True when the text has the shape newSessionToken gives (tokens of older services had another).
bool isSessionToken(const platform::Value& text);
// The ended sessions the state remembers, newest last: an ended token also leaves "sessionAccounts" and the
// service's issued tokens, so the list only tells what ended lately and is kept to this many, however often
// a peer signs in and out.
inline constexpr std::size_t kMaxRememberedEndedSessions = 1024;

// Ends the session `token` in the service's state: it leaves "sessionAccounts" and is added to the ended
// sessions unless it is there already (the list holds each token once). The caller also stops accepting it
// (FakeService::removeSessionToken).
void revokeToken(platform::Value& state, const std::string& token);
// Ends every session of the account `key` in the service's state but `kept` (empty: every one), so that
// none of them returns when an account is made again with the same key; answers the tokens it ended.
std::vector<std::string> endSessionsOf(platform::Value& state, const std::string& key, const std::string& kept = "");

// Opens the session `token` of the account `key`; answers the tokens of the sessions that ended for it (the
// account's oldest, past the bound), which the caller stops accepting.
std::vector<std::string> startSession(platform::Value& state, const std::string& token, const std::string& key);

}  // namespace fakeservice
