/*
 * Gives each screen its bar items, title view, context menu and swipe gestures, and ties them to
 * the screen's life. viewDidLoad builds the back and menu buttons, watches for connection changes
 * and, on a phone, adds the body pan; viewWillAppear renews the title, takes the swipe-back
 * gesture and configures the menu, and viewWillDisappear gives the gesture back. Body pans are
 * passed to the main KTNavigationController, which moves the view. On a tablet the menu is a
 * popover that is closed for a rotation and opened again from the remembered bar item.
 */
#include "app/screens/ModularViewController.h"

#include <nlohmann/json.hpp>

#include "app/screens/KTContextDrawer.h"
#include "app/screens/KTDevice.h"
#include "app/screens/KTNavigationBar.h"
#include "app/screens/KTNavigationController.h"
#include "app/screens/KTScreenShell.h"
#include "app/screens/LeftAdjustedTitleView.h"
#include "app/screens/ModalNavigationViewController.h"
#include "data/GuideDataManager.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/PopoverController.h"
#include "ui/KTAppShell.h"
#include "ui/KTThemeManager.h"
#include "ui/KTUIBarButtonItem.h"

namespace kestroval {

using platform::Rect;
using platform::ViewController;

namespace {

constexpr const char* kConnectionsChangedNotification = "ConnectionsChangedNotification";
constexpr double kPopoverLift = 40;
constexpr double kModalStatusBarShift = 20;
constexpr double kModalShiftDuration = 0.2;

// A presenter with nothing presented answers null, which never equals the controller asked about.
bool presents(const std::shared_ptr<ViewController>& presenter, const ViewController* controller) {
  return presenter && presenter->presentedViewController().get() == controller;
}

}  // namespace

ModularViewController::ModularViewController() = default;

ModularViewController::~ModularViewController() {
  // This screen can no longer be locked, so a borrowed recogniser whose delegate answers none was ours.
  swipeBackRole_.forget();
  if (panGesture_) panGesture_->setDelegate({});
}

// True when the screen or its navigation container is what a parent or presenter currently
// presents. A ModalNavigationViewController counts by its type alone, so a screen inside one is
// modal even before the container is presented, for example while its title is first set.
bool ModularViewController::isModal(const ViewController& controller) {
  auto nav = controller.navigationController();
  if (presents(controller.parentViewController(), &controller)) return true;
  if (nav && presents(nav->parentViewController(), nav.get())) return true;
  if (nav && dynamic_cast<ModalNavigationViewController*>(nav.get())) return true;
  if (presents(controller.presentingViewController(), &controller)) return true;
  if (nav && presents(nav->presentingViewController(), nav.get())) return true;
  return false;
}

// The new parameters replace the old ones as a whole. Without a "title" key the present title
// stays, while an empty title is applied as given.
void ModularViewController::setupWithParameters(const KTParameters& parameters) {
  launchParams_ = parameters;
  if (auto title = parameters.find("title"); title != parameters.end()) setTitle(title->second);
}

void ModularViewController::configureContextMenu() {
  if (auto d = KTScreenShell::drawer()) d->clearMenu();
}

// viewDidLoad asks the form without a gesture to decide whether to add the pan at all, and
// panGestureMoved asks this one on every callback. An override of this form alone has no effect
// while the other answers false.
bool ModularViewController::canSwipeBodyToRevealContextMenu(platform::GestureRecognizer&) const {
  return canSwipeBodyToRevealContextMenu();
}

std::shared_ptr<Guide> ModularViewController::guide() const { return GuideDataManager::sharedGuideDataManager().currentGuide(); }

void ModularViewController::pop() {
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void ModularViewController::dismiss() {
  // Dropped first so that later connection changes no longer reach a screen that is leaving. Only
  // viewDidLoad registers the observer.
  connectionsObserver_.reset();
  dismissViewControllerAnimatedCompletion(true);
}

void ModularViewController::shareButtonPressed() {
  launchShareView(std::dynamic_pointer_cast<KTSharable>(shared_from_this()));
}

// Answers null, and pushes nothing, when the factory, the drawer's stack or the sharable is
// missing. The sheet goes onto the drawer's stack, not onto this screen's own.
std::shared_ptr<platform::ViewController> ModularViewController::launchShareView(const std::shared_ptr<KTSharable>& sharable) {
  auto& make = KTScreenShell::shared().makeShareViewController;
  auto d = KTScreenShell::drawer();
  auto nav = d ? d->navController() : nullptr;
  if (!make || !nav || !sharable) return nullptr;
  auto sheet = make(sharable);
  if (sheet) nav->pushViewControllerAnimated(sheet, true);
  return sheet;
}

void ModularViewController::setUpBackButtonWithTitle(const std::string& title) {
  auto nav = navigationController();
  if (!nav || nav->viewControllers().size() <= 1) return;
  auto button = KTUIBarButtonItem::createWithTitleIsLeftButtonIsBackButton(title, true, true);
  // The screen's navigation item keeps the button and the button keeps this closure, so a strong
  // capture would form a cycle.
  std::weak_ptr<ViewController> weak = weak_from_this();
  button->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto self = std::static_pointer_cast<ModularViewController>(weak.lock())) self->pop();
      },
      platform::ControlEvents::TouchUpInside);
  auto item = platform::BarButtonItem::createWithCustomView(button);
  // setTitle reads this width on a tablet to place the title to the right of the button.
  item->setWidth(button->frame().size.width);
  item->setAccessibilityLabel(title);
  navigationItem()->setLeftBarButtonItem(item);
}

