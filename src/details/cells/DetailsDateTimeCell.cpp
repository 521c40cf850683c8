#include "details/cells/DetailsDateTimeCell.h"

#include <cmath>

#include "app/screens/KTDevice.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/Font.h"
#include "ui/EventTexts.h"
#include "ui/KTColorAdditions.h"
#include "ui/KTDateUtils.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {

constexpr double kOneDay = 86400;

std::shared_ptr<platform::Button> areaButton(const platform::Rect& frame) {
  auto button = platform::Button::create(frame);
  button->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  button->titleLabel()->setFont(platform::Font::systemFontOfSize(11));
  button->setUserInteractionEnabled(false);
  return button;
}

std::string formatted(platform::DateFormatter& formatter, const std::optional<platform::Date>& date) {
  return date ? formatter.stringFromDate(*date) : std::string();
}

}  // namespace

std::shared_ptr<DetailsDateTimeCell> DetailsDateTimeCell::create(double width) {
  return platform::View::make<DetailsDateTimeCell>(platform::Rect(0, 0, width, kPhoneHeight));
}

DetailsDateTimeCell::DetailsDateTimeCell(const platform::Rect& frame) : View(frame) {
  using namespace platform::Autoresizing;
  const double third = frame.size.width / 3, h = frame.size.height;
  timeAreaView_ = platform::View::create(platform::Rect(0, 0, third, h));
  dateAreaView_ = platform::View::create(platform::Rect(third, 0, third, h));
  trackAreaView_ = platform::View::create(platform::Rect(2 * third, 0, third, h));
  eventTimeButton_ = areaButton(timeAreaView_->bounds());
  eventDateButton_ = areaButton(dateAreaView_->bounds());
  trackButton_ = areaButton(trackAreaView_->bounds());
  trackButton_->setUserInteractionEnabled(true);
  trackStripeView_ = platform::View::create(platform::Rect(0, 0, third, kStripeHeight));
  trackStripeView_->setAutoresizingMask(FlexibleWidth);
  trackStripeView_->addSubview(platform::View::create(platform::Rect()));  // stripes go in above this one
  timeAreaView_->addSubview(eventTimeButton_);
  dateAreaView_->addSubview(eventDateButton_);
  trackAreaView_->addSubview(trackButton_);
  trackAreaView_->addSubview(trackStripeView_);
  for (const auto& area : {timeAreaView_, dateAreaView_, trackAreaView_}) {
    area->setAutoresizingMask(FlexibleHeight);
    addSubview(area);
  }
  keyline1_ = platform::View::create(platform::Rect(third, 6, 1, h - 12));
  keyline2_ = platform::View::create(platform::Rect(2 * third, 6, 1, h - 12));
  bottomBorder_ = platform::View::create(platform::Rect(0, h - 1, frame.size.width, 1));
  bottomBorder_->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
  addSubview(keyline1_);
  addSubview(keyline2_);
  addSubview(bottomBorder_);
}

DetailsDateTimeCell::~DetailsDateTimeCell() {
  if (tooltip_) tooltip_->setDelegate({});
}

void DetailsDateTimeCell::layoutWithEvent(std::shared_ptr<Event> event) {
  event_ = std::move(event);
  tracks_ = event_ ? event_->getTracks() : std::vector<Schedule>{};
  schedTooltip_ = SchedulesTooltipViewController::initWithTracks(tracks_);
  layout();
}

void DetailsDateTimeCell::layout() {
  const double w = frame().size.width;
  platform::Rect time = timeAreaView_->frame();
  timeAreaView_->setFrame(platform::Rect(time.origin.x, time.origin.y, w / 3 + 3, time.size.height));
  time = timeAreaView_->frame();
  platform::Rect date = dateAreaView_->frame();
  dateAreaView_->setFrame(platform::Rect(time.origin.x + time.size.width, date.origin.y, w / 3 - 3, date.size.height));
  date = dateAreaView_->frame();
  platform::Rect track = trackAreaView_->frame();
  trackAreaView_->setFrame(platform::Rect(date.origin.x + date.size.width - 1, track.origin.y, w / 3 + 3, track.size.height));
  keyline1_->setFrame(platform::Rect(date.origin.x, keyline1_->frame().origin.y, 1, keyline1_->frame().size.height));
  keyline2_->setFrame(platform::Rect(date.origin.x + date.size.width - 1, keyline2_->frame().origin.y, 1,
                                     keyline2_->frame().size.height));

  if (KTDevice::isPad()) {
    platform::Rect f = frame();
    setFrame(platform::Rect(f.origin.x, f.origin.y, f.size.width, kTabletHeight));
    for (const auto& button : {eventTimeButton_, eventDateButton_, trackButton_})
      button->titleLabel()->setFont(platform::Font::systemFontOfSize(12));
  }

  for (const auto& old : std::vector<std::shared_ptr<platform::View>>(trackStripeView_->subviews()))
    if (old != trackStripeView_->subviews().front()) old->removeFromSuperview();
  if (trackAction_) trackButton_->removeTargetAction(trackAction_);
  trackAction_ = 0;
  const size_t n = tracks_.size();
  if (n == 0) {
    hideTracksButton();
  } else {
    trackAreaView_->setHidden(false);
    const double areaWidth = trackAreaView_->frame().size.width;
    for (size_t i = 0; i < n; ++i) {
      auto stripe = platform::View::create(
          platform::Rect(areaWidth * double(i) / double(n) - 1, 0, areaWidth / double(n) + 1, kStripeHeight));
      // A colour that does not read leaves a grey stripe rather than no stripe.
      stripe->setBackgroundColor(colorWithHexString(tracks_[i].hexValue.value_or("")).value_or(platform::Color::grayColor()));
      stripe->setAutoresizingMask(63);
      trackStripeView_->insertSubviewAtIndex(stripe, 1);
    }
    trackButton_->setEnabled(true);
    trackButton_->setTitleForState(n == 1 ? tracks_[0].name.value_or("")
                                          : platform::stringWithFormat("%i %s", static_cast<int>(n),
                                                                       platform::localizedString("SCHEDULES").c_str()),
                                   platform::ControlState::Normal);
    std::weak_ptr<DetailsDateTimeCell> weak = std::static_pointer_cast<DetailsDateTimeCell>(shared_from_this());
    trackAction_ = trackButton_->addTargetActionForControlEvents(
        [weak](platform::Control&) {
          if (auto self = weak.lock()) self->displayToolTip();
        },
        platform::ControlEvents::TouchUpInside);
  }

  if (event_) {
    if (event_->allday != 0) setAllDayEvent(*event_);
    else setDayAndTime(*event_);
  }
  applyTheme();
}

