#pragma once
// What the installed-guides screens (phone list and tablet grid) tell the user alike: a guide bundle that
// failed its check after a download, and the question asked before a guide is deleted.
#include <functional>
#include <memory>
#include <string>

namespace platform {
class AlertView;
class AlertViewDelegate;
}  // namespace platform

namespace kestroval {

// Observes "InvalidGuideBundleNotification" (user info "guideProductID", "invalidType"); the handler runs on
// the main thread. Dropping the result stops the observation.
std::shared_ptr<void> observeInvalidGuideBundles(std::function<void(const std::string& productId, int invalidType)> handler);

// Type 1 (a listed file is missing): the guide stays and the user is asked to download it again. Type 2
// (manifest or database missing): the guide was removed. Other types show nothing.
void showInvalidGuideBundleAlert(int invalidType);

// "CONFIRM_DELETE" / "GUIDE_DELETE_CONFIRM" with "NO" (index 0) and "YES" (index 1); not yet shown.
std::shared_ptr<platform::AlertView> makeGuideDeleteConfirmation(std::weak_ptr<platform::AlertViewDelegate> delegate);

}  // namespace kestroval
