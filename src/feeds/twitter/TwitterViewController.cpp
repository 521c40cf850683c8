/*
 * Shows one page per hash tag or account name in a horizontally paging scroll view, with a picker
 * above it and a compose button below. The names are read from the parameters at setup, and the
 * pages are built later, after the view has appeared and access to the Twitter accounts was
 * granted. The scroll offset ties the parts together: a picker change moves the offset, and
 * scrollViewDidScroll turns the offset back into the current index, which the picker, the compose
 * text and the tables' scroll-to-top setting follow. Missing accounts or refused access end in an
 * alert that leaves the screen on a phone.
 */
#include "feeds/twitter/TwitterViewController.h"

#include <cmath>

#include "app/screens/KTContextDrawer.h"
#include "app/screens/KTDevice.h"
#include "app/screens/KTScreenShell.h"
#include "feeds/twitter/KTTwitterHelper.h"
#include "feeds/twitter/TwitterPageController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/Image.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/TableView.h"
#include "platform/social/ComposeViewController.h"
#include "ui/KTFooterButton.h"
#include "ui/KTObjectLink.h"
#include "ui/KTTheme.h"

namespace kestroval {

std::shared_ptr<TwitterViewController> TwitterViewController::create() {
  return std::shared_ptr<TwitterViewController>(new TwitterViewController());
}

// Pages, picker, scroll view and alerts may be held elsewhere and outlive this controller, so each
// is cut loose from it here.
TwitterViewController::~TwitterViewController() {
  for (const auto& page : pages_) page->setTwitterParentViewController({});
  if (hashPickerView_) {
    hashPickerView_->setDataSource({});
    hashPickerView_->setDelegate({});
  }
  if (scrollView_) scrollView_->setDelegate({});
  for (const auto& alert : {noTwitterAccountAlert_, noTwitterAccessAlert_}) {
    if (alert) alert->setDelegate({});
  }
}

// Hash tags come before account names, whatever the order of the parameters. "hash" = "a,,b" with
// "username" = "c" gives "#a", "#b", "@c": empty entries are dropped. The prefix matters beyond
// display, since a leading "@" is what makes TwitterPageController load a user timeline instead of
// a search.
std::vector<std::string> TwitterViewController::getHashes(const KTParameters& parameters) {
  std::vector<std::string> names;
  for (const auto& [key, prefix] : {std::pair<const char*, const char*>{"hash", "#"}, {"username", "@"}}) {
    auto it = parameters.find(key);
    if (it == parameters.end()) continue;
    for (const auto& entry : platform::componentsSeparatedByString(it->second, ",")) {
      if (!entry.empty()) names.push_back(prefix + entry);
    }
  }
  return names;
}

void TwitterViewController::setupWithParameters(const KTParameters& parameters) {
  ModularViewController::setupWithParameters(parameters);
  setTitle("Twitter");
  // This list sets the picker's rows, the content width and the pages, which share one index;
  // changing it after the pages are built would put them out of step.
  hashtags_ = getHashes(parameters);
}

void TwitterViewController::loadView() {
  ModularViewController::loadView();
  const platform::Rect b = view()->bounds();
  // The pages get the height left between the picker at the top and the footer button at the
  // bottom.
  scrollView_ = platform::ScrollView::create({0, kPickerHeight, b.size.width, b.size.height - kPickerHeight - kFooterHeight});
  scrollView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  view()->addSubview(scrollView_);
  composeTweetButton_ = KTFooterButton::create({0, b.size.height - kFooterHeight, b.size.width, kFooterHeight});
  composeTweetButton_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth |
                                           platform::Autoresizing::FlexibleTopMargin);
  // The controller owns the button and the button owns the handler, so a strong reference here
  // would keep all of them alive for good.
  std::weak_ptr<TwitterViewController> weak = std::static_pointer_cast<TwitterViewController>(shared_from_this());
  composeTweetButton_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto self = weak.lock()) self->showTweetSheet();
      },
      platform::ControlEvents::TouchUpInside);
  view()->addSubview(composeTweetButton_);
}

void TwitterViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  auto self = std::static_pointer_cast<TwitterViewController>(shared_from_this());
  hashPickerView_ = CollapsedPickerView::collapsedPickerViewWithDelegateDatasource(
      std::static_pointer_cast<CollapsedPickerViewDelegate>(self),
      std::static_pointer_cast<CollapsedPickerViewDataSource>(self));
  if (hashPickerView_) {
    platform::Rect f = hashPickerView_->frame();
    hashPickerView_->setFrame({0, 0, view()->bounds().size.width, f.size.height});
    hashPickerView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
    view()->addSubview(hashPickerView_);
  }
  composeTweetButton_->setTitleForState(platform::localizedString("TWITTER_COMPOSE_MESSAGE"),
                                        platform::ControlState::Normal);
  // The paging view gives up scroll-to-top so that the gesture can go to the table of the visible
  // page; disableAllPagesBut picks that table.
  scrollView_->setScrollsToTop(false);
  scrollView_->setDelegate(std::static_pointer_cast<platform::ScrollViewDelegate>(self));
}

