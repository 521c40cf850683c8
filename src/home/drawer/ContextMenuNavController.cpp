/*
 * Runs the drawer by moving the main view's x: 0 is closed, a negative value is open or on the
 * way. Opening, dragging and closing all change that position, and isShowing() reads it back,
 * while isShowingFlag_ changes only when an animation has finished. The overlay that takes taps
 * and pans is added after an opening and removed as a closing begins. Chosen rows arrive in
 * hideMenuWithLink(), which decides whether the drawer stays, and when the row's action runs
 * relative to the closing. Calls about the menu's content are passed to the list, which exists
 * once the view has loaded.
 */
#include "home/drawer/ContextMenuNavController.h"

#include <cmath>

#include "app/screens/KTDevice.h"
#include "app/screens/KTNavigationBar.h"
#include "app/screens/KTNavigationController.h"
#include "app/screens/KTScreenShell.h"
#include "app/screens/ModalNavigationViewController.h"
#include "home/drawer/ContextMenuViewController.h"
#include "home/tablet/KTPopoverController.h"
#include "library/GuideSelectViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Application.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/PopoverController.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"
#include "ui/KTAppShell.h"
#include "ui/KTObjectLink.h"

namespace kestroval {

using platform::Rect;

namespace {

// Null without a main stack or when its bar is of another class, so callers test the result before
// use.
std::shared_ptr<KTNavigationBar> drawerMainNavigationBar() {
  auto main = KTScreenShell::mainStack();
  return main ? std::dynamic_pointer_cast<KTNavigationBar>(main->navigationBar()) : nullptr;
}

void restoreThemedStatusBarText() {
  if (auto& theme = KTScreenShell::shared().themeStatusBarText) theme();
}

bool isChangeGuideLink(const KTObjectLink& link) { return link.title() == platform::localizedString("CHANGE_GUIDE"); }
bool isUpdateCheckLink(const KTObjectLink& link) { return link.title() == platform::localizedString("UPDATES_CHECK_FOR"); }

}  // namespace

std::shared_ptr<ContextMenuNavController> ContextMenuNavController::create() {
  return std::make_shared<ContextMenuNavController>();
}

ContextMenuNavController::ContextMenuNavController() : navController_(platform::NavigationController::create()) {
  navController_->setNavigationBarHidden(true, false);
}

ContextMenuNavController::~ContextMenuNavController() = default;

// ---- view and own stack

void ContextMenuNavController::loadView() {
  const Rect screen = platform::Screen::mainScreen().bounds();
  auto root = platform::View::create(Rect(0, 0, kDrawerWidth, screen.size.height));
  root->setBackgroundColor(platform::Color(0.11, 0.12, 0.14, 1));
  setView(root);
}

void ContextMenuNavController::viewDidLoad() {
  platform::ViewController::viewDidLoad();
  pushMenuViewController();
  // Held weakly, so that the registered block does not keep the drawer alive.
  std::weak_ptr<ContextMenuNavController> weak = std::static_pointer_cast<ContextMenuNavController>(shared_from_this());
  modalObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
      ModalNavigationViewController::kModalViewWillDisappearNotification, nullptr, [weak](const platform::Notification&) {
        if (auto self = weak.lock()) self->updateView();
      });
}

void ContextMenuNavController::viewWillAppear(bool animated) {
  platform::ViewController::viewWillAppear(animated);
  // The list is told by hand that it appears, without animation.
  if (contextMenu_) contextMenu_->viewWillAppear(false);
}

void ContextMenuNavController::pushMenuViewController() {
  auto own = view();
  const bool phone = !KTDevice::isPad();
  // On a phone from system version 7 the stack starts 20 points down, leaving the status bar's
  // height free.
  const double top = phone && platform::Application::sharedApplication().systemMajorVersion() >= 7 ? 20 : 0;
  addChildViewController(navController_);
  navController_->view()->setFrame(Rect(0, top, own->frame().size.width, own->frame().size.height));
  navController_->view()->setAutoresizingMask(platform::Autoresizing::FlexibleWidth |
                                              platform::Autoresizing::FlexibleHeight);
  own->addSubview(navController_->view());
  // The list is made here and not in the constructor, so contextMenu_ is null until the view has
  // loaded. That is why the methods that pass calls on to it test it first.
  contextMenu_ = std::make_shared<ContextMenuViewController>();
  // Makes the drawer the list's delegate, the role in which ContextMenuProtocol hands it chosen
  // rows.
  contextMenu_->setCtxDelegate(std::static_pointer_cast<ContextMenuNavController>(shared_from_this()));
  navController_->pushViewControllerAnimated(contextMenu_, false);
}

