// The caption screen and the upload: what is sent, what counts as a finished upload, what every other
// ending does to the screen, the progress, the analytics event and the caption panel.
#include <gtest/gtest.h>

#include "PhotosFixture.h"
#include "app/AnalyticsLogger.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/ProgressView.h"
#include "platform/kit/TextField.h"

namespace {

using kestroval::AlbumViewController;
using kestroval::PhotoCaptionViewController;

// Used both to plan the fake's faults and replies and to count the uploads that were really sent.
constexpr const char* kUploadPath = "/service/v2/guides/expo/photos/upload/";

// showCaption must run first in each test: it fills album and caption, on which the other helpers
// rely. The album serves as the caption screen's delegate, so a finished upload can be followed
// from the button to the album's list.
class PhotoUploadTest : public photostest::PhotosFixture {
 protected:
  // The album with two photos and, over it, the caption screen of a picked picture.
  void showCaption(bool logging = true) {
    openGuideLogging(logging);
    makeAlbum(2);
    album = showAlbum({{"album", "1"}, {"upload", "1"}});
    ASSERT_TRUE(until([&] { return album->imageData() != nullptr; }));
    // No picker runs in these tests, so the mode it would have recorded is set by hand. The upload
    // event reports it as "camera".
    kestroval::AnalyticsLogger::setAnalyticsMetaDataObjectForKey("camera", "upload_mode_key");
    auto picture = std::make_shared<platform::Image>(60, 40, std::vector<uint32_t>(60 * 40, 0xFF2288CC));
    caption = PhotoCaptionViewController::createWithImageDelegateAlbumID(picture, album, 1);
    main->pushViewControllerAnimated(caption, false);
    window->layoutIfNeeded();
  }
  // Goes through the same steps as a person: a tap opens the input, the text goes in, and giving
  // up the first responder ends the editing, after which the caption shows on the button and the
  // keyboard is gone.
  void typeCaption(const std::string& text) {
    caption->captionClicked();
    caption->captionInput()->insertText(text);
    caption->captionInput()->resignFirstResponder();
  }
  // Compares the controllers themselves, so another album screen on top would not count.
  bool backOnAlbum() const { return main->topViewController() == album; }
  // The screen as it was before the upload, after an alert that says the upload failed.
  void expectReadyAfterFailure() {
    // The wait is on the alert, as it marks the end of the upload; the screen is examined after
    // that. The album must still hold its two photos, since a failed upload adds nothing.
    ASSERT_TRUE(until([] { return alertTitle() == "Whoops"; })) << alertTitle();
    EXPECT_EQ(alert()->message(), "Your photo could not be uploaded. Please try again.");
    EXPECT_FALSE(caption->isUploading());
    EXPECT_TRUE(caption->uploadButton()->isEnabled());
    EXPECT_TRUE(caption->progressBar()->isHidden());
    EXPECT_FALSE(caption->captionButton()->isHidden());
    EXPECT_EQ(main->topViewController(), caption);
    EXPECT_EQ(kestroval::PhotoRecord::count(album->imageData()), 2u);
  }

  // Both are null until showCaption has run.
  std::shared_ptr<AlbumViewController> album;
  std::shared_ptr<PhotoCaptionViewController> caption;
};

TEST_F(PhotoUploadTest, AnUploadWithoutACaptionSendsNoCaptionAndTheNewPhotoLeadsTheAlbum) {
  showCaption();
  EXPECT_EQ(caption->captionButton()->titleForState(platform::ControlState::Normal).value_or(""), "Tap to add a caption");
  caption->uploadClicked();
  // Read right after the tap with no wait, so the screen must lock itself before the request gets
  // anywhere. That keeps a second tap from sending the picture twice.
  EXPECT_FALSE(caption->uploadButton()->isEnabled());
  EXPECT_FALSE(caption->progressBar()->isHidden());
  EXPECT_TRUE(caption->captionButton()->isHidden());
  ASSERT_TRUE(until([&] { return backOnAlbum(); }));
  auto uploads = fakeservice::photoUploads(fake);
  ASSERT_EQ(uploads.size(), 1u);
  // A caption never typed arrives as null, and the prompt on the button is not sent in its place.
  EXPECT_TRUE(uploads[0]["caption"].is_null());
  EXPECT_EQ(uploads[0]["album"], 1);
  EXPECT_GT(uploads[0]["bytes"].get<int>(), 0);
  EXPECT_EQ(kestroval::PhotoRecord::count(album->imageData()), 3u);
  // The album takes the id from the service's reply, and the same id goes into the event, so the
  // three can be compared with one another.
  EXPECT_EQ(kestroval::PhotoRecord::photoId(kestroval::PhotoRecord::photoAt(album->imageData(), 0)), uploads[0]["id"].get<int>());
  auto events = eventsNamed("PhotoUpload");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].properties["photo_id"], uploads[0]["id"]);
  EXPECT_EQ(events[0].properties["mode"], "camera");
  EXPECT_EQ(events[0].properties["guide_id"], 7);
}

