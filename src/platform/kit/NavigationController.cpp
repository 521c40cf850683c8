#include "platform/kit/NavigationController.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/kit/Application.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/NavigationBar.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/Toolbar.h"
#include "platform/kit/TransitionCoordinator.h"
#include "platform/kit/View.h"

namespace platform {

namespace {
class ContainerView : public View {
 public:
  explicit ContainerView(const Rect& frame) : View(frame) {}
  std::weak_ptr<ViewController> controller;
  void layoutSubviews() override {
    if (auto c = controller.lock()) c->viewWillLayoutSubviews();
    View::layoutSubviews();
    if (auto c = controller.lock()) c->viewDidLayoutSubviews();
  }
};

// The bar's background continued under the status bar, as the phone shows a plain navigation bar.
class StatusBarBackdrop : public View {
 public:
  explicit StatusBarBackdrop(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }
  std::weak_ptr<NavigationBar> bar;
  void drawRect(GraphicsContext& context, const Rect&) override {
    if (auto b = bar.lock()) b->drawBackgroundInRect(context, bounds());
  }
};

// The scroll view whose insets a controller's layout under the bars adjusts: its view or the view's
// first subview.
std::shared_ptr<ScrollView> scrollViewToInset(ViewController& c) {
  auto v = c.view();
  if (auto scroll = std::dynamic_pointer_cast<ScrollView>(v)) return scroll;
  if (!v->subviews().empty()) return std::dynamic_pointer_cast<ScrollView>(v->subviews().front());
  return nullptr;
}

// The bar starts below the status bar when this stack's view reaches the top of the screen.
double statusBarOverlap(const View& v) {
  auto& app = Application::sharedApplication();
  if (app.systemMajorVersion() >= 7 && v.window() && v.convertPointToView({0, 0}, nullptr).y <= 0)
    return app.statusBarFrame().size.height;
  return 0;
}
}  // namespace

struct NavigationController::Pending {
  std::shared_ptr<ViewController> from;
  std::shared_ptr<ViewController> to;
  std::vector<std::shared_ptr<ViewController>> removed;
  std::vector<std::shared_ptr<ViewController>> added;
  bool pop = false;
  bool animated = false;
  bool appearance = false;
  bool interactive = false;
  bool cancelled = false;
  std::shared_ptr<TransitionCoordinator> coordinator;
};

std::shared_ptr<NavigationController> NavigationController::create(std::shared_ptr<ViewController> root) {
  auto nav = std::make_shared<NavigationController>();
  if (root) nav->setViewControllers({root}, false);
  return nav;
}

NavigationController::NavigationController() = default;

void NavigationController::loadView() {
  auto v = View::make<ContainerView>(Screen::mainScreen().bounds());
  v->controller = weak_from_this();
  v->setBackgroundColor(Color::whiteColor());
  v->setClipsToBounds(true);
  setView(v);
  auto backdrop = View::make<StatusBarBackdrop>(Rect());
  backdrop->setHidden(true);
  statusBackdrop_ = backdrop;
  v->addSubview(backdrop);
  v->addSubview(navigationBar());
  v->addSubview(toolbar());
  toolbar_->setHidden(toolbarHidden_);
  bar_->setHidden(barHidden_);
  v->addGestureRecognizer(interactivePopGestureRecognizer());
  if (auto top = topViewController()) {
    auto tv = top->view();
    tv->setFrame(contentFrame());
    tv->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    v->insertSubviewAtIndex(tv, 0);
  }
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
  if (!bar_) {
    bar_ = NavigationBar::create(Rect(0, 0, Screen::mainScreen().bounds().size.width, NavigationBar::kHeight));
    setNavigationBar(bar_);
  }
  return bar_;
}

void NavigationController::setNavigationBar(std::shared_ptr<NavigationBar> bar) {
  if (!bar) return;
  if (bar_ && bar_ != bar) {
    bar->setFrame(bar_->frame());
    bar->setHidden(bar_->isHidden());
    if (auto parent = bar_->superview()) {
      parent->insertSubviewAboveSubview(bar, bar_);
      bar_->removeFromSuperview();
    }
    bar_->setBackAction({});
  }
  bar_ = bar;
  std::weak_ptr<ViewController> weak = weak_from_this();
  bar_->setBackAction([weak] {
    if (auto nav = std::static_pointer_cast<NavigationController>(weak.lock())) nav->popViewControllerAnimated(true);
  });
  syncBar();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
  barHidden_ = hidden;
  if (bar_) bar_->setHidden(hidden);
  if (auto v = isViewLoaded() ? view() : nullptr) v->setNeedsLayout();
}

std::shared_ptr<Toolbar> NavigationController::toolbar() {
  if (!toolbar_) {
    toolbar_ = Toolbar::create(Rect(0, 0, Screen::mainScreen().bounds().size.width, Toolbar::kHeight));
    toolbar_->setHidden(toolbarHidden_);
  }
  return toolbar_;
}

void NavigationController::setToolbarHidden(bool hidden, bool) {
  toolbarHidden_ = hidden;
  toolbar()->setHidden(hidden);
  refreshToolbar();
  if (isViewLoaded()) view()->setNeedsLayout();
}

void NavigationController::refreshToolbar() {
  auto top = topViewController();
  toolbar()->setItems(top ? top->toolbarItems() : std::vector<std::shared_ptr<BarButtonItem>>{});
}

void NavigationController::syncBar() {
  if (!bar_) return;
  std::vector<std::shared_ptr<NavigationItem>> items;
  for (const auto& c : stack_) items.push_back(c->navigationItem());
  bar_->setItems(std::move(items));
  if (toolbar_) refreshToolbar();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
  if (auto p = presentedViewController()) return p;
  return topViewController();
}

Rect NavigationController::contentFrame() {
  auto v = view();
  Rect b = v->bounds();
  double barTop = statusBarOverlap(*v);
  double top = barHidden_ ? 0 : barTop + NavigationBar::kHeight;
  double bottom = b.size.height - (toolbarHidden_ ? 0 : Toolbar::kHeight);
  if (auto c = topViewController()) {
    bool throughTop = (c->edgesForExtendedLayout() & RectEdgeMask::Top) &&
                      (!bar_ || bar_->isTranslucent() || c->extendedLayoutIncludesOpaqueBars());
    bool throughBottom = (c->edgesForExtendedLayout() & RectEdgeMask::Bottom) &&
                         (!toolbar_ || toolbar_->isTranslucent() || c->extendedLayoutIncludesOpaqueBars());
    if (throughTop) top = 0;
    if (throughBottom) bottom = b.size.height;
  }
  return Rect(0, top, b.size.width, std::max(0.0, bottom - top));
}

void NavigationController::layoutBars() {
  auto v = view();
  Rect b = v->bounds();
  double barTop = statusBarOverlap(*v);
  bar_->setFrame(Rect(0, barTop, b.size.width, bar_->frame().size.height > 0 ? bar_->frame().size.height
                                                                            : NavigationBar::kHeight));
  if (auto backdrop = std::static_pointer_cast<StatusBarBackdrop>(statusBackdrop_)) {
    backdrop->bar = bar_;
    backdrop->setFrame(Rect(0, 0, b.size.width, barTop));
    backdrop->setHidden(barTop <= 0 || bar_->isHidden());
    backdrop->setNeedsDisplay();
  }
  toolbar()->setFrame(Rect(0, b.size.height - Toolbar::kHeight, b.size.width, Toolbar::kHeight));
}

void NavigationController::viewWillLayoutSubviews() {
  layoutBars();
  if (pending_) return;
  if (auto top = topViewController(); top && top->isViewLoaded()) {
    top->view()->setFrame(contentFrame());
    adjustScrollViewInsets(*top);
  }
}

// Content laid under translucent bars starts below them: the scroll view of the screen is inset by what
// the bars cover, unless the screen turned that off.
void NavigationController::adjustScrollViewInsets(ViewController& c) {
  if (!c.automaticallyAdjustsScrollViewInsets()) return;
  auto scroll = scrollViewToInset(c);
  if (!scroll) return;
  Rect content = c.view()->frame();
  double covered = (barHidden_ ? 0 : statusBarOverlap(*view()) + NavigationBar::kHeight) - content.minY();
  double coveredBelow = content.maxY() - (view()->bounds().size.height - (toolbarHidden_ ? 0 : Toolbar::kHeight));
  EdgeInsets insets = scroll->contentInset();
  insets.top = std::max(0.0, covered);
  insets.bottom = std::max(0.0, coveredBelow);
  if (insets == scroll->contentInset()) return;
  scroll->setContentInset(insets);
  scroll->setScrollIndicatorInsets(insets);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childViewControllersForAppearance() const {
  if (auto top = topViewController()) return {top};
  return {};
}

unsigned NavigationController::supportedInterfaceOrientations() const {
  if (auto d = delegate_.lock())
    if (auto mask = d->navigationControllerSupportedInterfaceOrientations(const_cast<NavigationController&>(*this)))
      return *mask;
  if (auto top = topViewController()) return top->supportedInterfaceOrientations();
  return ViewController::supportedInterfaceOrientations();
}

bool NavigationController::shouldAutorotate() {
  auto top = topViewController();
  return top ? top->shouldAutorotate() : true;
}

StatusBarStyle NavigationController::preferredStatusBarStyle() const {
  auto top = topViewController();
  return top ? top->preferredStatusBarStyle() : ViewController::preferredStatusBarStyle();
}

void NavigationController::pushViewControllerAnimated(const std::shared_ptr<ViewController>& controller,
                                                      bool animated) {
  if (!controller) return;
  if (std::find(stack_.begin(), stack_.end(), controller) != stack_.end() || controller->parentViewController()) {
    KT_LOG("Pushing a controller that is already in a container; ignored");
    return;
  }
  finishPending();
  auto from = topViewController();
  controller->setMovingToParent(true);
  addChildViewController(controller);
  stack_.push_back(controller);
  transition(from, controller, false, animated, {}, {controller});
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
  if (stack_.size() < 2) return nullptr;
  finishPending();
  auto popped = popToViewControllerAnimated(stack_[stack_.size() - 2], animated);
  return popped.empty() ? nullptr : popped.front();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewControllerAnimated(
    const std::shared_ptr<ViewController>& controller, bool animated) {
  auto it = std::find(stack_.begin(), stack_.end(), controller);
  if (it == stack_.end() || controller == topViewController()) return {};
  finishPending();
  auto from = topViewController();
  std::vector<std::shared_ptr<ViewController>> removed(it + 1, stack_.end());
  stack_.erase(it + 1, stack_.end());
  for (const auto& c : removed) {
    c->willMoveToParentViewController(nullptr);
    c->setMovingFromParent(true);
  }
  transition(from, controller, true, animated, removed, {});
  return removed;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
  if (stack_.empty()) return {};
  return popToViewControllerAnimated(stack_.front(), animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                              bool animated) {
  finishPending();
  auto from = topViewController();
  std::vector<std::shared_ptr<ViewController>> removed, added;
  for (const auto& c : stack_)
    if (std::find(controllers.begin(), controllers.end(), c) == controllers.end()) removed.push_back(c);
  std::vector<std::shared_ptr<ViewController>> accepted;
  for (const auto& c : controllers) {
    if (!c || std::find(accepted.begin(), accepted.end(), c) != accepted.end()) continue;
    if (std::find(stack_.begin(), stack_.end(), c) == stack_.end()) {
      if (c->parentViewController()) continue;
      added.push_back(c);
    }
    accepted.push_back(c);
  }
  for (const auto& c : removed) {
    c->willMoveToParentViewController(nullptr);
    c->setMovingFromParent(true);
  }
  for (const auto& c : added) {
    c->setMovingToParent(true);
    addChildViewController(c);
  }
  bool wasInStack = std::find(stack_.begin(), stack_.end(), accepted.empty() ? nullptr : accepted.back()) != stack_.end();
  stack_ = std::move(accepted);
  auto to = topViewController();
  if (to == from) {
    syncBar();
    for (const auto& c : removed) {
      c->setMovingFromParent(false);
      c->removeFromParentViewController();
    }
    for (const auto& c : added) {
      c->setMovingToParent(false);
      c->didMoveToParentViewController(this);
    }
    return;
  }
  transition(from, to, wasInStack, animated, removed, added);
}

void NavigationController::transition(const std::shared_ptr<ViewController>& from,
                                      const std::shared_ptr<ViewController>& to, bool pop, bool animated,
                                      std::vector<std::shared_ptr<ViewController>> removed,
                                      std::vector<std::shared_ptr<ViewController>> added, bool interactive) {
  auto keep = shared_from_this();
  auto p = std::make_shared<Pending>();
  p->from = from;
  p->to = to;
  p->pop = pop;
  p->removed = std::move(removed);
  p->added = std::move(added);
  p->appearance = appearState() == AppearState::Appeared;
  p->animated = animated && p->appearance;
  p->interactive = interactive;
  p->coordinator = TransitionCoordinator::create(p->animated, interactive, kTransitionDuration);
  setTransitionCoordinator(p->coordinator);
  pending_ = p;

  syncBar();
  if (isViewLoaded() && to) {
    auto container = view();
    auto tv = to->view();
    Rect frame = contentFrame();
    tv->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    if (from && from->isViewLoaded() && from->view()->superview() == container) {
      if (pop)
        container->insertSubviewBelowSubview(tv, from->view());
      else
        container->insertSubviewAboveSubview(tv, from->view());
    } else {
      container->insertSubviewAtIndex(tv, 0);
    }
    tv->setFrame(frame);
  }
  if (p->appearance) {
    if (from) from->beginAppearanceTransition(false, p->animated);
    if (to) to->beginAppearanceTransition(true, p->animated);
  } else if (appearState() == AppearState::Appearing) {
    handOverAppearance(from, to);
  }
  if (to)
    if (auto d = delegate()) d->navigationControllerWillShowViewControllerAnimated(*this, *to, p->animated);

  if (!p->animated) {
    finishPending();
    return;
  }
  double width = view()->bounds().size.width;
  auto fromView = from && from->isViewLoaded() ? from->view() : nullptr;
  auto toView = to->view();
  Rect frame = toView->frame();
  toView->setFrame(frame.offsetBy(pop ? -width / 3 : width, 0));
  p->coordinator->start();
  if (interactive) return;
  std::weak_ptr<Pending> weakPending = p;
  std::weak_ptr<ViewController> weakSelf = weak_from_this();
  View::animateWithDuration(
      kTransitionDuration,
      [fromView, toView, frame, width, pop] {
        toView->setFrame(frame);
        if (fromView) fromView->setFrame(fromView->frame().offsetBy(pop ? width : -width / 3, 0));
      },
      [weakPending, weakSelf](bool) {
        auto self = std::static_pointer_cast<NavigationController>(weakSelf.lock());
        if (self && self->pending_ && self->pending_ == weakPending.lock()) self->finishPending();
      });
}

// The stack is itself coming on screen (a modal over it is going away) when its top changes: the new
// top comes on with the stack, and the old one, which was coming back with it, leaves at once.
void NavigationController::handOverAppearance(const std::shared_ptr<ViewController>& from,
                                              const std::shared_ptr<ViewController>& to) {
  if (from == to) return;
  if (from) {
    std::erase(forwarded_, from);
    from->beginAppearanceTransition(false, false);
    from->endAppearanceTransition();
  }
  if (to && std::find(forwarded_.begin(), forwarded_.end(), to) == forwarded_.end()) {
    to->beginAppearanceTransition(true, false);
    forwarded_.push_back(to);
  }
}

void NavigationController::finishPending() {
  auto p = std::move(pending_);
  pending_.reset();
  if (!p) return;
  auto keep = shared_from_this();
  auto shown = p->cancelled ? p->from : p->to;
  auto hidden = p->cancelled ? p->to : p->from;
  if (hidden && hidden->isViewLoaded() && hidden != topViewController()) hidden->view()->removeFromSuperview();
  if (shown && shown->isViewLoaded() && isViewLoaded()) shown->view()->setFrame(contentFrame());
  if (p->appearance) {
    if (p->from) p->from->endAppearanceTransition();
    if (p->to) p->to->endAppearanceTransition();
  }
  for (const auto& c : p->removed) {
    c->setMovingFromParent(false);
    c->removeFromParentViewController();
  }
  for (const auto& c : p->added) {
    c->setMovingToParent(false);
    c->didMoveToParentViewController(this);
  }
  p->coordinator->complete(p->cancelled);
  if (shown)
    if (auto d = delegate()) d->navigationControllerDidShowViewControllerAnimated(*this, *shown, p->animated);
}

bool NavigationController::beginInteractivePop() {
  if (stack_.size() < 2 || pending_ || appearState() != AppearState::Appeared) return false;
  auto from = topViewController();
  auto to = stack_[stack_.size() - 2];
  stack_.pop_back();
  from->willMoveToParentViewController(nullptr);
  from->setMovingFromParent(true);
  transition(from, to, true, true, {from}, {}, true);
  return true;
}

std::shared_ptr<ScreenEdgePanGestureRecognizer> NavigationController::interactivePopGestureRecognizer() {
  if (!popGesture_) {
    std::weak_ptr<ViewController> weak = weak_from_this();
    popGesture_ = ScreenEdgePanGestureRecognizer::create([weak](GestureRecognizer& g) {
      if (auto nav = std::static_pointer_cast<NavigationController>(weak.lock()))
        nav->followPopGesture(static_cast<ScreenEdgePanGestureRecognizer&>(g));
    });
    popGesture_->setEdges(RectEdge::Left);
  }
  return popGesture_;
}

void NavigationController::followPopGesture(ScreenEdgePanGestureRecognizer& pan) {
  auto keep = shared_from_this();
  auto v = view();
  double width = std::max(1.0, v->bounds().size.width);
  switch (pan.state()) {
    case GestureRecognizerState::Began:
      followingPop_ = beginInteractivePop();
      if (followingPop_) updateInteractivePop(pan.translationInView(v.get()).x / width);
      break;
    case GestureRecognizerState::Changed:
      if (followingPop_) updateInteractivePop(pan.translationInView(v.get()).x / width);
      break;
    case GestureRecognizerState::Ended:
      if (followingPop_) {
        followingPop_ = false;
        double fraction = pan.translationInView(v.get()).x / width;
        bool finish = fraction > kPopFinishFraction || pan.velocityInView(v.get()).x > kPopFinishVelocity;
        finishInteractivePop(!finish);
      }
      break;
    case GestureRecognizerState::Cancelled:
    case GestureRecognizerState::Failed:
      if (followingPop_) {
        followingPop_ = false;
        finishInteractivePop(true);
      }
      break;
    default:
      break;
  }
}

void NavigationController::updateInteractivePop(double fraction) {
  if (!pending_ || !pending_->interactive) return;
  fraction = std::clamp(fraction, 0.0, 1.0);
  double width = view()->bounds().size.width;
  Rect frame = contentFrame();
  if (pending_->from->isViewLoaded()) pending_->from->view()->setFrame(frame.offsetBy(width * fraction, 0));
  if (pending_->to->isViewLoaded()) pending_->to->view()->setFrame(frame.offsetBy(-width / 3 * (1 - fraction), 0));
}

void NavigationController::finishInteractivePop(bool cancelled) {
  auto p = pending_;
  if (!p || !p->interactive) return;
  p->coordinator->endInteraction(cancelled);
  if (cancelled) {
    // The stack goes back as it was; the controllers hear the reverse of what they were told.
    p->cancelled = true;
    stack_.push_back(p->from);
    p->removed.clear();
    p->from->setMovingFromParent(false);
    p->from->beginAppearanceTransition(true, true);
    p->to->beginAppearanceTransition(false, true);
    syncBar();
  }
  std::weak_ptr<Pending> weakPending = p;
  std::weak_ptr<ViewController> weakSelf = weak_from_this();
  View::animateWithDuration(kTransitionDuration * 0.5, [] {}, [weakPending, weakSelf](bool) {
    auto self = std::static_pointer_cast<NavigationController>(weakSelf.lock());
    if (self && self->pending_ && self->pending_ == weakPending.lock()) self->finishPending();
  });
}

}  // namespace platform