// ---- geometry

bool ContextMenuNavController::isShowing() const { return parentView_ && parentView_->frame().origin.x < 0; }

// A tablet's drawer sits in a popover and moves no parent view, so it never counts as open here.
bool ContextMenuNavController::isOpen() const { return !KTDevice::isPad() && isShowing(); }

// For the default width this gives -(320 - 50) = -270. The constant stands in before the view is
// loaded, so that asking for the position does not load it.
double ContextMenuNavController::openPosition() {
  const double width = isViewLoaded() ? view()->bounds().size.width : kDrawerWidth;
  return -(width - kVisibleStrip);
}

// At x = -100 the scale is 0.9 + 100 * 0.0008 = 0.98. At -125 it reaches 1, and the clamp holds it
// there down to the open position. A positive x stays at 0.9.
double ContextMenuNavController::scaleForParentX(double x) {
  return std::clamp(kClosedScale - x * kScalePerPoint, kClosedScale, 1.0);
}

void ContextMenuNavController::setParentX(double x) {
  if (!parentView_) return;
  Rect frame = parentView_->frame();
  frame.origin.x = x;
  parentView_->setFrame(frame);
}

// Follows a drag step by step, without animation. Opacity stretches the scale's range of 0.9 to 1
// over 0 to 1: with the parent at -50 the scale is 0.94 and the opacity 0.4. With no parent view
// the drawer takes its closed look, fully transparent.
void ContextMenuNavController::scaleView() {
  const double s = scaleForParentX(parentView_ ? parentView_->frame().origin.x : 0);
  auto& layer = view()->layer();
  layer.setOpacity((s - kClosedScale) / (1 - kClosedScale));
  layer.setAffineTransform(platform::AffineTransform::makeScale(s, s));
}

void ContextMenuNavController::setMainStatusBarBackgroundHidden(bool hidden) {
  if (auto bar = drawerMainNavigationBar()) bar->setStatusBarBackgroundHidden(hidden);
}

// Called when an opening or a closing ends, so that the main stack no longer counts as being
// dragged.
void ContextMenuNavController::clearMainDragging() {
  if (auto main = std::dynamic_pointer_cast<KTNavigationController>(KTScreenShell::mainStack())) main->setIsDragging(false);
}

// ---- opening

void ContextMenuNavController::showhideMenu() {
  // A null link is the request to close without choosing a row.
  if (isShowing()) hideMenuWithLink(nullptr);
  else showMenuWithDuration(kDefaultDuration);
}

void ContextMenuNavController::showMenu() { showMenuWithDuration(kDefaultDuration); }

void ContextMenuNavController::showMenuWithDuration(double duration) {
  // Asking for the view loads it if needed, so the list exists before it is reloaded below.
  // Unhiding undoes what finishClosing() did.
  auto own = view();
  own->setHidden(false);
  // At any other x a drag has already moved the main view, and resetting the look would make the
  // drawer jump.
  if (!parentView_ || parentView_->frame().origin.x == 0) {
    // Opened from rest (the button rather than a drag): zoom and fade in.
    own->layer().setAffineTransform(platform::AffineTransform::makeScale(kClosedScale, kClosedScale));
    own->setAlpha(0);
  }
  if (contextMenu_) {
    // Reloaded before the slide, so that the drawer comes in with its current groups.
    if (auto table = contextMenu_->tableView()) table->reloadData();
    contextMenu_->refreshPushToggleView();
  }
  const double open = openPosition();
  // The completion runs after the animation, when the drawer may be gone, hence the weak reference
  // there.
  std::weak_ptr<ContextMenuNavController> weak = std::static_pointer_cast<ContextMenuNavController>(shared_from_this());
  platform::View::animateWithDuration(
      duration,
      [this, own, open] {
        own->layer().setAffineTransform(platform::AffineTransform::identity());
        setParentX(open);
        own->setAlpha(1);
        setMainStatusBarBackgroundHidden(true);
      },
      [weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        self->clearMainDragging();
        // Closed again before the opening finished (a row's screen shown at once): no overlay stays
        // behind over the main view to swallow its next touch.
        if (self->isShowing()) self->showMenuCompleted();
      });
}

