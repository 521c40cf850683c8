#pragma once
// Adds a scanned contact card: builds the address book's person record and shows it on the platform's
// unknown-person screen over the main navigation controller, where the person adds it themselves.
#include <string>
#include <vector>

#include "people/scanner/ResultAction.h"
#include "platform/social/AddressBookPerson.h"

namespace kestroval {

class AddContactAction : public ResultAction {
 public:
  static std::shared_ptr<AddContactAction> actionWithNamePhoneNumbersEmailUrlAddressNoteOrganizationJobTitle(
      const std::string& name, std::vector<std::string> phoneNumbers, const std::string& email,
      const std::string& urlString, const std::string& address, const std::string& note,
      const std::string& organization, const std::string& jobTitle);

  // "Smith, John" → last Smith, first John; "John Smith" → first John, last Smith; "Cher" → first Cher.
  static void splitNameIntoPerson(const std::string& name, platform::AddressBookPerson& person);
  // Split at ",", ";", CR and LF; pieces trimmed, empty ones dropped, joined with "\n".
  static std::string streetFromAddress(const std::string& address);
  platform::AddressBookPerson person() const;

  const std::string& name() const { return name_; }
  const std::vector<std::string>& phoneNumbers() const { return phoneNumbers_; }
  std::string title() const override;
  void performActionWithControllerShouldConfirm(const std::shared_ptr<platform::ViewController>& controller,
                                                bool shouldConfirm) override;

 protected:
  AddContactAction() = default;

 private:
  std::string name_;
  std::vector<std::string> phoneNumbers_;
  std::string email_;
  std::string urlString_;
  std::string address_;
  std::string note_;
  std::string organization_;
  std::string jobTitle_;
};

}  // namespace kestroval
