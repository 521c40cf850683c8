#include "exe/ApplicationMain.h"

#include "exe/DesktopURLOpener.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <variant>

#include "accounts/AccountsInstaller.h"
#include "app/AppScreensInstaller.h"
#include "app/AppShellWiring.h"
#include "app/KTAppInfo.h"
#include "app/KestrovalAppDelegate.h"
#include "app/routing/KTRouterInstaller.h"
#include "details/DetailsInstaller.h"
#include "exe/CommandLine.h"
#include "exe/DemoFolders.h"
#include "exe/EmbeddedDemoService.h"
#include "exe/HomeFolder.h"
#include "exe/QuitSignals.h"
#include "exe/StartedClock.h"
#include "exe/TourRunner.h"
#include "platform/system/LocalNotification.h"
#include "platform/system/LocalNotificationDelivery.h"
#include "feeds/FeedsInstaller.h"
#include "platform/maps/PositionSource.h"
#include "platform/maps/TileProvider.h"
#include "platform/media/CameraSettings.h"
#include "platform/media/Capture.h"
#include "platform/media/CameraStill.h"
#include "platform/media/V4L2CameraSource.h"
#include "home/HomeInstaller.h"
#include "library/GuideLibraryInstaller.h"
#include "maps/MapsInstaller.h"
#include "notes/NotesInstaller.h"
#include "people/PeopleInstaller.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/LogFile.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kit/Application.h"
#include "platform/kit/ImagePickerController.h"
#include "platform/kit/Screen.h"
#include "platform/kit/WindowHost.h"
#include "platform/social/MailComposeViewController.h"
#include "platform/social/MessageComposeViewController.h"
#include "schedule/ScheduleInstaller.h"
#include "service/KTServiceSettings.h"
#include "platform/foundation/PrivateFolders.h"