// Runs when the opening animation is over and the main view is still to the left. It may run many
// times: the overlay and its recognizers are made once and then used again.
void ContextMenuNavController::showMenuCompleted() {
  // Set even without a parent view, because updateView() relies on it to know that the drawer is
  // open.
  isShowingFlag_ = true;
  if (parentView_) {
    const Rect parent = parentView_->frame();
    if (!gestureView_) {
      gestureView_ = platform::View::create(Rect(0, parent.origin.y, parent.size.width, parent.size.height));
      gestureView_->setBackgroundColor(platform::Color::clearColor());
    }
    // Needed at each opening, since closing takes the overlay out of the main view. Adding it last
    // puts it above the other subviews, where it catches the touches.
    parentView_->addSubview(gestureView_);
    // The guard keeps the overlay, which outlives each opening, from collecting a further pair of
    // recognizers every time.
    if (!tapRecognizer_) {
      std::weak_ptr<ContextMenuNavController> weak = std::static_pointer_cast<ContextMenuNavController>(shared_from_this());
      tapRecognizer_ = platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer&) {
        if (auto self = weak.lock()) self->hideMenu();
      });
      tapRecognizer_->setNumberOfTapsRequired(1);
      panRecognizer_ = platform::PanGestureRecognizer::create([weak](platform::GestureRecognizer& gesture) {
        if (auto self = weak.lock()) self->panGestureMoveAround(static_cast<platform::PanGestureRecognizer&>(gesture));
      });
      panRecognizer_->setMinimumNumberOfTouches(1);
      gestureView_->addGestureRecognizer(tapRecognizer_);
      gestureView_->addGestureRecognizer(panRecognizer_);
    }
  }
  setStatusBarStyleLight();
}

// ---- dragging the open drawer

void ContextMenuNavController::panGestureMoveAround(platform::PanGestureRecognizer& gesture) {
  if (!parentView_) return;
  const auto state = gesture.state();
  if (state == platform::GestureRecognizerState::Began || state == platform::GestureRecognizerState::Changed) {
    // Movement is measured in the superview, which stays still, and not in the main view, which
    // moves with the finger.
    auto container = parentView_->superview();
    const platform::Point translation = gesture.translationInView(container.get());
    parentView_->setCenter(platform::Point(parentView_->center().x + translation.x, parentView_->center().y));
    // Setting the translation back to zero makes the next event report only the new step.
    // Otherwise the whole distance would be added again each time.
    gesture.setTranslationInView(platform::Point(0, 0), container.get());
    scaleView();
    auto bar = drawerMainNavigationBar();
    auto window = parentView_->window();
    if (bar && bar->statusBarCustom() && window) {
      const Rect moved = parentView_->frame();
      const double span = window->frame().size.width - kVisibleStrip;
      // The bar's background fades with the part of the main view still on screen. In a window 320
      // wide the span is 270: at x = -270 the alpha is 50 / 270, about 0.19, and from x = -50
      // rightwards it is 1 or more.
      if (span > 0) bar->statusBarCustom()->setAlpha((moved.origin.x + moved.size.width) / span);
    }
  } else if (state == platform::GestureRecognizerState::Ended) {
    releaseDragAtPositionWithVelocity(parentView_->frame().origin.x, gesture.velocityInView(parentView_.get()).x);
  }
}

// Any position right of the open one closes the drawer, whatever the direction of the release; one
// further left springs back. Exactly at the open position nothing has to move.
void ContextMenuNavController::releaseDragAtPositionWithVelocity(double x, double velocity) {
  const double open = std::trunc(openPosition());
  if (x > open) {
    // Let go on the way back: a quick enough release to the right closes at its own speed.
    const double duration = velocity > 0 ? std::fabs(x) / velocity : 0;
    if (velocity > 0 && duration < kDefaultDuration) hideMenuWithDuration(duration);
    else hideMenu();
  } else if (x < open) {
    bounceBackFromPosition(x);
  }
}