TEST_F(PhotoUploadTest, ATypedCaptionTravelsWithThePictureAndShowsOnTheButton) {
  showCaption();
  typeCaption("Sunset on the pier");
  EXPECT_EQ(caption->captionButton()->titleForState(platform::ControlState::Normal).value_or(""), "Sunset on the pier");
  EXPECT_FALSE(caption->keyboardShown());
  caption->uploadClicked();
  ASSERT_TRUE(until([&] { return backOnAlbum(); }));
  auto uploads = fakeservice::photoUploads(fake);
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0]["caption"], "Sunset on the pier");
  EXPECT_EQ(kestroval::PhotoRecord::caption(kestroval::PhotoRecord::photoAt(album->imageData(), 0)), "Sunset on the pier");
  // The picture is the image part of the form.
  auto sent = fake.requestsTo("POST", kUploadPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].body.find("name=\"imgFile\"; filename=\"file\""), std::string::npos);
  EXPECT_NE(sent[0].body.find("image/jpg"), std::string::npos);
}

TEST_F(PhotoUploadTest, AListReplyAddsItsFirstRecordAndNamesItInTheEvent) {
  showCaption();
  // The prepared reply is a list, where the fake's usual one is not relied on. Id 501 can come
  // only from this reply, so finding it in the album and in the event shows that both read the
  // list's first record.
  fake.setReply("POST", kUploadPath,
                fakeservice::FakeReply::json(platform::Value::array({{{"id", 501}, {"url", "http://127.0.0.1/x.jpg"}, {"caption", nullptr}}})));
  caption->uploadClicked();
  ASSERT_TRUE(until([&] { return backOnAlbum(); }));
  EXPECT_EQ(kestroval::PhotoRecord::photoId(kestroval::PhotoRecord::photoAt(album->imageData(), 0)), 501);
  auto events = eventsNamed("PhotoUpload");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].properties["photo_id"], 501);
}

TEST_F(PhotoUploadTest, WithEventLoggingOffThePhotoIsStillAddedButNotLogged) {
  // Adding the photo to the album must not hang on the event being logged.
  showCaption(false);
  caption->uploadClicked();
  ASSERT_TRUE(until([&] { return backOnAlbum(); }));
  EXPECT_EQ(kestroval::PhotoRecord::count(album->imageData()), 3u);
  EXPECT_TRUE(eventsNamed("PhotoUpload").empty());
}

TEST_F(PhotoUploadTest, ATransportFailureIsNotRetriedAndThePersonCanEditAndUploadAgain) {
  showCaption();
  // The last argument limits the fault to one request, so the second upload goes through.
  fake.addFault(fakeservice::FakeFault::dropping(kUploadPath, 1));
  caption->uploadClicked();
  expectReadyAfterFailure();
  // Two minutes give an automatic retry ample time to show up. The count must stay at one, because
  // a repeated post could add the photo twice.
  settle(120);
  EXPECT_EQ(fake.requestsTo("POST", kUploadPath).size(), 1u);
  ASSERT_TRUE(alert()->pressButtonWithTitle("Okay"));
  typeCaption("Second try");
  caption->uploadClicked();
  ASSERT_TRUE(until([&] { return backOnAlbum(); }));
  // The dropped request left no upload behind, so the single one on the service is the second,
  // with the new caption.
  auto uploads = fakeservice::photoUploads(fake);
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0]["caption"], "Second try");
}

struct FailedReplyCase {
  const char* name;
  int status;
  const char* body;
};

void PrintTo(const FailedReplyCase& c, std::ostream* os) { *os << c.name; }

class PhotoUploadFailureTest : public PhotoUploadTest, public ::testing::WithParamInterface<FailedReplyCase> {};

