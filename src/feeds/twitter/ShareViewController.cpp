/*
 * Builds a screen of share buttons for the guide that is open when the screen loads, and turns a
 * tap into a prepared message or address. Loading creates the labels and the table first, then
 * takes the guide, derives its link once and fills the rows; the button handlers later read that
 * stored guide and link. Tweets and text messages open in a sheet over this screen, mail opens
 * over the main stack, and Facebook goes out as a web address. The screen is also the delegate of
 * the text and mail composers and closes them when they finish.
 */
#include "feeds/twitter/ShareViewController.h"

#include "app/KTAppManager.h"
#include "app/screens/KTScreenShell.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/ShareText.h"
#include "feeds/twitter/KTTwitterHelper.h"
#include "feeds/twitter/KTTwitterSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/social/ComposeViewController.h"
#include "ui/KTButtonTable.h"
#include "ui/KTObjectLink.h"
#include "ui/KTTheme.h"

namespace kestroval {

namespace {

std::string shareAppName() { return platform::Bundle::mainBundle().stringForInfoDictionaryKey("KTAppShareName"); }

// A missing guide and a guide without a name both give an empty string, so the texts below can be
// built without a check of their own.
std::string guideNameOf(const Guide* guide) { return guide ? guide->name.value_or("") : ""; }

std::shared_ptr<platform::Label> shareScreenLabel(platform::Rect frame, const platform::Font& font) {
  auto label = platform::Label::create(frame);
  label->setFont(font);
  label->setNumberOfLines(0);
  label->setBackgroundColor(platform::Color::clearColor());
  label->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  return label;
}

}  // namespace

std::shared_ptr<ShareViewController> ShareViewController::create() {
  return std::shared_ptr<ShareViewController>(new ShareViewController());
}

std::string ShareViewController::shortLinkForGuide(const Guide* guide) {
  const std::string shortName = guide ? guide->shortName.value_or("") : "";
  // The short name is one path segment whatever it holds ("/", "?", "#" and spaces are encoded).
  const std::string path = shortName.empty() ? "/getit" : "/" + platform::percentEncodeUnreserved(shortName);
  return "https://" + KTTwitterSettings::shortLinkHost() + path;
}

std::string ShareViewController::twitterMessageForGuide(const Guide* guide, const std::string& shortLink) {
  const std::string name = guideNameOf(guide);
  const std::string hashes = guide ? guide->optionsTwitterHashes().value_or("") : "";
  std::string message =
      platform::stringWithObjectFormat(platform::localizedString("SHARE_TWITTER_MESSAGE"), {name, shortLink});
  // Lengths are counted in UTF-16 units, so an emoji outside the basic plane counts as two. A
  // message of 120 units with 15 units of hash tags makes 135 and keeps the long form; 130 with 15
  // makes 145 and switches to the short one.
  if (platform::utf16Length(message) + platform::utf16Length(hashes) > kTweetLength) {
    // The short text is shared with the guide's own share texts, which name the application first.
    message = platform::stringWithObjectFormat(platform::localizedString("TWITTER_SHARE_MSG_SHORT"),
                                               {shareAppName(), name, shortLink});
  }
  if (!hashes.empty()) message += platform::stringWithObjectFormat(" %@", {hashes});
  return message;
}

void ShareViewController::loadView() {
  // The base class call comes first because the frames below are taken from the view's width. At a
  // width of 320 the labels are 280 wide and the table 300; the flexible width lets them follow
  // later size changes.
  ModularViewController::loadView();
  const double width = view()->bounds().size.width;
  headerLabel_ = shareScreenLabel({20, 20, width - 40, 60}, platform::Font::systemFontOfSize(16));
  shareViaLabel_ = shareScreenLabel({20, 90, width - 40, 20}, platform::Font::boldSystemFontOfSize(14));
  buttonTable_ = KTButtonTable::create({10, 120, width - 20, 0});
  buttonTable_->awakeFromNib();
  buttonTable_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  view()->addSubview(headerLabel_);
  view()->addSubview(shareViaLabel_);
  view()->addSubview(buttonTable_);
}

void ShareViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  setTitle("Share");
  // The shared pointer keeps this guide alive for as long as the screen exists, and the link is
  // derived from the same guide, so every button talks about one guide even if another becomes
  // current meanwhile.
  guide_ = GuideDataManager::sharedGuideDataManager().currentGuide();
  shortLink_ = shortLinkForGuide(guide_.get());
  // Both links hold the same address here; the Facebook and mail handlers read this one, the
  // Twitter and text handlers the short one.
  longLink_ = shortLink_;
  headerLabel_->setText(platform::stringWithObjectFormat(platform::localizedString("SHARE_DESC"), {guideNameOf(guide_.get())}));
  shareViaLabel_->setText(platform::localizedString("SHARE_VIA"));

