// The share sheet in the drawer's stack: which channels a device offers, the texts each channel is
// handed, the "SocialShare" event exactly when a share completes, and the alerts that stop a share.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "HomeFixture.h"
#include "app/KTAppManager.h"
#include "platform/kit/NavigationController.h"
#include "app/screens/KTScreenShell.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "home/share/ContextMenuShareViewController.h"
#include "home/share/GuideSharable.h"
#include "home/share/ShareSheetSeams.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/Image.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/social/ComposeViewController.h"
#include "platform/social/FacebookShareDialog.h"
#include "platform/social/GoogleSignInClient.h"
#include "platform/social/GooglePlusShare.h"
#include "platform/social/MailComposeViewController.h"
#include "platform/social/MessageComposeViewController.h"
#include "platform/system/AnalyticsTracker.h"
#include "service/KTUserSessionManager.h"
#include "support/KeptSnapshot.h"
#include "ui/KTButtonTable.h"
#include "ui/KTObjectLink.h"

namespace {

using kestroval::ContextMenuShareViewController;
using platform::ComposeServiceType;
using platform::ComposeViewController;

// Plist fragments rather than whole documents, so that tests can join several into one string for
// useBuildSettings, as openGuideWith does.
const char* kAnalyticsToken = "<key>KTAnalyticsToken</key><string>0123456789abcdef0123456789abcdef</string>";
// The presence of this entry is what gives the sheet its "Google+" row. The client text in it is
// expected again, word for word, by the sign-in test when FakeGoogleClient is set up, so change
// both together.
const char* kGoogleClient = "<key>KTFeatures</key><dict><key>GooglePlusNativeLogin</key><string>client-7</string></dict>";

// Answers from public fields, so a test can change an answer while the sheet is open. The tests
// for the image and the email subject rely on this: they set a field between two taps on one sheet
// and expect the second tap to use the new value.
class TestSharable : public kestroval::KTSharable {
 public:
  std::optional<std::string> getTwitterShareText() override { return twitter; }
  std::optional<std::string> getSMSShareText() override { return sms; }
  std::optional<std::string> getEmailShareText() override { return email; }
  std::optional<std::string> getEmailShareSubject() override { return subject; }
  std::optional<std::string> getShareContentType() override { return contentType; }
  std::optional<std::string> getShareContentId() override { return contentId; }
  std::shared_ptr<const platform::Image> getSharedImage() override { return image; }
  bool offersSharedImage() const override { return offersImage; }

  std::optional<std::string> twitter = "Look at the keynote";
  // Facebook and Google+ are handed this text too, not just the text message; their tests compare
  // the dialog's text with it.
  std::optional<std::string> sms = "Keynote at 9";
  std::optional<std::string> email = "<p>Keynote</p>";
  // Left unset so that the email test first sees the subject made from the guide's name.
  std::optional<std::string> subject;
  std::optional<std::string> contentType = "Event";
  // A string, and expected as the string "42" in the event, whereas guide_id is expected as the
  // number 7.
  std::optional<std::string> contentId = "42";
  std::shared_ptr<const platform::Image> image;
  // Works together with image. True with a null image is the state of a picture still downloading,
  // which stops a Facebook share with an alert; false with a null image lets the guide's icon or
  // the blank picture go out instead.
  bool offersImage = false;
};

// The drawer with its own plain stack, 320 points wide, whose root stands for the menu list.
class StackDrawer : public apptest::RecordingDrawer {
 public:
  StackDrawer() {
    menu = std::make_shared<apptest::TestScreen>("Menu");
    stack = platform::NavigationController::create(menu);
    // The frame is given before a sheet is pushed, so that the positions and heights the tests
    // read come from a layout at the drawer's own width.
    stack->view()->setFrame(platform::Rect(0, 0, ContextMenuShareViewController::kWidth, 568));
  }
  std::shared_ptr<platform::NavigationController> navController() override { return stack; }
  std::shared_ptr<apptest::TestScreen> menu;
  std::shared_ptr<platform::NavigationController> stack;
};

// Wires a drawer with a real stack into the shared shell, then offers helpers that open a guide,
// show the sheet, tap its rows and read back events and alerts. A test first sets the build
// settings and what the device can do, then calls showSheet, because the rows depend on both.
class ContextMenuShareTest : public hometest::HomeFixture {
 protected:
  ContextMenuShareTest() {
    kestroval::KTAppManager::sharedManager().setNavigationController(main);
    // The lambda holds its own shared pointer instead of the fixture, so the shell keeps the
    // drawer alive until the destructor resets the shell.
    auto d = stackDrawer;
    kestroval::KTScreenShell::shared().contextDrawer = [d] { return d; };
    // As in the application: the drawer's view lies in the window under the main stack's.
    window->insertSubviewAtIndex(stackDrawer->stack->view(), 0);
    // The drawer's view was put into the window by hand, so its stack is told by hand that it has
    // appeared. Screens pushed later then get their own appearance calls; the hidden navigation
    // bar that two tests check is the visible sign of that.
    stackDrawer->stack->beginAppearanceTransition(true, false);
    stackDrawer->stack->endAppearanceTransition();
  }
  // The shell is one object for the whole process. Assigning a default value drops the drawer's
  // lambda and the rest of what was set there, so the next test does not find this test's drawer.
  ~ContextMenuShareTest() override { kestroval::KTScreenShell::shared() = {}; }

