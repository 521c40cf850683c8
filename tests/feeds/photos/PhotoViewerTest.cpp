// The full-screen viewer: which pages exist, paging and its bounds, titles and captions, the bars, the
// analytics per photo, the list of a link's viewer and its failures, save and report, and the page's zoom.
#include <gtest/gtest.h>

#include <set>

#include "PhotosFixture.h"
#include "app/routing/KTURLManager.h"
#include "home/share/ContextMenuShareViewController.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Toolbar.h"
#include "platform/kit/Touches.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/NavigationItem.h"
#include "ui/KTUIBarButtonItem.h"

namespace {

using kestroval::PhotoViewController;
using kestroval::PhotoZoomView;

// The helpers turn the viewer's pages into sets of indexes, so a test compares windows whatever
// order the pages are kept in. A set also drops repeats, so where the number of pages matters a
// test counts visiblePages() itself.
class PhotoViewerTest : public photostest::PhotosFixture {
 protected:
  static std::set<int64_t> pageIndexes(const PhotoViewController& viewer) {
    std::set<int64_t> indexes;
    for (const auto& page : viewer.visiblePages()) indexes.insert(page->index());
    return indexes;
  }
  static std::set<int64_t> range(int64_t from, int64_t to) {
    std::set<int64_t> all;
    for (int64_t i = from; i <= to; ++i) all.insert(i);
    return all;
  }
};

// ---- the window of pages

struct WindowCase {
  // first and last are the pages in view, start and end the expected window with both ends
  // included. An end below the start, as in 0 to -1, means no pages.
  int64_t first, last, count, start, end;
};

class PhotoPageWindowTest : public ::testing::TestWithParam<WindowCase> {};

// The expected windows follow one rule: three pages before first and after last, cut to 0 and
// count - 1, and where a single photo would remain at an end, that one is taken in as well. Page 5
// of 10 reaches 5 + 3 = 8, one short of the last index 9, so the window ends at 9. Page 4 reaches
// 7, two short, and stays there, while its start 4 - 3 = 1 is drawn to 0.
TEST_P(PhotoPageWindowTest, ThreePagesEachSideAndTheAlbumEndsOnceWithinOnePage) {
  const auto& c = GetParam();
  auto [start, end] = PhotoViewController::pageWindow(c.first, c.last, c.count);
  EXPECT_EQ(start, c.start);
  EXPECT_EQ(end, c.end);
}

// The case with first at -1 is a view that reaches before the album: -1 - 3 = -4 is cut to 0, and
// 0 + 3 gives 3. The last case is an empty album.
INSTANTIATE_TEST_SUITE_P(Albums, PhotoPageWindowTest,
                         ::testing::Values(WindowCase{2, 2, 10, 0, 5}, WindowCase{7, 7, 10, 4, 9}, WindowCase{0, 0, 10, 0, 3},
                                           WindowCase{9, 9, 10, 6, 9}, WindowCase{5, 5, 10, 2, 9}, WindowCase{4, 4, 10, 0, 7},
                                           WindowCase{0, 0, 1, 0, 0}, WindowCase{100, 100, 200, 97, 103},
                                           WindowCase{-1, 0, 10, 0, 3}, WindowCase{0, 0, 0, 0, -1}));

// Pages 4 and 5 lie in both windows, 0 to 3 have to go and 6 to 9 have to come; a page left over
// from before would show in the second set.
TEST_F(PhotoViewerTest, TenPhotosKeepPagesZeroToFiveOnTheThirdAndFourToNineOnTheEighth) {
  openGuide();
  auto viewer = showViewer(albumAsServed(10), 2);
  EXPECT_EQ(pageIndexes(*viewer), range(0, 5));
  viewer->jumpToPageAtIndex(7);
  EXPECT_EQ(pageIndexes(*viewer), range(4, 9));
  // Each page sits at its own place, 4 points in from its slot.
  const double width = viewer->pagingScrollView()->bounds().size.width;
  // The expected frame comes from the page's own index, so a recycled page that kept its old place
  // would fail. A slot is as wide as the scroll view.
  for (const auto& page : viewer->visiblePages())
    EXPECT_EQ(page->frame(), platform::Rect(width * page->index() + 4, 0, width - 8, viewer->pagingScrollView()->bounds().size.height));
  EXPECT_EQ(viewer->pagingScrollView()->contentOffset().x, width * 7);
}

TEST_F(PhotoViewerTest, PagingThroughTwoHundredPhotosReusesABoundedSetOfPages) {
  openGuide();
  auto photos = albumAsServed(200);
  auto viewer = showViewer(photos, 0);
  std::set<const PhotoZoomView*> made;
  for (size_t index = 0; index < 200; ++index) {
    viewer->jumpToPageAtIndex(index);
    for (const auto& page : viewer->visiblePages()) made.insert(page.get());
    // Eight is the widest window in this album: three pages on each side and the current one make
    // seven, and near an end one more is drawn in. Index 4, for example, has pages 0 to 7.
    ASSERT_LE(viewer->visiblePages().size(), 8u) << index;
    EXPECT_TRUE(viewer->isDisplayingPageForIndex(static_cast<int64_t>(index)));
  }
  EXPECT_LE(made.size(), 12u);
  // An address has to leave urlsFetchedSet() when its page is recycled, or the set would grow with
  // the photos passed and outrun the pages.
  EXPECT_LE(viewer->urlsFetchedSet().size(), viewer->visiblePages().size());
}

TEST_F(PhotoViewerTest, PhotosSharingOneAddressAreEachAPageAndAreRecycledLikeAnyOther) {
  openGuide();
  platform::Value same = platform::Value::array();
  for (int id = 1; id <= 30; ++id) same.push_back({{"id", id}, {"url", fake.baseURL() + "media/photos/p1.png"}});
  makeAlbum(1);
  auto viewer = showViewer(std::make_shared<platform::Value>(same), 0);
  for (size_t index = 0; index < 30; ++index) viewer->jumpToPageAtIndex(index);
  EXPECT_EQ(pageIndexes(*viewer), range(26, 29));
  // Every page of the scroll view is one the viewer knows: none left behind.
  size_t placed = 0;
  // The cast picks the pages out from other subviews. More of them than in visiblePages() would
  // mean that one was recycled without leaving the scroll view.
  for (const auto& sub : viewer->pagingScrollView()->subviews())
    if (std::dynamic_pointer_cast<PhotoZoomView>(sub)) ++placed;
  EXPECT_EQ(placed, viewer->visiblePages().size());
  // The collection counts repeats: with four pages left, 26 to 29, the shared address has to be in
  // it four times, so that recycling one page does not remove it for the others.
  EXPECT_EQ(viewer->urlsFetchedSet().count(fake.baseURL() + "media/photos/p1.png"), viewer->visiblePages().size());
}

// ---- paging, titles, captions

TEST_F(PhotoViewerTest, PreviousOnTheFirstAndNextOnTheLastChangeNothingAndTheirButtonsAreOff) {
  openGuide();
  auto viewer = showViewer(albumAsServed(3), 0);
  EXPECT_EQ(viewer->title(), "1 of 3");
  EXPECT_FALSE(viewer->previousButton()->isEnabled());
  EXPECT_TRUE(viewer->nextButton()->isEnabled());
  // The method is called directly, past the disabled button, so it has to keep the bound itself.
  viewer->gotoPreviousPage();
  EXPECT_EQ(viewer->currentPageIndex(), 0u);
  viewer->gotoNextPage();
  viewer->gotoNextPage();
  EXPECT_EQ(viewer->title(), "3 of 3");
  EXPECT_TRUE(viewer->previousButton()->isEnabled());
  EXPECT_FALSE(viewer->nextButton()->isEnabled());
  viewer->gotoNextPage();
  EXPECT_EQ(viewer->currentPageIndex(), 2u);
  viewer->jumpToPageAtIndex(3);
  EXPECT_EQ(viewer->currentPageIndex(), 2u);
}

// albumAsServed gives captions to odd ids alone, so photo 1 has one and photo 2 has null. The step
// between them shows that a null caption clears the label and does not leave the last text in it.
TEST_F(PhotoViewerTest, TheCaptionIsTheCurrentPhotosAndANullCaptionShowsNothing) {
  openGuide();
  auto viewer = showViewer(albumAsServed(3), 0);
  EXPECT_EQ(viewer->captionLabel()->text(), "Photo 1");
  viewer->gotoNextPage();
  EXPECT_EQ(viewer->captionLabel()->text(), "");
}

// "Done" closes the viewer: it is drawn in full white like a button that works, not dimmed as if off.
TEST_F(PhotoViewerTest, DoneIsDrawnAsAButtonThatWorks) {
  openGuide();
  auto viewer = showViewer(albumAsServed(3), 0);
  auto item = viewer->navigationItem()->leftBarButtonItem();
  ASSERT_TRUE(item);
  auto done = std::dynamic_pointer_cast<kestroval::KTUIBarButtonItem>(item->customView());
  ASSERT_TRUE(done);
  ASSERT_TRUE(done->tLabel());
  EXPECT_EQ(done->tLabel()->text(), "Done");
  EXPECT_EQ(done->tLabel()->textColor(), platform::Color::whiteColor());
}

TEST_F(PhotoViewerTest, AnAlbumOfOnePhotoHasNoTitleNoToolbarAndNoPaging) {
  openGuide();
  auto viewer = showViewer(albumAsServed(1), 0);
  EXPECT_EQ(viewer->title(), "");
  EXPECT_EQ(viewer->toolbar()->superview(), nullptr);
}

// Starting at index 1, the photos shown have ids 2, 3 and 4. The last step stays on id 4 and must
// not count it again, which leaves three events.
TEST_F(PhotoViewerTest, EachPhotoShownIsLoggedOnceAsAPhotoViewWhileTheGuideLogs) {
  openGuideLogging();
  auto viewer = showViewer(albumAsServed(4), 1);
  viewer->gotoNextPage();
  viewer->gotoNextPage();
  viewer->gotoNextPage();  // past the end: nothing shown, nothing logged
  auto views = eventsNamed("PhotoView");
  ASSERT_EQ(views.size(), 3u);
  EXPECT_EQ(views[0].properties["photo_id"], 2);
  EXPECT_EQ(views[2].properties["photo_id"], 4);
  EXPECT_EQ(views[2].properties["guide_id"], 7);
}

TEST_F(PhotoViewerTest, NoPhotoViewIsLoggedWhenTheGuideDoesNotLog) {
  openGuideLogging(false);
  auto viewer = showViewer(albumAsServed(4), 1);
  viewer->gotoNextPage();
  EXPECT_TRUE(eventsNamed("PhotoView").empty());
}

// ---- a link's viewer

TEST_F(PhotoViewerTest, ALinksViewerFetchesTheAlbumAndShowsTheIndexedPhotoWithoutAToolbar) {
  openGuide();
  makeAlbum(6);
  // Created without a list, the viewer has to fetch the album that albumId names. The index
  // decides which photo opens: 4 is the fifth photo, although the parameters also carry an id of
  // 2.
  auto viewer = PhotoViewController::create();
  viewer->setupWithParameters({{"albumId", "1"}, {"id", "2"}, {"index", "4"}});
  main->pushViewControllerAnimated(viewer, false);
  ASSERT_TRUE(until([&] { return viewer->imageDataArray() != nullptr; }));
  EXPECT_EQ(viewer->currentPageIndex(), 4u);
  EXPECT_EQ(viewer->title(), "5 of 6");
  EXPECT_EQ(viewer->toolbar()->superview(), nullptr);
  EXPECT_TRUE(viewer->isDisplayingPageForIndex(4));
  auto asked = fake.requestsTo("GET", "/service/v2/guides/expo/photos/");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].param("album"), "1");
}

