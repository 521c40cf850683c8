/*
 * Builds the left pane's views once in loadView and fills them from the open guide's database. The
 * constructor loads the menu items; setupWithParameters or runLoadingSteps then picks one parent's
 * children as the rows that the table callbacks read. A tap passes through the will-select
 * callback, which pushes a folder or records the choice in the shared LeftMenuSelection, and then
 * the did-select callback, which hands the link to the router with the right pane's stack.
 * viewDidLoad and refreshContent both go through runLoadingSteps, so its steps must stand being
 * repeated on the same views.
 */
#include "home/tablet/LeftMenuViewController.h"


#include <nlohmann/json.hpp>

#include "app/AnalyticsLogger.h"
#include "app/KTAppInfo.h"
#include "app/KTAppManager.h"
#include "app/KTPushChannels.h"
#include "app/routing/KTURL.h"
#include "app/routing/KTURLManager.h"
#include "app/screens/KTScreenShell.h"
#include "data/DataController.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/SQLManager.h"
#include "home/GuideMenuSupport.h"
#include "home/tablet/LeftMenuSelection.h"
#include "home/tablet/LeftMenuTableCell.h"
#include "home/tablet/SplitViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Timer.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/Screen.h"
#include "ui/KTThemeManager.h"
#include "ui/KTTutorialManager.h"
#include "ui/KTUIBarButtonItem.h"

namespace kestroval {

using platform::IndexPath;
using platform::Rect;

namespace {

// Every left menu passes this one address as the router's sender.
const char kLeftMenuSenderTag = 0;

// The header starts just below the 20 point status bar strip. configureHeaderAndBar takes the same
// 20 off again when a light theme moves the header up.
constexpr double kLeftMenuHeaderTop = LeftMenuViewController::kStatusBarHeight;
// The least height guideHeaderHeight gives the text part too: a 50 point icon with 10 points above
// and below.
constexpr double kLeftMenuTextHeight = 70;
// The application's logo at the trailing end of the branding strip.
constexpr double kBrandingLogoWidth = 120;

std::shared_ptr<platform::View> leftMenuView(Rect frame, unsigned autoresizing) {
  auto view = platform::View::create(frame);
  view->setAutoresizingMask(autoresizing);
  return view;
}

std::shared_ptr<platform::Label> leftMenuLabel(Rect frame) {
  auto label = platform::Label::create(frame);
  label->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  // Zero means no limit on lines, so a long name or address wraps; the folder title sets it back
  // to 1.
  label->setNumberOfLines(0);
  label->setBackgroundColor(platform::Color::clearColor());
  return label;
}

}  // namespace

// The items are read here and not in viewDidLoad because setupWithParameters, called on a folder's
// menu before its view exists, already filters them.
LeftMenuViewController::LeftMenuViewController() {
  setTitle("Menu");
  auto items = SQLManager::sharedSQLManager().getMenuItems();
  for (const auto& item : *items) allMenuItems_.push_back(std::make_shared<MenuItem>(item));
  readSponsors();
}

LeftMenuViewController::~LeftMenuViewController() = default;

const void* LeftMenuViewController::leftMenuSender() { return &kLeftMenuSenderTag; }

// Label heights up to 50 give the least height of 70, and taller ones add 10 points above and
// below, so the two cases meet at 50 without a jump. Labels of 42 with a 44 point branding strip
// give 70 + 44 = 114; labels of 60 with the strip hidden give 80 + 5 = 85.
double LeftMenuViewController::guideHeaderHeight(double labelHeights, bool brandingHidden, double brandingHeight) {
  double height = labelHeights > 50 ? labelHeights + 20 : 70;
  return height + (brandingHidden ? 5 : brandingHeight);
}

void LeftMenuViewController::readSponsors() {
  sponsorRotation_.setSponsors(SQLManager::sharedSQLManager().getSponsors());
}

// Parameters without a menuParent leave the rows to runLoadingSteps. With one, the rows are fixed
// here and the flag keeps runLoadingSteps from picking them again, until refreshContent clears it.
void LeftMenuViewController::setupWithParameters(const KTParameters& parameters) {
  ModularViewController::setupWithParameters(parameters);
  auto parent = parameters.find("menuParent");
  if (parent == parameters.end()) return;
  menuItemsArray_ = menuItemsWithParent(parent->second);
  rowsFromParameters_ = true;
}

// The parameter has to be exactly "1", the value the will-select callback passes when it opens a
// folder; a missing or different value means a guide's menu.
bool LeftMenuViewController::isFolderMenu() const {
  auto folder = launchParams().find("isFolder");
  return folder != launchParams().end() && folder->second == "1";
}

std::vector<std::shared_ptr<const MenuItem>> LeftMenuViewController::menuItemsWithParent(
    const std::optional<std::string>& parent) const {
  return GuideMenuSupport::menuItemsWithParent(allMenuItems_, parent);
}

// Answers null for a row outside the list, which the callers rely on: the path kept in
// LeftMenuSelection may come from another menu with more rows. The negative check comes before the
// cast, since -1 as a size_t would be a huge number. The section is not looked at.
std::shared_ptr<const MenuItem> LeftMenuViewController::menuAtIndexPath(const IndexPath& indexPath) const {
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= menuItemsArray_.size()) return nullptr;
  return menuItemsArray_[indexPath.row];
}

