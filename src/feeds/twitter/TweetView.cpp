/*
 * Shows one tweet as a card over a dimmed background and handles replying, retweeting and
 * following links. The card is created with all its views, then given a tweet; the text loads as
 * HTML in a web view, and once that has loaded its measured height sizes the text box, the buttons
 * and the card. Links leave through the web view's delegate call, which sends them to another
 * application, a call confirmation or a browser page. Replies use the Twitter sheet or an outside
 * application, while retweets run asynchronously and report back on the main queue. The text field
 * and text view callbacks at the end limit typed tweets.
 */
#include "feeds/twitter/TweetView.h"

#include <nlohmann/json.hpp>

#include "app/KTAppManager.h"
#include "app/screens/KTDevice.h"
#include "app/screens/KTScreenShell.h"
#include "app/web/WebViewController.h"
#include "feeds/twitter/KTTwitterHelper.h"
#include "feeds/twitter/KTTwitterSettings.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/RemoteImageLoader.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/ViewController.h"
#include "platform/social/AccountStore.h"
#include "platform/social/ComposeViewController.h"
#include "platform/social/SocialRequest.h"
#include "ui/KTKitAdditions.h"
#include "ui/KTUIBarButtonItem.h"

namespace kestroval {

namespace {

std::shared_ptr<platform::Label> tweetCardLabel(platform::Rect frame, const platform::Font& font, double white) {
  auto label = platform::Label::create(frame);
  label->setFont(font);
  label->setTextColor(platform::Color::colorWithWhite(white, 1));
  label->setBackgroundColor(platform::Color::clearColor());
  return label;
}

std::shared_ptr<platform::Button> tweetCardButton(platform::Rect frame, const std::string& title) {
  auto button = platform::Button::create(frame);
  button->setTitleForState(title, platform::ControlState::Normal);
  button->setTitleColorForState(platform::Color(0.11, 0.55, 0.85, 1), platform::ControlState::Normal);
  button->setBackgroundColor(platform::Color::whiteColor());
  button->layer().setCornerRadius(4);
  return button;
}

// A retweet succeeded only when Twitter took it: a 2xx reply that is JSON and carries no error.
bool retweetAccepted(const std::optional<std::string>& data, int status) {
  // A reply without a body, or with one that isn't JSON, fails even with status 200. So does an
  // object with "error" or "errors"; JSON other than an object is judged by its status alone. For
  // example, 200 with {"errors":[]} is refused, and 200 with {"id":1} is accepted.
  if (!data) return false;
  std::optional<platform::Value> parsed = platform::parseJSON(*data);
  if (!parsed) return false;
  const nlohmann::json& json = *parsed;
  if (json.is_object() && (json.contains("errors") || json.contains("error"))) return false;
  return status >= 200 && status < 300;
}

}  // namespace

TweetView::TweetView() = default;

// Building is kept out of the constructor because it calls shared_from_this, which works only once
// a shared pointer owns the card. The views must exist before load touches them.
std::shared_ptr<TweetView> TweetView::create() {
  auto card = platform::View::make<TweetView>();
  card->build();
  card->load();
  return card;
}

TweetView::~TweetView() {
  // The overlay, the web view and the alert may outlive the card, so each is detached from it
  // here. The web view is stopped before its delegate goes, so that no load runs on for a card
  // that no longer exists.
  if (HUD_) HUD_->setDelegate({});
  if (tweetDesc_) {
    if (tweetDesc_->isLoading()) tweetDesc_->stopLoading();
    tweetDesc_->setDelegate({});
  }
  if (callAlert_) callAlert_->setDelegate({});
}

void TweetView::build() {
  const double width = KTDevice::isPad() ? 768 : 320;
  setFrame({0, 0, width, 600});
  setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  setBackgroundColor(platform::Color(0, 0, 0, 0.6));
  // The dimmed card view spans the full width, and the white box inside it is inset by the margin
  // on both sides. The positions below are relative to that box.
  const double mainWidth = width - 2 * kCardMargin;
  mainView_ = platform::View::create({kCardMargin, kCardTop, mainWidth, 200});
  mainView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  mainView_->setBackgroundColor(platform::Color::whiteColor());
  mainView_->layer().setCornerRadius(6);
  addSubview(mainView_);

  mainImageBoxView_ = platform::ImageView::create({10, 10, 52, 52});
  mainImageBoxView_->setBackgroundColor(platform::Color::colorWithWhite(0.8, 1));
  profileImage_ = platform::ImageView::create({12, 12, 48, 48});
  name_ = tweetCardLabel({72, 12, mainWidth - 120, 20}, platform::Font::boldSystemFontOfSize(15), 0.1);
  username_ = tweetCardLabel({72, 34, mainWidth - 120, 18}, platform::Font::systemFontOfSize(13), 0.45);
  timeElapse_ = tweetCardLabel({mainWidth - 50, 44, 40, 18}, platform::Font::systemFontOfSize(12), 0.45);
  timeElapse_->setTextAlignment(platform::TextAlignment::Right);
  timeElapse_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
  dismissButton_ = platform::Button::create({mainWidth - 38, 4, 34, 34});
  dismissButton_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
  // When the image is missing from the bundle, a multiplication sign stands in, so the card can
  // still be closed.
  if (auto image = platform::Image::imageNamed("close-dialog")) {
    dismissButton_->setImageForState(image, platform::ControlState::Normal);
  } else {
    dismissButton_->setTitleForState("\u00d7", platform::ControlState::Normal);
  }
  // The text starts one point high, and the box has that point plus the room for the buttons. The
  // real height is known only after the HTML has loaded.
  tweetContainer_ = platform::View::create({10, kTextTop, mainWidth - 20, 1 + kButtonsHeight});
  tweetContainer_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  tweetContainer_->setBackgroundColor(platform::Color::colorWithWhite(0.95, 1));
  tweetContainer_->layer().setCornerRadius(4);
  tweetDesc_ = platform::WebView::create({5, 5, mainWidth - 30, 1});
  tweetDesc_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  // The box is 20 narrower than the white one, and 15 covers three gaps of 5: left, between the
  // buttons and right.
  const double half = (mainWidth - 20 - 15) / 2;
  replyButton_ = tweetCardButton({5, 12, half, 30}, platform::localizedString("TWEET_REPLY"));
  retweetButton_ = tweetCardButton({10 + half, 12, half, 30}, platform::localizedString("TWEET_RETWEET"));
  tweetContainer_->addSubview(tweetDesc_);
  tweetContainer_->addSubview(replyButton_);
  tweetContainer_->addSubview(retweetButton_);
  for (const auto& view : std::vector<std::shared_ptr<platform::View>>{mainImageBoxView_, profileImage_, name_, username_,
                                                                         timeElapse_, dismissButton_, tweetContainer_})
    mainView_->addSubview(view);

  // The buttons belong to the card, so their actions hold it weakly; a strong pointer would keep
  // the card alive through its own buttons.
  std::weak_ptr<TweetView> weak = std::static_pointer_cast<TweetView>(shared_from_this());
  auto action = [weak](void (TweetView::*member)()) {
    return [weak, member](platform::Control&) {
      if (auto self = weak.lock()) ((*self).*member)();
    };
  };
  dismissButton_->addTargetActionForControlEvents(action(&TweetView::dismiss), platform::ControlEvents::TouchUpInside);
  replyButton_->addTargetActionForControlEvents(action(&TweetView::reply), platform::ControlEvents::TouchUpInside);
  retweetButton_->addTargetActionForControlEvents(action(&TweetView::retweet), platform::ControlEvents::TouchUpInside);
}

void TweetView::load() {
  tweetDesc_->scrollView()->setScrollsToTop(false);
  dismissButton_->setAlpha(0.9);
}

// Sizes the card from the inside out: web view, text box, buttons, then the white box. The white
// box reads the text box's frame after it has been changed, so these steps can't be swapped. With
// the text at y 5 and a height of 100, the buttons sit at 5 + 100 + 10 = 115.
void TweetView::layoutHeights(double webHeight) {
  platform::Rect web = tweetDesc_->frame();
  tweetDesc_->setFrame({web.origin.x, web.origin.y, web.size.width, webHeight});
  platform::Rect container = tweetContainer_->frame();
  tweetContainer_->setFrame({container.origin.x, container.origin.y, container.size.width, webHeight + kButtonsHeight});
  // The buttons share the box's width, whatever width the card was given.
  const double buttonsTop = web.origin.y + webHeight + 10;
  // For a box 280 wide each button gets (280 - 15) / 2 = 132.5; the second starts at 142.5 and
  // ends at 275, which leaves the same gap of 5 on the right.
  const double half = (container.size.width - 15) / 2;
  replyButton_->setFrame({5, buttonsTop, half, 30});
  retweetButton_->setFrame({10 + half, buttonsTop, half, 30});
  platform::Rect main = mainView_->frame();
  const platform::Rect placed = tweetContainer_->frame();
  mainView_->setFrame({main.origin.x, main.origin.y, main.size.width, placed.origin.y + placed.size.height + 10});
}

void TweetView::layoutWithTwitterObject(const TwitterObject& tweet) {
  // The height goes back to one point before the new text loads, so that a short tweet after a
  // long one isn't measured in a view that still has the old height.
  layoutHeights(1);
  twitterObject_ = tweet;
  timeElapse_->setText(tweet.elapsed_time);
  username_->setText(tweet.username);
  name_->setText(tweet.name);
  // When a card is used again, the old picture request has to be cancelled first; otherwise it
  // could finish late and put the former author's picture beside the new tweet.
  platform::RemoteImageLoader::shared().cancelImageLoadForView(*profileImage_);
  profileImage_->setImage(nullptr);
  if (!tweet.profileImageUrl.empty())
    platform::RemoteImageLoader::shared().setImageWithURL(profileImage_, tweet.profileImageUrl, nullptr);

  // The delegate must be in place before the HTML is loaded below, because the card gets its final
  // height from the load's finish callback.
  tweetDesc_->setDelegate(std::static_pointer_cast<TweetView>(shared_from_this()));
  removeShadows(*tweetDesc_);
  tweetDesc_->setOpaque(false);
  tweetDesc_->setScalesPageToFit(false);
  disableBounceAndScroll(*tweetDesc_);
  tweetDesc_->setBackgroundColor(platform::Color::clearColor());
  // The plain text decides whether there is something to show, but the HTML form is what gets
  // displayed. An empty tweet loads an empty page, which also clears the text of the tweet before
  // it.
  if (!tweet.tweetString.empty()) {
    const std::string opening = KTDevice::isPad() ? "<div class=\"tweet-text ipad\">" : "<div class=\"tweet-text\">";
    const std::string html = platform::stringWithObjectFormat("%@%@%@", {opening, tweet.tweetStringHTML, "</div>"});
    loadLocalHTMLStringAndCSSFile(*tweetDesc_, html, "webview");
  } else {
    tweetDesc_->loadHTMLStringBaseURL("");
  }
}

void TweetView::webViewDidFinishLoad(platform::WebView& webView) {
  // The empty page loaded for a tweet without text also ends up here; returning early keeps its
  // height at one point.
  if (!twitterObject_ || twitterObject_->tweetString.empty()) return;
  const std::string height = webView.stringByEvaluatingJavaScriptFromString("document.body.scrollHeight;");
  double value = 1;
  try {
    // The script's answer is text, and std::stod throws when it holds no number. "84" gives 84,
    // "0" is raised to 1, and an empty answer ends in the catch block with 1, so the layout gets a
    // height of at least one point.
    value = std::max(1.0, std::stod(height));
  } catch (...) {
    value = 1;
  }
  layoutHeights(value);
}

bool TweetView::webViewShouldStartLoadWithRequestNavigationType(platform::WebView&, const std::string& url,
                                                                platform::WebViewNavigationType type) {
  // Returning false keeps the page from leaving the tweet, and each branch that does so has
  // already dealt with the address. Mail and telephone addresses are caught whatever caused the
  // load, other addresses only when a link was tapped. The card's own HTML is not a tapped link,
  // so it falls through to true.
  const std::string scheme = platform::URL(url).scheme();
  if (scheme == "mailto") {
    platform::Application::sharedApplication().openURL(url);
    return false;
  }
  if (scheme == "tel") {
    // A number in someone else's tweet: the person decides before anything is dialled.
    pendingCall_ = url;
    // The first four characters are "tel:". The rest is decoded for display only, so
    // "tel:555%2012" is shown as "555 12"; if decoding fails, the raw text is shown. The address
    // kept for dialling stays as it was in the link.
    const std::string number = platform::percentDecode(url.substr(4)).value_or(url.substr(4));
    // There is one pending number for all alerts, so an older alert is detached first; its answer
    // would otherwise act on the number of the newer one.
    if (callAlert_) callAlert_->setDelegate({});
    callAlert_ = platform::AlertView::create(
        platform::stringWithObjectFormat(platform::localizedString("CALL_CONFIRMATION"), {number}), "",
        std::static_pointer_cast<TweetView>(shared_from_this()), platform::localizedString("CANCEL"),
        {platform::localizedString("CALL_CONFIRM_BUTTON")});
    callAlert_->setTag(kCallAlertTag);
    callAlert_->show();
    return false;
  }
  if (type == platform::WebViewNavigationType::LinkClicked) {
    openInWebView(url);
    return false;
  }
  return true;
}

void TweetView::alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) {
  // The tag limits this handler to the call confirmation.
  if (alert.tag() != kCallAlertTag) return;
  // The number is taken out and cleared before the button is checked, so cancelling drops it too
  // and one confirmation opens it at most once.
  const std::string number = pendingCall_;
  pendingCall_.clear();
  if (index == alert.firstOtherButtonIndex() && !number.empty()) platform::Application::sharedApplication().openURL(number);
}