void TwitterViewController::applyTheme(const KTTheme& theme) {
  if (auto c = theme.app_bgd()) view()->setBackgroundColor(*c);
  if (auto c = theme.header_bgd(); c && composeTweetButton_) composeTweetButton_->setBackgroundColor(*c);
}

// The title decides which field keeps the alert, so the access title must match the text passed in
// viewDidAppear exactly. The tag is what lets alertViewClickedButtonAtIndex recognise an alert
// that closes the screen.
void TwitterViewController::showCloseAlert(const std::string& title, const std::string& message) {
  auto alert = platform::AlertView::create(title, message, std::static_pointer_cast<TwitterViewController>(shared_from_this()),
                                           platform::localizedString("OK"));
  alert->setTag(kCloseAlertTag);
  alert->show();
  isAlertShowing_ = true;
  if (title == "Requires Access to Your Twitter Account") {
    noTwitterAccessAlert_ = alert;
  } else {
    noTwitterAccountAlert_ = alert;
  }
}

void TwitterViewController::viewDidAppear(bool animated) {
  ModularViewController::viewDidAppear(animated);
  // This runs at each appearance. A store that is set means access was already asked for, so a
  // second request is not sent while the first is open. When the service is unavailable neither
  // value is set, and the check is repeated next time.
  if (pagesBuilt_ || accountStore_) return;
  currentIndex_ = 0;
  if (!platform::ComposeViewController::isAvailableForServiceType(platform::ComposeServiceType::Twitter)) {
    showCloseAlert(platform::localizedString("NO_TWITTER_ACCOUNTS"), platform::localizedString("CONFIGURE_TWITTER"));
    return;
  }
  scrollView_->setPagingEnabled(true);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setContentSize(contentSizeForPagingScrollView());
  accountStore_ = platform::AccountStore::create();
  std::weak_ptr<TwitterViewController> weak = std::static_pointer_cast<TwitterViewController>(shared_from_this());
  auto store = accountStore_;
  // The handler holds the store itself, so the accounts can be read even if the controller is gone
  // by then. The controller is held weakly and locked only on the main thread, where the pages and
  // the alert are made.
  accountStore_->requestAccessToTwitterAccounts([weak, store](bool granted, const platform::Error*) {
    auto accounts = granted ? store->twitterAccounts() : std::vector<platform::SocialAccount>{};
    platform::dispatchMain([weak, granted, accounts] {
      auto self = weak.lock();
      if (!self) return;
      if (!granted) {
        // Dropping the store lets the next appearance ask again, for instance after access was
        // allowed in Settings.
        self->accountStore_.reset();
        self->showCloseAlert("Requires Access to Your Twitter Account",
                             "You can allow access to your twitter account in Settings.");
        return;
      }
      self->buildPages(accounts);
    });
  });
}

void TwitterViewController::buildPages(const std::vector<platform::SocialAccount>& accounts) {
  // Set before the check for accounts, so a granted request with an empty account list also counts
  // as done and the screen stays without pages.
  pagesBuilt_ = true;
  if (accounts.empty()) return;
  auto self = std::static_pointer_cast<TwitterViewController>(shared_from_this());
  pages_.reserve(5);
  for (size_t i = 0; i < hashtags_.size(); ++i) {
    // The pages share the first account. The name is never empty, because getHashes puts a prefix
    // before each entry; an empty one would make a page without the table used below.
    auto page = TwitterPageController::initWithHashTagWithTwitterAccount(hashtags_[i], accounts.front());
    page->setParentView(view());
    page->setTwitterParentViewController(self);
    auto pageView = page->view();
    pageView->setFrame(frameForPageAtIndex(i));
    pageView->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
    scrollView_->addSubview(pageView);
    page->tableView()->setScrollsToTop(true);
    pages_.push_back(page);
  }
  disableAllPagesBut(currentIndex_);
}

// With a scroll view 320 wide, page 2 starts at x = 640. contentOffsetForPageAtIndex has to use
// the same step, or pages would come to rest off the edge.
platform::Rect TwitterViewController::frameForPageAtIndex(size_t index) const {
  const platform::Rect b = scrollView_->bounds();
  return {static_cast<double>(index) * b.size.width, 0, b.size.width, b.size.height};
}

platform::Size TwitterViewController::contentSizeForPagingScrollView() const {
  const platform::Rect b = scrollView_->bounds();
  // As high as the scroll view itself: the pages never scroll it vertically.
  return {b.size.width * static_cast<double>(hashtags_.size()), b.size.height};
}

platform::Point TwitterViewController::contentOffsetForPageAtIndex(size_t index) const {
  return {static_cast<double>(index) * scrollView_->bounds().size.width, 0};
}