// ---- the view

void LeftMenuViewController::loadView() {
  // The frames are laid out for a 320 point menu at full screen height; the autoresizing masks
  // adapt them when the stack is fitted to its pane.
  const double height = platform::Screen::mainScreen().bounds().size.height;
  const double width = kMenuWidth;
  using namespace platform::Autoresizing;
  auto root = leftMenuView(Rect(0, 0, width, height), FlexibleWidth | FlexibleHeight);
  setView(root);

  // Added to the container before the table, so it lies behind the rows and shows through the
  // table's clear background. scrollViewDidScroll moves it along with the list.
  bgFiller_ = leftMenuView(Rect(0, 0, width, height), FlexibleWidth);
  tableViewContainerView_ = leftMenuView(Rect(0, 0, width, height), FlexibleWidth | FlexibleHeight);
  tableViewContainerView_->setClipsToBounds(true);
  tableViewContainerView_->addSubview(bgFiller_);
  tableView_ = platform::TableView::create(tableViewContainerView_->bounds());
  tableView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  tableView_->setRowHeight(kRowHeight);
  tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tableViewContainerView_->addSubview(tableView_);
  // Added after the table so that it falls over the rows at the list's top edge. It stays hidden
  // until scrollViewDidScroll finds the list scrolled down.
  bottomShadow_ = leftMenuView(Rect(0, 0, width, 4), FlexibleWidth);
  bottomShadow_->setBackgroundColor(platform::Color(0, 0, 0, 0.25));
  bottomShadow_->setHidden(true);
  tableViewContainerView_->addSubview(bottomShadow_);
  root->addSubview(tableViewContainerView_);

  // Black as the right pane's bar draws it behind the status bar: one strip across the whole screen.
  statusBarBgdView_ = leftMenuView(Rect(0, 0, width, kStatusBarHeight), FlexibleWidth);
  statusBarBgdView_->setBackgroundColor(platform::Color::blackColor());
  root->addSubview(statusBarBgdView_);

  // 44 for the branding strip plus 70 for the text gives 114, with the text part starting at 44.
  const double headerHeight = kBrandingHeight + kLeftMenuTextHeight;
  guideTitleView_ = leftMenuView(Rect(0, kLeftMenuHeaderTop, width, headerHeight), FlexibleWidth);
  brandingView_ = leftMenuView(Rect(0, 0, width, kBrandingHeight), FlexibleWidth);
  // The way back to the guide grid is a back button at the bar's leading edge, its chevron before its
  // title as the folder header's has; the application's logo moves to the other end.
  themeLogo_ = platform::ImageView::create(Rect(width - 12 - kBrandingLogoWidth, 7, kBrandingLogoWidth, 30));
  themeLogo_->setContentMode(platform::ContentMode::ScaleAspectFit);
  themeLogo_->setAutoresizingMask(FlexibleLeftMargin);
  brandingView_->addSubview(themeLogo_);
  guidesButton_ = KTUIBarButtonItem::create();
  guidesButton_->setIsBackButton(true);
  guidesButton_->setDoesBelongToLeftMenuNav(true);
  guidesButton_->setTitleIsTheaterMode(platform::localizedString("GUIDES"), false);
  guidesButton_->setFrame(Rect(8, 7, guidesButton_->frame().size.width, KTUIBarButtonItem::kInitialHeight));
  brandingView_->addSubview(guidesButton_);
  guideTitleView_->addSubview(brandingView_);
  guideTitleTextView_ = leftMenuView(Rect(0, kBrandingHeight, width, kLeftMenuTextHeight), FlexibleWidth);
  guideLogoImageView_ = platform::ImageView::create(Rect(12, 10, 50, 50));
  guideLogoImageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
  guideTitleTextView_->addSubview(guideLogoImageView_);
  // The labels start at 74, which is the icon's 12 point margin, its width of 50 and a gap of 12.
  // Their width of 320 - 86 = 234 ends at 308 and leaves 12 points at the right edge. Downwards
  // they follow each other without gaps, at 10, 28 and 39.
  guideTitleLabel_ = leftMenuLabel(Rect(74, 10, width - 86, 18));
  addressLabel1_ = leftMenuLabel(Rect(74, 28, width - 86, 11));
  addressLabel2_ = leftMenuLabel(Rect(74, 39, width - 86, 13));
  for (const auto& label : {guideTitleLabel_, addressLabel1_, addressLabel2_}) guideTitleTextView_->addSubview(label);
  guideTitleView_->addSubview(guideTitleTextView_);
  // The flexible top margin keeps this line on the header's bottom edge when the header's height
  // changes.
  guideBorder_ = leftMenuView(Rect(0, headerHeight - 1, width, 1), FlexibleWidth | FlexibleTopMargin);
  guideTitleView_->addSubview(guideBorder_);
  root->addSubview(guideTitleView_);

  // Built for each menu but not added to the root here: runLoadingSteps puts it on screen in a
  // folder's menu alone. Its height is 20 for the status bar and 64 for the header, 84 in all.
  folderView_ = leftMenuView(Rect(0, 0, width, kStatusBarHeight + kFolderHeaderHeight), FlexibleWidth);
  folderStatusBarBgdView_ = leftMenuView(Rect(0, 0, width, kStatusBarHeight), FlexibleWidth);
  folderStatusBarBgdView_->setBackgroundColor(platform::Color::blackColor());
  folderView_->addSubview(folderStatusBarBgdView_);
  backButton_ = KTUIBarButtonItem::create();
  backButton_->setIsLeftButton(true);
  backButton_->setIsBackButton(true);
  backButton_->setDoesBelongToLeftMenuNav(true);
  backButton_->setTitleIsTheaterMode(platform::localizedString("BACK_BUTTON"), false);
  backButton_->setFrame(Rect(8, kStatusBarHeight + 4, 80, 30));
  folderView_->addSubview(backButton_);
  folderTitleLabel_ = leftMenuLabel(Rect(12, kStatusBarHeight + 39, width - 24, 22));
  folderTitleLabel_->setNumberOfLines(1);
  folderTitleLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 17));
  folderView_->addSubview(folderTitleLabel_);
  folderBorder_ = leftMenuView(Rect(0, kStatusBarHeight + kFolderHeaderHeight - 1, width, 1), FlexibleWidth);
  folderView_->addSubview(folderBorder_);

  // A one point line down the trailing edge; the flexible left margin holds it there when the
  // pane's width changes.
  navBorder_ = leftMenuView(Rect(width - 1, 0, 1, height), FlexibleLeftMargin | FlexibleHeight);
  root->addSubview(navBorder_);

  // The flexible top margin ties the banner to the bottom edge. On a screen 1024 points high it
  // starts at 1024 - 51 = 973.
  sponsorshipContainer_ = leftMenuView(Rect(0, height - kPortraitBannerHeight, width, kPortraitBannerHeight),
                                       FlexibleWidth | FlexibleTopMargin);
  sponsorshipButton_ = platform::Button::create(sponsorshipContainer_->bounds());
  sponsorshipButton_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  sponsorshipContainer_->addSubview(sponsorshipButton_);
  root->addSubview(sponsorshipContainer_);

  // The controller owns the buttons and the buttons own their handlers, so a strong pointer in a
  // handler would keep the controller alive for good. The helper turns a member function into a
  // handler that does nothing once the controller is gone. shared_from_this also means that the
  // controller has to be held by a shared_ptr before its view loads.
  std::weak_ptr<LeftMenuViewController> weakSelf = std::static_pointer_cast<LeftMenuViewController>(shared_from_this());
  auto on = [weakSelf](void (LeftMenuViewController::*action)()) {
    return [weakSelf, action](platform::Control&) {
      if (auto self = weakSelf.lock()) ((*self).*action)();
    };
  };
  sponsorshipButton_->addTargetActionForControlEvents(on(&LeftMenuViewController::showSponsorshipDetail),
                                                      platform::ControlEvents::TouchUpInside);
  guidesButton_->addTargetActionForControlEvents(on(&LeftMenuViewController::loadGuides),
                                                 platform::ControlEvents::TouchUpInside);
  backButton_->addTargetActionForControlEvents(on(&LeftMenuViewController::backFolder),
                                               platform::ControlEvents::TouchUpInside);
}

void LeftMenuViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  auto self = std::static_pointer_cast<LeftMenuViewController>(shared_from_this());
  // The table gets weak references for the same reason: the controller owns the table.
  tableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
  runLoadingSteps();
}

// Brings a built view in line with the open guide, on first load and again on each refresh of a
// loaded menu. It chooses the rows but doesn't reload the table, so refreshContent does that
// itself afterwards.
void LeftMenuViewController::runLoadingSteps() {
  // From iOS 7 the status bar is drawn over the app's own content, which is what the black strips
  // are for; older systems go without them.
  if (platform::Application::sharedApplication().systemMajorVersion() < 7) {
    statusBarBgdView_->setHidden(true);
    folderStatusBarBgdView_->setHidden(true);
  }
  // The same title in every state: the themed button draws its own title.
  backButton_->setDoesBelongToLeftMenuNav(true);
  guidesButton_->setTitleIsTheaterMode(platform::localizedString("GUIDES"), false);
  backButton_->setTitleIsTheaterMode(platform::localizedString("BACK_BUTTON"), false);
  KTPushChannels::refreshPushChannelSubscriptions();
  DataController::sharedDataController().updateGuideCacheDB();
  // The selection is shared by the left menus, so loading a folder's menu also forgets the row
  // chosen in its parent, and the parent comes back with no row marked.
  LeftMenuSelection::shared().clear();

  // The list has to be in place before the rotation picks its start, and after a refresh the
  // rotation is empty until this read.
  readSponsors();
  sponsorRotation_.startAtRandom();

  // Dropping the guide header, and not just hiding it, is what makes headerView answer the folder
  // header. On a refresh the pointer is already null, hence the check. The labels inside the
  // header stay alive through their own members, so code that sets their text still works.
  if (isFolderMenu()) {
    if (guideTitleView_) guideTitleView_->removeFromSuperview();
    guideTitleView_.reset();
    view()->addSubview(folderView_);
    auto title = launchParams().find("title");
    if (title != launchParams().end()) folderTitleLabel_->setText(title->second);
  }
  configureHeaderAndBar();

  // Rows fixed by setupWithParameters are kept on first load. After refreshContent has cleared the
  // flag, a folder's rows are found again from its launch parameters, among the newly read items.
  // A menu without a parent asks with nullopt.
  if (!rowsFromParameters_) {
    auto parent = launchParams().find("menuParent");
    menuItemsArray_ = parent == launchParams().end() ? menuItemsWithParent(std::nullopt)
                                                     : menuItemsWithParent(parent->second);
  }
  tableView_->setBackgroundColor(platform::Color::clearColor());
  tableView_->setShowsVerticalScrollIndicator(false);
  // On a refresh the list may have been scrolled, which leaves the filler shifted; it goes back to
  // the top.
  Rect filler = bgFiller_->frame();
  filler.origin.y = 0;
  bgFiller_->setFrame(filler);
  if (KTAppInfo::isStandalone()) {
    guidesButton_->setHidden(true);
    brandingView_->setHidden(true);
  }
  bottomShadow_->setNeedsDisplay();
  adjustSponsorshipFrame();
}

