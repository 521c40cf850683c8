/*
 * Checks that text read from a barcode is sorted into the right kind and split into the right
 * fields. Every test hands a string to parseResult and examines the result, so there is no shared
 * state and no order between tests. The first covers the kind alone, including near misses that
 * must fall back to plain text; the second reads the fields of links, numbers, mail, networks and
 * places; the third compares four contact card formats field by field.
 */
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
  // The prefix is 20 characters long, so the whole URL has 2000; it must be neither cut nor taken
  // for plain text.
  const std::string longURL = "https://example.org/" + std::string(1980, 'x');
  // Prefixes count in either case, as with "tel:" and "TEL:", but a prefix alone is not enough.
  // "tel:" has no number, "geo:95,13" lies beyond 90 degrees of latitude and a vCard without its
  // end line is broken, so each becomes Text. An unknown scheme followed by "://" is a URI, while
  // "javascript:" is not.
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
      {"WIFI:S:Harbour Guest;T:WPA;P:tide-2026;;", BarcodeKind::WiFi},
      {"wifi:T:nopass;S:Lobby;;", BarcodeKind::WiFi},
      {"WIFI:T:WPA;P:no-name;;", BarcodeKind::Text},  // no network to name
  };
  for (const auto& c : cases) {
    // Cut to 60 characters so that a failure on the long URL stays readable.
    SCOPED_TRACE(c.text.substr(0, 60));
    auto result = BarcodeContentParser::parseResult(c.text);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->kind, c.kind);
    // The raw text is kept unchanged whatever the kind, so nothing is lost when a code falls back
    // to Text.
    EXPECT_EQ(result->text, c.text);
  }
  // Empty input gives no result at all, which differs from a result of kind Text.
  EXPECT_FALSE(BarcodeContentParser::parseResult(""));
}

TEST(BarcodeContentParser, ReadsTheFieldsOfEachKind) {
  // The doubled backslash is a single one in the barcode. It shields the colon and is removed from
  // the value.
  auto bookmark = *BarcodeContentParser::parseResult("MEBKM:TITLE:Example;URL:http\\://example.org;;");
  EXPECT_EQ(bookmark.uri, "http://example.org");
  EXPECT_EQ(bookmark.title, "Example");
  const std::string longURL = "https://example.org/" + std::string(1980, 'x');
  EXPECT_EQ(BarcodeContentParser::parseResult(longURL)->uri, longURL);

  // The plus sign and the spaces stay as written in a phone number.
  EXPECT_EQ(BarcodeContentParser::parseResult("tel:+1 555 123 4567")->number, "+1 555 123 4567");
  EXPECT_EQ(BarcodeContentParser::parseResult("tel:+1%20555")->number, "+1 555");

  // In a mail query "+" and "%20" both stand for a space, unlike the plus in a phone number.
  auto mail = *BarcodeContentParser::parseResult("mailto:ann@example.org?subject=Hi%20there&body=See+you");
  EXPECT_EQ(mail.to, "ann@example.org");
  EXPECT_EQ(mail.subject, "Hi there");
  EXPECT_EQ(mail.body, "See you");
  // An escaped semicolon belongs to the value and does not end the field, so the body is "A;B".
  auto matmsg = *BarcodeContentParser::parseResult("MATMSG:TO:ann@example.org;SUB:Hi;BODY:A\\;B;;");
  EXPECT_EQ(matmsg.to, "ann@example.org");
  EXPECT_EQ(matmsg.subject, "Hi");
  EXPECT_EQ(matmsg.body, "A;B");

  // The fields may come in any order, here with the type ahead of the name.
  auto network = *BarcodeContentParser::parseResult("WIFI:T:WPA;S:Caf\u00e9 \\;Two;P:p\\:a\\;ss;H:true;;");
  EXPECT_EQ(network.ssid, "Caf\u00e9 ;Two");
  EXPECT_EQ(network.password, "p:a;ss");
  EXPECT_EQ(network.networkEncryption, "WPA");
  auto open = *BarcodeContentParser::parseResult("WIFI:S:Lobby;T:nopass;;");
  EXPECT_EQ(open.ssid, "Lobby");
  // An open network has no password field, and the password is then empty.
  EXPECT_EQ(open.password, "");

  // The first colon after the number starts the body; later ones are part of it.
  auto sms = *BarcodeContentParser::parseResult("SMSTO:+15551234:Hello: there");
  EXPECT_EQ(sms.number, "+15551234");
  EXPECT_EQ(sms.body, "Hello: there");
  EXPECT_EQ(BarcodeContentParser::parseResult("SMSTO:+15551234")->body, "");

  EXPECT_EQ(BarcodeContentParser::parseResult("geo:52.52,13.405")->location, "52.52,13.405");
  // The altitude is dropped and the query's label is added in parentheses.
  EXPECT_EQ(BarcodeContentParser::parseResult("geo:52.52,13.405,34.5?q=x")->location, "52.52,13.405 (x)");
  // The label is found behind other parameters too, and both "+" and "%20" in it turn into spaces.
  EXPECT_EQ(BarcodeContentParser::parseResult("geo:52.52,13.405?z=12&q=Main+Hall%20B")->location, "52.52,13.405 (Main Hall B)");
  // With coordinates 0,0 the label replaces them instead of following them.
  EXPECT_EQ(BarcodeContentParser::parseResult("geo:0,0?q=Town+Hall")->location, "Town Hall");
  // An empty label adds no parentheses.
  EXPECT_EQ(BarcodeContentParser::parseResult("geo:52.52,13.405?q=")->location, "52.52,13.405");

  // Split at the first two colons after the prefix, so the one in "10:30" stays in the body.
  auto smtp = *BarcodeContentParser::parseResult("SMTP:ann@example.org:Hi there:See you at 10:30");
  EXPECT_EQ(smtp.to, "ann@example.org");
  EXPECT_EQ(smtp.subject, "Hi there");
  EXPECT_EQ(smtp.body, "See you at 10:30");
  auto bare = *BarcodeContentParser::parseResult("smtp:ann@example.org");
  EXPECT_EQ(bare.to, "ann@example.org");
  EXPECT_EQ(bare.subject, "");
}

