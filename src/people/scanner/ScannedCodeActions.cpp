/*
 * Turns a parsed barcode into the action that suits its kind. The vector holds one action or none:
 * the scanner screen acts on exactly one, and goes on scanning with the result shown when there is
 * none.
 */
#include "people/scanner/ScannedCodeActions.h"

#include "people/scanner/AddContactAction.h"
#include "people/scanner/CallAction.h"
#include "people/scanner/EmailAction.h"
#include "people/scanner/OpenUrlAction.h"
#include "people/scanner/SMSAction.h"
#include "people/scanner/ShowMapAction.h"

namespace kestroval {

namespace {

// A card may list several values where the action takes one: {"a", "b"} gives "a", an empty list
// gives "".
std::string firstOrEmpty(const std::vector<std::string>& values) { return values.empty() ? "" : values.front(); }

}  // namespace

std::vector<std::shared_ptr<ResultAction>> ScannedCodeActions::actionsForResult(const platform::ParsedBarcode& r) {
  using platform::BarcodeKind;
  switch (r.kind) {
    case BarcodeKind::URI: return {OpenUrlAction::actionWithURL(r.uri)};
    case BarcodeKind::Tel: return {CallAction::actionWithNumber(r.number)};
    case BarcodeKind::Geo: return {ShowMapAction::actionWithLocation(r.location)};
    case BarcodeKind::EmailAddress: return {EmailAction::actionWithRecipientSubjectBody(r.to, r.subject, r.body)};
    case BarcodeKind::SMS:
      // An empty text becomes no text at all, so the composer's body is not set.
      return {r.body.empty() ? SMSAction::actionWithNumber(r.number) : SMSAction::actionWithNumberBody(r.number, r.body)};
    case BarcodeKind::AddressBook:
      return {AddContactAction::actionWithNamePhoneNumbersEmailUrlAddressNoteOrganizationJobTitle(
          firstOrEmpty(r.names), r.phoneNumbers, firstOrEmpty(r.emails), r.url, firstOrEmpty(r.addresses), r.note,
          r.organization, r.jobTitle)};
    case BarcodeKind::WiFi:
    case BarcodeKind::Text: return {};
  }
  // Reached only by a kind that no case names.
  return {};
}

}  // namespace kestroval