// The cases are tried in order: a dark theme puts its logo in the branding strip, a light one
// moves the logo to the navigation bar, and anything else gets the app's own logo. A guide with
// both themes takes the dark case, and a folder's menu skips both themes whatever the guide has.
void LeftMenuViewController::configureHeaderAndBar() {
  auto& sql = SQLManager::sharedSQLManager();
  auto light = sql.getTheme();
  auto dark = sql.getThemeDark();
  const bool folder = isFolderMenu();
  if (dark && !folder) {
    auto path = sql.pathForResource(*dark);
    themeLogo_->setImage(path ? platform::Image::imageWithContentsOfFile(*path) : nullptr);
    return;
  }
  if (light && !folder) {
    // The logo goes to the navigation bar here, so the strip that would hold it is hidden.
    brandingView_->setHidden(true);
    if (platform::Application::sharedApplication().systemMajorVersion() >= 7 && guideTitleView_) {
      // Placed from its first position, so that a refresh never moves it twice.
      Rect header = guideTitleView_->frame();
      // Comes to 20 - 20 = 0: the strip behind the status bar is hidden below, and the header
      // takes its place at the top of the view.
      header.origin.y = kLeftMenuHeaderTop - kStatusBarHeight;
      guideTitleView_->setFrame(header);
      statusBarBgdView_->setHidden(true);
    }
    auto path = sql.pathForResource(*light);
    auto logo = path ? platform::Image::imageWithContentsOfFile(*path) : nullptr;
    // Covers both a theme without a file path and a file that can't be read as an image.
    if (!logo) logo = platform::Image::imageNamed("logo.png");
    auto titleView = platform::ImageView::create(Rect(0, 0, 160, 32));
    titleView->setContentMode(platform::ContentMode::ScaleAspectFit);
    titleView->setImage(logo);
    auto item = navigationItem();
    item->setTitleView(titleView);
    // A standalone app gets no button back to the guides, here as in the branding strip.
    if (KTAppInfo::isStandalone()) {
      item->setRightBarButtonItem(nullptr);
    } else {
      auto guides = KTUIBarButtonItem::createWithTitleIsLeftButtonIsBackButton("Guides", false, false);
      std::weak_ptr<LeftMenuViewController> weakSelf =
          std::static_pointer_cast<LeftMenuViewController>(shared_from_this());
      guides->addTargetActionForControlEvents(
          [weakSelf](platform::Control&) {
            if (auto self = weakSelf.lock()) self->loadGuides();
          },
          platform::ControlEvents::TouchUpInside);
      item->setRightBarButtonItem(platform::BarButtonItem::createWithCustomView(guides));
    }
    // Leaves the bar with the logo and, outside a standalone app, the Guides button: leaving goes
    // through loadGuides and not through a back button.
    item->setLeftBarButtonItem(nullptr);
    item->setBackBarButtonItem(nullptr);
    item->setHidesBackButton(true);
    return;
  }
  // Reached by a guide without a theme and by a folder's menu, where the strip holding this logo
  // is no longer on screen.
  themeLogo_->setImage(KTThemeManager::sharedManager().getImageWithContentsOfFileOfType("logo-dark", "png"));
}

