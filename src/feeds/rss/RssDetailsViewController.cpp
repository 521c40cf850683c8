/*
 * Shows one feed entry: a header with title and time, the description in a web view, and a footer
 * button for the entry's link. loadView() builds the views with provisional frames, viewDidLoad()
 * loads the description page, and viewWillAppear() fills the header and lays the screen out to the
 * title's height, which a rotation repeats. Tapped links and the footer button both lead to a new
 * web screen pushed on the navigation controller. Without an entry the screen stays empty and the
 * button hidden.
 */
#include "feeds/rss/RssDetailsViewController.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "app/web/WebViewController.h"
#include "feeds/rss/RSSItem.h"
#include "feeds/rss/RssHTMLFlattener.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"
#include "platform/graphics/Font.h"
#include "platform/kit/Application.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/ScrollView.h"
#include "ui/KTColorAdditions.h"
#include "ui/KTControlAdditions.h"
#include "ui/KTFooterButton.h"
#include "ui/KTStringAdditions.h"
#include "ui/KTTheme.h"

namespace kestroval {

namespace {

// Reads the bundled style sheet and strips its closing style tags, because pageForDescription()
// appends a rule of its own and closes the element itself. A missing file gives an empty string,
// and the page then carries no styles.
std::string rssDetailsStyleSheet() {
  auto path = platform::Bundle::mainBundle().pathForResourceOfType("webview", "css");
  if (!path) return "";
  std::ifstream in(*path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string css = text.str();
  // Searches from the beginning after each removal, since taking out 8 characters can join the
  // text on both sides into another closing tag.
  for (size_t at = css.find("</style>"); at != std::string::npos; at = css.find("</style>")) css.erase(at, 8);
  return css;
}

// Lowercased so that a link written MAILTO: still matches the comparison with mailto.
std::string rssDetailsScheme(const std::string& url) {
  std::string scheme = platform::URL(url).scheme();
  for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

}  // namespace

std::shared_ptr<RssDetailsViewController> RssDetailsViewController::initWithRssEntry(std::shared_ptr<RSSItem> entry) {
  auto details = std::shared_ptr<RssDetailsViewController>(new RssDetailsViewController());
  details->entry_ = std::move(entry);
  return details;
}

std::shared_ptr<RssDetailsViewController> RssDetailsViewController::create() {
  return std::shared_ptr<RssDetailsViewController>(new RssDetailsViewController());
}

RssDetailsViewController::~RssDetailsViewController() {
  // The web view exists only once loadView() has run. Its load is stopped and its delegate cleared
  // so that it does not report to a controller that is going away.
  if (descriptionWebView_) {
    if (descriptionWebView_->isLoading()) descriptionWebView_->stopLoading();
    descriptionWebView_->setDelegate({});
  }
}

std::string RssDetailsViewController::flattenHTML(const std::string& html) { return flattenFeedHTML(html); }

void RssDetailsViewController::loadView() {
  ModularViewController::loadView();
  const platform::Rect b = view()->bounds();
  const double width = b.size.width;
  // The button belongs to the view tree this controller holds, so its action keeps only a weak
  // pointer and does not keep the controller alive in return.
  std::weak_ptr<RssDetailsViewController> weak = std::static_pointer_cast<RssDetailsViewController>(shared_from_this());

  headerBgd_ = platform::ImageView::create(platform::Rect(0, 0, width, 60));
  headerBgd_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  view()->addSubview(headerBgd_);
  headerContentView_ = platform::View::create(platform::Rect(0, 0, width, 60));
  headerContentView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  headerContentView_->setBackgroundColor(platform::Color::clearColor());
  titleLabel_ = platform::Label::create(platform::Rect(10, 10, width - 20, 22));
  titleLabel_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  titleLabel_->setNumberOfLines(0);
  titleLabel_->setBackgroundColor(platform::Color::clearColor());
  titleLabel_->setShadowOffset(platform::Size(0, 1));
  pubDateLabel_ = platform::Label::create(platform::Rect(10, 34, width - 20, 16));
  pubDateLabel_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  pubDateLabel_->setFont(platform::Font::fontWithName("HelveticaNeue", 12));
  pubDateLabel_->setBackgroundColor(platform::Color::clearColor());
  headerContentView_->addSubview(titleLabel_);
  headerContentView_->addSubview(pubDateLabel_);
  bottomBorderView_ = platform::View::create(platform::Rect(0, 59, width, 1));
  // The flexible top margin keeps this 1 point line at the header's lower edge when the header
  // grows: at a height of 79 it sits at 78.
  bottomBorderView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleTopMargin);
  headerContentView_->addSubview(bottomBorderView_);
  view()->addSubview(headerContentView_);

  // Starts below the provisional 60 point header and leaves room for the footer;
  // setTitleTextAndSubtitle() moves it once the title's height is known.
  descriptionContainer_ = platform::View::create(platform::Rect(0, 60, width, b.size.height - 60 - kFooterHeight));
  descriptionContainer_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  descriptionWebView_ = platform::WebView::create(descriptionContainer_->bounds());
  descriptionWebView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  descriptionWebView_->setDelegate(std::static_pointer_cast<RssDetailsViewController>(shared_from_this()));
  descriptionContainer_->addSubview(descriptionWebView_);
  view()->addSubview(descriptionContainer_);

  linkButton_ = KTFooterButton::create(platform::Rect(0, b.size.height - kFooterHeight, width, kFooterHeight));
  linkButton_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleTopMargin);
  linkButton_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto self = weak.lock()) self->loadRssHtmlPage();
      },
      platform::ControlEvents::TouchUpInside);
  view()->addSubview(linkButton_);
}

