// The readers of the service's photo replies: an album must be a list, an upload a photo record.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "feeds/photos/PhotoRecord.h"

namespace {

using kestroval::PhotoRecord;

// photos is compared only when the reply is an album, so the 0 in the other cases is a filler.
struct AlbumReplyCase {
  const char* reply;
  bool isAlbum;
  size_t photos;
};

class AlbumReplyTest : public ::testing::TestWithParam<AlbumReplyCase> {};

TEST_P(AlbumReplyTest, OnlyAListIsAnAlbumAndOnlyItsDictionariesArePhotos) {
  const auto& c = GetParam();
  auto photos = PhotoRecord::photoListFromReply(c.reply);
  // An ASSERT, so that a wrong verdict ends the case before the size is looked at. A null list
  // means "not an album", while an empty list is an album without photos.
  ASSERT_EQ(photos != nullptr, c.isAlbum) << c.reply;
  if (photos) {
    EXPECT_EQ(photos->size(), c.photos) << c.reply;
  }
}

// Of the six elements in the third case just the two dictionaries are kept, and the stray ones do
// not spoil the list. No fields are demanded at this stage: {"id": 1} counts without a url. A list
// that breaks off in the middle gives no album at all, rather than the part that could be read.
INSTANTIATE_TEST_SUITE_P(Replies, AlbumReplyTest,
                         ::testing::Values(AlbumReplyCase{R"([])", true, 0},
                                           AlbumReplyCase{R"([{"id": 1, "url": "a", "thumbnail": "b", "caption": null}])", true, 1},
                                           AlbumReplyCase{R"([{"id": 1}, 3, "x", null, [1], {"id": 2}])", true, 2},
                                           // An error object of the service is not an album.
                                           AlbumReplyCase{R"({"error": {"message": "Not found"}})", false, 0},
                                           AlbumReplyCase{R"({"id": 1, "url": "a"})", false, 0},
                                           AlbumReplyCase{R"("text")", false, 0},
                                           AlbumReplyCase{R"(null)", false, 0},
                                           AlbumReplyCase{"<html><body>Bad gateway</body></html>", false, 0},
                                           AlbumReplyCase{"", false, 0},
                                           AlbumReplyCase{R"([{"id": 1},)", false, 0}));

struct UploadReplyCase {
  const char* reply;
  bool isPhoto;
  int64_t id;
};

class UploadReplyTest : public ::testing::TestWithParam<UploadReplyCase> {};

// Stricter than the album reader, because a record here is the proof that the upload succeeded.
TEST_P(UploadReplyTest, OnlyAPhotoRecordOrAListStartingWithOneIsAnUploadedPhoto) {
  const auto& c = GetParam();
  auto photo = PhotoRecord::uploadedPhotoFromReply(c.reply);
  ASSERT_EQ(photo.has_value(), c.isPhoto) << c.reply;
  if (photo) {
    EXPECT_EQ(PhotoRecord::photoId(*photo), c.id);
  }
}

// An id alone is not enough: {"id": 3} is refused for want of a url. From a list the first record
// is taken, so ids 10 and 11 give 10, and a first element that is an error gives no photo. An id
// written as text is accepted, "12" becoming 12.
INSTANTIATE_TEST_SUITE_P(Replies, UploadReplyTest,
                         ::testing::Values(UploadReplyCase{R"({"id": 9, "url": "http://h/9.jpg", "thumbnail": "t", "caption": "c"})", true, 9},
                                           UploadReplyCase{R"([{"id": 10, "url": "http://h/10.jpg"}])", true, 10},
                                           UploadReplyCase{R"([{"id": 10, "url": "u"}, {"id": 11, "url": "v"}])", true, 10},
                                           UploadReplyCase{R"({"id": "12", "url": "u"})", true, 12},
                                           // Error bodies and empty replies are not finished uploads.
                                           UploadReplyCase{R"({"error": "file and album are required"})", false, 0},
                                           UploadReplyCase{R"({"status": "ok"})", false, 0},
                                           UploadReplyCase{R"({"id": 3})", false, 0},
                                           UploadReplyCase{R"([])", false, 0},
                                           UploadReplyCase{R"([{"error": "x"}])", false, 0},
                                           UploadReplyCase{R"(true)", false, 0},
                                           UploadReplyCase{"", false, 0},
                                           UploadReplyCase{"Internal Server Error", false, 0}));

// A field of the wrong type reads as missing instead of being converted: the number 3 as url and
// the null caption both give an empty text. Ids are more lenient, taking 7 from "7" and 12 from
// 12.0, but the whole text has to be a number, so "7x" gives none.
TEST(PhotoRecordFieldsTest, IdsAddressesAndCaptionsAreReadOnlyFromTheirTypes) {
  platform::Value photo = {{"id", "7"}, {"url", 3}, {"thumbnail", "t.jpg"}, {"caption", nullptr}};
  EXPECT_EQ(PhotoRecord::photoId(photo), 7);
  EXPECT_EQ(PhotoRecord::url(photo), "");
  EXPECT_EQ(PhotoRecord::thumbnail(photo), "t.jpg");
  EXPECT_EQ(PhotoRecord::caption(photo), "");
  EXPECT_EQ(PhotoRecord::photoId(platform::Value{{"id", "7x"}}), std::nullopt);
  EXPECT_EQ(PhotoRecord::photoId(platform::Value{{"id", 12.0}}), 12);
  EXPECT_EQ(PhotoRecord::photoId(platform::Value::array()), std::nullopt);
  EXPECT_TRUE(PhotoRecord::photoIdValue(platform::Value::object()).is_null());
}

TEST(PhotoRecordFieldsTest, AnIndexOutsideTheListReadsNoPhoto) {
  // Two photos make 0 and 1 the valid indexes. The index just past the end, a negative one and a
  // missing list all give a null value, so callers need no range check of their own.
  auto photos = PhotoRecord::photoListFromReply(R"([{"id": 1}, {"id": 2}])");
  EXPECT_EQ(PhotoRecord::photoId(PhotoRecord::photoAt(photos, 1)), 2);
  EXPECT_TRUE(PhotoRecord::photoAt(photos, 2).is_null());
  EXPECT_TRUE(PhotoRecord::photoAt(photos, -1).is_null());
  EXPECT_TRUE(PhotoRecord::photoAt(nullptr, 0).is_null());
  // Adding builds a new list and leaves the old one as it was: the new one counts three and the
  // old one still two, so a holder of the old list sees no change.
  auto added = PhotoRecord::photoListWithPhotoFirst({{"id", 3}}, photos);
  ASSERT_EQ(PhotoRecord::count(added), 3u);
  EXPECT_EQ(PhotoRecord::photoId(PhotoRecord::photoAt(added, 0)), 3);
  EXPECT_EQ(PhotoRecord::count(photos), 2u);
}

}  // namespace
