#pragma once
// A picker of a date, a time of day, both, or a count-down duration. The value stays within the minimum
// and maximum dates; a person's pick snaps to whole minutes on the minute interval and sends
// ValueChanged. Setting values in code sends nothing.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/Control.h"

namespace platform {

class Label;

enum class DatePickerMode { Time = 0, Date = 1, DateAndTime = 2, CountDownTimer = 3 };

class DatePicker : public Control {
 public:
  static constexpr double kDefaultHeight = 216;
  // The longest count-down the wheels can show: 23 hours 59 minutes.
  static constexpr double kMaximumCountDownDuration = 23 * 3600 + 59 * 60;
  static std::shared_ptr<DatePicker> create(Rect frame = {});

  DatePickerMode datePickerMode() const { return mode_; }
  void setDatePickerMode(DatePickerMode mode);
  Date date() const { return date_; }
  void setDate(Date date) { setDateAnimated(date, false); }
  // Clamped into the minimum and maximum.
  void setDateAnimated(Date date, bool animated);
  std::optional<Date> minimumDate() const { return minimum_; }
  void setMinimumDate(std::optional<Date> date);
  std::optional<Date> maximumDate() const { return maximum_; }
  void setMaximumDate(std::optional<Date> date);
  // 1 to 30 and dividing 60; other values are ignored.
  int minuteInterval() const { return minuteInterval_; }
  void setMinuteInterval(int minutes);
  // Seconds; snapped down to whole minutes on the interval, between one interval and 23:59.
  double countDownDuration() const { return countDown_; }
  void setCountDownDuration(double seconds);
  // The zone the wheels show the date in (none: the local zone).
  std::optional<TimeZone> timeZone() const { return timeZone_; }
  void setTimeZone(std::optional<TimeZone> zone);

  // What a person does: turns the wheels to a date or a duration.
  void pickDate(Date date);
  void pickCountDownDuration(double seconds);

  // The text under the band, as the wheels show it.
  std::string displayedText() const;

  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;
  // The wheels: one column per part of the value, the chosen row in the band across the middle and its
  // neighbours above and below, fading towards the edges.
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 protected:
  explicit DatePicker(const Rect& frame);

 private:
  Date clamped(Date date) const;
  Date snapped(Date date) const;
  double snappedDuration(double seconds) const;
  void refresh();
  struct Wheel {
    double width;  // share of the picker's width
    TextAlignment alignment;
    std::function<std::string(int step)> rowText;  // step 0 the chosen row, negative above
  };
  std::vector<Wheel> wheels() const;

  DatePickerMode mode_ = DatePickerMode::DateAndTime;
  Date date_;
  std::optional<Date> minimum_;
  std::optional<Date> maximum_;
  int minuteInterval_ = 1;
  double countDown_ = 0;
  std::optional<TimeZone> timeZone_;
  std::shared_ptr<Label> face_;
};

}  // namespace platform
