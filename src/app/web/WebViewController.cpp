/*
 * Loads one page into a web view and decides for each navigation whether it stays, goes to the
 * router, opens outside or gets a screen of its own. The parameters must be stored before the view
 * loads, because viewDidLoad resolves the address from them and starts the request. The
 * should-start callback records each address in request_, which the menu rows, the Safari action
 * and the PDF file name read later. A finished load ends the first-load state, keeps a PDF's bytes
 * and refills the context menu. Buttons and rows hold the screen weakly, so they do not keep it
 * alive.
 */
#include "app/web/WebViewController.h"

#include <algorithm>
#include <cmath>

#include "app/AnalyticsEvents.h"
#include "app/KTAppInfo.h"
#include "app/KTAppManager.h"
#include "app/routing/KTURL.h"
#include "app/routing/KTURLManager.h"
#include "app/screens/KTTitledBarButtonItem.h"
#include "app/web/KTContextMenuRows.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SafePath.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ActionSheet.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/DocumentInteractionController.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Toolbar.h"
#include "ui/KTActivityIndicatorView.h"
#include "ui/KTObjectLink.h"

namespace kestroval {

namespace {

constexpr const char* kGooglePlusSiteSetting = "KTGooglePlusSiteHost";
constexpr const char* kPDFMimeType = "application/pdf";
constexpr double kWebViewFadeInDuration = 0.5;
constexpr double kModalStatusBarOffset = 20;

bool isWebPageAddress(const std::string& text) { return text.starts_with("http://") || text.starts_with("https://"); }

// An exact match: "TRUE" or "1" is false here, unlike in parameterReadsAsTrue.
bool parameterIsTrue(const KTParameters& parameters, const char* key) {
  auto it = parameters.find(key);
  return it != parameters.end() && it->second == "true";
}

// The platform's reading of a text as a boolean: "true", "yes" or a non-zero number.
bool parameterReadsAsTrue(const KTParameters& parameters, const char* key) {
  auto it = parameters.find(key);
  if (it == parameters.end()) return false;
  const std::string value = platform::lowercaseString(it->second);
  if (value == "true" || value == "yes" || value == "y" || value == "t") return true;
  // atoi gives 0 for text without a leading number, so "no" is false, while "2" and "-1" are true.
  return std::atoi(value.c_str()) != 0;
}

// A text that KTURL cannot read counts as a foreign link.
bool isOwnApplicationLink(const std::string& url) {
  auto link = KTURL::URLWithString(url);
  return link && KTURLManager::isKestrovalURL(*link);
}

bool hasFileParameters(const std::string& url) {
  auto link = KTURL::URLWithString(url);
  if (!link) return false;
  const auto& params = link->queryParams();
  return params.count("dataSource") > 0 || params.count("file") > 0;
}

std::string replacingAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that contains the searched text
  // is not replaced again without end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string withoutFirst(std::string text, const std::string& part) {
  if (auto at = text.find(part); at != std::string::npos) text.erase(at, part.size());
  return text;
}

// The last "/" part of the address with its query and fragment cut and every character that is not
// plain reduced to "_", so the name stays one file inside the download folder.
std::string pdfFileNameFromAddress(const std::string& address) {
  // The query goes before the last slash is looked for, since a query may hold slashes itself:
  // "/x/my%20map.pdf?u=/c/d" becomes "my%20map.pdf", and the loop below makes that "my_20map.pdf".
  std::string name = address.substr(0, address.find_first_of("?#"));
  if (auto slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
  for (char& c : name) {
    const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
    if (!plain) c = '_';
  }
  // An address that ends in a slash leaves an empty name, and "." or ".." would name a folder, so
  // these get the fixed name.
  if (name.empty() || name.find_first_not_of('.') == std::string::npos) name = "document.pdf";
  return name;
}

std::optional<std::filesystem::path> currentGuideFolder() {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  // The identifier becomes a folder name; one that fails the check gives no folder, and then no
  // guide file loads.
  if (!guide || !guide->productIdentifier || !platform::isSafeIdentifier(*guide->productIdentifier)) return std::nullopt;
  return platform::Sandbox::documents() / *guide->productIdentifier;
}

class WebMenuSheetDelegate : public platform::ActionSheetDelegate {
 public:
  explicit WebMenuSheetDelegate(std::weak_ptr<platform::ViewController> screen) : screen_(std::move(screen)) {}
  void actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) override {
    if (index == sheet.cancelButtonIndex()) return;
    // The sheet has one action besides cancel, so the index needs no further look. The static cast
    // relies on presentMenuOptions passing in a WebViewController.
    if (auto screen = std::static_pointer_cast<WebViewController>(screen_.lock())) screen->openSafari();
  }

 private:
  std::weak_ptr<platform::ViewController> screen_;
};

}  // namespace

