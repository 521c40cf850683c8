/*
 * Runs the whole application inside a test process against an embedded demo service. Construction
 * prepares the simulated device, starts the service, points the service settings at it and makes a
 * delegate, which launch() then starts. Taps, typing, links and pushes call settle() before and
 * after they act, while waits go through waitUntil(), which moves real and manual time together. A
 * relaunch replaces the delegate and the shared state but keeps the service, the home and the
 * running time.
 */
#include "support/composed/ComposedApplication.h"

#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "app/KTAppManager.h"
#include "demo-guides/DemoBuilds.h"
#include "app/KestrovalAppDelegate.h"
#include "exe/ApplicationMain.h"
#include "exe/EmbeddedDemoService.h"
#include "exe/VisibleScreens.h"
#include "fake-service/FakeService.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/KeyInput.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ScreenCapture.h"
#include "platform/media/Capture.h"
#include "platform/kit/ScreenText.h"
#include "platform/kit/Touches.h"
#include "platform/kit/View.h"
#include "platform/kit/Window.h"
#include "platform/system/Reachability.h"
#include "support/FreshSharedState.h"
#include "ui/TutorialViewController.h"
#include "service/KTServiceSettings.h"

namespace support {

namespace {

// How far the manual clock moves at most per look while a transition keeps touches away, and how many
// looks a transition may take before it counts as stuck.
constexpr double kTransitionStep = 0.05;
constexpr int kTransitionSteps = 400;
// One look while waiting: this much real time for posted work, then as much manual time.
constexpr double kWaitSlice = 0.01;

// The demo guides are written once per test process, outside every case's home, and served from there.
struct DemoGuidesFolder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("kestroval-composed-demo-" + std::to_string(::getpid()));
  ~DemoGuidesFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

platform::Application& application() { return platform::Application::sharedApplication(); }

}  // namespace

// The sandbox member has already set the home when this body runs. A service that fails to start
// is reported as a std::runtime_error carrying its message, so the test gets no object to work
// with.
ComposedApplication::ComposedApplication(Device device)
    : device_(device), service_(std::make_unique<kestroval::EmbeddedDemoService>()) {
  prepareDevice();
  std::string error;
  if (!service_->start(demoGuidesFolder(), &error)) throw std::runtime_error(error);
  // A test's waits are for screens, not for the demo guides being written.
  service_->waitUntilServing();
  useService();
  delegate_ = std::make_unique<kestroval::KestrovalAppDelegate>();
}

void ComposedApplication::prepareDevice() {
  if (device_ == Device::Tablet) {
    platform::Screen::useTablet();
  } else {
    platform::Screen::usePhone();
  }
  application().resetForTesting();
  platform::View::clearRecordedAnimations();
  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::ReachableViaWiFi);
}

void ComposedApplication::useService() {
  kestroval::KTServiceSettings::setServiceBaseURL(service_->serviceURL());
  kestroval::KTServiceSettings::setMediaBaseURL(service_->mediaURL());
}

void ComposedApplication::quitAndLaunchAgain(double closedFor, const platform::LaunchOptions& options) {
  quitChangeHomeAndLaunchAgain(nullptr, closedFor, options);
}

// Ends the old application before whileClosed touches the home, then sets up again what a launch
// relies on: home, resources, clock, device, service routes and addresses. It also works before a
// first launch, when there is nothing to end.
void ComposedApplication::quitChangeHomeAndLaunchAgain(const std::function<void()>& whileClosed, double closedFor,
                                                      const platform::LaunchOptions& options) {
  settle();
  if (launched_) kestroval::ApplicationMain::endApplication(*delegate_);
  launched_ = false;
  delegate_.reset();
  // No delegate exists at this point, so the callback must not call delegate(), window() or
  // receivePush().
  if (whileClosed) whileClosed();
  // Read before the reset and set again after it, so time carries on: closed at 1000 with
  // closedFor 60, the application comes back at 1060.
  const double now = clock().now() + closedFor;
  const auto resources = platform::Sandbox::resources();
  resetSharedState();
  platform::Sandbox::setHome(home());
  platform::Sandbox::setResources(resources);
  clock().set(now);
  prepareDevice();
  // The reset dropped the routes that the service's start made; the first launch uses that start's own.
  service_->routeHostsToSocket();
  useService();
  delegate_ = std::make_unique<kestroval::KestrovalAppDelegate>();
  launch(options);
}

