#include "ui/GenericOverlay.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/foundation/Log.h"
#include "platform/kit/InterfaceRegistry.h"
#include "platform/kit/Application.h"
#include "platform/kit/Screen.h"
#include "ui/GenericOverlayCell.h"
#include "ui/KTControlAdditions.h"
#include "ui/KTListInterfaces.h"
#include "ui/internal/KTTextMeasure.h"

namespace kestroval {

using platform::Point;
using platform::Rect;
using platform::Size;
using platform::View;
namespace AnimationOptions = platform::AnimationOptions;

std::shared_ptr<GenericOverlay> GenericOverlay::createWithFrameAndDescription(const Rect& frame,
                                                                              const std::string& description) {
  return View::make<GenericOverlay>(frame, 0.0, description);
}

std::shared_ptr<GenericOverlay> GenericOverlay::createWithFrameOverlayWidthAndDescription(
    const Rect& frame, double overlayWidth, const std::string& description) {
  return View::make<GenericOverlay>(frame, overlayWidth, description);
}

GenericOverlay::GenericOverlay(const Rect& frame, double overlayWidth, std::string description)
    : OverlayView(frame), description_(std::move(description)), overlayWidth_(overlayWidth) {}

GenericOverlay::~GenericOverlay() {
  if (gestureRecognizer_) {
    gestureRecognizer_->setDelegate({});
    gestureRecognizer_->removeAllActions();
  }
}

void GenericOverlay::addItem(const platform::Value& item) { items_.push_back(item); }

void GenericOverlay::setLeftActionTitle(const std::string& title) {
  leftActionTitle_ = title;
  if (auto b = leftActionButton()) b->setTitleForState(title, platform::ControlState::Normal);
}

void GenericOverlay::setRightActionTitle(const std::string& title) {
  rightActionTitle_ = title;
  if (auto b = rightActionButton()) b->setTitleForState(title, platform::ControlState::Normal);
}

void GenericOverlay::loadView() {
  if (loaded_) return;
  loaded_ = true;
  registerListInterfaces();
  auto loaded = platform::InterfaceRegistry::shared().loadInterfaceNamed("GenericOverlay");
  if (!loaded || !loaded->firstObject()) return;
  content_ = loaded->firstObject();
  header_ = loaded->outlets["headerView"];
  descriptionLabel_ = loaded->outlet<platform::Label>("descriptionLabel");
  tableView_ = loaded->outlet<platform::TableView>("tableView");
  actionsContainer_ = loaded->outlets["actionsContainer"];
  leftActionButton_ = loaded->outlet<platform::Button>("leftActionButton");
  rightActionButton_ = loaded->outlet<platform::Button>("rightActionButton");
  auto header = headerView();
  auto actions = actionsContainer();
  if (!header || !descriptionLabel_ || !tableView_ || !actions) return;
  setLeftActionTitle(leftActionTitle_);
  setRightActionTitle(rightActionTitle_);
  std::weak_ptr<View> weak = shared_from_this();
  auto on = [weak](void (GenericOverlay::*op)()) {
    return [weak, op](platform::Control&) {
      if (auto self = std::static_pointer_cast<GenericOverlay>(weak.lock())) ((*self).*op)();
    };
  };
  if (auto b = leftActionButton())
    b->addTargetActionForControlEvents(on(&GenericOverlay::leftButtonPressed), platform::ControlEvents::TouchUpInside);
  if (auto b = rightActionButton())
    b->addTargetActionForControlEvents(on(&GenericOverlay::rightButtonPressed), platform::ControlEvents::TouchUpInside);
  auto self = std::static_pointer_cast<GenericOverlay>(shared_from_this());
  tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));

  if (overlayWidth_ <= 0) overlayWidth_ = content_->frame().size.width;
  content_->setFrame(Rect(0, 0, overlayWidth_, content_->frame().size.height));

  bool phone = platform::Screen::mainScreen().idiom() == platform::UserInterfaceIdiom::Phone;
  int visibleRows = std::min<int>(phone ? kPhoneRowLimit : kTabletRowLimit, int(items_.size()));
  double listHeight = visibleRows * kRowHeight;

  descriptionLabel_->setNumberOfLines(0);
  descriptionLabel_->setFont(dynamicallySizedByLabelTextWithFontNameMaxFontSizeMinFontSize(
      *descriptionLabel_, description_, "Helvetica", 16, 11));
  Rect headerFrame = header->frame(), labelFrame = descriptionLabel_->frame();
  double hMargin = headerFrame.size.width - labelFrame.size.width;
  double vMargin = headerFrame.size.height - labelFrame.size.height;
  Size box{overlayWidth_ - hMargin, bounds().size.height - tableView_->frame().size.height - vMargin};
  Size text = internal::measureInBox(description_, descriptionLabel_->font(), box);
  labelFrame.size.height = text.height;
  descriptionLabel_->setFrame(labelFrame);
  descriptionLabel_->setText(description_);
  header->setFrame(Rect(0, 0, headerFrame.size.width, labelFrame.size.height + vMargin));

  double headerBottom = header->frame().minY() + header->frame().size.height;
  double contentHeight = std::trunc(headerBottom + listHeight);
  if (showsActions_) contentHeight = std::trunc(contentHeight + actions->frame().size.height - 2);

  createContentContainterViewWithSize({content_->frame().size.width + 20, contentHeight + 20});
  content_->setClipsToBounds(true);
  content_->setFrame(Rect(0, 0, container()->bounds().size.width, container()->bounds().size.height));
  container()->addSubview(content_);

  Rect list = tableView_->frame();
  tableView_->setFrame(Rect(list.minX(), std::trunc(headerBottom), list.size.width, listHeight));
  tableView_->setClipsToBounds(true);
  tableView_->reloadData();
  actions->setHidden(!showsActions_);
  if (showsActions_) {
    Rect a = actions->frame();
    actions->setFrame(Rect(a.minX(), std::trunc(headerBottom + listHeight) - 2, a.size.width, a.size.height));
  }

  gestureRecognizer_ = platform::PanGestureRecognizer::create([weak](platform::GestureRecognizer& g) {
    if (auto s = std::static_pointer_cast<GenericOverlay>(weak.lock()))
      s->shouldPanView(static_cast<platform::PanGestureRecognizer&>(g));
  });
  gestureRecognizer_->setMinimumNumberOfTouches(1);
  gestureRecognizer_->setDelegate(std::static_pointer_cast<platform::GestureRecognizerDelegate>(self));
  header->addGestureRecognizer(gestureRecognizer_);
}