// With three photos, index 99 falls back to 0; it is not cut to the last index, 2.
TEST_F(PhotoViewerTest, ALinksIndexPastTheAlbumOpensItsFirstPhoto) {
  openGuide();
  makeAlbum(3);
  auto viewer = PhotoViewController::create();
  viewer->setupWithParameters({{"albumId", "1"}, {"index", "99"}});
  main->pushViewControllerAnimated(viewer, false);
  ASSERT_TRUE(until([&] { return viewer->imageDataArray() != nullptr; }));
  EXPECT_EQ(viewer->currentPageIndex(), 0u);
  EXPECT_EQ(viewer->title(), "1 of 3");
  EXPECT_TRUE(viewer->isDisplayingPageForIndex(0));
}

struct ListFailureCase {
  const char* name;
  int status;
  const char* body;
};

// GoogleTest finds this function through the type's namespace; without it a failing case would be
// printed as raw bytes.
void PrintTo(const ListFailureCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring a second Test base.
class PhotoViewerListFailureTest : public PhotoViewerTest, public ::testing::WithParamInterface<ListFailureCase> {};

TEST_P(PhotoViewerListFailureTest, AFailedListShowsTheErrorAsksNoMoreByItselfAndATapAsksAgain) {
  openGuide();
  makeAlbum(3);
  fake.addFault(fakeservice::FakeFault::failing("/service/v2/guides/expo/photos/", GetParam().status, GetParam().body));
  auto viewer = PhotoViewController::create();
  viewer->setupWithParameters({{"albumId", "1"}});
  main->pushViewControllerAnimated(viewer, false);
  ASSERT_TRUE(until([&] { return !viewer->errorView()->isHidden(); })) << GetParam().name;
  EXPECT_EQ(viewer->imageDataArray(), nullptr);
  // Layouts, scrolls and time do not ask again.
  viewer->tilePages();
  viewer->updateCurrentImage();
  settle(60);
  support::runMainLoopFor(0.2);
  // The service's count and the viewer's own must both stay at one. If tiling or updating took the
  // absent list as a reason to fetch it, a failing service would be asked over and over.
  EXPECT_EQ(requestsTo("GET", "/service/v2/guides/expo/photos/"), 1u);
  EXPECT_EQ(viewer->listRequestsSent(), 1);
  // The person asks again.
  fake.clearFaults();
  std::static_pointer_cast<platform::Button>(viewer->errorView())->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
  ASSERT_TRUE(until([&] { return viewer->imageDataArray() != nullptr; }));
  EXPECT_TRUE(viewer->errorView()->isHidden());
  EXPECT_EQ(viewer->title(), "1 of 3");
}

// The second case has status 200 with an error in the body, so the status alone cannot decide. The
// third body is not JSON, and an answer that cannot be parsed has to lead to the same error view.
INSTANTIATE_TEST_SUITE_P(Failures, PhotoViewerListFailureTest,
                         ::testing::Values(ListFailureCase{"not found", 404, R"({"error": {"message": "Not found"}})"},
                                           ListFailureCase{"an error object", 200, R"({"error": "album closed"})"},
                                           ListFailureCase{"a server error", 500, "Internal Server Error"}));

// ---- bars

TEST_F(PhotoViewerTest, ASingleTapTogglesTheBarsAfterAPauseThatADoubleTapCancels) {
  openGuide();
  auto viewer = showViewer(albumAsServed(3), 0);
  auto page = *viewer->visiblePages().begin();
  page->handleSingleTap({10, 10});
  // Nothing has changed yet, because the single tap waits to see whether a second one follows. The
  // double tap cancels it, and a full second, longer than the pause, leaves the bars in place.
  EXPECT_FALSE(viewer->controlsHidden());
  page->handleDoubleTap({10, 10});
  settle(1);
  EXPECT_FALSE(viewer->controlsHidden());
  EXPECT_FALSE(platform::Application::sharedApplication().isStatusBarHidden());

  // The two waits bracket the pause: the bars still show after 0.1 seconds and are hidden after
  // 0.3.
  page->handleSingleTap({10, 10});
  settle(0.1);
  EXPECT_FALSE(viewer->controlsHidden());
  settle(0.2);
  EXPECT_TRUE(viewer->controlsHidden());
  EXPECT_TRUE(platform::Application::sharedApplication().isStatusBarHidden());
  settle(0.5);
  EXPECT_EQ(viewer->toolbar()->alpha(), 0);
  EXPECT_EQ(viewer->captionHolder()->alpha(), 0);
  page->handleSingleTap({10, 10});
  settle(0.3);
  EXPECT_FALSE(viewer->controlsHidden());
}

TEST_F(PhotoViewerTest, AfterADragTheBarsHideByThemselvesFiveSecondsLater) {
  openGuide();
  auto viewer = showViewer(albumAsServed(3), 0);
  // Called directly in place of a drag. The waits end at 4.9 and 5.1 seconds, on either side of
  // the delay.
  viewer->hideControlsAfterDelay();
  settle(4.9);
  EXPECT_FALSE(viewer->controlsHidden());
  settle(0.2);
  EXPECT_TRUE(viewer->controlsHidden());
  viewer->setControlsHidden(false);
  viewer->hideControlsAfterDelay();
  viewer->cancelControlHiding();
  settle(6);
  EXPECT_FALSE(viewer->controlsHidden());
}

// ---- save, report, share

TEST_F(PhotoViewerTest, SavingWritesTheArrivedPhotoToThePictureLibrary) {
  openGuide();
  // 40 by 30 differs from the 16 by 12 of the thumbnails, so the width checked below tells which
  // picture was saved.
  makeAlbum(2, 40, 30);
  auto viewer = showViewer(albumAsServed(2), 1);
  EXPECT_EQ(viewer->getSharedImage(), nullptr);
  ASSERT_TRUE(until([&] { return viewer->getSharedImage() != nullptr; }));
  viewer->savePhoto();
  settle(0.1);
  EXPECT_EQ(alertTitle(), "Success");
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(pictures)) {
    ++files;
    auto saved = platform::Image::imageWithContentsOfFile(entry.path());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->pixelWidth(), 40);
  }
  EXPECT_EQ(files, 1u);
}

