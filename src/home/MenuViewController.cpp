/*
 * Runs the home screen of a guide: a header with the guide's name, place and dates, a paged grid
 * of menu icons, page dots and a rotating sponsor banner. loadView builds the views, and the first
 * layout pass measures the scroll area, creates the organizer, sorts the menu items by the stored
 * order and lays out the icons. A finished touch on an icon goes first to menuItemPressed, which
 * may launch the item, and then to doneDraggedWithEvent, which stores a new arrangement after a
 * drag. Folders open either over the grid, reusing the same organizer and layout code, or as a
 * pushed screen. The sponsor banner starts when the screen appears and stops when it disappears.
 */
#include "home/MenuViewController.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <nlohmann/json.hpp>

#include "app/AnalyticsLogger.h"
#include "app/KTAppManager.h"
#include "app/KTPushChannels.h"
#include "app/routing/KTScreenRegistry.h"
#include "app/screens/KTScreenShell.h"
#include "app/routing/KTURL.h"
#include "app/routing/KTURLManager.h"
#include "app/screens/KTDevice.h"
#include "app/screens/KTNavigationController.h"
#include "data/DataController.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/SQLManager.h"
#include "data/StorageArchive.h"
#include "home/CategoryViewController.h"
#include "home/ExpandedFolderView.h"
#include "home/GuideMenuSupport.h"
#include "home/MenuItemButton.h"
#include "home/MenuItemOrganizer.h"
#include "home/StoredMenuOrder.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Timer.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/ScrollView.h"
#include "ui/KTDateUtils.h"
#include "ui/KTImageAdditions.h"
#include "ui/KTPageControl.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"
#include "ui/KTTutorialManager.h"
#include "app/KTAppInfo.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Screen.h"

namespace kestroval {

using platform::Point;
using platform::Rect;

namespace {

// Slot lengths in points: the grid aims at kHomeSlotLength per icon but accepts slots down to just
// above kHomeSlotMinimum when that wins one more row or column; see slotsForLength.
constexpr double kHomeSlotLength = 100;
constexpr double kHomeSlotMinimum = 90;
constexpr double kFolderGridTopInset = 15;
// Extra content height beyond the scroll view's own, so the grid can be pulled vertically even
// when its icons fit.
constexpr double kHomePullRoom = 20;
constexpr double kHomePageDotsHeight = 37;
constexpr double kHomePageDotsBelowBanner = 8;

// Wraps a sponsor's link in a menu item so that a banner tap can go through launchMenuItem like an
// icon tap. The id 0 stands for no real item and is logged there as null.
std::shared_ptr<MenuItem> sponsorLinkItem(const Sponsor& sponsor) {
  auto item = std::make_shared<MenuItem>();
  item->purpose = "web";
  item->url = sponsor.url;
  item->id = 0;
  return item;
}

}  // namespace

MenuViewController::MenuViewController() {
  setTitle(platform::localizedString("MENU"));
  guide_ = GuideDataManager::sharedGuideDataManager().currentGuide();
  auto& sql = SQLManager::sharedSQLManager();
  sponsorRotation_.setSponsors(sql.getSponsors());
  venue_ = sql.getVenue();
  // Created here rather than in loadView, so a replacement can be handed to setScrollView before
  // the view exists; loadView uses scrollView_ without a null check.
  scrollView_ = platform::ScrollView::create();
}

MenuViewController::~MenuViewController() = default;

// Starts from the whole number of 100-point slots and adds one if every slot would still be longer
// than 90 points. A length of 280 gives n = 2, and 90 * 3 = 270 < 280, so 3 slots of about 93
// points; 320 stays at 3 because 360 does not fit. Anything up to and including 90 gives 0, so
// callers must cope with a grid without slots.
int MenuViewController::slotsForLength(double length) {
  if (length <= 0) return 0;
  int n = static_cast<int>(length / kHomeSlotLength);
  return kHomeSlotMinimum * (n + 1) < length ? n + 1 : n;
}

// The margin is taken off both sides before counting, so a 320-point view with a margin of 10 is
// counted as 300 points, which gives 3 columns.
int MenuViewController::numberOfColumnsPerPageWithViewMargin(const platform::View& view, Point margin) {
  return slotsForLength(view.bounds().size.width - 2 * margin.x);
}

int MenuViewController::numberOfRowsPerPageWithViewMargin(const platform::View& view, Point margin) {
  return slotsForLength(view.bounds().size.height - 2 * margin.y);
}

// Shares the full usable width among the columns, so slots stretch to leave no gap at the right:
// 355 usable points in 3 columns give about 118 each. Returns 0 instead of dividing by zero when
// no column fits.
double MenuViewController::columnWidthForPageWithViewMargin(const platform::View& view, Point margin) {
  int columns = numberOfColumnsPerPageWithViewMargin(view, margin);
  return columns > 0 ? (view.bounds().size.width - 2 * margin.x) / columns : 0;
}

double MenuViewController::rowHeightForPageWithViewMargin(const platform::View& view, Point margin) {
  int rows = numberOfRowsPerPageWithViewMargin(view, margin);
  return rows > 0 ? (view.bounds().size.height - 2 * margin.y) / rows : 0;
}

// Puts items with a stored placement first, in ascending order, and those without one after them.
// The sort is stable, so unplaced items and items with equal placements keep their incoming order;
// new menu items therefore end up behind the arranged ones.
std::vector<std::shared_ptr<const MenuItem>> MenuViewController::sortMenuArrayWithSortDict(
    const std::vector<std::shared_ptr<const MenuItem>>& items, const std::map<int, int>& placements) {
  auto sorted = items;
  std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& x, const auto& y) {
    auto px = placements.find(x->id);
    auto py = placements.find(y->id);
    // When neither item has a placement this yields false both ways, which makes them equivalent
    // and keeps the comparison a valid ordering for the sort.
    if (py == placements.end()) return px != placements.end();
    if (px == placements.end()) return false;
    return px->second < py->second;
  });
  return sorted;
}

