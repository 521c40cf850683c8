/*
 * Shows an open guide as two navigation stacks side by side, the menu on the left and the guide's
 * pages on the right. loadView makes the two panes, and viewDidLoad creates the stacks, fits them
 * into the panes and fills them; refreshContent fills them again for the guide that is open by
 * then. A waiting callback runs when the split view appears or shortly after a refresh, and is
 * forgotten as it runs. The search popover is made on the first press and dropped when the split
 * view leaves the screen. Rotation is passed on to the screens covered in the stacks, which would
 * otherwise miss it.
 */
#include "home/tablet/SplitViewController.h"

#include <algorithm>

#include "app/routing/KTScreenRegistry.h"
#include "app/screens/KTNavigationController.h"
#include "data/CallBackURLProtocol.h"
#include "data/SQLManager.h"
#include "home/search/GuideSearchDisplayController.h"
#include "home/tablet/LeftMenuViewController.h"
#include "platform/foundation/Timer.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/NavigationBar.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/PopoverController.h"
#include "platform/kit/Screen.h"
#include "ui/KTUIBarButtonItem.h"

namespace kestroval {

using platform::Rect;

namespace {

constexpr const char* kSplitTitle = "Home";
constexpr double kSplitCornerSide = 6;

// The open guide's information page: the POI page given no POI (none in a build without it).
std::shared_ptr<platform::ViewController> guideInformationPage() {
  return KTScreenRegistry::sharedRegistry().makeScreen("PoiViewController");
}

}  // namespace

SplitViewController::SplitViewController() { setTitle(kSplitTitle); }

SplitViewController::~SplitViewController() {
  // The timer's block holds the split view weakly and would find nothing to call, so a timer still
  // waiting is cancelled.
  if (callbackTimer_) callbackTimer_->invalidate();
}

// The stacks are created in viewDidLoad, so asking for one before the split view has been shown
// builds the whole view first. Methods here that must not cause this read the member and check it
// for null.
std::shared_ptr<KTNavigationController> SplitViewController::leftNavigationController() {
  loadViewIfNeeded();
  return leftNavigationController_;
}

std::shared_ptr<KTNavigationController> SplitViewController::rightNavigationController() {
  loadViewIfNeeded();
  return rightNavigationController_;
}

std::shared_ptr<platform::View> SplitViewController::leftView() {
  loadViewIfNeeded();
  return leftView_;
}

std::shared_ptr<platform::View> SplitViewController::rightView() {
  loadViewIfNeeded();
  return rightView_;
}

std::shared_ptr<platform::ImageView> SplitViewController::rightCornerImage() {
  loadViewIfNeeded();
  return rightCornerImage_;
}

void SplitViewController::loadView() {
  const Rect screen = platform::Screen::mainScreen().bounds();
  using namespace platform::Autoresizing;
  auto root = platform::View::create(screen);
  root->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  root->setBackgroundColor(platform::Color::blackColor());
  // The left pane keeps its 320 points and the right one takes up any change in width. The gap
  // between them is not a view: the root's black ground shows through as the divider.
  const double leftWidth = LeftMenuViewController::kMenuWidth;
  leftView_ = platform::View::create(Rect(0, 0, leftWidth, screen.size.height));
  leftView_->setAutoresizingMask(FlexibleHeight | FlexibleRightMargin);
  rightView_ = platform::View::create(
      Rect(leftWidth + kDividerWidth, 0, screen.size.width - leftWidth - kDividerWidth, screen.size.height));
  rightView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  rightView_->setClipsToBounds(true);
  rightCornerImage_ = platform::ImageView::createWithImage(platform::Image::imageNamed("split-view-corner"));
  rightCornerImage_->setFrame(Rect(0, 0, kSplitCornerSide, kSplitCornerSide));
  rightView_->addSubview(rightCornerImage_);
  root->addSubview(leftView_);
  root->addSubview(rightView_);
  setView(root);
}

void SplitViewController::installStack(const std::shared_ptr<KTNavigationController>& stack,
                                       const std::shared_ptr<platform::View>& pane) {
  // Follows the order of view controller containment: the child is added before its view goes in,
  // and told about its parent afterwards.
  addChildViewController(stack);
  auto stackView = stack->view();
  stackView->setFrame(pane->bounds());
  stackView->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  // Goes in at the bottom of the pane, so the corner image that loadView put in the right pane
  // stays on top of the stack.
  pane->insertSubviewAtIndex(stackView, 0);
  stack->didMoveToParentViewController(this);
}

// Needs both stacks to exist. A new menu is made each time because its constructor reads the items
// from the database, and that is how a newly opened guide reaches the left pane. Screens pushed on
// either stack are dropped without animation.
void SplitViewController::showGuideInBothStacks() {
  leftNavigationController_->popToRootViewControllerAnimated(false);
  leftNavigationController_->setViewControllers({std::make_shared<LeftMenuViewController>()}, false);
  rightNavigationController_->popToRootViewControllerAnimated(false);
  rightNavigationController_->setViewControllers({guideInformationPage()}, false);
}

// The status bar lies over both panes, whose bars would each put their own ground behind it: one black
// strip across the split view gives the clock one ground, as the right pane's bar draws it.
void SplitViewController::addStatusBarStrip() {
  auto& app = platform::Application::sharedApplication();
  const Rect bar = app.statusBarFrame();
  // The shorter side is the bar's height whichever way the frame is turned: a frame of 20 by 1024
  // and one of 1024 by 20 both give 20.
  const double height = std::min(bar.size.width, bar.size.height);
  // A hidden status bar has an empty frame and needs no strip.
  if (app.systemMajorVersion() < 7 || height <= 0) return;
  auto strip = platform::View::create(Rect(0, 0, view()->bounds().size.width, height));
  strip->setBackgroundColor(platform::Color::blackColor());
  // The strip lies over both panes, so it must let touches through to the bars beneath it.
  strip->setUserInteractionEnabled(false);
  strip->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  view()->addSubview(strip);
}

void SplitViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  setTitle(kSplitTitle);
  if (auto main = navigationController()) {
    main->setTitle(kSplitTitle);
    main->navigationItem()->setTitle(kSplitTitle);
  }
  navigationItem()->setTitle(kSplitTitle);

