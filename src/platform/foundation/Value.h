#pragma once
// Untyped values that cross the system: row dictionaries, service replies, userInfo, archive contents.
// The full nlohmann header stays out of public headers; include <nlohmann/json.hpp> where a Value is used.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace platform {

using Value = nlohmann::json;

// Lenient readers in the way dictionaries of the original platform answer: a number may come as text,
// a flag as "true"/"YES"/"1", and an absent key or null reads as empty, 0 or false.
std::string stringValue(const Value& v);
int64_t integerValue(const Value& v);
double doubleValue(const Value& v);
bool boolValue(const Value& v);

// The same readers on a key of a dictionary; anything that is not a dictionary has no keys.
bool hasKey(const Value& dict, std::string_view key);
// True when the key is present and not null.
bool hasNonNull(const Value& dict, std::string_view key);
std::string stringForKey(const Value& dict, std::string_view key);
int64_t integerForKey(const Value& dict, std::string_view key);
double doubleForKey(const Value& dict, std::string_view key);
bool boolForKey(const Value& dict, std::string_view key);

// Leading-number parsing of a text as the platform's string intValue/doubleValue/boolValue do it:
// leading white space, an optional sign, then digits; anything unparsable reads as 0.
int64_t parseLeadingInteger(std::string_view text);
double parseLeadingDouble(std::string_view text);
bool parseBoolText(std::string_view text);

}  // namespace platform