double MenuViewController::sponsorDisplaySeconds(const Sponsor& sponsor) {
  return GuideMenuSupport::sponsorDisplaySeconds(sponsor);
}

// Tells whether a folder has too many children to open over the grid. The limit parameter counts
// rows of three: a limit of 3 allows 9 children, and the tenth exceeds it. A missing or empty
// limit never does.
bool MenuViewController::folderExceedsLimit(const MenuItem& folder, size_t childCount) {
  auto limit = folder.getValueForParam("limit");
  if (!limit || limit->empty()) return false;
  long value = 0;
  try {
    value = std::stol(*limit);
  } catch (...) {
    // A limit that is no number counts as 0, so a folder with even one child exceeds it.
    value = 0;
  }
  long bound = 3 * value;
  // A negative limit switches the check off.
  return bound >= 0 && static_cast<long>(childCount) > bound;
}

// Builds its key from the same format as menuOrderKey, so it reads back what doneDraggedWithEvent
// stored. Both must change together or saved arrangements are lost.
std::map<int, int> MenuViewController::storedOrderForGuide(const std::string& productIdentifier) {
  return storedMenuPlacementsForKey(platform::stringWithObjectFormat(kMenuOrderKeyFormat, {productIdentifier}));
}

std::string MenuViewController::menuOrderKey() const {
  return platform::stringWithObjectFormat(kMenuOrderKeyFormat, {guide_ ? guide_->productIdentifier.value_or("") : ""});
}

std::vector<std::shared_ptr<const MenuItem>> MenuViewController::menuItemsWithParent(
    const std::optional<std::string>& parent) const {
  return GuideMenuSupport::menuItemsWithParent(menuItems_, parent);
}

// Swaps the scroll view, also while it is on screen: the new one takes over the frame and the
// place in the view stack. It has to be inserted before the old one is removed, because the old
// one marks the position. Without a superview only the member changes, and loadView places it
// later.
void MenuViewController::setScrollView(std::shared_ptr<platform::ScrollView> scrollView) {
  if (scrollView_ && scrollView_->superview() && scrollView) {
    scrollView->setFrame(scrollView_->frame());
    scrollView_->superview()->insertSubviewAboveSubview(scrollView, scrollView_);
    scrollView_->removeFromSuperview();
  }
  scrollView_ = std::move(scrollView);
}

// Builds the view tree with provisional frames; viewWillLayoutSubviews corrects the scroll area
// and the dots once the real bounds are known. The order of addSubview calls is the stacking
// order, so the dots and the banner lie above the scroll view.
void MenuViewController::loadView() {
  ModularViewController::loadView();
  auto root = view();
  auto bounds = root->bounds();
  backgroundView_ = platform::View::create(bounds);
  backgroundView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  root->addSubview(backgroundView_);
  // The guide's blurred cover lies under the whole screen: the header's tint is see-through and the
  // captions are drawn light on it.
  blurredCoverView_ = platform::ImageView::create(bounds);
  blurredCoverView_->setContentMode(platform::ContentMode::ScaleAspectFill);
  blurredCoverView_->setClipsToBounds(true);
  blurredCoverView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  backgroundView_->addSubview(blurredCoverView_);
  headerView_ = platform::View::create(Rect(0, 0, bounds.size.width, kHeaderHeight));
  headerView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  conventionImageView_ = platform::ImageView::create(Rect(12, (kHeaderHeight - 60) / 2, 60, 60));
  conventionImageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
  headerView_->addSubview(conventionImageView_);
  titleLabel_ = platform::Label::create(Rect(84, 20, bounds.size.width - 96, 26));
  subtitleLabel_ = platform::Label::create(Rect(84, 46, bounds.size.width - 96, 34));
  titleLabel_->setNumberOfLines(2);
  subtitleLabel_->setNumberOfLines(2);
  headerView_->addSubview(titleLabel_);
  headerView_->addSubview(subtitleLabel_);
  root->addSubview(headerView_);
  scrollView_->setFrame(Rect(0, kHeaderHeight, bounds.size.width, bounds.size.height - kHeaderHeight));
  root->addSubview(scrollView_);
  pageControl_ = KTPageControl::create(Rect(0, bounds.size.height - kBannerHeight - kHomePageDotsHeight,
                                            bounds.size.width, kHomePageDotsHeight));
  // The dots stay just above the banner when the home is fitted under the bar, as the banner does.
  pageControl_->setAutoresizingMask(platform::Autoresizing::FlexibleTopMargin);
  root->addSubview(pageControl_);
  sponsorshipContainer_ = platform::View::create(
      Rect(0, bounds.size.height - kBannerHeight, bounds.size.width, kBannerHeight));
  sponsorshipContainer_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth |
                                             platform::Autoresizing::FlexibleTopMargin);
  sponsorshipButton_ = platform::Button::create(Rect(0, 0, bounds.size.width, kBannerHeight));
  sponsorshipButton_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  // The button belongs to this controller, so a strong reference in its handler would form a cycle
  // and keep both alive.
  std::weak_ptr<MenuViewController> weakSelf = std::static_pointer_cast<MenuViewController>(shared_from_this());
  sponsorshipButton_->addTargetActionForControlEvents(
      [weakSelf](platform::Control&) {
        if (auto self = weakSelf.lock()) self->showSponsorshipDetail();
      },
      platform::ControlEvents::TouchUpInside);
  sponsorshipContainer_->addSubview(sponsorshipButton_);
  root->addSubview(sponsorshipContainer_);
}

