#pragma once
// The system's own small operations on texts, lists, dictionaries and the device, used by the service
// client and by screens (link parameters, share links, cleaned service replies, user names).
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace kestroval {

// ---- texts ----
// A new random UUID, 36 upper-case characters with "-".
std::string UUIDString();
// "+" becomes a space, then percent escapes are decoded as UTF-8; none when they are not valid UTF-8.
std::optional<std::string> decodeUrl(std::string_view text);
std::optional<std::string> stringByURLDecodingString(std::string_view text);
// Percent-encodes UTF-8, escaping ! * ' " ( ) ; : @ & = + $ , / ? % # [ ] and space besides what a URL
// never allows.
std::string stringByURLEncodingString(std::string_view text);
std::string urlEncodeUsingEncoding(std::string_view text);
// "y", "yes", "t", "true" or "1", ignoring case.
bool isAffirmativeString(std::string_view text);
std::string stringByTrimmingWhiteSpaceCharacters(std::string_view text);
// The text when it begins with "https://"; an "http://" address in its https form; otherwise "https:" in
// front of it, which makes a protocol-relative "//host/..." address an https one.
std::string prependHTTPS(std::string_view text);
// At least one Hangul character.
bool isKorean(std::string_view text);
// At least one Hiragana, Katakana or Han character.
bool isJapanese(std::string_view text);

// ---- lists and dictionaries ----
void enqueue(platform::Value& list, platform::Value object);
// Copies without JSON nulls, cleaning nested lists and dictionaries too.
platform::Value arrayByRemovingNulls(const platform::Value& list);
platform::Value dictionaryByRemovingNulls(const platform::Value& dictionary);
std::vector<std::string> stringArrayWithTrimmedWhitespace(const std::vector<std::string>& texts);

// ---- device ----
// The hardware model identifier: the machine field of uname.
std::string fullModelName();

}  // namespace kestroval