// Exactly one table may answer scroll-to-top; with several enabled, the system's tap on the status
// bar would scroll none of them.
void TwitterViewController::disableAllPagesBut(int index) {
  for (size_t i = 0; i < pages_.size(); ++i) {
    if (auto table = pages_[i]->tableView()) table->setScrollsToTop(static_cast<int>(i) == index);
  }
}

// Sizes and offsets depend on the scroll view's width, so all are computed again when it changes.
// At index 2, going from 320 to 480 wide moves the offset from 640 to 960, which keeps the same
// page in view. An index below zero is raised to 0 first, as the cast to size_t would turn it into
// a huge page number.
void TwitterViewController::layoutPages() {
  if (!scrollView_) return;
  scrollView_->setContentSize(contentSizeForPagingScrollView());
  scrollView_->setContentOffset(contentOffsetForPageAtIndex(static_cast<size_t>(std::max(0, currentIndex_))));
  for (size_t i = 0; i < pages_.size(); ++i) pages_[i]->view()->setFrame(frameForPageAtIndex(i));
}

void TwitterViewController::didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) {
  ModularViewController::didRotateFromInterfaceOrientation(fromOrientation);
  layoutPages();
}

// The nearest page becomes current at the halfway point of a drag: at 320 wide, offset 150 rounds
// to page 0 and 170 to page 1. Positions past either end are ignored, and so is every position
// while there are no pages. A zero width returns early because it would be the divisor.
void TwitterViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  const double width = scrollView.bounds().size.width;
  if (width <= 0) return;
  const int page = static_cast<int>(std::lround(scrollView.contentOffset().x / width));
  if (page == previousPage_ || page < 0 || page > static_cast<int>(pages_.size()) - 1) return;
  previousPage_ = page;
  currentIndex_ = page;
  // A report back from the picker would reach indexDidChangeTo and jump the offset to the page's
  // edge in the middle of a drag.
  if (hashPickerView_) hashPickerView_->setIndexDisableDelegate(page, true);
  disableAllPagesBut(page);
}

int TwitterViewController::numberOfRowsInCollapsedPickerView(CollapsedPickerView&) {
  return static_cast<int>(hashtags_.size());
}

std::string TwitterViewController::collapsedPickerViewTitleForIndex(CollapsedPickerView&, int index) {
  return index >= 0 && static_cast<size_t>(index) < hashtags_.size() ? hashtags_[static_cast<size_t>(index)] : "";
}

// The current index is not set here; it follows when the scroll view reports the new offset to
// scrollViewDidScroll.
void TwitterViewController::indexDidChangeTo(unsigned index) {
  if (scrollView_) scrollView_->setContentOffset(contentOffsetForPageAtIndex(index));
}

// The text starts as the current name with its prefix, such as "#a" or "@c". It is read from the
// names, not the pages, so composing does not depend on access having been granted. Without a
// composer for the service, the text goes to KTTwitterHelper instead.
void TwitterViewController::showTweetSheet() {
  if (currentIndex_ < 0 || static_cast<size_t>(currentIndex_) >= hashtags_.size()) return;
  const std::string text = hashtags_[static_cast<size_t>(currentIndex_)];
  if (platform::ComposeViewController::isAvailableForServiceType(platform::ComposeServiceType::Twitter)) {
    auto sheet = platform::ComposeViewController::composeViewControllerForServiceType(platform::ComposeServiceType::Twitter);
    sheet->setInitialText(text);
    presentViewControllerAnimatedCompletion(sheet, true);
  } else {
    KTTwitterHelper::composeExternalTweetWithInitialText(text);
  }
}

void TwitterViewController::configureContextMenu() {
  ModularViewController::configureContextMenu();
  // The menu item can outlive this screen in the drawer, so it holds the controller weakly and
  // does nothing once that is gone.
  std::weak_ptr<TwitterViewController> weak = std::static_pointer_cast<TwitterViewController>(shared_from_this());
  auto compose = KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
      platform::localizedString("TWITTER_COMPOSE_MESSAGE"), std::nullopt, std::nullopt,
      platform::Image::imageNamed("compose"), weak, [weak](KTObjectLink&) {
        if (auto self = weak.lock()) self->showTweetSheet();
      });
  if (auto drawer = KTScreenShell::drawer())
    drawer->addShareMenuItemMenuTitleMenuItems(nullptr, std::string("Twitter"),
                                               std::vector<std::shared_ptr<KTObjectLink>>{compose});
}

// Index 0 is the alert's OK button. On a phone it pops this screen, while on a pad the screen
// stays; the flag is cleared in both cases.
void TwitterViewController::alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) {
  if (index == 0 && !KTDevice::isPad() && alert.tag() == kCloseAlertTag) {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
  }
  isAlertShowing_ = false;
}

}  // namespace kestroval
