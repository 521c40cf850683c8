/*
 * Connects the bundle check's notification to the screens and builds the alerts they show. The
 * observer reduces the loosely typed user info to an id and a type number, and a screen's handler
 * can pass that number to showInvalidGuideBundleAlert.
 */
#include "library/GuideLibraryAlerts.h"

#include "data/GuideSummary.h"
#include "library/MainThreadObserver.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/AlertView.h"

namespace kestroval {

std::shared_ptr<void> observeInvalidGuideBundles(std::function<void(const std::string& productId, int invalidType)> handler) {
  // The bundle check runs where the download ends; the screens answer on the main thread.
  return observeOnMainThread(kGuideSummaryInvalidGuideBundleNotification, [handler](const platform::Notification& note) {
    // value() throws on JSON that is not an object, so is_object is tested first. A missing or
    // wrongly typed entry becomes empty text or 0, and the handler still runs: an invalidType of
    // "2" sent as text arrives as 0, for which no alert is shown.
    const auto& info = note.userInfo();
    const std::string productId = info.is_object() && info.value("guideProductID", platform::Value()).is_string()
                                      ? info["guideProductID"].get<std::string>()
                                      : std::string();
    const int type = info.is_object() && info.value("invalidType", platform::Value()).is_number_integer()
                         ? info["invalidType"].get<int>()
                         : 0;
    handler(productId, type);
  });
}

void showInvalidGuideBundleAlert(int invalidType) {
  if (invalidType == 1) {
    platform::AlertView::create(platform::localizedString("GUIDE_BUNDLE_WARNING"),
                                platform::localizedString("REDOWNLOAD_GUIDE"), {}, platform::localizedString("OK"))
        ->show();
  } else if (invalidType == 2) {
    platform::AlertView::create(platform::localizedString("INVALID_GUIDE_BUNDLE"), platform::localizedString("TRY_AGAIN"),
                                {}, platform::localizedString("OK"))
        ->show();
  }
}

// The delegate is passed as a weak pointer, so the caller must keep it alive until the question is
// answered.
std::shared_ptr<platform::AlertView> makeGuideDeleteConfirmation(std::weak_ptr<platform::AlertViewDelegate> delegate) {
  return platform::AlertView::create(platform::localizedString("CONFIRM_DELETE"),
                                     platform::localizedString("GUIDE_DELETE_CONFIRM"), std::move(delegate),
                                     platform::localizedString("NO"), {platform::localizedString("YES")});
}

}  // namespace kestroval