WebViewController::WebViewController() { platform::ViewController::setTitle("Web"); }

WebViewController::~WebViewController() {
  // The accessors and the fade animation share the web view, so it can outlive the screen; it is
  // stopped and loses its delegate here. It is null when the view was never loaded.
  if (webView_) {
    webView_->stopLoading();
    webView_->setDelegate({});
  }
  if (actionSheet_) actionSheet_->setDelegate({});
}

std::shared_ptr<WebViewController> WebViewController::create() {
  // make_shared cannot reach the protected constructor. Shared ownership is required, because the
  // callbacks find the screen through weak_from_this.
  return std::shared_ptr<WebViewController>(new WebViewController());
}

bool WebViewController::attemptToLaunchGooglePlusNativeURL(const std::string& text) {
  const std::string host = KTAppInfo::textSetting(kGooglePlusSiteSetting).value_or("");
  if (host.empty() || !KTAppInfo::shouldLaunchNativeGooglePlusURL()) return false;
  if (!text.starts_with("http://" + host) && !text.starts_with("https://" + host)) return false;
  std::string native = replacingAll(replacingAll(text, "https://", "gplus://"), "http://", "gplus://");
  auto& application = platform::Application::sharedApplication();
  if (!application.canOpenURL(native)) return false;
  application.openURL(native);
  return true;
}

void WebViewController::setupWithParameters(const KTParameters& parameters) {
  ModularViewController::setupWithParameters(parameters);
  auto source = parameters.find("dataSource");
  // The lower-case key counts only when "dataSource" is absent; a "dataSource" that is present but
  // empty still wins.
  if (source == parameters.end()) source = parameters.find("datasource");
  dataSource_ = source == parameters.end() ? "" : source->second;
  auto rule = parameters.find("toolBarConfig");
  // A value that is not a number reads as 0, which is kToolbarHideOnLink; the rule stays unset
  // only when the key is missing.
  toolBarConfig_ = rule == parameters.end() ? kToolbarUnset : std::atoi(rule->second.c_str());
  openInExternal_ = toolBarConfig_ == kToolbarOpenLinksOutside;
  hasToolbar_ = parameterIsTrue(parameters, "navigationBar");
  opensLinksInNewView_ = parameterIsTrue(parameters, "opensLinksInNewView");
  isModal_ = parameterReadsAsTrue(parameters, "modal");
  auto zoom = parameters.find("allowZoom");
  allowZoom_ = zoom == parameters.end() || zoom->second != "false";
}

void WebViewController::loadView() {
  const auto bounds = platform::Screen::mainScreen().bounds();
  auto root = platform::View::create({0, 0, bounds.size.width, bounds.size.height - 64});
  const double height = root->frame().size.height;
  webView_ = platform::WebView::create({0, 0, bounds.size.width, height - platform::Toolbar::kHeight});
  toolbar_ = platform::Toolbar::create({0, height - platform::Toolbar::kHeight, bounds.size.width, platform::Toolbar::kHeight});
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  // The screen owns the buttons through its members, so a strong capture would form a cycle. Each
  // action locks the weak reference and does nothing once the screen is gone.
  auto self = [weak] { return std::static_pointer_cast<WebViewController>(weak.lock()); };
  prevButton_ = platform::BarButtonItem::createWithTitle("\u2039", platform::BarButtonItemStyle::Plain, [self](auto&) {
    if (auto screen = self()) screen->webView()->goBack();
  });
  nextButton_ = platform::BarButtonItem::createWithTitle("\u203a", platform::BarButtonItemStyle::Plain, [self](auto&) {
    if (auto screen = self()) screen->webView()->goForward();
  });
  refreshButton_ = platform::BarButtonItem::createWithBarButtonSystemItem(platform::BarButtonSystemItem::Refresh, [self](auto&) {
    if (auto screen = self()) screen->webView()->reload();
  });
  safariButton_ = platform::BarButtonItem::createWithBarButtonSystemItem(platform::BarButtonSystemItem::Action, [self](auto&) {
    if (auto screen = self()) screen->presentMenuOptions();
  });
  dismissButton_ = platform::BarButtonItem::createWithTitle(platform::localizedString("DONE"),
                                                            platform::BarButtonItemStyle::Done, [self](auto&) {
    if (auto screen = self()) screen->dismiss();
  });
  auto space = [] { return platform::BarButtonItem::createWithBarButtonSystemItem(platform::BarButtonSystemItem::FlexibleSpace); };
  toolbar_->setItems({prevButton_, space(), nextButton_, space(), refreshButton_, space(), safariButton_});
  root->addSubview(webView_);
  root->addSubview(toolbar_);
  setView(root);
}

