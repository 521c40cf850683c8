#pragma once
// What a guide object gives a new to-do item that refers to it: the text the sheet shows for it, the name
// the item keeps and the application link the item opens.
#include <optional>
#include <string>

namespace kestroval {

class TaskObjectDelegate {
 public:
  virtual ~TaskObjectDelegate() = default;
  virtual std::string taskObjectDisplayText() const = 0;
  virtual std::optional<std::string> taskObjectName() const = 0;
  virtual std::optional<std::string> taskObjectURL() const = 0;
};

}  // namespace kestroval