void ModularViewController::updateContextMenuButton() {
  auto d = KTScreenShell::drawer();
  if (!d || d->isContextMenuEmpty() || isModal(*this) || isTabletLeftMenu()) return;
  auto current = navigationItem()->rightBarButtonItem();
  // A right item without the tag belongs to the screen and is kept. One with the tag is built
  // anew, which is how the badge follows the number of waiting connections.
  if (current && current->tag() != kContextMenuButtonTag) return;
  auto& themes = KTThemeManager::sharedManager();
  auto button = KTUIBarButtonItem::createWithImgAndType(themes.getImageWithContentsOfFileOfType("contextual-menu-icon", "png"), false);
  auto item = platform::BarButtonItem::createWithCustomView(button);
  item->setTag(kContextMenuButtonTag);
  std::weak_ptr<ViewController> weak = weak_from_this();
  // Weak as well, since the item holds the button whose closure this is.
  std::weak_ptr<platform::BarButtonItem> weakItem = item;
  button->addTargetActionForControlEvents(
      [weak, weakItem](platform::Control&) {
        if (auto self = std::static_pointer_cast<ModularViewController>(weak.lock())) self->showContextMenu(weakItem.lock());
      },
      platform::ControlEvents::TouchUpInside);
  auto& waiting = KTScreenShell::shared().numberOfInboundConnections;
  if (waiting && waiting() > 0) {
    double width = button->frame().size.width;
    auto badge = platform::ImageView::create(Rect(width - kBadgeRightInset, 1, kBadgeSize, kBadgeSize));
    badge->setImage(themes.getImageWithContentsOfFileOfType("ctx-badge", "png"));
    button->addSubview(badge);
  }
  navigationItem()->setRightBarButtonItem(item);
}

void ModularViewController::showContextMenu(const std::shared_ptr<platform::BarButtonItem>& item) {
  if (isViewLoaded()) view()->endEditing(true);
  auto d = KTScreenShell::drawer();
  if (KTDevice::isPad()) {
    lastContextMenuOpenItem_ = item;
    auto pop = KTScreenShell::popover();
    auto nav = navigationController();
    // Laid out first so that the item's view has its current frame when the popover is placed
    // against it.
    if (nav) nav->navigationBar()->layoutIfNeeded();
    auto barView = item && nav ? nav->navigationBar()->viewForItem(*item) : nullptr;
    if (pop && barView) {
      // The rectangle is moved into this view's coordinates and then up by 40: a button at y = -44
      // gives y = -84.
      Rect from = barView->convertRectToView(barView->bounds(), view().get()).offsetBy(0, -kPopoverLift);
      pop->presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(from, view(), platform::PopoverArrowDirection::Up,
                                                                        true);
    }
  } else {
    auto main = std::dynamic_pointer_cast<KTNavigationController>(KTScreenShell::mainStack());
    // While a drag is under way the tap must not toggle the drawer as well.
    if (d && !(main && main->isDragging())) d->showhideMenu();
  }
  if (d) d->refreshMenu();
}