  buttonTable_->setRowHeight(kRowHeight);
  // An alpha of 0 makes the table itself transparent, so the screen's colour shows around the
  // white rows.
  buttonTable_->setBackgroundColor(platform::Color::colorWithWhite(247 / 255.0, 0));
  buttonTable_->setRowBackgroundColor(platform::Color::whiteColor());
  buttonTable_->setScrollEnabled(false);
  // The screen owns the table and the table's rows own these actions, so a strong pointer here
  // would form a cycle that keeps the screen alive. A tap that arrives after the screen is gone
  // finds no owner and does nothing.
  std::weak_ptr<ShareViewController> weak = std::static_pointer_cast<ShareViewController>(shared_from_this());
  auto row = [weak](const char* title, const char* image, void (ShareViewController::*action)()) {
    return KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
        title, std::nullopt, std::nullopt, platform::Image::imageNamed(image), weak, [weak, action](KTObjectLink&) {
          if (auto self = weak.lock()) ((*self).*action)();
        });
  };
  buttonTable_->addEntry(row("Twitter", "share_twitter_icon.png", &ShareViewController::twitterButtonPressed));
  buttonTable_->addEntry(row("Facebook", "share_fb_icon.png", &ShareViewController::facebookButtonPressed));
  // The handlers for text messages and mail create their composers without asking again, so these
  // checks are what keeps them from running on a device that can't send.
  if (platform::MessageComposeViewController::canSendText())
    buttonTable_->addEntry(row("Text", "share_sms_icon.png", &ShareViewController::textButtonPressed));
  if (platform::MailComposeViewController::canSendMail())
    buttonTable_->addEntry(row("Email", "share_email_icon.png", &ShareViewController::emailButtonPressed));
  buttonTable_->refreshView();
}

void ShareViewController::applyTheme(const KTTheme& theme) {
  // Each colour is optional, and one the theme lacks leaves the present colour in place. The
  // labels must exist by now, so this can't run before loadView.
  if (auto c = theme.app_bgd()) view()->setBackgroundColor(*c);
  if (auto c = theme.text_main()) {
    headerLabel_->setTextColor(*c);
    shareViaLabel_->setTextColor(*c);
  }
}

void ShareViewController::twitterButtonPressed() {
  const std::string message = twitterMessageForGuide(guide_.get(), shortLink_);
  // The system sheet is preferred because it stays inside the application; without it the same
  // text goes to an installed Twitter application or the web site.
  if (platform::ComposeViewController::isAvailableForServiceType(platform::ComposeServiceType::Twitter)) {
    auto sheet = platform::ComposeViewController::composeViewControllerForServiceType(platform::ComposeServiceType::Twitter);
    sheet->setInitialText(message);
    presentViewControllerAnimatedCompletion(sheet, true);
  } else {
    KTTwitterHelper::composeExternalTweetWithInitialText(message);
  }
}

void ShareViewController::facebookButtonPressed() {
  // The link is encoded so that its own ":" and "/" remain part of the "u" value instead of being
  // read as parts of the outer address.
  platform::Application::sharedApplication().openURL(KTTwitterSettings::facebookMobileSiteURL() + "/sharer.php?u=" +
                                                     platform::percentEncodeUnreserved(longLink_) + "/");
}

void ShareViewController::textButtonPressed() {
  auto composer = platform::MessageComposeViewController::create();
  composer->setBody(platform::stringWithObjectFormat(platform::localizedString("SMS_SHARE_MSG"),
                                                     {shareAppName(), guideNameOf(guide_.get()), shortLink_}));
  // The delegate has to be set, since its callback below is where the composer gets dismissed.
  composer->setMessageComposeDelegate(std::static_pointer_cast<ShareViewController>(shared_from_this()));
  presentViewControllerAnimatedCompletion(composer, true);
}

void ShareViewController::emailButtonPressed() {
  auto composer = platform::MailComposeViewController::create();
  const std::string name = guideNameOf(guide_.get());
  // The order of the values differs between the two texts: the subject takes the guide's name
  // first, the body the application's name first. The localized formats have to match.
  composer->setSubject(platform::stringWithObjectFormat(platform::localizedString("EMAIL_SHARE_SUBJECT"), {name, shareAppName()}));
  // The same mail as the guide's own share sheet sends: the names as text, the short link as a link.
  composer->setMessageBodyIsHTML(shareTextWithAddress("EMAIL_SHARE_MSG", {shareAppName(), name}, longLink_, ShareMarkup::HTML),
                                 true);
  composer->setMailComposeDelegate(std::static_pointer_cast<ShareViewController>(shared_from_this()));
  // Mail is presented by the main navigation stack rather than by this screen; without a stack no
  // composer appears.
  if (auto stack = KTScreenShell::mainStack()) stack->presentViewControllerAnimatedCompletion(composer, true);
}

void ShareViewController::messageComposeViewControllerDidFinishWithResult(platform::MessageComposeViewController& controller,
                                                                          platform::MessageComposeResult) {
  // The result is not looked at: the composer closes in the same way whether the message was sent,
  // cancelled or failed.
  controller.dismissViewControllerAnimatedCompletion(true);
}

void ShareViewController::mailComposeControllerDidFinishWithResultError(platform::MailComposeViewController& controller,
                                                                        platform::MailComposeResult) {
  controller.dismissViewControllerAnimatedCompletion(true);
}

}  // namespace kestroval
