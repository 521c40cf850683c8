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

TEST(OAuth1Signer, BaseStringEncodesSortsAndDropsTheQueryOfTheAddress) {
  const std::string base = OAuth1Signer::signatureBaseString(
      "post", "https://api.example.com/path?ignored=1", {{"b", "x y"}, {"a", "2"}, {"a", "1"}, {"c", "é&="}});
  EXPECT_EQ(base, "POST&https%3A%2F%2Fapi.example.com%2Fpath&a%3D1%26a%3D2%26b%3Dx%2520y%26c%3D%25C3%25A9%2526%253D");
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
