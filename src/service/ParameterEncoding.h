#pragma once
// How parameter dictionaries become query texts and bodies. These rules reach the service, so every
// HTTP client of the system uses them.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {
class Image;
}

namespace kestroval {

// The text a parameter value travels as: a text as it is, a number as its decimal text, a flag as "1" or
// "0", null as nothing, a dictionary or list as its JSON text.
std::string parameterText(const platform::Value& value);

// Splits a top-level dictionary into pairs, keys in case-insensitive ascending order: a list gives one
// pair per element named key + "[]"; any other value (a dictionary included) one pair under its key.
std::vector<std::pair<std::string, platform::Value>> parameterPairs(const platform::Value& parameters);

// "key=value&key=value", keys and values percent-escaped as UTF-8.
std::string formEncodedString(const platform::Value& parameters);

// Appends pairs as a query: after "?" when the address has none yet, else after "&". Nothing to append
// leaves the address as it is.
std::string appendingQuery(const std::string& url, const std::string& query);

// The subtype of binary parameter values that hold a JPEG image: their part is the file "<key>.jpg" of type
// "image/jpeg" instead of an octet stream named after the key.
inline constexpr uint64_t kJPEGDataSubtype = 1;

// A picked image as such a part: drawn upright and encoded at full quality, so what the user picked is
// what the service stores.
platform::Value jpegFileParameter(const platform::Image& image);

// One form-data part per pair: binary values as they are, dictionaries as pretty-printed JSON, null as an
// empty part, anything else as its text. Ends with the closing delimiter.
std::string multipartFormBody(const platform::Value& parameters, const std::string& boundary);

}  // namespace kestroval
