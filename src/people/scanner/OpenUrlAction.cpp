/*
 * Sends a scanned address to the application's router or to the system, and logs and drops what
 * belongs to neither. The choice is made in openURL alone, which runs at once when no confirmation
 * is wanted and otherwise from the alert's callback. The controller has to be kept before either
 * path, because the reports go to the delegate stored there. The direct path reports an end
 * without completion, the alert path a completion.
 */
#include "people/scanner/OpenUrlAction.h"

#include <algorithm>

#include "app/routing/KTURL.h"
#include "app/routing/KTURLManager.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Text.h"
#include "platform/kit/Application.h"

namespace kestroval {

std::shared_ptr<OpenUrlAction> OpenUrlAction::actionWithURL(const std::string& url) {
  return std::shared_ptr<OpenUrlAction>(new OpenUrlAction(url));
}

std::string OpenUrlAction::title() const {
  return platform::stringWithObjectFormat(platform::localizedString("OPEN_URL"), {url_});
}

std::string OpenUrlAction::alertMessage() const {
  return platform::stringWithObjectFormat(platform::localizedString("CONFIRM_OPEN_URL"), {url_});
}

std::string OpenUrlAction::alertButtonTitle() const { return platform::localizedString("OPEN_BUTTON"); }

void OpenUrlAction::performActionWithControllerShouldConfirm(const std::shared_ptr<platform::ViewController>& controller,
                                                             bool shouldConfirm) {
  keepController(controller);
  if (!shouldConfirm) {
    // Holds the action until the report is made, even if launching the address makes its owner let
    // go.
    auto keep = shared_from_this();
    openURL();
    // Reported for a refused address too, so the controller hears back either way.
    reportEndWithoutCompletion();
    return;
  }
  // shared_from_this yields a ResultAction pointer; the cast gives one that can serve as the
  // alert's delegate.
  auto self = std::dynamic_pointer_cast<OpenUrlAction>(shared_from_this());
  platform::AlertView::create("", alertMessage(), self, platform::localizedString("CANCEL"), {alertButtonTitle()})->show();
}

void OpenUrlAction::alertViewClickedButtonAtIndex(platform::AlertView&, int index) {
  auto keep = shared_from_this();  // the delegate may let go of the action when it completes
  if (index != 0) openURL();  // 0 is the cancel button
  reportCompletion();
}

bool OpenUrlAction::openURL() {
  auto url = KTURL::URLWithString(url_);
  if (!url) {
    KT_LOG("OpenUrlAction: not an address");
    return false;
  }
  if (KTURLManager::isKestrovalURL(*url)) {
    KTURLManager::sharedManager().launchUrl(url);
    return true;
  }
  // A scanned code is outside input: only the schemes meant to leave the application do.
  const auto& allowed = KTURLManager::externalSchemes();
  // The scheme is lowered before the lookup, so "HTTPS" matches an "https" entry; the list itself
  // has to stay in lower case.
  if (std::find(allowed.begin(), allowed.end(), platform::lowercaseString(url->scheme())) == allowed.end()) {
    KT_LOG("OpenUrlAction: a scanned address of scheme \"" + url->scheme() + "\" is not opened");
    return false;
  }
  platform::Application::sharedApplication().openURL(url_);
  return true;
}

}  // namespace kestroval