TEST_F(PhotoViewerTest, SavingBeforeThePhotoArrivesSaysItFailed) {
  openGuide();
  auto viewer = showViewer(albumAsServed(2), 0);
  viewer->savePhoto();
  settle(0.1);
  EXPECT_EQ(alertTitle(), "Error");
}

TEST_F(PhotoViewerTest, AReportIsConfirmedThenSentForTheCurrentPhotoAndThanked) {
  openGuide();
  makeAlbum(3);
  auto viewer = showViewer(albumAsServed(3), 1);
  viewer->confirmReport();
  ASSERT_EQ(alertTitle(), "Confirm");
  // The first round is cancelled. The reports are counted at the end, so one sent by this round
  // would make two.
  ASSERT_TRUE(alert()->pressButtonWithTitle("Cancel"));
  settle(0.5);
  viewer->confirmReport();
  ASSERT_TRUE(alert()->pressButtonWithTitle("Report"));
  ASSERT_TRUE(until([] { return alertTitle() == "Thank you!"; })) << alertTitle();
  auto reports = fakeservice::photoReports(fake);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0]["id"], 2);
  EXPECT_EQ(reports[0]["productId"], "expo");
}

TEST_F(PhotoViewerTest, AFailedReportThanksNobody) {
  openGuide();
  fake.addFault(fakeservice::FakeFault::failing("/service/v2/guides/expo/photos/report/.*", 500, R"({"error": "down"})"));
  auto viewer = showViewer(albumAsServed(3), 0);
  viewer->confirmReport();
  ASSERT_TRUE(alert()->pressButtonWithTitle("Report"));
  // Waiting for the fault to fire proves that the report went out; otherwise the last check would
  // also pass with nothing sent. The half second gives the viewer time to handle the answer.
  ASSERT_TRUE(until([&] { return fake.faultsFired() > 0; }));
  settle(0.5);
  EXPECT_NE(alertTitle(), "Thank you!");
}

