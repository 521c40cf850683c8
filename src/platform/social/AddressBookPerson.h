#pragma once
// A person record of the address book stand-in, and its vCard 3.0 text.
#include <string>
#include <utility>
#include <vector>

namespace platform {

inline constexpr const char* kPersonPhoneMainLabel = "MAIN";
inline constexpr const char* kPersonHomeLabel = "HOME";
inline constexpr const char* kPersonHomePageLabel = "HOMEPAGE";

struct AddressBookPerson {
  std::string firstName;
  std::string middleName;
  std::string lastName;
  std::string note;
  std::string organization;
  std::string jobTitle;
  // (label, value) multi-values.
  std::vector<std::pair<std::string, std::string>> phones;
  std::vector<std::pair<std::string, std::string>> emails;
  std::vector<std::pair<std::string, std::string>> urls;
  std::vector<std::pair<std::string, std::string>> streets;

  std::string displayName() const;
  std::string vCardText() const;
};

}  // namespace platform