// Finishes what needs loaded views. The icons are not laid out yet at this point; that waits for
// the first layout pass.
void MenuViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  KTPushChannels::refreshPushChannelSubscriptions();
  // A guide that came without its attendee cache gets the application's empty one.
  DataController::sharedDataController().updateGuideCacheDB();
  if (!sponsorRotation_.empty()) {
    sponsorRotation_.startAtRandom();
    // The flag is set by viewWillAppear when it ran before the banner button existed. Otherwise
    // the sponsor is chosen there, and choosing here too would advance the rotation twice.
    if (viewDidLoadShouldChooseSponsor_) chooseSponsor();
  }
  scrollView_->setScrollsToTop(false);
  setGuideInfo();
  scrollView_->setContentOffset({0, 0});
  pageControl_->setCurrentPage(0);
  setAllowsInteractivePopGesture(false);
  // On a tablet the header gets no pan of its own for dragging the main navigation stack aside.
  if (!KTDevice::isPad()) addHeaderDrawerPan();
  menuItemsOrderingDict_.clear();
  if (KTAppInfo::isStandalone()) {
    // A single-guide build's home has no way back.
    auto item = navigationItem();
    item->setLeftBarButtonItem(
        platform::BarButtonItem::createWithCustomView(platform::View::create(Rect(0, 0, 29, 29))));
    item->setHidesBackButton(true);
  }
  if (auto theme = KTThemeManager::sharedManager().currentTheme()) {
    // A colour the theme does not define falls back to a fixed one. Without a theme the whole
    // block is skipped and the views keep the colours they have.
    auto colorOr = [&](const char* name, platform::Color fallback) { return theme->colorNamed(name).value_or(fallback); };
    titleLabel_->setTextColor(colorOr("header_text_main", platform::Color::whiteColor()));
    subtitleLabel_->setTextColor(colorOr("header_text_sub", platform::Color::whiteColor()));
    headerView_->setBackgroundColor(colorOr("header_bgd_transparent", platform::Color::clearColor()));
    backgroundView_->setBackgroundColor(colorOr("app_bgd", platform::Color::blackColor()));
  }
  blurredCoverView_->setImage(KTThemeManager::sharedManager().currentGuideBlurredCoverImage());
}

// Fills the header from the guide and is run again at each appearance. The texts must be set
// before adjustConventionNameLocationDateView, which measures them.
void MenuViewController::setGuideInfo() {
  if (!guide_) return;
  titleLabel_->setText(guide_->name.value_or(""));
  std::string second;
  // A guide with a start date shows city and state above its dates; one without shows the street
  // above city and state. A missing venue leaves its line blank, but the line break stays.
  if (guide_->startDate) {
    second = platform::stringWithObjectFormat(
        "%@\n%@", {venue_ ? venue_->cityStateString() : "",
                   KTDateUtils::dateRangeStringForStartDateEndDate(guide_->startDate, guide_->endDate)});
  } else {
    second = platform::stringWithObjectFormat(
        "%@\n%@", {venue_ ? venue_->streetString() : "", venue_ ? venue_->cityStateString() : ""});
  }
  subtitleLabel_->setText(second);
  adjustConventionNameLocationDateView();
  std::shared_ptr<const platform::Image> icon;
  if (guide_->icon)
    if (auto path = SQLManager::sharedSQLManager().pathForResource(*guide_->icon))
      icon = imageWithContentsOfResolutionIndependentFile(*path);
  // Covers a guide without an icon, an icon name with no file, and a file that cannot be read.
  if (!icon) icon = platform::Image::imageNamed("convention_image_blank");
  conventionImageView_->setImage(icon);
}

