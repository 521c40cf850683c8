/*
 * Joins a running service, the app's shared managers and the photo screens into one base for the
 * photo tests. The constructor starts the service and points the app at it before it installs the
 * screens; the destructor clears the picture settings and turns the app away from the service
 * before stopping it. In between, a case opens the guide, makes an album if pictures have to
 * arrive, and shows a screen. Answers come over real sockets, so until waits for what depends on
 * them, while settle just runs the main loop for a given time.
 */
#pragma once
// The phone main stack of the home tests with the photo screens registered, the guide "expo" (id 7)
// logging its events under a build with analytics, the fake service on 127.0.0.1 answering the photo
// calls, a picture library folder and, when a case asks, a camera. Albums are made of pictures the fake
// service serves at the sizes a case gives.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/KTAppManager.h"
#include "fake-service/FakePhotoRoutes.h"
#include "fake-service/FakeService.h"
#include "feeds/PhotosInstaller.h"
#include "feeds/photos/AlbumViewController.h"
#include "feeds/photos/PhotoCaptionViewController.h"
#include "feeds/photos/PhotoViewController.h"
#include "feeds/photos/PhotoZoomView.h"
#include "home/HomeFixture.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ActionSheet.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "platform/kit/ImagePickerController.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/RemoteImageLoader.h"
#include "platform/system/AnalyticsTracker.h"
#include "support/ServiceAddress.h"
#include "ui/KTObjectLink.h"

namespace photostest {

// The share addresses begin with this host; a case that needs other settings applies them after
// the constructor has run.
inline const char* kPhotosAnalyticsBuild = "<key>KTAnalyticsToken</key><string>0123456789abcdef0123456789abcdef</string>"
                                           "<key>KTMobileSiteHost</key><string>m.kestroval.example</string>";

using MenuRecordingDrawer = apptest::MenuRecordingDrawer;

class PhotosFixture : public hometest::HomeFixture {
 protected:
  PhotosFixture() {
    // EXPECT and not ASSERT, because GoogleTest's fatal assertions return from the function and
    // cannot be used in a constructor.
    EXPECT_TRUE(fake.start());
    support::useServiceAt(fake.baseURL());
    kestroval::installPhotos();
    kestroval::KTAppManager::sharedManager().setNavigationController(main);
    kestroval::KTAppManager::sharedManager().setWindow(window);
    useBuildSettings(kPhotosAnalyticsBuild);
    // The shell is shared and can outlive this fixture, so the lambda holds its own reference to
    // the drawer and not a pointer to the fixture.
    auto d = menuDrawer;
    kestroval::KTScreenShell::shared().contextDrawer = [d] { return d; };
    pictures = sandbox.home() / "Pictures";
    std::filesystem::create_directories(pictures);
    platform::ImagePickerController::setPhotoLibraryFolder(pictures);
  }
  ~PhotosFixture() override {
    // The library folder and the camera are static settings that would carry over into the next
    // test. The camera is reset here even though a case, not the constructor, sets it.
    platform::ImagePickerController::setPhotoLibraryFolder(std::nullopt);
    platform::ImagePickerController::setCameraCapture({});
    support::stopUsingService();
    fake.stop();
  }

  void openGuideLogging(bool logging = true) {
    builder.option("shouldLogEvents", logging ? "1" : "0");
    openGuide();
  }

