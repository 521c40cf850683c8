#pragma once
// What the swipe button of a schedule row does, for both lists that show schedule rows (the schedule
// screen and the calendar's day list): an event that needs a signed-in user, while nobody is signed in,
// brings up the "MUST_SIGN_IN" alert ("SIGN_IN" opens the sign-in screen); an event in my schedule is
// removed at once; any other is added through the attendance manager's flow. While another program holds
// the schedule's file, the press only says that the event's place in it cannot be shown or changed now.
//
// The add flow may take long (clash overlay, reminder sheet, sign-in): its completion names the event, not
// a row, and the list finds the event's row as it is then, so a list that changed in between never
// reloads the wrong row or one that is gone.
#include <functional>
#include <memory>

#include "platform/kit/AlertView.h"

namespace platform {
class NavigationController;
}

namespace kestroval {

struct Event;

class ScheduleRowButton : public platform::AlertViewDelegate, public std::enable_shared_from_this<ScheduleRowButton> {
 public:
  static std::shared_ptr<ScheduleRowButton> create();

  struct Outcome {
    // The event was removed from my schedule (already written).
    std::function<void(int eventId)> removed;
    // The add flow ended; added is true once the item was written.
    std::function<void(int eventId, bool added)> addFinished;
  };

  // Returns false when the sign-in alert came up instead (the row's menu stays open).
  bool press(const std::shared_ptr<Event>& event, std::shared_ptr<platform::NavigationController> nav, Outcome outcome);

  std::shared_ptr<platform::AlertView> requiresLoginAlert() const { return requiresLoginAlert_; }
  void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;

 private:
  ScheduleRowButton() = default;
  std::shared_ptr<platform::AlertView> requiresLoginAlert_;
};

}  // namespace kestroval
