#pragma once
// The application as the executable composes and launches it, in the test's process: a fresh home, a
// phone (or a tablet), the demo service on its private socket, the one composition function and the delegate's
// launch. A test then drives it as a person would: by the texts on the screen, by points, by links from
// outside and push alerts. Time on the main loop is the manual clock's; waits for the service let real
// time pass and move the manual clock along with it, never faster.
//
//   support::ComposedApplication app;          // a phone; ComposedApplication(Device::Tablet) for a tablet
//   app.launch();
//   ASSERT_TRUE(app.tap("Skip"));
//   ASSERT_TRUE(app.waitForScreen("GuideSelectViewController"));
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/system/LaunchOptions.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

namespace fakeservice {
class FakeService;
}

namespace platform {
class Image;
class NavigationController;
class View;
class Window;
}  // namespace platform

namespace kestroval {
class KestrovalAppDelegate;
class EmbeddedDemoService;
}  // namespace kestroval

namespace support {

class ComposedApplication {
 public:
  enum class Device { Phone, Tablet };
  // How long a wait gives up after, in real seconds.
  static constexpr double kTextWaitSeconds = 5;
  static constexpr double kScreenWaitSeconds = 30;

  // The home, the screen and the demo service; nothing composed or launched yet, so a test may set up
  // the home (an installed guide, a build's resources) or the service first.
  explicit ComposedApplication(Device device = Device::Phone);
  ~ComposedApplication();
  ComposedApplication(const ComposedApplication&) = delete;
  ComposedApplication& operator=(const ComposedApplication&) = delete;

  // ---- before the launch
  // A demo guide installed as a finished download leaves it: Documents/<product identifier>/ with the
  // bundle's files (its first version). False when there is no such demo guide.
  bool installDemoGuide(const std::string& productIdentifier);
  // The demo's files: <folder>/<product identifier>.zip, <product identifier>/, catalog.json.
  static const std::filesystem::path& demoGuidesFolder();
  // From here on the application reads a copy of the shipped resources whose Info.plist carries this
  // product identifier (empty: a multi-guide build) and these "KTFeatures" entries (plist text of the
  // dictionary's entries). A single-guide build's "bundle.zip" is the demo guide's bundle.
  std::filesystem::path useBuild(const std::string& productIdentifier, const std::string& features = "");
  // A tablet's introduction comes as a popup a moment after the first launch, over whatever the test does
  // first, so a tablet's home starts with it already seen; a test about the introduction keeps it due.
  void keepIntroductionDue() { introductionDue_ = true; }

  // Composes the application as the executable does and launches it through the delegate, then makes it
  // active and lets the launch settle.
  void launch(const platform::LaunchOptions& options = {});
  // Taps "Skip" on the phone's introduction when the last launch put it up (a phone's first launch on its
  // home), waiting for it as long as for a screen. True when none was due, or it was shown and skipped.
  bool skipIntroduction();

  // The application quits (as a person closes it), stays closed for closedFor seconds of manual time and
  // starts again on the same home: every shared object is new, only the home's files carry over.
  void quitAndLaunchAgain(double closedFor = 0, const platform::LaunchOptions& options = {});
  // The same, with the home changed while the application is closed (as another program of the person's
  // may change it).
  void quitChangeHomeAndLaunchAgain(const std::function<void()>& whileClosed, double closedFor = 0,
                                    const platform::LaunchOptions& options = {});

  // ---- what the system does
  // A link from another application: handed to the delegate, then the application becomes active.
  // False when the application did not take it.
  bool openLink(const std::string& url);
  // A push notification arriving while the application runs.
  void receivePush(const platform::Value& payload);

  // ---- what a person does (each settles first and after)
  // Taps the middle of a text on the screen, waiting a little for it to show.
  bool tap(const std::string& text);
  // Taps a point of the screen, in points.
  bool tapPoint(double x, double y);
  // Types into the field being edited ("\n" presses return).
  bool type(const std::string& text);

  // ---- what a person sees
  bool shows(const std::string& text) const;
  // The texts on the screen, top to bottom.
  std::vector<std::string> texts() const;
  // The texts as one line each, for failure messages.
  std::string textsForMessage() const;
  bool isShowing(const std::string& screenClassName) const;
  std::vector<std::string> visibleScreens() const;
  bool waitFor(const std::string& text, double seconds = kTextWaitSeconds);
  bool waitForScreen(const std::string& screenClassName, double seconds = kScreenWaitSeconds);
  // Waits until downloads and other requests that show the network indicator have ended.
  bool waitForNetwork(double seconds = kScreenWaitSeconds);
  bool waitUntil(const std::function<bool()>& condition, double seconds = kScreenWaitSeconds);
  // The screen as a picture at its scale (snapshot tests probe its pixels).
  std::shared_ptr<platform::Image> capture() const;

  // ---- time: runs queued work and finishes running transitions; passes manual-clock time
  void settle();
  void passTime(double seconds);
  platform::ManualClock& clock() { return time_.clock(); }

  // ---- the parts
  kestroval::KestrovalAppDelegate& delegate() { return *delegate_; }
  std::shared_ptr<platform::Window> window() const;
  std::shared_ptr<platform::NavigationController> mainStack() const;
  fakeservice::FakeService& service();
  kestroval::EmbeddedDemoService& demoService();
  const std::filesystem::path& home() const { return sandbox_.home(); }
  bool isTablet() const { return device_ == Device::Tablet; }

 private:
  Device device_;
  TempSandbox sandbox_;
  ManualClockFixture time_;
  std::unique_ptr<kestroval::EmbeddedDemoService> service_;
  std::unique_ptr<kestroval::KestrovalAppDelegate> delegate_;
  bool launched_ = false;
  bool introductionDue_ = false;
  bool phoneIntroductionShown_ = false;
  void prepareDevice();
  void useService();
};

}  // namespace support