  auto& sql = SQLManager::sharedSQLManager();
  // The corner shows for a guide with a light theme and no dark one; with a dark theme, or with
  // none, it is hidden.
  rightCornerImage_->setHidden(!sql.getTheme() || sql.getThemeDark());

  // Both stacks start without a root screen; showGuideInBothStacks gives them their first one, and
  // so has to come after this.
  leftNavigationController_ = KTNavigationController::createWithRootViewController(nullptr);
  rightNavigationController_ = KTNavigationController::createWithRootViewController(nullptr);
  installStack(leftNavigationController_, leftView_);
  installStack(rightNavigationController_, rightView_);
  addStatusBarStrip();
  // Until a refresh, the stacks show the guide that is open now.
  showGuideInBothStacks();

  searchButton_ = KTUIBarButtonItem::createWithImgAndType(platform::Image::imageNamed("ic-nav-search"), false);
  // Keeps the button at the same distance from the bar's right edge when the pane's width changes.
  searchButton_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
  searchButton_->setFrame(Rect(rightView_->bounds().size.width - kSearchButtonRightInset, kSearchButtonTop,
                               kSearchButtonSide, kSearchButtonSide));
  std::weak_ptr<SplitViewController> weakSelf = std::static_pointer_cast<SplitViewController>(shared_from_this());
  searchButton_->addTargetActionForControlEvents(
      [weakSelf](platform::Control&) {
        if (auto self = weakSelf.lock()) self->searchButtonPressed();
      },
      platform::ControlEvents::TouchUpInside);
  // The button belongs to the bar and not to a page's navigation item, so it stays in place while
  // pages are pushed and popped.
  rightNavigationController_->navigationBar()->addSubview(searchButton_);
}

