#pragma once
// The legacy store of to-do tasks, per guide, kept inside the application's keyed archive. The to-do lists
// replaced it: it is read so that the database migration can copy its tasks once, and written back in the
// same shape whenever the archive is written. Every change posts "OVTasksChangedNotification", on which
// the data controller writes its archive and the to-do screen reloads.
//
// The archive is outside input (a file left by an earlier version): decoding checks every value's kind,
// skips what does not fit and never fails.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "data/Task.h"
#include "platform/foundation/Value.h"

namespace kestroval {

inline constexpr const char* TasksChangedNotification = "OVTasksChangedNotification";

class OVTaskManager {
 public:
  // guide id -> (task id -> task)
  using TaskData = std::map<int64_t, std::map<int64_t, Task>>;

  OVTaskManager() = default;
  // The archived form {"taskData": {guide id: {task id: task}}, "lastInsertId"}; anything that is not a
  // dictionary gives an empty store.
  static std::shared_ptr<OVTaskManager> initWithCoder(const platform::Value& coder);
  platform::Value encodeWithCoder() const;

  // Every guide's tasks, for the one-time copy into the to-do tables; the store keeps them.
  TaskData dataToMigrate() const;
  std::optional<int64_t> lastInsertId() const;

  // Operations on the current guide's tasks (none without an open guide: nothing changes).
  std::optional<Task> createTaskWithNameDescriptionAttachment(std::string name, std::string description,
                                                              std::optional<Attachment> attachment);
  // Only an existing id is edited; none otherwise.
  std::optional<Task> editTaskIdWithNameDescriptionAttachment(int64_t taskId, std::string name,
                                                              std::string description,
                                                              std::optional<Attachment> attachment);
  std::optional<Task> findTaskWithMatchingAttachment(const Attachment& attachment) const;
  void removeTask(const Task& task);
  void removeTaskWithId(int64_t taskId);
  void removeCompletedTasks();
  std::vector<Task> tasks() const;
  int64_t nextInsertId();

  void postDataChangedMessage() const;

 private:
  static std::optional<int64_t> currentGuideId();

  mutable std::mutex mutex_;
  TaskData taskData_;
  std::optional<int64_t> lastInsertId_;
};

}  // namespace kestroval
