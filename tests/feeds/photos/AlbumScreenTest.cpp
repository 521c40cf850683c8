// The album grid: its rows and thumbnail geometry, its states (loading, photos, empty, error), adding
// photos, the photo a link names, the full-screen link and the context menu.
#include <gtest/gtest.h>

#include "PhotosFixture.h"
#include "app/AnalyticsLogger.h"
#include "app/routing/KTURLManager.h"
#include "feeds/photos/PhotoTableCell.h"
#include "home/share/ContextMenuShareViewController.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/TableView.h"
#include "platform/system/Reachability.h"

namespace {

using kestroval::AlbumViewController;
using kestroval::PhotoTableCell;

// Shared steps for the grid tests. A test brings the album up through loadedAlbum, then reads the
// grid through rows and rowCell, which ask the album's own table methods and so do not depend on
// how far the table is scrolled.
class AlbumScreenTest : public photostest::PhotosFixture {
 protected:
  // Returns once the photo list is in and the window is laid out. The wait is an EXPECT because
  // gtest's ASSERT macros need a void function, so the album is handed back even when the wait
  // fails. A count of 0 passes as well: imageData is then an empty list, which is not null.
  std::shared_ptr<AlbumViewController> loadedAlbum(int count, const kestroval::KTParameters& parameters = {{"album", "1"}}) {
    makeAlbum(count);
    auto album = showAlbum(parameters);
    EXPECT_TRUE(until([&] { return album->imageData() != nullptr; }));
    window->layoutIfNeeded();
    return album;
  }
  static int rows(AlbumViewController& album) {
    return album.tableViewNumberOfRowsInSection(*album.imagesTableView(), 0);
  }
  // Every row on view has its thumbnails' downloads behind it.
  static bool thumbnailsArrived(AlbumViewController& album) {
    // Cells of another type are skipped, and a table with no visible cells counts as arrived, so
    // lay the window out before relying on the answer.
    for (const auto& cell : album.imagesTableView()->visibleCells()) {
      auto photos = std::dynamic_pointer_cast<PhotoTableCell>(cell);
      if (photos && photos->pendingDownloads() > 0) return false;
    }
    return true;
  }
  // Asks the album for the cell directly. The cast gives null for a cell of another type, and a
  // test that reads geometry sets the cell's frame and lays it out itself first.
  static std::shared_ptr<PhotoTableCell> rowCell(AlbumViewController& album, int row) {
    return std::dynamic_pointer_cast<PhotoTableCell>(
        album.tableViewCellForRowAtIndexPath(*album.imagesTableView(), platform::IndexPath::indexPathForRowInSection(row, 0)));
  }
};

// The expected rows are photos / 4 + 1 in whole numbers: 3 photos give 0 + 1 = 1 row, 4 give 1 + 1
// = 2, and 9 give 2 + 1 = 3.
struct RowsCase {
  int photos;
  int rows;
};

class AlbumRowsTest : public AlbumScreenTest, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(AlbumRowsTest, APhoneRowHoldsFourThumbnailsAndAFullLastRowGetsAnEmptyOneAfterIt) {
  openGuide();
  auto album = loadedAlbum(GetParam().photos);
  EXPECT_EQ(rows(*album), GetParam().rows);
}

// The counts sit on both sides of the full rows, 3 and 4, then 7 and 8, because that is where the
// additional row appears.
INSTANTIATE_TEST_SUITE_P(Albums, AlbumRowsTest,
                         ::testing::Values(RowsCase{1, 1}, RowsCase{3, 1}, RowsCase{4, 2}, RowsCase{7, 2}, RowsCase{8, 3},
                                           RowsCase{9, 3}));

TEST_F(AlbumScreenTest, PhoneThumbnailsAreSeventyFiveSquareWithGapsOfFourAndHiddenPastTheEnd) {
  openGuide();
  auto album = loadedAlbum(6);
  // A row is one thumbnail and one gap high, 75 + 4 = 79.
  EXPECT_EQ(album->imagesTableView()->rowHeight(), 79);
  // Row 1 starts at photo 1 * 4 = 4. With six photos the last index is 5, so slots 0 and 1 are
  // filled and slots 2 and 3 have to be hidden.
  auto cell = rowCell(*album, 1);
  ASSERT_TRUE(cell);
  cell->setFrame(platform::Rect(0, 0, 320, 79));
  cell->layoutIfNeeded();
  ASSERT_EQ(cell->imageButtons().size(), 4u);
  // The slots start at x = 4, 83, 162 and 241. The last one ends at 241 + 75 = 316, which leaves
  // the same gap of 4 before the row's edge at 320.
  for (int slot = 0; slot < 4; ++slot)
    EXPECT_EQ(cell->imageButtons()[slot]->frame(), platform::Rect(4 + slot * 79, 4, 75, 75)) << slot;
  EXPECT_EQ(cell->startingIndex(), 4);
  EXPECT_FALSE(cell->imageButtons()[1]->isHidden());
  EXPECT_TRUE(cell->imageButtons()[2]->isHidden());
  EXPECT_TRUE(cell->imageButtons()[3]->isHidden());
}

// The side is what eight thumbnails and nine gaps leave of the width, with the fraction dropped:
// (768 - 9 * 9) / 8 = 85.875 gives 85, and (1024 - 9 * 4) / 8 = 123.5 gives 123.
struct TabletGeometryCase {
  platform::InterfaceOrientation orientation;
  double width, rowHeight, gap, side;
};

class AlbumTabletTest : public AlbumScreenTest, public ::testing::WithParamInterface<TabletGeometryCase> {};

TEST_P(AlbumTabletTest, ATabletRowHoldsEightThumbnailsInEitherOrientation) {
  const auto& c = GetParam();
  // Device and orientation are settled before the guide and the album come up, because the row
  // height is read below without a rotation in between.
  switchToTablet();
  kestroval::KTAppManager::sharedManager().setNavigationController(main);
  platform::Application::sharedApplication().setStatusBarOrientation(c.orientation);
  openGuide();
  // Seventeen photos fill two rows of eight and leave one over, so 17 / 8 + 1 = 3 rows.
  auto album = loadedAlbum(17);
  EXPECT_EQ(rows(*album), 3);
  EXPECT_EQ(album->imagesTableView()->rowHeight(), c.rowHeight);
  auto cell = rowCell(*album, 0);
  cell->setFrame(platform::Rect(0, 0, c.width, c.rowHeight));
  cell->layoutIfNeeded();
  ASSERT_EQ(cell->imageButtons().size(), 8u);
  // Tablet thumbnails are wider than they are high. The height is the row less one gap: 68 - 9 =
  // 59 in portrait and 92 - 4 = 88 in landscape.
  EXPECT_EQ(cell->imageButtons()[0]->frame(), platform::Rect(c.gap, c.gap, c.side, std::trunc(c.rowHeight - c.gap)));
  EXPECT_EQ(cell->imageButtons()[7]->frame().origin.x, c.gap + 7 * (c.gap + c.side));
}

INSTANTIATE_TEST_SUITE_P(Orientations, AlbumTabletTest,
                         ::testing::Values(TabletGeometryCase{platform::InterfaceOrientation::Portrait, 768, 68, 9, 85},
                                           TabletGeometryCase{platform::InterfaceOrientation::LandscapeLeft, 1024, 92, 4, 123}));

TEST_F(AlbumScreenTest, ThumbnailsFillFromTheirAddressesOverThePlaceholder) {
  openGuide();
  auto album = loadedAlbum(2);
  auto cell = rowCell(*album, 0);
  // Both thumbnails' downloads end, each picture in its button.
  ASSERT_TRUE(until([&] {
    // Finding an image in the button is not enough, since the placeholder may be the one standing
    // there. The width of 16 pixels tells the downloaded picture apart, and the pending count must
    // reach zero as well.
    for (size_t i : {0u, 1u}) {
      auto image = cell->imageButtons()[i]->imageForState(platform::ControlState::Normal);
      if (!image || image->pixelWidth() != 16) return false;
    }
    return cell->pendingDownloads() == 0;
  }));
}

// An album without photos is a successful load, kept apart from a failed one: the list is present
// but empty, and the error view stays hidden.
TEST_F(AlbumScreenTest, AnEmptyAlbumShowsTheEmptyViewAndNoGrid) {
  openGuide();
  auto album = loadedAlbum(0);
  EXPECT_FALSE(album->noImagesView()->isHidden());
  EXPECT_TRUE(album->imagesTableView()->isHidden());
  EXPECT_TRUE(album->errorView()->isHidden());
  EXPECT_EQ(album->noPhotosLabel()->text(), "There are no photos in this album yet.");
}

TEST_F(AlbumScreenTest, WithoutANetworkTheErrorShowsAtOnceAndAPullWithOneLoadsThePhotos) {
  openGuide();
  // The album is already on the service before the network goes away, so the later pull finds
  // photos without further setup.
  makeAlbum(5);
  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::NotReachable);
  auto album = showAlbum({{"album", "1"}});
  // These checks follow showAlbum with no wait between them. The error has to come from the
  // reachability check itself, before a request is made, and not from a request that fails later.
  EXPECT_FALSE(album->errorView()->isHidden());
  EXPECT_EQ(album->errorLabel()->text(), "The photos could not be loaded.");
  EXPECT_FALSE(album->reloading());
  EXPECT_EQ(fake.requestCount(), 0u);
  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::ReachableViaWiFi);
  // Calls the header's delegate method directly in place of a drag. It has to start a new load
  // although the first attempt ended in an error, and success must take the error view away again.
  // Five photos make 5 / 4 + 1 = 2 rows.
  album->pullToRefreshHeaderDidTriggerRefresh(*album->refreshHeaderView());
  ASSERT_TRUE(until([&] { return album->imageData() != nullptr; }));
  EXPECT_TRUE(album->errorView()->isHidden());
  EXPECT_EQ(rows(*album), 2);
}