void TweetView::openInWebView(const std::string& url) {
  auto web = WebViewController::create();
  web->setupWithParameters({{"allowZoom", "true"},
                            {"navigationBar", "true"},
                            {"title", platform::localizedString("EXTERNAL_LINK")},
                            {"dataSource", url}});
  // On a tablet the page goes to the right-hand stack, if one is provided, and on a phone to the
  // main stack. The provider is tested before it is called, and with no stack the push below is
  // skipped.
  std::shared_ptr<platform::NavigationController> stack =
      KTDevice::isPad() ? KTScreenShell::shared().rightNavigationController ? KTScreenShell::shared().rightNavigationController()
                                                                            : nullptr
                        : KTScreenShell::mainStack();
  auto back = KTUIBarButtonItem::createWithTitleIsLeftButtonIsBackButton("Tweet", true, true);
  // The page holds this button through its navigation item, so the action refers to the page
  // weakly to avoid a cycle.
  std::weak_ptr<platform::ViewController> weakWeb = web;
  back->addTargetActionForControlEvents(
      [weakWeb](platform::Control&) {
        auto page = weakWeb.lock();
        if (page && page->navigationController()) page->navigationController()->popViewControllerAnimated(true);
      },
      platform::ControlEvents::TouchUpInside);
  auto item = platform::BarButtonItem::createWithCustomView(back);
  // The bar item is given the width of the button it wraps, which is known only after the button
  // has been created with its title.
  item->setWidth(back->frame().size.width);
  web->navigationItem()->setLeftBarButtonItem(item);
  if (stack) stack->pushViewControllerAnimated(web, true);
  // Comes last, since taking the card off the screen may release it.
  dismiss();
}

