/*
 * Shows the installed guides as a list, with an empty state, a header for people with few guides
 * and a footer leading to the catalog and the scanner. The list itself belongs to the shared
 * DataController and is asked for anew each time, so a row number is good only as long as that
 * list does not change. A change notification reloads the table and refreshes the header and the
 * empty state. A deletion goes from a cell through a confirmation alert to the data first and the
 * table second, after which the visible cells are renumbered. Views must be built before these
 * updates run.
 */
#include "library/GuideSelectViewController.h"

#include <algorithm>

#include "app/KTAppInfo.h"
#include "app/KTAppManager.h"
#include "data/DataController.h"
#include "data/GuideSummary.h"
#include "library/GuideLibraryAlerts.h"
#include "library/GuideOpener.h"
#include "library/GuideOpeningSeams.h"
#include "library/GuideStorePresentation.h"
#include "library/GuideTableCell.h"
#include "library/MainThreadObserver.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/Screen.h"
#include "service/KTSessionShell.h"
#include "ui/KTAppShell.h"
#include "ui/KTFloatingButton.h"
#include "ui/KTFooterButton.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"
#include "ui/KTToast.h"
#include "ui/KTUIBarButtonItem.h"
#include "ui/TutorialViewController.h"

namespace kestroval {

namespace {

constexpr double kGuideListHeaderHeight = 44;
constexpr double kGuideListFooterHeight = 54;

// The white text is a starting colour that applyTheme() replaces where the theme has one. Zero
// lines means no limit, so longer translations wrap.
std::shared_ptr<platform::Label> guideListHintLabel(const std::string& key, double size, const platform::Rect& frame) {
  auto label = platform::Label::create(frame);
  label->setText(platform::localizedString(key));
  label->setFont(platform::Font::fontWithName("HelveticaNeue-Light", size));
  label->setTextColor(platform::Color::colorWithWhite(1, 0.85));
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setNumberOfLines(0);
  return label;
}

}  // namespace

// The screen has to be owned by a shared_ptr from the start, because its methods call
// shared_from_this(). That is also why the views are built in viewDidLoad() and not in the
// constructor, where no owner exists yet.
std::shared_ptr<GuideSelectViewController> GuideSelectViewController::create() {
  return std::shared_ptr<GuideSelectViewController>(new GuideSelectViewController());
}

GuideSelectViewController::GuideSelectViewController() = default;

// Cuts the ties of objects that call back into the screen. The alert and the table may be held by
// others for longer than the screen lives, so both lose their pointer to it here.
GuideSelectViewController::~GuideSelectViewController() {
  observers_.clear();
  if (guideDeleteAlert_) guideDeleteAlert_->setDelegate({});
  if (tableView_) {
    tableView_->setDataSource({});
    tableView_->setDelegate({});
  }
}

// Returns the list by value: a caller that keeps it in a local can check a row and then use it
// without the vector changing in between.
std::vector<std::shared_ptr<GuideSummary>> GuideSelectViewController::guides() const {
  return DataController::sharedDataController().myGuides();
}

// ---- loading and appearing

void GuideSelectViewController::viewDidLoad() {
  // The views come first, since the two updates at the end of this method return early without
  // them and would leave the header and the empty state unset.
  buildViews();
  ModularViewController::viewDidLoad();
  setTitle(platform::localizedString("GUIDES"));
  setAllowsInteractivePopGesture(false);
  // Made before observing: making it scans the guides and posts the change while it is being made, and an
  // observer that asked for it then would wait on itself.
  DataController::sharedDataController();
  observeNotifications();

  auto about = KTUIBarButtonItem::createWithTitleIsLeftButtonIsBackButton(platform::localizedString("ABOUT"), true, false);
  std::weak_ptr<GuideSelectViewController> weak = std::static_pointer_cast<GuideSelectViewController>(shared_from_this());
  about->addTargetActionForControlEvents([weak](platform::Control&) { if (auto self = weak.lock()) self->showAboutPage(); },
                                         platform::ControlEvents::TouchUpInside);
  navigationItem()->setLeftBarButtonItem(platform::BarButtonItem::createWithCustomView(about));

  showFirstLaunchTutorial();
  // The change posted while the data controller was being made came before the observers, so the
  // first state is set by hand.
  updateMyGuidesView();
  updateNoGuidesView();
}

void GuideSelectViewController::buildViews() {
  auto root = view();
  const platform::Rect bounds = root->bounds();
  const double width = bounds.size.width;
  std::weak_ptr<GuideSelectViewController> weak = std::static_pointer_cast<GuideSelectViewController>(shared_from_this());
  // Turns a method of this screen into a button handler. The handler holds the screen weakly: the
  // screen owns its buttons, and a strong pointer inside them would keep it from being freed.
  auto onTap = [weak](void (GuideSelectViewController::*action)()) {
    return [weak, action](platform::Control&) { if (auto self = weak.lock()) ((*self).*action)(); };
  };

  auto header = platform::View::create({0, 0, width, kGuideListHeaderHeight});
  header->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  headerBgd_ = platform::View::create(header->bounds());
  headerBgd_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  header->addSubview(headerBgd_);
  myGuidesLabel_ = platform::Label::create({12, 0, width - 24, kGuideListHeaderHeight});
  myGuidesLabel_->setText(platform::localizedString("GUIDE_SELECTOR_TITLE"));
  myGuidesLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 16));
  header->addSubview(myGuidesLabel_);
  headerBottomKeyline_ = platform::View::create({0, kGuideListHeaderHeight - 1, width, 1});
  header->addSubview(headerBottomKeyline_);
  root->addSubview(header);
  headerHolder_ = header;
  headerContainerView_ = header;

  // The table takes what the header and footer leave: a view 568 high gives 568 - 44 - 54 = 470.
  const double tableHeight = bounds.size.height - kGuideListHeaderHeight - kGuideListFooterHeight;
  tableView_ = platform::TableView::create({0, kGuideListHeaderHeight, width, tableHeight});
  tableView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  tableView_->setRowHeight(GuideTableCell::kRowHeight);
  tableView_->setSeparatorColor(platform::Color::colorWithWhite(1, 0.25));
  tableView_->setDelaysContentTouches(false);
  tableView_->setScrollsToTop(true);
  tableView_->setBackgroundColor(platform::Color::clearColor());
  auto self = std::static_pointer_cast<GuideSelectViewController>(shared_from_this());
  tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
  swipeToDelLabel_ = guideListHintLabel("SWIPE_TO_DELETE", 13, {0, 0, width, 36});
  tableView_->setTableFooterView(swipeToDelLabel_);
  root->addSubview(tableView_);

  // Lies over the table with the same frame and resizing, so whoever moves the table must move
  // this view too, as updateMyGuidesView() does.
  noGuidesView_ = platform::View::create(tableView_->frame());
  noGuidesView_->setAutoresizingMask(tableView_->autoresizingMask());
  noGuidesFoundLabel_ = guideListHintLabel("GUIDE_SELECTOR_NO_GUIDES", 20, {20, 40, width - 40, 60});
  noGuidesView_->addSubview(noGuidesFoundLabel_);
  getFirstGuide_ = KTFloatingButton::create({(width - 220) / 2, 120, 220, 44});
  // Made as its layout would load it: the touch look and the theme's floating-button title colours.
  getFirstGuide_->awakeFromNib();
  getFirstGuide_->setTitleForState(platform::localizedString("GET_FIRST_GUIDE"), platform::ControlState::Normal);
  if (auto image = platform::Image::imageNamed("floating_button_bgd_up_stretchable")) {
    // The caps of 9 keep the left and top edges of the picture unstretched, so it fits a button of
    // any size.
    auto stretchedImage = image->stretchableImageWithLeftCapWidthTopCapHeight(9, 9);
    getFirstGuide_->setBackgroundImageForState(stretchedImage, platform::ControlState::Normal);
    getFirstGuide_->setBackgroundImageForState(stretchedImage, platform::ControlState::Highlighted);
  }
  getFirstGuide_->addTargetActionForControlEvents(onTap(&GuideSelectViewController::showGuideStore),
                                                  platform::ControlEvents::TouchUpInside);
  noGuidesView_->addSubview(getFirstGuide_);
  downloadInstructionLabel_ = guideListHintLabel("GUIDE_SELECTOR_DOWNLOAD_BELOW", 14, {20, tableHeight - 60, width - 40, 40});
  noGuidesView_->addSubview(downloadInstructionLabel_);
  root->addSubview(noGuidesView_);

  footerView_ = platform::View::create({0, bounds.size.height - kGuideListFooterHeight, width, kGuideListFooterHeight});
  // The flexible top margin keeps the footer at the bottom edge when the view's height changes.
  footerView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleTopMargin);
  downloadGuidesButton_ = KTFooterButton::create({0, 0, width / 2, kGuideListFooterHeight});
  downloadGuidesButton_->setTitleForState(" " + platform::localizedString("GUIDE_SELECTOR_DOWNLOAD_BUTTON"),
                                          platform::ControlState::Normal);
  downloadGuidesButton_->setAccessibilityLabel("Download Guides");
  downloadGuidesButton_->addTargetActionForControlEvents(onTap(&GuideSelectViewController::showGuideStore),
                                                         platform::ControlEvents::TouchUpInside);
  footerView_->addSubview(downloadGuidesButton_);
  scanButton_ = KTFooterButton::create({width / 2, 0, width / 2, kGuideListFooterHeight});
  scanButton_->setTitleForState(platform::localizedString("SCAN"), platform::ControlState::Normal);
  scanButton_->addTargetActionForControlEvents(onTap(&GuideSelectViewController::showScanner),
                                               platform::ControlEvents::TouchUpInside);
  footerView_->addSubview(scanButton_);
  root->addSubview(footerView_);
}