  // Opens the guide (with these options) under a build with analytics and, when asked, a Google client.
  void openGuideWith(std::map<std::string, std::optional<std::string>> options, bool google = false) {
    // The settings and options are in place before the guide opens. The sign-in test also needs
    // this order: its client gets the id from these settings as soon as it is handed to the
    // session manager.
    useBuildSettings(std::string(kAnalyticsToken) + (google ? kGoogleClient : ""));
    for (const auto& [key, value] : options) builder.option(key, value);
    openGuide();
  }

  // The sheet for the sharable, pushed on the drawer's stack the way a screen's share row does it.
  std::shared_ptr<ContextMenuShareViewController> showSheet() {
    // The sheet comes from the shell's factory and not from its constructor, so the tests also
    // cover that a factory is registered and yields this type. This helper returns a value, which
    // rules out the ASSERT macros; hence EXPECT.
    auto& make = kestroval::KTScreenShell::shared().makeShareViewController;
    EXPECT_TRUE(make);
    auto sheet = std::dynamic_pointer_cast<ContextMenuShareViewController>(make(sharable));
    EXPECT_TRUE(sheet);
    stackDrawer->stack->pushViewControllerAnimated(sheet, false);
    // Forces the pending layout now, because tests read frames and rows right after this call
    // without running the main loop.
    sheet->view()->layoutIfNeeded();
    return sheet;
  }

  // Keeps the order of the list, so comparing the result checks the sequence of the rows as well
  // as their presence.
  static std::vector<std::string> rowTitles(const ContextMenuShareViewController& sheet) {
    std::vector<std::string> titles;
    for (const auto& row : sheet.buttonTable()->entries()) titles.push_back(row->title());
    return titles;
  }
  // Fires the row's own action directly, with no touch and no hit test. The first row with the
  // title wins and ends the method; the failure is reached when no title matches, and the test
  // then carries on.
  static void tapRow(const ContextMenuShareViewController& sheet, const std::string& title) {
    for (const auto& row : sheet.buttonTable()->entries())
      if (row->title() == title) return row->performObjectLinkSelector();
    ADD_FAILURE() << "no row " << title;
  }

  // Picks the share events out of the tracker's whole log, in order. The result is a copy: an
  // event logged afterwards needs a new call to be seen, which is why the tests ask again after
  // each step.
  static std::vector<platform::TrackedEvent> shareEvents() {
    std::vector<platform::TrackedEvent> found;
    for (const auto& event : platform::AnalyticsTracker::sharedTracker().trackedEvents())
      if (event.name == "SocialShare") found.push_back(event);
    return found;
  }
  // The names in the events are not quite the row titles: the row "Text" is logged as "SMS".
  static std::vector<std::string> sharePlatforms() {
    std::vector<std::string> platforms;
    for (const auto& event : shareEvents()) platforms.push_back(event.properties["platform"].get<std::string>());
    return platforms;
  }
  // The alert shown now, answered; its title and message, or empty texts when none shows.
  static std::pair<std::string, std::string> takeAlert() {
    // Does not wait for an alert, so one that follows a composer's dismissal needs the main loop
    // run before this call. Alerts raised by the tap itself can be taken at once.
    auto alert = platform::AlertView::visibleAlertView();
    if (!alert) return {};
    std::pair<std::string, std::string> shown{alert->title(), alert->message()};
    // The texts are copied before this dismissal through the first button. The loop then runs so
    // that the alert is gone before the test's next step, and a second call would give two empty
    // texts.
    alert->dismissWithClickedButtonIndexAnimated(0, false);
    support::runMainLoopFor(1);
    return shown;
  }

