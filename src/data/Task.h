#pragma once
// One task of the legacy task store: an id unique within the store, a subject, a free description, an
// optional guide object it refers to and its state (1 done, 0 open).
#include <cstdint>
#include <optional>
#include <string>

#include "data/Attachment.h"
#include "platform/foundation/Value.h"

namespace kestroval {

struct Task {
  int64_t id = 0;
  std::optional<std::string> name;
  std::optional<std::string> description;
  std::optional<Attachment> attachment;
  uint8_t state = 0;

  bool isCompleted() const { return state == 1; }

  // The archived form {"id", "name", "description", "attachment", "state"}; none for a value that is not a
  // dictionary. Absent or mistyped keys read as absent (a task without "state" is open).
  static std::optional<Task> initWithCoder(const platform::Value& coder);
  platform::Value encodeWithCoder() const;
};

}  // namespace kestroval
