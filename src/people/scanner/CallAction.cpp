/*
 * Builds a tel: address from a scanned number and hands it to OpenUrlAction. The number itself is
 * kept unescaped for the title and the confirmation texts.
 */
#include "people/scanner/CallAction.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Text.h"

namespace kestroval {

// The base is initialised before number_, so the address is built before the parameter is moved
// from.
CallAction::CallAction(std::string number) : OpenUrlAction(urlForNumber(number)), number_(std::move(number)) {}

std::shared_ptr<CallAction> CallAction::actionWithNumber(const std::string& number) {
  return std::shared_ptr<CallAction>(new CallAction(number));
}

// For example, "+1 55#2" becomes "tel:+1%2055%232".
std::string CallAction::urlForNumber(const std::string& number) {
  // "+" stays readable; everything that could end the number or start a query is escaped.
  return "tel:" + platform::stringByReplacingOccurrences(platform::percentEncodeUnreserved(number), "%2B", "+");
}

std::string CallAction::title() const {
  return platform::stringWithObjectFormat(platform::localizedString("CALL"), {number_});
}

std::string CallAction::alertMessage() const {
  return platform::stringWithObjectFormat(platform::localizedString("CALL_CONFIRMATION"), {number_});
}

std::string CallAction::alertButtonTitle() const { return platform::localizedString("CALL_CONFIRM_BUTTON"); }

}  // namespace kestroval
