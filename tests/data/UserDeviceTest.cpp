// What the user records keep on the device: picked and cached images, the push channel, display names,
// profile links of cards and the object a note is about.
#include <condition_variable>
#include <future>
#include <nlohmann/json.hpp>

#include "GuideTestFixture.h"
#include "data/KTNote.h"
#include "data/KTUser.h"
#include "data/KTUserCard.h"
#include "data/KTUserConnection.h"
#include "data/NeighbourServices.h"
#include "fake-service/FakeService.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/Image.h"

namespace {

using kestroval::KTUser;

// The side length serves as the image's mark: the tests give each image a different size and tell
// by its width which one they got back.
std::shared_ptr<platform::Image> square(int side) {
  return std::make_shared<platform::Image>(side, side, std::vector<uint32_t>(side * side, 0xff112233));
}

// A missing image gives -1, which no test image has, so the comparison fails with a readable value
// instead of a null access.
int width(const std::shared_ptr<platform::Image>& image) { return image ? image->pixelWidth() : -1; }

// Runs each test with its own resource folder holding three small placeholder images: width 1 for
// male, 2 for female and 3 for the cover.
class UserDeviceTest : public testing_support::GuideTest {
 protected:
  UserDeviceTest() {
    // Read before it is replaced, so that the destructor can put it back. The setting is shared by
    // the whole process, and later tests would otherwise look for resources in this test's folder.
    resources_ = platform::Sandbox::resources();
    platform::Sandbox::setResources(sandbox.home() / "resources");
    std::filesystem::create_directories(sandbox.home() / "resources");
    square(1)->writePNG(sandbox.home() / "resources" / "avatar-male-200.png");
    square(2)->writePNG(sandbox.home() / "resources" / "avatar-female-200.png");
    square(3)->writePNG(sandbox.home() / "resources" / "cover-placeholder.png");
  }
  ~UserDeviceTest() override { platform::Sandbox::setResources(resources_); }

  // Starts a fill and waits for its end on the worker.
  static bool fill(const std::string& url, bool profile) {
    // The callback refers to this local promise, so get() keeps the function waiting until the
    // worker has answered. The callback has to come once for each call, also when nothing is
    // loaded; without it the test would hang.
    std::promise<bool> done;
    KTUser::setCachedImageWithURLIsProfileImg(url, profile, [&](bool written) { done.set_value(written); });
    return done.get_future().get();
  }

