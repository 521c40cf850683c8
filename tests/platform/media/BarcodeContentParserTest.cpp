#include <gtest/gtest.h>

#include "platform/media/BarcodeContentParser.h"

namespace {

using platform::BarcodeContentParser;
using platform::BarcodeKind;

TEST(BarcodeContentParser, TellsEachKindApart) {
  struct Case {
    std::string text;
    BarcodeKind kind;
  };
  const std::string longURL = "https://example.org/" + std::string(1980, 'x');
  std::vector<Case> cases = {
      {"https://example.org/a?b=c", BarcodeKind::URI},
      {"kestroval://guide/3/poi/?id=7", BarcodeKind::URI},
      {"www.example.org", BarcodeKind::URI},
      {"URL:http://example.org", BarcodeKind::URI},
      {"MEBKM:TITLE:Example;URL:http\\://example.org;;", BarcodeKind::URI},
      {longURL, BarcodeKind::URI},
      {"tel:+1 555 123 4567", BarcodeKind::Tel},
      {"TEL:+15551234567", BarcodeKind::Tel},
      {"mailto:ann@example.org?subject=Hi&body=See%20you", BarcodeKind::EmailAddress},
      {"MATMSG:TO:ann@example.org;SUB:Hi;BODY:See you;;", BarcodeKind::EmailAddress},
      {"ann@example.org", BarcodeKind::EmailAddress},
      {"SMSTO:+15551234:Hello there", BarcodeKind::SMS},
      {"sms:+15551234?body=Hello", BarcodeKind::SMS},
      {"geo:52.52,13.405", BarcodeKind::Geo},
      {"geo:52.52,13.405,34.5", BarcodeKind::Geo},
      {"MECARD:N:Smith,John;TEL:+1555;;", BarcodeKind::AddressBook},
      {"BEGIN:VCARD\nVERSION:3.0\nFN:Ann Lee\nTEL:+1555\nEND:VCARD", BarcodeKind::AddressBook},
      {"BIZCARD:N:Sean;X:Owen;B:+12125551212;;", BarcodeKind::AddressBook},
      {"MEMORY:Met at the fair\r\nNAME1:Ann Lee\r\nTEL1:+1555\r\n", BarcodeKind::AddressBook},
      {"NAME1:Ann Lee\nMEMORY:\nMAIL1:ann@example.org\n", BarcodeKind::AddressBook},
      {"SMTP:ann@example.org:Hi:See you", BarcodeKind::EmailAddress},
      {"smtp:ann@example.org", BarcodeKind::EmailAddress},
      {"BIZCARD:;;", BarcodeKind::Text},               // nothing to add
      {"MEMORY:\nNAME2:reading\n", BarcodeKind::Text},     // nothing to add
      {"SMTP::Hi:body", BarcodeKind::Text},             // no recipient
      {"Just some words", BarcodeKind::Text},
      {"geo:north,south", BarcodeKind::Text},
      {"geo:95,13", BarcodeKind::Text},
      {"BEGIN:VCARD\nVERSION:3.0\nFN:Cut off", BarcodeKind::Text},  // broken: never ends
      {"BEGIN:VCARD\nVERSION:3.0\nEND:VCARD", BarcodeKind::Text},   // nothing to add
      {"tel:", BarcodeKind::Text},
      {"javascript:alert(1)", BarcodeKind::Text},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    auto result = BarcodeContentParser::parseResult(c.text);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->kind, c.kind);
    EXPECT_EQ(result->text, c.text);
  }
  EXPECT_FALSE(BarcodeContentParser::parseResult(""));
}

TEST(BarcodeContentParser, ReadsTheFieldsOfEachKind) {
  auto bookmark = *BarcodeContentParser::parseResult("MEBKM:TITLE:Example;URL:http\\://example.org;;");
  EXPECT_EQ(bookmark.uri, "http://example.org");
  EXPECT_EQ(bookmark.title, "Example");
  const std::string longURL = "https://example.org/" + std::string(1980, 'x');
  EXPECT_EQ(BarcodeContentParser::parseResult(longURL)->uri, longURL);

  EXPECT_EQ(BarcodeContentParser::parseResult("tel:+1 555 123 4567")->number, "+1 555 123 4567");
  EXPECT_EQ(BarcodeContentParser::parseResult("tel:+1%20555")->number, "+1 555");

  auto mail = *BarcodeContentParser::parseResult("mailto:ann@example.org?subject=Hi%20there&body=See+you");
  EXPECT_EQ(mail.to, "ann@example.org");
  EXPECT_EQ(mail.subject, "Hi there");
  EXPECT_EQ(mail.body, "See you");
  auto matmsg = *BarcodeContentParser::parseResult("MATMSG:TO:ann@example.org;SUB:Hi;BODY:A\\;B;;");
  EXPECT_EQ(matmsg.to, "ann@example.org");
  EXPECT_EQ(matmsg.subject, "Hi");
  EXPECT_EQ(matmsg.body, "A;B");

  auto sms = *BarcodeContentParser::parseResult("SMSTO:+15551234:Hello: there");
  EXPECT_EQ(sms.number, "+15551234");
  EXPECT_EQ(sms.body, "Hello: there");
  EXPECT_EQ(BarcodeContentParser::parseResult("SMSTO:+15551234")->body, "");

  EXPECT_EQ(BarcodeContentParser::parseResult("geo:52.52,13.405")->location, "52.52,13.405");
  EXPECT_EQ(BarcodeContentParser::parseResult("geo:52.52,13.405,34.5?q=x")->location, "52.52,13.405 (x)");
  EXPECT_EQ(BarcodeContentParser::parseResult("geo:52.52,13.405?z=12&q=Main+Hall%20B")->location, "52.52,13.405 (Main Hall B)");
  EXPECT_EQ(BarcodeContentParser::parseResult("geo:0,0?q=Town+Hall")->location, "Town Hall");
  EXPECT_EQ(BarcodeContentParser::parseResult("geo:52.52,13.405?q=")->location, "52.52,13.405");

  auto smtp = *BarcodeContentParser::parseResult("SMTP:ann@example.org:Hi there:See you at 10:30");
  EXPECT_EQ(smtp.to, "ann@example.org");
  EXPECT_EQ(smtp.subject, "Hi there");
  EXPECT_EQ(smtp.body, "See you at 10:30");
  auto bare = *BarcodeContentParser::parseResult("smtp:ann@example.org");
  EXPECT_EQ(bare.to, "ann@example.org");
  EXPECT_EQ(bare.subject, "");
}