std::string RssDetailsViewController::pageForDescription(const std::string& description) const {
  std::string style = rssDetailsStyleSheet();
  // Only the closing tag is added here, so the opening one has to come from the style sheet file.
  // The colour rule comes last, so it wins over an equally specific body background in the file.
  // backgroundHex_ is read when the page is built, so a theme's colour reaches the page only if
  // applyTheme() ran before.
  if (!style.empty()) style += "body { background-color:#" + backgroundHex_ + "; } </style>";
  return "<html><head><meta name='viewport' content='initial-scale=1.0,maximum-scale=5.0'/></head><body> " + style +
         " " + flattenHTML(description) + " </body></html>";
}

void RssDetailsViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  linkButton_->setTitleForState(platform::localizedString("RSS_OPEN_LINK"), platform::ControlState::Normal);
  if (!entry_) {
    linkButton_->setHidden(true);
    return;
  }
  setTitle(entry_->title().value_or(""));
  // A feed item may have no link element or an empty one; either way there is nothing to open.
  linkButton_->setHidden(!entry_->link() || entry_->link()->empty());
  descriptionWebView_->loadHTMLStringBaseURL(pageForDescription(entry_->description().value_or("")), "");
}

void RssDetailsViewController::viewWillAppear(bool animated) {
  ModularViewController::viewWillAppear(animated);
  if (!entry_) return;
  // An entry without a date has no publication time, and the empty subtitle then makes the header
  // shorter.
  setTitleTextAndSubtitle(entry_->title().value_or(""), entry_->publicationTime().value_or(""));
}

void RssDetailsViewController::didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) {
  ModularViewController::didRotateFromInterfaceOrientation(fromOrientation);
  // A new width can wrap the title onto a different number of lines, so the same texts are laid
  // out again.
  setTitleTextAndSubtitle(titleLabel_->text(), pubDateLabel_->text());
}

