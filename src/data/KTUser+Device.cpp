// The parts of the user that live on the device: the picked images with their cache files, the display
// name and the user's push channel.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "data/KTUser.h"
#include "data/NeighbourServices.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"
#include "platform/graphics/Image.h"

namespace kestroval {

namespace {

constexpr const char* kChannelsKey = "channels";

std::shared_ptr<platform::Image> imageAt(const std::string& path) {
  if (!platform::FileManager::defaultManager().fileExistsAtPath(path)) return nullptr;
  return platform::Image::imageWithContentsOfFile(path);
}

void writeImage(const std::shared_ptr<platform::Image>& image, const std::string& path) {
  if (!image) return;
  if (!image->writePNG(path)) KT_LOG("could not write the cached image " + platform::Sandbox::placeInHome(path));
}

bool holdsChannel(const std::string& channel) {
  auto& channels = NeighbourServices::shared().pushChannels;
  if (!channels) return false;
  auto list = channels();
  return list && std::find(list->begin(), list->end(), channel) != list->end();
}

}  // namespace

std::string KTUser::description() const { return userToDict().dump(); }

std::string KTUser::name() const {
  auto& fullName = NeighbourServices::shared().getFullNameForFirstNameLastName;
  return fullName ? fullName(firstName, lastName) : std::string();
}

std::string KTUser::profileImageCachePath() { return (platform::Sandbox::documents() / "userProfilePlaceholder.png").string(); }
std::string KTUser::coverImageCachePath() { return (platform::Sandbox::documents() / "userCoverPlaceholder.png").string(); }

bool KTUser::hasCachedProfileImage() { return platform::FileManager::defaultManager().fileExistsAtPath(profileImageCachePath()); }
bool KTUser::hasCachedCoverImage() { return platform::FileManager::defaultManager().fileExistsAtPath(coverImageCachePath()); }

void KTUser::setCachedProfileImage(const std::shared_ptr<platform::Image>& image) { writeImage(image, profileImageCachePath()); }
void KTUser::setCachedCoverImage(const std::shared_ptr<platform::Image>& image) { writeImage(image, coverImageCachePath()); }

void KTUser::clearCachedProfileImage() { platform::FileManager::defaultManager().removeItemAtPath(profileImageCachePath()); }
void KTUser::clearCachedCoverImage() { platform::FileManager::defaultManager().removeItemAtPath(coverImageCachePath()); }

void KTUser::setProfileImage(std::shared_ptr<platform::Image> image) {
  profileImage_ = std::move(image);
  setCachedProfileImage(profileImage_);
}

void KTUser::setCoverImage(std::shared_ptr<platform::Image> image) {
  coverImage_ = std::move(image);
  setCachedCoverImage(coverImage_);
}

std::shared_ptr<platform::Image> KTUser::cachedProfileImage() const {
  if (profileImage_) return profileImage_;
  if (auto cached = imageAt(profileImageCachePath())) return cached;
  auto& placeholder = NeighbourServices::shared().profilePlaceholderForGender;
  return placeholder ? platform::Image::imageNamed(placeholder(gender)) : nullptr;
}

std::shared_ptr<platform::Image> KTUser::cachedCoverImage() const {
  if (coverImage_) return coverImage_;
  if (auto cached = imageAt(coverImageCachePath())) return cached;
  return platform::Image::imageNamed("cover-placeholder");
}

void KTUser::setCachedProfileImageWithURL(const std::string& url, CacheFillCompletion completion) {
  setCachedImageWithURLIsProfileImg(url, true, std::move(completion));
}

void KTUser::setCachedCoverImageWithURL(const std::string& url, CacheFillCompletion completion) {
  setCachedImageWithURLIsProfileImg(url, false, std::move(completion));
}

void KTUser::setCachedImageWithURLIsProfileImg(const std::string& url, bool isProfileImg,
                                               CacheFillCompletion completion) {
  KT_LOG("caching user image from " + url);
  if (url.empty()) {
    if (completion) completion(false);
    return;
  }
  platform::dispatchGlobal([url, isProfileImg, completion = std::move(completion)] {
    bool written = false;
    platform::Error error;
    platform::URLRequest request(url);
    request.setMaxBodyBytes(platform::Image::kMaxRemoteBytes);
    auto body = platform::URLConnection::sendSynchronousRequest(request, nullptr, &error);
    auto image = body ? platform::Image::imageWithData(std::vector<uint8_t>(body->begin(), body->end())) : nullptr;
    if (image) {
      // The user may have signed out while the image was loading; their picture must not stay behind.
      auto& signedIn = NeighbourServices::shared().doesUserExist;
      if (signedIn && signedIn()) {
        isProfileImg ? setCachedProfileImage(image) : setCachedCoverImage(image);
        written = true;
      } else {
        KT_LOG("User logged out at this time");
      }
    }
    if (completion) completion(written);
  });
}

void KTUser::registerForUserBasedPushNotifications() const {
  auto& services = NeighbourServices::shared();
  if (services.registerForPushNotifications) services.registerForPushNotifications();
  const std::string channel = userPushChannel();
  KT_LOG("user push channel " + channel);
  if (holdsChannel(channel)) return;
  if (services.pushAddUniqueObjectForKey) services.pushAddUniqueObjectForKey(channel, kChannelsKey);
  if (services.pushSave) services.pushSave();
}

void KTUser::unregisterForUserBasedPushNotifications() const {
  auto& services = NeighbourServices::shared();
  if (services.registerForPushNotifications) services.registerForPushNotifications();
  const std::string channel = userPushChannel();
  KT_LOG("user push channel " + channel);
  if (!holdsChannel(channel)) return;
  if (services.pushRemoveObjectForKey) services.pushRemoveObjectForKey(channel, kChannelsKey);
  if (services.pushSave) services.pushSave();
}

}  // namespace kestroval
