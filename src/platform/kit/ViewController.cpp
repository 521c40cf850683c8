#include "platform/kit/ViewController.h"

#include <map>

#include "platform/foundation/Log.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/Screen.h"
#include "platform/kit/SplitViewController.h"
#include "platform/kit/TransitionCoordinator.h"
#include "platform/kit/View.h"
#include "platform/kit/Window.h"

namespace platform {

namespace {

// The view loadView() makes: it lets its controller hear its layout passes.
class ControllerView : public View {
 public:
  explicit ControllerView(const Rect& frame) : View(frame) {}
  std::weak_ptr<ViewController> controller;
  void layoutSubviews() override {
    auto c = controller.lock();
    if (c) c->viewWillLayoutSubviews();
    View::layoutSubviews();
    if (c) c->viewDidLayoutSubviews();
  }
};

bool presenterLeavesScreen(ModalPresentationStyle style) {
  switch (style) {
    case ModalPresentationStyle::FullScreen:
    case ModalPresentationStyle::CurrentContext: return true;
    case ModalPresentationStyle::FormSheet:
    case ModalPresentationStyle::PageSheet:
      return Screen::mainScreen().idiom() == UserInterfaceIdiom::Phone;
    case ModalPresentationStyle::OverFullScreen:
    case ModalPresentationStyle::OverCurrentContext: return false;
  }
  return true;
}

constexpr double kSheetDimmingAlpha = 0.4;

// The shade behind each sheet on screen, by the sheet's controller.
std::map<const ViewController*, std::shared_ptr<View>>& sheetShades() {
  static std::map<const ViewController*, std::shared_ptr<View>> shades;
  return shades;
}

// On a tablet a form or page sheet leaves the screen behind it in view, shaded.
bool sheetOverDimmedScreen(ModalPresentationStyle style) {
  return (style == ModalPresentationStyle::FormSheet || style == ModalPresentationStyle::PageSheet) &&
         Screen::mainScreen().idiom() == UserInterfaceIdiom::Pad;
}

bool usesContext(ModalPresentationStyle style) {
  return style == ModalPresentationStyle::CurrentContext || style == ModalPresentationStyle::OverCurrentContext;
}

unsigned transitionOptions(ModalTransitionStyle style, bool presenting) {
  switch (style) {
    case ModalTransitionStyle::FlipHorizontal:
      return presenting ? AnimationOptions::TransitionFlipFromRight : AnimationOptions::TransitionFlipFromLeft;
    case ModalTransitionStyle::PartialCurl:
      return presenting ? AnimationOptions::TransitionCurlUp : AnimationOptions::TransitionCurlDown;
    default: return AnimationOptions::TransitionNone;
  }
}

}  // namespace

ViewController::ViewController() = default;

ViewController::~ViewController() {
  if (view_) view_->setNextResponderOverride({});
}

std::shared_ptr<View> ViewController::view() {
  if (!view_) {
    loadView();
    if (!view_) setView(View::create(Screen::mainScreen().bounds()));
    viewDidLoad();
  }
  return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
  if (view_) view_->setNextResponderOverride({});
  view_ = std::move(view);
  if (view_) view_->setNextResponderOverride(weak_from_this());
}

void ViewController::loadView() {
  auto v = View::make<ControllerView>(Screen::mainScreen().bounds());
  v->controller = weak_from_this();
  v->setBackgroundColor(Color::whiteColor());
  setView(v);
}

Responder* ViewController::nextResponder() const {
  if (view_) {
    if (auto s = view_->superview()) return s.get();
  }
  if (auto p = parent_.lock()) return p.get();
  return nullptr;
}

void ViewController::viewWillAppear(bool) {}
void ViewController::viewDidAppear(bool) {}
void ViewController::viewWillDisappear(bool) {}
void ViewController::viewDidDisappear(bool) {}

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
  auto keep = shared_from_this();
  if (isAppearing) {
    if (appearState_ == AppearState::Appearing || appearState_ == AppearState::Appeared) return;
    view();
    appearState_ = AppearState::Appearing;
  } else {
    if (appearState_ == AppearState::Disappearing || appearState_ == AppearState::Disappeared) return;
    appearState_ = AppearState::Disappearing;
  }
  appearAnimated_ = animated;
  if (isAppearing)
    viewWillAppear(animated);
  else
    viewWillDisappear(animated);
  forwarded_ = childViewControllersForAppearance();
  for (const auto& child : forwarded_) child->beginAppearanceTransition(isAppearing, animated);
}