// Each colour is optional, and one the theme lacks leaves the present colour alone. The null
// checks on the views let a theme be applied before buildViews() has made them.
void GuideSelectViewController::applyTheme(const KTTheme& theme) {
  ModularViewController::applyTheme(theme);
  if (auto background = theme.color(KTTheme::ColorName::app_bgd)) {
    view()->setBackgroundColor(*background);
    if (headerBgd_) headerBgd_->setBackgroundColor(*background);
  }
  if (auto keyline = theme.color(KTTheme::ColorName::app_bgd_keyline); keyline && headerBottomKeyline_) {
    headerBottomKeyline_->setBackgroundColor(*keyline);
  }
  if (auto text = theme.color(KTTheme::ColorName::row_main_text); text && myGuidesLabel_) myGuidesLabel_->setTextColor(*text);
  if (auto footer = theme.color(KTTheme::ColorName::header_bgd); footer && footerView_) footerView_->setBackgroundColor(*footer);
  if (auto main = theme.color(KTTheme::ColorName::text_main); main && noGuidesFoundLabel_) noGuidesFoundLabel_->setTextColor(*main);
  if (auto sub = theme.color(KTTheme::ColorName::text_sub1)) {
    for (const auto& label : {downloadInstructionLabel_, swipeToDelLabel_}) {
      if (label) label->setTextColor(*sub);
    }
  }
}

