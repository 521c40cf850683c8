/*
 * Takes one share from the pressed row to the log entry. loadView places the fixed parts;
 * viewDidLoad adds the channel rows, then sizes what depends on text and rows. A press reads its
 * text from sharable_, empty when there is none, and hands it to a composer or outside client. The
 * outcome comes back later through a callback, a delegate method or, for the Google+ sign-in, a
 * notification, and a finished share goes to logShareWithType. guide_ supplies the hash tags, a
 * fallback picture and the default mail subject. Callbacks that need the sheet hold it weakly, as
 * it may be gone by then.
 */
#include "home/share/ContextMenuShareViewController.h"

#include "app/AnalyticsEvents.h"
#include "app/KTAppInfo.h"
#include "app/KTAppManager.h"
#include "app/screens/KTDevice.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/SQLManager.h"
#include "data/ShareText.h"
#include "home/share/ShareSheetSeams.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/Image.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Screen.h"
#include "platform/social/ComposeViewController.h"
#include "platform/social/FacebookShareDialog.h"
#include "platform/social/GoogleSignInClient.h"
#include "service/KTUserSessionManager.h"
#include "ui/KTButtonTable.h"
#include "ui/KTObjectLink.h"
#include "ui/KTStringAdditions.h"

namespace kestroval {

namespace {

constexpr double kShareSheetMargin = 15;
constexpr const char* kFacebookMessageTitle = "Facebook Message";

void showShareAlert(const std::string& title, const std::string& message, const std::string& button) {
  platform::AlertView::create(title, message, {}, button)->show();
}

std::shared_ptr<platform::Label> shareSheetLabel(platform::Rect frame, const platform::Font& font,
                                                 const platform::Color& color) {
  auto label = platform::Label::create(frame);
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(platform::Color::clearColor());
  return label;
}

// Shifts relative to the present frame, so calling it twice moves the view twice. With `widen`
// equal to `by` the right edge stays where it was.
void moveLeft(const std::shared_ptr<platform::View>& view, double by, double widen = 0) {
  platform::Rect frame = view->frame();
  frame.origin.x -= by;
  frame.size.width += widen;
  view->setFrame(frame);
}

// An absent text is logged as JSON null, which keeps it distinct from a text that is present but
// empty.
platform::Value valueOrNull(const std::optional<std::string>& text) {
  return text ? platform::Value(*text) : platform::Value();
}

// What a "ctxshare" link asks to share: its one text, for every channel. The link may come from anywhere,
// so in a mail, which takes an HTML body, the text stays text: no tag of it is read, and an address in it
// is a link that leads where it says.
class ShareSheetLinkTextSharable : public KTSharable {
 public:
  explicit ShareSheetLinkTextSharable(std::string text) : text_(std::move(text)) {}
  std::optional<std::string> getTwitterShareText() override { return text_; }
  std::optional<std::string> getSMSShareText() override { return text_; }
  std::optional<std::string> getEmailShareText() override { return htmlMailBodyOfPlainText(text_); }
  std::optional<std::string> getGenericShareText() override { return text_; }