void SplitViewController::viewWillAppear(bool animated) {
  ModularViewController::viewWillAppear(animated);
  mainBar_.hide(navigationController(), false);
  // A timer set by refreshContent may still fire after this; callback then finds nothing waiting
  // and does nothing.
  if (hasPendingCallback()) callback();
  leftNavigationController_->view()->setBackgroundColor(platform::Color(0, 0, 0, 0.01));
}

void SplitViewController::configureContextMenu() {
  auto shown = rightNavigationController_ ? rightNavigationController_->topViewController() : nullptr;
  auto screen = std::dynamic_pointer_cast<ModularViewController>(shown);
  // The page on top of the right stack sets up the context menu, unless it is shown modally or is
  // not a ModularViewController. In those cases, and before the stacks exist, the split view uses
  // its own.
  if (screen && !isModal(*screen)) {
    screen->configureContextMenu();
  } else {
    ModularViewController::configureContextMenu();
  }
}

void SplitViewController::viewWillDisappear(bool animated) {
  ModularViewController::viewWillDisappear(animated);
  // The counterpart of the hide in viewWillAppear, so the next screen of the main stack finds the
  // bar as it was.
  mainBar_.giveBack(animated);
  if (popOverController_) {
    popOverController_->dismissPopoverAnimated(true);
    popOverController_.reset();
    // The next press makes both again, the popover around the search it shows.
    guideSearchDisplayController_.reset();
  }
}

void SplitViewController::refreshContent() {
  loadViewIfNeeded();
  showGuideInBothStacks();
  if (!hasPendingCallback()) return;
  // A second refresh within the delay replaces the first one's timer, so the wait starts over and
  // a single timer is left.
  if (callbackTimer_) callbackTimer_->invalidate();
  std::weak_ptr<SplitViewController> weakSelf = std::static_pointer_cast<SplitViewController>(shared_from_this());
  callbackTimer_ = platform::Timer::scheduledTimer(kCallbackDelay, false, [weakSelf](platform::Timer&) {
    if (auto self = weakSelf.lock()) self->callback();
  });
}

// The pointer is weak, so a delegate that has since been destroyed counts as nothing waiting, just
// like one that was never set.
bool SplitViewController::hasPendingCallback() const { return !callBackURLdelegate_.expired(); }

void SplitViewController::callback() {
  // The strong pointer keeps the delegate alive through its call, even if its owner lets go of it
  // meanwhile.
  auto delegate = callBackURLdelegate_.lock();
  // Forgotten first: the launch it starts may show this split view again.
  callBackURLdelegate_.reset();
  if (delegate) delegate->performCallBack();
}

// ---- search

void SplitViewController::searchButtonPressed() {
  loadViewIfNeeded();
  // The search and its popover are made together and dropped together in viewWillDisappear, so
  // checking one of them covers both. Until then a further press shows the same search again.
  if (!guideSearchDisplayController_) {
    guideSearchDisplayController_ = std::make_shared<GuideSearchDisplayController>();
    guideSearchDisplayController_->setTargetNavigationController(rightNavigationController_);
    popOverController_ = platform::PopoverController::create(guideSearchDisplayController_);
    // Held weakly because the popover is built around this search: a strong pointer in the
    // search's callback could make the two keep each other alive.
    std::weak_ptr<platform::PopoverController> weakPopover = popOverController_;
    guideSearchDisplayController_->setSearchResultSelectedCallback([weakPopover] {
      if (auto popover = weakPopover.lock()) popover->dismissPopoverAnimated(true);
    });
  }
  // A popover without a width of its own takes that of the search view. The height is the split
  // view's less the main stack's bar: 748 with a bar of 44 gives 704. Without a main stack nothing
  // is taken off.
  double width = popOverController_->popoverContentSize().width;
  if (width <= 0) width = guideSearchDisplayController_->view()->bounds().size.width;
  double barHeight = 0;
  if (auto main = navigationController()) barHeight = main->navigationBar()->frame().size.height;
  popOverController_->setPopoverContentSize({width, view()->bounds().size.height - barHeight});
  presentSearchPopover();
}