// Picks the larger pair of font sizes if both labels fit the header and the smaller pair
// otherwise, then stacks the labels as one vertically centred block. The smaller pair is used even
// if it does not fit either.
void MenuViewController::adjustConventionNameLocationDateView() {
  // Leaves 16 points free in total, which is 8 above and 8 below once the block is centred.
  double available = headerView_->frame().size.height - 16;
  double width = titleLabel_->frame().size.width;
  // Returns the heights of title and subtitle at the given sizes, each limited to two lines. The
  // fonts and line counts must match those set on the labels, or the frames will not suit the
  // drawn text. Heights are rounded up so that no line is cut by a fraction of a point.
  auto needed = [&](double titleSize, double subtitleSize) {
    platform::TextStyle title{platform::Font::fontWithName("HelveticaNeue", titleSize)};
    title.numberOfLines = 2;
    platform::TextStyle subtitle{platform::Font::fontWithName("HelveticaNeue-Light", subtitleSize)};
    subtitle.numberOfLines = 2;
    double t = std::ceil(platform::TextLayout::boundingSize(titleLabel_->text(), title, {width, 0}).height);
    double s = std::ceil(platform::TextLayout::boundingSize(subtitleLabel_->text(), subtitle, {width, 0}).height);
    return std::make_pair(t, s);
  };
  double titleSize = 20, subtitleSize = 13;
  auto [t, s] = needed(titleSize, subtitleSize);
  if (t + s > available) {
    titleSize = 16;
    subtitleSize = 12;
    std::tie(t, s) = needed(titleSize, subtitleSize);
  }
  titleLabel_->setFont(platform::Font::fontWithName("HelveticaNeue", titleSize));
  subtitleLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Light", subtitleSize));
  // Centred in the header even when it still does not fit.
  double top = headerView_->frame().size.height / 2 - (t + s) / 2;
  titleLabel_->setFrame(Rect(titleLabel_->frame().origin.x, top, width, t));
  subtitleLabel_->setFrame(Rect(subtitleLabel_->frame().origin.x, top + t, width, s));
}

// Lays out the grid once, on the first pass, when the view has its real bounds. Later passes
// return early; repeating the work would add a second set of icons and push another arrangement
// onto the organizer.
void MenuViewController::viewWillLayoutSubviews() {
  ModularViewController::viewWillLayoutSubviews();
  if (didLayoutMenuItems_) return;
  didLayoutMenuItems_ = true;
  auto bounds = view()->bounds();
  double header = headerView_->frame().size.height;
  // With no sponsors the banner takes no space, and the scroll view reaches down to the bottom
  // edge.
  double banner = sponsorRotation_.empty() ? 0 : sponsorshipContainer_->frame().size.height;
  scrollView_->setFrame(Rect(0, header, bounds.size.width, bounds.size.height - header - banner));
  auto dots = pageControl_->frame();
  dots.origin.x = scrollView_->center().x - dots.size.width / 2;
  // Moves the dots down into the space the banner would have used, plus 8 points.
  if (sponsorRotation_.empty()) dots.origin.y += sponsorshipContainer_->frame().size.height + kHomePageDotsBelowBanner;
  pageControl_->setFrame(dots);
  // Rows and columns are measured from the scroll view, so its frame must be final by now. The
  // organizer must also exist before the layout call below, which does nothing without one.
  menuItemOrganizer_ = MenuItemOrganizer::initWithRowsAndColumnsAndView(
      numberOfRowsPerPageWithViewMargin(*scrollView_, kGridMargin),
      numberOfColumnsPerPageWithViewMargin(*scrollView_, kGridMargin), scrollView_);
  auto items = SQLManager::sharedSQLManager().getMenuItems();
  std::vector<std::shared_ptr<const MenuItem>> all;
  for (const auto& item : *items) all.push_back(std::make_shared<MenuItem>(item));
  // menuItems_ holds the items of every level, sorted once. menuItemsWithParent then picks one
  // level from it, so folders get their stored order as well.
  menuItems_ = sortMenuArrayWithSortDict(all, storedOrderForGuide(guide_ ? guide_->productIdentifier.value_or("") : ""));
  layoutMenuItemsInViewWithMargin(menuItemsWithParent(std::nullopt), scrollView_, kGridMargin);
}

// Refreshes what may have changed while another screen was in front, and restarts the sponsor
// rotation that viewWillDisappear stopped.
void MenuViewController::viewWillAppear(bool animated) {
  ModularViewController::viewWillAppear(animated);
  setTitle(platform::localizedString("MENU"));
  setGuideInfo();
  if (sponsorshipButton_) chooseSponsor();
  else viewDidLoadShouldChooseSponsor_ = true;
  configureContextMenu();
  std::shared_ptr<const platform::Image> themeImage;
  if (auto name = SQLManager::sharedSQLManager().getTheme())
    if (auto path = SQLManager::sharedSQLManager().pathForResource(*name))
      themeImage = platform::Image::imageWithContentsOfFile(*path);
  if (!themeImage) themeImage = platform::Image::imageNamed("logo.png");
  if (themeImage) {
    auto titleView = platform::ImageView::create(Rect(0, 0, 160, 32));
    titleView->setContentMode(platform::ContentMode::ScaleAspectFit);
    titleView->setImage(themeImage);
    navigationItem()->setTitleView(titleView);
  }
}