void ViewController::endAppearanceTransition() {
  auto keep = shared_from_this();
  if (appearState_ == AppearState::Appearing) {
    appearState_ = AppearState::Appeared;
    viewDidAppear(appearAnimated_);
  } else if (appearState_ == AppearState::Disappearing) {
    appearState_ = AppearState::Disappeared;
    viewDidDisappear(appearAnimated_);
  } else {
    return;
  }
  auto children = std::move(forwarded_);
  forwarded_.clear();
  for (const auto& child : children) child->endAppearanceTransition();
}

void ViewController::setTitle(const std::string& title) {
  title_ = title;
  navigationItem()->setTitle(title);
}

std::shared_ptr<NavigationItem> ViewController::navigationItem() {
  if (!navigationItem_) navigationItem_ = NavigationItem::create(title_);
  return navigationItem_;
}

void ViewController::setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
  toolbarItems_ = std::move(items);
  if (auto nav = navigationController(); nav && nav->topViewController().get() == this) nav->refreshToolbar();
}

void ViewController::setEditing(bool editing, bool) {
  editing_ = editing;
  if (editButton_) editButton_->setTitle(editing ? "Done" : "Edit");
}

std::shared_ptr<BarButtonItem> ViewController::editButtonItem() {
  if (!editButton_) {
    editButton_ = BarButtonItem::createWithTitle(editing_ ? "Done" : "Edit");
    editButton_->setTargetAction(weak_from_this(), [weak = weak_from_this()](BarButtonItem&) {
      if (auto self = weak.lock()) self->setEditing(!self->isEditing(), true);
    });
  }
  return editButton_;
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
  if (!child || child.get() == this) return;
  if (child->parent_.lock().get() == this) return;
  if (child->parent_.lock()) child->removeFromParentViewController();
  child->willMoveToParentViewController(this);
  child->parent_ = weak_from_this();
  children_.push_back(child);
}

void ViewController::removeFromParentViewController() {
  auto parent = parent_.lock();
  if (!parent) return;
  auto keep = shared_from_this();
  auto& list = parent->children_;
  list.erase(std::remove(list.begin(), list.end(), keep), list.end());
  parent_.reset();
  didMoveToParentViewController(nullptr);
}

void ViewController::willMoveToParentViewController(ViewController*) {}
void ViewController::didMoveToParentViewController(ViewController*) {}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
  for (auto p = parent_.lock(); p; p = p->parent_.lock())
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
  return nullptr;
}

std::shared_ptr<SplitViewController> ViewController::splitViewController() const {
  for (auto p = parent_.lock(); p; p = p->parent_.lock())
    if (auto split = std::dynamic_pointer_cast<SplitViewController>(p)) return split;
  return nullptr;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
  for (const ViewController* c = this; c; c = c->parent_.lock().get())
    if (auto p = c->presenting_.lock()) return p;
  return nullptr;
}

std::shared_ptr<ViewController> ViewController::presentationContextFor(ModalPresentationStyle style) {
  auto ctx = shared_from_this();
  if (usesContext(style)) {
    for (auto c = ctx; c; c = c->parent_.lock())
      if (c->definesContext_) return c;
  }
  while (auto p = ctx->parent_.lock()) ctx = p;
  return ctx;
}