// The application ends while its delegate and service still exist, and the service stops once the
// delegate is gone. Members are destroyed after this body in reverse order of declaration, so the
// sandbox's folder outlasts the clock fixture.
ComposedApplication::~ComposedApplication() {
  if (launched_) kestroval::ApplicationMain::endApplication(*delegate_);
  platform::RunLoop::main().reset();
  delegate_.reset();
  service_->stop();
  platform::Reachability::setSimulatedStatus(std::nullopt);
  application().resetForTesting();
  platform::View::clearRecordedAnimations();
  platform::Screen::usePhone();
  platform::Sandbox::setResources({});
  platform::Capture::waitForCameraThread();
}

// The static is made on first use and lives until the process exits, when its destructor removes
// the folder.
const std::filesystem::path& ComposedApplication::demoGuidesFolder() {
  static DemoGuidesFolder folder;
  return folder.path;
}

bool ComposedApplication::installDemoGuide(const std::string& productIdentifier) {
  auto source = demoGuidesFolder() / productIdentifier;
  std::error_code ec;
  // An empty identifier would make the source the demo folder itself and copy everything in it, so
  // it is refused here.
  if (productIdentifier.empty() || !std::filesystem::is_directory(source, ec)) return false;
  // Existing files are not overwritten but set the error, so installing the same guide twice
  // returns false.
  std::filesystem::copy(source, platform::Sandbox::documents() / productIdentifier,
                        std::filesystem::copy_options::recursive, ec);
  return !ec;
}

// Builds the new resources from the ones in use and puts them inside the home; a relaunch goes on
// using them. An identifier "x" gives the folder "build-x" and the bundle "x.zip", while an empty
// one leaves the bundle path empty.
std::filesystem::path ComposedApplication::useBuild(const std::string& productIdentifier, const std::string& features) {
  auto resources = home() / ("build-" + productIdentifier);
  std::filesystem::path bundle;
  if (!productIdentifier.empty()) bundle = demoGuidesFolder() / (productIdentifier + ".zip");
  demoguides::writeBuildResources(platform::Sandbox::resources(), resources, productIdentifier, features, bundle);
  platform::Sandbox::setResources(resources);
  return resources;
}

// The tablet's marker is written before the delegate runs, so keepIntroductionDue() has to be
// called earlier. Each launch works out the phone's flag anew from the stored defaults.
void ComposedApplication::launch(const platform::LaunchOptions& options) {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  if (device_ == Device::Tablet && !introductionDue_) {
    defaults.setObjectForKey(platform::Value("true"), "appFirstLaunch");
    defaults.synchronize();
  }
  // Known before the launch, so that a test waits for the introduction when it is coming, and only then.
  phoneIntroductionShown_ = device_ == Device::Phone && defaults.objectForKey("appFirstLaunch").is_null() &&
                            kestroval::TutorialViewController::shouldLaunch();
  kestroval::ApplicationMain::launchApplication(*delegate_, options);
  launched_ = true;
  settle();
}

// The flag is cleared once "Skip" shows, so a second call returns true without tapping. If the
// text does not show in time, the flag stays set and a later call waits again.
bool ComposedApplication::skipIntroduction() {
  if (!phoneIntroductionShown_) return true;
  if (!waitFor("Skip", kScreenWaitSeconds)) return false;
  phoneIntroductionShown_ = false;
  return tap("Skip");
}

bool ComposedApplication::openLink(const std::string& url) {
  settle();
  bool taken = kestroval::ApplicationMain::openLinkFromOutside(*delegate_, url);
  settle();
  return taken;
}

void ComposedApplication::receivePush(const platform::Value& payload) {
  settle();
  delegate_->applicationDidReceiveRemoteNotification(application(), payload);
  settle();
}

// The condition keeps the text it found, so the tap goes where the last look saw it. The middle is
// that of the visible part: x 100 to 140 and y 200 to 220 give a tap at (120, 210).
bool ComposedApplication::tap(const std::string& text) {
  settle();
  std::optional<platform::VisibleText> shown;
  if (!waitUntil([&] { return (shown = platform::ScreenText::find(text)).has_value(); }, kTextWaitSeconds)) return false;
  platform::Touches::tap(*shown->window, {shown->visibleFrame.midX(), shown->visibleFrame.midY()});
  settle();
  return true;
}