// Offers the search hint at once, or after a delay of 0.7 seconds when the screen was opened from
// the guide selection. The flag is cleared first, so only the first appearance after such an
// opening is delayed.
void MenuViewController::viewDidAppear(bool animated) {
  ModularViewController::viewDidAppear(animated);
  if (searchIsVisible_) return;
  if (!openingFromGuideSelect_) {
    showSwipeToSearchHintIfNeeded();
    return;
  }
  openingFromGuideSelect_ = false;
  std::weak_ptr<MenuViewController> weakSelf = std::static_pointer_cast<MenuViewController>(shared_from_this());
  platform::dispatchMainAfter(0.7, [weakSelf] {
    // The hint lies over the whole window: by the time it is due, another screen may be in front.
    if (auto self = weakSelf.lock(); self && self->isFrontmostScreen()) self->showSwipeToSearchHintIfNeeded();
  });
}

// True only if the view is in a window, this screen is on top of its navigation stack, and neither
// it nor any of its parents presents another screen over it.
bool MenuViewController::isFrontmostScreen() {
  if (!isViewLoaded() || !view()->window()) return false;
  // A controller outside a navigation stack passes this test; only a stack with another screen on
  // top fails it.
  if (auto stack = navigationController(); stack && stack->topViewController().get() != this) return false;
  if (presentedViewController()) return false;
  for (auto parent = parentViewController(); parent; parent = parent->parentViewController())
    if (parent->presentedViewController()) return false;
  return true;
}

// Shows the hint unless it has been dealt with before or is on screen already; searchTutorialView_
// serves as the mark for the second case and is reset when the hint hides.
void MenuViewController::showSwipeToSearchHintIfNeeded() {
  if (KTTutorialManager::sharedManager().shouldSkipPullToSearchTutorial() || searchTutorialView_) return;
  auto hint = KTGestureTutorialView::create(platform::Screen::mainScreen().bounds());
  hint->setTutorialText(platform::localizedString("PULL_DOWN_TO_SEARCH"));
  hint->setSuccessText(platform::localizedString("PULL_DOWN_TO_SEARCH_SUCCESS"));
  // The demonstrated gesture is a straight pull down: x stays at 200 while y runs from 200 to the
  // height of the view.
  hint->setGesturePathValues({{200, 200}, {200, view()->bounds().size.height}});
  hint->setDelegate(std::static_pointer_cast<MenuViewController>(shared_from_this()));
  searchTutorialView_ = hint;
  hint->show(true);
}

namespace {

// The open guide's updater may cover the screen with its progress box while applying an update, or not.
void letUpdaterShowItsBox(bool show) {
  // Without an open updater there is no box to hold back, and the call does nothing.
  if (auto updater = DataController::sharedDataController().getUpdateManager()) updater->setShouldShowUpdateHud(show);
}

}  // namespace

// The hint would sit under the update's progress box: the box is held back while the hint shows.
void MenuViewController::gestureTutorialViewDidShow(KTGestureTutorialView&) { letUpdaterShowItsBox(false); }

// Marks the hint as seen whether or not the user managed the gesture, so it does not come back. It
// also lifts the hold on the progress box that gestureTutorialViewDidShow placed.
void MenuViewController::gestureTutorialViewDidHideWithSuccess(KTGestureTutorialView&, bool) {
  searchTutorialView_.reset();
  KTTutorialManager::sharedManager().setShouldSkipPullToSearchTutorial(true);
  letUpdaterShowItsBox(true);
}

void MenuViewController::viewWillDisappear(bool animated) {
  ModularViewController::viewWillDisappear(animated);
  sponsorRotation_.stop();
  // The local copy keeps the hint alive during the call, since hiding it can lead to the callback
  // that resets searchTutorialView_.
  if (auto hint = searchTutorialView_) {
    // Hiding must come before the flag is cleared: the hide callback sets the skip flag to true,
    // and in the other order it would undo the reset.
    hint->hideSuccess(animated, false);
    // Left without a transition: the hint is offered again next time.
    if (!animated) KTTutorialManager::sharedManager().setShouldSkipPullToSearchTutorial(false);
  }
}

void MenuViewController::configureContextMenu() { ModularViewController::configureContextMenu(); }

void MenuViewController::addHeaderDrawerPan() {
  // The main stack is looked up on each gesture event, so the pan follows whatever stack is
  // current and holds no reference to it. If that is not a KTNavigationController, the pan has no
  // effect.
  headerDrawerPan_ = platform::PanGestureRecognizer::create([](platform::GestureRecognizer& gesture) {
    if (auto main = std::dynamic_pointer_cast<KTNavigationController>(KTScreenShell::mainStack()))
      main->panGestureMoveAround(static_cast<platform::PanGestureRecognizer&>(gesture));
  });
  headerDrawerPan_->setMinimumNumberOfTouches(1);
  headerDrawerPan_->setDelegate(std::dynamic_pointer_cast<platform::GestureRecognizerDelegate>(shared_from_this()));
  headerView_->addGestureRecognizer(headerDrawerPan_);
}

bool MenuViewController::gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
    platform::GestureRecognizer& a, platform::GestureRecognizer& b) {
  // The header pan may run alongside any other recognizer, on either side of the pair; all other
  // pairs are left to the base class.
  if (headerDrawerPan_ && (&a == headerDrawerPan_.get() || &b == headerDrawerPan_.get())) return true;
  return ModularViewController::gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(a, b);
}

