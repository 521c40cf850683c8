#pragma once
// One feed item: its title and time in a header and its description, reduced to an allow-list of HTML,
// as a page in the web view (which runs no script). A tapped link opens in the in-app web view; a tapped
// mailto link goes to the mail application. The footer button opens the item's own link.
#include <memory>
#include <string>

#include "app/screens/ModularViewController.h"
#include "platform/kit/WebView.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace kestroval {

class KTFooterButton;
class RSSItem;

class RssDetailsViewController : public ModularViewController, public platform::WebViewDelegate {
 public:
  static constexpr double kFooterHeight = 45;

  static std::shared_ptr<RssDetailsViewController> initWithRssEntry(std::shared_ptr<RSSItem> entry);
  // A screen without an item (what a link to the module makes): it shows nothing.
  static std::shared_ptr<RssDetailsViewController> create();
  ~RssDetailsViewController() override;

  static std::string flattenHTML(const std::string& html);
  // The page shown for a description: the style block and the flattened description.
  std::string pageForDescription(const std::string& description) const;
  void setTitleTextAndSubtitle(const std::string& title, const std::string& subtitle);
  void loadRssHtmlPage();
  void loadRssHtmlPageWithUrlString(const std::string& url);

  std::shared_ptr<RSSItem> entry() const { return entry_; }
  std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<platform::Label> pubDateLabel() const { return pubDateLabel_; }
  std::shared_ptr<platform::WebView> descriptionWebView() const { return descriptionWebView_; }
  std::shared_ptr<platform::View> headerContentView() const { return headerContentView_; }
  std::shared_ptr<platform::View> descriptionContainer() const { return descriptionContainer_; }
  std::shared_ptr<KTFooterButton> linkButton() const { return linkButton_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) override;
  void applyTheme(const KTTheme& theme) override;
  bool canSwipeBodyToRevealContextMenu() const override { return true; }
  bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation) override { return true; }

  bool webViewShouldStartLoadWithRequestNavigationType(platform::WebView& webView, const std::string& url,
                                                       platform::WebViewNavigationType type) override;
  void webViewDidFinishLoad(platform::WebView& webView) override;

 protected:
  RssDetailsViewController() = default;

 private:
  std::shared_ptr<RSSItem> entry_;
  std::shared_ptr<platform::ImageView> headerBgd_;
  std::shared_ptr<platform::View> headerContentView_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Label> pubDateLabel_;
  std::shared_ptr<platform::View> bottomBorderView_;
  std::shared_ptr<platform::View> descriptionContainer_;
  std::shared_ptr<platform::WebView> descriptionWebView_;
  std::shared_ptr<KTFooterButton> linkButton_;
  std::string backgroundHex_ = "ffffff";
};

}  // namespace kestroval
