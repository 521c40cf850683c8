#pragma once
// What the to-do sheet asks of the screen that opened it: the rank of a new item, and the item built or
// changed, which the screen saves.
#include <cstdint>
#include <memory>
#include <string>

namespace kestroval {

class KTTodo;

class TaskCreationSheetDelegate {
 public:
  virtual ~TaskCreationSheetDelegate() = default;
  virtual void taskCreated(const std::shared_ptr<KTTodo>& task) = 0;
  virtual void taskCreationCancelled() = 0;
  virtual int32_t newTaskRankForTaskListGUID(const std::string& todoListId) = 0;
  // Every opener of an edit sheet answers it; the others need not.
  virtual void taskEdited(const std::shared_ptr<KTTodo>& task) { (void)task; }
};

}  // namespace kestroval
