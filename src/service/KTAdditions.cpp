#include "service/KTAdditions.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <nlohmann/json.hpp>

#include "platform/foundation/Text.h"
#include "platform/system/Device.h"

namespace kestroval {

using platform::Value;

std::string UUIDString() { return platform::newUUIDString(); }

std::optional<std::string> decodeUrl(std::string_view text) {
  return platform::percentDecode(platform::stringByReplacingOccurrences(text, "+", " "));
}

std::optional<std::string> stringByURLDecodingString(std::string_view text) { return decodeUrl(text); }

std::string stringByURLEncodingString(std::string_view text) { return urlEncodeUsingEncoding(text); }

std::string urlEncodeUsingEncoding(std::string_view text) { return platform::percentEncodeUnreserved(text); }

bool isAffirmativeString(std::string_view text) {
  for (const char* word : {"y", "yes", "t", "true", "1"}) {
    if (platform::equalsIgnoringCase(text, word)) return true;
  }
  return false;
}

std::string stringByTrimmingWhiteSpaceCharacters(std::string_view text) {
  return platform::trimmingWhitespaceAndNewlines(text);
}

std::string prependHTTPS(std::string_view text) {
  if (platform::hasPrefix(text, "https://")) return std::string(text);
  // "https:" in front of "http://host/..." would give an address that loads nothing; take it to https.
  if (platform::hasPrefix(text, "http://")) return "https://" + std::string(text.substr(7));
  return "https:" + std::string(text);
}

namespace {
template <typename Test>
bool anyCodePoint(std::string_view text, Test test) {
  std::u16string units = platform::utf16FromUTF8(text);
  for (size_t i = 0; i < units.size();) {
    UChar32 c;
    U16_NEXT(units.data(), i, units.size(), c);
    UErrorCode status = U_ZERO_ERROR;
    if (test(uscript_getScript(c, &status))) return true;
  }
  return false;
}
}  // namespace

bool isKorean(std::string_view text) {
  return anyCodePoint(text, [](UScriptCode s) { return s == USCRIPT_HANGUL; });
}

bool isJapanese(std::string_view text) {
  return anyCodePoint(
      text, [](UScriptCode s) { return s == USCRIPT_HIRAGANA || s == USCRIPT_KATAKANA || s == USCRIPT_HAN; });
}

void enqueue(Value& list, Value object) {
  if (!list.is_array()) list = Value::array();
  list.push_back(std::move(object));
}

namespace {
Value withoutNulls(const Value& value) {
  if (value.is_object()) return dictionaryByRemovingNulls(value);
  if (value.is_array()) return arrayByRemovingNulls(value);
  return value;
}
}  // namespace

Value arrayByRemovingNulls(const Value& list) {
  Value out = Value::array();
  if (!list.is_array()) return out;
  for (const Value& element : list) {
    if (!element.is_null()) out.push_back(withoutNulls(element));
  }
  return out;
}

Value dictionaryByRemovingNulls(const Value& dictionary) {
  Value out = Value::object();
  if (!dictionary.is_object()) return out;
  for (auto it = dictionary.begin(); it != dictionary.end(); ++it) {
    if (!it.value().is_null()) out[it.key()] = withoutNulls(it.value());
  }
  return out;
}

std::vector<std::string> stringArrayWithTrimmedWhitespace(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  out.reserve(texts.size());
  for (const auto& t : texts) out.push_back(platform::trimmingWhitespaceAndNewlines(t));
  return out;
}

std::string fullModelName() { return platform::Device::currentDevice().machineName(); }

}  // namespace kestroval