TEST(BarcodeContentParser, ReadsEveryContactCardForm) {
  using Lines = std::vector<std::string>;
  // Rows are filled by position, so the order of these members must match the order of the values
  // below.
  struct Case {
    std::string form;
    std::string text;
    Lines names, phones, emails, addresses;
    std::string url, note, organization, jobTitle;
  };
  // Names differ by format: MECARD keeps "Smith,John" as written, the vCard turns "Lee;Ann" into
  // "Ann Lee", and BIZCARD joins its N and X fields. In the vCard the mail address is folded over
  // two lines and must be joined without the break or the leading space, and empty address parts
  // are skipped. In the last card "ann lee" repeats the first name in another case and is dropped,
  // as is the empty MAIL2.
  const std::vector<Case> cases = {
      {"MECARD",
       "MECARD:N:Smith,John;TEL:+1555;TEL:+1666;EMAIL:js@example.org;ADR:1 Main St\\; Suite 2;"
       "URL:https\\://example.org;NOTE:Met at the fair;ORG:Acme;TIL:Engineer;;",
       {"Smith,John"}, {"+1555", "+1666"}, {"js@example.org"}, {"1 Main St; Suite 2"},
       "https://example.org", "Met at the fair", "Acme", "Engineer"},
      {"vCard",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nTEL;TYPE=CELL:+1 555\r\nitem1.EMAIL:ann@exam\r\n ple.org\r\n"
       "ADR;TYPE=HOME:;;12 High St\\; Unit 4;Town;;123;Land\r\nTITLE:Chef\r\nORG:Kitchen\r\nNOTE:Line\\nbreak\r\nEND:VCARD",
       {"Ann Lee"}, {"+1 555"}, {"ann@example.org"}, {"12 High St; Unit 4, Town, 123, Land"},
       "", "Line\nbreak", "Kitchen", "Chef"},
      {"BIZCARD",
       "BIZCARD:N:Sean;X:Owen;T:Engineer;C:Acme;A:76 Ninth Avenue\\, Town;B:+12125551212;M:+1666;E:sean@example.org;;",
       {"Sean Owen"}, {"+12125551212", "+1666"}, {"sean@example.org"}, {"76 Ninth Avenue, Town"},
       "", "", "Acme", "Engineer"},
      {"address book with numbered keys",
       "MEMORY:Met at the fair\r\nNAME1:Ann Lee\r\nNAME2:ann lee\r\nTEL1:+1555\r\nTEL2:+1666\r\n"
       "MAIL1:ann@example.org\r\nMAIL2:\r\nADD:12 High St, Town\r\n",
       {"Ann Lee"}, {"+1555", "+1666"}, {"ann@example.org"}, {"12 High St, Town"},
       "", "Met at the fair", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    auto card = BarcodeContentParser::parseResult(c.text);
    // Asserted, because the checks below dereference the result.
    ASSERT_TRUE(card.has_value());
    EXPECT_EQ(card->kind, BarcodeKind::AddressBook);
    // Whole lists are compared, so order counts and an extra, repeated or empty entry fails the
    // test.
    EXPECT_EQ(card->names, c.names);
    EXPECT_EQ(card->phoneNumbers, c.phones);
    EXPECT_EQ(card->emails, c.emails);
    EXPECT_EQ(card->addresses, c.addresses);
    EXPECT_EQ(card->url, c.url);
    EXPECT_EQ(card->note, c.note);
    EXPECT_EQ(card->organization, c.organization);
    EXPECT_EQ(card->jobTitle, c.jobTitle);
  }
}

}  // namespace
