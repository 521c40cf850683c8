#pragma once
// The description row of a detail page (event, POI, guide information): the guide's HTML in a web view
// that does not scroll by itself, laid out with the bundled style sheet "webview", under a cover of the
// page's background until it has loaded. The row's height is measured once the page has loaded, and again
// when a picture of the page arrives (the page's table asks `measureRowHeight`). Links follow
// `decideDescriptionLink`; web pages open in the host screen's navigation stack.
#include <functional>
#include <memory>
#include <string>

#include "platform/kit/WebView.h"

namespace platform {
class ViewController;
}

namespace kestroval {

class KTTheme;

class DetailsDescriptionWebView : public platform::WebView, public platform::WebViewDelegate {
 public:
  static constexpr double kOffsetPadding = 15;
  static constexpr double kCoverHeight = 480;
  static constexpr const char* kStyleSheet = "webview";

  // An event's description is shown as given; a POI's (and the guide's) inside a div, of class "ipad"
  // on a tablet.
  enum class Wrapping { None, Div };

  static std::shared_ptr<DetailsDescriptionWebView> create(double width, double height);

  // The page text: the description (wrapped), or the text of "NO_DESC_PROVIDED" when it is empty.
  static std::string descriptionHTML(const std::string& description, Wrapping wrapping, bool tablet);
  void loadDescription(const std::string& description, Wrapping wrapping);

  // The row height from the fitted height, the page's offset height and the screen height: a page that
  // leaves room on the screen gets its offset height and the padding, a longer one its fitted height.
  static double rowHeightFor(double fitted, double offsetHeight, double screenHeight);
  // Measures the loaded page at the view's width (the frame's height first set to 1), takes the row
  // height as its own and returns it.
  double measureRowHeight(double screenHeight);

  // The cover over the description until it has loaded; none once it faded away.
  std::shared_ptr<platform::View> hiddenView() const { return hiddenView_; }
  void setCoverFadeDuration(double seconds) { coverFadeDuration_ = seconds; }
  // Fades the cover out and removes it.
  void uncover();

  // The screen whose navigation stack in-app web pages are pushed on.
  void setHostController(std::weak_ptr<platform::ViewController> host) { host_ = std::move(host); }
  // Runs when the description has loaded, before the cover fades, and again whenever its height changes
  // as its pictures arrive (the page reloads its table there, which measures the row again).
  std::function<void(DetailsDescriptionWebView&)> onDidFinishLoad;

  // Backgrounds of the view and the cover: the theme's app background.
  void applyTheme(const KTTheme& theme);

  bool webViewShouldStartLoadWithRequestNavigationType(platform::WebView& webView, const std::string& url,
                                                       platform::WebViewNavigationType type) override;
  void webViewDidFinishLoad(platform::WebView& webView) override;
  void webViewDidChangeContentHeight(platform::WebView& webView) override;

 protected:
  explicit DetailsDescriptionWebView(const platform::Rect& frame);

 private:
  void openInWebPage(const std::string& url);

  std::shared_ptr<platform::View> hiddenView_;
  std::weak_ptr<platform::ViewController> host_;
  double coverFadeDuration_ = 0.25;
};

}  // namespace kestroval