// Relies on runLoadingSteps having dropped the guide header in a folder's menu. Before that has
// run, a folder's menu gets the guide header here as well.
std::shared_ptr<platform::View> LeftMenuViewController::headerView() const {
  return guideTitleView_ ? guideTitleView_ : folderView_;
}

// ---- appearance

void LeftMenuViewController::viewWillAppear(bool animated) {
  ModularViewController::viewWillAppear(animated);
  if (auto drawer = KTAppManager::sharedManager().contextNavMenuController()) drawer->view()->setHidden(false);
  configureDetailHeader();
  placeBar(true);
  chooseSponsor();
  // The mark left from the last time on screen is taken off first, then set again if the shared
  // selection still belongs to this menu.
  if (selectedCellIndexPath_) tableView_->deselectRowAtIndexPathAnimated(*selectedCellIndexPath_, false);
  selectedCellIndexPath_.reset();
  auto& shared = LeftMenuSelection::shared();
  if (shared.selectedMenuItemIndexPath) {
    // The row alone would not do, as the path may have been stored by another menu: row 2 of a
    // folder and row 2 of its parent are different items. The mark returns when the item at that
    // row also has the stored id.
    auto item = menuAtIndexPath(*shared.selectedMenuItemIndexPath);
    if (item && item->id == shared.selectedMenuItemID) {
      tableView_->selectRowAtIndexPathAnimatedScrollPosition(*shared.selectedMenuItemIndexPath, false,
                                                             platform::TableViewScrollPosition::None);
      selectedCellIndexPath_ = shared.selectedMenuItemIndexPath;
    }
  }
  setTitleViewHeight();
  refreshMessageMenuItems();
}

