#include "schedule/calendar/VeskView.h"

#include <algorithm>
#include <cmath>

#include "app/KTAppManager.h"
#include "app/screens/KTNavigationBar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Touch.h"
#include "schedule/calendar/VeskAdditions.h"
#include "schedule/calendar/VeskDragState.h"
#include "schedule/calendar/VeskGridView.h"
#include "schedule/calendar/VeskLogic.h"
#include "schedule/calendar/VeskTableView.h"
#include "schedule/calendar/VeskTheme.h"
#include "schedule/calendar/VeskViewDelegate.h"

namespace kestroval {

namespace {

namespace VeskResize = platform::Autoresizing;
using platform::Rect;

// Short English weekday names, starting with the device calendar's first weekday.
std::vector<std::string> weekdaySymbols() {
  platform::DateFormatter formatter;
  formatter.setDateFormat("EEE");
  formatter.setLocale(platform::Locale("en_US"));
  formatter.setTimeZone(platform::TimeZone::gmt());
  const double aSunday = 1672531200;  // 1 January 2023, 00:00 GMT
  const int first = VeskAdditions::firstWeekday();
  std::vector<std::string> names;
  for (int k = 0; k < 7; ++k)
    names.push_back(formatter.stringFromDate(platform::Date(aSunday + ((first - 1 + k) % 7) * 86400.0)));
  return names;
}

std::shared_ptr<KTNavigationBar> mainNavigationBar() {
  auto nav = KTAppManager::sharedManager().navigationController();
  return nav ? std::dynamic_pointer_cast<KTNavigationBar>(nav->navigationBar()) : nullptr;
}

}  // namespace

std::shared_ptr<VeskView> VeskView::initWithFrameDelegateLogic(const platform::Rect& frame,
                                                               std::weak_ptr<VeskViewDelegate> delegate,
                                                               std::shared_ptr<VeskLogic> logic) {
  auto view = std::shared_ptr<VeskView>(new VeskView(frame));
  view->delegate_ = std::move(delegate);
  view->logic_ = std::move(logic);
  view->build();
  return view;
}

VeskView::VeskView(const platform::Rect& frame) : View(frame) {}

VeskView::~VeskView() {
  if (logic_) logic_->setTitleObserver({});
  if (gridView_) gridView_->onFrameChange = {};
  if (animator_) animator_->stop();
  if (auto bar = mainNavigationBar(); bar && bar->dragDelegate().get() == this) bar->setDragDelegate({});
}

void VeskView::build() {
  auto self = std::static_pointer_cast<VeskView>(shared_from_this());
  std::weak_ptr<VeskView> weak = self;
  logic_->setTitleObserver([weak](const std::string& title) {
    if (auto v = weak.lock()) v->updateTitle(title);
  });
  setAutoresizesSubviews(true);
  setAutoresizingMask(VeskResize::FlexibleHeight);
  const double width = bounds().size.width;

  tableView_ = VeskTableView::initWithFrameStyleTouchDelegate(bounds(), weak);
  tableView_->setAutoresizingMask(VeskResize::FlexibleWidth | VeskResize::FlexibleHeight);
  addSubview(tableView_);
  setClipsToBounds(true);

  headerView_ = platform::View::create(Rect(0, upperOffset_, width, kHeaderHeight));
  headerView_->setAutoresizingMask(VeskResize::FlexibleWidth);
  headerView_->setBackgroundColor(veskThemeColor(&KTTheme::header_bgd_transparent, platform::Color(0, 0, 0, 0.6)));
  headerView_->setClipsToBounds(false);
  auto keyline = platform::View::create(Rect(0, kHeaderHeight - 1, width, 1));
  keyline->setAutoresizingMask(VeskResize::FlexibleWidth);
  keyline->setBackgroundColor(veskThemeColor(&KTTheme::header_keyline, platform::Color(1, 1, 1, 0.2)));
  headerView_->addSubview(keyline);
  auto arrow = [&](double x, const char* image, unsigned mask, void (VeskView::*action)()) {
    auto button = platform::Button::create(Rect(x, 3, 46, 30));
    button->setImageForState(platform::Image::imageNamed(image), platform::ControlState::Normal);
    button->setShowsTouchWhenHighlighted(true);
    button->setAutoresizingMask(mask);
    button->addTargetActionForControlEvents(
        [weak, action](platform::Control&) {
          if (auto v = weak.lock()) ((*v).*action)();
        },
        platform::ControlEvents::TouchUpInside);
    return button;
  };
  previousButton_ = arrow(frame().origin.x, "picker-arrow-left", VeskResize::FlexibleRightMargin, &VeskView::showPreviousMonth);
  headerView_->addSubview(previousButton_);
  headerTitleLabel_ = platform::Label::create(Rect(width / 2 - 100, 3, 200, 17));
  headerTitleLabel_->setAutoresizingMask(VeskResize::FlexibleWidth);
  headerTitleLabel_->setClipsToBounds(false);
  headerTitleLabel_->setFont(platform::Font::fontWithName("HelveticaNeue", 20));
  headerTitleLabel_->setTextAlignment(platform::TextAlignment::Center);
  headerTitleLabel_->setBackgroundColor(platform::Color::clearColor());
  headerTitleLabel_->setTextColor(veskThemeColor(&KTTheme::header_text_main, platform::Color::whiteColor()));
  headerTitleLabel_->setShadowColor(veskThemeColor(&KTTheme::header_text_shadow, platform::Color(0, 0, 0, 0.4)));
  headerTitleLabel_->setShadowOffset({0, 1});
  headerView_->addSubview(headerTitleLabel_);
  updateTitle(logic_->selectedMonthNameAndYear());
  followingButton_ = arrow(width - 46, "picker-arrow-right", VeskResize::FlexibleLeftMargin, &VeskView::showFollowingMonth);
  headerView_->addSubview(followingButton_);
  const double column = std::floor(width / 7);
  const auto names = weekdaySymbols();
  size_t index = 0;
  for (double x = 0; x < width && index < names.size(); x += column, ++index) {
    auto label = platform::Label::create(Rect(x, 30, column, 21));
    label->setAutoresizingMask(VeskResize::FlexibleWidth);
    label->setFont(platform::Font::fontWithName("HelveticaNeue-Light", 10));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setBackgroundColor(platform::Color::clearColor());
    label->setTextColor(veskThemeColor(&KTTheme::header_text_sub, platform::Color::lightGrayColor()));
    label->setShadowColor(veskThemeColor(&KTTheme::header_text_shadow, platform::Color(0, 0, 0, 0.4)));
    label->setShadowOffset({0, 1});
    label->setText(names[index]);
    weekdayLabels_.push_back(label);
    headerView_->addSubview(label);
  }
  addSubview(headerView_);

  gridView_ = VeskGridView::initWithFrameLogicDelegate(Rect(0, 0, width, 0), logic_, delegate_);
  gridView_->setAutoresizingMask(VeskResize::FlexibleWidth);
  gridView_->onFrameChange = [weak] {
    if (auto v = weak.lock()) v->setNeedsLayout();
  };
  insertSubviewAtIndex(gridView_, 2);

  gridView_->sizeToFit();
  const double gridBottom = upperOffset_ + kHeaderHeight + gridView_->frame().size.height;
  dragView_ = platform::View::create(Rect(0, gridBottom - 2, width, kDragBarHeight));
  dragView_->setAutoresizingMask(VeskResize::FlexibleWidth);
  dragView_->setBackgroundColor(platform::Color::clearColor());
  dragView_->setClipsToBounds(false);
  const double coverHeight = kHeaderHeight + gridView_->frame().size.height + kDragBarHeight + 50;
  auto cover = platform::ImageView::create(Rect(0, -(kHeaderHeight + gridView_->frame().size.height + 50), width, coverHeight));
  cover->setImage(platform::Image::imageNamed("blurred-cover"));
  cover->setContentMode(platform::ContentMode::ScaleAspectFill);
  cover->setClipsToBounds(true);
  cover->setAutoresizingMask(VeskResize::FlexibleWidth | VeskResize::FlexibleBottomMargin);
  auto tint = platform::View::create(cover->frame());
  tint->setAutoresizingMask(VeskResize::FlexibleWidth | VeskResize::FlexibleBottomMargin);
  tint->setBackgroundColor(veskThemeColor(&KTTheme::header_bgd_transparent, platform::Color(0, 0, 0, 0.6)));
  dragView_->addSubview(cover);
  dragView_->addSubview(tint);
  auto handle = platform::ImageView::createWithImage(platform::Image::imageNamed("calendar_divider_grab.png"));
  handle->setFrame(Rect(width / 2 - 14, 13 - 9, 28, 18));
  handle->setAutoresizingMask(VeskResize::FlexibleLeftMargin | VeskResize::FlexibleRightMargin);
  dragHandle_ = handle;
  dragView_->addSubview(dragHandle_);
  auto barKeyline = platform::View::create(Rect(0, kDragBarHeight - 1, width, 1));
  barKeyline->setAutoresizingMask(VeskResize::FlexibleWidth);
  barKeyline->setBackgroundColor(veskThemeColor(&KTTheme::header_keyline, platform::Color(1, 1, 1, 0.2)));
  dragView_->addSubview(barKeyline);
  insertSubviewAtIndex(dragView_, 1);

  tableView_->setContentOffset({0, 0});
  if (auto bar = mainNavigationBar()) bar->setDragDelegate(std::static_pointer_cast<KTNavBarDragDelegate>(self));
  setBackgroundColor(veskThemeColor(&KTTheme::app_bgd, platform::Color::blackColor()));
  layoutSubviews();
}

void VeskView::updateTitle(const std::string& title) {
  if (!headerTitleLabel_) return;
  headerTitleLabel_->setText(title);
  headerTitleLabel_->sizeToFit();
  Rect f = headerTitleLabel_->frame();
  f.origin.x = std::floor(bounds().size.width / 2 - f.size.width / 2);
  headerTitleLabel_->setFrame(f);
}

void VeskView::setUpperOffset(int offset) {
  const int clamped = std::clamp(offset, std::min(minUpperOffset_, 0), 0);
  if (clamped == upperOffset_) return;
  upperOffset_ = clamped;
  setNeedsLayout();
  layoutIfNeeded();
}

int VeskView::upperContentHeight() const {
  if (!dragView_) return 0;
  return static_cast<int>(dragView_->frame().origin.y + dragView_->frame().size.height);
}

void VeskView::layoutSubviews() {
  View::layoutSubviews();
  if (!gridView_) return;
  const double gridHeight = gridView_->frame().size.height;
  auto moveTop = [](const std::shared_ptr<platform::View>& view, double y) {
    Rect f = view->frame();
    f.origin.y = y;
    view->setFrame(f);
  };
  moveTop(headerView_, upperOffset_);
  {
    Rect f = gridView_->frame();
    f.origin.y = upperOffset_ + kHeaderHeight;
    platform::View& grid = *gridView_;
    grid.platform::View::setFrame(f);  // the grid's own frame observer would ask for this layout again
  }
  moveTop(dragView_, upperOffset_ + kHeaderHeight + gridHeight - 2);
  tableView_->setFrame(bounds());
  // The inset goes first: the kit's scroll view keeps the content where it was when its inset changes.
  tableView_->setInsetHeight(upperContentHeight());
  checkUnderscroll();
  minUpperOffset_ = static_cast<int>(-kHeaderHeight - gridHeight);
}

void VeskView::jumpToSelectedMonth() { gridView_->jumpToSelectedMonth(); }
void VeskView::slideUp() { gridView_->slideUp(); }
void VeskView::slideDown() { gridView_->slideDown(); }
void VeskView::selectDate(const VeskDate& date) { gridView_->selectDate(date); }
void VeskView::markTilesForDates(const std::vector<VeskDate>& dates) { gridView_->markTilesForDates(dates); }
const VeskDate* VeskView::selectedDate() const { return gridView_->selectedDate(); }
bool VeskView::isSliding() const { return gridView_->transitioning(); }

void VeskView::showPreviousMonth() {
  if (isSliding()) return;
  if (auto d = delegate_.lock()) d->showPreviousMonth();
}

void VeskView::showFollowingMonth() {
  if (isSliding()) return;
  if (auto d = delegate_.lock()) d->showFollowingMonth();
}

void VeskView::didSelectEventWithIndexPath(const platform::IndexPath& path) {
  if (auto d = delegate_.lock()) d->didSelectEventWithIndexPath(path);
}

double VeskView::animationDuration(int distance, int velocity) {
  return distance * kSecondsPerPointAtSpeedOne / std::max(velocity, kSpeedFloor);
}

void VeskView::animateTo(int target, int velocity) {
  const int distance = std::abs(upperOffset_ - target);
  if (animator_) animator_->stop();
  setUserInteractionEnabled(false);
  auto self = std::static_pointer_cast<VeskView>(shared_from_this());
  animator_ = platform::PropertyAnimator::animate(
      std::static_pointer_cast<platform::PropertyAnimatable>(self), kUpperOffsetProperty, target,
      animationDuration(distance, velocity), platform::AnimationCurve::EaseIn,
      std::static_pointer_cast<platform::PropertyAnimatorDelegate>(self));
}

void VeskView::animateDownWithVelocity(int velocity) {
  if (upperOffset_ == 0) return;
  animateTo(0, velocity);
}

void VeskView::animateUpWithVelocity(int velocity) {
  if (upperOffset_ == minUpperOffset_) return;
  animateTo(minUpperOffset_, velocity);
}

double VeskView::valueForAnimatedProperty(const std::string& name) const {
  return name == kUpperOffsetProperty ? upperOffset_ : 0;
}

void VeskView::setValueForAnimatedProperty(const std::string& name, double value) {
  if (name == kUpperOffsetProperty) setUpperOffset(static_cast<int>(value));
}

void VeskView::propertyAnimatorDidStop(platform::PropertyAnimator& animator, bool) {
  if (&animator != animator_.get()) return;
  setUserInteractionEnabled(true);
  setNeedsLayout();
}

void VeskView::checkUnderscroll() {
  const double offset = tableView_->contentOffset().y;
  const double content = tableView_->contentSize().height;
  if (upperContentHeight() > -offset && !tableView_->scrolling() &&
      content - VeskTableView::kTailRoom < static_cast<int>(bounds().size.height - upperContentHeight()))
    tableView_->setContentOffset({0, 2.0 - upperContentHeight()});
}

void VeskView::navBarDragBegun() {
  VeskDragState::shared().dragWillModifyOffset = upperOffset_ == minUpperOffset_;
}

void VeskView::draggedOutside(int distance) {
  if (VeskDragState::shared().dragWillModifyOffset) setUpperOffset(minUpperOffset_ + distance);
}

void VeskView::dragEndedWithVelocity(int velocity) {
  if (!VeskDragState::shared().dragWillModifyOffset) return;
  VeskDragState::shared().dragWillModifyOffset = false;
  if (velocity >= 1) animateDownWithVelocity(velocity);
  else animateUpWithVelocity(-velocity);
}

void VeskView::touchesBegan(const platform::TouchSet& touches, const platform::Event&) {
  auto& state = VeskDragState::shared();
  state.touchesBeganPosition = -1;
  if (touches.empty()) return;
  const platform::Point point = touches.front()->locationInView(this);
  const Rect bar = dragView_->frame();
  const bool onBar = point.x >= bar.origin.x && point.x < bar.maxX() && point.y >= bar.origin.y && point.y < bar.maxY();
  if (onBar && !tableView_->isDecelerating()) {
    state.touchesBeganPosition = lastYPosition_ = static_cast<int>(point.y);
    state.startingUpperOffset = upperOffset_;
    touchVelocity_ = 0;
  }
}

void VeskView::touchesMoved(const platform::TouchSet& touches, const platform::Event&) {
  auto& state = VeskDragState::shared();
  if (state.touchesBeganPosition < 0 || touches.empty()) return;
  const double y = touches.front()->locationInView(this).y;
  touchVelocity_ = static_cast<int>(y - lastYPosition_);
  lastYPosition_ = static_cast<int>(y);
  setUpperOffset(static_cast<int>(state.startingUpperOffset + y - state.touchesBeganPosition));
}

void VeskView::touchesEnded(const platform::TouchSet&, const platform::Event&) {
  auto& state = VeskDragState::shared();
  if (state.touchesBeganPosition < 0) return;
  state.touchesBeganPosition = -1;
  if (touchVelocity_ >= 1) animateDownWithVelocity(touchVelocity_);
  else animateUpWithVelocity(-touchVelocity_);
}

void VeskView::touchesCancelled(const platform::TouchSet&, const platform::Event&) {
  VeskDragState::shared().touchesBeganPosition = -1;
}

}  // namespace kestroval