  // Member initializers run before the constructor's body, which already needs the drawer.
  std::shared_ptr<StackDrawer> stackDrawer = std::make_shared<StackDrawer>();
  // showSheet reads this when it is called, so replacing the pointer affects later sheets, while
  // changing the object's fields also affects one that is open.
  std::shared_ptr<TestSharable> sharable = std::make_shared<TestSharable>();
};

// One combination of abilities and the exact titles expected for it, in list order.
struct CapabilityCase {
  bool canSendText;
  bool canSendMail;
  bool googleClient;
  std::vector<std::string> rows;
};

TEST_F(ContextMenuShareTest, RowsFollowWhatTheDeviceAndTheBuildOffer) {
  // Twitter and Facebook are expected in each case, even with nothing else offered. The last case
  // fixes the full order: Google+ comes before Text and Email.
  const std::vector<CapabilityCase> cases = {
      {false, false, false, {"Twitter", "Facebook"}},
      {true, false, false, {"Twitter", "Facebook", "Text"}},
      {false, true, false, {"Twitter", "Facebook", "Email"}},
      {false, false, true, {"Twitter", "Facebook", "Google+"}},
      {true, true, true, {"Twitter", "Facebook", "Google+", "Text", "Email"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.rows));
    // The abilities are set before the sheet is made, and each round makes a new sheet. The two
    // setters act on static state that outlives a round, so each round sets both, including the
    // false ones.
    useBuildSettings(c.googleClient ? kGoogleClient : "");
    platform::MessageComposeViewController::setCanSendText(c.canSendText);
    platform::MailComposeViewController::setCanSendMail(c.canSendMail);
    auto sheet = showSheet();
    EXPECT_EQ(rowTitles(*sheet), c.rows);
    for (const auto& row : sheet->buttonTable()->entries()) EXPECT_TRUE(row->icon()) << row->title();
    // The list is as tall as its rows and does not scroll.
    EXPECT_EQ(sheet->buttonTable()->frame().size.height, c.rows.size() * 50.0 + 2);
    // Two rows make a list 2 * 50 + 2 = 102 points high and five rows 5 * 50 + 2 = 252, so there
    // is nothing to scroll to.
    EXPECT_FALSE(sheet->buttonTable()->isScrollEnabled());
    // Back to the menu, so that the sheets of the five rounds do not pile up on the stack.
    stackDrawer->stack->popViewControllerAnimated(false);
  }
}

// A missing option and an empty one are separate cases, though both must leave the text without a
// trailing blank.
struct HashCase {
  std::optional<std::string> option;  // none: the guide has no hash-tag option
  std::string sent;
};

TEST_F(ContextMenuShareTest, TheGuidesHashTagsFollowTheTwitterTextAfterOneBlank) {
  const std::vector<HashCase> cases = {
      {std::nullopt, "Look at the keynote"},
      {"", "Look at the keynote"},
      {"#expo #demo", "Look at the keynote #expo #demo"},
      {" #expo", "Look at the keynote  #expo"},  // stored as it is, leading blank and all
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].option.value_or("(none)"));
    // A new builder and a new folder name for each round ("expo0", "expo1" and so on) keep the
    // option of the round before out of this one. The guide's id stays 7.
    builder = support::installedGuide("expo" + std::to_string(i), 7, "Expo");
    // The option is written just when the case has one; an empty string is written too, and so
    // tests a stored but empty value.
    if (cases[i].option) builder.option("twitterHash", cases[i].option);
    builder.write();
    guide.openInstalledGuide("expo" + std::to_string(i), 7);
    // Through the platform's sheet and through the outside client alike.
    ComposeViewController::setAvailableForServiceType(ComposeServiceType::Twitter, true);
    auto sheet = showSheet();
    tapRow(*sheet, "Twitter");
    // The Twitter and Facebook sheets are presented by the share sheet itself, whereas the text
    // and email composers are presented by the main stack.
    auto tweet = std::dynamic_pointer_cast<ComposeViewController>(sheet->presentedViewController());
    ASSERT_TRUE(tweet);
    // The joining blank is added whatever the tags begin with: " #expo" arrives after two blanks,
    // its own and the joining one.
    EXPECT_EQ(tweet->initialText(), cases[i].sent);
    tweet->finishWithResult(platform::ComposeViewControllerResult::Cancelled);
    support::runMainLoopFor(1);
    // The same share sheet is tapped again after the service is gone, which shows that
    // availability is asked at the tap and not when the sheet is built.
    ComposeViewController::setAvailableForServiceType(ComposeServiceType::Twitter, false);
    std::vector<std::string> handed;
    // Set anew in each round because it writes into that round's own vector.
    kestroval::ShareSheetSeams::shared().composeExternalTweetWithInitialText = [&](const std::string& t) {
      handed.push_back(t);
    };
    tapRow(*sheet, "Twitter");
    EXPECT_EQ(handed, std::vector<std::string>{cases[i].sent});
    stackDrawer->stack->popViewControllerAnimated(false);
  }
}

TEST_F(ContextMenuShareTest, TwitterSheetLogsOnlyWhenThePostIsDone) {
  openGuideWith({{"shouldLogEvents", "true"}});
  ComposeViewController::setAvailableForServiceType(ComposeServiceType::Twitter, true);
  auto sheet = showSheet();
  tapRow(*sheet, "Twitter");
  auto tweet = std::dynamic_pointer_cast<ComposeViewController>(sheet->presentedViewController());
  ASSERT_TRUE(tweet);
  // Opening the composer counts for nothing; the event waits for the composer's result.
  EXPECT_TRUE(shareEvents().empty());
  tweet->finishWithResult(platform::ComposeViewControllerResult::Cancelled);
  support::runMainLoopFor(1);
  EXPECT_TRUE(shareEvents().empty());
  EXPECT_FALSE(sheet->presentedViewController());

  // The second tap on the same sheet shows that a cancelled post leaves it usable. It brings a new
  // composer, which has to be fetched again.
  tapRow(*sheet, "Twitter");
  tweet = std::dynamic_pointer_cast<ComposeViewController>(sheet->presentedViewController());
  ASSERT_TRUE(tweet);
  tweet->finishWithResult(platform::ComposeViewControllerResult::Done);
  support::runMainLoopFor(1);
  auto events = shareEvents();
  ASSERT_EQ(events.size(), 1u);
  // Compares the whole object, so an extra property fails the test just as a missing or wrong one
  // does.
  EXPECT_EQ(events[0].properties,
            (platform::Value{{"platform", "Twitter"}, {"content_type", "Event"}, {"guide_id", 7}, {"content_id", "42"}}));
}