// Besides giving the address, this prepares the web view and the domain check for a guide file, so
// loadView must have made webView_ before.
std::optional<std::string> WebViewController::firstPageAddress() {
  if (dataSource_.empty()) {
    KT_LOG("no page to load");
    return std::nullopt;
  }
  if (isWebPageAddress(dataSource_)) return dataSource_;
  // A guide file, optionally with a query after its name. Only a file inside the open guide's folder
  // loads, so it alone skips the domain check.
  const size_t mark = dataSource_.find('?');
  // The folder check sees the name alone and the query returns afterwards: "a/page.html?x=1" is
  // looked up as "a/page.html", and "?x=1" is added to the finished file URL. Without a mark, npos
  // makes substr take the whole text.
  const std::string name = dataSource_.substr(0, mark);
  auto folder = currentGuideFolder();
  auto path = folder ? platform::joinUnder(*folder, name) : std::nullopt;
  if (!path) {
    KT_LOG("refusing a page that is not a file of the open guide: " + name);
    return std::nullopt;
  }
  webView_->setFileRootFolder(folder->string());
  shouldCheckURLWhitelist_ = false;
  std::string address = platform::URL::fileURLWithPath(path->string()).absoluteString();
  if (mark != std::string::npos) address += dataSource_.substr(mark);
  return address;
}

void WebViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  isFirstLoad_ = true;
  dismissButton_->setTitle(platform::localizedString("DONE"));
  if (auto pattern = platform::Image::imageNamed("textured_gray_bgd.png"))
    view()->setBackgroundColor(platform::Color::colorWithPatternImage(pattern));
  // Resolved before the request starts, because it may switch off the domain check that the
  // should-start callback reads for the first page.
  auto address = firstPageAddress();
  if (isModal_) {
    std::weak_ptr<platform::ViewController> weak = weak_from_this();
    navigationItem()->setRightBarButtonItem(makeTitledBarButtonItem(platform::localizedString("DONE"), [weak] {
      if (auto self = std::static_pointer_cast<WebViewController>(weak.lock())) self->dismiss();
    }));
    navigationItem()->setLeftBarButtonItem(nullptr);
  }
  if (toolBarConfig_ == kToolbarAlways) {
    showToolbar(true);
  } else {
    // Each rule but kToolbarAlways begins without the toolbar. The fixed height lasts until a
    // later showToolbar call works one out from the view.
    toolbar_->setHidden(true);
    platform::Rect frame = webView_->frame();
    frame.size.height = kHiddenToolbarWebViewHeight;
    webView_->setFrame(frame);
  }
  // Set before the request, so that the first navigation already passes through the should-start
  // checks.
  webView_->setDelegate(std::dynamic_pointer_cast<platform::WebViewDelegate>(shared_from_this()));
  webView_->setScalesPageToFit(allowZoom_);
  // Returning before the web view turns transparent matters: webViewDidFinishLoad is what makes it
  // visible again, and without a request it would not run.
  if (!address) return;
  // Shown once the page has loaded.
  webView_->setAlpha(0);
  webView_->loadRequest(*address, kLoadTimeout);
}

void WebViewController::showToolbar(bool shown) {
  // Heights are cut to whole points after the subtraction: a view 504.5 high with a toolbar of 44
  // gives the web view 460 with the toolbar and 504 without it.
  const double viewHeight = std::floor(view()->frame().size.height);
  const double withToolbar = std::floor(view()->frame().size.height - toolbar_->frame().size.height);
  toolbar_->setHidden(!shown);
  platform::Rect frame = webView_->frame();
  frame.size.height = shown ? withToolbar : viewHeight;
  webView_->setFrame(frame);
}

