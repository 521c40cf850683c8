/*
 * One flag, navigationEnabled_, gates the stack: an animated show clears it, the did-show callback
 * or a cancelled interactive transition sets it, and while it is clear the overridden push and
 * pops return without touching the stack. Drags from the bar's own recogniser and from a screen's
 * body pan both come in through panGestureMoveAround, which shifts the view and hands the end of
 * the drag to panGestureClose. That method lets drawerReleaseFor choose open or closed from plain
 * numbers and passes the answer to the drawer.
 */
#include "app/screens/KTNavigationController.h"

#include <cmath>

#include "app/screens/KTContextDrawer.h"
#include "app/screens/KTDevice.h"
#include "app/screens/KTNavigationBar.h"
#include "app/screens/KTNavigationHooks.h"
#include "app/screens/KTScreenShell.h"
#include "app/screens/ModularViewController.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/TransitionCoordinator.h"
#include "platform/kit/View.h"
#include "platform/kit/Window.h"
#include "ui/KTAppShell.h"

namespace kestroval {

using platform::ViewController;

namespace {

// Null for a null controller as well as for a screen without hooks. The raw pointer owns nothing,
// so something else must hold the screen while it is used.
KTNavigationHooks* hooksOf(const std::shared_ptr<ViewController>& controller) {
  return dynamic_cast<KTNavigationHooks*>(controller.get());
}

}  // namespace

std::shared_ptr<KTNavigationController> KTNavigationController::createWithRootViewController(
    std::shared_ptr<ViewController> root) {
  auto nav = std::make_shared<KTNavigationController>();
  nav->setNavigationBar(KTNavigationBar::create());
  nav->navigationEnabled_ = true;
  // The stack is its own delegate, so the reference is weak: a strong one would keep it alive for
  // good. It is set before the root so that show callbacks raised by setViewControllers can reach
  // it.
  nav->setDelegate(std::weak_ptr<platform::NavigationControllerDelegate>(nav));
  if (root) nav->setViewControllers({root}, false);
  return nav;
}

std::shared_ptr<KTNavigationController> KTNavigationController::create() {
  return std::make_shared<KTNavigationController>();
}

void KTNavigationController::pushViewControllerAnimated(const std::shared_ptr<ViewController>& controller,
                                                       bool animated) {
  if (!navigationEnabled_ || !controller) return;
  // Runs before the platform's push, while topViewController still answers the screen about to be
  // covered.
  if (auto hooks = hooksOf(topViewController())) hooks->willPushNewVC();
  NavigationController::pushViewControllerAnimated(controller, animated);
  if (viewControllers().size() <= 1 && KTDevice::isPad()) {
    // The first screen of a split-view pane never shows a back or left button.
    if (controller->isViewLoaded()) controller->view()->setNeedsDisplay();
    controller->navigationItem()->setLeftBarButtonItem(nullptr);
    controller->navigationItem()->setHidesBackButton(true);
    navigationItem()->setHidesBackButton(true);
  }
}

std::vector<std::shared_ptr<ViewController>> KTNavigationController::popToViewControllerAnimated(
    const std::shared_ptr<ViewController>& controller, bool animated) {
  if (!navigationEnabled_) return {};
  if (auto hooks = hooksOf(topViewController())) hooks->willPopViewController();
  return NavigationController::popToViewControllerAnimated(controller, animated);
}

std::shared_ptr<ViewController> KTNavigationController::popViewControllerAnimated(bool animated) {
  if (!navigationEnabled_) return nullptr;
  const auto& stack = viewControllers();
  auto main = KTScreenShell::mainStack();
  // The pop is passed on only when the main stack is another object; without that test it would
  // call itself without end.
  if (stack.size() < 2 && KTDevice::isPad()) {
    // A pane's last screen leaves the split view; the main stack itself has nothing further to leave.
    if (main && main.get() != this) return main->popViewControllerAnimated(true);
    return nullptr;
  }
  if (stack.size() < 2) return nullptr;
  auto top = topViewController();
  // Held by its own pointer because stack refers to the live list, which the pop changes. In a
  // stack of A, B, C the target is B, so C alone is popped.
  auto target = stack[stack.size() - 2];
  auto hooks = hooksOf(top);
  auto popTo = [&](bool withAnimation) {
    // Names the platform's version on purpose: the override in this class would call
    // willPopViewController once more.
    auto popped = NavigationController::popToViewControllerAnimated(target, withAnimation);
    return popped.empty() ? nullptr : popped.front();
  };
  if (hooks && hooks->popsWithoutHooks()) return popTo(animated);
  // Two screens or fewer means the pop ends at the root. The animation block is empty because the
  // visible change is the pop made below.
  if (stack.size() <= 2 && !KTDevice::isPad() && main && main->isViewLoaded()) {
    platform::View::transitionWithViewDurationOptionsAnimationsCompletion(
        main->view(), kFlipDuration, platform::AnimationOptions::TransitionFlipFromLeft, [] {});
  }
  // willPopViewController comes before addPopAnimation, whose true turns the platform's animation
  // off so that the two do not run together.
  if (hooks) hooks->willPopViewController();
  if (hooks && hooks->addPopAnimation()) return popTo(false);
  return popTo(animated);
}

void KTNavigationController::setupContextMenuForViewController(ViewController& controller) {
  // Cleared first, so a screen that is no ModularViewController leaves the menu empty instead of
  // keeping the previous screen's entries.
  if (auto d = KTScreenShell::drawer()) d->clearMenu();
  if (auto modular = dynamic_cast<ModularViewController*>(&controller)) modular->configureContextMenu();
}

void KTNavigationController::navigationControllerWillShowViewControllerAnimated(platform::NavigationController&,
                                                                               ViewController& controller,
                                                                               bool animated) {
  if (auto top = topViewController())
    if (auto coordinator = top->transitionCoordinator()) {
      std::weak_ptr<ViewController> weak = weak_from_this();
      // A cancelled swipe back keeps the old screen, so the flag is set here without relying on a
      // did-show callback. The weak reference lets the stack go away during the transition.
      coordinator->notifyWhenInteractionEndsUsingBlock([weak](const platform::TransitionCoordinator::Context& context) {
        auto self = std::static_pointer_cast<KTNavigationController>(weak.lock());
        if (self && context.cancelled) self->navigationEnabled_ = true;
      });
    }
  if (animated) navigationEnabled_ = false;
  setupContextMenuForViewController(controller);
}

void KTNavigationController::navigationControllerDidShowViewControllerAnimated(platform::NavigationController&,
                                                                              ViewController&, bool) {
  navigationEnabled_ = true;
}

void KTNavigationController::viewDidLoad() {
  NavigationController::viewDidLoad();
  if (KTDevice::isPad()) return;
  std::weak_ptr<ViewController> weak = weak_from_this();
  barPan_ = platform::PanGestureRecognizer::create([weak](platform::GestureRecognizer& g) {
    if (auto self = std::static_pointer_cast<KTNavigationController>(weak.lock()))
      self->panGestureMoveAround(static_cast<platform::PanGestureRecognizer&>(g));
  });
  barPan_->setMinimumNumberOfTouches(1);
  barPan_->setCancelsTouchesInView(false);
  navigationBar()->addGestureRecognizer(barPan_);
}

void KTNavigationController::panGestureMoveAround(platform::PanGestureRecognizer& gesture) {
  auto v = view();
  auto container = v->superview();
  platform::Point translation = gesture.translationInView(container.get());
  auto d = KTScreenShell::drawer();
  if (d && d->view() && d->view()->isHidden()) d->view()->setHidden(false);
  auto state = gesture.state();
  if (state == platform::GestureRecognizerState::Began && d) d->refreshMenu();
  if (state == platform::GestureRecognizerState::Began || state == platform::GestureRecognizerState::Changed) {
    isDragging_ = true;
    platform::Rect frame = v->frame();
    // The view never moves right of its resting place. At x = -10 a translation of 15 would give
    // 5, so nothing moves and the translation is kept; when the finger comes back to 8, the sum is
    // -2 and the view moves there.
    if (frame.origin.x + translation.x <= 0) {
      v->setCenter(platform::Point(v->center().x + translation.x, v->center().y));
      // Each step is added to the current centre, so without this reset the earlier movement would
      // be counted again.
      gesture.setTranslationInView(platform::Point(0, 0), container.get());
      if (d) d->scaleView();
      auto main = KTScreenShell::mainStack();
      auto bar = main ? std::dynamic_pointer_cast<KTNavigationBar>(main->navigationBar()) : nullptr;
      auto window = v->window();
      if (bar && bar->statusBarCustom() && window) {
        platform::Rect moved = v->frame();
        // On a 320-point window span is 270, so a right edge at 135 gives an alpha of 0.5. A
        // window of 50 points or less is skipped to keep the divisor positive.
        double span = window->frame().size.width - kOpenDrawerVisibleWidth;
        if (span > 0) bar->statusBarCustom()->setAlpha((moved.origin.x + moved.size.width) / span);
      }
    }
  }
  if (state == platform::GestureRecognizerState::Ended) panGestureClose(gesture);
}

KTNavigationController::DrawerRelease KTNavigationController::drawerReleaseFor(double originX, double width,
                                                                               double drawerCenterX,
                                                                               double velocityX) {
  DrawerRelease release;
  // With the drawer centred at 185 the threshold is 235. A 320-point view at x = -100 ends at 220
  // and opens the drawer; at x = -60 it ends at 260 and closes it.
  double threshold = std::trunc(drawerCenterX + kReleaseThresholdOffset);
  double right = originX + width;
  double speed = std::fabs(velocityX);
  release.open = right <= threshold;
  // Without speed there is no time to compute; a view already past its resting place settles at once.
  if (speed <= 0) return release;
  if (!release.open) {
    // The way back is the distance to x = 0: from -60 at speed 300 it takes 0.2, which is used. A
    // drag still moving left gets no duration, however fast.
    double duration = std::fabs(originX) / speed;
    if (duration < kQuickReleaseDuration && velocityX > 0) release.duration = duration;
  } else {
    // The way left is from the right edge to 50: from 220 it takes 0.17 at speed 1000, which is
    // used, but 0.425 at speed 400, which is not. An edge already past 50 gives 0, not a negative
    // time.
    double duration = std::max(0.0, (originX + width - kOpenDrawerVisibleWidth) / speed);
    if (duration < kQuickReleaseDuration) release.duration = duration;
  }
  return release;
}

void KTNavigationController::panGestureClose(platform::PanGestureRecognizer& gesture) {
  auto v = view();
  auto d = KTScreenShell::drawer();
  if (!d || !d->view()) return;
  double velocity = gesture.velocityInView(v.get()).x;
  platform::Rect frame = v->frame();
  auto release = drawerReleaseFor(frame.origin.x, frame.size.width, d->view()->center().x, velocity);
  if (release.open) {
    if (release.duration) d->showMenuWithDuration(*release.duration);
    else d->showMenu();
  } else {
    if (release.duration) d->hideMenuWithDuration(*release.duration);
    else d->hideMenu();
  }
}

bool KTNavigationController::shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) {
  return KTDevice::isPad() || orientation == platform::InterfaceOrientation::Portrait;
}

unsigned KTNavigationController::supportedInterfaceOrientations() const {
  return KTDevice::isPad() ? platform::InterfaceOrientationMask::All : platform::InterfaceOrientationMask::Portrait;
}

void KTNavigationController::viewWillTransitionToSizeWithTransitionCoordinator(
    platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
  NavigationController::viewWillTransitionToSizeWithTransitionCoordinator(size, coordinator);
  if (auto presented = presentedViewController())
    presented->viewWillTransitionToSizeWithTransitionCoordinator(size, coordinator);
}

}  // namespace kestroval
