#pragma once
// The signed-in user as the account service and the application database know them, with the two image
// files that keep the user's avatar and cover on the device and the user's own push channel.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/KTAccountProvider.h"
#include "data/KTUserCard.h"
#include "platform/foundation/Value.h"

namespace platform {
class Image;
}

namespace kestroval {

class ResultSet;

inline constexpr const char* kKTMaleGenderValue = "male";
inline constexpr const char* kKTFemaleGenderValue = "female";
inline constexpr const char* kKTNoResponseGenderValue = "not_specified";

struct KTUser {
  std::string userID;
  std::string firstName;
  std::string lastName;
  std::string gender;
  std::string profileImageURL;  // https form, or empty
  std::string coverImageURL;    // https form, or empty
  std::vector<KTAccountProvider> accounts;
  std::vector<KTUserCard> cards;

  KTUser() = default;
  // The "user" object of the account service: "user_id", "firstName", "lastName", "gender", "cover",
  // "avatar", "accounts", "cards".
  explicit KTUser(const platform::Value& info);
  // The user row; the caller adds the accounts and cards.
  static KTUser modelFromResultSet(const ResultSet& rows);

  // The profile update's source: everything but the cards. A dictionary cannot hold an image, so the
  // picked images stay on the record (profileImage(), coverImage()) for the caller to attach.
  platform::Value userToDict() const;
  // The text form of userToDict.
  std::string description() const;
  // The display name of the user helpers; "" while no session helpers are installed.
  std::string name() const;
  const std::string& fullProfileImageURL() const { return profileImageURL; }
  const std::string& fullCoverImageURL() const { return coverImageURL; }
  // 0 male, 1 female, 2 not specified, -1 anything else.
  int genderIndex() const;
  std::optional<KTAccountProvider> kestrovalAccount() const;
  std::optional<KTAccountProvider> facebookAccount() const;
  std::optional<KTAccountProvider> twitterAccount() const;
  std::optional<KTAccountProvider> linkedInAccount() const;
  std::optional<KTAccountProvider> googleAccount() const;
  int numOfAccounts() const { return static_cast<int>(accounts.size()); }
  // The e-mail account's name; none without an e-mail account.
  std::optional<std::string> email() const;
  // Sets name and uuid of every e-mail account; other accounts are untouched.
  void setEmail(const std::string& email);

  // Images picked on the device and not yet uploaded; none otherwise. Setting one also writes it to its
  // cache file at once.
  std::shared_ptr<platform::Image> profileImage() const { return profileImage_; }
  std::shared_ptr<platform::Image> coverImage() const { return coverImage_; }
  void setProfileImage(std::shared_ptr<platform::Image> image);
  void setCoverImage(std::shared_ptr<platform::Image> image);
  // The picked image, else the cache file's image, else the placeholder (the gender's avatar; "cover-
  // placeholder").
  std::shared_ptr<platform::Image> cachedProfileImage() const;
  std::shared_ptr<platform::Image> cachedCoverImage() const;

  // Cache files in Documents: "userProfilePlaceholder.png" and "userCoverPlaceholder.png".
  static std::string profileImageCachePath();
  static std::string coverImageCachePath();
  static bool hasCachedProfileImage();
  static bool hasCachedCoverImage();
  // PNG data written in place (the last write wins); no image writes nothing.
  static void setCachedProfileImage(const std::shared_ptr<platform::Image>& image);
  static void setCachedCoverImage(const std::shared_ptr<platform::Image>& image);
  // A missing file is not an error.
  static void clearCachedProfileImage();
  static void clearCachedCoverImage();
  // Downloads and decodes the image on a global queue and writes it while a user is still signed in; a
  // failed download or decode leaves the previous file. The completion, when given, runs on that queue
  // once the fill has ended, with whether a file was written.
  using CacheFillCompletion = std::function<void(bool written)>;
  static void setCachedProfileImageWithURL(const std::string& url, CacheFillCompletion completion = nullptr);
  static void setCachedCoverImageWithURL(const std::string& url, CacheFillCompletion completion = nullptr);
  static void setCachedImageWithURLIsProfileImg(const std::string& url, bool isProfileImg,
                                                CacheFillCompletion completion = nullptr);

  // The user's own channel, "gu" followed by the user id.
  std::string userPushChannel() const { return "gu" + userID; }
  // Asks for remote notifications, then adds (or removes) the channel and saves the subscription when
  // the channels do not already hold it (or hold it).
  void registerForUserBasedPushNotifications() const;
  void unregisterForUserBasedPushNotifications() const;

 private:
  std::shared_ptr<platform::Image> profileImage_;
  std::shared_ptr<platform::Image> coverImage_;

  std::optional<KTAccountProvider> firstAccount(bool (KTAccountProvider::*test)() const) const;
};

}  // namespace kestroval