  std::filesystem::path resources_;
};

// The images are looked up in a fixed order: the one picked on this record, then the cached file,
// then the placeholder. Each step below removes or changes one of these sources and checks which
// width comes through.
TEST_F(UserDeviceTest, PickedImagesAreCachedAndWinOverTheFiles) {
  kestroval::NeighbourServices::shared().profilePlaceholderForGender = [](const std::string& gender) {
    return gender == "female" ? std::string("avatar-female-200") : std::string("avatar-male-200");
  };
  KTUser user(platform::Value{{"gender", "female"}});
  EXPECT_FALSE(KTUser::hasCachedProfileImage());
  EXPECT_EQ(width(user.cachedProfileImage()), 2);  // the gender's placeholder
  EXPECT_EQ(width(user.cachedCoverImage()), 3);

  user.setProfileImage(square(5));
  user.setCoverImage(square(6));
  EXPECT_TRUE(KTUser::hasCachedProfileImage());
  EXPECT_TRUE(KTUser::hasCachedCoverImage());
  EXPECT_EQ(KTUser::profileImageCachePath(), (sandbox.documents() / "userProfilePlaceholder.png").string());

  // Another record of the same user reads the files.
  KTUser reread(platform::Value{{"gender", "female"}});
  // This record has no picked image of its own, so widths 5 and 6 show that picking an image also
  // wrote it to the file.
  EXPECT_EQ(width(reread.cachedProfileImage()), 5);
  EXPECT_EQ(width(reread.cachedCoverImage()), 6);
  KTUser::setCachedProfileImage(square(7));
  EXPECT_EQ(width(user.cachedProfileImage()), 5);    // the picked image first
  // The same record gave 5 a moment ago, so it reads the file again instead of keeping what it
  // loaded first.
  EXPECT_EQ(width(reread.cachedProfileImage()), 7);  // then the file

  KTUser::setCachedCoverImage(nullptr);  // writes nothing
  EXPECT_EQ(width(reread.cachedCoverImage()), 6);
  KTUser::clearCachedProfileImage();
  KTUser::clearCachedCoverImage();
  KTUser::clearCachedCoverImage();  // a missing file is no error
  EXPECT_FALSE(KTUser::hasCachedProfileImage());
  // With the files gone, the record that picked nothing falls back to the placeholders, 2 for the
  // gender and 3 for the cover.
  EXPECT_EQ(width(reread.cachedProfileImage()), 2);
  EXPECT_EQ(width(reread.cachedCoverImage()), 3);

  // Picked images never travel inside the dictionary form.
  EXPECT_FALSE(user.userToDict().contains("avatarImage"));
  EXPECT_FALSE(user.userToDict().contains("coverImage"));
}

TEST_F(UserDeviceTest, BackgroundFillWritesOnlyAnImageForASignedInUser) {
  fakeservice::FakeService server;
  ASSERT_TRUE(server.start());
  auto png = square(4)->pngData();
  server.setReply("GET", "/avatar.png", fakeservice::FakeReply{200, std::string(png.begin(), png.end()), "image/png", {}});
  server.setReply("GET", "/broken.png", fakeservice::FakeReply::text("not an image"));
  const std::string base = server.baseURL();
  bool signedIn = true;
  // The answer follows the local variable, so changing `signedIn` further down is enough to sign
  // the user out.
  kestroval::NeighbourServices::shared().doesUserExist = [&] { return signedIn; };

  // Without an address there is nothing to load, yet the callback still has to answer, with false.
  EXPECT_FALSE(fill("", true));
  EXPECT_TRUE(fill(base + "avatar.png", true));
  // Read straight from the path, so no placeholder can stand in for a file that was not written.
  EXPECT_EQ(width(platform::Image::imageWithContentsOfFile(KTUser::profileImageCachePath())), 4);

  // A broken reply or a missing resource leaves the previous file.
  KTUser::setCachedCoverImage(square(9));
  // This reply arrives with success but cannot be decoded as an image, while the next address has
  // no reply set up at all. Both must leave the cover of width 9 alone.
  EXPECT_FALSE(fill(base + "broken.png", false));
  EXPECT_FALSE(fill(base + "missing.png", false));
  EXPECT_EQ(width(platform::Image::imageWithContentsOfFile(KTUser::coverImageCachePath())), 9);

  // Signed out while loading: nothing is left behind.
  KTUser::clearCachedProfileImage();
  signedIn = false;
  // The image is the one that loaded well before, so only the missing user can be the reason for
  // the refusal. The earlier file was cleared first, since it would otherwise look like a result
  // of this fill.
  EXPECT_FALSE(fill(base + "avatar.png", true));
  EXPECT_FALSE(KTUser::hasCachedProfileImage());
}

TEST_F(UserDeviceTest, UserChannelIsAddedAndRemovedOnce) {
  auto& services = kestroval::NeighbourServices::shared();
  std::vector<std::string> channels;
  int registrations = 0, saves = 0;
  services.registerForPushNotifications = [&] { ++registrations; };
  services.pushChannels = [&] { return std::optional<std::vector<std::string>>(channels); };
  services.pushAddUniqueObjectForKey = [&](const std::string& object, const std::string& key) {
    EXPECT_EQ(key, "channels");
    channels.push_back(object);
  };
  services.pushRemoveObjectForKey = [&](const std::string& object, const std::string& key) {
    EXPECT_EQ(key, "channels");
    std::erase(channels, object);
  };
  services.pushSave = [&] { ++saves; };

  KTUser user(platform::Value{{"user_id", "42"}});
  EXPECT_EQ(user.userPushChannel(), "gu42");
  user.registerForUserBasedPushNotifications();
  user.registerForUserBasedPushNotifications();
  // The second registration finds the channel in place and neither adds nor saves it again.
  EXPECT_EQ(channels, std::vector<std::string>{"gu42"});
  EXPECT_EQ(saves, 1);
  user.unregisterForUserBasedPushNotifications();
  user.unregisterForUserBasedPushNotifications();
  EXPECT_TRUE(channels.empty());
  EXPECT_EQ(saves, 2);
  // Four calls lead to four push registrations, but only the two that changed the channel list
  // were saved.
  EXPECT_EQ(registrations, 4);
}

TEST_F(UserDeviceTest, NamesComeFromTheUserHelpers) {
  KTUser user(platform::Value{{"firstName", "Ann"}, {"lastName", "Lee"}});
  kestroval::KTUserConnection connection(platform::Value{{"user", {{"firstName", "Bo"}}}});
  // Before the helper is installed the name is empty, even though the record holds both parts; the
  // record does not join them on its own.
  EXPECT_EQ(user.name(), "");
  kestroval::NeighbourServices::shared().getFullNameForFirstNameLastName =
      [](const std::optional<std::string>& first, const std::optional<std::string>& last) {
        return first.value_or("") + "|" + last.value_or("");
      };
  EXPECT_EQ(user.name(), "Ann|Lee");
  // The connection takes its name from the user nested in it. A last name that is not there
  // reaches the helper without a value, which leaves nothing after the bar.
  EXPECT_EQ(connection.name(), "Bo|");
}

TEST(UserCardLinks, ApplicationLinksWhenTheyCanBeOpenedElseTheWebAddress) {
  kestroval::KTUserCard card(platform::Value{{"details",
                               {{"facebook", {{"uuid", "100"}, {"url", "https://fb.example/ann"}}},
                                {"twitter", {{"name", "ann lee&x"}, {"url", "https://tw.example/ann"}}},
                                {"linkedin", {{"url", "https://li.example/profile?key=1&id=A%2FB&x"}}},
                                {"google", {{"url", "https://g.example/ann"}}}}}});
  // No shell answering, or one that opens nothing: the web addresses.
  EXPECT_EQ(card.fullFacebookURL(), "https://fb.example/ann");
  // A reference to the shared hook, so the assignments below change what the card asks, with no
  // need to set the service again.
  auto& canOpen = kestroval::NeighbourServices::shared().canOpenURL;
  std::vector<std::string> asked;
  canOpen = [&](const std::string& url) { asked.push_back(url); return false; };
  EXPECT_EQ(card.fullFacebookURL(), "https://fb.example/ann");
  EXPECT_EQ(card.fullTwitterURL(), "https://tw.example/ann");
  EXPECT_EQ(card.fullLinkedInURL(), "https://li.example/profile?key=1&id=A%2FB&x");
  // The card builds the application link from the uuid and asks about it before it settles for the
  // web address.
  EXPECT_EQ(asked.front(), "fb://profile/100");
  canOpen = [](const std::string& url) {
    for (const char* scheme : {"fb:", "twitter:", "linkedin:", "gplus:"})
      if (url.starts_with(scheme)) return true;
    return false;
  };
  EXPECT_EQ(card.fullFacebookURL(), "fb://profile/100");
  // Values from another user's card are escaped into the link.
  EXPECT_EQ(card.fullTwitterURL(), "twitter://user?screen_name=ann%20lee%26x");
  // The id is cut out of the query of the web address, past "key=1" and ahead of the bare "x". It
  // is already escaped there and is passed on as it stands; escaping it again would turn A%2FB
  // into A%252FB.
  EXPECT_EQ(card.fullLinkedInURL(), "linkedin://profile/A%2FB");
  // Without an id the web address stays, also when the application could open links.
  EXPECT_EQ(card.fullGoogleURL(), "https://g.example/ann");
  // An empty card has neither an id nor a web address, and the result is an empty string.
  EXPECT_EQ(kestroval::KTUserCard().fullFacebookURL(), "");
}

class NoteLinkTest : public testing_support::GuideTest {};

TEST_F(NoteLinkTest, NotesFindTheirEventOrPoiInTheOpenGuide) {
  auto b = support::installedGuide("expo", 1, "Expo");
  b.event({.id = 3, .name = "Keynote"}).poi({.id = 4, .name = "Booth"});
  b.write();
  open("expo", 1);
  struct Case {
    int type;
    const char* objectId;
    std::optional<std::string> name;
  };
  // Type 1 looks among events and type 2 among POIs. The pair 1 and "4" finds nothing although a
  // POI has that id, so the two are not mixed. An unknown type, an unknown id and an id that is
  // not a number all give no name rather than an error.
  const Case cases[] = {{1, "3", "Keynote"}, {2, "4", "Booth"}, {1, "4", std::nullopt},
                        {2, "99", std::nullopt}, {3, "3", std::nullopt}, {1, "x", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + c.objectId);
    kestroval::KTNote note(platform::Value{{"guideID", 1}, {"objectType", c.type}, {"objectID", c.objectId}});
    EXPECT_EQ(note.linkedObjectName(), c.name);
  }
  kestroval::KTNote event(platform::Value{{"objectType", 1}, {"objectID", "3"}});
  // This first lookup happens while the guide is open, and its result is what the note still has
  // after the guide is unloaded. The note names no guide, so it is looked up in the open one.
  ASSERT_NE(event.linkedObject(), nullptr);
  EXPECT_TRUE(std::holds_alternative<kestroval::Event>(*event.linkedObject()));
  // A found object is kept; a missing one is looked up again at the next use.
  kestroval::GuideDataManager::sharedGuideDataManager().unloadGuide();
  EXPECT_EQ(event.linkedObjectName(), "Keynote");
  kestroval::KTNote later(platform::Value{{"objectType", 2}, {"objectID", "4"}});
  // Asked for the first time with no guide loaded, the note finds nothing. It must not remember
  // that answer, because the same note has to find "Booth" once the guide is open again.
  EXPECT_EQ(later.linkedObject(), nullptr);
  open("expo", 1);
  EXPECT_EQ(later.linkedObjectName(), "Booth");
}

}  // namespace