// The parent view may hold the last reference to the card, in which case the destructor runs here
// and stops a load in progress; callers shouldn't use the card's members afterwards.
void TweetView::dismiss() { removeFromSuperview(); }

void TweetView::reply() {
  if (!twitterObject_) return;
  // The trailing blank separates the name from what the person types next: for the user "anna" the
  // text starts as "@anna ".
  const std::string text = platform::stringWithObjectFormat("@%@ ", {twitterObject_->username});
  // The card is a view and can't present a sheet itself, so the main stack does it. Without a
  // stack, or without the system's Twitter sheet, the text goes to an outside application or the
  // web site.
  auto stack = KTScreenShell::mainStack();
  if (stack && platform::ComposeViewController::isAvailableForServiceType(platform::ComposeServiceType::Twitter)) {
    auto sheet = platform::ComposeViewController::composeViewControllerForServiceType(platform::ComposeServiceType::Twitter);
    sheet->setInitialText(text);
    stack->presentViewControllerAnimatedCompletion(sheet, true);
  } else {
    KTTwitterHelper::composeExternalTweetWithInitialText(text);
  }
}

void TweetView::hideHUD() {
  platform::ProgressOverlay::hideHUDForViewAnimated(std::static_pointer_cast<platform::View>(shared_from_this()), true);
  // The reference is dropped along with the overlay, so the destructor finds nothing left to
  // detach.
  HUD_.reset();
}

