// A to-do sync under way when the application quits has ended when the quit is over, on a phone and a
// tablet: the sync runs on a thread of its own with the service's client, and must not go on sending with
// it while the run's objects are taken down. The service holds the sync's reply for a while, so the sync is
// certain to be under way at the quit.
#include <gtest/gtest.h>

#include <optional>

#include "HarbourGuide.h"
#include "fake-service/FakeService.h"
#include "platform/foundation/SharedSlot.h"
#include "service/KTUserDataSync.h"
#include "support/composed/ComposedApplication.h"
#include "support/composed/ComposedSignIn.h"

namespace {

using support::ComposedApplication;

// Far longer than a quit takes, shorter than what a quit waits for a sync.
constexpr double kReplyHeldSeconds = 2;

// How many of a sync manager's tasks are queued or running when the shared objects start to be taken
// down: the step is registered last, so it runs before any of theirs.
class TasksAtTakeDown {
 public:
  explicit TasksAtTakeDown(std::shared_ptr<kestroval::KTSyncManager> manager) : manager_(std::move(manager)) {
    platform::addSharedObjectReset(this, [this] {
      if (!count_) count_ = manager_->syncTaskQueue().operationCount();
    });
  }
  ~TasksAtTakeDown() { platform::removeSharedObjectReset(this); }
  TasksAtTakeDown(const TasksAtTakeDown&) = delete;
  TasksAtTakeDown& operator=(const TasksAtTakeDown&) = delete;
  std::optional<size_t> count() const { return count_; }

 private:
  std::shared_ptr<kestroval::KTSyncManager> manager_;
  std::optional<size_t> count_;
};

class SyncAtQuitJourney : public ::testing::TestWithParam<ComposedApplication::Device> {};

TEST_P(SyncAtQuitJourney, ASyncUnderWayAtTheQuitEndsBeforeTheRunIsTakenDown) {
  ComposedApplication app(GetParam());
  exetest::openHarbourGuide(app);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(support::signInNewAccount(app, "quit@example.com", "secret-1", {{"user_id", "q1"}, {"firstName", "Quinn"}}))
      << app.textsForMessage();
  auto& sync = kestroval::KTUserDataSync::shared();
  auto todo = sync.todoSyncManager();
  auto mySchedule = sync.myScheduleItemManager();
  // The syncs the sign-in started end first, so that the held reply is the one asked for below.
  ASSERT_TRUE(app.waitUntil([&] {
    return todo->syncTaskQueue().operationCount() == 0 && mySchedule->syncTaskQueue().operationCount() == 0;
  }));

  app.service().addFault(fakeservice::FakeFault::delaying(".*/todolists/.*", kReplyHeldSeconds, 1));
  todo->syncDown();
  ASSERT_GT(todo->syncTaskQueue().operationCount(), 0u);
  {
    TasksAtTakeDown atTakeDown(todo);
    app.quitAndLaunchAgain();
    ASSERT_TRUE(atTakeDown.count());
    EXPECT_EQ(*atTakeDown.count(), 0u) << "the ended run's sync still ran while its objects were taken down";
  }
  ASSERT_TRUE(app.waitFor(exetest::kHarbourGuideName)) << app.textsForMessage();
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, SyncAtQuitJourney,
                         ::testing::Values(ComposedApplication::Device::Phone, ComposedApplication::Device::Tablet),
                         [](const auto& info) {
                           return std::string(info.param == ComposedApplication::Device::Phone ? "Phone" : "Tablet");
                         });

}  // namespace