void ModularViewController::setTitle(const std::string& title) {
  ViewController::setTitle(title);
  auto nav = navigationController();
  auto bar = nav ? std::dynamic_pointer_cast<KTNavigationBar>(nav->navigationBar()) : nullptr;
  int mode = bar ? bar->drawingMode() : 0;
  if (!KTDevice::isPad()) {
    navigationItem()->setTitleView(
        KTNavigationBar::titleLabelWithTextMaxWidthDrawingMode(title, static_cast<int>(kPhoneTitleMaxWidth), mode));
    return;
  }
  double left = 10;
  if (auto leftItem = navigationItem()->leftBarButtonItem()) {
    double width = leftItem->width();
    if (width <= 0 && leftItem->customView()) width = leftItem->customView()->frame().size.width;
    // With a left item 60 wide the title starts at 75. On a bar as wide as a 1024-point screen it
    // then gets 1024 - 250 - 75 = 699 points; without a left item it starts at 10 and gets 764.
    left = width + 10 + 5;
  }
  double barWidth = nav ? static_cast<int>(nav->navigationBar()->frame().size.width)
                        : static_cast<int>(platform::Screen::mainScreen().bounds().size.width);
  // A bar as wide as the screen keeps 250 points at its right end; a narrower one (the split view's right
  // pane) keeps the room of its two buttons, or its title would shrink to a few letters with room to spare.
  const double screenWidth = platform::Screen::mainScreen().bounds().size.width;
  const double rightRoom = barWidth < screenWidth ? kNarrowBarRightRoom : kWideBarRightRoom;
  double maxWidth = barWidth - rightRoom - left;
  auto label = KTNavigationBar::titleLabelWithTextMaxWidthDrawingMode(title, static_cast<int>(maxWidth), mode);
  Rect f = label->frame();
  label->setFrame(Rect(0, 8, f.size.width, f.size.height));
  // The holder ignores later frames, so a changed bar width or left item needs a new holder, which
  // another setTitle makes.
  auto holder = LeftAdjustedTitleView::create(Rect(left, 3, maxWidth, 40));
  holder->addSubview(label);
  navigationItem()->setTitleView(holder);
}

// Goes through the virtual setTitle, so a subclass's own title view is rebuilt too. It is called
// on appearing and after a rotation, when the bar's width or drawing mode may have changed.
void ModularViewController::reapplyTitle() { setTitle(navigationItem()->title()); }

// Needs a shared pointer that owns the screen, so it must not be called from the constructor or
// destructor.
std::shared_ptr<platform::GestureRecognizerDelegate> ModularViewController::selfAsGestureDelegate() {
  return std::dynamic_pointer_cast<ModularViewController>(shared_from_this());
}

void ModularViewController::takeOverInteractivePopGesture() { swipeBackRole_.takeOver(navigationController(), selfAsGestureDelegate()); }

void ModularViewController::releaseInteractivePopGesture() { swipeBackRole_.release(this); }

// gestureRecognizerShouldBegin reads this flag each time. On a phone a change also takes the
// gesture over again; a tablet only stores the flag.
void ModularViewController::setAllowsInteractivePopGesture(bool allows) {
  if (allows == allowsInteractivePopGesture_) return;
  allowsInteractivePopGesture_ = allows;
  if (!KTDevice::isPad()) takeOverInteractivePopGesture();
}