 private:
  std::string text_;
};

}  // namespace

// The guide is taken once and held for the sheet's life, so opening another guide meanwhile does
// not change the hash tags, icon or subject. It can be null, and each use below tests for that.
ContextMenuShareViewController::ContextMenuShareViewController()
    : guide_(GuideDataManager::sharedGuideDataManager().currentGuide()) {}

// The Google+ share object is a shared instance that outlives the sheet, so the sheet must not
// stay behind as its delegate. The comparison with this sheet leaves a delegate set by a newer
// sheet in place.
ContextMenuShareViewController::~ContextMenuShareViewController() {
  googleAuthObserver_.reset();
  platform::GooglePlusShare::sharedInstance().clearDelegateIfEqual(this);
}

// An object set before this call wins over the link's text; one set afterwards replaces it,
// because both live in sharable_.
void ContextMenuShareViewController::setupWithParameters(const KTParameters& parameters) {
  ModularViewController::setupWithParameters(parameters);
  // A link cannot carry an object, only the text it wants shared; without it every channel would get
  // an empty text.
  if (auto text = parameters.find("text"); !sharable_ && text != parameters.end())
    sharable_ = std::make_shared<ShareSheetLinkTextSharable>(text->second);
}

// The labels exist only once loadView has run, so this getter loads the view first and the opener
// can fill the heading before the sheet is shown. The plain getters in the header do not load, and
// give null until then.
std::shared_ptr<platform::Label> ContextMenuShareViewController::shareTitle() {
  loadViewIfNeeded();
  return shareTitle_;
}

std::shared_ptr<platform::Label> ContextMenuShareViewController::shareSubtitle() {
  loadViewIfNeeded();
  return shareSubtitle_;
}

// Builds the whole tree at its phone positions. The button holder and its table start with height
// 0, and the description has a provisional height; viewDidLoad and setShareText replace these once
// rows and text are known.
void ContextMenuShareViewController::loadView() {
  const double height = platform::Screen::mainScreen().bounds().size.height;
  auto root = platform::View::create({0, 0, kWidth, height});
  // On a phone the main view keeps its last kTabletShift points in sight over the drawer's left edge; the
  // sheet's content starts right of them (the tablet's popover has no such strip: adjustForIpad).
  const double left = kTabletShift + kShareSheetMargin;
  // 320 - 50 - 30 gives 240 points: the content runs from x 65 to 305, one margin short of the
  // sheet's right edge.
  const double inner = kWidth - kTabletShift - 2 * kShareSheetMargin;
  const auto white = platform::Color::whiteColor();
  const auto muted = platform::Color::colorWithWhite(0.72, 1);

  background_ = platform::ImageView::create(root->bounds());
  background_->setBackgroundColor(platform::Color::colorWithWhite(0.16, 1));
  backButton_ = platform::Button::create({left, 26, 80, 30});
  backButton_->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Left);
  backButton_->setTitleColorForState(white, platform::ControlState::Normal);
  shareTitle_ = shareSheetLabel({left, 66, inner, 24}, platform::Font::fontWithName("HelveticaNeue-Bold", 19), white);
  shareSubtitle_ = shareSheetLabel({left, 92, inner, 20}, platform::Font::fontWithName("HelveticaNeue", 14), muted);
  // Two lines of one point each, a dark one directly above a lighter one, read as a groove. They
  // start at the strip's edge without the margin the labels have.
  shareDivider_ = platform::View::create({kTabletShift, 124, kWidth - kTabletShift, 1});
  shareDivider_->setBackgroundColor(platform::Color::colorWithWhite(0.05, 1));
  shareDividerShadow_ = platform::View::create({kTabletShift, 125, kWidth - kTabletShift, 1});
  shareDividerShadow_->setBackgroundColor(platform::Color::colorWithWhite(0.28, 1));
  shareOnLabel_ = shareSheetLabel({left, 138, inner, 20}, platform::Font::fontWithName("HelveticaNeue-Bold", 15), white);
  shareText_ = shareSheetLabel({left, 162, inner, 40}, platform::Font::fontWithName("HelveticaNeue", 13), muted);
  // 0 lifts the limit on lines, so the description can wrap to the height setShareText measures
  // for it.
  shareText_->setNumberOfLines(0);
  shareView_ = platform::View::create({kTabletShift, 210, kWidth - kTabletShift, 0});
  // The table reaches 5 points past the labels on either side: x 10 in a holder that starts at 50
  // is 60 on the sheet, and its 250 points end at 310, against 65 and 305 for the labels.
  buttonTable_ = KTButtonTable::create({kShareSheetMargin - 5, 0, inner + 10, 0});
  // The table is made in code, so no nib loading makes this call for it.
  buttonTable_->awakeFromNib();
  // The holder is sized to the list, not the other way round.
  buttonTable_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  shareView_->addSubview(buttonTable_);
  // The order of this list is the stacking order: the background has to come first or it would
  // cover the other views.
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{
           background_, backButton_, shareTitle_, shareSubtitle_, shareDivider_, shareDividerShadow_, shareOnLabel_,
           shareText_, shareView_})
    root->addSubview(view);
  // The sheet owns the button and the button owns this handler, so a strong pointer here would
  // form a cycle and the sheet would never be freed.
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  backButton_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto self = std::static_pointer_cast<ContextMenuShareViewController>(weak.lock())) self->popNavigation();
      },
      platform::ControlEvents::TouchUpInside);
  setView(root);
}