TEST_F(ContextMenuShareTest, WithoutTheTwitterSheetTheShareIsLoggedBeforeTheOutsideClientOpens) {
  openGuideWith({{"shouldLogEvents", "true"}});
  // Holds the number of share events at each hand-over. A single 1 proves two things: the client
  // was called once, and the event was already logged by then. Logging afterwards would give 0. No
  // result comes back from the outside client, so the event cannot wait for one.
  std::vector<size_t> eventsWhenHanded;
  kestroval::ShareSheetSeams::shared().composeExternalTweetWithInitialText = [&](const std::string&) {
    eventsWhenHanded.push_back(shareEvents().size());
  };
  auto sheet = showSheet();
  tapRow(*sheet, "Twitter");
  EXPECT_EQ(eventsWhenHanded, std::vector<size_t>{1});
  EXPECT_EQ(sharePlatforms(), std::vector<std::string>{"Twitter"});
  EXPECT_FALSE(sheet->presentedViewController());
}

TEST_F(ContextMenuShareTest, FacebookTellsHowThePostEndedAndLogsOnlySuccess) {
  openGuideWith({{"shouldLogEvents", "true"}});
  ComposeViewController::setAvailableForServiceType(ComposeServiceType::Facebook, true);
  auto sheet = showSheet();
  // Taps and fetches the new dialog; gives null when the sheet presents none, hence the ASSERT
  // after each call.
  auto post = [&] {
    tapRow(*sheet, "Facebook");
    return std::dynamic_pointer_cast<platform::FacebookShareDialog>(sheet->presentedViewController());
  };

  auto dialog = post();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->initialText(), "Keynote at 9");
  EXPECT_FALSE(dialog->url());
  dialog->finishWithResult(platform::FacebookShareDialogResult::Cancelled);
  support::runMainLoopFor(1);
  // Two empty texts mean that no alert shows: cancelling is silent, unlike the other two endings.
  EXPECT_EQ(takeAlert(), (std::pair<std::string, std::string>{}));
  EXPECT_TRUE(shareEvents().empty());

  dialog = post();
  ASSERT_TRUE(dialog);
  // The error's own text "offline" must not reach the user; the alert expected below has a fixed
  // wording.
  platform::Error failure{"facebook", 5, "offline", 0, {}};
  dialog->finishWithResult(platform::FacebookShareDialogResult::Error, &failure);
  support::runMainLoopFor(1);
  EXPECT_EQ(takeAlert(), (std::pair<std::string, std::string>{"Facebook Message", "Facebook sharing failed, please try again later"}));
  EXPECT_TRUE(shareEvents().empty());

  dialog = post();
  ASSERT_TRUE(dialog);
  dialog->finishWithResult(platform::FacebookShareDialogResult::Succeeded);
  support::runMainLoopFor(1);
  EXPECT_EQ(takeAlert(), (std::pair<std::string, std::string>{"Facebook Message", "Post Successful"}));
  // One event after three posts, so the cancelled and the failed one added none.
  EXPECT_EQ(sharePlatforms(), std::vector<std::string>{"Facebook"});
}

TEST_F(ContextMenuShareTest, FacebookWithoutAnAccountOnTheDeviceSaysSoAndStartsNothing) {
  openGuideWith({{"shouldLogEvents", "true"}});
  auto sheet = showSheet();
  tapRow(*sheet, "Facebook");
  EXPECT_FALSE(sheet->presentedViewController());
  // The main loop is not run first, as nothing was presented that would have to go away before the
  // alert.
  EXPECT_EQ(takeAlert(),
            (std::pair<std::string, std::string>{
                "Facebook Message", "Please make sure your device is logged into Facebook by going to your Settings panel."}));
}

TEST_F(ContextMenuShareTest, AnImageStillDownloadingStopsTheFacebookShareWithAnAlert) {
  openGuideWith({});
  ComposeViewController::setAvailableForServiceType(ComposeServiceType::Facebook, true);
  // The sharable promises an image while its image field is still null.
  sharable->offersImage = true;
  auto sheet = showSheet();
  tapRow(*sheet, "Facebook");
  EXPECT_FALSE(sheet->presentedViewController());
  // Read directly instead of through takeAlert because the button's title is checked as well;
  // takeAlert further down just dismisses the alert.
  auto alert = platform::AlertView::visibleAlertView();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Image Download Incomplete");
  EXPECT_EQ(alert->message(), "Try sharing again after image download is complete.");
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "Okay");
  takeAlert();

  // Once the picture is there it goes with the post.
  auto picture = platform::Image::imageWithColor(platform::Color::whiteColor(), {4, 4});
  // Set while the sheet is open: the next tap must ask the sharable again.
  sharable->image = picture;
  tapRow(*sheet, "Facebook");
  auto dialog = std::dynamic_pointer_cast<platform::FacebookShareDialog>(sheet->presentedViewController());
  ASSERT_TRUE(dialog);
  // Compares pointers, so the very same image must be passed on, not a scaled or redrawn one.
  EXPECT_EQ(dialog->image(), picture);
}

TEST_F(ContextMenuShareTest, ASharableWithoutAnImageSendsTheGuidesIconOrTheBlankPicture) {
  openGuideWith({});
  ComposeViewController::setAvailableForServiceType(ComposeServiceType::Facebook, true);
  auto sheet = showSheet();
  tapRow(*sheet, "Facebook");
  auto dialog = std::dynamic_pointer_cast<platform::FacebookShareDialog>(sheet->presentedViewController());
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(dialog->image());  // no icon file in the guide: the blank picture
  // Compared by width, which holds even if each lookup by name gives a separate image object.
  EXPECT_EQ(dialog->image()->size().width, platform::Image::imageNamed("convention_image_blank")->size().width);
  dialog->finishWithResult(platform::FacebookShareDialogResult::Cancelled);
  support::runMainLoopFor(1);

  // The icon is put into the open guide's folder after a first post has already used the blank
  // picture. The next tap must find it, so the earlier miss may not be remembered. The width of 9
  // identifies it.
  platform::Image::imageWithColor(platform::Color::blackColor(), {9, 9})
      ->writePNG(platform::Sandbox::documents() / "expo" / "icon.png");
  tapRow(*sheet, "Facebook");
  dialog = std::dynamic_pointer_cast<platform::FacebookShareDialog>(sheet->presentedViewController());
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(dialog->image());
  EXPECT_EQ(dialog->image()->size().width, 9);
}