TEST_F(PhotoViewerTest, TheContextMenuOffersShareSaveAndReportAndTheShareAddressNamesThePhoto) {
  openGuide();
  auto viewer = showViewer(albumAsServed(3), 2);
  viewer->configureContextMenu();
  ASSERT_TRUE(menuDrawer->share);
  EXPECT_EQ(menuDrawer->share->title(), "Share Photo");
  ASSERT_EQ(menuDrawer->items.size(), 2u);
  EXPECT_EQ(menuDrawer->items[0]->title(), "Save Photo");
  EXPECT_EQ(menuDrawer->items[1]->title(), "Report Photo");
  EXPECT_EQ(menuDrawer->groupTitle, "Photos");
  // value_or turns a missing address into an empty text, so the comparison fails plainly. The
  // expected address joins the host of the fixture's build settings, the guide's id 7, albumId 1
  // and the photo's id 3, which is at index 2.
  const std::string address = viewer->getShareURLString().value_or("");
  EXPECT_EQ(address, "https://m.kestroval.example/guide/7/album/1/photo/3/");
  EXPECT_EQ(viewer->getShareContentType(), "Photo");
  EXPECT_EQ(viewer->getShareContentId(), "3");
}

// A build that names no mobile site shares a photo without an address rather than with "https:///".
TEST_F(PhotoViewerTest, WithoutAMobileSiteHostTheShareTextsLeaveTheAddressOut) {
  useBuildSettings("<key>KTMobileSiteHost</key><string></string>");
  openGuide();
  auto viewer = showViewer(albumAsServed(3), 2);
  EXPECT_EQ(viewer->getShareURLString(), std::nullopt);
  EXPECT_EQ(viewer->getTwitterShareText(), "A photo from Expo");
  EXPECT_EQ(viewer->getSMSShareText(), "Have a look at this photo from Expo.");
  EXPECT_EQ(viewer->getEmailShareText(), "<p>Have a look at this photo from Expo.</p>");
}

