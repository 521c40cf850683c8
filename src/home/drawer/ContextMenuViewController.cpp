/*
 * Lays out the drawer's menu and carries its taps outward. The table reads its sections and rows
 * straight from menuItems_; a tapped row's link goes to the delegate, while the launch methods
 * open the login, account and share screens through factories that may be unset, in which case
 * nothing happens. viewDidLoad wires the table, fills the menu and then listens for refresh
 * notices. When the menu comes on view, refreshPushToggleView sizes the table and the switch row
 * from the open guide, after fitTabletPopover has had its chance to resize the tablet's popover.
 */
#include "home/drawer/ContextMenuViewController.h"

#include <algorithm>
#include <cmath>

#include "app/KTAppInfo.h"
#include "app/KTAppShellParts.h"
#include "app/screens/KTDevice.h"
#include "app/screens/KTScreenShell.h"
#include "app/screens/ModalNavigationViewController.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/KTUser.h"
#include "home/drawer/ContextMenuAccountScreens.h"
#include "home/drawer/ContextMenuCell.h"
#include "home/drawer/ContextMenuHeaderCell.h"
#include "home/share/ContextMenuShareViewController.h"
#include "home/share/GuideSharable.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Animation.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/PopoverController.h"
#include "platform/kit/Screen.h"
#include "service/KTUserSessionManager.h"
#include "service/KTUserStore.h"
#include "ui/KTObjectLink.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

using platform::Rect;
using Kind = ContextMenuGroup::Kind;

namespace {

constexpr const char* kShareTransitionKey = "transition";

}  // namespace

ContextMenuViewController::ContextMenuViewController() = default;
ContextMenuViewController::~ContextMenuViewController() = default;

// Asked afresh on every use, so the layout and the share sheet follow a guide that opens or closes
// in between. The callers take null to mean that no guide is open.
std::shared_ptr<Guide> ContextMenuViewController::openGuide() {
  return GuideDataManager::sharedGuideDataManager().currentGuide();
}

// ---- group positions

int ContextMenuViewController::userGroupIndex() const { return KTAppInfo::shouldDisableLogin() ? -1 : 0; }
// With login disabled userGroupIndex is -1, so the guide group moves up to 0 and the positions
// chained from it follow without a special case.
int ContextMenuViewController::guideGroupIndex() const { return userGroupIndex() + 1; }
int ContextMenuViewController::shareGroupIndex() const { return guideGroupIndex() + 1; }
// Sharing takes up a position only while enableSharing_ is set. With login and sharing both on,
// the order is user 0, guide 1, share 2, module 3; with sharing off the module group takes 2, and
// with login disabled as well it takes 1.
int ContextMenuViewController::moduleGroupIndex() const {
  return (enableSharing_ ? shareGroupIndex() : guideGroupIndex()) + 1;
}

// ---- view

void ContextMenuViewController::loadView() {
  const Rect screen = platform::Screen::mainScreen().bounds();
  auto root = platform::View::create(Rect(0, 0, 320, screen.size.height));
  root->setBackgroundColor(platform::Color(0.11, 0.12, 0.14, 1));
  // Subviews go in from back to front: the half-transparent cover over the dark root, the table
  // with a clear background so that the cover shows through, then the switch row, which has to lie
  // above the table because the two overlap.
  blurredCover_ = platform::ImageView::create(root->bounds());
  blurredCover_->setContentMode(platform::ContentMode::ScaleAspectFill);
  blurredCover_->setClipsToBounds(true);
  blurredCover_->setAlpha(0.5);
  blurredCover_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  root->addSubview(blurredCover_);
  tableView_ = platform::TableView::create(root->bounds(), platform::TableViewStyle::Grouped);
  tableView_->setBackgroundColor(platform::Color::clearColor());
  // The tablet's popover gives the menu its own size after the menu is laid out.
  tableView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tableView_->registerClassForCellReuseIdentifier(
      [](const std::string& identifier) { return ContextMenuCell::create(identifier); }, ContextMenuCell::kReuseIdentifier);
  root->addSubview(tableView_);
  // Belongs to the root view rather than to the table, so it stays in place while the list
  // scrolls. It remains hidden until refreshPushToggleView finds an open guide that allows push.
  togglePushCell_ = ContextMenuCell::create();
  togglePushCell_->setHidden(true);
  togglePushCell_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleTopMargin);
  root->addSubview(togglePushCell_);
  setView(root);
}