TEST_F(ContextMenuShareTest, TextMessageLogsWhenSentAndTheMainStackDismissesTheComposer) {
  openGuideWith({{"shouldLogEvents", "true"}});
  platform::MessageComposeViewController::setCanSendText(true);
  auto sheet = showSheet();
  // Sent has to come last: the check inside the loop expects no event before each result, and that
  // would fail in any round after a sent message.
  for (auto result : {platform::MessageComposeResult::Cancelled, platform::MessageComposeResult::Failed,
                      platform::MessageComposeResult::Sent}) {
    tapRow(*sheet, "Text");
    auto composer = std::dynamic_pointer_cast<platform::MessageComposeViewController>(main->presentedViewController());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->body(), "Keynote at 9");
    EXPECT_TRUE(shareEvents().empty());
    composer->finishWithResult(result);
    support::runMainLoopFor(1);
    // The composer must go away after each of the three results, a failed one included.
    EXPECT_FALSE(main->presentedViewController());
  }
  EXPECT_EQ(sharePlatforms(), std::vector<std::string>{"SMS"});
}

TEST_F(ContextMenuShareTest, EmailSendsTheSharablesSubjectOrTheGuidesAndLogsWhenSent) {
  openGuideWith({{"shouldLogEvents", "true"}});
  platform::MailComposeViewController::setCanSendMail(true);
  auto sheet = showSheet();
  // No subject of its own: the guide's name on the application's share name.
  tapRow(*sheet, "Email");
  auto composer = std::dynamic_pointer_cast<platform::MailComposeViewController>(main->presentedViewController());
  ASSERT_TRUE(composer);
  // Made of the guide's name, "Expo", then " on " and the share name.
  EXPECT_EQ(composer->subject(), "Expo on Kestroval");
  EXPECT_EQ(composer->messageBody(), "<p>Keynote</p>");
  EXPECT_TRUE(composer->isBodyHTML());
  // A draft that was saved closes the composer but does not count as a share.
  composer->finishWithResult(platform::MailComposeResult::Saved);
  support::runMainLoopFor(1);
  EXPECT_FALSE(main->presentedViewController());
  EXPECT_TRUE(shareEvents().empty());

  // Changed with the sheet still open; the sharable's own subject now takes the place of the
  // guide's.
  sharable->subject = "Keynote";
  tapRow(*sheet, "Email");
  composer = std::dynamic_pointer_cast<platform::MailComposeViewController>(main->presentedViewController());
  ASSERT_TRUE(composer);
  EXPECT_EQ(composer->subject(), "Keynote");
  composer->finishWithResult(platform::MailComposeResult::Sent);
  support::runMainLoopFor(1);
  EXPECT_FALSE(main->presentedViewController());
  EXPECT_EQ(sharePlatforms(), std::vector<std::string>{"Email"});
}

// A Google client that answers when the case says so; it may remember an earlier sign-in.
class FakeGoogleClient : public platform::GoogleSignInClient {
 public:
  void setup(const std::string& clientID, const std::string&) override { setUpWith = clientID; }
  // Keeps the handler and returns without answering, so the test decides when the sign-in ends by
  // calling answer. The counter tells how often the user would have been asked.
  void authenticate(platform::GoogleAuthHandler handler) override {
    ++interactive;
    pending = std::move(handler);
  }
  // False means the handler was not kept and no answer will follow, so the caller has to go on to
  // authenticate. True promises a later answer through the handler.
  bool trySilentAuthentication(platform::GoogleAuthHandler handler) override {
    if (!remembered) return false;
    pending = std::move(handler);
    return true;
  }
  void disconnect() override {}
  // Ends the sign-in in progress: a null error means success and comes with a token, any other
  // error comes with a null token. Needs an earlier authenticate or an accepted silent attempt, as
  // one of these supplies the handler. The token is a local, so its pointer holds just for the
  // duration of the call.
  void answer(const platform::Error* error) {
    std::string token = "token";
    // Moved out before it is called, so that a handler that starts another sign-in can store a new
    // one in pending without replacing the one still running.
    auto handler = std::move(pending);
    handler(error ? nullptr : &token, error);
  }
  std::string setUpWith;
  bool remembered = false;
  int interactive = 0;
  platform::GoogleAuthHandler pending;
};

