/*
 * Reads service replies and the loose JSON records inside them, with a missing or mistyped field
 * giving an empty result instead of an exception. Lists are built once and then shared as const,
 * so adding a photo makes a new list. The upload check rests on the same id and url readers that
 * serve album photos.
 */
#include "feeds/photos/PhotoRecord.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/JSON.h"

namespace kestroval {

using platform::Value;

namespace {

// Static storage lets photoAt return a reference even when there is no element to refer to.
const Value& photoRecordNull() {
  static const Value null;
  return null;
}

std::string photoRecordText(const Value& photo, const char* key) {
  if (!photo.is_object()) return "";
  auto it = photo.find(key);
  return it != photo.end() && it->is_string() ? it->get<std::string>() : "";
}

bool isUploadedPhotoRecord(const Value& photo) {
  return photo.is_object() && PhotoRecord::photoId(photo).has_value() && !PhotoRecord::url(photo).empty();
}

}  // namespace

// A valid but empty list gives an empty list, not nullptr, so callers can tell it from a bad
// reply. Dropped elements close up the indexes: of [{A}, 7, {B}], B ends at index 1.
PhotoList PhotoRecord::photoListFromReply(std::string_view text) {
  auto parsed = platform::parseJSON(text);
  if (!parsed || !parsed->is_array()) return nullptr;
  auto photos = std::make_shared<Value>(Value::array());
  for (auto& element : *parsed)
    if (element.is_object()) photos->push_back(std::move(element));
  return photos;
}

// Copies the records, because rest may be shared with other holders and must not change under
// them.
PhotoList PhotoRecord::photoListWithPhotoFirst(const Value& photo, const PhotoList& rest) {
  auto photos = std::make_shared<Value>(Value::array());
  photos->push_back(photo);
  if (rest)
    for (const auto& element : *rest) photos->push_back(element);
  return photos;
}

size_t PhotoRecord::count(const PhotoList& photos) { return photos ? photos->size() : 0; }

const Value& PhotoRecord::photoAt(const PhotoList& photos, int64_t index) {
  if (!photos || index < 0 || static_cast<size_t>(index) >= photos->size()) return photoRecordNull();
  return (*photos)[static_cast<size_t>(index)];
}

std::optional<int64_t> PhotoRecord::photoId(const Value& photo) {
  if (!photo.is_object()) return std::nullopt;
  auto it = photo.find("id");
  if (it == photo.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<int64_t>();
  if (it->is_number_float()) return static_cast<int64_t>(it->get<double>());
  if (it->is_string()) {
    const auto& text = it->get_ref<const std::string&>();
    // Signs, spaces and decimals are refused, so "-5" and "12a" give none. Eighteen digits fit an
    // int64_t whatever their values.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 18) return std::nullopt;
    return platform::parseLeadingInteger(text);
  }
  return std::nullopt;
}

Value PhotoRecord::photoIdValue(const Value& photo) {
  if (!photo.is_object()) return Value();
  auto it = photo.find("id");
  return it == photo.end() ? Value() : *it;
}

std::string PhotoRecord::url(const Value& photo) { return photoRecordText(photo, "url"); }
std::string PhotoRecord::thumbnail(const Value& photo) { return photoRecordText(photo, "thumbnail"); }
std::string PhotoRecord::caption(const Value& photo) { return photoRecordText(photo, "caption"); }

std::optional<Value> PhotoRecord::uploadedPhotoFromReply(std::string_view text) {
  auto parsed = platform::parseJSON(text);
  if (!parsed) return std::nullopt;
  if (parsed->is_array()) {
    // The empty test must come first, since [0] needs an element to exist.
    if (parsed->empty() || !isUploadedPhotoRecord((*parsed)[0])) return std::nullopt;
    return (*parsed)[0];
  }
  if (!isUploadedPhotoRecord(*parsed)) return std::nullopt;
  return *parsed;
}

}  // namespace kestroval