void ContextMenuViewController::viewDidLoad() {
  platform::ViewController::viewDidLoad();
  // shared_from_this needs the controller to be owned by a shared_ptr before its view loads. The
  // table is given weak references because the controller owns the table, and a strong one back
  // would keep both alive.
  auto self = std::static_pointer_cast<ContextMenuViewController>(shared_from_this());
  tableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
  tableView_->setScrollsToTop(false);
  if (KTDevice::isPad()) {
    Rect frame = tableView_->frame();
    tableView_->setFrame(Rect(frame.origin.x, 0, frame.size.width, frame.size.height));
    togglePushCell_->adjustForIpad();
  }
  refreshMenu();
  refreshObserver_ =
      platform::NotificationCenter::defaultCenter().addObserver(kRefreshContextMenuNotification, nullptr, refreshOnNotice());
}

// The controller keeps the observer in refreshObserver_, so the callback holds it weakly: a strong
// capture could keep the menu alive through its own observer. A notice that arrives after the menu
// is gone does nothing.
std::function<void(const platform::Notification&)> ContextMenuViewController::refreshOnNotice() {
  std::weak_ptr<ContextMenuViewController> weak = std::static_pointer_cast<ContextMenuViewController>(shared_from_this());
  return [weak](const platform::Notification&) {
    if (auto menu = weak.lock()) menu->refreshMenu();
  };
}

void ContextMenuViewController::viewWillAppear(bool animated) {
  platform::ViewController::viewWillAppear(animated);
  bar_.hide(navigationController(), animated);
  // The phone layout is worked out from the screen's bounds and can be done before the menu shows.
  // The tablet layout reads the view's and the popover's frames, so it waits for viewDidAppear.
  if (!KTDevice::isPad()) refreshPushToggleView();
}

void ContextMenuViewController::viewWillDisappear(bool animated) {
  platform::ViewController::viewWillDisappear(animated);
  bar_.giveBack(animated);
}

void ContextMenuViewController::viewDidAppear(bool animated) {
  platform::ViewController::viewDidAppear(animated);
  if (KTDevice::isPad()) refreshPushToggleView();
}

unsigned ContextMenuViewController::supportedInterfaceOrientations() const {
  return platform::maskForOrientation(platform::InterfaceOrientation::Portrait);
}

// Does nothing off the tablet or without a popover. It measures the table as it is currently laid
// out, so the table must already reflect menuItems_ when this is called.
void ContextMenuViewController::fitTabletPopover(bool withPushRow) {
  auto popover = KTScreenShell::popover();
  if (!popover || !KTDevice::isPad()) return;
  // The popover's usual 550 points at least; taller when the menu needs it, so that every row shows above
  // the push-messages bar at once, as far as the screen allows.
  // The list's own height: headings, rows and the grouped list's spacing after each group.
  double rows = 0;
  if (tableView_ && !menuItems_.empty()) {
    const int last = static_cast<int>(menuItems_.size()) - 1;
    // Sections stack downwards, so the bottom of the last one is the height of the whole list. The
    // footer is measured too because it can reach below the last row; an empty menu leaves the
    // height at 0.
    rows = std::max(tableView_->rectForSection(last).maxY(), tableView_->rectForFooterInSection(last).maxY());
  }
  const double needed = rows + (withPushRow ? kRowHeight : 0);
  const double screen = platform::Screen::mainScreen().bounds().size.height;
  double room = screen - kTabletPopoverScreenMargin;
  // Once the popover is visible its top edge is known and limits the room further. On a 1024-point
  // screen the margin leaves 944; with the popover's top at 120 this becomes 1024 - 120 - 10 =
  // 894.
  if (popover->isPopoverVisible()) room = std::min(room, screen - popover->popoverFrame().minY() - kTabletPopoverBottomMargin);
  const platform::Size size = popover->popoverContentSize();
  // The usual height is applied last and so wins over the room. With 894 points of room, a menu
  // needing 300 gets 550, one needing 700 gets 700, and one needing 1200 gets 894 and scrolls.
  const double height = std::max(kTabletPopoverHeight, std::min(needed, room));
  // Differences of up to half a point are ignored, so repeated refreshes do not keep setting the
  // same size.
  if (std::abs(size.height - height) > 0.5) popover->setPopoverContentSize({size.width, height});
}