TEST_F(ContextMenuShareTest, GooglePlusSignsInThenOpensTheDialogAndLogsWhenPosted) {
  openGuideWith({{"shouldLogEvents", "true"}}, true);
  auto client = std::make_shared<FakeGoogleClient>();
  // Handing the client over sets it up at once with the id from the build settings, so the guide
  // and its settings have to come first.
  kestroval::KTUserSessionManager::sharedManager().setGoogleSignInClient(client);
  EXPECT_EQ(client->setUpWith, "client-7");
  auto sheet = showSheet();
  auto& share = platform::GooglePlusShare::sharedInstance();

  // No remembered sign-in: the user is asked; a failed sign-in says so and opens nothing.
  tapRow(*sheet, "Google+");
  EXPECT_EQ(client->interactive, 1);
  platform::Error denied{"google", 3, "denied", 0, {}};
  client->answer(&denied);
  EXPECT_EQ(takeAlert(), (std::pair<std::string, std::string>{"Error authenticating with Google+", "Please try again."}));
  EXPECT_TRUE(share.openedShareDialogTexts().empty());

  // A remembered sign-in goes through without asking; the dialog opens with the text-message text.
  client->remembered = true;
  tapRow(*sheet, "Google+");
  // Still 1: the silent attempt was accepted, so the user was not asked a second time.
  EXPECT_EQ(client->interactive, 1);
  client->answer(nullptr);
  EXPECT_EQ(share.openedShareDialogTexts(), std::vector<std::string>{"Keynote at 9"});
  EXPECT_TRUE(shareEvents().empty());
  platform::Error failed{"google", 9, "", 0, {}};
  // A failed post logs nothing and leaves the sheet listening, so the success reported next is
  // still logged.
  share.finishSharingWithError(&failed);
  EXPECT_TRUE(shareEvents().empty());
  share.finishSharingWithError(nullptr);
  EXPECT_EQ(sharePlatforms(), std::vector<std::string>{"Google+"});
}

TEST_F(ContextMenuShareTest, GooglePlusWithoutASignInClientOnTheDeviceSaysSignInFailed) {
  openGuideWith({{"shouldLogEvents", "true"}}, true);
  // No sign-in client is set here, yet the row exists, because it depends on the build settings
  // alone. The tap must end in the same alert as a refused sign-in.
  auto sheet = showSheet();
  tapRow(*sheet, "Google+");
  EXPECT_EQ(takeAlert(), (std::pair<std::string, std::string>{"Error authenticating with Google+", "Please try again."}));
  EXPECT_TRUE(platform::GooglePlusShare::sharedInstance().openedShareDialogTexts().empty());
}

TEST_F(ContextMenuShareTest, AGuideThatLogsNoEventsProducesNoShareEventOnAnyChannel) {
  // Google is included so that the build offers all five channels; each is then brought to the
  // ending that would log an event if the guide allowed it.
  openGuideWith({{"shouldLogEvents", "false"}}, true);
  ComposeViewController::setAvailableForServiceType(ComposeServiceType::Twitter, true);
  ComposeViewController::setAvailableForServiceType(ComposeServiceType::Facebook, true);
  platform::MessageComposeViewController::setCanSendText(true);
  platform::MailComposeViewController::setCanSendMail(true);
  auto sheet = showSheet();
  tapRow(*sheet, "Twitter");
  std::dynamic_pointer_cast<ComposeViewController>(sheet->presentedViewController())
      ->finishWithResult(platform::ComposeViewControllerResult::Done);
  support::runMainLoopFor(1);
  tapRow(*sheet, "Facebook");
  std::dynamic_pointer_cast<platform::FacebookShareDialog>(sheet->presentedViewController())
      ->finishWithResult(platform::FacebookShareDialogResult::Succeeded);
  support::runMainLoopFor(1);
  // Clears the alert that follows a successful Facebook post before the next channel is tried.
  takeAlert();
  tapRow(*sheet, "Text");
  std::dynamic_pointer_cast<platform::MessageComposeViewController>(main->presentedViewController())
      ->finishWithResult(platform::MessageComposeResult::Sent);
  support::runMainLoopFor(1);
  tapRow(*sheet, "Email");
  std::dynamic_pointer_cast<platform::MailComposeViewController>(main->presentedViewController())
      ->finishWithResult(platform::MailComposeResult::Sent);
  support::runMainLoopFor(1);
  // Called directly with no error, as after a successful sign-in, so this test needs no client. It
  // must come before the share is finished, since it makes the sheet the share client's delegate.
  sheet->displayGoogleShareModalWithError(nullptr);
  platform::GooglePlusShare::sharedInstance().finishSharingWithError(nullptr);
  EXPECT_TRUE(shareEvents().empty());
}

TEST_F(ContextMenuShareTest, MissingContentTypeOrIdIsSentAsNull) {
  openGuideWith({{"shouldLogEvents", "true"}});
  sharable->contentId = std::nullopt;
  auto sheet = showSheet();
  // Logs directly, without a tap or a composer. The sharable is read at each call, so the first
  // event has the type "Event" and a null id, and the second, after the type is cleared too, has
  // null for both.
  sheet->logShareWithType("SMS");
  sharable->contentType = std::nullopt;
  sheet->logShareWithType("Email");
  auto events = shareEvents();
  ASSERT_EQ(events.size(), 2u);
  // The key itself is checked first because indexing a JSON object that is not const adds a
  // missing key as null; the null check alone would also pass for a property that was left out.
  ASSERT_TRUE(events[0].properties.contains("content_id"));
  EXPECT_TRUE(events[0].properties["content_id"].is_null());
  EXPECT_EQ(events[0].properties["content_type"], "Event");
  ASSERT_TRUE(events[1].properties.contains("content_type"));
  EXPECT_TRUE(events[1].properties["content_type"].is_null());
  EXPECT_EQ(events[1].properties["guide_id"], 7);
}