// The handlers hold the screen weakly, so observing does not keep it alive; the returned observers
// are kept until the destructor clears them.
void GuideSelectViewController::observeNotifications() {
  std::weak_ptr<GuideSelectViewController> weak = std::static_pointer_cast<GuideSelectViewController>(shared_from_this());
  // Both arrive on the main thread (the list and the downloads live there); a post from elsewhere hops.
  observers_.push_back(observeOnMainThread(kGuidesDidChangeNotification, [weak](const platform::Notification&) {
    if (auto self = weak.lock()) self->guidesDidChange();
  }));
  observers_.push_back(observeInvalidGuideBundles([weak](const std::string& productId, int type) {
    if (auto self = weak.lock()) self->invalidGuideDownloaded(productId, type);
  }));
}

void GuideSelectViewController::showFirstLaunchTutorial() {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  // It is the presence of the key that counts, not its value: anything stored under it keeps the
  // tutorial from showing.
  if (!TutorialViewController::shouldLaunch() || !defaults.objectForKey(kAppFirstLaunchKey).is_null()) return;
  // Stored before the tutorial is shown, so leaving the application halfway through does not bring
  // it up again.
  defaults.setObjectForKey("true", kAppFirstLaunchKey);
  auto tutorial = TutorialViewController::doesTutorialExist() ? TutorialViewController::initWithCustomTutorial()
                                                              : TutorialViewController::create();
  tutorial->view()->setFrame(platform::Screen::mainScreen().bounds());
  auto nav = navigationController();
  // The navigation controller's view also contains the bar, so the tutorial covers the bar as
  // well; the screen's own view serves when there is no such controller.
  auto host = nav ? nav->view() : view();
  host->addSubview(tutorial->view());
  // Adding the view does not keep its controller, so the screen holds the controller itself.
  tutorial_ = tutorial;
}

void GuideSelectViewController::viewWillAppear(bool animated) {
  ModularViewController::viewWillAppear(animated);
  auto logo = platform::ImageView::createWithImage(platform::Image::imageNamed("logo.png"));
  logo->setContentMode(platform::ContentMode::ScaleAspectFit);
  navigationItem()->setTitleView(logo);
  // No guide is open while this screen shows.
  auto nav = navigationController();
  GuideOpener::closeOpenGuide(nav);
  scrollToDownloadingGuide();
  if (nav) nav->setNavigationBarHidden(false, animated);
  // The first screenful is made now, while covers are still read at once.
  if (!viewDidAppear_ && tableView_) tableView_->layoutIfNeeded();
  refreshContextMenuButton();
}