Rect ViewController::frameForPresentation(ModalPresentationStyle style, const Rect& windowBounds,
                                          const Rect& contextFrame) {
  bool tablet = Screen::mainScreen().idiom() == UserInterfaceIdiom::Pad;
  switch (style) {
    case ModalPresentationStyle::FormSheet:
      if (tablet) {
        Size s{540, 620};
        return Rect((windowBounds.size.width - s.width) / 2, (windowBounds.size.height - s.height) / 2, s.width,
                    s.height);
      }
      return windowBounds;
    case ModalPresentationStyle::PageSheet:
      if (tablet) {
        double w = std::min(768.0, windowBounds.size.width);
        return Rect((windowBounds.size.width - w) / 2, 0, w, windowBounds.size.height);
      }
      return windowBounds;
    case ModalPresentationStyle::CurrentContext:
    case ModalPresentationStyle::OverCurrentContext: return contextFrame;
    default: return windowBounds;
  }
}

void ViewController::presentViewControllerAnimatedCompletion(const std::shared_ptr<ViewController>& controller,
                                                             bool animated, std::function<void()> completion) {
  if (!controller) return;
  auto style = controller->modalPresentationStyle();
  auto ctx = presentationContextFor(style);
  if (ctx->presented_ || presented_) {
    KT_LOG("Attempt to present a controller while another is presented; ignored");
    return;
  }
  if (controller->presenting_.lock() || controller->parent_.lock()) {
    KT_LOG("Attempt to present a controller that is already shown; ignored");
    return;
  }
  ctx->presented_ = controller;
  controller->presenting_ = ctx;
  auto window = ctx->isViewLoaded() ? ctx->view_->window() : nullptr;
  bool leaves = presenterLeavesScreen(style);
  controller->presenterHidden_ = false;
  if (!window) {
    if (completion) completion();
    return;
  }
  auto view = controller->view();
  Rect contextFrame = ctx->view_->convertRectToView(ctx->view_->bounds(), nullptr);
  Rect frame = frameForPresentation(style, window->bounds(), contextFrame);
  view->setFrame(frame);
  if (sheetOverDimmedScreen(style)) {
    // A sheet lies over the screen it came from: that screen is shaded and takes no touches, and the
    // sheet is lifted from it by a shadow.
    auto dim = View::create(window->bounds());
    dim->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    dim->setBackgroundColor(Color::colorWithWhite(0, kSheetDimmingAlpha));
    window->addSubview(dim);
    sheetShades()[controller.get()] = dim;
    view->layer().setShadowColor(Color::blackColor());
    view->layer().setShadowOpacity(0.35);
    view->layer().setShadowRadius(12);
    view->layer().setShadowOffset(Size(0, 4));
    if (animated) {
      dim->setAlpha(0);
      View::animateWithDuration(kModalTransitionDuration, [dim] { dim->setAlpha(1); });
    }
  }
  window->addSubview(view);
  controller->beingPresented_ = true;
  if (leaves) ctx->beginAppearanceTransition(false, animated);
  controller->beginAppearanceTransition(true, animated);

  std::weak_ptr<ViewController> weakCtx = ctx;
  auto finish = [weakCtx, controller, leaves, completion](bool) {
    controller->endAppearanceTransition();
    if (auto c = weakCtx.lock(); c && leaves) {
      c->endAppearanceTransition();
      // A dismissal begun while the presentation ran shows the presenter again: it stays shown.
      if (c->view_ && c->presented_ == controller && !controller->beingDismissed_) {
        c->view_->setHidden(true);
        controller->presenterHidden_ = true;
      }
    }
    controller->beingPresented_ = false;
    if (completion) completion();
  };
  if (!animated) {
    finish(true);
    return;
  }
  auto transition = controller->modalTransitionStyle();
  if (transition == ModalTransitionStyle::CrossDissolve) {
    view->setAlpha(0);
    View::animateWithDuration(kModalTransitionDuration, [view] { view->setAlpha(1); }, finish);
  } else if (unsigned options = transitionOptions(transition, true)) {
    View::transitionWithViewDurationOptionsAnimationsCompletion(window, kModalTransitionDuration, options, {}, finish);
  } else {
    view->setFrame(frame.offsetBy(0, window->bounds().size.height));
    View::animateWithDuration(kModalTransitionDuration, [view, frame] { view->setFrame(frame); }, finish);
  }
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
  for (const ViewController* c = this; c; c = c->parent_.lock().get())
    if (c->presented_) return c->presented_;
  return nullptr;
}

