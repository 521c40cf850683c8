// Addresses made of another person's card text: encoded mailto and tel, web sites only over http or https
// with a host, anything else no address at all.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "people/connections/CardAddresses.h"

namespace {

using kestroval::mailAddressForCardText;
using kestroval::phoneAddressForCardText;
using kestroval::socialAddressForCardLink;
using kestroval::webAddressForCardText;

// Runs a table of card texts through four functions and compares the address each one makes, or
// the lack of one. A row carries the function to call along with its text, so a single test body
// serves mail, phone, web and social rows. The whole optional is compared: a row that expects
// nullopt does not accept an empty string in its place.
struct AddressCase {
  const char* name;
  // A plain function pointer is enough because the four functions share this signature: text in,
  // an address or nothing out.
  std::optional<std::string> (*make)(const std::string&);
  std::string text;
  std::optional<std::string> expected;
};

class HostileCardValues : public ::testing::TestWithParam<AddressCase> {};

TEST_P(HostileCardValues, MakeOnlySafeAddresses) {
  const auto& c = GetParam();
  EXPECT_EQ(c.make(c.text), c.expected) << c.name << ": " << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileCardValues,
    ::testing::Values(
        AddressCase{"plain mail", &mailAddressForCardText, "ann@example.com", "mailto:ann@example.com"},
        AddressCase{"mail adding a copy", &mailAddressForCardText, "ann@example.com?cc=boss@example.com",
                    "mailto:ann@example.com%3Fcc%3Dboss@example.com"},
        AddressCase{"mail adding a body", &mailAddressForCardText, "ann@example.com&body=hi", "mailto:ann@example.com%26body%3Dhi"},
        AddressCase{"mail with blanks", &mailAddressForCardText, "  ann@example.com ", "mailto:ann@example.com"},
        AddressCase{"not a mail address", &mailAddressForCardText, "call me", std::nullopt},
        AddressCase{"no mail", &mailAddressForCardText, "", std::nullopt},
        AddressCase{"phone with separators", &phoneAddressForCardText, "+1 (555) 010-2000", "tel:+15550102000"},
        AddressCase{"phone with letters", &phoneAddressForCardText, "555-CALL-NOW", std::nullopt},
        AddressCase{"phone adding a query", &phoneAddressForCardText, "5550100?call=1", std::nullopt},
        AddressCase{"phone with a second plus", &phoneAddressForCardText, "+1+2", std::nullopt},
        AddressCase{"bare plus", &phoneAddressForCardText, "+", std::nullopt},
        AddressCase{"web without scheme", &webAddressForCardText, "www.example.com", "http://www.example.com"},
        AddressCase{"web with a path", &webAddressForCardText, "example.com/about us", "http://example.com/about%20us"},
        AddressCase{"web with a port", &webAddressForCardText, "example.com:8080/x", "http://example.com:8080/x"},
        AddressCase{"https kept", &webAddressForCardText, "https://example.com/", "https://example.com/"},
        AddressCase{"script", &webAddressForCardText, "javascript:alert(1)", std::nullopt},
        AddressCase{"script in capitals", &webAddressForCardText, "JavaScript:alert(1)", std::nullopt},
        AddressCase{"data", &webAddressForCardText, "data:text/html,hi", std::nullopt},
        AddressCase{"file", &webAddressForCardText, "file:///etc/passwd", std::nullopt},
        AddressCase{"host-less", &webAddressForCardText, "http://", std::nullopt},
        AddressCase{"host-less path", &webAddressForCardText, "http:///path", std::nullopt},
        AddressCase{"schemeless network path", &webAddressForCardText, "//evil.example", std::nullopt},
        AddressCase{"user in host", &webAddressForCardText, "http://bank.example@evil.example/", std::nullopt},
        AddressCase{"social web profile", &socialAddressForCardLink, "https://twitter.com/ann", "https://twitter.com/ann"},
        AddressCase{"social app link", &socialAddressForCardLink, "twitter://user?screen_name=ann", "twitter://user?screen_name=ann"},
        AddressCase{"social app link with an unencoded id", &socialAddressForCardLink, "fb://profile/1 2&x=y", std::nullopt},
        AddressCase{"social app link without an id", &socialAddressForCardLink, "linkedin://profile/", std::nullopt},
        AddressCase{"social script", &socialAddressForCardLink, "javascript:alert(1)", std::nullopt},
        AddressCase{"social other scheme", &socialAddressForCardLink, "sms:5550100", std::nullopt},
        AddressCase{"social without scheme", &socialAddressForCardLink, "twitter.com/ann", std::nullopt},
        AddressCase{"social empty", &socialAddressForCardLink, "", std::nullopt}));

}  // namespace
