/*
 * Shows a navigation stack as a centred sheet and keeps it at its size. Showing records the size
 * asked for, presents the container, then places it on the window and fits its height to the top
 * screen; each layout pass puts that size back if something changed it. The close button and a tap
 * outside both end in the same dismissal through the presenter. While the popup is visible its tap
 * recognizer sits on the window, so it has to be taken off whenever the popup goes.
 */
#include "app/screens/PopupNavigationViewController.h"

#include <algorithm>

#include "app/screens/KTNavigationBar.h"
#include "app/screens/KTTitledBarButtonItem.h"
#include "app/screens/ModularViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/kit/Application.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/Screen.h"
#include "platform/kit/View.h"
#include "platform/kit/Window.h"

namespace kestroval {

using platform::Rect;

namespace {
constexpr double kStatusBarShift = 20;
constexpr double kShiftDuration = 0.2;
// What a popup that takes its screen's height leaves free above and below it on the window.
constexpr double kWindowMargin = 20;
}  // namespace

std::shared_ptr<PopupNavigationViewController> PopupNavigationViewController::createWithRootViewController(
    std::shared_ptr<platform::ViewController> root) {
  auto nav = std::make_shared<PopupNavigationViewController>();
  nav->setNavigationBar(KTNavigationBar::create());
  if (root) nav->setViewControllers({root}, false);
  return nav;
}

// Needs a loaded view that is already on a window, and does nothing otherwise. In a 1000 by 800
// window a 500 by 400 popup gets its origin at (250, 200). The second placing centres it again,
// since fitting may have changed the height.
void PopupNavigationViewController::centreInWindow() {
  if (!isViewLoaded()) return;
  auto v = view();
  auto window = v->window();
  if (!window || !hasCustomSize()) return;
  Rect area = window->bounds();
  auto place = [&] {
    v->setFrame(Rect(area.midX() - customSize_.width / 2, area.midY() - customSize_.height / 2, customSize_.width,
                     customSize_.height));
  };
  // Placed first, so that the bars above the screen are measured where the popup stands.
  place();
  fitToTopScreen(area.size.height);
  place();
}

// Changes only the height, and leaves it alone when the top screen states none. With a popup 400
// high whose content takes 350, the bars take 50: a screen asking for 600 gives 650 in a window
// 800 high, but 560 in one 600 high. A screen asking for 200 shrinks the popup to 250.
void PopupNavigationViewController::fitToTopScreen(double windowHeight) {
  auto top = topViewController();
  const double wanted = top ? top->preferredContentSize().height : 0;
  if (wanted <= 0) return;
  // The bars above and below the screen stay as they are; the screen gets the height it asks for, as far as
  // the window has room: what is taller scrolls inside it.
  const double chrome = view()->bounds().size.height - contentFrame().size.height;
  const double room = std::max(0.0, windowHeight - 2 * kWindowMargin);
  customSize_.height = std::min(chrome + wanted, room);
}

void PopupNavigationViewController::showPopupViewWithSizeFromNavControllerAnimated(
    double width, double height, const std::shared_ptr<platform::ViewController>& presenter, bool animated) {
  if (!presenter) return;
  setModalPresentationStyle(platform::ModalPresentationStyle::FormSheet);
  // Kept apart from customSize_, whose height the fitting overwrites, so that a later showing can
  // start from the caller's size.
  requestedSize_ = platform::Size(width, height);
  customSize_ = requestedSize_;
  presenter->presentViewControllerAnimatedCompletion(shared_from_this(), animated);
  centreInWindow();
}

void PopupNavigationViewController::showPopupViewWithSizeFromNavController(
    double width, double height, const std::shared_ptr<platform::ViewController>& presenter) {
  showPopupViewWithSizeFromNavControllerAnimated(width, height, presenter, true);
}

void PopupNavigationViewController::viewWillAppear(bool animated) {
  NavigationController::viewWillAppear(animated);
  auto top = topViewController();
  if (!top) return;
  // The top screen's navigation item holds this action and the container holds the screen, so a
  // strong capture would keep all of them alive in a circle. The button replaces any right item
  // the screen had.
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  top->navigationItem()->setRightBarButtonItem(makeTitledBarButtonItem(platform::localizedString("CLOSE"), [weak] {
    if (auto self = std::static_pointer_cast<PopupNavigationViewController>(weak.lock())) self->dismissPopupview();
  }));
}

void PopupNavigationViewController::viewDidAppear(bool animated) {
  NavigationController::viewDidAppear(animated);
  auto window = view()->window();
  // One recognizer at a time: a repeated appearance adds no second one, while an appearance after
  // a disappearance finds recognizer_ empty and makes a new one.
  if (window && !recognizer_) {
    std::weak_ptr<platform::ViewController> weak = weak_from_this();
    recognizer_ = platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer& g) {
      if (auto self = std::static_pointer_cast<PopupNavigationViewController>(weak.lock())) self->handleTapBehind(g);
    });
    recognizer_->setNumberOfTapsRequired(1);
    // The recognizer covers the whole window, so without this a recognized tap would cancel the
    // touch for the controls under it.
    recognizer_->setCancelsTouchesInView(false);
    window->addGestureRecognizer(recognizer_);
  }
  auto& app = platform::Application::sharedApplication();
  auto top = topViewController();
  // Applies to a full-screen modal in portrait with the status bar hidden, not to the form sheet
  // the show methods set. On a 320 by 480 screen the frame becomes (0, 20, 320, 460).
  if (app.isStatusBarHidden() && top && ModularViewController::isModal(*top) &&
      app.statusBarOrientation() == platform::InterfaceOrientation::Portrait &&
      modalPresentationStyle() == platform::ModalPresentationStyle::FullScreen) {
    auto v = view();
    Rect screen = platform::Screen::mainScreen().bounds();
    platform::View::animateWithDuration(kShiftDuration, [v, screen] {
      v->setFrame(Rect(0, kStatusBarShift, screen.size.width, screen.size.height - kStatusBarShift));
    });
  }
}

