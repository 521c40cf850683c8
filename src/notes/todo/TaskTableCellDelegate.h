#pragma once
// What a to-do row tells its screen: its item was ticked or unticked, or its title is to be edited.
#include "platform/kit/IndexPath.h"

namespace kestroval {

class TaskTableCellDelegate {
 public:
  virtual ~TaskTableCellDelegate() = default;
  virtual void taskStateDidChangeToAtIndexPath(bool completed, const platform::IndexPath& indexPath) = 0;
  virtual void editTaskAtIndexPath(const platform::IndexPath& indexPath) = 0;
};

}  // namespace kestroval