// Lays out the header from the measured title, then gives the description the space left above the
// footer. The order matters: the font has to be set before the height is measured, and the
// header's height has to be known before the container is placed.
void RssDetailsViewController::setTitleTextAndSubtitle(const std::string& title, const std::string& subtitle) {
  titleLabel_->setText(title);
  titleLabel_->setFont(dynamicallySizedByLabelTextWithFontNameMaxFontSizeMinFontSize(*titleLabel_, title, "HelveticaNeue", 18, 18));
  const double width = titleLabel_->frame().size.width;
  const double titleHeight =
      ktSizeWithFontConstrainedToSize(title, titleLabel_->font(), platform::Size(width, 99999)).height;
  titleLabel_->setFrame(platform::Rect(10, 10, width, titleHeight));
  auto header = headerContentView_->frame();
  // The 35 is 10 above the title, 2 between the labels, 16 for the date and 7 below it. A 44 point
  // title gives 79 with a subtitle and 79 - 16 = 63 without one.
  header.size.height = titleHeight + 35 - (subtitle.empty() ? pubDateLabel_->frame().size.height : 0);
  headerContentView_->setFrame(header);
  // The background is a sibling of the content view, not its parent, so it has to be resized
  // separately.
  headerBgd_->setFrame(platform::Rect(0, 0, header.size.width, header.size.height));
  auto container = descriptionContainer_->frame();
  container.origin.y = header.size.height;
  container.size.height = view()->bounds().size.height - header.size.height - kFooterHeight;
  descriptionContainer_->setFrame(container);
  auto date = pubDateLabel_->frame();
  date.origin.y = titleHeight + 12;
  pubDateLabel_->setFrame(date);
  pubDateLabel_->setText(subtitle);
}

bool RssDetailsViewController::webViewShouldStartLoadWithRequestNavigationType(platform::WebView&,
                                                                              const std::string& url,
                                                                              platform::WebViewNavigationType type) {
  // Tells a reader's tap from a load the page starts by itself. A mail address never loads in the
  // web view, and a tapped link opens on its own screen; what remains, such as the description
  // page itself, loads in place.
  const bool tapped = type == platform::WebViewNavigationType::LinkClicked;
  if (rssDetailsScheme(url) == "mailto") {
    // Mail goes to the mail application, and only when the reader tapped the address.
    if (tapped) platform::Application::sharedApplication().openURL(url);
    return false;
  }
  if (tapped) {
    loadRssHtmlPageWithUrlString(url);
    return false;
  }
  return true;
}

void RssDetailsViewController::webViewDidFinishLoad(platform::WebView& webView) {
  // A finish can be reported while the view is still loading something else; the work waits for
  // the report after which nothing is loading.
  if (webView.isLoading()) return;
  if (auto scroll = webView.scrollView()) {
    // Looks only at the scroll view's direct children, so image views nested deeper stay visible.
    for (const auto& child : scroll->subviews())
      if (std::dynamic_pointer_cast<platform::ImageView>(child)) child->setHidden(true);
  }
}

void RssDetailsViewController::loadRssHtmlPageWithUrlString(const std::string& url) {
  auto web = WebViewController::create();
  web->setupWithParameters(
      {{"allowZoom", "true"}, {"navigationBar", "true"}, {"title", platform::localizedString("EXTERNAL_LINK")}, {"dataSource", url}});
  // Without a navigation controller the new screen is not shown and is released on return.
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(web, true);
}

void RssDetailsViewController::loadRssHtmlPage() {
  // RSSItem keeps the link exactly as published, so line breaks or spaces around the address are
  // removed before it is used.
  if (entry_ && entry_->link()) loadRssHtmlPageWithUrlString(platform::trimmingWhitespaceAndNewlines(*entry_->link()));
}

// Expects loadView() to have run, since the views are used without a null check. A colour tested
// here and missing from the theme leaves the view as it was.
void RssDetailsViewController::applyTheme(const KTTheme& theme) {
  if (auto c = theme.app_bgd()) {
    view()->setBackgroundColor(*c);
    descriptionWebView_->setBackgroundColor(*c);
  }
  // Holds the digits without the number sign, which pageForDescription() adds; a theme without
  // this colour gives a white page.
  backgroundHex_ = hexValuesFromUIColor(theme.app_bgd()).value_or("ffffff");
  if (auto c = theme.header_text_sub()) pubDateLabel_->setTextColor(*c);
  if (auto c = theme.header_text_main()) titleLabel_->setTextColor(*c);
  titleLabel_->setShadowColor(theme.header_text_shadow());
  if (auto c = theme.header_keyline()) bottomBorderView_->setBackgroundColor(*c);
  if (auto c = theme.header_bgd_transparent()) headerBgd_->setBackgroundColor(*c);
  // The footer reads like the header, as the other screens' bottom bars do.
  if (auto c = theme.header_bgd()) linkButton_->setBackgroundColor(*c);
}

}  // namespace kestroval