struct BadReplyCase {
  const char* name;
  int status;
  const char* body;
};

// gtest finds this overload by the argument's type, so it has to stay in the namespace of the
// struct. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const BadReplyCase& c, std::ostream* os) { *os << c.name; }

class AlbumBadReplyTest : public AlbumScreenTest, public ::testing::WithParamInterface<BadReplyCase> {};

TEST_P(AlbumBadReplyTest, AReplyThatIsNotAListOfPhotosShowsTheErrorAndNoGrid) {
  openGuide();
  fake.addFault(fakeservice::FakeFault::failing("/service/v2/guides/expo/photos/", GetParam().status, GetParam().body));
  auto album = showAlbum({{"album", "1"}});
  // The wait is on the error view and not on imageData as in loadedAlbum, because imageData has to
  // stay null here.
  ASSERT_TRUE(until([&] { return !album->errorView()->isHidden(); })) << GetParam().name;
  EXPECT_EQ(album->imageData(), nullptr);
  EXPECT_EQ(rows(*album), 0);
  // A failed load must also be closed off: the reloading flag falls and the pull header goes back
  // to its resting state, just as after a good one.
  EXPECT_FALSE(album->reloading());
  EXPECT_EQ(album->refreshHeaderView()->state(), platform::PullRefreshState::Normal);
}

