#include "service/ParameterEncoding.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/foundation/Text.h"
#include "platform/graphics/Image.h"

namespace kestroval {

using platform::Value;

std::string parameterText(const Value& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
  if (value.is_number_integer()) return value.dump();
  if (value.is_number_float()) {
    double d = value.get<double>();
    if (d == double(int64_t(d)) && std::abs(d) < 1e15) return std::to_string(int64_t(d));
    return value.dump();
  }
  if (value.is_null()) return {};
  if (value.is_binary()) {
    const auto& bytes = value.get_binary();
    return std::string(bytes.begin(), bytes.end());
  }
  return value.dump();
}

std::vector<std::pair<std::string, Value>> parameterPairs(const Value& parameters) {
  std::vector<std::pair<std::string, Value>> pairs;
  if (!parameters.is_object()) return pairs;
  std::vector<std::string> keys;
  for (auto it = parameters.begin(); it != parameters.end(); ++it) keys.push_back(it.key());
  std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
    return platform::caseInsensitiveCompare(a, b) < 0;
  });
  for (const auto& key : keys) {
    const Value& value = parameters[key];
    if (value.is_array()) {
      for (const Value& element : value) pairs.emplace_back(key + "[]", element);
    } else {
      pairs.emplace_back(key, value);
    }
  }
  return pairs;
}

std::string formEncodedString(const Value& parameters) {
  std::string out;
  for (const auto& [key, value] : parameterPairs(parameters)) {
    if (!out.empty()) out += '&';
    out += platform::percentEncodeUnreserved(key);
    out += '=';
    out += platform::percentEncodeUnreserved(parameterText(value));
  }
  return out;
}

std::string appendingQuery(const std::string& url, const std::string& query) {
  if (query.empty()) return url;
  return url + (url.find('?') == std::string::npos ? "?" : "&") + query;
}

std::string multipartFormBody(const Value& parameters, const std::string& boundary) {
  std::string body;
  for (const auto& [key, value] : parameterPairs(parameters)) {
    body += "--" + boundary + "\r\n";
    // Every pair is a plain part named by its key, raw data as it is. Only an image the account calls tag
    // as JPEG (the avatar) travels as a file part with its type.
    body += "Content-Disposition: form-data; name=\"" + key + "\"";
    if (value.is_binary() && value.get_binary().has_subtype() && value.get_binary().subtype() == kJPEGDataSubtype) {
      body += "; filename=\"" + key + ".jpg\"\r\nContent-Type: image/jpeg";
    }
    body += "\r\n\r\n";
    body += value.is_object() ? value.dump(2) : parameterText(value);
    body += "\r\n";
  }
  body += "--" + boundary + "--\r\n";
  return body;
}

platform::Value jpegFileParameter(const platform::Image& image) {
  return platform::Value::binary(image.jpegData(1.0), kJPEGDataSubtype);
}

}  // namespace kestroval