void TweetView::showRetweetOutcome(bool succeeded) {
  // The overlay goes before the alert appears, whatever the outcome. The alert gets no delegate,
  // so its button doesn't reach the call handler above.
  hideHUD();
  const std::string title = succeeded ? platform::localizedString("SUCCESS") : platform::localizedString("ERROR");
  const std::string message = platform::localizedString(succeeded ? "TWITTER_RETWEET_SUCCESS" : "TWITTER_TWEET_ERROR");
  platform::AlertView::create(title, message, {}, platform::localizedString("OKAY"))->show();
}

void TweetView::retweet() {
  if (!twitterObject_) return;
  // An overlay left from an earlier press is removed first, so that presses in a row don't stack
  // several of them.
  hideHUD();
  HUD_ = platform::ProgressOverlay::showHUDAddedToViewAnimated(std::static_pointer_cast<platform::View>(shared_from_this()),
                                                               true);
  HUD_->setSquare(true);
  HUD_->setLabelText(platform::localizedString("LOADING"));
  HUD_->setDelegate(std::static_pointer_cast<TweetView>(shared_from_this()));

  // Both replies arrive later, when the card may have been closed. The weak pointer lets it go
  // meanwhile, and a reply for a closed card shows nothing.
  std::weak_ptr<TweetView> weak = std::static_pointer_cast<TweetView>(shared_from_this());
  // The id is copied now, so the retweet concerns the tweet that was shown at the press even if
  // the card gets another one before access is granted.
  const std::string tweetId = twitterObject_->tweet_id;
  auto store = platform::AccountStore::create();
  store->requestAccessToTwitterAccounts([weak, store, tweetId](bool granted, const platform::Error*) {
    const auto accounts = granted ? store->twitterAccounts() : std::vector<platform::SocialAccount>{};
    if (!granted || accounts.empty()) {
      // Views are changed on the main queue, as these handlers need not run there. Refused access
      // just removes the overlay, while granted access without an account also explains why
      // nothing was sent.
      platform::dispatchMain([weak, granted] {
        auto self = weak.lock();
        if (!self) return;
        self->hideHUD();
        if (granted) {
          platform::AlertView::create("No Accounts", platform::localizedString("TWITTER_NO_ACCTS_MSG"), {},
                                      platform::localizedString("OKAY"))
              ->show();
        }
      });
      return;
    }
    const std::string url =
        KTTwitterSettings::apiBaseURL() + platform::stringWithObjectFormat("/1.1/statuses/retweet/%@.json", {tweetId});
    auto request = platform::SocialRequest::requestForTwitter(platform::SocialRequestMethod::POST, url, {});
    // With several accounts on the device the first in the store's list is used; there is no
    // choice for the person.
    request->setAccount(accounts.front());
    request->performRequestWithHandler([weak](const std::optional<std::string>& data,
                                              const platform::URLResponse& response, const platform::Error*) {
      // The verdict is reached before the switch to the main queue, so just a flag has to be
      // carried over and the reply's data is not copied.
      const bool accepted = retweetAccepted(data, response.statusCode);
      platform::dispatchMain([weak, accepted] {
        if (auto self = weak.lock()) self->showRetweetOutcome(accepted);
      });
    });
  });
}