void LeftMenuViewController::viewDidAppear(bool animated) {
  ModularViewController::viewDidAppear(animated);
  // The attendee tutorial of the menus is never offered (the tutorial manager always says so).
  if (KTTutorialManager::sharedManager().shouldSkipSocialGuideTutorial()) return;
}

void LeftMenuViewController::placeBar(bool animated) {
  auto nav = navigationController();
  if (!SQLManager::sharedSQLManager().getTheme() || isFolderMenu()) {
    bar_.hide(nav, animated);
    return;
  }
  // Given back before the bar is shown: the state being restored may itself be a hidden bar, so
  // the other order could undo the showing.
  bar_.giveBack(animated);
  if (nav) nav->setNavigationBarHidden(false, animated);
}

void LeftMenuViewController::viewWillDisappear(bool animated) {
  ModularViewController::viewWillDisappear(animated);
  // The bar is returned before another screen takes over the left stack, and the sponsor rotation
  // halts while the menu is out of sight. viewWillAppear places the bar and chooses a sponsor
  // again.
  bar_.giveBack(animated);
  sponsorRotation_.stop();
}

unsigned LeftMenuViewController::supportedInterfaceOrientations() const {
  return platform::InterfaceOrientationMask::All;
}

void LeftMenuViewController::willAnimateRotationToInterfaceOrientationDuration(
    platform::InterfaceOrientation orientation, double duration) {
  ModularViewController::willAnimateRotationToInterfaceOrientationDuration(orientation, duration);
  // Hands the header the texts it already shows, so that it is laid out again for the new
  // orientation. A hidden address label is passed as no text at all, which keeps it apart from a
  // visible label whose text is empty.
  if (guideTitleLabel_) {
    auto textOrNone = [](const platform::Label& label) -> std::optional<std::string> {
      return label.isHidden() ? std::nullopt : std::optional<std::string>(label.text());
    };
    setTitleTextAndSubLabelAndSublabel2(guideTitleLabel_->text(), textOrNone(*addressLabel1_),
                                        textOrNone(*addressLabel2_));
  }
  adjustSponsorshipFrame();
}

// ---- refresh