// Both status and body decide. The 200 replies fail because their body is not a list, while the
// 500 reply fails although its body is a well-formed list of one photo.
INSTANTIATE_TEST_SUITE_P(Replies, AlbumBadReplyTest,
                         ::testing::Values(BadReplyCase{"an error object", 200, R"({"error": {"message": "no such album"}})"},
                                           BadReplyCase{"a record", 200, R"({"id": 1, "url": "x"})"},
                                           BadReplyCase{"a page", 200, "<html>maintenance</html>"},
                                           BadReplyCase{"not found", 404, R"({"error": "Not found"})"},
                                           BadReplyCase{"a list with a server error", 500, R"([{"id": 1, "url": "x"}])"}));

TEST_F(AlbumScreenTest, TappingAThumbnailOpensTheViewerOnThatPhotoWithTheAlbum) {
  openGuide();
  auto album = loadedAlbum(6);
  auto cell = rowCell(*album, 1);
  // The button's index is its slot in the row, so the photo is the row's start plus the slot: 4 +
  // 1 = 5, the last of six. The viewer receives the whole list and not just the tapped photo.
  cell->imageButtons()[1]->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
  auto viewer = top<kestroval::PhotoViewController>();
  ASSERT_TRUE(viewer);
  EXPECT_EQ(viewer->currentPageIndex(), 5u);
  EXPECT_EQ(viewer->albumID(), 1);
  EXPECT_EQ(kestroval::PhotoRecord::count(viewer->imageDataArray()), 6u);
}