TEST_F(PhotoViewerTest, TheShareSheetNamesThePhotoOfTheGuide) {
  openGuide();
  auto viewer = showViewer(albumAsServed(3), 1);
  viewer->launchShareViewController();
  auto sheet = viewer->contextMenuShareViewController();
  ASSERT_TRUE(sheet);
  settle(0.5);
  EXPECT_EQ(sheet->shareTitle()->text(), "Share Photo");
  EXPECT_EQ(sheet->shareSubtitle()->text(), "Expo Photo");
  EXPECT_EQ(viewer->getEmailShareSubject(), "A photo from Expo");
}

TEST_F(PhotoViewerTest, RotatingOnThePhotoFiveEndsOnItWithEveryPageResized) {
  openGuide();
  auto viewer = showViewer(albumAsServed(10), 4);
  // The test plays the system's part and keeps its order: the announcement, the new sizes, the
  // animation step, the end. The page has to be held across the change, because the old offset
  // means another photo at the new width: at a portrait width of 320, index 4 lies at 1280, and
  // 1280 / 568 falls on page 2.
  viewer->willRotateToInterfaceOrientationDuration(platform::InterfaceOrientation::LandscapeLeft, 0.3);
  viewer->view()->setFrame(platform::Rect(0, 0, 568, 320));
  viewer->pagingScrollView()->setFrame(platform::Rect(0, 0, 568, 320));
  viewer->willAnimateRotationToInterfaceOrientationDuration(platform::InterfaceOrientation::LandscapeLeft, 0.3);
  viewer->didRotateFromInterfaceOrientation(platform::InterfaceOrientation::Portrait);
  EXPECT_EQ(viewer->currentPageIndex(), 4u);
  EXPECT_FALSE(viewer->isRotating());
  EXPECT_EQ(viewer->pagingScrollView()->contentOffset().x, 568 * 4);
  for (const auto& page : viewer->visiblePages())
    EXPECT_EQ(page->frame(), platform::Rect(568 * page->index() + 4, 0, 560, 320)) << page->index();
  EXPECT_EQ(viewer->toolbar()->frame().size.height, 32);
  // The bars hide by themselves after a rotation.
  settle(5.5);
  EXPECT_TRUE(viewer->controlsHidden());
}