void ContextMenuNavController::bounceBackFromPosition(double x) {
  (void)x;
  // The target is always the open position; where the drag ended matters only as the animation's
  // start.
  const double open = openPosition();
  platform::View::animateWithDurationDelayOptionsAnimationsCompletion(
      kBounceDuration, 0, platform::AnimationOptions::CurveEaseIn, [this, open] { setParentX(open); });
}

// ---- closing

void ContextMenuNavController::hideMenu() { hideMenuWithDuration(kDefaultDuration); }

// The usual closing, with finishClosing() as its last step. Callers that need another ending use
// the variant with a completion and must then clear the flag and hide the view themselves.
void ContextMenuNavController::hideMenuWithDuration(double duration) {
  std::weak_ptr<ContextMenuNavController> weak = std::static_pointer_cast<ContextMenuNavController>(shared_from_this());
  hideMenuWithDurationCompletion(duration, [weak] {
    if (auto self = weak.lock()) self->finishClosing();
  });
}

// Waits for the end of the slide: hiding the view earlier would make the drawer vanish while the
// main view is still moving back.
void ContextMenuNavController::finishClosing() {
  restoreThemedStatusBarText();
  clearMainDragging();
  isShowingFlag_ = false;
  view()->setHidden(true);
}

void ContextMenuNavController::hideMenuWithDurationCompletion(double duration, std::function<void()> completion) {
  // On a tablet the completion is not called either, so nothing that must happen there may depend
  // on it.
  if (KTDevice::isPad()) return;
  // Without the overlay the main view takes touches again.
  if (gestureView_) gestureView_->removeFromSuperview();
  auto own = view();
  platform::View::animateWithDuration(
      duration,
      [this, own] {
        // The reverse of the opening: the main view returns to 0, the drawer shrinks to 0.9 and
        // the bar's own background shows again.
        setParentX(0);
        own->layer().setAffineTransform(platform::AffineTransform::makeScale(kClosedScale, kClosedScale));
        setMainStatusBarBackgroundHidden(false);
      },
      [completion = std::move(completion)](bool) {
        if (completion) completion();
      });
}

// ---- chosen rows

void ContextMenuNavController::hideMenuWithLink(const std::shared_ptr<KTObjectLink>& link) {
  if (!link) {
    hideMenuWithDuration(kDefaultDuration);
    return;
  }
  // Rows with this flag act from within the drawer, which stays where it is. A URL is launched on
  // the drawer's own stack; otherwise the row's action runs.
  if (link->closesContextMenu()) {
    launchUrl(link);
    return;
  }
  if (KTDevice::isPad()) {
    auto popover = KTScreenShell::popover();
    // The application's own popover says when it is really gone; the link acts only then, so that what
    // it shows does not meet the popover still going away.
    if (auto own = std::dynamic_pointer_cast<KTPopoverController>(popover)) {
      own->dismissPopoverAnimatedCompletion(true, [link] { link->performObjectLinkSelector(); });
      return;
    }
    // For a popover of another class there is no completion to wait for here, so the action
    // follows as soon as the dismissal has been asked for.
    if (popover) popover->dismissPopoverAnimated(true);
    link->performObjectLinkSelector();
    return;
  }
  // The main view first goes left by the menu's whole width, 320 by default, so not even the strip
  // of 50 is left. The branches below then bring it back.
  const double away = contextMenu_ && contextMenu_->isViewLoaded() ? contextMenu_->view()->bounds().size.width
                                                                    : kDrawerWidth;
  std::weak_ptr<ContextMenuNavController> weak = std::static_pointer_cast<ContextMenuNavController>(shared_from_this());
  platform::View::animateWithDuration(
      kDefaultDuration, [this, away] { setParentX(-away); },
      [weak, link](bool) {
        auto self = weak.lock();
        if (!self) return;
        restoreThemedStatusBarText();
        // Rows are told apart by their localized title, so a row with any other text takes the
        // last branch.
        if (isChangeGuideLink(*link)) {
          // This completion replaces finishClosing(), so it clears the flag and hides the view
          // itself. The pop waits until the main view is back in place.
          self->hideMenuWithDurationCompletion(kDefaultDuration, [weak] {
            auto drawer = weak.lock();
            if (!drawer) return;
            drawer->popNavigationToClass<GuideSelectViewController>(true);
            drawer->isShowingFlag_ = false;
            drawer->view()->setHidden(true);
          });
          // At once, while the guide is still open: its "select" link then changes nothing on a phone.
          // Performed after the pop, it would find the guide closed and open it again.
          link->performObjectLinkSelector();
        } else if (isUpdateCheckLink(*link)) {
          // The update check starts only once the drawer has closed, whereas other rows act while
          // it is still closing.
          self->hideMenuWithDurationCompletion(kDefaultDuration, [weak, link] {
            auto drawer = weak.lock();
            if (!drawer) return;
            link->performObjectLinkSelector();
            drawer->isShowingFlag_ = false;
            drawer->view()->setHidden(true);
          });
        } else {
          // The closing starts first and the action follows at once, without waiting for it.
          self->hideMenuWithDuration(kDefaultDuration);
          link->performObjectLinkSelector();
        }
      });
}

