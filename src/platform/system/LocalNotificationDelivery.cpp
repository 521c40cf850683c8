#include "platform/system/LocalNotificationDelivery.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedSlot.h"
#include "platform/foundation/Timer.h"
#include "platform/system/LocalNotification.h"

namespace platform {

namespace {

// Reminders that come due together (those of a long time closed, or a schedule file full of past dates)
// show as their newest few alerts: a person answers a handful, not one alert for each.
constexpr size_t kMostDeliveredTogether = 3;

struct DeliveryState {
  LocalNotificationDelivery::Deliver deliver;
  std::shared_ptr<Timer> timer;
  // Tells a change queued for the main loop whether it still belongs to this start.
  std::shared_ptr<int> generation;
  ~DeliveryState() {
    if (timer) timer->invalidate();
  }
};

DeliveryState& deliveryState() {
  static SharedSlot<DeliveryState> slot;
  return slot.get();
}

void deliverDueAndRearm();

void rearmDelivery() {
  auto& state = deliveryState();
  if (state.timer) state.timer->invalidate();
  state.timer.reset();
  if (!state.deliver) return;
  auto next = LocalNotificationScheduler::sharedScheduler().nextFireDate();
  if (!next) return;
  const double wait = std::max(0.0, *next - Clock::currentTime());
  std::weak_ptr<int> generation = state.generation;
  state.timer = Timer::scheduledTimerOn(RunLoop::main(), wait, false, [generation](Timer&) {
    if (generation.lock()) deliverDueAndRearm();
  });
}

void deliverDueAndRearm() {
  auto deliver = deliveryState().deliver;
  if (!deliver) return;
  auto due = LocalNotificationScheduler::sharedScheduler().takeDueLocalNotifications(Clock::currentTime());
  if (due.size() > kMostDeliveredTogether) {
    KT_LOG(std::to_string(due.size() - kMostDeliveredTogether) + " reminders that came due together are not shown; the newest " +
           std::to_string(kMostDeliveredTogether) + " are");
    due.erase(due.begin(), due.end() - static_cast<std::ptrdiff_t>(kMostDeliveredTogether));
  }
  for (const auto& notification : due) deliver(notification);
  rearmDelivery();
}

}  // namespace

void LocalNotificationDelivery::start(Deliver deliver) {
  auto& state = deliveryState();
  state.deliver = std::move(deliver);
  state.generation = std::make_shared<int>(0);
  std::weak_ptr<int> generation = state.generation;
  // A change on any thread points the timer at the new earliest date, on the main loop.
  LocalNotificationScheduler::sharedScheduler().setChangeHandler([generation] {
    dispatchMain([generation] {
      if (generation.lock()) rearmDelivery();
    });
  });
  // Those already due go on the main loop's next turn, once the launch has settled.
  rearmDelivery();
}

void LocalNotificationDelivery::stop() {
  auto& state = deliveryState();
  LocalNotificationScheduler::sharedScheduler().setChangeHandler(nullptr);
  state.deliver = nullptr;
  state.generation.reset();
  if (state.timer) state.timer->invalidate();
  state.timer.reset();
}

bool LocalNotificationDelivery::isRunning() { return deliveryState().deliver != nullptr; }

}  // namespace platform
