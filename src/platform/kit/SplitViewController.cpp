#include "platform/kit/SplitViewController.h"

#include "platform/kit/BarButtonItem.h"
#include "platform/kit/PopoverController.h"
#include "platform/kit/Screen.h"
#include "platform/kit/View.h"

namespace platform {

namespace {
class SplitView : public View {
 public:
  explicit SplitView(const Rect& frame) : View(frame) {}
  std::weak_ptr<ViewController> controller;
  void layoutSubviews() override {
    if (auto c = controller.lock()) c->viewWillLayoutSubviews();
    View::layoutSubviews();
  }
};
}  // namespace

std::shared_ptr<SplitViewController> SplitViewController::create() { return std::make_shared<SplitViewController>(); }

SplitViewController::SplitViewController() = default;

void SplitViewController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers) {
  bool visible = appearState() == AppearState::Appeared;
  for (const auto& c : controllers_) {
    if (std::find(controllers.begin(), controllers.end(), c) != controllers.end()) continue;
    c->willMoveToParentViewController(nullptr);
    if (visible) c->beginAppearanceTransition(false, false);
    if (c->isViewLoaded()) c->view()->removeFromSuperview();
    if (visible) c->endAppearanceTransition();
    c->removeFromParentViewController();
  }
  auto old = controllers_;
  controllers_ = std::move(controllers);
  if (controllers_.size() > 2) controllers_.resize(2);
  for (const auto& c : controllers_) {
    if (std::find(old.begin(), old.end(), c) != old.end()) continue;
    addChildViewController(c);
    if (isViewLoaded()) {
      if (visible) c->beginAppearanceTransition(true, false);
      view()->addSubview(c->view());
      if (visible) c->endAppearanceTransition();
    }
    c->didMoveToParentViewController(this);
  }
  decided_ = false;
  if (isViewLoaded()) view()->setNeedsLayout();
}

void SplitViewController::setDelegate(std::weak_ptr<SplitViewControllerDelegate> delegate) {
  delegate_ = std::move(delegate);
  decided_ = false;
  if (isViewLoaded()) view()->setNeedsLayout();
}

void SplitViewController::loadView() {
  auto v = View::make<SplitView>(Screen::mainScreen().bounds());
  v->controller = weak_from_this();
  v->setBackgroundColor(Color::blackColor());
  setView(v);
  // Decided before anything shows, so that a master hidden from the start never hears that it appears.
  updateMasterVisibility(interfaceOrientation());
  for (size_t i = 0; i < controllers_.size(); ++i)
    if (i > 0 || masterShown_ || controllers_.size() == 1) v->addSubview(controllers_[i]->view());
}

void SplitViewController::updateMasterVisibility(InterfaceOrientation orientation) {
  if (controllers_.size() < 2) return;
  auto master = controllers_[0];
  bool hide = true;
  if (Screen::mainScreen().idiom() == UserInterfaceIdiom::Pad) {
    if (auto d = delegate())
      hide = d->splitViewControllerShouldHideViewControllerInOrientation(*this, *master, orientation);
    else
      hide = !isLandscape(orientation);
  }
  bool show = !hide;
  if (decided_ && show == masterShown_) return;
  decided_ = true;
  masterShown_ = show;
  if (!barItem_) barItem_ = BarButtonItem::createWithTitle(master->title().empty() ? "Menu" : master->title());
  if (!popover_) popover_ = PopoverController::create(master);
  auto d = delegate();
  bool onScreen = appearState() == AppearState::Appeared;
  if (hide) {
    if (master->isViewLoaded() && isViewLoaded() && master->view()->superview() == view()) {
      if (onScreen) master->beginAppearanceTransition(false, false);
      master->view()->removeFromSuperview();
      if (onScreen) master->endAppearanceTransition();
    }
    std::weak_ptr<PopoverController> weakPopover = popover_;
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    barItem_->setAction([weakPopover, weakSelf](BarButtonItem& item) {
      auto p = weakPopover.lock();
      auto self = std::static_pointer_cast<SplitViewController>(weakSelf.lock());
      if (!p || !self) return;
      if (p->isPopoverVisible()) {
        p->dismissPopoverAnimated(true);
        return;
      }
      if (self->controllers_.empty()) return;
      p->setContentViewController(self->controllers_[0]);
      p->presentPopoverFromBarButtonItemPermittedArrowDirectionsAnimated(item.shared_from_this(),
                                                                         PopoverArrowDirection::Any, true);
    });
    if (d) d->splitViewControllerWillHideViewControllerWithBarButtonItemForPopoverController(*this, *master, *barItem_, *popover_);
  } else {
    if (popover_->isPopoverVisible()) popover_->dismissPopoverAnimated(false);
    if (isViewLoaded() && master->view()->superview() != view()) {
      if (onScreen) master->beginAppearanceTransition(true, false);
      view()->addSubview(master->view());
      if (onScreen) master->endAppearanceTransition();
    }
    if (d) d->splitViewControllerWillShowViewControllerInvalidatingBarButtonItem(*this, *master, *barItem_);
  }
}

void SplitViewController::viewWillLayoutSubviews() {
  updateMasterVisibility(interfaceOrientation());
  Rect b = view()->bounds();
  if (controllers_.size() == 1) {
    controllers_[0]->view()->setFrame(b);
    return;
  }
  if (controllers_.size() < 2) return;
  auto master = controllers_[0], detail = controllers_[1];
  if (masterShown_) {
    master->view()->setFrame(Rect(0, 0, kMasterWidth, b.size.height));
    detail->view()->setFrame(Rect(kMasterWidth + kDividerWidth, 0, b.size.width - kMasterWidth - kDividerWidth,
                                  b.size.height));
  } else {
    detail->view()->setFrame(b);
  }
}

std::vector<std::shared_ptr<ViewController>> SplitViewController::childViewControllersForAppearance() const {
  std::vector<std::shared_ptr<ViewController>> shown;
  for (size_t i = 0; i < controllers_.size(); ++i)
    if (i > 0 || masterShown_ || controllers_.size() == 1) shown.push_back(controllers_[i]);
  return shown;
}

void SplitViewController::willRotateToInterfaceOrientationDuration(InterfaceOrientation orientation, double) {
  updateMasterVisibility(orientation);
  if (isViewLoaded()) view()->setNeedsLayout();
}

}  // namespace platform