TEST_F(ContextMenuShareTest, TextsAndListSitUnderTheDescriptionAndTheBackButtonPops) {
  // The display name set here has to turn up in the text under the title, checked below.
  useBuildSettings("<key>CFBundleDisplayName</key><string>Kestroval Demo</string>");
  auto sheet = showSheet();
  EXPECT_TRUE(stackDrawer->stack->isNavigationBarHidden());
  EXPECT_EQ(sheet->backButton()->titleForState(platform::ControlState::Normal), "Back");
  EXPECT_EQ(sheet->shareOnLabel()->text(), "Share on");
  const auto text = sheet->shareText()->frame();
  EXPECT_EQ(sheet->shareText()->text(), "Tell your friends what you are looking at in Kestroval Demo.");
  EXPECT_GT(text.size.height, 0);
  EXPECT_LE(text.size.height, ContextMenuShareViewController::kShareTextMaxHeight);
  // The list follows the real height of the text, 5 points below it, and not the greatest height
  // the text may have. A shorter text therefore moves the list up.
  EXPECT_DOUBLE_EQ(sheet->shareView()->frame().minY(), text.maxY() + 5);
  EXPECT_EQ(sheet->supportedInterfaceOrientations(), platform::InterfaceOrientationMask::Portrait);
  // Goes through the button's own event, so the connection between button and action is tested
  // too. The loop gives the pop time to finish.
  sheet->backButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
  support::runMainLoopFor(1);
  EXPECT_EQ(stackDrawer->stack->topViewController(), stackDrawer->menu);
}

TEST_F(ContextMenuShareTest, OnATabletTheHeadingAndListMoveLeftAndTheDividersWiden) {
  // Stays readable after the pop because this pointer keeps the sheet and its views alive for the
  // comparison.
  auto phone = showSheet();
  stackDrawer->stack->popViewControllerAnimated(false);
  // Switched before the second sheet is made, so that sheet is laid out for the tablet from the
  // start while the first keeps its phone frames.
  switchToTablet();
  auto tablet = showSheet();
  // Positive when the second view lies further left: with left edges at 70 and 20 it gives 50.
  auto shifted = [](const std::shared_ptr<platform::View>& a, const std::shared_ptr<platform::View>& b) {
    return a->frame().minX() - b->frame().minX();
  };
  EXPECT_DOUBLE_EQ(shifted(phone->backButton(), tablet->backButton()), 50);
  EXPECT_DOUBLE_EQ(shifted(phone->shareTitle(), tablet->shareTitle()), 50);
  EXPECT_DOUBLE_EQ(shifted(phone->shareText(), tablet->shareText()), 50);
  EXPECT_DOUBLE_EQ(shifted(phone->shareView(), tablet->shareView()), 50);
  EXPECT_DOUBLE_EQ(shifted(phone->shareDivider(), tablet->shareDivider()), 50);
  // The left edge moved 50 points left and the width grew by 50, so the divider's right edge stays
  // where it was.
  EXPECT_DOUBLE_EQ(tablet->shareDivider()->frame().size.width - phone->shareDivider()->frame().size.width, 50);
  EXPECT_DOUBLE_EQ(tablet->shareDividerShadow()->frame().size.width - phone->shareDividerShadow()->frame().size.width, 50);
}

TEST_F(ContextMenuShareTest, AScreensShareRowPushesTheSheetOnTheDrawersStackWithItself) {
  openGuideWith({});
  auto screen = pushScreen("Event");
  screen->shareButtonPressed();
  auto sheet = std::dynamic_pointer_cast<ContextMenuShareViewController>(stackDrawer->stack->topViewController());
  ASSERT_TRUE(sheet);
  // The screen is itself the sharable. It is cast to the same base type as the sheet's pointer, so
  // that both sides compare the address of the same part of the object.
  EXPECT_EQ(sheet->sharable(), std::dynamic_pointer_cast<kestroval::KTSharable>(screen));
}

TEST_F(ContextMenuShareTest, AShareLinksTextIsWhatEveryChannelSends) {
  openGuideWith({{"shouldLogEvents", "true"}});
  platform::MessageComposeViewController::setCanSendText(true);
  std::vector<std::string> tweets;
  kestroval::ShareSheetSeams::shared().composeExternalTweetWithInitialText = [&](const std::string& t) {
    tweets.push_back(t);
  };
  // The 7 is the open guide's id, and %20 must arrive as a blank in each text. The drawer's stack
  // is passed as the target, which is why the sheet is looked for there.
  router().launchUrlAnimatedInNavController(
      kestroval::KTURL::URLWithString("kvtest://guide/7/ctxshare/?text=Photos%20of%20Expo"), false, stackDrawer->stack);
  auto sheet = std::dynamic_pointer_cast<ContextMenuShareViewController>(stackDrawer->stack->topViewController());
  ASSERT_TRUE(sheet);
  tapRow(*sheet, "Twitter");
  EXPECT_EQ(tweets, std::vector<std::string>{"Photos of Expo"});
  tapRow(*sheet, "Text");
  auto composer = std::dynamic_pointer_cast<platform::MessageComposeViewController>(main->presentedViewController());
  ASSERT_TRUE(composer);
  EXPECT_EQ(composer->body(), "Photos of Expo");
  // Nothing names the content: the event says so with nulls.
  auto events = shareEvents();
  // One event, from the tweet; the text message is open but has not been sent.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].properties["content_type"].is_null());
  EXPECT_TRUE(events[0].properties["content_id"].is_null());
}