namespace kestroval {

namespace {

constexpr double kDefaultPhoneWindowScale = 1.5;
constexpr double kDefaultTabletWindowScale = 1;
constexpr std::size_t kLogFileBytes = std::size_t{1} << 20;

int refuse(int status, const std::string& why) {
  std::cerr << "kestroval: " << why << std::endl;
  return status;
}

}  // namespace

const std::vector<ApplicationMain::Installer>& ApplicationMain::installers() {
  static const std::vector<Installer> parts = {
      {"installAppScreens", &installAppScreens},     {"installAppShellWiring", &installAppShellWiring},
      {"installRouter", &installRouter},             {"installGuideLibrary", &installGuideLibrary},
      {"installHome", &installHome},                 {"installSchedule", &installSchedule},
      {"installNotes", &installNotes},
      {"installAccounts", &installAccounts},
      {"installMaps", &installMaps},
      {"installPeople", &installPeople},
      {"installFeeds", &installFeeds},
      {"installDetails", &installDetails},
  };
  return parts;
}

void ApplicationMain::composeApplication() {
  for (const auto& installer : installers()) installer.install();
}

void ApplicationMain::launchApplication(KestrovalAppDelegate& delegate, const platform::LaunchOptions& options) {
  composeApplication();
  // Reminders outlive the process in the home.
  platform::LocalNotificationScheduler::sharedScheduler().setStoreFile(platform::Sandbox::library() /
                                                                      "LocalNotifications.json");
  auto& application = platform::Application::sharedApplication();
  delegate.applicationDidFinishLaunchingWithOptions(application, options);
  application.setApplicationState(platform::ApplicationState::Active);
  delegate.applicationDidBecomeActive(application);
  // The desktop shows a reminder at its time as the alert of a running application; one that came due
  // while the application was closed is shown now, once.
  platform::LocalNotificationDelivery::start([&delegate](const platform::LocalNotification& notification) {
    delegate.applicationDidReceiveLocalNotification(platform::Application::sharedApplication(), notification);
  });
}

void ApplicationMain::endApplication(KestrovalAppDelegate& delegate) {
  platform::LocalNotificationDelivery::stop();
  delegate.applicationWillTerminate(platform::Application::sharedApplication());
}

bool ApplicationMain::openLinkFromOutside(KestrovalAppDelegate& delegate, const std::string& link) {
  auto& application = platform::Application::sharedApplication();
  if (!delegate.applicationOpenURLSourceApplicationAnnotation(application, link, "")) return false;
  delegate.applicationDidBecomeActive(application);
  return true;
}

bool ApplicationMain::prepareDesktop(const CommandLine& line, EmbeddedDemoService& demo, DemoFolders& folders,
                                     std::string* error) {
  // The folders a first run writes for the camera and the picture library are written while the window
  // draws; their addresses are set now.
  std::optional<std::filesystem::path> cameraFrames;
  if (line.camera) {
    platform::CameraSettings::setSource(*line.camera);
  } else if (platform::V4L2CameraSource::devicePaths().empty()) {
    // No camera on this machine: the scanner reads the demo frames.
    cameraFrames = platform::Sandbox::caches() / "demo-camera";
    platform::CameraSettings::setSource(cameraFrames->string());
  }
  platform::CameraStill::installForImagePicker();
  if (line.serviceURL) {
    KTServiceSettings::setServiceBaseURL(*line.serviceURL);
    KTServiceSettings::setMediaBaseURL(*line.mediaURL);
  } else {
    demo.keepPeopleIn(platform::Sandbox::library() / "DemoService");
    if (!demo.start(platform::Sandbox::caches() / "demo-service", error)) return false;
    KTServiceSettings::setServiceBaseURL(demo.serviceURL());
    KTServiceSettings::setMediaBaseURL(demo.mediaURL());
    platform::TileProvider::setSharedTemplate(demo.tileAddressTemplate());
  }
  if (line.location) platform::PositionSource::sharedSource().setPosition(*line.location);

  // The desktop stands in for a device with a mail account and text messaging: their composers open
  // (and send nothing).
  platform::MailComposeViewController::setCanSendMail(true);
  platform::MessageComposeViewController::setCanSendText(true);
  DesktopURLOpener::install(!line.headless);
  auto pictures = line.pictures.value_or(platform::Sandbox::caches() / "demo-pictures");
  if (!line.pictures && !platform::PrivateFolders::make(pictures)) {
    if (error) *error = "cannot write the demo pictures into " + pictures.string();
    return false;
  }
  platform::ImagePickerController::setPhotoLibraryFolder(pictures);
  folders.start(cameraFrames, line.pictures ? std::nullopt : std::optional<std::filesystem::path>(pictures));
  return true;
}

int ApplicationMain::run(const std::vector<std::string>& arguments) {
  std::string error;
  auto line = CommandLine::parse(arguments, &error);
  if (!line) return refuse(2, error);
  if (line->help) {
    std::cout << CommandLine::usage();
    return 0;
  }
  std::optional<std::vector<TourStep>> tour;
  if (line->headless && !(tour = TourScript::read(*line->tour, &error))) return refuse(2, error);

  // A headless run quits in order on SIGINT and SIGTERM, as the window does (SDL turns them into its quit).
  if (line->headless) QuitSignals::catchThem();

  auto home = line->home.value_or(platform::Sandbox::defaultHome());
  // Held until the run ends: a second run on this home is refused before it changes anything in it.
  auto claimedHome = HomeFolder::claim(home);
  if (const auto* problem = std::get_if<std::string>(&claimedHome)) return refuse(1, *problem);

  if (line->tablet) {
    platform::Screen::useTablet();
  } else {
    platform::Screen::usePhone();
  }
  platform::RunLoop::makeCurrentThreadMain();
  std::unique_ptr<platform::WindowHost> window;
  if (!line->headless) {
    double scale = line->scale.value_or(line->tablet ? kDefaultTabletWindowScale : kDefaultPhoneWindowScale);
    window = platform::WindowHost::open(KTAppInfo::productName().value_or("Kestroval"), scale, &error);
    if (!window) return refuse(1, error + "; without a display, run with --headless --tour FILE --out DIR");
  }

  platform::Sandbox::setHome(home);
  // The log a person can send after a fault: a megabyte at most, and the one before it.
  platform::LogFile::setFile(platform::Sandbox::library() / "Logs" / "kestroval.log", kLogFileBytes);
  EmbeddedDemoService demo;
  DemoFolders folders;
  if (!prepareDesktop(*line, demo, folders, &error)) return refuse(1, error);

  // The application's time starts where the run asks, from its launch on (the demo's guides and reminders
  // are met at their dates).
  if (line->clockStart) platform::Clock::install(std::make_shared<StartedClock>(*line->clockStart));
  auto& application = platform::Application::sharedApplication();
  // Made before the delegate, so ended after it: a scanner still open as the application ends has its
  // camera stopped, and the process waits for the camera thread, before anything the frames read ends.
  struct CameraThreadWaited {
    ~CameraThreadWaited() { platform::Capture::stopEveryCaptureAndWait(); }
  } cameraThreadWaited;
  KestrovalAppDelegate delegate;
  launchApplication(delegate);

  int status = 0;
  if (window) {
    window->setCloseHandler([&] { endApplication(delegate); });
    window->run();
  } else {
    // A tour's steps wait seconds for a screen, not for a first run's demo camera and pictures being
    // written. The demo guides are not waited for: the catalog is listed at once, and whatever needs
    // their files waits for its reply, as a person's tap does.
    folders.wait();
    TourRunner runner(
        *line->out, [&](const std::string& link) { return openLinkFromOutside(delegate, link); },
        [&](const platform::Value& payload) { delegate.applicationDidReceiveRemoteNotification(application, payload); });
    // A tour a signal stopped ends with the status a shell gives to that signal.
    if (auto failure = runner.run(*tour)) status = refuse(QuitSignals::received() ? 128 + QuitSignals::received() : 1, *failure);
    endApplication(delegate);
  }
  demo.stop();
  return status;
}

}  // namespace kestroval