void DetailsDateTimeCell::hideTracksButton() {
  const double w = frame().size.width;
  trackAreaView_->setHidden(true);
  const double half = std::trunc(w * 0.5 + 1);
  platform::Rect time = timeAreaView_->frame();
  timeAreaView_->setFrame(platform::Rect(time.origin.x, time.origin.y, half, time.size.height));
  platform::Rect date = dateAreaView_->frame();
  dateAreaView_->setFrame(platform::Rect(time.origin.x + half, date.origin.y, half, date.size.height));
  keyline2_->setHidden(true);
  trackButton_->setEnabled(false);
}

void DetailsDateTimeCell::setDayAndTime(const Event& event) {
  if (event.durationSeconds() > kOneDay) {
    minimizeTimeAreaBy(timeAreaView_->frame().size.width);
    timeAreaView_->setHidden(true);
  } else {
    eventTimeButton_->setTitleForState(start_end_time_string(event).value_or(""), platform::ControlState::Normal);
  }
  eventDateButton_->setTitleForState(date_string(event), platform::ControlState::Normal);
}

void DetailsDateTimeCell::setAllDayEvent(const Event& event) {
  auto& monthday = KTDateUtils::date_time_monthday_formatter();
  if (formatted(monthday, event.startTime) != formatted(monthday, event.endTime)) minimizeTimeAreaBy(kMultiDayWidening);
  eventDateButton_->setTitleForState(date_string(event), platform::ControlState::Normal);
  eventTimeButton_->setTitleForState(start_end_time_string(event).value_or(""), platform::ControlState::Normal);
}

void DetailsDateTimeCell::minimizeTimeAreaBy(double amount) {
  amount = std::trunc(amount);
  platform::Rect time = timeAreaView_->frame();
  timeAreaView_->setFrame(platform::Rect(time.origin.x, time.origin.y, time.size.width - amount, time.size.height));
  platform::Rect date = dateAreaView_->frame();
  dateAreaView_->setFrame(platform::Rect(date.origin.x - amount, date.origin.y, date.size.width + amount, date.size.height));
  platform::Rect line = keyline1_->frame();
  keyline1_->setFrame(platform::Rect(line.origin.x - amount, line.origin.y, line.size.width, line.size.height));
  keyline1_->setHidden(timeAreaView_->frame().size.width <= 0);
}

void DetailsDateTimeCell::displayToolTip() {
  if (tooltip_) {
    tooltip_->showHide();
    return;
  }
  auto parent = parentView_.lock();
  if (!parent || !schedTooltip_) return;
  tooltip_ = ToolTipView::createWithUIObjPositionAndViewAndCustomView(trackButton_, parent, schedTooltip_->view());
  tooltip_->setDelegate(std::static_pointer_cast<DetailsDateTimeCell>(shared_from_this()));
  tooltip_->view()->setAutoresizingMask(37);
  parent->addSubview(tooltip_->view());
}

void DetailsDateTimeCell::applyTheme() {
  auto theme = KTThemeManager::sharedManager().currentTheme();
  if (!theme) return;
  if (auto c = theme->underbar_bgd()) setBackgroundColor(*c);
  if (auto c = theme->underbar_keyline()) {
    bottomBorder_->setBackgroundColor(*c);
    keyline1_->setBackgroundColor(*c);
    keyline2_->setBackgroundColor(*c);
  }
  if (auto c = theme->underbar_text()) {
    for (const auto& button : {eventTimeButton_, eventDateButton_, trackButton_}) {
      button->setTitleColorForState(*c, platform::ControlState::Normal);
      button->setTitleColorForState(*c, platform::ControlState::Highlighted);
    }
  }
}

}  // namespace kestroval