// The order of steps matters. Rows go in before refreshView, the tablet shift and the text are
// applied to frames loadView has just made, and the holder takes its height from the table last.
void ContextMenuShareViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  buttonTable_->setRowHeight(kRowHeight);
  buttonTable_->setScrollEnabled(false);
  buttonTable_->setThemeBrightness(1);
  addChannelRows();
  if (KTDevice::isPad()) adjustForIpad();
  setShareText();
  buttonTable_->refreshView();
  platform::Rect holder = shareView_->frame();
  // The table sits at y 0 in the holder, so its maxY is its height. Without this the holder would
  // keep the height 0 from loadView.
  holder.size.height = buttonTable_->frame().maxY();
  shareView_->setFrame(holder);
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  // The sign-in's answer reaches the sheet here and not as a result of googleButtonPressed. The
  // returned token is kept in googleAuthObserver_ until the destructor drops it.
  googleAuthObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
      kGoogleShareAuthCompleteNotification, nullptr, [weak](const platform::Notification& note) {
        if (auto self = std::static_pointer_cast<ContextMenuShareViewController>(weak.lock()))
          self->nativeGoogleAuthSuccess(note.userInfo());
      });
}

// The rows appear in the order they are added. Twitter and Facebook are listed unconditionally and
// look for an account only when pressed. The text and mail rows are left out where the device
// cannot send, which is why their handlers create a composer without asking again.
void ContextMenuShareViewController::addChannelRows() {
  using Sheet = ContextMenuShareViewController;
  buttonTable_->addEntry(channelRow("Twitter", "share_twitter_icon.png", &Sheet::twitterButtonPressed));
  buttonTable_->addEntry(channelRow("Facebook", "share_fb_icon.png", &Sheet::facebookButtonPressed));
  // A configured client ID is enough for the row to appear; whether there is a sign-in client is
  // found out in googleButtonPressed.
  if (KTAppInfo::nativeGooglePlusLoginClientID())
    buttonTable_->addEntry(channelRow("Google+", "ic-button-google", &Sheet::googleButtonPressed));
  if (platform::MessageComposeViewController::canSendText())
    buttonTable_->addEntry(channelRow("Text", "share_sms_icon.png", &Sheet::textButtonPressed));
  if (platform::MailComposeViewController::canSendMail())
    buttonTable_->addEntry(channelRow("Email", "share_email_icon.png", &Sheet::emailButtonPressed));
}

// Turns a member function into a row's action. The row keeps the member pointer and a weak pointer
// to the sheet: sheet, table and row own one another in that order, so a strong pointer would
// close a cycle. A press after the sheet is gone does nothing.
std::shared_ptr<KTObjectLink> ContextMenuShareViewController::channelRow(const std::string& title, const char* icon,
                                                                         void (ContextMenuShareViewController::*action)()) {
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  return KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
      title, std::nullopt, std::nullopt, platform::Image::imageNamed(icon), weak_from_this(),
      [weak, action](KTObjectLink&) {
        if (auto self = std::static_pointer_cast<ContextMenuShareViewController>(weak.lock())) ((*self).*action)();
      });
}

void ContextMenuShareViewController::viewWillAppear(bool animated) {
  ModularViewController::viewWillAppear(animated);
  // The bar goes without animation even when the push is animated; viewWillDisappear passes the
  // transition's own flag when giving it back. The two calls must stay paired, as bar_ carries
  // what was borrowed from one to the other.
  bar_.hide(navigationController(), false);
}

void ContextMenuShareViewController::viewWillDisappear(bool animated) {
  ModularViewController::viewWillDisappear(animated);
  bar_.giveBack(animated);
}

