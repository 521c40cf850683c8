#pragma once
// A page of HTML shown as laid-out text and pictures. No script runs: the page's text is laid out with pango
// at the view's width, each picture where it stands in the text (see WebPageDrawing and WebPagePictures),
// so its height is known (and answered for "document.body.offsetHeight" and "document.body.scrollHeight");
// the height grows as pictures arrive after the load, and the delegate hears of each change. A PNG or JPEG
// reply shows as a page of that one picture. Every load, from code, a link tap, back or forward, first asks
// the delegate whether it may start. The view keeps a history for back and forward.
//
// Local files: a "file:" address is followed only when it names a file inside the root folder the owner
// gave (a guide's folder, whose pages link to each other); with no root, or outside it, it is refused
// whatever the delegate would say, and a link on a page from the network never reaches "file:". The same
// holds for a page's pictures.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/TextLayout.h"
#include "platform/kit/HTMLText.h"
#include "platform/kit/View.h"
#include "platform/kit/WebPageFetcher.h"
#include "platform/kit/WebPagePictures.h"

namespace platform {

class ScrollView;
class WebPageDrawing;
class WebView;

enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  virtual bool webViewShouldStartLoadWithRequestNavigationType(WebView&, const std::string& /*url*/,
                                                               WebViewNavigationType) {
    return true;
  }
  virtual void webViewDidStartLoad(WebView&) {}
  virtual void webViewDidFinishLoad(WebView&) {}
  virtual void webViewDidFailLoadWithError(WebView&, const WebLoadError&) {}
  // The loaded page's height changed (a picture arrived, or turned out missing): a screen that sized itself
  // by the page's height measures it again.
  virtual void webViewDidChangeContentHeight(WebView&) {}
};

class WebView : public View {
 public:
  struct Link {
    std::string href;  // resolved against the page's address
    std::string text;
    size_t location = 0;  // the link's text in pageText() (UTF-16 units); length 0 when it has none
    size_t length = 0;
  };
  static constexpr double kDefaultTimeout = 60;
  static constexpr double kMargin = 8;
  static std::shared_ptr<WebView> create(Rect frame = {});

  std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<ScrollView> scrollView() const { return scrollView_; }

  // The folder whose files the view may show; empty (the default) allows none.
  void setFileRootFolder(std::string folder) { fileRootFolder_ = std::move(folder); }
  const std::string& fileRootFolder() const { return fileRootFolder_; }

  void loadRequest(const std::string& url, double timeoutSeconds = kDefaultTimeout);
  void loadHTMLStringBaseURL(const std::string& html, const std::string& baseURL = "");
  // What a tap on a link of the page does.
  bool tapLink(const std::string& href);
  bool tapLinkAtIndex(size_t index);
  // The link whose text is drawn at a point of the view (a finger's tap follows it), and the box of a
  // link's text (its first line) in the view's coordinates; none beside every link or for a link without text.
  std::optional<size_t> linkIndexAtPoint(Point point) const;
  std::optional<Rect> frameOfLinkAtIndex(size_t index) const;

  bool canGoBack() const { return index_ > 0; }
  bool canGoForward() const { return index_ + 1 < static_cast<int>(history_.size()); }
  void goBack();
  void goForward();
  void reload();
  void stopLoading();
  bool isLoading() const { return loading_; }
  // The address of the page shown (or being loaded).
  const std::string& requestURL() const { return requestURL_; }

  bool scalesPageToFit() const { return scalesPageToFit_; }
  void setScalesPageToFit(bool on) { scalesPageToFit_ = on; }

  // The last reply as it came: its type and its bytes (a PDF's bytes, for instance).
  const std::string& mimeType() const { return mimeType_; }
  const std::string& pageData() const { return pageData_; }
  // The page as shown.
  const std::string& pageTitle() const { return title_; }
  const std::string& pageText() const { return text_; }
  // The page's headings, drawn larger and bold than its body text.
  const std::vector<ParsedHeading>& pageHeadings() const { return headings_; }
  const std::vector<Link>& links() const { return links_; }
  // The page's pictures as they stand: address, alternative text, whether loading, shown or missing, and
  // where each is drawn in the view's coordinates (none while it takes no room).
  struct Picture {
    std::string address;
    std::string alt;
    WebPagePictures::State state = WebPagePictures::State::Loading;
    std::optional<Rect> frame;
  };
  std::vector<Picture> pagePictures() const;
  bool isLoadingPictures() const { return pictures_ && pictures_->isLoading(); }
  // The page's text as it is drawn at the view's width: headings larger and bold, the text of each link in
  // the link colour and underlined, as a browser shows them, and each picture's box (an object replacement
  // character) or its alternative text where the picture stands. Without pictures, its ranges are those of
  // pageText().
  AttributedString attributedPageText() const;
  // A piece of HTML drawn as a page is, without loading it (no address to resolve links against): the
  // mail composer shows an HTML body so. Tags never show; entities are decoded; nothing is fetched, so each
  // picture shows its alternative text.
  static AttributedString attributedTextOfHTML(const std::string& html);
  static Color linkColor();
  double contentHeight() const { return contentHeight_; }
  // No script runs; a few questions about the page are answered, anything else gives "".
  std::string stringByEvaluatingJavaScriptFromString(const std::string& script) const;

  void layoutSubviews() override;
  // The page's laid-out height at the view's width, never less than the view's own height.
  Size sizeThatFits(Size size) const override;

 protected:
  explicit WebView(const Rect& frame);

 private:
  enum class Step { New, Back, Forward, Reload };
  // Asks the delegate and starts a load; the load's id, or -1 when the delegate declined.
  int begin(const std::string& url, WebViewNavigationType type);
  void start(const std::string& url, WebViewNavigationType type, Step step, double timeout);
  void showPage(const std::string& url, const std::string& mimeType, const std::string& body);
  // False for a "file:" address outside the root folder, and for any "file:" address reached from a
  // page of the network.
  bool mayOpen(const std::string& url, bool fromShownPage) const;
  void relayout();
  void picturesDidChange();
  // The page as drawn at the view's width, made again when the width, the text or a picture changed.
  std::shared_ptr<const WebPageDrawing> drawing() const;

  std::weak_ptr<WebViewDelegate> delegate_;
  std::shared_ptr<ScrollView> scrollView_;
  std::shared_ptr<View> pageView_;
  std::vector<std::string> history_;
  int index_ = -1;
  bool loading_ = false;
  int loadId_ = 0;
  std::string requestURL_;
  std::string fileRootFolder_;
  bool scalesPageToFit_ = false;
  std::string mimeType_;
  std::string pageData_;
  std::string title_;
  std::string text_;
  std::vector<ParsedHeading> headings_;
  std::vector<Link> links_;
  std::shared_ptr<WebPagePictures> pictures_;
  mutable std::shared_ptr<const WebPageDrawing> drawing_;
  double contentHeight_ = 0;
  double laidOutWidth_ = -1;
};

}  // namespace platform
