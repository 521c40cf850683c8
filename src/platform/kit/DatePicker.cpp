#include "platform/kit/DatePicker.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/kit/Label.h"

namespace platform {

std::shared_ptr<DatePicker> DatePicker::create(Rect frame) {
  if (frame.size.height <= 0) frame.size.height = kDefaultHeight;
  return View::make<DatePicker>(frame);
}

DatePicker::DatePicker(const Rect& frame) : Control(frame), date_(Date::now()) {
  face_ = Label::create();
  face_->setTextAlignment(TextAlignment::Center);
  face_->setFont(Font::systemFontOfSize(21));
  addSubview(face_);
  countDown_ = snappedDuration(0);
  refresh();
}

void DatePicker::setDatePickerMode(DatePickerMode mode) {
  mode_ = mode;
  refresh();
}

Date DatePicker::clamped(Date date) const {
  if (minimum_ && date < *minimum_) date = *minimum_;
  if (maximum_ && date > *maximum_) date = *maximum_;
  return date;
}

Date DatePicker::snapped(Date date) const {
  if (mode_ == DatePickerMode::Date) return date;
  // Whole minutes on the interval, counted in the shown zone (some zones are off by half hours).
  double seconds = date.timeIntervalSince1970();
  int offset = timeZone_.value_or(TimeZone::localTimeZone()).secondsFromGMT(date);
  double local = seconds + offset;
  double step = minuteInterval_ * 60.0;
  double hourStart = std::floor(local / 3600) * 3600;
  double withinHour = std::floor((local - hourStart) / step) * step;
  return Date(hourStart + withinHour - offset);
}

double DatePicker::snappedDuration(double seconds) const {
  double step = minuteInterval_ * 60.0;
  double top = std::floor(kMaximumCountDownDuration / step) * step;
  if (!std::isfinite(seconds)) seconds = 0;
  return std::clamp(std::floor(seconds / step) * step, step, top);
}

void DatePicker::setDateAnimated(Date date, bool) {
  date_ = clamped(date);
  refresh();
}

void DatePicker::setMinimumDate(std::optional<Date> date) {
  minimum_ = date;
  if (minimum_ && maximum_ && *maximum_ < *minimum_) maximum_ = minimum_;
  date_ = clamped(date_);
  refresh();
}

void DatePicker::setMaximumDate(std::optional<Date> date) {
  maximum_ = date;
  if (minimum_ && maximum_ && *maximum_ < *minimum_) minimum_ = maximum_;
  date_ = clamped(date_);
  refresh();
}

void DatePicker::setMinuteInterval(int minutes) {
  if (minutes < 1 || minutes > 30 || 60 % minutes != 0) return;
  minuteInterval_ = minutes;
  countDown_ = snappedDuration(countDown_);
  refresh();
}

void DatePicker::setCountDownDuration(double seconds) {
  countDown_ = snappedDuration(seconds);
  refresh();
}

void DatePicker::setTimeZone(std::optional<TimeZone> zone) {
  timeZone_ = std::move(zone);
  refresh();
}

void DatePicker::pickDate(Date date) {
  if (mode_ == DatePickerMode::CountDownTimer) return;
  Date picked = clamped(snapped(date));
  // Snapping down may fall below the minimum: the first allowed step then.
  if (minimum_ && picked < *minimum_) picked = *minimum_;
  if (picked == date_) return;
  date_ = picked;
  refresh();
  sendActionsForControlEvents(ControlEvents::ValueChanged);
}

void DatePicker::pickCountDownDuration(double seconds) {
  if (mode_ != DatePickerMode::CountDownTimer) return;
  double picked = snappedDuration(seconds);
  if (picked == countDown_) return;
  countDown_ = picked;
  refresh();
  sendActionsForControlEvents(ControlEvents::ValueChanged);
}

std::string DatePicker::displayedText() const {
  if (mode_ == DatePickerMode::CountDownTimer) {
    int minutes = static_cast<int>(countDown_ / 60);
    return stringWithFormat("%d hours %d min", minutes / 60, minutes % 60);
  }
  DateFormatter formatter;
  formatter.setTimeZone(timeZone_.value_or(TimeZone::localTimeZone()));
  switch (mode_) {
    case DatePickerMode::Time: formatter.setDateFormat("h:mm a"); break;
    case DatePickerMode::Date: formatter.setDateFormat("MMMM d yyyy"); break;
    default: formatter.setDateFormat("EEE MMM d  h:mm a"); break;
  }
  return formatter.stringFromDate(date_);
}

void DatePicker::refresh() {
  face_->setText(displayedText());
  setNeedsLayout();
}

Size DatePicker::sizeThatFits(Size size) const { return {size.width, kDefaultHeight}; }

void DatePicker::layoutSubviews() {
  Control::layoutSubviews();
  face_->setFrame(Rect(0, bounds().size.height / 2 - 16, bounds().size.width, 32));
}

}  // namespace platform
