#pragma once
// A guide's photo albums: the list of an album ("guides/<product identifier>/photos/?album=<id>", a JSON
// list of photo records), the upload of a photo with its caption ("guides/<product identifier>/photos/
// upload/", a multipart form whose picture is the file part "imgFile"; the reply is the new record), the
// report of a photo ("guides/<product identifier>/photos/report/<id>/") and the pictures themselves
// ("media/photos/<name>"). Records hold the service's own addresses for "url" and "thumbnail".
#include <cstddef>
#include <string>

#include "fake-service/FakeService.h"

namespace fakeservice {

void installPhotoRoutes(FakeService& service);

// An album's records as given (the list the service answers, in this order). A record's "url" or
// "thumbnail" that does not start with "http" is taken as a path under the service's address.
void setPhotoAlbum(FakeService& service, const std::string& productId, int albumId, platform::Value photos);
// The uploaded photos and picture files the service holds take at most this many bytes in all, as its kept
// profile pictures do, an upload's caption and records counted with its picture: an upload past it is refused
// ("507"), the photos held before it still served.
inline constexpr std::size_t kMaxHeldPhotoBytes = std::size_t{64} << 20;
// Picture bytes served at "media/photos/<name>" (JPEG unless the name ends in ".png"), held once each.
void addPhotoFile(FakeService& service, const std::string& name, std::string bytes);
// The bytes the service holds for its uploaded photos, with their captions and records, and picture files,
// and the bytes it has read out of
// them to answer for one: an answer reads the photo it names, never a copy of the others.
std::size_t heldPhotoBytes(const FakeService& service);
std::size_t photoBytesRead(const FakeService& service);
// Every guide's album of this id that has no records of its own lists `count` drawn photos of the
// demo: JPEG pictures of 1600 x 1200 pixels with thumbnails of 240 x 180, drawn when first asked.
void setDemoPhotoAlbum(FakeService& service, int albumId, int count);

// What the service got: the uploads as {"productId", "album", "caption" (null when not sent),
// "bytes" (the picture's size), "id"}, and the reports as {"productId", "id"}.
platform::Value photoUploads(const FakeService& service);
platform::Value photoReports(const FakeService& service);
// The reports the service remembers: the latest this many.
inline constexpr std::size_t kMaxRememberedPhotoReports = 1024;

// One demo picture of a photo (deterministic per id): a JPEG of the given size.
std::string demoPhotoJPEG(int photoId, int width, int height);

}  // namespace fakeservice