// ---- the page's zoom

struct ZoomCase {
  // The photo's size is in pixels; minimum and maximum are the zoom scales expected on a page of
  // 320 by 480 points.
  double photoWidth, photoHeight, screenScale;
  double minimum, maximum;
};

class PhotoZoomTest : public photostest::PhotosFixture, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(PhotoZoomTest, APhotoFitsThePageAndZoomsToOneImagePixelADevicePixel) {
  const auto& c = GetParam();
  platform::Screen::configure(platform::UserInterfaceIdiom::Phone, platform::Size{320, 480}, c.screenScale);
  openGuide();
  fakeservice::addPhotoFile(fake, "z.png", pictureBytes(static_cast<int>(c.photoWidth), static_cast<int>(c.photoHeight)));
  auto photos = std::make_shared<platform::Value>(platform::Value::array({{{"id", 1}, {"url", fake.baseURL() + "media/photos/z.png"}}}));
  auto page = PhotoZoomView::createWithImageDataPhotoBrowser(photos, nullptr);
  // The frame comes before the index, because setIndex starts the download and the fit is worked
  // out from the page's size once the photo is there.
  page->setFrame(platform::Rect(0, 0, 320, 480));
  page->setIndex(0);
  ASSERT_TRUE(until([&] { return page->imageView()->image() != nullptr; }));
  EXPECT_DOUBLE_EQ(page->minimumZoomScale(), c.minimum);
  EXPECT_DOUBLE_EQ(page->maximumZoomScale(), c.maximum);
  EXPECT_DOUBLE_EQ(page->zoomScale(), std::min(c.minimum, c.maximum));
  EXPECT_EQ(page->progressOverlay(), nullptr);
  page->layoutIfNeeded();
  const platform::Rect shown = page->imageView()->frame();
  // A side that fills the page has no margin to check; a shorter one is centred on whole points.
  // 400 by 300 at 0.8 is 320 by 240, so y is (480 - 240) / 2 = 120. 640 by 1920 at 0.25 is 160 by
  // 480, so x is 80.
  if (shown.size.width < 320) {
    EXPECT_EQ(shown.origin.x, std::floor((320 - shown.size.width) / 2));
  }
  if (shown.size.height < 480) {
    EXPECT_EQ(shown.origin.y, std::floor((480 - shown.size.height) / 2));
  }
}

