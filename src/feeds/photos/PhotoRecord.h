#pragma once
// Photo records as the service sends them: dictionaries with "id", "url", "thumbnail" and "caption",
// kept as they came. The readers here check the shape of a reply before anything uses it: an album's
// reply must be a list, and only its dictionaries are photos; an upload's reply counts only when it is a
// photo record (or a list whose first element is one).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace kestroval {

// An album's photos in display order: a list of dictionaries.
using PhotoList = std::shared_ptr<const platform::Value>;

class PhotoRecord {
 public:
  PhotoRecord() = delete;

  // The photos of an album reply; none when the text is not JSON or not a list. Elements that are not
  // dictionaries are left out.
  static PhotoList photoListFromReply(std::string_view text);
  // A list made from records already at hand (the first element of a list reply, an added photo).
  static PhotoList photoListWithPhotoFirst(const platform::Value& photo, const PhotoList& rest);
  static size_t count(const PhotoList& photos);
  // The record at an index; null when the list is none or the index is outside it.
  static const platform::Value& photoAt(const PhotoList& photos, int64_t index);

  // "id" read as an integer (a number, or a text that holds one); none when missing.
  static std::optional<int64_t> photoId(const platform::Value& photo);
  // "id" as the analytics and share texts carry it: the number or text as sent, null when missing.
  static platform::Value photoIdValue(const platform::Value& photo);
  // "url" and "thumbnail": empty unless they are texts.
  static std::string url(const platform::Value& photo);
  static std::string thumbnail(const platform::Value& photo);
  // "caption": empty when missing, null or not a text.
  static std::string caption(const platform::Value& photo);

  // The new photo's record of an upload reply: a dictionary with an "id" and a "url", or a non-empty
  // list whose first element is one. None for anything else (an error body, an empty list, not JSON).
  static std::optional<platform::Value> uploadedPhotoFromReply(std::string_view text);
};

}  // namespace kestroval
