#include "platform/kit/DatePicker.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/Label.h"

namespace platform {

namespace {
std::string hoursText(int hours) { return hours == 1 ? std::string("1 hour") : stringWithFormat("%d hours", hours); }
}  // namespace

std::shared_ptr<DatePicker> DatePicker::create(Rect frame) {
  if (frame.size.height <= 0) frame.size.height = kDefaultHeight;
  return View::make<DatePicker>(frame);
}

DatePicker::DatePicker(const Rect& frame) : Control(frame), date_(Date::now()) {
  face_ = Label::create();
  face_->setTextAlignment(TextAlignment::Center);
  face_->setFont(Font::systemFontOfSize(21));
  // The text stays for those who read the value; what a person sees are the wheels.
  face_->setHidden(true);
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
    return hoursText(minutes / 60) + stringWithFormat(" %d min", minutes % 60);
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
  setNeedsDisplay();
}

std::vector<DatePicker::Wheel> DatePicker::wheels() const {
  TimeZone zone = timeZone_.value_or(TimeZone::localTimeZone());
  Date date = date_;
  auto format = [zone](const char* pattern, Date d) {
    DateFormatter f;
    f.setTimeZone(zone);
    f.setDateFormat(pattern);
    return f.stringFromDate(d);
  };
  auto stepped = [format, date](const char* pattern, double seconds) {
    return [format, date, pattern, seconds](int step) { return format(pattern, Date(date.timeIntervalSince1970() + step * seconds)); };
  };
  double minuteStep = minuteInterval_ * 60.0;
  auto minutes = stepped("mm", minuteStep);
  auto hours = stepped("h", 3600);
  auto half = [format, date](int step) { return step == 0 ? format("a", date) : std::string(); };
  switch (mode_) {
    case DatePickerMode::CountDownTimer: {
      int total = static_cast<int>(countDown_ / 60);
      int h = total / 60, m = total % 60, interval = minuteInterval_;
      return {{0.5, TextAlignment::Right,
               [h](int step) {
                 int v = h + step;
                 return v < 0 || v > 23 ? std::string() : hoursText(v);
               }},
              {0.5, TextAlignment::Left, [m, interval](int step) {
                 int v = m + step * interval;
                 return v < 0 || v > 59 ? std::string() : stringWithFormat("%d min", v);
               }}};
    }
    case DatePickerMode::Time:
      return {{0.4, TextAlignment::Right, hours}, {0.25, TextAlignment::Center, minutes},
              {0.35, TextAlignment::Left, half}};
    case DatePickerMode::Date: {
      // Months step from the middle of the month, so that no month is skipped.
      double day = std::stod(format("d", date)) - 15;
      Date middle(date.timeIntervalSince1970() - day * 86400);
      int year = std::stoi(format("yyyy", date));
      return {{0.45, TextAlignment::Right,
               [format, middle](int step) { return format("MMMM", Date(middle.timeIntervalSince1970() + step * 30.44 * 86400)); }},
              {0.2, TextAlignment::Center, stepped("d", 86400)},
              {0.35, TextAlignment::Left, [year](int step) { return std::to_string(year + step); }}};
    }
    default:
      return {{0.45, TextAlignment::Right, stepped("EEE MMM d", 86400)}, {0.18, TextAlignment::Center, hours},
              {0.17, TextAlignment::Center, minutes}, {0.2, TextAlignment::Left, half}};
  }
}

void DatePicker::drawRect(GraphicsContext& context, const Rect&) {
  Rect b = bounds();
  constexpr double kRow = 36;
  double middle = b.midY();
  // The band of the chosen row.
  context.setFillColor(Color::colorWithWhite(0, 0.06));
  context.fillRect(Rect(0, middle - kRow / 2, b.size.width, kRow));
  context.setFillColor(Color::colorWithWhite(0, 0.2));
  context.fillRect(Rect(0, middle - kRow / 2, b.size.width, 0.5));
  context.fillRect(Rect(0, middle + kRow / 2 - 0.5, b.size.width, 0.5));
  double x = 0;
  int reach = static_cast<int>(std::ceil(b.size.height / 2 / kRow));
  for (const auto& wheel : wheels()) {
    double w = wheel.width * b.size.width;
    for (int step = -reach; step <= reach; ++step) {
      std::string text = wheel.rowText(step);
      if (text.empty()) continue;
      double away = std::abs(step * kRow) / (b.size.height / 2);
      TextStyle style;
      style.font = Font::systemFontOfSize(step == 0 ? 21 : 19);
      style.color = step == 0 ? Color::blackColor() : Color::colorWithWhite(0, std::max(0.1, 0.45 * (1 - away)));
      style.alignment = wheel.alignment;
      style.numberOfLines = 1;
      double y = middle + step * kRow - kRow / 2;
      TextLayout::drawInRect(context, text, style, Rect(x + 8, y + 6, w - 16, kRow - 6));
    }
    x += w;
  }
}

Size DatePicker::sizeThatFits(Size size) const { return {size.width, kDefaultHeight}; }

void DatePicker::layoutSubviews() {
  Control::layoutSubviews();
  face_->setFrame(Rect(0, bounds().size.height / 2 - 16, bounds().size.width, 32));
}

}  // namespace platform