unsigned ContextMenuShareViewController::supportedInterfaceOrientations() const {
  return platform::InterfaceOrientationMask::Portrait;
}

// Fills in the localised texts, then lays out downwards: the description's measured height decides
// where the button holder starts. With the description at y 162 and a measured height of 32, the
// holder goes to 162 + 32 + 5 = 199.
void ContextMenuShareViewController::setShareText() {
  backButton_->setTitleForState(platform::localizedString("BACK_BUTTON"), platform::ControlState::Normal);
  shareOnLabel_->setText(platform::localizedString("SHARE_ON"));
  shareText_->setText(platform::stringWithObjectFormat(platform::localizedString("SHARE_DESC"),
                                                       {KTAppInfo::productName().value_or("")}));
  platform::Rect text = shareText_->frame();
  // The width stays bounded by the label's present one, while the height may grow to
  // kShareTextMaxHeight, so a long translation pushes the buttons down instead of being cut at the
  // 40 points from loadView.
  text.size = ktSizeWithFontConstrainedToSize(shareText_->text(), shareText_->font(),
                                              {text.size.width, kShareTextMaxHeight});
  shareText_->setFrame(text);
  platform::Rect holder = shareView_->frame();
  holder.origin.y = text.minY() + text.size.height + kShareViewGap;
  shareView_->setFrame(holder);
}

// Takes back the strip that loadView leaves free on the left: the labels go from x 65 to 15. The
// background already fills the root and stays. The shift is relative, so this must run only once
// for a loaded view.
void ContextMenuShareViewController::adjustForIpad() {
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{
           backButton_, shareText_, shareTitle_, shareSubtitle_, shareOnLabel_, shareView_})
    moveLeft(view, kTabletShift);
  // The dividers are widened by as much as they move, from x 50 and width 270 to x 0 and width
  // 320, so they still end at the right edge.
  moveLeft(shareDivider_, kTabletShift, kTabletShift);
  moveLeft(shareDividerShadow_, kTabletShift, kTabletShift);
}

