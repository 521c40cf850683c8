#pragma once
// The screen of web pages and of a guide's HTML and PDF files. It keeps a first page outside the guide's
// allowed domains from opening, hands the application's own links back to the router, opens links
// outside or in a new web view as the guide and the link's parameters ask, shows or hides its toolbar by
// its rule, notices PDFs and offers to download them, and fills the context menu with its rows.
#include <memory>
#include <optional>
#include <string>

#include "app/screens/ModularViewController.h"
#include "platform/kit/WebView.h"

namespace platform {
class ActionSheet;
class ActionSheetDelegate;
class BarButtonItem;
class DocumentInteractionController;
class Toolbar;
}  // namespace platform

namespace kestroval {

class KTActivityIndicatorView;
class KTObjectLink;

class WebViewController : public ModularViewController, public platform::WebViewDelegate {
 public:
  // The toolbar rules of "toolBarConfig".
  static constexpr int kToolbarUnset = -1;
  static constexpr int kToolbarHideOnLink = 0;
  static constexpr int kToolbarShowOnLink = 1;
  static constexpr int kToolbarAlways = 2;
  static constexpr int kToolbarOpenLinksOutside = 3;
  static constexpr double kLoadTimeout = 30;
  static constexpr double kHiddenToolbarWebViewHeight = 454;
  static constexpr double kLoadingViewTop = 88;
  static constexpr const char* kPDFFolder = "Library/Caches/myTempFiles";

  static std::shared_ptr<WebViewController> create();
  // True when the build lets Google+ links open in the Google+ application and it took the link.
  static bool attemptToLaunchGooglePlusNativeURL(const std::string& text);

  void setupWithParameters(const KTParameters& parameters) override;
  bool isModal() const override { return isModal_; }
  bool canSwipeBodyToRevealContextMenu() const override { return true; }

  bool shouldCheckURLWhitelist() const { return shouldCheckURLWhitelist_; }
  void setShouldCheckURLWhitelist(bool on) { shouldCheckURLWhitelist_ = on; }

  void stopLoading();
  void dismiss() override;
  void openSafari();
  void presentMenuOptions();
  void downloadPDF();
  void launchInNewView(const std::string& address);
  void configureContextMenuManual();

  bool webViewShouldStartLoadWithRequestNavigationType(platform::WebView& webView, const std::string& url,
                                                       platform::WebViewNavigationType type) override;
  void webViewDidStartLoad(platform::WebView& webView) override;
  void webViewDidFinishLoad(platform::WebView& webView) override;
  void webViewDidFailLoadWithError(platform::WebView& webView, const platform::WebLoadError& error) override;

  // State as the screen sees it.
  std::shared_ptr<platform::WebView> webView() const { return webView_; }
  std::shared_ptr<platform::Toolbar> toolbar() const { return toolbar_; }
  std::shared_ptr<platform::BarButtonItem> prevButton() const { return prevButton_; }
  std::shared_ptr<platform::BarButtonItem> nextButton() const { return nextButton_; }
  const std::string& dataSource() const { return dataSource_; }
  const std::string& request() const { return request_; }
  int toolBarConfig() const { return toolBarConfig_; }
  bool openInExternal() const { return openInExternal_; }
  bool hasToolbar() const { return hasToolbar_; }
  bool opensLinksInNewView() const { return opensLinksInNewView_; }
  bool isFirstLoad() const { return isFirstLoad_; }
  bool loaded() const { return loaded_; }
  bool isPDF() const { return isPDF_; }
  const std::string& pdfData() const { return pdfData_; }
  std::shared_ptr<KTActivityIndicatorView> loadingView() const { return loadingView_; }
  // The file the last download wrote, when one did.
  const std::optional<std::string>& downloadedPDFPath() const { return downloadedPDFPath_; }
  // The rows the last context-menu fill offered.
  const std::vector<std::shared_ptr<KTObjectLink>>& contextMenuRows() const { return contextMenuRows_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  ~WebViewController() override;

 protected:
  WebViewController();

 private:
  // The first page's address: a web address as given, or the guide file's URL with its query; none
  // when there is no page or the file name would leave the guide's folder.
  std::optional<std::string> firstPageAddress();
  // Applies the toolbar rule to this load; false when the load is handed elsewhere.
  bool applyToolbarRule(const std::string& url, platform::WebViewNavigationType type);
  void showToolbar(bool shown);
  void openOutside(const std::string& url);
  void updateHistoryButtons();

  std::shared_ptr<platform::WebView> webView_;
  std::shared_ptr<platform::Toolbar> toolbar_;
  std::shared_ptr<platform::BarButtonItem> prevButton_, nextButton_, refreshButton_, safariButton_, dismissButton_;
  std::string dataSource_;
  std::string request_;
  int toolBarConfig_ = kToolbarUnset;
  bool openInExternal_ = false;
  bool hasToolbar_ = false;
  bool opensLinksInNewView_ = false;
  bool isModal_ = false;
  bool allowZoom_ = true;
  bool shouldCheckURLWhitelist_ = true;
  bool isFirstLoad_ = true;
  bool loaded_ = false;
  bool isPDF_ = false;
  std::string pdfData_;
  std::shared_ptr<platform::DocumentInteractionController> docController_;
  std::shared_ptr<platform::ActionSheet> actionSheet_;
  std::shared_ptr<platform::ActionSheetDelegate> actionSheetDelegate_;
  std::shared_ptr<KTActivityIndicatorView> loadingView_;
  std::optional<std::string> downloadedPDFPath_;
  std::vector<std::shared_ptr<KTObjectLink>> contextMenuRows_;
};

}  // namespace kestroval