unsigned TweetView::supportedInterfaceOrientations() {
  return KTDevice::isPad() ? platform::InterfaceOrientationMask::All : platform::InterfaceOrientationMask::Portrait;
}

bool TweetView::shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) {
  // The orientation is turned into its bit and tested against the allowed set, so both rotation
  // methods follow one rule: on a phone upright only, on a tablet every orientation.
  return (supportedInterfaceOrientations() & platform::maskForOrientation(orientation)) != 0;
}

// Decides on an edit without touching a view: the result says whether the replacement may go in,
// text may come back shortened, and endEditing, which may be null, asks the caller to close the
// keyboard.
bool TweetView::tweetTextShouldChange(std::string& text, const std::string& replacement, bool* endEditing) {
  if (endEditing) *endEditing = false;
  // Only a replacement that is exactly one line break counts as the return key; pasted text that
  // merely contains one goes on to the length check.
  if (replacement == "\n") {
    if (endEditing) *endEditing = true;
    return false;
  }
  // The length is that of the text before the edit, in UTF-16 units. Up to and including the limit
  // the edit passes; beyond it the text is cut to a fixed number of the same units and the edit is
  // refused.
  if (platform::utf16Length(text) < kTweetLimit + 1) return true;
  std::u16string units = platform::utf16FromUTF8(text);
  units.resize(kTweetCut);
  text = platform::utf8FromUTF16(units);
  return false;
}

bool TweetView::textViewShouldChangeTextInRangeReplacementText(platform::TextView& textView, platform::TextRange,
                                                               const std::string& replacement) {
  std::string text = textView.text();
  bool endEditing = false;
  const bool allowed = tweetTextShouldChange(text, replacement, &endEditing);
  if (endEditing) textView.resignFirstResponder();
  // The view is written to only when the text was really cut. A refused line break leaves the text
  // equal, so the view's content isn't set again.
  if (!allowed && text != textView.text()) textView.setText(text);
  return allowed;
}

bool TweetView::textFieldShouldReturn(platform::TextField& field) {
  field.resignFirstResponder();
  // False because closing the keyboard is all the return key should do here.
  return false;
}

}  // namespace kestroval
