#pragma once
// Shows a person who is not in the address book yet, with a button that adds them: the record is saved as
// a vCard file in the home's address book folder (Library/AddressBook).
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/kit/ViewController.h"
#include "platform/social/AddressBookPerson.h"

namespace platform {

class Button;

class UnknownPersonViewController : public ViewController {
 public:
  static std::shared_ptr<UnknownPersonViewController> create(AddressBookPerson person);
  static std::filesystem::path addressBookFolder();

  const AddressBookPerson& displayedPerson() const { return person_; }
  bool allowsActions() const { return allowsActions_; }
  void setAllowsActions(bool allows) { allowsActions_ = allows; }
  bool allowsAddingToAddressBook() const { return allowsAdding_; }
  void setAllowsAddingToAddressBook(bool allows) { allowsAdding_ = allows; }

  // Writes the person's card; the file written, none when it could not be.
  std::optional<std::filesystem::path> addToAddressBook();
  std::shared_ptr<Button> addButton() const { return addButton_; }

  void viewDidLoad() override;

 protected:
  explicit UnknownPersonViewController(AddressBookPerson person) : person_(std::move(person)) {}

 private:
  AddressBookPerson person_;
  bool allowsActions_ = true;
  bool allowsAdding_ = true;
  std::shared_ptr<Button> addButton_;
};

}  // namespace platform