// Scales an image down only if it exceeds the icon size in width or height; smaller ones are
// returned as they are, not enlarged. The result may be null when the item has no image.
std::shared_ptr<const platform::Image> MenuViewController::iconImageForItem(const MenuItem& item) const {
  auto image = GuideMenuSupport::menuItemImage(item);
  if (image && (image->size().width > kIconWidth || image->size().height > kIconHeight)) {
    auto copy = std::const_pointer_cast<platform::Image>(image);
    image = imageByScalingProportionallyToSize(copy, {kIconHeight, kIconHeight});
  }
  return image;
}

// Derives the icons per page from the view's own size. If not a single slot fits, this is 0, which
// the method it calls checks before dividing.
void MenuViewController::layoutMenuItemsInViewWithMargin(const std::vector<std::shared_ptr<const MenuItem>>& items,
                                                         const std::shared_ptr<platform::View>& view, Point margin) {
  int perPage = numberOfColumnsPerPageWithViewMargin(*view, margin) * numberOfRowsPerPageWithViewMargin(*view, margin);
  layoutMenuItemsInViewWithMarginIconsPerPage(items, view, margin, perPage);
}

// Creates one button per item and places it by its index, for the home grid as well as for an open
// folder. Slots are filled row by row, then page by page to the right, so the order of items
// decides the placements.
void MenuViewController::layoutMenuItemsInViewWithMarginIconsPerPage(
    const std::vector<std::shared_ptr<const MenuItem>>& items, const std::shared_ptr<platform::View>& view,
    Point margin, int iconsPerPage) {
  if (!menuItemOrganizer_) return;
  menuItemOrganizer_->setAllowSwipe(true);
  // Puts the grid shown so far aside before the canvas and page size change, so a folder's icons
  // are not mixed with those of the home behind it.
  menuItemOrganizer_->pushAndSaveMenuItems();
  menuItemOrganizer_->setCanvasView(view);
  menuItemOrganizer_->setMenuItemsPerPage(iconsPerPage);
  bool inFolder = isOpenFolderView(*view);
  int columns = numberOfColumnsPerPageWithViewMargin(*view, margin);
  // Slot sizes are cut to whole points, so icons sit on whole-point steps; a slot of 118.3 points
  // counts as 118.
  int cw = static_cast<int>(columnWidthForPageWithViewMargin(*view, margin));
  int rh = static_cast<int>(rowHeightForPageWithViewMargin(*view, margin));
  int lastPage = 0;
  // A view too small for one slot has no valid place for an icon.
  bool canPlace = columns > 0 && iconsPerPage > 0;
  std::weak_ptr<MenuViewController> weakSelf = std::static_pointer_cast<MenuViewController>(shared_from_this());
  for (size_t k = 0; canPlace && k < items.size(); ++k) {
    const auto& item = items[k];
    int index = static_cast<int>(k);
    // With 3 columns and 9 icons per page, index 13 lands on page 13 / 9 = 1 with a rest of 4,
    // which is row 1, column 1: the middle slot of the second page.
    int page = index / iconsPerPage;
    int rest = index % iconsPerPage;
    int row = rest / columns;
    int column = rest % columns;
    lastPage = page;
    // Centres the icon in its slot and shifts it by one view width for each page. With a margin of
    // 10 and slots of 100, column 1 begins at 110, and half of what the icon leaves free is added
    // to that.
    Rect frame(margin.x + column * cw + (cw - static_cast<int>(kIconWidth)) / 2 + page * view->frame().size.width,
               margin.y + (inFolder ? kFolderGridTopInset : 0) + row * rh, kIconWidth, kIconHeight);
    auto icon = MenuItemButton::createWithFrameImageRecordIsInFolderMaxContentWidth(frame, iconImageForItem(*item),
                                                                                    item, inFolder, cw);
    icon->setIsInFolder(inFolder);
    if (item->purpose == "Messages")
      icon->addCounterBadge(std::to_string(GuideMenuSupport::unreadMessageCountForMenuItem(*item)));
    // The tag is the item's position in menuItems_ at layout time. The search compares pointers,
    // so the items passed in must be the objects menuItems_ holds; an equal copy would get the tag
    // menuItems_.size().
    auto position = std::find(menuItems_.begin(), menuItems_.end(), item);
    icon->setTag(static_cast<int>(position - menuItems_.begin()));
    // Keeps a second finger from pressing or lifting another icon while this one is being touched.
    icon->setExclusiveTouch(true);
    icon->addTargetActionForControlEvents(
        [weakSelf](platform::Control& sender) {
          auto self = weakSelf.lock();
          auto* tapped = dynamic_cast<MenuItemButton*>(&sender);
          if (!self || !tapped) return;
          // This order matters: menuItemPressed uses the dragging mark to tell a drag from a tap
          // and clears it, and doneDraggedWithEvent then goes by whether the icon is inflated.
          // After a plain tap the second call returns at once.
          self->menuItemPressed(*tapped);
          self->doneDraggedWithEvent(*tapped);
        },
        platform::ControlEvents::TouchUpInside);
    menuItemOrganizer_->addMenuItem(icon);
    view->addSubview(icon);
  }
  // An empty grid still counts as one page, because lastPage starts at 0.
  int pages = lastPage + 1;
  if (auto scroll = std::dynamic_pointer_cast<platform::ScrollView>(view))
    scroll->setContentSize({margin.x + pages * view->frame().size.width, scrollView_->frame().size.height + kHomePullRoom});
  // The dots belong to the home grid; a folder leaves them alone. They are hidden when there is
  // nothing to page through.
  if (!inFolder && pageControl_) {
    pageControl_->setNumberOfPages(pages);
    pageControl_->setFirstPageIsSearch(false);
    pageControl_->setHidden(pages == 1);
  }
}