TEST_F(ContextMenuShareTest, AReleasedSheetHearsNoSignInAndIsNoLongerTheShareClientsDelegate) {
  openGuideWith({{"shouldLogEvents", "true"}}, true);
  // Watches the sheet without keeping it alive, so its release can be checked.
  std::weak_ptr<ContextMenuShareViewController> gone;
  {
    auto sheet = showSheet();
    // Makes the sheet the share client's delegate and opens the one dialog that the count at the
    // end allows for.
    sheet->displayGoogleShareModalWithError(nullptr);
    EXPECT_TRUE(platform::GooglePlusShare::sharedInstance().delegate());
    gone = sheet;
    // Takes away the stack's hold on the sheet; the local pointer goes with the end of the block.
    stackDrawer->stack->popViewControllerAnimated(false);
  }
  support::runMainLoopFor(1);
  // Stops the test here if something still holds the sheet, since the checks that follow are about
  // a sheet that is gone.
  ASSERT_FALSE(gone.lock());
  EXPECT_FALSE(platform::GooglePlusShare::sharedInstance().delegate());
  platform::NotificationCenter::defaultCenter().post(kestroval::kGoogleShareAuthCompleteNotification, nullptr);
  // Still the one dialog from before: a sheet that went on listening would have answered the
  // notification by opening another.
  EXPECT_EQ(platform::GooglePlusShare::sharedInstance().openedShareDialogTexts().size(), 1u);
}

TEST_F(ContextMenuShareTest, SharingTheGuideSendsItsOwnTextsWithItsHashTagsAndLogsItAsAGuide) {
  openGuideWith({{"shouldLogEvents", "true"}, {"twitterHash", "#expo"}});
  auto open = kestroval::GuideDataManager::sharedGuideDataManager().currentGuide();
  ASSERT_TRUE(open);
  platform::MailComposeViewController::setCanSendMail(true);
  std::vector<std::string> tweets;
  kestroval::ShareSheetSeams::shared().composeExternalTweetWithInitialText = [&](const std::string& t) {
    tweets.push_back(t);
  };
  // The fixture's sharable plays no part here. The sheet is made from a GuideSharable instead, and
  // so showSheet, which passes the fixture's, is not used.
  sharable = nullptr;
  auto sheet = std::dynamic_pointer_cast<ContextMenuShareViewController>(
      kestroval::KTScreenShell::shared().makeShareViewController(std::make_shared<kestroval::GuideSharable>(open)));
  ASSERT_TRUE(sheet);
  stackDrawer->stack->pushViewControllerAnimated(sheet, false);
  tapRow(*sheet, "Twitter");
  // The guide's hash tags are added to its own text just as to any other sharable's.
  EXPECT_EQ(tweets, std::vector<std::string>{open->getTwitterShareText() + " #expo"});
  tapRow(*sheet, "Email");
  auto composer = std::dynamic_pointer_cast<platform::MailComposeViewController>(main->presentedViewController());
  ASSERT_TRUE(composer);
  EXPECT_EQ(composer->subject(), open->getEmailShareSubject());
  EXPECT_EQ(composer->messageBody(), open->getEmailShareText());
  auto events = shareEvents();
  // The tweet alone is logged; the email composer is open but not finished. The guide's id goes
  // out as the string "7" when it is the content.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].properties["content_type"], "Guide");
  EXPECT_EQ(events[0].properties["content_id"], "7");
}

TEST_F(ContextMenuShareTest, TheSheetLeavesTheVisibleScreensMenuRowsInPlace) {
  // Drops what the drawer recorded during setup, so the count below covers the sheet alone.
  stackDrawer->calls.clear();
  auto sheet = showSheet();
  // Guards the check that follows: a sheet that had not appeared would have had no occasion to
  // clear the menu, and the zero would prove nothing.
  ASSERT_TRUE(stackDrawer->stack->isNavigationBarHidden());  // it did appear
  EXPECT_EQ(std::count(stackDrawer->calls.begin(), stackDrawer->calls.end(), "clearMenu"), 0);
}

TEST_F(ContextMenuShareTest, TheSheetInTheDrawerLooksRight) {
  // Sets its own settings instead of using openGuideWith, because it needs the display name and
  // the Google client but no analytics.
  useBuildSettings(std::string(kGoogleClient) + "<key>CFBundleDisplayName</key><string>Kestroval</string>");
  openGuide();
  platform::MessageComposeViewController::setCanSendText(true);
  platform::MailComposeViewController::setCanSendMail(true);
  auto sheet = showSheet();
  sheet->shareTitle()->setText("Share Guide");
  sheet->shareSubtitle()->setText("Expo");
  // Makes the drawer's stack the window's root for the picture; in the fixture's arrangement its
  // view lies beneath the main stack's.
  window->setRootViewController(stackDrawer->stack);
  window->layoutIfNeeded();
  auto shot = stackDrawer->stack->view()->snapshot();
  ASSERT_TRUE(shot);
  support::keepSnapshot(*shot, "share-sheet.png");
  // The code checks just the width; the layout itself is left to whoever looks at the kept
  // picture.
  EXPECT_EQ(shot->size().width, ContextMenuShareViewController::kWidth);
}

}  // namespace