void LeftMenuViewController::refreshContent() {
  // Everything taken from the previous state of the guide goes first, so no old row or sponsor
  // survives into the steps below.
  sponsorRotation_.setSponsors({});
  menuItemsArray_.clear();
  rowsFromParameters_ = false;
  allMenuItems_.clear();
  auto items = SQLManager::sharedSQLManager().getMenuItems();
  for (const auto& item : *items) allMenuItems_.push_back(std::make_shared<MenuItem>(item));
  // Without a view the rows stay empty for now; viewDidLoad picks them later from the items just
  // read.
  if (!isViewLoaded()) return;
  // Taken out because runLoadingSteps adds it again in a folder's menu.
  folderView_->removeFromSuperview();
  runLoadingSteps();
  // A guide updated while its menu shows may have changed its theme.
  if (isVisible()) placeBar(true);
  readSponsors();
  chooseSponsor();
  configureDetailHeader();
  // Comes after the rows have been chosen again, because the table asks for their number and cells
  // anew.
  tableView_->reloadData();
}

// Redraws just the rows whose purpose is "Messages" and leaves the rest of the list alone: with
// the purposes "Info", "Messages" and "Messages", rows 1 and 2 are reloaded. It does nothing
// before the view is loaded or when no row matches.
void LeftMenuViewController::refreshMessageMenuItems() {
  if (!tableView_) return;
  std::vector<IndexPath> rows;
  for (size_t i = 0; i < menuItemsArray_.size(); ++i)
    if (menuItemsArray_[i]->purpose == "Messages") rows.push_back(IndexPath::indexPathForRowInSection(static_cast<int>(i), 0));
  if (!rows.empty()) tableView_->reloadRowsAtIndexPathsWithRowAnimation(rows, platform::TableViewRowAnimation::None);
}

// ---- the list

int LeftMenuViewController::tableViewNumberOfRowsInSection(platform::TableView&, int) {
  return static_cast<int>(menuItemsArray_.size());
}

std::shared_ptr<platform::TableViewCell> LeftMenuViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& table, const IndexPath& indexPath) {
  // The cast gives null when no used cell is waiting as well as when the waiting one has another
  // type; a new cell is made in both cases.
  auto cell = std::dynamic_pointer_cast<LeftMenuTableCell>(
      table.dequeueReusableCellWithIdentifier(LeftMenuTableCell::kReuseIdentifier));
  if (!cell) cell = LeftMenuTableCell::create(table.bounds().size.width);
  if (auto item = menuAtIndexPath(indexPath)) cell->layoutWithMenuItem(*item);
  return cell;
}

// Answering nullopt refuses the selection, so a folder's row is not marked and no link is launched
// for it. Answering the path lets the table go on to the did-select callback.
std::optional<IndexPath> LeftMenuViewController::tableViewWillSelectRowAtIndexPath(platform::TableView& table,
                                                                                  const IndexPath& indexPath) {
  auto item = menuAtIndexPath(indexPath);
  if (!item) return std::nullopt;
  if (item->isFolder()) {
    // The parameters are set before the push because the new menu reads them while its view loads.
    // An item without a name gives an empty title.
    auto folder = std::make_shared<LeftMenuViewController>();
    folder->setupWithParameters(
        {{"menuParent", std::to_string(item->id)}, {"title", item->name.value_or("")}, {"isFolder", "1"}});
    if (auto nav = navigationController()) nav->pushViewControllerAnimated(folder, true);
    return std::nullopt;
  }
  // The old row is unmarked by hand, since the will-deselect callback below refuses the table's
  // own attempt. With nothing selected yet the empty optional differs from any path, so a first
  // tap also comes this way.
  if (selectedCellIndexPath_ != indexPath) {
    if (selectedCellIndexPath_) table.deselectRowAtIndexPathAnimated(*selectedCellIndexPath_, false);
    selectedCellIndexPath_ = indexPath;
    auto& shared = LeftMenuSelection::shared();
    // The id is stored next to the path because viewWillAppear compares both before it marks a
    // row.
    shared.selectedMenuItemID = item->id;
    shared.selectedMenuItemIndexPath = indexPath;
    return indexPath;
  }
  // A second tap on the selected row keeps its mark and changes no stored state, but the path is
  // still returned, so the item's link is launched again.
  table.selectRowAtIndexPathAnimatedScrollPosition(indexPath, false, platform::TableViewScrollPosition::None);
  return indexPath;
}

