#pragma once
// The host of the add-to-schedule footer (the event page): where the reminder sheet shows, and being told
// after the event was added or removed.
#include <memory>

namespace platform {
class NavigationController;
}

namespace kestroval {

class AddToScheduleDelegate {
 public:
  virtual ~AddToScheduleDelegate() = default;
  virtual std::shared_ptr<platform::NavigationController> navigationControllerToPresentReminderActionSheet() = 0;
  // Whether didPressAddToScheduleButton is answered.
  virtual bool respondsToDidPressAddToScheduleButton() const { return false; }
  virtual void didPressAddToScheduleButton() {}
};

}  // namespace kestroval
