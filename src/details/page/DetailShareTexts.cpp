#include "details/page/DetailShareTexts.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"

namespace kestroval {

namespace {

std::string filled(const std::string& key, std::vector<platform::FormatArgument> arguments) {
  return platform::stringWithLocalizedFormat(platform::localizedString(key), arguments);
}

}  // namespace

std::string DetailShareTexts::twitterText() const { return filled(stem, {name, guideName, address}); }
std::string DetailShareTexts::smsText() const { return filled(stem + "_SMS", {name, guideName, address}); }
std::string DetailShareTexts::emailSubject() const { return filled(stem + "_EMAIL_SUBJECT", {name, guideName}); }
std::string DetailShareTexts::emailText() const { return filled(stem + "_EMAIL", {name, guideName, address}); }

}  // namespace kestroval