bool WebViewController::webViewShouldStartLoadWithRequestNavigationType(platform::WebView&, const std::string& url,
                                                                        platform::WebViewNavigationType type) {
  // Stored before any decision, so request_ is the last address asked for, including one that is
  // then refused or opened elsewhere.
  request_ = url;
  const bool applicationLink = isOwnApplicationLink(url);
  const bool linkTap = type == platform::WebViewNavigationType::LinkClicked;
  // Applies to the opening page only. isFirstLoad_ stays true until a load finishes, so further
  // requests made before that are checked as well.
  if (!applicationLink && isFirstLoad_ && shouldCheckURLWhitelist_ &&
      !KTAppManager::sharedManager().isValidExternalURL(url)) {
    platform::AlertView::create(platform::localizedString("URL_NOT_ALLOWED_TITLE"),
                                platform::localizedString("URL_NOT_ALLOWED_MSG"), {}, "OK")
        ->show();
    return false;
  }
  if (!isFirstLoad_) {
    auto openGuide = guide();
    const bool defaultBrowser = openGuide && openGuide->optionsDefaultBrowser();
    // Either the link's own rule or the guide's option sends a tapped link outside. Form posts and
    // other loads without a tap stay in this view, and application links are left to the next
    // branch.
    if ((openInExternal_ || defaultBrowser) && linkTap && !applicationLink) {
      openOutside(url);
      return false;
    }
    // The router takes application links that name a page or file; one without those parameters
    // goes on to the toolbar rule.
    if (linkTap && applicationLink && hasFileParameters(url)) {
      KTURLManager::sharedManager().launchUrlString(url);
      return false;
    }
  }
  // The page's type (for PDFs) comes with the web view's own reply: nothing is fetched a second time.
  return applyToolbarRule(url, type);
}

bool WebViewController::applyToolbarRule(const std::string& url, platform::WebViewNavigationType type) {
  const bool linkTap = type == platform::WebViewNavigationType::LinkClicked;
  const bool formPost = type == platform::WebViewNavigationType::FormSubmitted;
  switch (toolBarConfig_) {
    case kToolbarUnset: {
      // Without a rule the "navigationBar" parameter decides, and it is applied at every load,
      // also one that is then handed elsewhere.
      showToolbar(hasToolbar_);
      if (!linkTap) return true;
      const std::string scheme = platform::URL(url).scheme();
      // The marker is part of the scheme: a link that starts with "https+ext:" goes out as
      // "https:". Only the first occurrence is removed, so the same text later in the address
      // survives. "+new" works alike, but opens a new screen.
      if (scheme.find("+ext") != std::string::npos) {
        openOutside(withoutFirst(url, "+ext"));
        return false;
      }
      if (scheme.find("+new") != std::string::npos) {
        launchInNewView(withoutFirst(url, "+new"));
        return false;
      }
      // A plain tap opens a new screen only after a page has finished here; until then it loads in
      // this view.
      if (loaded_ && opensLinksInNewView_) {
        launchInNewView(url);
        return false;
      }
      return true;
    }
    case kToolbarAlways:
      showToolbar(true);
      return true;
    case kToolbarHideOnLink:
      // Loads that are neither a tap nor a form post leave the toolbar as it is, so the opening
      // page does not trigger the change.
      if (linkTap || formPost) showToolbar(false);
      return true;
    case kToolbarShowOnLink:
      if (linkTap || formPost) showToolbar(true);
      return true;
    // kToolbarOpenLinksOutside ends here along with unknown numbers. Its work is done earlier
    // through openInExternal_, and what reaches this point simply loads.
    default:
      return true;
  }
}

void WebViewController::openOutside(const std::string& url) {
  // Only ordinary pages and the mail, telephone and message links leave the application.
  const auto& allowed = KTURLManager::externalSchemes();
  // find compares exactly, so the scheme is put in lower case first: "HTTPS" then matches an entry
  // "https".
  const std::string scheme = platform::lowercaseString(platform::URL(url).scheme());
  if (std::find(allowed.begin(), allowed.end(), scheme) == allowed.end()) {
    KT_LOG("A link of scheme \"" + scheme + "\" is not opened outside the application");
    return;
  }
  platform::Application::sharedApplication().openURL(url);
}

void WebViewController::updateHistoryButtons() {
  prevButton_->setEnabled(webView_->canGoBack());
  nextButton_->setEnabled(webView_->canGoForward());
}