void ModularViewController::viewDidLoad() {
  ThemedViewController::viewDidLoad();
  std::string backTitle = platform::localizedString("BACK_BUTTON");
  auto nav = navigationController();
  if (nav && nav->viewControllers().size() > 1) {
    const auto& stack = nav->viewControllers();
    // In a stack of A, B and this screen the title is B's. A screen not yet in the list takes the
    // last one's, as that is what it will cover, and a screen that is first keeps the general
    // text.
    auto it = std::find(stack.begin(), stack.end(), shared_from_this());
    if (it != stack.end() && it != stack.begin()) backTitle = (*(it - 1))->navigationItem()->title();
    else if (it == stack.end()) backTitle = stack.back()->navigationItem()->title();
  }
  setUpBackButtonWithTitle(backTitle);
  updateContextMenuButton();
  std::weak_ptr<ViewController> weak = weak_from_this();
  connectionsObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
      kConnectionsChangedNotification, nullptr, [weak](const platform::Notification&) {
        // Posted by the account store's worker as well: the bar is touched on the main thread only.
        auto update = [weak] {
          // The weak pointer is locked inside the update, so the strong reference is taken and
          // dropped on the main thread too.
          if (auto self = std::static_pointer_cast<ModularViewController>(weak.lock())) self->updateContextMenuButton();
        };
        if (platform::RunLoop::isMainThread()) update();
        else platform::dispatchMain(update);
      });
  if (KTDevice::isPad()) {
    setAllowsInteractivePopGesture(true);
    return;
  }
  if (canSwipeBodyToRevealContextMenu()) {
    panGesture_ = platform::PanGestureRecognizer::create([weak](platform::GestureRecognizer& g) {
      if (auto self = std::static_pointer_cast<ModularViewController>(weak.lock()))
        self->panGestureMoved(static_cast<platform::PanGestureRecognizer&>(g));
    });
    panGesture_->setMinimumNumberOfTouches(1);
    panGesture_->setCancelsTouchesInView(false);
    // As delegate, this screen lets the pan run beside an edge swipe.
    panGesture_->setDelegate(selfAsGestureDelegate());
    view()->addGestureRecognizer(panGesture_);
  }
  setAllowsInteractivePopGesture(true);
}

void ModularViewController::panGestureMoved(platform::PanGestureRecognizer& gesture) {
  auto main = std::dynamic_pointer_cast<KTNavigationController>(KTScreenShell::mainStack());
  if (!main) return;
  // Asked again on every callback, so a drag can be refused midway; the view is then settled open
  // or closed from where it stands instead of being left halfway.
  if (canSwipeBodyToRevealContextMenu(gesture)) main->panGestureMoveAround(gesture);
  else main->panGestureClose(gesture);
}

void ModularViewController::viewWillAppear(bool animated) {
  ThemedViewController::viewWillAppear(animated);
  setNeedsStatusBarAppearanceUpdate();
  reapplyTitle();
  // Taken again on each appearance because viewWillDisappear released it, also when a swipe back
  // was begun and then cancelled.
  if (!KTDevice::isPad()) takeOverInteractivePopGesture();
  // A modal screen must not replace the menu that belongs to the screen beneath it.
  if (!isModal(*this)) configureContextMenu();
}

void ModularViewController::viewDidAppear(bool animated) {
  ThemedViewController::viewDidAppear(animated);
  auto& app = platform::Application::sharedApplication();
  auto nav = navigationController();
  // Only a modal screen in portrait with the status bar hidden is shifted. A 320 by 480 view puts
  // its container at y = 20 with a height of 460, so the bottom edge stays where it was.
  if (!nav || !app.isStatusBarHidden() || !isModal(*this)) return;
  if (app.statusBarOrientation() != platform::InterfaceOrientation::Portrait) return;
  auto navView = nav->view();
  Rect own = view()->frame();
  platform::View::animateWithDuration(kModalShiftDuration, [navView, own] {
    navView->setFrame(Rect(0, kModalStatusBarShift, own.size.width, own.size.height - kModalStatusBarShift));
  });
}

void ModularViewController::viewWillDisappear(bool animated) {
  releaseInteractivePopGesture();
  ThemedViewController::viewWillDisappear(animated);
}