// Can be called repeatedly: both outcomes set the table's frame, its inset and the row's
// visibility, so nothing carries over from the guide that was open before.
void ContextMenuViewController::refreshPushToggleView() {
  if (!tableView_) return;
  const bool tablet = KTDevice::isPad();
  {
    auto guide = openGuide();
    // Comes before the view's frame is read, so that the tablet layout below can work from the
    // popover's new size. The argument is the same test that decides further down whether the
    // switch row shows.
    fitTabletPopover(guide && guide->optionsAllowPush());
  }
  const Rect screen = platform::Screen::mainScreen().bounds();
  Rect table = tablet ? Rect({0, 0}, view()->frame().size) : screen;
  auto guide = openGuide();
  if (!guide || !guide->optionsAllowPush()) {
    tableView_->setFrame(table);
    tableView_->setContentInset({});
    togglePushCell_->setHidden(true);
    return;
  }
  auto link = KTObjectLink::create(platform::localizedString("GUIDE_PUSH_MESSAGES"), std::nullopt, std::nullopt,
                                   platform::Image::imageNamed("push-msg"));
  const double rowHeight = togglePushCell_->frame().size.height;
  Rect row = togglePushCell_->frame();
  // The two devices anchor the row differently. In a tablet view 550 high the table ends at 510
  // and the row starts at 500. On a phone screen 568 high the table ends at 508, and a row 50 high
  // starts at 498, leaving 20 points beneath it.
  if (tablet) {
    table.size.height = view()->frame().size.height - 40;
    row.origin.y = table.size.height - 10;
  } else {
    table.size.height = screen.size.height - 60;
    row.origin.y = screen.size.height - rowHeight - 20;
  }
  row.size.width = table.size.width;
  tableView_->setFrame(table);
  togglePushCell_->setFrame(row);
  togglePushCell_->setHidden(false);
  togglePushCell_->layoutWithObject(link);
  // The switch row lies over the table's lower edge as a bar of the drawer's own colour, so the rows
  // passing under it do not show through its title; the list scrolls its last rows clear of it.
  togglePushCell_->setBackgroundColor(view()->backgroundColor());
  // The inset equals the overlap, 10 points in the tablet case (510 - 500), and is held at zero if
  // the row starts below the table.
  tableView_->setContentInset({0, 0, std::max(0.0, table.maxY() - row.minY()), 0});
}

std::shared_ptr<platform::TableViewCell> ContextMenuViewController::getSelectedTableCell() const {
  if (!tableView_) return nullptr;
  auto selected = tableView_->indexPathForSelectedRow();
  return selected ? tableView_->cellForRowAtIndexPath(*selected) : nullptr;
}

// ---- row actions

void ContextMenuViewController::presentAccountScreen(const std::shared_ptr<platform::ViewController>& screen) {
  auto& show = KTScreenShell::shared().showUserViewController;
  if (!screen || !show) return;
  show(ModalNavigationViewController::createWithRootViewController(screen));
}

void ContextMenuViewController::launchUserLogin() {
  auto& make = KTAppShellParts::shared().makeLoginViewController;
  if (make) presentAccountScreen(make(false));
}

void ContextMenuViewController::launchUserSettings() {
  auto& make = ContextMenuAccountScreens::shared().makeUserSettingsViewController;
  auto user = KTUserSessionManager::sharedManager().currentUser();
  // The settings screen is built from the user object itself, so without a current user the tap
  // has no effect.
  if (make && user) presentAccountScreen(make(*user));
}