// Decides whether a finished touch was a tap, and if so launches the item through the main queue.
void MenuViewController::menuItemPressed(MenuItemButton& icon) {
  // The touch that ends a drag lifts the finger off the icon: it never opens the item.
  if (icon.isDragging()) {
    icon.setIsDragging(false);
    return;
  }
  auto item = icon.menuItemAR();
  if (item && item->isFolder()) icon.setHighlighted(true);
  // Both references are weak because the screen or the icon may be gone when the block runs; the
  // launch is then dropped. The icon must be owned by a shared_ptr for shared_from_this to work.
  std::weak_ptr<MenuViewController> weakSelf = std::static_pointer_cast<MenuViewController>(shared_from_this());
  std::weak_ptr<MenuItemButton> weakIcon = std::static_pointer_cast<MenuItemButton>(icon.shared_from_this());
  platform::dispatchMain([weakSelf, weakIcon] {
    auto self = weakSelf.lock();
    auto tapped = weakIcon.lock();
    if (self && tapped) self->launchMenuItem(*tapped);
  });
}

void MenuViewController::openFolderScreen(const MenuItem& folder,
                                          const std::vector<std::shared_ptr<const MenuItem>>& children) {
  auto nav = navigationController();
  if (!nav) return;
  auto screen = std::make_shared<CategoryViewController>();
  std::string ids;
  // Joins the ids with commas, for example "4,7,9"; an empty folder gives an empty list.
  for (const auto& child : children) ids += (ids.empty() ? "" : ",") + std::to_string(child->id);
  screen->setupWithParameters({{"menus", ids}, {"title", folder.name.value_or("")}});
  nav->pushViewControllerAnimated(screen, true);
}

// Opens a folder or launches an item's link. Items without a valid link do nothing, and no event
// is logged for them.
void MenuViewController::launchMenuItem(MenuItemButton& icon) {
  auto item = icon.menuItemAR();
  if (!item) return;
  if (item->isFolder()) {
    icon.setHighlighted(false);
    auto children = menuItemsWithParent(std::to_string(item->id));
    // Only a parent_id that is present and empty counts as top level. Folders inside folders, and
    // any with too many children, open as a screen of their own instead of over the grid.
    bool topLevel = item->parent_id && item->parent_id->empty();
    if (folderExceedsLimit(*item, children.size()) || !topLevel) {
      openFolderScreen(*item, children);
      return;
    }
    openFolderInPlace(icon);
    return;
  }
  auto link = KTURL::URLWithString(item->url.value_or(""));
  if (!link) return;
  auto open = GuideDataManager::sharedGuideDataManager().currentGuide();
  if (open && open->optionsShouldLogEvents()) {
    platform::Value info = {{"menuitem_id", item->id ? platform::Value(item->id) : platform::Value(nullptr)},
                            {"guide_id", open->guideId()}};
    AnalyticsLogger::logEventWithUserInfo("GuideMenuItemLaunch", info);
  }
  // Never read again, but it lives until the method returns and so spans the launch call below; it
  // has to stay declared before that call.
  KTURLManager::GuideMenuLaunch fromMenu;
  KTURLManager::sharedManager().launchUrlAnimatedInNavController(link, true,
                                                                  KTScreenShell::mainStack());
}

// Ends a drag: drops the icon into its slot, merges the new placements into the stored order and
// re-sorts the items. Icons that were not lifted are ignored, so an ordinary tap writes nothing.
void MenuViewController::doneDraggedWithEvent(MenuItemButton& icon) {
  if (!icon.isInflated() || !menuItemOrganizer_) return;
  icon.deflateMenuItem();
  // Snapping comes before the placements are read below, so that what gets stored is the settled
  // arrangement.
  menuItemOrganizer_->snapMenuItem(icon);
  auto stored = StorageArchive::getObjectForKey(menuOrderKey());
  // Starts from the stored order and overwrites only the items of the grid now shown. Dragging
  // inside a folder therefore leaves the placements of the home grid and of other folders as they
  // were.
  platform::Value order = stored && stored->is_object() ? *stored : platform::Value::object();
  for (const auto& arranged : menuItemOrganizer_->menuItemsArray())
    if (auto item = arranged->menuItemAR()) order[std::to_string(item->id)] = arranged->placement();
  // A numeric copy for comparing and sorting. Entries whose key or value is no number are left out
  // here but stay in the stored object, since order is what gets written.
  std::map<int, int> result;
  for (auto it = order.begin(); it != order.end(); ++it)
    if (it.value().is_number()) {
      try {
        result[std::stoi(it.key())] = it.value().get<int>();
      } catch (...) {
      }
    }
  // Skips the write when the icon came back to its old slot. The first drop always writes, because
  // until then menuItemsOrderingDict_ is empty and says nothing about the storage.
  if (!menuItemsOrderingWritten_ || result != menuItemsOrderingDict_) {
    menuItemsOrderingDict_ = result;
    menuItemsOrderingWritten_ = true;
    StorageArchive::setObjectWithKey(order, menuOrderKey());
  }
  // Keeps menuItems_ in step, so a folder opened later shows its new order without reading the
  // storage. Items of different grids may share a placement number; that has no effect on a grid,
  // because each is filtered by parent first.
  menuItems_ = sortMenuArrayWithSortDict(menuItems_, result);
  menuItemOrganizer_->removeDrag(icon);
}

