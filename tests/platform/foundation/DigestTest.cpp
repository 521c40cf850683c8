#include "platform/foundation/Digest.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct DigestCase {
  std::string data;
  const char* sha1;
  const char* sha256;
};

class DigestVectorTest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(DigestVectorTest, MatchesKnownVectors) {
  EXPECT_EQ(sha1Hex(GetParam().data), GetParam().sha1);
  EXPECT_EQ(sha256Hex(GetParam().data), GetParam().sha256);
}

// FIPS 180 examples.
INSTANTIATE_TEST_SUITE_P(
    Vectors, DigestVectorTest,
    ::testing::Values(
        DigestCase{"", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
                   "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        DigestCase{"abc", "a9993e364706816aba3e25717850c26c9cd0d89d",
                   "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        DigestCase{"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                   "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
                   "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        DigestCase{std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f",
                   "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"}));

struct HmacCase {
  std::string key;
  std::string data;
  const char* hex;
};

class HmacSHA1Test : public ::testing::TestWithParam<HmacCase> {};

TEST_P(HmacSHA1Test, MatchesRFC2202) {
  EXPECT_EQ(hexString(hmacSHA1(GetParam().key, GetParam().data)), GetParam().hex);
}

INSTANTIATE_TEST_SUITE_P(
    RFC2202, HmacSHA1Test,
    ::testing::Values(
        HmacCase{std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        HmacCase{"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        HmacCase{std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        HmacCase{std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
                 "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        HmacCase{std::string(80, '\xaa'),
                 "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
                 "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"}));

TEST(DigestTest, OAuthSignatureIsBase64OfHmacSHA1) {
  // The worked example of RFC 5849 section 3.4.1 / 3.4.2.
  std::string base =
      "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%3D%253D%25253D%26c%2540%3D"
      "%26c2%3D%26oauth_consumer_key%3D9djdj82h48djs9d2%26oauth_nonce%3D7d8f3e4a%26oauth_signature_method%3DHMAC-SHA1"
      "%26oauth_timestamp%3D137131201%26oauth_token%3Dkkk9d7dh3k39sjv7";
  EXPECT_EQ(base64Encode(hmacSHA1("j49sk3j29djd&dh893hdasih9", base)), "r6/TJjbCOr97/+UU0NsvSne7s5g=");
}

struct Base64Case {
  std::string data;
  const char* text;
};

class Base64Test : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64Test, EncodesAndDecodes) {
  EXPECT_EQ(base64Encode(GetParam().data), GetParam().text);
  EXPECT_EQ(base64Decode(GetParam().text), bytesFromString(GetParam().data));
}

// RFC 4648 section 10.
INSTANTIATE_TEST_SUITE_P(Vectors, Base64Test,
                         ::testing::Values(Base64Case{"", ""}, Base64Case{"f", "Zg=="}, Base64Case{"fo", "Zm8="},
                                           Base64Case{"foo", "Zm9v"}, Base64Case{"foob", "Zm9vYg=="},
                                           Base64Case{"fooba", "Zm9vYmE="}, Base64Case{"foobar", "Zm9vYmFy"},
                                           Base64Case{std::string("\xff\x00\xfe", 3), "/wD+"}));

TEST(DigestTest, Base64RefusesMalformedText) {
  for (const char* text : {"Zg=", "Zg", "Z===", "Zm9v!A==", "Zm 9v", "=Zm9", "Zg==Zg==", "Zm=v"}) {
    EXPECT_EQ(base64Decode(text), std::nullopt) << text;
  }
}

TEST(DigestTest, RandomBytes) {
  EXPECT_TRUE(randomBytes(0).empty());
  Bytes a = randomBytes(32), b = randomBytes(32);
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
}

}  // namespace
