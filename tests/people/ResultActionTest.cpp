/*
 * Checks what a scanned code turns into once it has been read. The parser makes a result from the
 * text, ScannedCodeActions turns that into actions, and each action has a title and builds a URL
 * or fills in a contact or a mail. The first four cases call these parts directly, with no screen.
 * The last two send a code through a real scanner and follow the screen it leads to, so they have
 * to run the main loop before they look.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ScannerFixture.h"
#include "people/scanner/AddContactAction.h"
#include "people/scanner/CallAction.h"
#include "people/scanner/EmailAction.h"
#include "people/scanner/ScannedCodeActions.h"
#include "people/scanner/ShowMapAction.h"
#include "platform/kit/Button.h"
#include "platform/kit/NavigationController.h"
#include "platform/media/BarcodeContentParser.h"
#include "platform/social/MailComposeViewController.h"
#include "platform/social/UnknownPersonViewController.h"

namespace peopletest {

namespace {

using kestroval::AddContactAction;

// A comma means that the last name comes first: "  Smith ,  John Paul " gives John, Paul, Smith
// with the spaces trimmed. Without a comma the first word is the first name and the final word the
// last name, and only the word just before the final one is kept as the middle name, so "Ronald"
// is dropped from the longest case. A single word fills the first name alone.
TEST(AddContactName, SplitsAsAnAddressBookWants) {
  struct Case {
    std::string name, first, middle, last;
  };
  const std::vector<Case> cases = {
      {"Smith, John", "John", "", "Smith"},
      {"Smith,John", "John", "", "Smith"},
      {"  Smith ,  John Paul ", "John", "Paul", "Smith"},
      {"John Smith", "John", "", "Smith"},
      {"Cher", "Cher", "", ""},
      {"John Ronald Reuel Tolkien", "John", "Reuel", "Tolkien"},
      {"", "", "", ""},
      {"Smith,", "", "", "Smith"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new person for each name, so that a field left unset shows as empty and not as the value
    // of the case before.
    platform::AddressBookPerson person;
    AddContactAction::splitNameIntoPerson(c.name, person);
    EXPECT_EQ(person.firstName, c.first);
    EXPECT_EQ(person.middleName, c.middle);
    EXPECT_EQ(person.lastName, c.last);
  }
}

// Commas, semicolons and line breaks all end a piece. Pieces are trimmed and empty ones dropped,
// so "1 Main St;;Springfield; " gives two lines, and a text of separators alone gives an empty
// street.
TEST(AddContactAddress, OnePiecePerLineWithoutEmptyOnes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1 Main St, Springfield", "1 Main St\nSpringfield"},
      {"1 Main St;;Springfield; ", "1 Main St\nSpringfield"},
      {"a\r\nb\nc", "a\nb\nc"},
      {" ; , ", ""},
  };
  for (const auto& [address, street] : cases) EXPECT_EQ(AddContactAction::streetFromAddress(address), street) << address;
}

TEST(ResultActions, AddressesAreEncoded) {
  EXPECT_EQ(kestroval::ShowMapAction::actionWithLocation("52.5,13.4")->URL(), "https://maps.google.com/maps?q=52.5%2C13.4");
  // An unescaped "&" or "#" would end the q value early and cut the place name short. Spaces
  // become %20, and "é" becomes its two UTF-8 bytes, %C3%A9.
  EXPECT_EQ(kestroval::ShowMapAction::actionWithLocation("Café & Bar #1")->URL(),
            "https://maps.google.com/maps?q=Caf%C3%A9%20%26%20Bar%20%231");
  // The label of a geo code follows the coordinates in brackets. Its "+" is read as a space first,
  // so "Main+Hall" ends up as "Main%20Hall".
  auto labelled = kestroval::ScannedCodeActions::actionsForResult(*platform::BarcodeContentParser::parseResult("geo:52.5,13.4?q=Main+Hall"));
  ASSERT_EQ(labelled.size(), 1u);
  auto map = std::dynamic_pointer_cast<kestroval::ShowMapAction>(labelled.front());
  ASSERT_TRUE(map);
  EXPECT_EQ(map->URL(), "https://maps.google.com/maps?q=52.5%2C13.4%20%28Main%20Hall%29");
  // The leading "+" of an international number must stay as it is, while "?" and "=" are escaped
  // so that a scanned number cannot add a query to the tel address.
  EXPECT_EQ(kestroval::CallAction::actionWithNumber("+1 555 123")->URL(), "tel:+1%20555%20123");
  EXPECT_EQ(kestroval::CallAction::actionWithNumber("555?x=1")->URL(), "tel:555%3Fx%3D1");
}

// Several formats lead to the same action: MECARD, BIZCARD and MEMORY all add a contact, and
// mailto and SMTP both write a mail. The title names the target where there is a short one to
// show.
TEST(ResultActions, EachKindGivesItsOneAction) {
  struct Case {
    std::string code;
    std::string title;
  };
  const std::vector<Case> cases = {
      {"https://example.org", "Open https://example.org"},
      {"tel:+1555", "Call +1555"},
      {"geo:1,2", "Show on map"},
      {"mailto:ann@example.org", "Write to ann@example.org"},
      {"SMSTO:+1555:Hi", "Text +1555"},
      {"MECARD:N:Cher;;", "Add contact"},
      {"BIZCARD:N:Sean;X:Owen;;", "Add contact"},
      {"MEMORY:\r\nNAME1:Ann Lee\r\n", "Add contact"},
      {"SMTP:ann@example.org:Hi:See you", "Write to ann@example.org"},
  };
  for (const auto& c : cases) {
    auto actions = kestroval::ScannedCodeActions::actionsForResult(*platform::BarcodeContentParser::parseResult(c.code));
    // The size is asserted because front() on an empty list is undefined; a failure here ends the
    // whole case, not just this row.
    ASSERT_EQ(actions.size(), 1u) << c.code;
    EXPECT_EQ(actions.front()->title(), c.title);
  }
  // Plain words have no action at all, which is why the scanner has to deal with an empty list.
  EXPECT_TRUE(kestroval::ScannedCodeActions::actionsForResult(*platform::BarcodeContentParser::parseResult("words")).empty());
}

class ScannedContactTest : public ScannerFixture {};

TEST_F(ScannedContactTest, ContactShowsOverTheMainStackAfterTheScannerClosesAndIsSavedAsACard) {
  auto scanner = openScanner("", false);
  ASSERT_TRUE(scanner);
  // The doubled backslashes reach the parser as "\;", a semicolon that belongs to the address and
  // does not end the field. The address is then "1 Main St;;Town", which becomes the two lines
  // checked below.
  scan(*scanner, "MECARD:N:Smith,John;TEL:+1 555;TEL:+1 666;EMAIL:js@example.org;ADR:1 Main St\\;\\;Town;ORG:Acme;;");
  support::runMainLoopFor(1);
  // The contact is looked for on the main stack and not on the scanner, which has to be gone by
  // then; the extra second of main loop gives it time to close.
  auto wrapper = std::dynamic_pointer_cast<platform::NavigationController>(main->presentedViewController());
  ASSERT_TRUE(wrapper);
  auto contact = std::dynamic_pointer_cast<platform::UnknownPersonViewController>(wrapper->topViewController());
  ASSERT_TRUE(contact);
  EXPECT_EQ(contact->title(), "Info");
  const auto& person = contact->displayedPerson();
  EXPECT_EQ(person.firstName, "John");
  EXPECT_EQ(person.lastName, "Smith");
  EXPECT_EQ(person.phones.size(), 2u);
  ASSERT_EQ(person.streets.size(), 1u);
  EXPECT_EQ(person.streets.front().second, "1 Main St\nTown");
  auto file = contact->addToAddressBook();
  ASSERT_TRUE(file);
  std::stringstream card;
  card << std::ifstream(*file).rdbuf();
  // A vCard name runs last name, first name, middle name, prefix, suffix, so the three empty parts
  // still leave their semicolons.
  EXPECT_NE(card.str().find("N:Smith;John;;;"), std::string::npos);
  EXPECT_NE(card.str().find("TEL;TYPE=MAIN:+1 555"), std::string::npos);
  EXPECT_NE(card.str().find("ORG:Acme"), std::string::npos);
}

TEST_F(ScannedContactTest, EmailComposerFinishingClosesTheScanner) {
  auto scanner = openScanner("", false);
  ASSERT_TRUE(scanner);
  scan(*scanner, "MATMSG:TO:ann@example.org;SUB:Hello;BODY:See you;;");
  // Unlike the contact, the composer is presented by the scanner itself, which therefore stays up
  // until the mail is finished.
  auto composer = std::dynamic_pointer_cast<platform::MailComposeViewController>(scanner->presentedViewController());
  ASSERT_TRUE(composer);
  EXPECT_EQ(composer->toRecipients(), std::vector<std::string>{"ann@example.org"});
  EXPECT_EQ(composer->subject(), "Hello");
  EXPECT_EQ(composer->messageBody(), "See you");
  // Even a cancelled mail counts as finished and closes the scanner.
  composer->finishWithResult(platform::MailComposeResult::Cancelled);
  support::runMainLoopFor(1);
  EXPECT_FALSE(scannerIsUp());
}

}  // namespace

}  // namespace peopletest