void SplitViewController::presentSearchPopover() {
  if (!popOverController_ || !searchButton_) return;
  const Rect button = searchButton_->frame();
  // The anchor is the button's frame moved down by two thirds of its height: a button at 6 with a
  // height of 30 gives an anchor at 26. The arrow points up, so the popover hangs below the
  // button.
  const Rect anchor(button.origin.x, button.origin.y + button.size.height * 2 / 3, button.size.width,
                    button.size.height);
  popOverController_->presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(
      anchor, rightNavigationController_->view(), platform::PopoverArrowDirection::Up, true);
}

// ---- rotation

platform::InterfaceOrientation SplitViewController::preferredInterfaceOrientationForPresentation() const {
  return platform::InterfaceOrientation::LandscapeLeft;
}

// Calls the function for each screen but the top one, which gets rotation events through its stack
// and would otherwise get them twice. A stack of A, B and C reaches A and B; a stack of one screen
// reaches none. The loop runs over a copy of the list, so a screen that changes the stack during
// its call does not upset it.
void SplitViewController::forEachScreenBelowTop(const std::shared_ptr<KTNavigationController>& stack,
                                                const std::function<void(platform::ViewController&)>& call) {
  if (!stack) return;
  auto screens = stack->viewControllers();
  if (!screens.empty()) screens.pop_back();
  for (const auto& screen : screens) call(*screen);
}

void SplitViewController::willRotateToInterfaceOrientationDuration(platform::InterfaceOrientation orientation,
                                                                   double duration) {
  ModularViewController::willRotateToInterfaceOrientationDuration(orientation, duration);
  // Just the right stack's covered screens hear of this first step; the two later steps go to both
  // stacks.
  forEachScreenBelowTop(rightNavigationController_, [&](platform::ViewController& screen) {
    screen.willRotateToInterfaceOrientationDuration(orientation, duration);
  });
}

void SplitViewController::willAnimateRotationToInterfaceOrientationDuration(platform::InterfaceOrientation orientation,
                                                                            double duration) {
  ModularViewController::willAnimateRotationToInterfaceOrientationDuration(orientation, duration);
  for (const auto& stack : {rightNavigationController_, leftNavigationController_})
    forEachScreenBelowTop(stack, [&](platform::ViewController& screen) {
      screen.willAnimateRotationToInterfaceOrientationDuration(orientation, duration);
    });
  // The frame is set by hand only while the status bar is hidden. It then leaves 20 points free at
  // the top of a 1024 by 768 screen: 768 - 20 = 748 in landscape and 1024 - 20 = 1004 in portrait.
  if (!platform::Application::sharedApplication().isStatusBarHidden() || !isViewLoaded()) return;
  view()->setFrame(platform::isLandscape(orientation) ? Rect(0, 20, 1024, 748) : Rect(0, 20, 768, 1004));
}

void SplitViewController::didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) {
  ModularViewController::didRotateFromInterfaceOrientation(fromOrientation);
  for (const auto& stack : {rightNavigationController_, leftNavigationController_})
    forEachScreenBelowTop(stack, [&](platform::ViewController& screen) {
      screen.didRotateFromInterfaceOrientation(fromOrientation);
    });
  // The search button has moved with the pane's new width, so an open popover is presented again
  // from its new place. One that was dismissed stays closed.
  if (popOverController_ && popOverController_->isPopoverVisible()) presentSearchPopover();
}

}  // namespace kestroval
