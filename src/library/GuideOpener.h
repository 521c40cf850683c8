#pragma once
// The road from a tapped guide to its open home, shared by the phone's list and the tablet's grid: the
// application must be new enough for the guide, its folder must hold its manifest and database (else the
// updater rebuilds it and opens it afterwards), then a "LOADING" overlay runs the guide load on a worker
// thread. Once the overlay has hidden and the guide is open, the screen's home is shown; a load that throws
// or leaves no guide open shows an alert and shows no home. A guide whose database the load kept aside
// has no database in its folder any more, so its next tap fetches its bundle again.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/kit/ProgressOverlay.h"

namespace platform {
class NavigationController;
class View;
class ViewController;
}  // namespace platform

namespace kestroval {

class GuideSummary;

class GuideOpener : public platform::ProgressOverlayDelegate, public std::enable_shared_from_this<GuideOpener> {
 public:
  static constexpr double kFlipDuration = 0.7;

  // showHome runs on the main thread once the guide is open.
  static std::shared_ptr<GuideOpener> create(std::function<void()> showHome);
  ~GuideOpener() override;

  // Runs the gates and starts the load under an overlay over host; false when a gate stopped the opening
  // or a load already runs. The bundle rebuild takes the screen's catalog container, made and kept in
  // storeNavigationController when the screen has none yet.
  bool openGuideOverView(const std::shared_ptr<GuideSummary>& guide, const std::shared_ptr<platform::View>& host,
                         std::shared_ptr<platform::ViewController>& storeNavigationController);
  std::shared_ptr<platform::ProgressOverlay> overlay() const { return overlay_; }
  void hudWasHidden(platform::ProgressOverlay& overlay) override;

  // Runs push inside a 0.7 s flip-from-right of the view (at once without a view); when the flip has
  // finished and a guide is open, the guide's updater and message poller start.
  static void pushHomeInsideFlip(const std::shared_ptr<platform::View>& flipped, std::function<void()> push);
  // What a guide opened and shown starts, whichever way it was opened (from the list, by a link): its
  // update checker and, when its menu has inboxes, its message poller. Nothing while no guide is open.
  static void startOpenGuidesUpdaters();
  // What showing the installed guides again does: the bar's download strip and the guide's theme are
  // reset, every updater stops and the guide closes.
  static void closeOpenGuide(const std::shared_ptr<platform::NavigationController>& nav);
  // Tells the person that the guide just tried did not open (on the main thread): a guide whose data could
  // not be read is to be downloaded again, from the guide list, or with the application itself in a
  // single-guide build; any other failure is to be tried again.
  static void showLoadFailure();
  // The title and the sentence that alert tells.
  static std::string loadFailureTitle();
  static std::string loadFailureMessage();
  // The open guide's own database when another program holds it (a statement found it so after the
  // opening); empty while no guide is open or its database is free.
  static std::string heldDatabaseOfOpenGuide();
  // Whether a guide's opening runs on its worker: the guide it opens is not closed under it.
  static bool anOpeningRuns();

 private:
  explicit GuideOpener(std::function<void()> showHome) : showHome_(std::move(showHome)) {}
  void startLoadingGuide(const std::shared_ptr<GuideSummary>& guide, const std::shared_ptr<platform::View>& host);

  std::function<void()> showHome_;
  std::shared_ptr<platform::ProgressOverlay> overlay_;
  // Set by the load worker, read on the main thread once the overlay has hidden.
  std::shared_ptr<std::atomic<bool>> loadFailed_;
};

}  // namespace kestroval
