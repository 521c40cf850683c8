#pragma once
// A POI as the new-to-do sheet shows and records it: its name, and its page's application link as the
// to-do's attachment.
#include <optional>
#include <string>
#include <utility>

#include "data/POI.h"
#include "notes/todo/TaskObjectDelegate.h"

namespace kestroval {

class PoiTaskObject : public TaskObjectDelegate {
 public:
  explicit PoiTaskObject(POI poi) : poi_(std::move(poi)) {}
  std::string taskObjectDisplayText() const override { return poi_.taskObjectDisplayText(); }
  std::optional<std::string> taskObjectName() const override { return poi_.taskObjectName(); }
  std::optional<std::string> taskObjectURL() const override { return poi_.taskObjectURL(); }

 private:
  POI poi_;
};

}  // namespace kestroval