// Runs the refresh slot before asking for the menu controller, so the button matches what the
// refresh left behind. With no menu, or with login disabled, the button is taken away.
void GuideSelectViewController::refreshContextMenuButton() {
  if (auto& refresh = KTSessionShell::shared().refreshMenu) refresh();
  if (!KTAppManager::sharedManager().contextNavMenuController() || KTAppInfo::shouldDisableLogin()) {
    navigationItem()->setRightBarButtonItem(nullptr);
  } else {
    updateContextMenuButton();
  }
}

void GuideSelectViewController::viewDidAppear(bool animated) {
  ModularViewController::viewDidAppear(animated);
  // From here on showCover() reads covers on a worker, except those awaited from a download. The
  // flag is not set back when the screen is left, so returning to it does not bring back the
  // immediate reads.
  viewDidAppear_ = true;
  KTToast::sharedToast().hide();
}

// ---- the list

void GuideSelectViewController::guidesDidChange() {
  if (!tableView_) return;
  tableView_->reloadData();
  scrollToDownloadingGuide();
  updateMyGuidesView();
  updateNoGuidesView();
}

// The empty state and the swipe hint are opposites: with no guides there is nothing to swipe.
void GuideSelectViewController::updateNoGuidesView() {
  if (!noGuidesView_) return;
  const bool none = guides().empty();
  noGuidesView_->setHidden(!none);
  swipeToDelLabel_->setHidden(none);
}

// Brings the first downloading row to the middle and stops there; when several guides download,
// the later ones do not move the list. With none downloading the position stays as it is.
void GuideSelectViewController::scrollToDownloadingGuide() {
  if (!tableView_) return;
  const auto list = guides();
  for (size_t row = 0; row < list.size(); ++row) {
    if (!list[row]->isDownloading()) continue;
    tableView_->scrollToRowAtIndexPathAtScrollPositionAnimated({0, static_cast<int>(row)},
                                                               platform::TableViewScrollPosition::Middle, true);
    return;
  }
}

// Hides the header for good once a second guide is there. With one guide and no stored flag, show
// is true, the header is visible and nothing happens. A second guide makes show false: the flag is
// stored and the header goes. Deleting back to one guide does not return it, because the flag
// still holds show at false. On a later launch the header is built visible and the flag hides it
// again here.
void GuideSelectViewController::updateMyGuidesView() {
  auto header = headerContainerView();
  if (!header || !tableView_) return;
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  const bool show = guides().size() <= 1 && !defaults.boolForKey(kHasHiddenMyGuidesViewKey);
  // Also guards the frame change below, which is meant to happen once per hiding and not on each
  // list change.
  if (show == !header->isHidden()) return;
  defaults.setBoolForKey(!show, kHasHiddenMyGuidesViewKey);
  defaults.synchronize();
  header->setHidden(!show);
  auto inset = tableView_->contentInset();
  inset.top = 0;
  tableView_->setContentInset(inset);
  // The list takes the header's place.
  const platform::Rect old = tableView_->frame();
  // The old top offset is added to the height so the bottom edge stays put: y 44 with height 470
  // becomes y 0 with height 514.
  tableView_->setFrame({0, 0, old.size.width, old.size.height + old.origin.y});
  if (noGuidesView_) noGuidesView_->setFrame(tableView_->frame());
}

// A row outside the list counts as not finished, so it cannot be edited.
bool GuideSelectViewController::finishedDownloadingRowAtIndexPath(const platform::IndexPath& indexPath) const {
  const auto list = guides();
  return indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < list.size() && !list[indexPath.row]->isDownloading();
}

// The returned path is also the key of the cover cache, which is why deleteIndex() asks for it
// too.
std::optional<std::string> GuideSelectViewController::imageFilenameForGuideAtIndexPath(
    const platform::IndexPath& indexPath) const {
  const auto list = guides();
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= list.size()) return std::nullopt;
  return list[indexPath.row]->pathForResource("expo-main.png");
}

// ---- deleting

void GuideSelectViewController::deletedPressedOnGuide(GuideTableCell& cell) { deleteWithConfirmation(cell.tagIdentifier()); }

// The row travels as the alert's tag until a button is pressed. A new alert replaces the stored
// one, and the answer of an older alert is then ignored.
void GuideSelectViewController::deleteWithConfirmation(size_t row) {
  auto self = std::static_pointer_cast<GuideSelectViewController>(shared_from_this());
  guideDeleteAlert_ = makeGuideDeleteConfirmation(std::static_pointer_cast<platform::AlertViewDelegate>(self));
  guideDeleteAlert_->setTag(static_cast<int>(row));
  guideDeleteAlert_->show();
}