unsigned ModularViewController::supportedInterfaceOrientations() const {
  return KTDevice::isPad() ? platform::InterfaceOrientationMask::All : platform::InterfaceOrientationMask::Portrait;
}

bool ModularViewController::shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) {
  return KTDevice::isPad() || orientation == platform::InterfaceOrientation::Portrait;
}

platform::StatusBarStyle ModularViewController::preferredStatusBarStyle() const {
  if (KTDevice::isPad()) return platform::StatusBarStyle::LightContent;
  auto theme = KTThemeManager::sharedManager().currentTheme();
  auto text = theme ? theme->status_bar_text() : std::nullopt;
  // Dark text is chosen only when the theme names black; a missing theme or colour gives light
  // text.
  return text && *text == platform::Color::blackColor() ? platform::StatusBarStyle::Default
                                                        : platform::StatusBarStyle::LightContent;
}

void ModularViewController::willRotateToInterfaceOrientationDuration(platform::InterfaceOrientation orientation,
                                                                     double duration) {
  ThemedViewController::willRotateToInterfaceOrientationDuration(orientation, duration);
  auto pop = KTScreenShell::popover();
  // Assigned on every rotation, so a popover that was closed this time is not opened again because
  // of an earlier one.
  wasPopoverVisibleBeforeRotation_ = pop && pop->isPopoverVisible();
  if (wasPopoverVisibleBeforeRotation_) pop->dismissPopoverAnimated(false);
}

void ModularViewController::didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) {
  ThemedViewController::didRotateFromInterfaceOrientation(fromOrientation);
  reapplyTitle();
  // The flag is copied and cleared before the menu opens, so one rotation reopens it at most once.
  // If the bar item is gone by then, the popover stays closed.
  bool reopen = wasPopoverVisibleBeforeRotation_;
  wasPopoverVisibleBeforeRotation_ = false;
  if (auto item = lastContextMenuOpenItem_.lock(); reopen && item) showContextMenu(item);
}

void ModularViewController::notifyWillRotateToInterfaceOrientationWithDuration(platform::InterfaceOrientation orientation,
                                                                               double duration) {
  // The orientation is sent as its integer value, so observers must convert it back.
  platform::NotificationCenter::defaultCenter().post(
      kWillRotateNotification, this,
      platform::Value{{"orientation", static_cast<int>(orientation)}, {"duration", duration}});
}

void ModularViewController::notifyWillAnimationRotationToInterfaceOrientationWithDuration(
    platform::InterfaceOrientation orientation, double duration) {
  platform::NotificationCenter::defaultCenter().post(
      kWillAnimateRotationNotification, this,
      platform::Value{{"orientation", static_cast<int>(orientation)}, {"duration", duration}});
}

void ModularViewController::notifyDidRotateFromInterfaceOrientation(platform::InterfaceOrientation orientation) {
  platform::NotificationCenter::defaultCenter().post(kDidRotateNotification, this,
                                                     platform::Value{{"orientation", static_cast<int>(orientation)}});
}

bool ModularViewController::gestureRecognizerShouldBegin(platform::GestureRecognizer& gesture) {
  auto nav = navigationController();
  // Compared by address: only the stack's own swipe back can be refused here, and other
  // recognisers may begin.
  if (nav && &gesture == nav->interactivePopGestureRecognizer().get() && !allowsInteractivePopGesture_) return false;
  return true;
}

bool ModularViewController::gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
    platform::GestureRecognizer& a, platform::GestureRecognizer& b) {
  auto isEdgePan = [](platform::GestureRecognizer& g) {
    return dynamic_cast<platform::ScreenEdgePanGestureRecognizer*>(&g) != nullptr;
  };
  auto isOwnPan = [this](platform::GestureRecognizer& g) { return panGesture_ && &g == panGesture_.get(); };
  // The platform may pass the two in either order, so both are tried. Before the body pan exists,
  // and on a tablet, where it is never made, the answer is false.
  return (isOwnPan(a) && isEdgePan(b)) || (isOwnPan(b) && isEdgePan(a));
}

}  // namespace kestroval