TEST_F(AlbumScreenTest, ALinkNamingAPhotoOpensItOnceTheListArrivesAndOnlyOnce) {
  openGuide();
  makeAlbum(5);
  // The link gives a photo id, while the viewer works with positions. Among the five photos, id 4
  // is found at index 3.
  router().launchUrlString("kestroval://guide/7/photos/1/photo/4/");
  ASSERT_TRUE(until([&] { return top<kestroval::PhotoViewController>() != nullptr; }));
  auto viewer = top<kestroval::PhotoViewController>();
  EXPECT_EQ(viewer->currentPageIndex(), 3u);
  main->popViewControllerAnimated(false);
  auto album = top<AlbumViewController>();
  ASSERT_TRUE(album);
  EXPECT_EQ(album->albumID(), 1);
  // Loads the same list a second time. The photo named by the link has to be forgotten after its
  // first opening, or this reload would push the viewer again over the person who has just gone
  // back. The settle gives such a late push time to show.
  album->reloadTableViewDataSource();
  ASSERT_TRUE(until([&] { return !album->reloading(); }));
  settle(0.5);
  EXPECT_TRUE(top<AlbumViewController>());
}

TEST_F(AlbumScreenTest, APhotoIdListedTwiceOpensOneViewer) {
  openGuide();
  platform::Value photos = platform::Value::array();
  // The ids come out as 2, 5, 5, so id 5 matches at index 1 and again at index 2. The first match
  // wins and the search must not open a second viewer.
  for (int i = 0; i < 3; ++i) photos.push_back({{"id", i == 0 ? 2 : 5}, {"url", "media/photos/x.png"}});
  fakeservice::setPhotoAlbum(fake, "expo", 1, photos);
  auto album = AlbumViewController::create();
  album->setupWithParameters({{"album", "1"}});
  // The parameters and the path are handed over before the push, so the wanted photo is known by
  // the time the list arrives.
  album->handleExtraPathComponents({"1", "photo", "5"});
  const size_t before = main->viewControllers().size();
  main->pushViewControllerAnimated(album, false);
  ASSERT_TRUE(until([&] { return album->imageData() != nullptr; }));
  settle(0.5);
  // Two screens more than before: the album and a single viewer. A viewer for each match would
  // make it three.
  EXPECT_EQ(main->viewControllers().size(), before + 2);
  auto viewer = top<kestroval::PhotoViewController>();
  ASSERT_TRUE(viewer);
  EXPECT_EQ(viewer->currentPageIndex(), 1u);
}

// library and camera say which picture sources exist in the case. The fixture starts with a
// library and no camera, so the test takes the first away or adds the second.
struct AddingCase {
  const char* upload;
  bool library;
  bool camera;
  bool offered;
};

class AlbumAddingTest : public AlbumScreenTest, public ::testing::WithParamInterface<AddingCase> {};

TEST_P(AlbumAddingTest, AddingIsOfferedOnlyWithUploadAndASource) {
  const auto& c = GetParam();
  if (!c.library) platform::ImagePickerController::setPhotoLibraryFolder(std::nullopt);
  // Setting a capture function is what makes a camera available. Its 8 by 8 picture needs 64 pixel
  // values. The sources are set before the album is shown, as its add button depends on them.
  if (c.camera) platform::ImagePickerController::setCameraCapture([] { return std::make_shared<platform::Image>(8, 8, std::vector<uint32_t>(64, 0xFF00FF00)); });
  openGuide();
  auto album = loadedAlbum(2, {{"album", "1"}, {"upload", c.upload}});
  EXPECT_EQ(album->addPhotoButtonContainer()->isHidden(), !c.offered);
  EXPECT_EQ(album->addPhotosLabel()->isHidden(), !c.offered);
  EXPECT_EQ(album->disableAddPhotos(), !c.offered);
  album->configureContextMenu();
  // Adding a photo puts one entry in the menu, or none. Sharing is held apart from the entries and
  // is there in both cases.
  EXPECT_EQ(menuDrawer->items.size(), c.offered ? 1u : 0u);
  if (c.offered) {
    EXPECT_EQ(menuDrawer->items[0]->title(), "Add Photo");
  }
  ASSERT_TRUE(menuDrawer->share);
  EXPECT_EQ(menuDrawer->share->title(), "Share Album");
}