// The tap needs the point in the window's own coordinates, which windowAt() fills in. Returns
// false when no window is found there.
bool ComposedApplication::tapPoint(double x, double y) {
  settle();
  platform::Point local;
  auto window = platform::Touches::windowAt({x, y}, &local);
  if (!window) return false;
  platform::Touches::tap(*window, local);
  settle();
  return true;
}

// Splits at line breaks: "ab\ncd" types "ab", presses return, settles and types "cd". After a
// trailing break start equals the text's size, which substr still accepts, and the empty last
// piece ends the loop. A refused piece or return key gives false at once, with earlier pieces
// already typed.
bool ComposedApplication::type(const std::string& text) {
  settle();
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!piece.empty() && !platform::KeyInput::typeText(piece)) return false;
    if (end == std::string::npos) break;
    if (!platform::KeyInput::pressReturnKey()) return false;
    settle();
    start = end + 1;
  }
  settle();
  return true;
}

bool ComposedApplication::shows(const std::string& text) const { return platform::ScreenText::find(text).has_value(); }

std::vector<std::string> ComposedApplication::texts() const {
  std::vector<std::string> texts;
  for (const auto& shown : platform::ScreenText::visibleTexts()) texts.push_back(shown.text);
  return texts;
}

std::string ComposedApplication::textsForMessage() const {
  std::string joined;
  for (const auto& text : texts()) joined += "\n  " + text;
  joined += "\n  (screens:";
  for (const auto& name : visibleScreens()) joined += " " + name;
  return joined + ")";
}

bool ComposedApplication::isShowing(const std::string& screenClassName) const {
  return kestroval::VisibleScreens::isShowing(screenClassName);
}

std::vector<std::string> ComposedApplication::visibleScreens() const { return kestroval::VisibleScreens::names(); }

bool ComposedApplication::waitFor(const std::string& text, double seconds) {
  return waitUntil([&] { return shows(text); }, seconds);
}

bool ComposedApplication::waitForScreen(const std::string& screenClassName, double seconds) {
  return waitUntil([&] { return isShowing(screenClassName); }, seconds);
}

// Returns true at once when no indicator is up after queued work has run, so start the request
// before calling this.
bool ComposedApplication::waitForNetwork(double seconds) {
  return waitUntil([] { return !application().isNetworkActivityIndicatorVisible(); }, seconds);
}

// The limit is real time. The condition is checked before the deadline, so even zero seconds gives
// it one look. It can be called many times, so it should not depend on being called once. Each
// round adds 0.01 seconds of manual time, which makes about 5 seconds at most for a 5 second wait.
bool ComposedApplication::waitUntil(const std::function<bool()>& condition, double seconds) {
  auto& loop = platform::RunLoop::main();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    loop.runUntilIdle();
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Replies arrive in real time; timers (transitions, retries) fire on the manual clock, kept behind it.
    if (loop.runUntil(condition, kWaitSlice)) return true;
    loop.runFor(kWaitSlice);
  }
}

std::shared_ptr<platform::Image> ComposedApplication::capture() const { return platform::ScreenCapture::capture(); }

// Every call moves manual time: up to 400 steps of 0.05, or 20 seconds, while touches are kept
// away, then 0.5 seconds more in any case. A successful tap settles twice, so at least 1 second
// passes and timers due within it fire.
void ComposedApplication::settle() {
  auto& loop = platform::RunLoop::main();
  loop.runUntilIdle();
  for (int step = 0; step < kTransitionSteps && application().isIgnoringInteractionEvents(); ++step) {
    loop.runFor(kTransitionStep);
  }
  // Animations that do not block touches end too, so what is on the screen is where it comes to rest.
  loop.runFor(kTransitionStep * 10);
}

void ComposedApplication::passTime(double seconds) { platform::RunLoop::main().runFor(seconds); }

std::shared_ptr<platform::Window> ComposedApplication::window() const { return delegate_->window(); }

std::shared_ptr<platform::NavigationController> ComposedApplication::mainStack() const {
  return kestroval::KTAppManager::sharedManager().navigationController();
}

fakeservice::FakeService& ComposedApplication::service() { return service_->service(); }

kestroval::EmbeddedDemoService& ComposedApplication::demoService() { return *service_; }

}  // namespace support
