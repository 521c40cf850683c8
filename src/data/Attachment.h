#pragma once
// The guide object a legacy task refers to: its kind, its id within the guide and the text shown for it.
// Two attachments are the same reference when kind and id agree; the shown text does not count.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace kestroval {

struct Attachment {
  std::optional<std::string> type;
  std::optional<int64_t> itemId;
  std::optional<std::string> displayText;

  static Attachment attachmentWithTypeItemIdDisplayText(std::string type, int64_t itemId, std::string displayText);
  static Attachment attachmentWithTypeItemId(std::string type, int64_t itemId);

  // The archived form {"type", "itemId", "displayText"}; a value that is not a dictionary gives none,
  // a key of the wrong kind reads as absent.
  static std::optional<Attachment> initWithCoder(const platform::Value& coder);
  platform::Value encodeWithCoder() const;

  bool isEqualToAttachment(const Attachment& other) const { return type == other.type && itemId == other.itemId; }
  bool operator==(const Attachment& other) const { return isEqualToAttachment(other); }
};

}  // namespace kestroval