// A URL takes precedence over an action. A link without a URL runs its action only if it also has
// a target; with neither, nothing happens.
void ContextMenuNavController::launchUrl(const std::shared_ptr<KTObjectLink>& link) {
  if (!link) return;
  if (link->url()) {
    if (auto& launch = KTAppShell::shared().launchUrl)
      launch(*link->url(), link->closesContextMenu(), navController_, false, nullptr);
  } else if (link->target() && link->hasAction()) {
    link->performObjectLinkSelector();
  }
}

// Takes a test instead of a class, so that the template in the header can pass a dynamic_cast,
// which accepts subclasses too.
std::shared_ptr<platform::ViewController> ContextMenuNavController::popNavigationToClass(
    const std::function<bool(const platform::ViewController&)>& isOfClass, bool animated) {
  (void)animated;
  auto main = KTScreenShell::mainStack();
  if (!main) return nullptr;
  std::shared_ptr<platform::ViewController> found;
  for (const auto& controller : main->viewControllers()) {
    if (controller && isOfClass(*controller)) {
      found = controller;
      break;
    }
  }
  if (!found) return nullptr;
  // The flip is the only visible movement: the animation block is empty and the pop itself is not
  // animated. The animated argument therefore makes no difference.
  platform::View::transitionWithViewDurationOptionsAnimationsCompletion(
      main->view(), kPopFlipDuration, platform::AnimationOptions::TransitionFlipFromLeft, [] {});
  main->popToViewControllerAnimated(found, false);
  return found;
}

// ---- status bar

void ContextMenuNavController::setStatusBarStyleLight() {
  auto& application = platform::Application::sharedApplication();
  // Tablets and systems before version 7 keep their status bar style.
  if (KTDevice::isPad() || application.systemMajorVersion() < 7) return;
  application.setStatusBarStyle(platform::StatusBarStyle::LightContent);
}

// Called when a modal screen is about to disappear, to put light text back over an open drawer.
// With the drawer closed the style is left alone.
void ContextMenuNavController::updateView() {
  if (isShowingFlag_) setStatusBarStyleLight();
}

// ---- the menu's part

bool ContextMenuNavController::isContextMenuEmpty() { return !contextMenu_ || contextMenu_->isContextMenuEmpty(); }

void ContextMenuNavController::clearMenu() {
  if (contextMenu_) contextMenu_->clearMenu();
}

void ContextMenuNavController::refreshMenu() {
  if (contextMenu_) contextMenu_->refreshMenu();
}

void ContextMenuNavController::addShareMenuItemMenuTitleMenuItems(
    const std::shared_ptr<KTObjectLink>& share, const std::optional<std::string>& title,
    const std::optional<std::vector<std::shared_ptr<KTObjectLink>>>& rows) {
  // Until the drawer's view has loaded there is no list, and the rows passed here are dropped.
  if (!contextMenu_) return;
  contextMenu_->addShareMenuItemMenuTitleMenuItems(share, title, rows);
  // The list reloads its table while clearing, before the new rows are added, so this second
  // reload is what shows them.
  if (auto table = contextMenu_->tableView()) table->reloadData();
}

void ContextMenuNavController::setLastUpdatedAuto() {
  if (contextMenu_) contextMenu_->setLastUpdatedAuto();
}

}  // namespace kestroval