INSTANTIATE_TEST_SUITE_P(Photos, PhotoZoomTest,
                         ::testing::Values(ZoomCase{400, 300, 2, 0.8, 1}, ZoomCase{400, 300, 1, 0.8, 2},
                                           ZoomCase{200, 100, 2, 1, 1}, ZoomCase{640, 1920, 2, 0.25, 1}));

TEST_F(PhotoViewerTest, ADoubleTapZoomsInAroundThePointAndAtTheMaximumBackOut) {
  platform::Screen::configure(platform::UserInterfaceIdiom::Phone, platform::Size{320, 480}, 1);
  openGuide();
  fakeservice::addPhotoFile(fake, "z.png", pictureBytes(400, 300));
  auto photos = std::make_shared<platform::Value>(platform::Value::array({{{"id", 1}, {"url", fake.baseURL() + "media/photos/z.png"}}}));
  auto page = PhotoZoomView::createWithImageDataPhotoBrowser(photos, nullptr);
  page->setFrame(platform::Rect(0, 0, 320, 480));
  page->setIndex(0);
  ASSERT_TRUE(until([&] { return page->imageView()->image() != nullptr; }));
  // The photo starts at its fit, 0.8, and the first double tap goes straight to the maximum. The
  // second finds it there and returns to the fit.
  page->handleDoubleTap({300, 200});
  settle(1);
  EXPECT_DOUBLE_EQ(page->zoomScale(), 2);
  page->handleDoubleTap({300, 200});
  settle(1);
  EXPECT_DOUBLE_EQ(page->zoomScale(), 0.8);
}