  // A picture of one colour, as PNG bytes.
  static std::string pictureBytes(int width, int height, uint32_t argb = 0xFF3366AA) {
    // The cast comes before the multiplication, so the number of pixels is computed as size_t and
    // not as int.
    platform::Image picture(width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, argb));
    auto png = picture.pngData();
    return std::string(png.begin(), png.end());
  }
  // An album of `count` photos of the given picture size (ids 1 to count), served by the fake service.
  platform::Value makeAlbum(int count, int width = 64, int height = 48, int album = 1) {
    // The records carry relative addresses, and both files of a photo are registered under its id.
    // Odd ids have a caption and even ones null, so two photos cover both cases. The default album
    // 1 matches the albumId that showViewer passes.
    platform::Value photos = platform::Value::array();
    for (int id = 1; id <= count; ++id) {
      const std::string name = "p" + std::to_string(id);
      fakeservice::addPhotoFile(fake, name + ".png", pictureBytes(width, height));
      fakeservice::addPhotoFile(fake, name + "_t.png", pictureBytes(16, 12));
      photos.push_back({{"id", id},
                        {"url", "media/photos/" + name + ".png"},
                        {"thumbnail", "media/photos/" + name + "_t.png"},
                        {"caption", id % 2 ? platform::Value("Photo " + std::to_string(id)) : platform::Value()}});
    }
    fakeservice::setPhotoAlbum(fake, "expo", album, photos);
    return photos;
  }
  // The records as the service answers them (absolute addresses).
  kestroval::PhotoList albumAsServed(int count) {
    // Builds the list and registers nothing: a picture arrives if makeAlbum has served its id, and
    // a count above makeAlbum's gives photos that fail to load. The parts are joined without a
    // slash, so baseURL() has to end in one.
    platform::Value photos = platform::Value::array();
    for (int id = 1; id <= count; ++id) {
      const std::string name = "p" + std::to_string(id);
      photos.push_back({{"id", id},
                        {"url", fake.baseURL() + "media/photos/" + name + ".png"},
                        {"thumbnail", fake.baseURL() + "media/photos/" + name + "_t.png"},
                        {"caption", id % 2 ? platform::Value("Photo " + std::to_string(id)) : platform::Value()}});
    }
    return std::make_shared<platform::Value>(photos);
  }

  std::shared_ptr<kestroval::AlbumViewController> showAlbum(const kestroval::KTParameters& parameters) {
    auto album = kestroval::AlbumViewController::create();
    album->setupWithParameters(parameters);
    main->pushViewControllerAnimated(album, false);
    window->layoutIfNeeded();
    return album;
  }
  std::shared_ptr<kestroval::PhotoViewController> showViewer(kestroval::PhotoList photos, int64_t index,
                                                             const kestroval::KTParameters& parameters = {{"albumId", "1"}}) {
    auto viewer = kestroval::PhotoViewController::createWithImageDataStartingIndex(std::move(photos), index);
    viewer->setupWithParameters(parameters);
    main->pushViewControllerAnimated(viewer, false);
    // Lays the pages out at once. Nothing here waits for a download, so a test can look at the
    // viewer before its photo has arrived.
    window->layoutIfNeeded();
    return viewer;
  }

  template <class Screen>
  std::shared_ptr<Screen> top() const {
    return std::dynamic_pointer_cast<Screen>(main->topViewController());
  }
  // Real sockets: the main loop runs in real time until the condition holds.
  static bool until(const std::function<bool()>& condition, double seconds = 10) {
    return support::runMainLoopUntil(condition, seconds);
  }
  static void settle(double seconds = 1) { support::runMainLoopFor(seconds); }

  static std::vector<platform::TrackedEvent> eventsNamed(const std::string& name) {
    std::vector<platform::TrackedEvent> found;
    for (const auto& event : platform::AnalyticsTracker::sharedTracker().trackedEvents())
      if (event.name == name) found.push_back(event);
    return found;
  }
  static std::shared_ptr<platform::AlertView> alert() { return platform::AlertView::visibleAlertView(); }
  // An empty text stands for no alert, so a title can be compared without a null check; alert()
  // itself may be null.
  static std::string alertTitle() {
    auto shown = alert();
    return shown ? shown->title() : "";
  }
  static std::shared_ptr<platform::ActionSheet> sheet() {
    const auto& shown = platform::Application::sharedApplication().visibleAlerts();
    // Searched from the back, so the last sheet in the list wins; the cast passes over alerts of
    // other kinds.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
      if (auto s = std::dynamic_pointer_cast<platform::ActionSheet>(*it)) return s;
    return nullptr;
  }
  size_t requestsTo(const std::string& method, const std::string& path) const { return fake.requestsTo(method, path).size(); }

  fakeservice::FakeService fake;
  std::shared_ptr<MenuRecordingDrawer> menuDrawer = std::make_shared<MenuRecordingDrawer>();
  std::filesystem::path pictures;
};

}  // namespace photostest