void WebViewController::webViewDidStartLoad(platform::WebView&) {
  updateHistoryButtons();
  // One web page can report several starts, for example for its frames; the early return keeps a
  // second indicator from being added over the first.
  if (loadingView_) return;
  loadingView_ = KTActivityIndicatorView::create();
  platform::Rect frame = loadingView_->frame();
  // Centres the indicator: in a view 320 wide, one of width 100 starts at 160 - 50 = 110.
  frame.origin.x = view()->frame().size.width / 2 - frame.size.width / 2;
  frame.origin.y = kLoadingViewTop;
  loadingView_->setFrame(frame);
  loadingView_->showActivityIndicator();
  view()->addSubview(loadingView_);
}

void WebViewController::webViewDidFinishLoad(platform::WebView& webView) {
  // The animation gets its own shared pointer, so the web view lasts through the fade even if the
  // screen goes away meanwhile.
  auto shown = webView_;
  platform::View::animateWithDuration(kWebViewFadeInDuration, [shown] { shown->setAlpha(1); });
  updateHistoryButtons();
  // These two flags change how later navigations are judged: the domain check ends, and the rules
  // for outside links, router links and new views begin.
  loaded_ = true;
  isFirstLoad_ = false;
  if (loadingView_) loadingView_->hideActivityIndicator();
  // Worked out anew at each finished load, so going from a PDF to an ordinary page drops the
  // bytes. It must come before the menu is filled, which offers the download by isPDF_.
  isPDF_ = webView.mimeType() == kPDFMimeType;
  pdfData_ = isPDF_ ? webView.pageData() : std::string();
  configureContextMenuManual();
}

void WebViewController::webViewDidFailLoadWithError(platform::WebView&, const platform::WebLoadError& error) {
  // Hidden before the code is looked at, so that a cancelled load, which shows no alert, does not
  // leave the indicator turning.
  if (loadingView_) loadingView_->hideActivityIndicator();
  // Cancelled loads, interrupted frame loads and pages a plug-in took are no errors to the user.
  static constexpr int kSilentCodes[] = {-999, 101, 102, 204};
  if (std::find(std::begin(kSilentCodes), std::end(kSilentCodes), error.code) != std::end(kSilentCodes)) return;
  platform::AlertView::create("Error!", error.localizedDescription, {}, platform::localizedString("OKAY"))->show();
}

void WebViewController::configureContextMenuManual() {
  contextMenuRows_.clear();
  auto icon = platform::Image::imageNamed("location");
  std::weak_ptr<void> target = weak_from_this();
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  // The helper captures by reference because it runs only within this method. The action inside it
  // runs later, so it copies the member pointer and the weak reference instead.
  auto row = [&](const char* key, void (WebViewController::*action)()) {
    contextMenuRows_.push_back(KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
        platform::localizedString(key), std::nullopt, std::nullopt, icon, target, [weak, action](KTObjectLink&) {
          if (auto self = std::static_pointer_cast<WebViewController>(weak.lock())) ((*self).*action)();
        }));
  };
  const bool applicationLink = isOwnApplicationLink(request_);
  // Safari is offered for a foreign address, and for an application link that names no page or
  // file. With "dataSource" or "file" in the link the row is left out, as it is while nothing has
  // been requested.
  if ((!request_.empty() && !applicationLink) || (applicationLink && !hasFileParameters(request_)))
    row("OPEN_IN_SAFARI", &WebViewController::openSafari);
  if (isPDF_) row("DOWNLOAD_PDF", &WebViewController::downloadPDF);
  // The rows are stored in the member first, so contextMenuRows() is current even when nobody has
  // filled the slot. An empty list is handed over too.
  if (auto& add = KTContextMenuRows::shared().addShareMenuItem) add(title(), contextMenuRows_);
}

void WebViewController::openSafari() {
  if (!request_.empty()) openOutside(request_);
}

void WebViewController::presentMenuOptions() {
  // Each call makes a new delegate and a new sheet; the members keep both alive while the sheet is
  // on the screen, after this method has returned.
  actionSheetDelegate_ = std::make_shared<WebMenuSheetDelegate>(weak_from_this());
  actionSheet_ = platform::ActionSheet::create("", actionSheetDelegate_, platform::localizedString("CANCEL"), "",
                                               {platform::localizedString("OPEN_IN_SAFARI")});
  auto nav = navigationController();
  // Within a stack the sheet opens from the stack's toolbar; the screen's own serves when there is
  // none.
  if (nav) actionSheet_->showFromToolbar(nav->toolbar());
  else actionSheet_->showFromToolbar(toolbar_);
}