// Sets the size before the base class lays out the bars and content, so they are arranged for the
// popup's own size. Changing the bounds rather than the frame keeps the centre in place, and the
// comparison avoids needless changes during layout.
void PopupNavigationViewController::viewWillLayoutSubviews() {
  if (hasCustomSize()) {
    auto v = view();
    Rect b = v->bounds();
    if (b.size.width != customSize_.width || b.size.height != customSize_.height)
      v->setBounds(Rect(0, 0, customSize_.width, customSize_.height));
  }
  NavigationController::viewWillLayoutSubviews();
}

void PopupNavigationViewController::handleTapBehind(platform::GestureRecognizer& recognizer) {
  if (recognizer.state() != platform::GestureRecognizerState::Ended || !isViewLoaded()) return;
  auto v = view();
  auto window = platform::Application::sharedApplication().keyWindow();
  // Only while the popup is the top thing on the window.
  if (!window || window->subviews().empty() || window->subviews().back() != v) return;
  // Without a view the location comes in window coordinates; it is then converted to the popup's
  // own, which pointInside expects.
  platform::Point inWindow = recognizer.locationInView(nullptr);
  platform::Point inPopup = v->convertPointFromView(inWindow, nullptr);
  if (v->pointInside(inPopup, nullptr)) return;
  dismissPopupview();
}

// May be called twice in one closing, by the dismissal and again by the disappearance; the second
// call finds nothing to remove.
void PopupNavigationViewController::removeRecognizer() {
  if (!recognizer_) return;
  if (auto owner = recognizer_->view()) owner->removeGestureRecognizer(recognizer_);
  recognizer_.reset();
}

// Without a presenter only the recognizer goes and the popup stays as it is.
void PopupNavigationViewController::dismissPopupview() {
  removeRecognizer();
  if (auto presenter = presentingViewController()) presenter->dismissViewControllerAnimatedCompletion(true);
}

void PopupNavigationViewController::viewWillTransitionToSizeWithTransitionCoordinator(
    platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
  NavigationController::viewWillTransitionToSizeWithTransitionCoordinator(size, coordinator);
  // Read before the dismissal, which ends the link to the presenter.
  auto presenter = presentingViewController();
  if (!hasCustomSize() || !presenter) return;
  auto self = std::static_pointer_cast<PopupNavigationViewController>(shared_from_this());
  // Shown again at the size it was asked for, fitted to its screen again in the window's new height.
  platform::Size kept = requestedSize_;
  std::weak_ptr<platform::ViewController> weakPresenter = presenter;
  // The strong self keeps the container alive between the dismissal and the new showing, when the
  // presenter no longer holds it. The presenter is held weakly, and if it has gone by then the
  // popup stays closed.
  presenter->dismissViewControllerAnimatedCompletion(false, [self, kept, weakPresenter] {
    if (auto p = weakPresenter.lock()) self->showPopupViewWithSizeFromNavControllerAnimated(kept.width, kept.height, p, false);
  });
}

// Covers closings that don't pass through dismissPopupview, such as the one on a size change.
void PopupNavigationViewController::viewWillDisappear(bool animated) {
  removeRecognizer();
  NavigationController::viewWillDisappear(animated);
}

}  // namespace kestroval
