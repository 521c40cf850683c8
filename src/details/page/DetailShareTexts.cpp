/*
 * Builds each share text by adding a suffix to the stem and having the format under that key
 * filled with the object's name and then the guide's name.
 */
#include "details/page/DetailShareTexts.h"

#include "data/ShareText.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"

namespace kestroval {

std::string DetailShareTexts::twitterText() const { return shareTextWithAddress(stem, {name, guideName}, address); }
std::string DetailShareTexts::smsText() const { return shareTextWithAddress(stem + "_SMS", {name, guideName}, address); }
std::string DetailShareTexts::emailSubject() const {
  // The subject bypasses shareTextWithAddress since it carries no address.
  return platform::stringWithLocalizedFormat(platform::localizedString(stem + "_EMAIL_SUBJECT"), {name, guideName});
}
std::string DetailShareTexts::emailText() const {
  return shareTextWithAddress(stem + "_EMAIL", {name, guideName}, address, ShareMarkup::HTML);
}

}  // namespace kestroval
