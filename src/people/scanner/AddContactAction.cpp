/*
 * Turns scanned contact fields into an address-book record and presents it for adding. The factory
 * stores the raw strings unchanged, and person() parses them anew on each call, passing the name
 * and address through the two static helpers. Performing the action first reports completion, then
 * builds the record and presents it over the main stack rather than over the controller passed in.
 */
#include "people/scanner/AddContactAction.h"

#include "app/screens/KTScreenShell.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Text.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/social/UnknownPersonViewController.h"

namespace kestroval {

namespace {

// Splits at runs of whitespace, so leading, trailing and repeated blanks yield no empty words.
// Callers can therefore treat an empty result as a blank name.
std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    // The cast matters for UTF-8 names: std::isspace is undefined for negative values, which bytes
    // above 127 become where char is signed.
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

}  // namespace

std::shared_ptr<AddContactAction> AddContactAction::actionWithNamePhoneNumbersEmailUrlAddressNoteOrganizationJobTitle(
    const std::string& name, std::vector<std::string> phoneNumbers, const std::string& email,
    const std::string& urlString, const std::string& address, const std::string& note, const std::string& organization,
    const std::string& jobTitle) {
  auto action = std::shared_ptr<AddContactAction>(new AddContactAction());
  action->name_ = name;
  action->phoneNumbers_ = std::move(phoneNumbers);
  action->email_ = email;
  action->urlString_ = urlString;
  action->address_ = address;
  action->note_ = note;
  action->organization_ = organization;
  action->jobTitle_ = jobTitle;
  return action;
}

void AddContactAction::splitNameIntoPerson(const std::string& name, platform::AddressBookPerson& person) {
  if (name.empty()) return;
  // A comma means the last name comes first, and only the first comma counts. "Smith, John Paul
  // Lee" gives last Smith, first John, middle Paul; Lee is dropped.
  if (auto comma = name.find(','); comma != std::string::npos) {
    person.lastName = platform::trimmingWhitespace(name.substr(0, comma));
    auto rest = wordsOf(name.substr(comma + 1));
    if (!rest.empty()) person.firstName = rest[0];
    if (rest.size() > 1) person.middleName = rest[1];
    return;
  }
  auto words = wordsOf(name);
  if (words.empty()) return;
  person.firstName = words.front();
  // A single word stays the first name, and stopping here keeps it from being stored as the last
  // name too.
  if (words.size() == 1) return;
  person.lastName = words.back();
  // The single middle-name field keeps the last word between the first and the last.
  if (words.size() > 2) person.middleName = words[words.size() - 2];
}

// An address without separators comes back as one trimmed line, while "1 Main St, Springfield;;
// 12345" becomes three lines, since the empty piece between the semicolons is skipped.
std::string AddContactAction::streetFromAddress(const std::string& address) {
  std::vector<std::string> pieces;
  std::string piece;
  auto flush = [&] {
    auto trimmed = platform::trimmingWhitespace(piece);
    if (!trimmed.empty()) pieces.push_back(trimmed);
    piece.clear();
  };
  for (char c : address) {
    if (c == ',' || c == ';' || c == '\r' || c == '\n') flush();
    else piece += c;
  }
  // The last piece has no separator after it, so it is added here.
  flush();
  return platform::componentsJoinedByString(pieces, "\n");
}

platform::AddressBookPerson AddContactAction::person() const {
  platform::AddressBookPerson person;
  splitNameIntoPerson(name_, person);
  person.note = note_;
  person.organization = organization_;
  person.jobTitle = jobTitle_;
  for (const auto& number : phoneNumbers_) person.phones.emplace_back(platform::kPersonPhoneMainLabel, number);
  if (!email_.empty()) person.emails.emplace_back(platform::kPersonHomeLabel, email_);
  if (!urlString_.empty()) person.urls.emplace_back(platform::kPersonHomePageLabel, urlString_);
  // An address made only of separators and blanks reduces to an empty street, so no entry is
  // added.
  if (auto street = streetFromAddress(address_); !street.empty()) person.streets.emplace_back(platform::kPersonHomeLabel, street);
  return person;
}

std::string AddContactAction::title() const { return platform::localizedString("ADD_CONTACT"); }

void AddContactAction::performActionWithControllerShouldConfirm(
    const std::shared_ptr<platform::ViewController>& controller, bool) {
  keepController(controller);
  // Reporting completion may drop the last outside reference to this action, yet person() still
  // reads its fields afterwards.
  auto keep = shared_from_this();
  // The scanner closes first; the contact screen then comes up over the main navigation controller.
  reportCompletion();
  auto screen = platform::UnknownPersonViewController::create(person());
  screen->setAllowsActions(true);
  screen->setAllowsAddingToAddressBook(true);
  screen->setTitle("Info");
  // The screen holds the button and the button holds this handler, so a strong pointer here would
  // form a cycle and keep the screen alive.
  std::weak_ptr<platform::UnknownPersonViewController> weakScreen = screen;
  screen->navigationItem()->setRightBarButtonItem(platform::BarButtonItem::createWithTitle(
      platform::localizedString("CLOSE"), platform::BarButtonItemStyle::Done, [weakScreen](platform::BarButtonItem&) {
        if (auto shown = weakScreen.lock()) shown->dismissViewControllerAnimatedCompletion(true);
      }));
  auto wrapper = platform::NavigationController::create(screen);
  if (auto main = KTScreenShell::mainStack()) main->presentViewControllerAnimatedCompletion(wrapper, true);
}

}  // namespace kestroval
