#pragma once
// The header above a group of schedule rows: the group's start time (with the date when it starts in the
// small hours, which belong to the previous schedule day), "all day" or "ending". Its layout is the
// interface "ScheduleTableHeaderView"; the list sets the day it shows.
#include <memory>
#include <optional>

#include "platform/foundation/Date.h"
#include "platform/kit/InterfaceRegistry.h"
#include "platform/kit/View.h"

namespace platform {
class Label;
}

namespace kestroval {

struct Event;

class ScheduleTableHeaderView : public platform::View {
 public:
  static constexpr const char* kInterfaceName = "ScheduleTableHeaderView";
  static constexpr double kHeight = 24;
  // Up to this hour a start belongs to the previous schedule day.
  static constexpr int kSmallHoursEnd = 3;

  static platform::LoadedInterface interface();
  static void registerInterface();
  static std::shared_ptr<ScheduleTableHeaderView> create();

  std::shared_ptr<platform::Label> timeLabel() const { return timeLabel_; }
  std::optional<platform::Date> relativeDate() const { return relativeDate_; }
  void setRelativeDate(std::optional<platform::Date> date) { relativeDate_ = date; }

  // Fills the header from the group's first event.
  void layoutForEvent(const Event& event);
  void applyTheme();

 protected:
  ScheduleTableHeaderView() = default;

 private:
  void build();
  std::shared_ptr<platform::Label> timeLabel_;
  std::optional<platform::Date> relativeDate_;
};

}  // namespace kestroval