TEST(BarcodeContentParser, ReadsContactCards) {
  auto mecard = *BarcodeContentParser::parseResult(
      "MECARD:N:Smith,John;TEL:+1555;TEL:+1666;EMAIL:js@example.org;ADR:1 Main St\\; Suite 2;"
      "URL:https\\://example.org;NOTE:Met at the fair;ORG:Acme;TIL:Engineer;;");
  EXPECT_EQ(mecard.names, std::vector<std::string>{"Smith,John"});
  EXPECT_EQ(mecard.phoneNumbers, (std::vector<std::string>{"+1555", "+1666"}));
  EXPECT_EQ(mecard.emails, std::vector<std::string>{"js@example.org"});
  EXPECT_EQ(mecard.addresses, std::vector<std::string>{"1 Main St; Suite 2"});
  EXPECT_EQ(mecard.url, "https://example.org");
  EXPECT_EQ(mecard.note, "Met at the fair");
  EXPECT_EQ(mecard.organization, "Acme");
  EXPECT_EQ(mecard.jobTitle, "Engineer");

  auto vcard = *BarcodeContentParser::parseResult(
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nTEL;TYPE=CELL:+1 555\r\nitem1.EMAIL:ann@exam\r\n ple.org\r\n"
      "ADR;TYPE=HOME:;;12 High St;Town;;123;Land\r\nTITLE:Chef\r\nORG:Kitchen\r\nNOTE:Line\\nbreak\r\nEND:VCARD");
  EXPECT_EQ(vcard.names, std::vector<std::string>{"Ann Lee"});
  EXPECT_EQ(vcard.phoneNumbers, std::vector<std::string>{"+1 555"});
  EXPECT_EQ(vcard.emails, std::vector<std::string>{"ann@example.org"});
  ASSERT_EQ(vcard.addresses.size(), 1u);
  EXPECT_NE(vcard.addresses.front().find("12 High St"), std::string::npos);
  EXPECT_EQ(vcard.jobTitle, "Chef");
  EXPECT_EQ(vcard.organization, "Kitchen");
  EXPECT_EQ(vcard.note, "Line\nbreak");
}

TEST(BarcodeContentParser, ReadsBusinessAndPhoneAddressBookCards) {
  auto bizcard = *BarcodeContentParser::parseResult(
      "BIZCARD:N:Sean;X:Owen;T:Engineer;C:Acme;A:76 Ninth Avenue\\, Town;B:+12125551212;M:+1666;E:sean@example.org;;");
  EXPECT_EQ(bizcard.names, std::vector<std::string>{"Sean Owen"});
  EXPECT_EQ(bizcard.phoneNumbers, (std::vector<std::string>{"+12125551212", "+1666"}));
  EXPECT_EQ(bizcard.emails, std::vector<std::string>{"sean@example.org"});
  EXPECT_EQ(bizcard.addresses, std::vector<std::string>{"76 Ninth Avenue, Town"});
  EXPECT_EQ(bizcard.organization, "Acme");
  EXPECT_EQ(bizcard.jobTitle, "Engineer");

  auto au = *BarcodeContentParser::parseResult(
      "MEMORY:Met at the fair\r\nNAME1:Ann Lee\r\nNAME2:ann lee\r\nTEL1:+1555\r\nTEL2:+1666\r\n"
      "MAIL1:ann@example.org\r\nMAIL2:\r\nADD:12 High St, Town\r\n");
  EXPECT_EQ(au.names, std::vector<std::string>{"Ann Lee"});
  EXPECT_EQ(au.phoneNumbers, (std::vector<std::string>{"+1555", "+1666"}));
  EXPECT_EQ(au.emails, std::vector<std::string>{"ann@example.org"});
  EXPECT_EQ(au.addresses, std::vector<std::string>{"12 High St, Town"});
  EXPECT_EQ(au.note, "Met at the fair");
}

}  // namespace