void GenericOverlay::show() {
  loadView();
  OverlayView::show();
}

std::shared_ptr<platform::TableViewCell> GenericOverlay::tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                                        const platform::IndexPath& ip) {
  auto cell = std::dynamic_pointer_cast<GenericOverlayCell>(
      table.dequeueReusableCellWithIdentifier(GenericOverlayCell::kReuseIdentifier));
  if (!cell) {
    registerListInterfaces();
    auto loaded = platform::InterfaceRegistry::shared().loadInterfaceNamed(GenericOverlayCell::kReuseIdentifier);
    if (loaded) cell = std::dynamic_pointer_cast<GenericOverlayCell>(loaded->firstObject());
    if (!cell) cell = GenericOverlayCell::create();
  }
  const platform::Value& item = items_.at(size_t(ip.row));
  cell->setTitleAndSubtitle(platform::stringForKey(item, "title"), platform::stringForKey(item, "subtitle"));
  return cell;
}

void GenericOverlay::tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& ip) {
  table.deselectRowAtIndexPathAnimated(ip, true);
  auto keep = shared_from_this();
  if (auto d = delegate()) d->genericOverlayRowSelected(*this, items_.at(size_t(ip.row)));
}

void GenericOverlay::leftButtonPressed() {
  auto keep = shared_from_this();
  if (actionPressedBlock_) actionPressedBlock_(true);
  hide();
}

void GenericOverlay::rightButtonPressed() {
  auto keep = shared_from_this();
  if (actionPressedBlock_) actionPressedBlock_(false);
  hide();
}

bool GenericOverlay::gestureRecognizerShouldBegin(platform::GestureRecognizer&) {
  if (panel()) initialPosition_ = panel()->center();
  return true;
}

bool GenericOverlay::isThrowFromCenterWithVelocity(Point center, Point velocity) const {
  Point p(center.x + kProjection * velocity.x, center.y + kProjection * velocity.y);
  Size W = bounds().size, w = panel() ? panel()->bounds().size : Size{};
  return p.x > W.width + w.width / 2 || p.x < -w.width / 2 || p.y > W.height + w.height / 2 || p.y < -w.height / 2;
}

void GenericOverlay::shouldPanView(platform::PanGestureRecognizer& recognizer) {
  auto panel = this->panel();
  if (!panel) return;
  auto keep = shared_from_this();
  Point t = recognizer.translationInView(this);
  auto state = recognizer.state();
  if (state == platform::GestureRecognizerState::Began || state == platform::GestureRecognizerState::Changed) {
    panel->setCenter(Point(initialPosition_.x + t.x, initialPosition_.y + t.y));
    return;
  }
  if (state != platform::GestureRecognizerState::Ended && state != platform::GestureRecognizerState::Cancelled) return;
  Point v = recognizer.velocityInView(this);
  Point centre = panel->center();
  std::weak_ptr<View> weak = shared_from_this();
  if (state == platform::GestureRecognizerState::Ended && isThrowFromCenterWithVelocity(centre, v)) {
    Point projected(centre.x + kProjection * v.x, centre.y + kProjection * v.y);
    auto dim = dimView();
    View::animateWithDurationDelayOptionsAnimationsCompletion(
        kThrowDuration, 0, AnimationOptions::CurveEaseOut,
        [&] {
          panel->setCenter(projected);
          if (dim) dim->setAlpha(0);
        },
        [weak](bool) {
          if (auto self = std::static_pointer_cast<OverlayView>(weak.lock())) self->hide(false);
        });
    return;
  }
  Point home = initialPosition_;
  if (platform::Application::sharedApplication().systemMajorVersion() >= 7) {
    View::animateWithDurationDelayUsingSpringWithDampingInitialSpringVelocityOptionsAnimationsCompletion(
        0.4, 0, 0.4, 0, AnimationOptions::CurveLinear, [&] { panel->setCenter(home); });
  } else {
    View::animateWithDurationDelayOptionsAnimationsCompletion(0.6, 0, AnimationOptions::CurveEaseOut,
                                                              [&] { panel->setCenter(home); });
  }
}

}  // namespace kestroval