TEST_P(PhotoUploadFailureTest, AnUploadThatEndsWithoutAPhotoRecordPutsTheScreenBackAndSaysSo) {
  showCaption();
  fake.addFault(fakeservice::FakeFault::failing(kUploadPath, GetParam().status, GetParam().body, 1));
  caption->uploadClicked();
  expectReadyAfterFailure();
  EXPECT_TRUE(eventsNamed("PhotoUpload").empty());
}

// Neither half of the reply is enough alone: the 500 carries a complete record but fails by its
// status, while three replies with status 200 fail because no record can be read from them.
INSTANTIATE_TEST_SUITE_P(Replies, PhotoUploadFailureTest,
                         ::testing::Values(FailedReplyCase{"not found", 404, R"({"error": "Not found"})"},
                                           FailedReplyCase{"a server error with a record", 500, R"({"id": 3, "url": "http://h/3.jpg"})"},
                                           FailedReplyCase{"an error body", 400, R"({"error": "file and album are required"})"},
                                           FailedReplyCase{"an error body with success", 200, R"({"error": "album closed"})"},
                                           FailedReplyCase{"an empty list", 200, "[]"},
                                           FailedReplyCase{"not JSON", 200, "OK"}));

TEST_F(PhotoUploadTest, TheProgressBarIsFullOnceTheBodyIsSentBeforeTheReply) {
  showCaption();
  // Holding the reply back opens a gap between the body being sent and the answer. In it the bar
  // is full, yet the upload still counts as running and the screen stays, so full progress must
  // not be taken for success.
  fake.addFault(fakeservice::FakeFault::delaying(kUploadPath, 1.5, 1));
  caption->uploadClicked();
  ASSERT_TRUE(until([&] { return caption->progressBar()->progress() >= 1.0; }));
  EXPECT_TRUE(caption->isUploading());
  EXPECT_FALSE(backOnAlbum());
  ASSERT_TRUE(until([&] { return backOnAlbum(); }));
}

TEST_F(PhotoUploadTest, CancellingLeavesWithoutUploading) {
  showCaption();
  caption->cancelClicked();
  settle(1);
  EXPECT_TRUE(backOnAlbum());
  // The caption screen must leave the navigation bar showing when it goes, as the album below
  // needs it.
  EXPECT_FALSE(main->isNavigationBarHidden());
  EXPECT_TRUE(fake.requestsTo("POST", kUploadPath).empty());
}

// keyboard is the height the raised panel has to clear for that device and orientation.
struct PanelCase {
  bool tablet;
  platform::InterfaceOrientation orientation;
  double keyboard;
};

class PhotoCaptionPanelTest : public PhotoUploadTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PhotoCaptionPanelTest, TheRaisedPanelSitsOnTheKeyboardAndTheLoweredOneOnTheBottomUnseen) {
  const auto& c = GetParam();
  if (c.tablet) {
    switchToTablet();
    kestroval::KTAppManager::sharedManager().setNavigationController(main);
  }
  // Set before the caption screen is built, so that the view height read below already belongs to
  // this orientation.
  platform::Application::sharedApplication().setStatusBarOrientation(c.orientation);
  showCaption();
  const double height = caption->view()->bounds().size.height;
  caption->animateTextInput(true);
  settle(0.5);
  // The panel's lower edge meets the keyboard's upper one: in a view 400 high, a keyboard of 216
  // would put it at 184. Position and opacity are read after the settle, once the animation has
  // ended.
  EXPECT_EQ(caption->textInputView()->frame().maxY(), height - c.keyboard);
  EXPECT_EQ(caption->textInputView()->alpha(), 1);
  caption->animateTextInput(false);
  settle(0.5);
  // Lowered, the panel rests inside the view at its bottom edge and not beyond it, so the opacity
  // of 0 is what takes it out of sight.
  EXPECT_EQ(caption->textInputView()->frame().maxY(), height);
  EXPECT_EQ(caption->textInputView()->alpha(), 0);
}

INSTANTIATE_TEST_SUITE_P(Devices, PhotoCaptionPanelTest,
                         ::testing::Values(PanelCase{false, platform::InterfaceOrientation::Portrait, 216},
                                           PanelCase{true, platform::InterfaceOrientation::Portrait, 263},
                                           PanelCase{true, platform::InterfaceOrientation::LandscapeLeft, 352}));

}  // namespace