void ViewController::dismissViewControllerAnimatedCompletion(bool animated, std::function<void()> completion) {
  for (auto c = shared_from_this(); c; c = c->parent_.lock()) {
    if (c->presented_) {
      c->dismissPresented(animated, std::move(completion));
      return;
    }
  }
  if (auto presenter = presentingViewController()) presenter->dismissPresented(animated, std::move(completion));
}

void ViewController::dismissPresented(bool animated, std::function<void()> completion) {
  auto controller = presented_;
  if (!controller) return;
  auto keep = shared_from_this();
  if (controller->presented_) controller->dismissPresented(false, {});
  bool returns = controller->presenterHidden_ ||
                 (controller->beingPresented_ && presenterLeavesScreen(controller->modalPresentationStyle()));
  auto view = controller->isViewLoaded() ? controller->view_ : nullptr;
  bool onScreen = view && view->window();
  controller->beingDismissed_ = true;
  if (onScreen) {
    controller->beginAppearanceTransition(false, animated);
    if (returns) {
      if (view_) view_->setHidden(false);
      beginAppearanceTransition(true, animated);
    }
  }
  auto finish = [keep, controller, view, returns, onScreen, completion](bool) {
    if (view) view->removeFromSuperview();
    if (auto shade = sheetShades().find(controller.get()); shade != sheetShades().end()) {
      shade->second->removeFromSuperview();
      sheetShades().erase(shade);
    }
    if (keep->presented_ == controller) keep->presented_.reset();
    controller->presenting_.reset();
    controller->presenterHidden_ = false;
    if (onScreen) {
      if (returns) keep->endAppearanceTransition();
      controller->endAppearanceTransition();
    }
    controller->beingDismissed_ = false;
    if (completion) completion();
  };
  if (!animated || !onScreen) {
    finish(true);
    return;
  }
  auto transition = controller->modalTransitionStyle();
  auto window = view->window();
  if (transition == ModalTransitionStyle::CrossDissolve) {
    View::animateWithDuration(kModalTransitionDuration, [view] { view->setAlpha(0); }, finish);
  } else if (unsigned options = transitionOptions(transition, false)) {
    View::transitionWithViewDurationOptionsAnimationsCompletion(window, kModalTransitionDuration, options, {}, finish);
  } else {
    Rect to = view->frame().offsetBy(0, window->bounds().size.height);
    View::animateWithDuration(kModalTransitionDuration, [view, to] { view->setFrame(to); }, finish);
  }
}

unsigned ViewController::supportedInterfaceOrientations() const {
  return Screen::mainScreen().idiom() == UserInterfaceIdiom::Pad ? InterfaceOrientationMask::All
                                                                 : InterfaceOrientationMask::AllButUpsideDown;
}

bool ViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) {
  return (supportedInterfaceOrientations() & maskForOrientation(orientation)) != 0;
}

InterfaceOrientation ViewController::preferredInterfaceOrientationForPresentation() const {
  return InterfaceOrientation::Portrait;
}

InterfaceOrientation ViewController::interfaceOrientation() const {
  return Application::sharedApplication().statusBarOrientation();
}

void ViewController::willRotateToInterfaceOrientationDuration(InterfaceOrientation, double) {}
void ViewController::willAnimateRotationToInterfaceOrientationDuration(InterfaceOrientation, double) {}
void ViewController::didRotateFromInterfaceOrientation(InterfaceOrientation) {}
void ViewController::viewWillTransitionToSizeWithTransitionCoordinator(Size,
                                                                       const std::shared_ptr<TransitionCoordinator>&) {}