// "1" and "true" switch adding on, while "0", "false" and an empty value leave it off even with a
// source at hand. In the fifth case upload is on but both sources are missing.
INSTANTIATE_TEST_SUITE_P(Links, AlbumAddingTest,
                         ::testing::Values(AddingCase{"1", true, false, true}, AddingCase{"true", false, true, true},
                                           AddingCase{"0", true, true, false}, AddingCase{"false", true, false, false},
                                           AddingCase{"1", false, false, false}, AddingCase{"", true, true, false}));

TEST_F(AlbumScreenTest, WithoutACameraTheLibraryIsTheOnlyChoiceAndItsPictureGoesToTheCaptionScaled) {
  openGuide();
  platform::Image big(1200, 900, std::vector<uint32_t>(1200 * 900, 0xFF884422));
  ASSERT_TRUE(big.writePNG(pictures / "a.png"));
  auto album = loadedAlbum(2, {{"album", "1"}, {"upload", "1"}});
  album->addPhoto();
  auto choices = sheet();
  ASSERT_TRUE(choices);
  ASSERT_EQ(choices->numberOfButtons(), 2);
  EXPECT_EQ(choices->buttonTitleAtIndex(0), "Choose from Library");
  EXPECT_EQ(choices->buttonTitleAtIndex(1), "Cancel");
  ASSERT_TRUE(choices->pressButtonAtIndex(0));
  settle(0.5);
  auto picker = album->imagePicker()->pickerController();
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->sourceType(), platform::ImagePickerSourceType::PhotoLibrary);
  ASSERT_TRUE(picker->choosePictureAtIndex(0));
  settle(1);
  auto caption = top<kestroval::PhotoCaptionViewController>();
  ASSERT_TRUE(caption);
  // The picture is halved, 1200 by 900 to 600 by 450, so its proportions are kept.
  EXPECT_EQ(caption->image()->size().width, 600);
  EXPECT_EQ(caption->image()->size().height, 450);
  EXPECT_EQ(caption->albumID(), 1);
  // The mode is recorded when the source is used and read later by the upload's analytics event:
  // "album" for the library, "camera" for a taken photo.
  EXPECT_EQ(kestroval::AnalyticsLogger::analyticsMetaDataObjectForKey("upload_mode_key"), platform::Value("album"));
}

TEST_F(AlbumScreenTest, ATakenPhotoGoesToTheCaptionAndTheCameraLeavesTheScreen) {
  platform::ImagePickerController::setCameraCapture(
      [] { return std::make_shared<platform::Image>(800, 600, std::vector<uint32_t>(800 * 600, 0xFF224488)); });
  openGuide();
  auto album = loadedAlbum(2, {{"album", "1"}, {"upload", "1"}});
  album->addPhoto();
  auto choices = sheet();
  ASSERT_TRUE(choices);
  ASSERT_EQ(choices->buttonTitleAtIndex(0), "Take Photo");
  ASSERT_TRUE(choices->pressButtonAtIndex(0));
  settle(1);
  auto caption = top<kestroval::PhotoCaptionViewController>();
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->image()->size().width, 600);
  // Nothing of the camera stays over the caption screen.
  auto picker = album->imagePicker()->pickerController();
  ASSERT_TRUE(picker);
  // Looks for leftovers in two ways: main must present nothing, and the picker's view must not
  // hang in a window. A picker whose view is not loaded passes too.
  EXPECT_FALSE(main->presentedViewController());
  EXPECT_FALSE(picker->isViewLoaded() && picker->view()->window());
  EXPECT_EQ(kestroval::AnalyticsLogger::analyticsMetaDataObjectForKey("upload_mode_key"), platform::Value("camera"));
}

