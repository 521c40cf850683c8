#include "platform/social/OAuth1Signer.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Text.h"

namespace platform {

OAuth1Signer::OAuth1Signer(std::string consumerKey, std::string consumerSecret, std::string token,
                           std::string tokenSecret)
    : consumerKey_(std::move(consumerKey)),
      consumerSecret_(std::move(consumerSecret)),
      token_(std::move(token)),
      tokenSecret_(std::move(tokenSecret)) {}

std::string OAuth1Signer::signatureBaseString(const std::string& method, const std::string& url,
                                              const Parameters& parameters) {
  Parameters encoded;
  for (const auto& [key, value] : parameters) encoded.emplace_back(percentEncodeUnreserved(key), percentEncodeUnreserved(value));
  std::sort(encoded.begin(), encoded.end());
  std::string joined;
  for (const auto& [key, value] : encoded) {
    if (!joined.empty()) joined += '&';
    joined += key + "=" + value;
  }
  std::string upper = method;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  const std::string bare = url.substr(0, url.find('?'));
  return upper + "&" + percentEncodeUnreserved(bare) + "&" + percentEncodeUnreserved(joined);
}

std::string OAuth1Signer::signature(const std::string& baseString, const std::string& consumerSecret,
                                    const std::string& tokenSecret) {
  const std::string key = percentEncodeUnreserved(consumerSecret) + "&" + percentEncodeUnreserved(tokenSecret);
  return base64Encode(hmacSHA1(key, baseString));
}

OAuth1Signer::Parameters OAuth1Signer::oauthParameters(const std::string& nonce, long long timestamp) const {
  Parameters oauth{{"oauth_consumer_key", consumerKey_},
                   {"oauth_nonce", nonce},
                   {"oauth_signature_method", "HMAC-SHA1"},
                   {"oauth_timestamp", std::to_string(timestamp)},
                   {"oauth_version", "1.0"}};
  if (!token_.empty()) oauth.emplace_back("oauth_token", token_);
  return oauth;
}

std::string OAuth1Signer::authorizationHeader(const std::string& method, const std::string& url,
                                              const Parameters& requestParameters, const std::string& nonce,
                                              long long timestamp) const {
  Parameters oauth = oauthParameters(nonce, timestamp);
  Parameters all = requestParameters;
  all.insert(all.end(), oauth.begin(), oauth.end());
  oauth.emplace_back("oauth_signature", signature(signatureBaseString(method, url, all), consumerSecret_, tokenSecret_));
  std::sort(oauth.begin(), oauth.end());
  std::string header = "OAuth ";
  for (size_t i = 0; i < oauth.size(); ++i) {
    if (i) header += ", ";
    header += percentEncodeUnreserved(oauth[i].first) + "=\"" + percentEncodeUnreserved(oauth[i].second) + "\"";
  }
  return header;
}

std::string OAuth1Signer::authorizationHeader(const std::string& method, const std::string& url,
                                              const Parameters& requestParameters) const {
  std::string nonce = hexString(randomBytes(16));
  return authorizationHeader(method, url, requestParameters, nonce, std::llround(Clock::currentTime()));
}

}  // namespace platform
