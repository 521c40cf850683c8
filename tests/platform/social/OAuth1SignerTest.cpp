#include <gtest/gtest.h>

#include "platform/social/OAuth1Signer.h"

namespace {

using platform::OAuth1Signer;

struct PublishedExample {
  const char* name;
  const char* method;
  const char* url;
  OAuth1Signer::Parameters requestParameters;
  const char* consumerKey;
  const char* consumerSecret;
  const char* token;
  const char* tokenSecret;
  const char* nonce;
  long long timestamp;
  const char* signature;
};

// Examples published with the protocol and by the Twitter API documentation.
const PublishedExample kExamples[] = {
    {"twitter status update", "POST", "https://api.twitter.com/1.1/statuses/update.json",
     {{"status", "Hello Ladies + Gentlemen, a signed OAuth request!"}, {"include_entities", "true"}},
     "xvz1evFS4wEEPTGEFPHBog", "kAcSOqF21Fu85e7zjz7ZN2U4ZRhfV3WpwPAoE3Z7kBw",
     "370773112-GmHxMAgYyLbNEtIKZeRNFsMKPR9EyMZeS9weJAEb", "LswwdoUaIvS8ltyTt5jkRh4J50vUPVVHtR2YPi5kE",
     "kYjzVBB8Y0ZFabxSWbWovY3uYSQ2pTgmZeNu2VS4cg", 1318622958, "hCtSmYh+iHYCEqBWrE7C7hYmtUk="},
    {"protocol photos example", "GET", "http://photos.example.net/photos",
     {{"file", "vacation.jpg"}, {"size", "original"}}, "dpf43f3p2l4k3l03", "kd94hf93k423kf44", "nnch734d00sl2jdk",
     "pfkkdhi9sl3r4s00", "kllo9940pd9333jh", 1191242096, "tR3+Ty81lMeYAr/Fid0kMTYa/WM="},
};

TEST(OAuth1Signer, MatchesThePublishedSignatures) {
  for (const auto& example : kExamples) {
    SCOPED_TRACE(example.name);
    OAuth1Signer signer(example.consumerKey, example.consumerSecret, example.token, example.tokenSecret);
    auto all = example.requestParameters;
    auto oauth = signer.oauthParameters(example.nonce, example.timestamp);
    all.insert(all.end(), oauth.begin(), oauth.end());
    const std::string base = OAuth1Signer::signatureBaseString(example.method, example.url, all);
    EXPECT_EQ(OAuth1Signer::signature(base, example.consumerSecret, example.tokenSecret), example.signature);
    const std::string header =
        signer.authorizationHeader(example.method, example.url, example.requestParameters, example.nonce, example.timestamp);
    EXPECT_EQ(header.rfind("OAuth ", 0), 0u);
  }
}

TEST(OAuth1Signer, BaseStringEncodesAndSortsParameters) {
  const std::string base = OAuth1Signer::signatureBaseString(
      "post", "https://api.example.com/path", {{"b", "x y"}, {"a", "2"}, {"a", "1"}, {"c", "é&="}});
  EXPECT_EQ(base, "POST&https%3A%2F%2Fapi.example.com%2Fpath&a%3D1%26a%3D2%26b%3Dx%2520y%26c%3D%25C3%25A9%2526%253D");
}

// The protocol's own worked example: query pairs of the address, body pairs and oauth pairs are signed
// together, the query's escapes decoded first.
TEST(OAuth1Signer, BaseStringOfThePublishedRequestSignsTheQuery) {
  const OAuth1Signer::Parameters parameters{{"c2", ""},
                                            {"a3", "2 q"},
                                            {"oauth_consumer_key", "9djdj82h48djs9d2"},
                                            {"oauth_token", "kkk9d7dh3k39sjv7"},
                                            {"oauth_signature_method", "HMAC-SHA1"},
                                            {"oauth_timestamp", "137131201"},
                                            {"oauth_nonce", "7d8f3e4a"}};
  EXPECT_EQ(OAuth1Signer::signatureBaseString("POST", "http://example.com/request?b5=%3D%253D&a3=a&c%40=&a2=r%20b",
                                              parameters),
            "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%3D%253D%25253D%26c%2540%3D%26"
            "c2%3D%26oauth_consumer_key%3D9djdj82h48djs9d2%26oauth_nonce%3D7d8f3e4a%26oauth_signature_method%3DHMAC-SHA1%26"
            "oauth_timestamp%3D137131201%26oauth_token%3Dkkk9d7dh3k39sjv7");
}

TEST(OAuth1Signer, BaseStringAddressIsNormalised) {
  struct Case {
    const char* url;
    const char* base;
  };
  const Case cases[] = {
      {"HTTP://EXAMPLE.COM:80/r%20v/X?id=123", "GET&http%3A%2F%2Fexample.com%2Fr%2520v%2FX&id%3D123"},
      {"https://www.example.net:8080/?q=1", "GET&https%3A%2F%2Fwww.example.net%3A8080%2F&q%3D1"},
      {"https://Api.Example.com:443", "GET&https%3A%2F%2Fapi.example.com%2F&"},
      {"http://example.com:443/p#frag", "GET&http%3A%2F%2Fexample.com%3A443%2Fp&"},
      {"http://example.com/p?flag&x=a+b", "GET&http%3A%2F%2Fexample.com%2Fp&flag%3D%26x%3Da%2520b"},
  };
  for (const auto& c : cases) EXPECT_EQ(OAuth1Signer::signatureBaseString("GET", c.url, {}), c.base) << c.url;
}

TEST(OAuth1Signer, HeaderCarriesTheSignatureButNoSecret) {
  OAuth1Signer signer("key", "consumer-secret-value", "", "");
  const std::string header = signer.authorizationHeader("POST", "https://api.example.com/oauth/request_token",
                                                        {{"x_auth_mode", "reverse_auth"}});
  EXPECT_NE(header.find("oauth_signature=\""), std::string::npos);
  EXPECT_NE(header.find("oauth_consumer_key=\"key\""), std::string::npos);
  EXPECT_EQ(header.find("oauth_token="), std::string::npos);
  EXPECT_EQ(header.find("consumer-secret-value"), std::string::npos);
}

}  // namespace