TEST_F(AlbumScreenTest, ANewlyUploadedPhotoIsTheFirstThumbnailWithoutAnotherRequest) {
  openGuide();
  auto album = loadedAlbum(3);
  // The first row's thumbnails are still coming: counted once they are in, so that none is still on its way.
  ASSERT_TRUE(until([&] { return thumbnailsArrived(*album); }));
  const size_t asked = fake.requestCount();
  // The record goes straight into the album's own list, at the front. Three photos become four,
  // which fills the first row and so brings a second one, 4 / 4 + 1 = 2.
  album->addImageData({{"id", 77}, {"url", "u"}, {"thumbnail", "t"}});
  EXPECT_EQ(kestroval::PhotoRecord::photoId(kestroval::PhotoRecord::photoAt(album->imageData(), 0)), 77);
  EXPECT_EQ(kestroval::PhotoRecord::count(album->imageData()), 4u);
  EXPECT_EQ(rows(*album), 2);
  // Whatever the new photo set going is let end before the count.
  window->layoutIfNeeded();
  ASSERT_TRUE(until([&] { return thumbnailsArrived(*album); }));
  EXPECT_EQ(fake.requestCount(), asked);
}

TEST_F(AlbumScreenTest, TheFullScreenLinkCarriesWhetherAddingIsOn) {
  openGuide();
  auto on = loadedAlbum(1, {{"album", "1"}, {"upload", "1"}, {"title", "Day One"}});
  EXPECT_EQ(on->maximizeLink(), "kestroval://guide/7/photos/?album=1&upload=1&title=Day%20One&");
  main->popViewControllerAnimated(false);
  // The album number may come under "id" as well as "album", and a missing title becomes "Photos".
  // There is no wait for the list here: the link is built from the parameters alone.
  auto off = showAlbum({{"id", "2"}, {"upload", "0"}});
  EXPECT_EQ(off->albumID(), 2);
  EXPECT_EQ(off->maximizeLink(), "kestroval://guide/7/photos/?album=2&upload=0&title=Photos&");
}

TEST_F(AlbumScreenTest, SharingTextsNameTheGuideAndTheAlbumsAddress) {
  openGuide();
  auto album = loadedAlbum(1, {{"album", "4"}});
  const std::string address = album->getShareURLString().value_or("");
  EXPECT_EQ(address, "https://m.kestroval.example/guide/7/album/4/");
  EXPECT_EQ(album->getShareContentType(), "Album");
  EXPECT_EQ(album->getShareContentId(), "4");
  EXPECT_EQ(album->getEmailShareSubject(), "Photos from Expo");
  // A search for an empty address would succeed in every text, so this check has meaning only
  // together with the exact comparison of the address above.
  EXPECT_NE(album->getSMSShareText().value_or("").find(address), std::string::npos);
}

// A build that names no mobile site shares an album without an address rather than with "https:///".
TEST_F(AlbumScreenTest, WithoutAMobileSiteHostTheSharingTextsLeaveTheAddressOut) {
  // The setting is replaced before the guide and the album exist, so nothing has been built with
  // the usual host.
  useBuildSettings("<key>KTMobileSiteHost</key><string></string>");
  openGuide();
  auto album = loadedAlbum(1, {{"album", "4"}});
  EXPECT_EQ(album->getShareURLString(), std::nullopt);
  EXPECT_EQ(album->getTwitterShareText(), "Photos from Expo");
  EXPECT_EQ(album->getSMSShareText(), "Have a look at the photos from Expo.");
  EXPECT_EQ(album->getEmailShareText(), "<p>Have a look at the photos from Expo.</p>");
}

TEST_F(AlbumScreenTest, TheShareEntrySlidesTheSheetInOnTheDrawerNamingTheAlbum) {
  openGuide();
  auto album = loadedAlbum(2, {{"album", "1"}, {"title", "Day One"}});
  album->launchShareViewController();
  // This local hides the sheet() helper that other tests call for the action sheet. The share
  // sheet is found on the drawer's own stack and not on main, and it holds the album as the thing
  // to share, from which its two labels are checked after the slide.
  auto sheet = album->contextMenuShareViewController();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(menuDrawer->stack->topViewController(), sheet);
  EXPECT_EQ(sheet->sharable(), album);
  settle(0.5);
  EXPECT_EQ(sheet->shareTitle()->text(), "Share Album");
  EXPECT_EQ(sheet->shareSubtitle()->text(), "Day One");
}

}  // namespace