void ContextMenuViewController::launchCardsList() {
  auto& make = ContextMenuAccountScreens::shared().makeCardsListViewController;
  if (make) presentAccountScreen(make());
}

void ContextMenuViewController::launchConnectionsList() {
  auto& make = ContextMenuAccountScreens::shared().makeConnectionsListViewController;
  if (make) presentAccountScreen(make());
}

// Unlike the account screens, the sheet is pushed onto the drawer's own navigation stack. All of
// its requirements are checked before shareSheet_ changes, so an early return leaves the previous
// sheet in place.
void ContextMenuViewController::launchGuideShareView() {
  auto& make = KTScreenShell::shared().makeShareViewController;
  auto guide = openGuide();
  auto nav = navigationController();
  if (!make || !guide || !nav) return;
  auto sheet = make(std::make_shared<GuideSharable>(guide));
  if (!sheet) return;
  shareSheet_ = sheet;
  auto push = platform::BasicAnimation::animationWithKeyPath(kShareTransitionKey);
  push->duration = kShareTransitionDuration;
  push->timingFunction = platform::TimingFunction::EaseInEaseOut;
  // Once the sheet has slid in, its headings name what is shared: the guide.
  std::weak_ptr<ContextMenuShareViewController> shown = std::dynamic_pointer_cast<ContextMenuShareViewController>(sheet);
  // The guide's name is copied now, so the headings do not depend on which guide is open when the
  // animation ends. If the factory made some other kind of controller, the cast gives null and the
  // headings are left alone.
  push->didStop = [shown, name = guide->name.value_or("")](bool) {
    auto sheet = shown.lock();
    if (!sheet) return;
    sheet->shareTitle()->setText(platform::localizedString("SHARE_GUIDE"));
    sheet->shareSubtitle()->setText(name);
  };
  nav->view()->layer().addAnimation(push, kShareTransitionKey);
  // Pushed without the stack's own animation, since the one just added to the layer supplies the
  // movement.
  nav->pushViewControllerAnimated(sheet, false);
}

// ---- table

int ContextMenuViewController::numberOfSectionsInTableView(platform::TableView&) {
  return static_cast<int>(menuItems_.size());
}

int ContextMenuViewController::tableViewNumberOfRowsInSection(platform::TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(menuItems_.size())) return 0;
  return static_cast<int>(menuItems_[section]->items.size());
}

std::shared_ptr<platform::TableViewCell> ContextMenuViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ContextMenuCell>(table.dequeueReusableCellWithIdentifier(ContextMenuCell::kReuseIdentifier));
  if (!cell) cell = ContextMenuCell::create();
  // Indexes without a range check, relying on the counts reported above. Any change to menuItems_
  // must therefore be followed by a table reload before rows are asked for again.
  cell->layoutWithObject(menuItems_[indexPath.section]->items[indexPath.row]);
  return cell;
}

std::optional<double> ContextMenuViewController::tableViewHeightForRowAtIndexPath(platform::TableView&,
                                                                                  const platform::IndexPath&) {
  return kRowHeight;
}

std::optional<double> ContextMenuViewController::tableViewHeightForHeaderInSection(platform::TableView&, int) {
  return kHeadingHeight;
}

std::shared_ptr<platform::View> ContextMenuViewController::tableViewViewForHeaderInSection(platform::TableView& table,
                                                                                           int section) {
  if (section < 0 || section >= static_cast<int>(menuItems_.size())) return nullptr;
  return ContextMenuHeaderCell::headingViewWithTitle(menuItems_[section]->title, table.bounds().size.width);
}

void ContextMenuViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& table,
                                                                 const platform::IndexPath& indexPath) {
  // The link is held by its own shared pointer, so it outlives a menu rebuild set off by the
  // delegate. Deselecting comes last, which lets getSelectedTableCell still find the tapped row
  // while the delegate handles the link.
  auto link = menuItems_[indexPath.section]->items[indexPath.row];
  if (auto drawer = ctxDelegate()) drawer->hideMenuWithLink(link);
  table.deselectRowAtIndexPathAnimated(indexPath, true);
}

}  // namespace kestroval
