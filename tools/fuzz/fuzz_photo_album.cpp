// Replies of the photo calls: an album's list and an upload's record, read as the album, the viewer
// and the caption screen read them, then walked the way the grid, the pages and the share texts do.
#include <nlohmann/json.hpp>

#include "feeds/photos/PhotoRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  using kestroval::PhotoRecord;
  auto photos = PhotoRecord::photoListFromReply(text);
  const size_t count = PhotoRecord::count(photos);
  for (int64_t index = -1; index <= static_cast<int64_t>(count); ++index) {
    const auto& photo = PhotoRecord::photoAt(photos, index);
    (void)PhotoRecord::photoId(photo);
    (void)PhotoRecord::photoIdValue(photo).dump();
    (void)PhotoRecord::url(photo);
    (void)PhotoRecord::thumbnail(photo);
    (void)PhotoRecord::caption(photo);
  }
  if (auto uploaded = PhotoRecord::uploadedPhotoFromReply(text)) {
    auto added = PhotoRecord::photoListWithPhotoFirst(*uploaded, photos);
    if (PhotoRecord::count(added) != count + 1) __builtin_trap();
  }
  return 0;
}
