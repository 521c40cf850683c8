#pragma once
// The card a Twitter page lays over its list when a tweet is tapped: the author's picture, name, screen
// name and the tweet's age, the text as HTML in a web view, and reply, retweet and close. A tapped web
// link opens in the in-app web view (the card goes away), "mailto" goes to the mail application, and
// "tel" asks before it calls. Retweeting is a signed request to Twitter with a progress overlay and an
// alert with the outcome.
#include <memory>
#include <optional>
#include <string>

#include "feeds/twitter/TwitterObject.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "platform/kit/ProgressOverlay.h"
#include "platform/kit/TextField.h"
#include "platform/kit/TextView.h"
#include "platform/kit/View.h"
#include "platform/kit/WebView.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace kestroval {

class TweetView : public platform::View,
                  public platform::WebViewDelegate,
                  public platform::ProgressOverlayDelegate,
                  public platform::TextViewDelegate,
                  public platform::TextFieldDelegate,
                  public platform::AlertViewDelegate {
 public:
  static constexpr double kCardMargin = 10;
  static constexpr double kCardTop = 40;
  static constexpr double kTextTop = 74;
  static constexpr double kButtonsHeight = 50;
  static constexpr size_t kTweetLimit = 140;
  static constexpr size_t kTweetCut = 139;
  static constexpr int kCallAlertTag = 301;

  static std::shared_ptr<TweetView> create();
  ~TweetView() override;

  void layoutWithTwitterObject(const TwitterObject& tweet);
  void load();
  void dismiss();
  void reply();
  void retweet();

  const std::optional<TwitterObject>& twitterObject() const { return twitterObject_; }
  std::shared_ptr<platform::Button> dismissButton() const { return dismissButton_; }
  std::shared_ptr<platform::Button> replyButton() const { return replyButton_; }
  std::shared_ptr<platform::Button> retweetButton() const { return retweetButton_; }
  std::shared_ptr<platform::Label> username() const { return username_; }
  std::shared_ptr<platform::Label> name() const { return name_; }
  std::shared_ptr<platform::Label> timeElapse() const { return timeElapse_; }
  std::shared_ptr<platform::WebView> tweetDesc() const { return tweetDesc_; }
  std::shared_ptr<platform::ImageView> profileImage() const { return profileImage_; }
  std::shared_ptr<platform::View> mainView() const { return mainView_; }
  std::shared_ptr<platform::View> tweetContainer() const { return tweetContainer_; }
  std::shared_ptr<platform::ProgressOverlay> HUD() const { return HUD_; }
  // The number a "tel" link asks to call, while its question is on screen.
  const std::string& pendingCall() const { return pendingCall_; }

  // A phone keeps the card in portrait; a tablet turns it every way.
  static unsigned supportedInterfaceOrientations();
  static bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation);
  // The tweet-length rule of a text view the card edits: a line break ends editing and inserts nothing; a
  // change is taken while the text has fewer than 141 characters, else the text is cut to its first 139.
  static bool tweetTextShouldChange(std::string& text, const std::string& replacement, bool* endEditing);

  bool webViewShouldStartLoadWithRequestNavigationType(platform::WebView&, const std::string& url,
                                                       platform::WebViewNavigationType type) override;
  void webViewDidFinishLoad(platform::WebView&) override;
  void hudWasHidden(platform::ProgressOverlay&) override {}
  bool textViewShouldChangeTextInRangeReplacementText(platform::TextView&, platform::TextRange,
                                                      const std::string&) override;
  bool textFieldShouldReturn(platform::TextField&) override;
  void alertViewClickedButtonAtIndex(platform::AlertView&, int index) override;

  TweetView();

 private:
  void build();
  void layoutHeights(double webHeight);
  void hideHUD();
  void openInWebView(const std::string& url);
  void showRetweetOutcome(bool succeeded);

  std::optional<TwitterObject> twitterObject_;
  std::shared_ptr<platform::Button> dismissButton_, replyButton_, retweetButton_;
  std::shared_ptr<platform::Label> username_, name_, timeElapse_;
  std::shared_ptr<platform::WebView> tweetDesc_;
  std::shared_ptr<platform::ImageView> profileImage_, mainImageBoxView_;
  std::shared_ptr<platform::View> mainView_, tweetContainer_;
  std::shared_ptr<platform::ProgressOverlay> HUD_;
  std::shared_ptr<platform::AlertView> callAlert_;
  std::string pendingCall_;
};

}  // namespace kestroval
