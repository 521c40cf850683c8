#pragma once
// OAuth 1.0a request signing with HMAC-SHA1: the signature base string of a request (method, address
// without query, every parameter (the address's query pairs included) percent-encoded and sorted), the signature keyed by the consumer secret and
// the token secret, and the "Authorization: OAuth ..." header. Secrets are inputs only; nothing is logged.
#include <string>
#include <utility>
#include <vector>

namespace platform {

class OAuth1Signer {
 public:
  using Parameters = std::vector<std::pair<std::string, std::string>>;

  OAuth1Signer(std::string consumerKey, std::string consumerSecret, std::string token = {},
               std::string tokenSecret = {});

  // The base string: METHOD&encoded(base address)&encoded(sorted "k=v" pairs joined by "&"). The base address
  // has its scheme and host in lower case and no default port, query or fragment; the query's pairs are
  // decoded and signed along with `parameters`.
  static std::string signatureBaseString(const std::string& method, const std::string& url, const Parameters& parameters);
  // Base64 of HMAC-SHA1(base, encoded(consumerSecret) & encoded(tokenSecret)).
  static std::string signature(const std::string& baseString, const std::string& consumerSecret,
                               const std::string& tokenSecret);

  // The oauth_* parameters for one request (nonce and time given, so that a signature can be checked).
  Parameters oauthParameters(const std::string& nonce, long long timestamp) const;
  // The header value "OAuth k="v", ..." with the signature over the request's own and oauth parameters.
  std::string authorizationHeader(const std::string& method, const std::string& url, const Parameters& requestParameters,
                                  const std::string& nonce, long long timestamp) const;
  // The same with a random nonce and the clock's present time.
  std::string authorizationHeader(const std::string& method, const std::string& url,
                                  const Parameters& requestParameters) const;

 private:
  std::string consumerKey_, consumerSecret_, token_, tokenSecret_;
};

}  // namespace platform
