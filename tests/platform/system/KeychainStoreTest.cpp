#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/system/KeychainStore.h"
#include "support/OddThingAtPlace.h"
#include "support/ScratchFolder.h"
#include "support/TempSandbox.h"

namespace {

std::filesystem::path keychainFile() { return platform::Sandbox::library() / "Keychain" / "items.json"; }

TEST(KeychainStore, KeepsRemovesAndReadsBackFromItsFile) {
  support::TempSandbox sandbox;
  auto& store = platform::KeychainStore::defaultStore();
  EXPECT_FALSE(store.stringForKey("ktst"));
  ASSERT_TRUE(store.setStringForKey("secret-token", "ktst"));
  ASSERT_TRUE(store.setStringForKey("other", "second"));
  EXPECT_EQ(store.stringForKey("ktst"), "secret-token");
  ASSERT_TRUE(store.removeItemForKey("ktst"));
  EXPECT_FALSE(store.stringForKey("ktst"));
  EXPECT_EQ(store.stringForKey("second"), "other");
  EXPECT_TRUE(store.removeItemForKey("never-stored"));
}

TEST(KeychainStore, FileIsPrivateToTheOwnerAndValueNeverLogged) {
  support::TempSandbox sandbox;
  platform::Log::clear();
  ASSERT_TRUE(platform::KeychainStore::defaultStore().setStringForKey("tok-very-secret", "ktst"));
  struct stat info {};
  ASSERT_EQ(::stat(keychainFile().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  for (const auto& line : platform::Log::breadcrumbs()) EXPECT_EQ(line.find("tok-very-secret"), std::string::npos);
}

// The keychain file is read whenever an item is asked for, first at launch: anything but a plain file of
// the user's at its place is moved aside (never followed, never waited for), and the store starts empty.
TEST(KeychainStore, AnythingButAPlainFileAtItsPlaceIsSetAsideAndTheStoreStartsEmpty) {
  for (const auto& odd : support::OddThingAtPlace::all()) {
    SCOPED_TRACE(odd.name);
    support::TempSandbox sandbox;
    support::ScratchFolder elsewhere;
    const auto outside = elsewhere.path() / "items.json";
    std::ofstream(outside) << R"({"ktst":"someone else's"})";
    odd.putAt(keychainFile(), outside);
    auto& store = platform::KeychainStore::defaultStore();
    EXPECT_FALSE(store.stringForKey("ktst"));
    EXPECT_TRUE(odd.isSetAside(keychainFile()));
    ASSERT_TRUE(store.setStringForKey("mine", "ktst"));
    EXPECT_EQ(store.stringForKey("ktst"), "mine");
    EXPECT_EQ(support::textOfFile(outside), R"({"ktst":"someone else's"})");
  }
}

TEST(KeychainStore, EachHomeHasItsOwnItems) {
  support::TempSandbox first;
  platform::KeychainStore::defaultStore().setStringForKey("one", "ktst");
  {
    support::TempSandbox second;
    EXPECT_FALSE(platform::KeychainStore::defaultStore().stringForKey("ktst"));
  }
  platform::Sandbox::setHome(first.home());
  EXPECT_EQ(platform::KeychainStore::defaultStore().stringForKey("ktst"), "one");
}

TEST(KeychainStore, AnUnreadableFileReadsAsEmptyAndIsReplacedOnWrite) {
  support::TempSandbox sandbox;
  std::filesystem::create_directories(keychainFile().parent_path());
  std::ofstream(keychainFile()) << "not json";
  auto& store = platform::KeychainStore::defaultStore();
  EXPECT_FALSE(store.stringForKey("ktst"));
  ASSERT_TRUE(store.setStringForKey("t", "ktst"));
  EXPECT_EQ(store.stringForKey("ktst"), "t");
}

}  // namespace
