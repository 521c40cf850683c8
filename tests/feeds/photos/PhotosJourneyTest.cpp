// Photos as a visitor meets them in the composed application with the demo service: the demo guide's
// Photos opens the album of 60 photos, a thumbnail opens the viewer, which pages, and a picture of the
// library is captioned and uploaded to the top of the album.
#include <gtest/gtest.h>

#include "feeds/photos/AlbumViewController.h"
#include "feeds/photos/PhotoCaptionViewController.h"
#include "feeds/photos/PhotoTableCell.h"
#include "feeds/photos/PhotoViewController.h"
#include "fake-service/FakePhotoRoutes.h"
#include "fake-service/FakeService.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImagePickerController.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/SplitViewController.h"
#include "platform/kit/TableView.h"
#include "support/KeptSnapshot.h"
#include "support/composed/ComposedApplication.h"

namespace {

using support::ComposedApplication;

class PhotosJourneyTest : public ::testing::TestWithParam<ComposedApplication::Device> {
 protected:
  ~PhotosJourneyTest() override { platform::ImagePickerController::setPhotoLibraryFolder(std::nullopt); }
  void openDemoGuide(ComposedApplication& app) {
    ASSERT_TRUE(app.installDemoGuide("summit-kyoto"));
    app.launch();
    if (!app.isTablet()) {
      ASSERT_TRUE(app.tap("Skip")) << app.textsForMessage();
    }
    ASSERT_TRUE(app.waitForScreen(app.isTablet() ? "GuideSelectViewController_iPad" : "GuideSelectViewController"));
    ASSERT_TRUE(app.tap("Kyoto Mobile Summit")) << app.textsForMessage();
    ASSERT_TRUE(app.waitForScreen(app.isTablet() ? "SplitViewController" : "MenuViewController")) << app.textsForMessage();
  }
  // A screen of the class among what the window shows: presented screens first, then the containers'
  // children from the last (a stack's top) to the first.
  template <class Screen>
  static std::shared_ptr<Screen> find(const std::shared_ptr<platform::ViewController>& controller) {
    if (!controller) return nullptr;
    if (auto found = find<Screen>(controller->presentedViewController())) return found;
    const auto& children = controller->childViewControllers();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if (auto found = find<Screen>(*it)) return found;
    return std::dynamic_pointer_cast<Screen>(controller);
  }
  template <class Screen>
  static std::shared_ptr<Screen> shown(ComposedApplication& app) {
    return find<Screen>(app.window()->rootViewController());
  }
  void keep(ComposedApplication& app, const std::string& name) {
    if (auto picture = app.capture()) support::keepSnapshot(*picture, name + (app.isTablet() ? "-tablet" : "-phone") + ".png");
  }
};

TEST_P(PhotosJourneyTest, TheAlbumOpensAPhotoPagesAndTakesAnUploadWithACaption) {
  ComposedApplication app(GetParam());
  // The picture library: one picture of the demo's.
  auto library = app.home() / "Pictures";
  std::filesystem::create_directories(library);
  platform::Image(900, 600, std::vector<uint32_t>(900 * 600, 0xFF446688)).writePNG(library / "harbour.png");
  platform::ImagePickerController::setPhotoLibraryFolder(library);
  openDemoGuide(app);
  if (app.isTablet()) {
    ASSERT_TRUE(app.tap("Photos")) << app.textsForMessage();
  } else {
    // The home's first-visit tip is closed; then the Photos icon (its caption takes no touch).
    app.passTime(2);
    ASSERT_TRUE(app.tapPoint(300, 20));
    ASSERT_TRUE(app.tapPoint(58, 406));
  }
  ASSERT_TRUE(app.waitForScreen("AlbumViewController")) << app.textsForMessage();
  auto album = shown<kestroval::AlbumViewController>(app);
  ASSERT_TRUE(album);
  ASSERT_TRUE(app.waitUntil([&] { return kestroval::PhotoRecord::count(album->imageData()) == 60; }));
  EXPECT_EQ(album->albumID(), 1);
  EXPECT_FALSE(album->disableAddPhotos());
  app.passTime(1);
  keep(app, "photos-album");

  // The second thumbnail opens the viewer on the second photo, which pages on.
  auto cell = std::dynamic_pointer_cast<kestroval::PhotoTableCell>(album->tableViewCellForRowAtIndexPath(
      *album->imagesTableView(), platform::IndexPath::indexPathForRowInSection(0, 0)));
  ASSERT_TRUE(cell);
  cell->imageButtons()[1]->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
  ASSERT_TRUE(app.waitForScreen("PhotoViewController")) << app.textsForMessage();
  auto viewer = shown<kestroval::PhotoViewController>(app);
  ASSERT_TRUE(viewer);
  EXPECT_TRUE(app.waitFor("2 of 60")) << app.textsForMessage();
  ASSERT_TRUE(app.waitUntil([&] { return viewer->getSharedImage() != nullptr; }));
  EXPECT_EQ(viewer->getSharedImage()->pixelWidth(), 1600);
  viewer->gotoNextPage();
  EXPECT_TRUE(app.waitFor("3 of 60")) << app.textsForMessage();
  viewer->pop();
  ASSERT_TRUE(app.waitForScreen("AlbumViewController")) << app.textsForMessage();

  // A picture of the library, captioned and uploaded.
  ASSERT_TRUE(app.tap("Add Photo")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Choose from Library")) << app.textsForMessage();
  auto picker = album->imagePicker() ? album->imagePicker()->pickerController() : nullptr;
  ASSERT_TRUE(picker);
  ASSERT_TRUE(app.waitUntil([&] { return !picker->libraryPictures().empty(); }));
  ASSERT_TRUE(picker->choosePictureAtIndex(0));
  ASSERT_TRUE(app.waitForScreen("PhotoCaptionViewController")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Tap to add a caption")) << app.textsForMessage();
  ASSERT_TRUE(app.type("Harbour at dusk\n"));
  ASSERT_TRUE(app.tap("Upload")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("AlbumViewController")) << app.textsForMessage();
  ASSERT_TRUE(app.waitUntil([&] { return kestroval::PhotoRecord::count(album->imageData()) == 61; }));
  EXPECT_EQ(kestroval::PhotoRecord::caption(kestroval::PhotoRecord::photoAt(album->imageData(), 0)), "Harbour at dusk");
  auto uploads = fakeservice::photoUploads(app.service());
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0]["productId"], "summit-kyoto");
}

INSTANTIATE_TEST_SUITE_P(Devices, PhotosJourneyTest,
                         ::testing::Values(ComposedApplication::Device::Phone, ComposedApplication::Device::Tablet));

}  // namespace