void LeftMenuViewController::tableViewDidSelectRowAtIndexPath(platform::TableView&, const IndexPath& indexPath) {
  auto item = menuAtIndexPath(indexPath);
  if (!item) return;
  auto open = GuideDataManager::sharedGuideDataManager().currentGuide();
  if (open && open->optionsShouldLogEvents()) {
    // An id of 0 is logged as null.
    platform::Value info = {{"menuitem_id", item->id ? platform::Value(item->id) : platform::Value(nullptr)},
                            {"guide_id", open->guideId()}};
    AnalyticsLogger::logEventWithUserInfo("GuideMenuItemLaunch", info);
  }
  // The event above is logged even when the item has no usable link; such an item ends here
  // without a launch.
  auto link = KTURL::URLWithString(item->url.value_or(""));
  if (!link) return;
  // Has to be a named local: it lives until the method returns and so spans the launch call below,
  // while a temporary would be gone before it.
  KTURLManager::GuideMenuLaunch fromMenu;
  KTURLManager::sharedManager().launchUrlAnimatedInNavControllerIsModalSender(link, false, rightStack(), false,
                                                                             leftMenuSender());
}

// Refuses deselection in each case, which leaves the marking to the will-select callback. When the
// right stack holds more than its root screen, the row's item is also launched again, with the
// logging that goes with it; with one screen or none nothing is launched.
std::optional<IndexPath> LeftMenuViewController::tableViewWillDeselectRowAtIndexPath(platform::TableView& table,
                                                                                    const IndexPath& indexPath) {
  auto right = rightStack();
  if (right && right->viewControllers().size() > 1) tableViewDidSelectRowAtIndexPath(table, indexPath);
  return std::nullopt;
}

void LeftMenuViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  // The filler moves against the offset to stay in step with the rows: scrolled down by 100 it
  // sits at -100, pulled down by 30 (an offset of -30) it sits at 30.
  const double offset = scrollView.contentOffset().y;
  Rect filler = bgFiller_->frame();
  filler.origin.y = -offset;
  bgFiller_->setFrame(filler);
  if (offset <= 1) {
    bottomShadow_->setHidden(true);
    return;
  }
  bottomShadow_->setHidden(false);
  // The shadow fades in over the first sixth of the table's height. For a table of 600 points the
  // sixth is 100, so an offset of 50 gives half strength and 100 gives full strength. A table
  // without height gets full strength and avoids a division by zero.
  const double sixth = tableView_->frame().size.height / 6;
  bottomShadow_->setAlpha(sixth > 0 ? offset / sixth : 1);
}

std::shared_ptr<platform::NavigationController> LeftMenuViewController::rightStack() const {
  // The split view around this menu's stack is asked first. Folder menus are pushed on the same
  // stack, so they find the same right pane. Outside a split view the shell's function supplies
  // the stack, and the result is null if none is set.
  if (auto nav = navigationController())
    if (auto split = std::dynamic_pointer_cast<SplitViewController>(nav->parentViewController()))
      return split->rightNavigationController();
  auto& right = KTScreenShell::shared().rightNavigationController;
  return right ? right() : nullptr;
}

// ---- leaving

void LeftMenuViewController::loadGuides() {
  auto main = KTScreenShell::mainStack();
  if (!main) return;
  // The pop is not animated, so the flip is the one movement seen. The flip's block is empty
  // because the pop has already changed the stack.
  main->popViewControllerAnimated(false);
  platform::View::transitionWithViewDurationOptionsAnimationsCompletion(
      main->view(), kLeaveGuideFlipDuration, platform::AnimationOptions::TransitionFlipFromLeft, [] {});
}

void LeftMenuViewController::backFolder() {
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace kestroval