void MenuViewController::logIfAllowed(const std::string& event, const platform::Value& info) const {
  auto open = GuideDataManager::sharedGuideDataManager().currentGuide();
  if (open && open->optionsShouldLogEvents()) AnalyticsLogger::logEventWithUserInfo(event, info);
}

// Shows the next sponsor and passes itself on as the follow-up, so the banner keeps turning until
// viewWillDisappear stops the rotation. Without sponsors it only hides the banner.
void MenuViewController::chooseSponsor() {
  if (sponsorRotation_.empty()) {
    if (sponsorshipContainer_) sponsorshipContainer_->setHidden(true);
    return;
  }
  // Read once and captured by value, so the event carries the guide the banner was shown for.
  auto guideId = guide_ ? guide_->guideId() : 0;
  std::weak_ptr<MenuViewController> weakSelf = std::static_pointer_cast<MenuViewController>(shared_from_this());
  sponsorRotation_.showNext(
      sponsorshipButton_, kSponsorTransition,
      [weakSelf, guideId](const Sponsor& sponsor) {
        if (auto self = weakSelf.lock())
          self->logIfAllowed("BannerPresented", {{"guide_id", guideId}, {"sponsor_id", sponsor.id}});
      },
      [weakSelf] {
        if (auto self = weakSelf.lock()) self->chooseSponsor();
      });
}

bool MenuViewController::hasSponsorTimer() const { return sponsorRotation_.hasTimer(); }

double MenuViewController::sponsorTimerInterval() const { return sponsorRotation_.timerInterval(); }

// Notes the tap for analytics and then opens the sponsor's link. The note is set before the launch
// so that it is already there for anything logged during it.
void MenuViewController::showSponsorshipDetail() {
  const auto& sponsor = sponsorRotation_.current();
  if (!sponsor) return;
  platform::Value record = {{"sponsor_id", sponsor->id},
                            {"guide_id", guide_ ? guide_->guideId() : 0},
                            {"bannert_tapped_time_key", platform::Clock::currentTime()}};
  AnalyticsLogger::setAnalyticsMetaDataObjectForKey(record, "banner_tapped_key");
  // A throwaway button that is never added to a view: launchMenuItem takes a button, but for a
  // link it only reads the item from it.
  auto icon = MenuItemButton::createWithFrameImageRecordIsInFolderMaxContentWidth(Rect(), nullptr,
                                                                                  sponsorLinkItem(*sponsor),
                                                                                  false, 0);
  launchMenuItem(*icon);
}

// Compares identity, not content: only the inner view of the folder now open counts. The layout
// code uses this to add the folder's top inset and mark its icons.
bool MenuViewController::isOpenFolderView(const platform::View& view) const {
  return folderContainerView_ && folderContainerView_->folderView().get() == &view;
}

void MenuViewController::openFolderInPlace(MenuItemButton& icon) {
  // A folder still opening or closing takes no second tap.
  if (folderContainerView_ && !folderContainerView_->folderAnimationEnded()) return;
  auto bounds = view()->bounds();
  auto folder = ExpandedFolderView::initWithFrameMenuItemButtonPageMargin(
      Rect(0, 0, bounds.size.width, bounds.size.height),
      std::static_pointer_cast<MenuItemButton>(icon.shared_from_this()), kGridMargin);
  auto self = std::static_pointer_cast<MenuViewController>(shared_from_this());
  folder->setParentMenuViewController(self);
  folder->setFolderDelegate(self);
  // Set before the folder joins the view tree, so that isOpenFolderView already recognises the
  // folder's view when its icons are laid out.
  folderContainerView_ = folder;
  view()->addSubview(folder);
  // Blocks all touches, including those on the folder itself, while it opens. Here only
  // folderFinishedOpening and folderFinishedClosing turn them on again, so the folder has to
  // report one of them.
  view()->setUserInteractionEnabled(false);
}

void MenuViewController::folderFinishedOpening(ExpandedFolderView&) { view()->setUserInteractionEnabled(true); }

// Takes the folder off the screen before letting go of it. Clearing the member also makes
// isOpenFolderView false again and lets the next folder open.
void MenuViewController::folderFinishedClosing(ExpandedFolderView&) {
  view()->setUserInteractionEnabled(true);
  if (folderContainerView_) folderContainerView_->removeFromSuperview();
  folderContainerView_.reset();
}

}  // namespace kestroval