void GuideSelectViewController::alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) {
  if (guideDeleteAlert_.get() != &alert) return;
  // Read before the reset, which may release the last hold on the alert and leave the reference
  // dangling.
  const int row = alert.tag();
  guideDeleteAlert_.reset();
  // Button 1 confirms; any other button just ends the alert.
  if (index == 1 && row >= 0) deleteIndex(static_cast<size_t>(row));
}

void GuideSelectViewController::deleteIndex(size_t row) {
  const auto list = guides();
  if (row >= list.size()) return;
  // The cover's path has to be found while the guide is still in the list. After the removal the
  // same row number names the following guide, or none.
  if (auto cover = imageFilenameForGuideAtIndexPath({0, static_cast<int>(row)})) coverCache_.erase(*cover);
  if (currentGuideExpanded() && currentGuideExpanded()->tagIdentifier() == row) currentGuideExpanded_.reset();
  // The guide leaves the data before its row leaves the table, because the table gets its row
  // count from the same list and expects it to be one shorter by then.
  DataController::sharedDataController().destroyGuideAtIndex(row);
  if (tableView_) {
    tableView_->deleteRowsAtIndexPathsWithRowAnimation({{0, static_cast<int>(row)}}, platform::TableViewRowAnimation::Fade);
  }
  renumberVisibleRows();
  updateMyGuidesView();
  updateNoGuidesView();
}

// Rows below a deleted one move up while their cells stay the same. Deleting row 1 of four leaves
// cells tagged 0, 2 and 3, which become 0, 1 and 2 here. With the old tags, the next press on
// delete would name the wrong guide.
void GuideSelectViewController::renumberVisibleRows() {
  if (!tableView_) return;
  for (const auto& visible : tableView_->visibleCells()) {
    auto cell = std::dynamic_pointer_cast<GuideTableCell>(visible);
    if (!cell) continue;
    if (auto path = tableView_->indexPathForCell(*cell)) cell->setTagIdentifier(static_cast<size_t>(path->row));
  }
}

void GuideSelectViewController::invalidGuideDownloaded(const std::string& productId, int invalidType) {
  // Type 2 also removes the guide from the list; the other types leave it and just show the alert.
  if (invalidType == 2) {
    auto guide = DataController::sharedDataController().guideForProdId(productId);
    const auto list = guides();
    auto found = std::find(list.begin(), list.end(), guide);
    // The product id is turned into a row so the removal takes the same path as one by hand, table
    // and cover cache included. A guide that is unknown or no longer listed is passed over.
    if (guide && found != list.end()) deleteIndex(static_cast<size_t>(found - list.begin()));
  }
  showInvalidGuideBundleAlert(invalidType);
}

// ---- catalog, scanner, about

void GuideSelectViewController::showGuideStore() { showGuideStoreWithAnimation(true); }

void GuideSelectViewController::showGuideStoreWithAnimation(bool animated) {
  // A null result keeps the container stored earlier. The same member is handed to the opener,
  // which uses it when a guide's files must be fetched again.
  if (auto store = presentGuideStore(*this, animated)) storeNavigationController_ = store;
}

void GuideSelectViewController::showRedeemCodeViewWithAnimation(bool animated) {
  if (auto store = presentGuideStoreRedeemSide(*this, animated)) storeNavigationController_ = store;
}

// Pushes on the application's navigation controller, not on the one this screen sits in. When that
// controller or the about screen cannot be had, a log line is the whole effect.
void GuideSelectViewController::showAboutPage() {
  auto& make = GuideOpeningSeams::shared().makeAboutViewController;
  auto about = make ? make() : nullptr;
  auto nav = KTAppManager::sharedManager().navigationController();
  if (!about || !nav) {
    KT_LOG("no about screen to show");
    return;
  }
  nav->pushViewControllerAnimated(about, true);
}

void GuideSelectViewController::showScanner() {
  // Opens the scanner through the application's own link handling; with the slot empty the button
  // does nothing.
  if (auto& launch = KTAppShell::shared().launchUrl) launch("kestroval://scanner/", true, nullptr, false, nullptr);
}

// The sender's tag is taken as the row in section 0. Going through the table's selection method
// gives the button the same checks as a tap: a downloading row does not open, and an expanded one
// closes.
void GuideSelectViewController::guideButtonClicked(const platform::View& sender) {
  if (!tableView_ || sender.tag() < 0) return;
  tableViewDidSelectRowAtIndexPath(*tableView_, {0, sender.tag()});
}

}  // namespace kestroval