std::shared_ptr<TransitionCoordinator> ViewController::transitionCoordinator() const {
  for (const ViewController* c = this; c; c = c->parent_.lock().get())
    if (c->coordinator_ && !c->coordinator_->isComplete()) return c->coordinator_;
  return nullptr;
}

void ViewController::forwardRotation(const std::function<void(ViewController&)>& call) {
  auto keep = shared_from_this();
  call(*this);
  for (const auto& child : childViewControllersForAppearance()) child->forwardRotation(call);
  if (presented_) presented_->forwardRotation(call);
}

void ViewController::forwardTurn(InterfaceOrientation orientation, double duration, Size size,
                                 const std::shared_ptr<TransitionCoordinator>& coordinator, bool hearsSize) {
  auto keep = shared_from_this();
  willAnimateRotationToInterfaceOrientationDuration(orientation, duration);
  if (hearsSize) viewWillTransitionToSizeWithTransitionCoordinator(size, coordinator);
  for (const auto& child : childViewControllersForAppearance())
    child->forwardTurn(orientation, duration, size, coordinator, hearsSize);
  if (auto p = presented_) {
    bool keepsSize = p->modalPresentationStyle() == ModalPresentationStyle::FormSheet &&
                     Screen::mainScreen().idiom() == UserInterfaceIdiom::Pad;
    p->forwardTurn(orientation, duration, p->view_ ? p->view_->frame().size : size, coordinator, !keepsSize);
  }
}

void ViewController::reframePresentedView() {
  if (!presented_ || !presented_->view_ || !view_) return;
  auto window = view_->window();
  if (!window) return;
  auto style = presented_->modalPresentationStyle();
  Rect bounds = window->bounds();
  if (style == ModalPresentationStyle::FormSheet && Screen::mainScreen().idiom() == UserInterfaceIdiom::Pad) {
    // A tablet's form sheet keeps whatever size it was given and is centred again.
    Size s = presented_->view_->frame().size;
    presented_->view_->setFrame(
        Rect((bounds.size.width - s.width) / 2, (bounds.size.height - s.height) / 2, s.width, s.height));
    return;
  }
  Rect contextFrame = view_->convertRectToView(view_->bounds(), nullptr);
  presented_->view_->setFrame(frameForPresentation(style, bounds, contextFrame));
}

bool ViewController::rotateWindowToInterfaceOrientation(Window& window, InterfaceOrientation orientation,
                                                       double duration) {
  auto root = window.rootViewController();
  if (!root) return false;
  auto decider = root;
  while (decider->presented_ && presenterLeavesScreen(decider->presented_->modalPresentationStyle()))
    decider = decider->presented_;
  auto& app = Application::sharedApplication();
  auto from = app.statusBarOrientation();
  if (from == orientation) return false;
  if (!decider->shouldAutorotate() || !decider->shouldAutorotateToInterfaceOrientation(orientation)) return false;

  root->forwardRotation([&](ViewController& c) { c.willRotateToInterfaceOrientationDuration(orientation, duration); });
  app.setStatusBarOrientation(orientation);
  Rect b = window.bounds();
  if (isLandscape(from) != isLandscape(orientation)) {
    Rect f = window.frame();
    window.setFrame(Rect(f.origin.x, f.origin.y, b.size.height, b.size.width));
  }
  Size size = window.bounds().size;
  window.layoutIfNeeded();
  root->forwardRotation([](ViewController& c) { c.reframePresentedView(); });
  auto coordinator = TransitionCoordinator::create(duration > 0, false, duration);
  root->forwardTurn(orientation, duration, size, coordinator, true);
  coordinator->start();
  window.layoutIfNeeded();
  View::animateWithDuration(duration, [] {}, [root, from, coordinator](bool) {
    root->forwardRotation([&](ViewController& c) { c.didRotateFromInterfaceOrientation(from); });
    coordinator->complete(false);
  });
  return true;
}

void ViewController::setNeedsStatusBarAppearanceUpdate() {
  Application::sharedApplication().setStatusBarStyle(preferredStatusBarStyle());
}

}  // namespace platform