void WebViewController::downloadPDF() {
  auto folder = platform::Sandbox::home() / kPDFFolder;
  auto& files = platform::FileManager::defaultManager();
  auto path = platform::joinUnder(folder, pdfFileNameFromAddress(request_));
  // The order counts: the folder has to exist before the write, and the first step that fails ends
  // the chain. The earlier path and controller then stay as they were.
  if (!path || !files.createDirectoryAtPathWithIntermediateDirectories(folder, true) ||
      !files.writeToFileAtomically(*path, pdfData_)) {
    KT_LOG("cannot keep the PDF");
    return;
  }
  downloadedPDFPath_ = path->string();
  // Kept in a member because the menu is still open when this method returns; a local controller
  // would be destroyed under it.
  docController_ = platform::DocumentInteractionController::interactionControllerWithURL(
      platform::URL::fileURLWithPath(path->string()).absoluteString());
  auto nav = navigationController();
  // False means the menu could not be shown, and the person is told so. The written file stays,
  // and downloadedPDFPath_ still names it.
  if (!docController_->presentOptionsMenuFromRectInViewAnimated({0, 0, 40, 40}, nav ? nav->view() : view(), true)) {
    platform::AlertView::create(platform::localizedString("PDF_NO_SUPPORT"), platform::localizedString("PDF_NO_SUPPORT_DESC"),
                                {}, platform::localizedString("OKAY"))
        ->show();
  }
}

void WebViewController::launchInNewView(const std::string& address) {
  auto screen = create();
  // No "toolBarConfig" is passed, so the new screen's rule is unset and "navigationBar" shows its
  // toolbar. "opensLinksInNewView" is missing too, so plain taps there load in place instead of
  // stacking up further screens.
  screen->setupWithParameters({{"allowZoom", "true"},
                               {"navigationBar", "true"},
                               {"title", platform::localizedString("EXTERNAL_LINK")},
                               {"dataSource", address},
                               {"datasource", address}});
  // Without a stack there is nowhere to push, and the new screen is dropped on return.
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(screen, true);
}

void WebViewController::stopLoading() {
  // webView_ is null until loadView has run, and dismiss may call this earlier.
  if (webView_ && webView_->isLoading()) webView_->stopLoading();
}

void WebViewController::dismiss() {
  stopLoading();
  // The style is put back on the application's main navigation controller, not on this screen's
  // stack, and before the base class dismisses.
  if (isModal_)
    if (auto main = KTAppManager::sharedManager().navigationController())
      main->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
  ModularViewController::dismiss();
}

void WebViewController::viewWillAppear(bool animated) {
  ModularViewController::viewWillAppear(animated);
  // A title such as "Food &amp; Drink" is shown as "Food & Drink".
  setTitle(platform::unescapeHTMLEntities(title()));
}

void WebViewController::viewDidAppear(bool animated) {
  ModularViewController::viewDidAppear(animated);
  auto& application = platform::Application::sharedApplication();
  // The shift below is meant only for a modal screen under a hidden status bar; others keep their
  // frame.
  if (!application.isStatusBarHidden() || !isModal_) return;
  const auto screen = platform::Screen::mainScreen().bounds().size;
  const bool landscapeTablet = application.userInterfaceIdiom() == platform::UserInterfaceIdiom::Pad &&
                               platform::isLandscape(application.statusBarOrientation());
  // A tablet in landscape has its sides swapped before the offset comes off the height: bounds of
  // 768 by 1024 give 1024 by 748. Otherwise the sides stay, and 320 by 480 gives 320 by 460.
  const platform::Size size = landscapeTablet ? platform::Size{screen.height, screen.width - kModalStatusBarOffset}
                                              : platform::Size{screen.width, screen.height - kModalStatusBarOffset};
  auto moved = view();
  platform::View::animateWithDuration(0.2, [moved, size] {
    moved->setFrame({0, kModalStatusBarOffset, size.width, size.height});
  });
}

void WebViewController::viewWillDisappear(bool animated) {
  ModularViewController::viewWillDisappear(animated);
  // Runs whenever the screen leaves view, so a load under way also ends when another screen is
  // pushed on top.
  stopLoading();
  AnalyticsEvents::logBannerTapped();
}

}  // namespace kestroval