TEST_F(PhotoViewerTest, ARecycledPageShowsNothingAndTheSameIndexStartsNoNewDownload) {
  openGuide();
  makeAlbum(2);
  auto page = PhotoZoomView::createWithImageDataPhotoBrowser(albumAsServed(2), nullptr);
  page->setFrame(platform::Rect(0, 0, 312, 568));
  page->setIndex(1);
  // Repeats the index the page already has; the count of downloads must stay at 1 although the
  // photo is still on its way.
  page->setIndex(1);
  EXPECT_EQ(page->downloadsStarted(), 1);
  ASSERT_TRUE(until([&] { return page->imageView()->image() != nullptr; }));
  // Puts the page back to its empty state. Index -1 stands for no photo, and the scales return to
  // 1 so that the next photo does not inherit this one's limits.
  page->removeImage();
  EXPECT_EQ(page->index(), -1);
  EXPECT_EQ(page->imageView()->image(), nullptr);
  EXPECT_DOUBLE_EQ(page->zoomScale(), 1);
  EXPECT_DOUBLE_EQ(page->maximumZoomScale(), 1);
}

}  // namespace

namespace {

// ---- the current photo first

class PhotoLoadOrderTest : public photostest::PhotosFixture {
 protected:
  // Null when the window has no page for the index. The tests below mostly use the result
  // directly, so they ask for indexes inside the window, such as 5 to 9 around photo 8.
  static std::shared_ptr<PhotoZoomView> pageAt(const PhotoViewController& viewer, int64_t index) {
    for (const auto& page : viewer.visiblePages())
      if (page->index() == index) return page;
    return nullptr;
  }
  // The pages that have started a download, by index.
  static std::set<int64_t> started(const PhotoViewController& viewer) {
    std::set<int64_t> indexes;
    for (const auto& page : viewer.visiblePages())
      if (page->downloadsStarted() > 0) indexes.insert(page->index());
    return indexes;
  }
};

// The photo a person opened is fetched alone; the pages beside it wait until it has arrived, and so again
// after a jump to another photo.
TEST_F(PhotoLoadOrderTest, TheCurrentPhotoLoadsAloneAndItsNeighboursAfterIt) {
  openGuide();
  makeAlbum(10);
  auto viewer = showViewer(albumAsServed(10), 2);
  ASSERT_EQ(viewer->visiblePages().size(), 6u);
  EXPECT_EQ(started(*viewer), (std::set<int64_t>{2}));
  EXPECT_TRUE(pageAt(*viewer, 3)->isWaitingForTurn());
  ASSERT_TRUE(until([&] { return pageAt(*viewer, 2)->imageView()->image() != nullptr; }));
  ASSERT_TRUE(until([&] { return started(*viewer).size() == 6; }));
  // Page 5 is the one page in both windows, 0 to 5 and 5 to 9. It needs its picture before the
  // jump, because it is checked below as a page that keeps its photo.
  ASSERT_TRUE(until([&] { return pageAt(*viewer, 5)->imageView()->image() != nullptr; }));

  viewer->jumpToPageAtIndex(8);
  auto current = pageAt(*viewer, 8);
  ASSERT_TRUE(current);
  EXPECT_FALSE(current->isWaitingForTurn());
  EXPECT_FALSE(current->hasSettled()) << "its download runs";
  EXPECT_TRUE(pageAt(*viewer, 9)->isWaitingForTurn()) << "a new neighbour waits for the new current photo";
  EXPECT_FALSE(pageAt(*viewer, 5)->isWaitingForTurn()) << "a page kept from before keeps its photo";
  ASSERT_TRUE(until([&] { return !pageAt(*viewer, 9)->isWaitingForTurn(); }));
  // By the time page 9 may load, page 8 has its picture, which proves the order and not merely
  // that both loaded.
  EXPECT_NE(current->imageView()->image(), nullptr) << "the neighbour started once the current photo had arrived";
}

// A current photo that cannot be fetched holds nobody up.
TEST_F(PhotoLoadOrderTest, ACurrentPhotoThatFailsLetsItsNeighboursLoad) {
  openGuide();
  makeAlbum(10);
  auto viewer = showViewer(albumAsServed(11), 10);  // the eleventh is listed but not served
  EXPECT_EQ(started(*viewer), (std::set<int64_t>{10}));
  ASSERT_TRUE(until([&] { return pageAt(*viewer, 9)->imageView()->image() != nullptr; }));
  // The current page is still empty, so it was the failure that released its neighbours.
  EXPECT_EQ(pageAt(*viewer, 10)->imageView()->image(), nullptr);
}

}  // namespace