void ContextMenuShareViewController::popNavigation() {
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

std::string ContextMenuShareViewController::twitterText() const {
  std::string text = sharable_ ? sharable_->getTwitterShareText().value_or("") : "";
  if (guide_) {
    // Absent and empty hash tags are both passed over, so that no lone blank is left at the end of
    // the text.
    if (auto hashes = guide_->optionsTwitterHashes(); hashes && !hashes->empty()) text += " " + *hashes;
  }
  return text;
}

// Two routes with different moments of logging. The system composer reports a result, so the share
// is logged only on Done; the external route gives no result back here and is logged as it starts.
void ContextMenuShareViewController::twitterButtonPressed() {
  const std::string text = twitterText();
  using platform::ComposeViewController;
  if (ComposeViewController::isAvailableForServiceType(platform::ComposeServiceType::Twitter)) {
    auto tweet = ComposeViewController::composeViewControllerForServiceType(platform::ComposeServiceType::Twitter);
    tweet->setInitialText(text);
    std::weak_ptr<platform::ViewController> weak = weak_from_this();
    // The composer can finish after the sheet has gone; then there is no sheet left to log with
    // and the result is dropped.
    tweet->setCompletionHandler([weak](platform::ComposeViewControllerResult result) {
      auto self = std::static_pointer_cast<ContextMenuShareViewController>(weak.lock());
      if (self && result == platform::ComposeViewControllerResult::Done) self->logShareWithType("Twitter");
    });
    presentViewControllerAnimatedCompletion(tweet, true);
    return;
  }
  logShareWithType("Twitter");
  if (auto& compose = ShareSheetSeams::shared().composeExternalTweetWithInitialText) compose(text);
}

// Picks the picture in three steps. An object that offers one gives its own; if that is not loaded
// yet, the user gets an alert and `stop` is set. An object that offers none, or no object at all,
// falls back to the guide's icon and then to the blank picture. The caller must go by `stop`, not
// by a null image.
std::shared_ptr<const platform::Image> ContextMenuShareViewController::facebookImageOrAlert(bool& stop) const {
  stop = false;
  if (sharable_ && sharable_->offersSharedImage()) {
    auto image = sharable_->getSharedImage();
    if (!image) {
      showShareAlert("Image Download Incomplete", "Try sharing again after image download is complete.", "Okay");
      stop = true;
    }
    return image;
  }
  std::shared_ptr<const platform::Image> icon;
  if (guide_ && guide_->icon && !guide_->icon->empty()) {
    if (auto path = SQLManager::sharedSQLManager().pathForResource(*guide_->icon))
      icon = platform::Image::imageWithContentsOfFile(*path);
  }
  // Covers a missing guide, a guide without an icon name, and a name for which no path is found.
  return icon ? icon : platform::Image::imageNamed("convention_image_blank");
}

// The account is checked before the picture, so a user who is not logged in gets that one alert
// and not a second one about the download.
void ContextMenuShareViewController::facebookButtonPressed() {
  if (!platform::ComposeViewController::isAvailableForServiceType(platform::ComposeServiceType::Facebook)) {
    showShareAlert(kFacebookMessageTitle,
                   "Please make sure your device is logged into Facebook by going to your Settings panel.",
                   platform::localizedString("OKAY"));
    return;
  }
  bool stop = false;
  auto image = facebookImageOrAlert(stop);
  if (stop) return;
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  // The channel has no text of its own in KTSharable as used here: it posts the text meant for a
  // text message.
  platform::FacebookShareDialog::presentShareDialogModallyFrom(
      *this, sharable_ ? sharable_->getSMSShareText().value_or("") : "", image, std::nullopt,
      [weak](platform::FacebookShareDialogResult result, const platform::Error* error) {
        std::string message;
        // An error counts before the result. A dialog that ends with neither an error nor success
        // leaves the message empty, and no alert is shown. The alert does not need the sheet, so
        // it appears even after the sheet is gone; only the log entry is lost then.
        if (error) {
          message = "Facebook sharing failed, please try again later";
        } else if (result == platform::FacebookShareDialogResult::Succeeded) {
          message = "Post Successful";
          if (auto self = std::static_pointer_cast<ContextMenuShareViewController>(weak.lock()))
            self->logShareWithType("Facebook");
        }
        if (!message.empty()) showShareAlert(kFacebookMessageTitle, message, platform::localizedString("OKAY"));
      });
}

void ContextMenuShareViewController::googleButtonPressed() {
  auto client = KTUserSessionManager::sharedManager().googleSignInClient();
  if (!client) {
    // No sign-in client on this device: the same answer as a sign-in that failed.
    platform::Value error = {{"code", -1}};
    displayGoogleShareModalWithError(&error);
    return;
  }
  // The answer comes back through the session manager as "GoogleShareAuthComplete".
  auto answer = [](const std::string* token, const platform::Error* error) {
    KTUserSessionManager::sharedManager().finishedWithAuthError(token, error);
  };
  // The silent attempt comes first, and the interactive sign-in starts only when that returns
  // false. Both are given the same answer function, so the steps after it do not depend on the
  // route.
  if (!client->trySilentAuthentication(answer)) client->authenticate(answer);
}

// Called for either outcome, despite its name. The key is tested before it is read, because
// reading a missing key of a const JSON value is undefined. An "error" that is present but null
// still counts as a failure, since its address is what gets passed on.
void ContextMenuShareViewController::nativeGoogleAuthSuccess(const platform::Value& userInfo) {
  if (userInfo.is_object() && userInfo.contains("error")) {
    displayGoogleShareModalWithError(&userInfo["error"]);
  } else {
    displayGoogleShareModalWithError(nullptr);
  }
}

// Only whether the pointer is null matters: null opens the share dialog, anything else shows the
// alert, and the error's content is not read.
void ContextMenuShareViewController::displayGoogleShareModalWithError(const platform::Value* error) {
  if (error) {
    showShareAlert("Error authenticating with Google+", platform::localizedString("TRY_AGAIN"),
                   platform::localizedString("OK"));
    return;
  }
  auto& share = platform::GooglePlusShare::sharedInstance();
  // shared_from_this gives a pointer to a base class that is not the delegate type, so a dynamic
  // cast is needed to reach that interface. The mail and message composers below are given their
  // delegate in the same way.
  share.setDelegate(std::dynamic_pointer_cast<platform::GooglePlusShareDelegate>(shared_from_this()));
  share.openNativeShareDialogWithPrefillText(sharable_ ? sharable_->getSMSShareText().value_or("") : "");
}

// No error means the post went out and is logged; a failure passes without an alert.
void ContextMenuShareViewController::finishedSharingWithError(const platform::Error* error) {
  if (!error) logShareWithType("Google+");
}

void ContextMenuShareViewController::textButtonPressed() {
  auto composer = platform::MessageComposeViewController::create();
  composer->setMessageComposeDelegate(
      std::dynamic_pointer_cast<platform::MessageComposeViewControllerDelegate>(shared_from_this()));
  composer->setBody(sharable_ ? sharable_->getSMSShareText().value_or("") : "");
  // Presented from the app's navigation controller and not from the drawer's stack that holds the
  // sheet. With no such controller the composer is simply released.
  if (auto nav = KTAppManager::sharedManager().navigationController())
    nav->presentViewControllerAnimatedCompletion(composer, true);
}

// Cancelled and failed messages are not logged, but the app manager is told of the end in every
// case. The mail counterpart below works the same way.
void ContextMenuShareViewController::messageComposeViewControllerDidFinishWithResult(
    platform::MessageComposeViewController&, platform::MessageComposeResult result) {
  if (result == platform::MessageComposeResult::Sent) logShareWithType("SMS");
  KTAppManager::sharedManager().messageComposeViewControllerDidFinishWithResult();
}

// The object's own subject wins as soon as it is present, even if empty. Otherwise the localised
// format takes the guide's name and the app's share name in that order, each replaced by an empty
// text when absent.
std::string ContextMenuShareViewController::emailSubject() const {
  if (sharable_) {
    if (auto subject = sharable_->getEmailShareSubject()) return *subject;
  }
  return platform::stringWithObjectFormat(
      platform::localizedString("EMAIL_SHARE_SUBJECT"),
      {guide_ && guide_->name ? *guide_->name : "", KTAppInfo::appShareName().value_or("")});
}

void ContextMenuShareViewController::emailButtonPressed() {
  auto composer = platform::MailComposeViewController::create();
  composer->setMailComposeDelegate(
      std::dynamic_pointer_cast<platform::MailComposeViewControllerDelegate>(shared_from_this()));
  composer->setSubject(emailSubject());
  // The body is declared as HTML, so getEmailShareText has to return markup. That is why
  // ShareSheetLinkTextSharable converts its plain text for this channel alone.
  composer->setMessageBodyIsHTML(sharable_ ? sharable_->getEmailShareText().value_or("") : "", true);
  if (auto nav = KTAppManager::sharedManager().navigationController())
    nav->presentViewControllerAnimatedCompletion(composer, true);
}

void ContextMenuShareViewController::mailComposeControllerDidFinishWithResultError(platform::MailComposeViewController&,
                                                                                   platform::MailComposeResult result) {
  if (result == platform::MailComposeResult::Sent) logShareWithType("Email");
  KTAppManager::sharedManager().mailComposeControllerDidFinishWithResultError();
}

// The names passed in are fixed texts and not the localised or displayed ones: the row titled
// "Text" logs as "SMS". Without an object, both the content type and the ID are logged as null.
void ContextMenuShareViewController::logShareWithType(const std::string& platformName) {
  if (!sharable_) {
    AnalyticsEvents::logSocialShare(platformName, platform::Value(), platform::Value());
    return;
  }
  AnalyticsEvents::logSocialShare(platformName, valueOrNull(sharable_->getShareContentType()),
                                  valueOrNull(sharable_->getShareContentId()));
}

}  // namespace kestroval
