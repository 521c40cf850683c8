/*
 * Signs a request by turning it into one canonical string and keying an HMAC-SHA1 of it with the
 * two secrets. authorizationHeader gathers the oauth parameters, adds the request's own, and has
 * signatureBaseString merge in the address's query pairs. The signature then joins the oauth
 * parameters in the header. The server rebuilds the same string, so any difference in encoding,
 * order or letter case makes the signature fail.
 */
#include "platform/social/OAuth1Signer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"

namespace platform {

OAuth1Signer::OAuth1Signer(std::string consumerKey, std::string consumerSecret, std::string token,
                           std::string tokenSecret)
    : consumerKey_(std::move(consumerKey)),
      consumerSecret_(std::move(consumerSecret)),
      token_(std::move(token)),
      tokenSecret_(std::move(tokenSecret)) {}

namespace {

std::string lowerASCII(std::string text) {
  // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
  // above 127 can be in a plain char.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The address as the base string carries it: scheme and host in lower case, the scheme's default port
// left out, the path as sent ("/" when empty), no user, query or fragment.
std::string baseStringURI(const std::string& url) {
  URL parsed(url);
  if (!parsed.isValid() || parsed.host().empty()) return url.substr(0, url.find_first_of("?#"));
  const std::string scheme = lowerASCII(parsed.scheme());
  std::string out = scheme + "://" + lowerASCII(parsed.host());
  if (auto port = parsed.port()) {
    // A port is default only for its own scheme: https with 443 drops it, while http with 443
    // keeps ":443".
    const bool isDefault = (scheme == "http" && *port == 80) || (scheme == "https" && *port == 443);
    if (!isDefault) out += ":" + std::to_string(*port);
  }
  const std::string& path = parsed.percentEncodedPath();
  return out + (path.empty() ? "/" : path);
}

// A form-encoded name or value as the server decodes it: "+" is a space, %XX escapes are bytes.
std::string formDecoded(std::string_view text) {
  std::string spaced(text);
  // This must come before the percent decoding, or a plus sent as %2B would also turn into a
  // space.
  std::replace(spaced.begin(), spaced.end(), '+', ' ');
  return percentDecode(spaced).value_or(spaced);
}

// The query's name/value pairs, decoded; they are signed with the request's other parameters.
OAuth1Signer::Parameters queryParameters(const std::string& url) {
  OAuth1Signer::Parameters pairs;
  const size_t question = url.find('?');
  if (question == std::string::npos) return pairs;
  std::string_view query(url);
  query = query.substr(question + 1);
  query = query.substr(0, query.find('#'));
  // Empty parts are skipped and a name without "=" gets an empty value: "a=1&&b" gives a with "1"
  // and b with "". Repeated names are all kept, as each must be signed.
  while (!query.empty()) {
    const size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (pair.empty()) continue;
    const size_t eq = pair.find('=');
    pairs.emplace_back(formDecoded(pair.substr(0, eq)),
                       eq == std::string_view::npos ? std::string() : formDecoded(pair.substr(eq + 1)));
  }
  return pairs;
}

}  // namespace

// Query pairs are read from the address here, so a caller that also lists them in parameters would
// sign them twice.
std::string OAuth1Signer::signatureBaseString(const std::string& method, const std::string& url,
                                              const Parameters& parameters) {
  Parameters all = queryParameters(url);
  all.insert(all.end(), parameters.begin(), parameters.end());
  Parameters encoded;
  for (const auto& [key, value] : all) encoded.emplace_back(percentEncodeUnreserved(key), percentEncodeUnreserved(value));
  // Sorting follows the encoding, by name and then by value as text, so a=10 comes before a=2.
  std::sort(encoded.begin(), encoded.end());
  std::string joined;
  for (const auto& [key, value] : encoded) {
    if (!joined.empty()) joined += '&';
    joined += key + "=" + value;
  }
  std::string upper = method;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  // The joined pairs are encoded a second time: a value "x y" is "x%20y" in its pair and "x%2520y"
  // in the result.
  return upper + "&" + percentEncodeUnreserved(baseStringURI(url)) + "&" + percentEncodeUnreserved(joined);
}

std::string OAuth1Signer::signature(const std::string& baseString, const std::string& consumerSecret,
                                    const std::string& tokenSecret) {
  // The "&" stays even when the token secret is empty, as before a token has been granted.
  const std::string key = percentEncodeUnreserved(consumerSecret) + "&" + percentEncodeUnreserved(tokenSecret);
  return base64Encode(hmacSHA1(key, baseString));
}

OAuth1Signer::Parameters OAuth1Signer::oauthParameters(const std::string& nonce, long long timestamp) const {
  Parameters oauth{{"oauth_consumer_key", consumerKey_},
                   {"oauth_nonce", nonce},
                   {"oauth_signature_method", "HMAC-SHA1"},
                   {"oauth_timestamp", std::to_string(timestamp)},
                   {"oauth_version", "1.0"}};
  // Without a token the parameter is left out of both the signature and the header, rather than
  // sent empty.
  if (!token_.empty()) oauth.emplace_back("oauth_token", token_);
  return oauth;
}

std::string OAuth1Signer::authorizationHeader(const std::string& method, const std::string& url,
                                              const Parameters& requestParameters, const std::string& nonce,
                                              long long timestamp) const {
  Parameters oauth = oauthParameters(nonce, timestamp);
  Parameters all = requestParameters;
  all.insert(all.end(), oauth.begin(), oauth.end());
  // Added only after signing, since the signature cannot cover itself. The request's own
  // parameters are signed through all but do not appear in the header; the caller sends them in
  // the request.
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
  // Sixteen random bytes give a nonce of 32 hex digits, new for each call, so two otherwise equal
  // requests are signed differently.
  std::string nonce = hexString(randomBytes(16));
  return authorizationHeader(method, url, requestParameters, nonce, std::llround(Clock::currentTime()));
}

}  // namespace platform
