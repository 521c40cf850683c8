// Input checks, display names and placeholders of the account screens.
#include "platform/foundation/RegularExpression.h"
#include "service/KTAdditions.h"
#include "service/KTUserUtilities.h"

namespace kestroval {

bool KTUserUtilities::isValidEmail(const std::string& email) {
  static const platform::RegularExpression pattern(
      R"([a-zA-Z0-9\+\.\_\%\-\+]{1,256}\@[a-zA-Z0-9][a-zA-Z0-9\-]{0,64}(\.[a-zA-Z0-9][a-zA-Z0-9\-]{0,25})+)",
      platform::RegularExpression::caseInsensitive);
  return pattern.matchesEntirely(email);
}

bool KTUserUtilities::isValidPassword(const std::string& password) {
  static const platform::RegularExpression pattern(R"(^(?=.*[^a-zA-Z\s])(?=.*[a-zA-Z])(?!.*\s).{8,}$)");
  return pattern.matchesEntirely(password);
}

bool KTUserUtilities::isValidUserName(const std::string& name) {
  const auto first = name.find_first_not_of(" \t");
  return first != std::string::npos;
}

std::string KTUserUtilities::profilePlaceholderForGender(const std::string& gender) {
  return gender == "male" || gender == "not_specified" ? "avatar-male-200" : "avatar-female-200";
}

std::string KTUserUtilities::getFullNameForFirstNameLastName(const std::optional<std::string>& firstName,
                                                             const std::optional<std::string>& lastName) {
  const std::string first = firstName.value_or("");
  const std::string last = lastName.value_or("");
  if (last.empty()) return first;
  if (isKorean(last) || isJapanese(last)) return last + first;
  return first.empty() ? last : first + " " + last;
}

std::string KTUserUtilities::generateGUID() { return UUIDString(); }

}  // namespace kestroval
