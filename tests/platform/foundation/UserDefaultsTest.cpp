#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Sandbox.h"
#include "support/FileSizeLimit.h"
#include "support/OddThingAtPlace.h"
#include "support/ScratchFolder.h"
#include "support/TempSandbox.h"

using platform::UserDefaults;
using platform::Value;

namespace {

class UserDefaultsTest : public ::testing::Test {
 protected:
  support::TempSandbox sandbox;
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
};

TEST_F(UserDefaultsTest, KeepsEachKindAndReadsItBackAfterAReload) {
  defaults.setBoolForKey(true, "flag");
  defaults.setIntegerForKey(INT64_C(9007199254740993), "big");
  defaults.setIntegerForKey(-42, "negative");
  defaults.setDoubleForKey(0.25, "ratio");
  defaults.setObjectForKey("Expo 2026", "name");
  defaults.setObjectForKey(Value::array({"b", "a", 3}), "menu");
  defaults.setObjectForKey(Value{{"17", "1"}, {"nested", {{"x", 1.5}}}}, "links");
  defaults.setObjectForKey(Value::object(), "AttendeesTimestampKey");

  UserDefaults reloaded(UserDefaults::standardFilePath());
  EXPECT_TRUE(reloaded.boolForKey("flag"));
  EXPECT_EQ(reloaded.integerForKey("big"), INT64_C(9007199254740993));
  EXPECT_EQ(reloaded.integerForKey("negative"), -42);
  EXPECT_DOUBLE_EQ(reloaded.doubleForKey("ratio"), 0.25);
  EXPECT_EQ(reloaded.stringForKey("name"), "Expo 2026");
  EXPECT_EQ(reloaded.arrayForKey("menu"), Value::array({"b", "a", 3}));
  EXPECT_EQ(reloaded.dictionaryForKey("links"), (Value{{"17", "1"}, {"nested", {{"x", 1.5}}}}));
  EXPECT_EQ(reloaded.objectForKey("AttendeesTimestampKey"), Value::object());
}

TEST_F(UserDefaultsTest, ReadsLeniently) {
  defaults.setObjectForKey("12", "countAsText");
  defaults.setObjectForKey("true", "flagAsText");
  defaults.setIntegerForKey(7, "number");
  defaults.setObjectForKey(Value::array(), "list");
  EXPECT_EQ(defaults.integerForKey("countAsText"), 12);
  EXPECT_TRUE(defaults.boolForKey("flagAsText"));
  EXPECT_EQ(defaults.stringForKey("number"), "7");
  EXPECT_TRUE(defaults.dictionaryForKey("list").is_null());
  EXPECT_TRUE(defaults.arrayForKey("number").is_null());
  EXPECT_TRUE(defaults.objectForKey("absent").is_null());
  EXPECT_FALSE(defaults.boolForKey("absent"));
  EXPECT_EQ(defaults.integerForKey("absent"), 0);
  EXPECT_EQ(defaults.stringForKey("absent"), "");
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerOnlyForAbsentKeysAndAreNotSaved) {
  defaults.registerDefaults({{"mapRegion", true}, {"limit", 5}});
  defaults.registerDefaults({{"limit", 10}});
  EXPECT_TRUE(defaults.boolForKey("mapRegion"));
  EXPECT_EQ(defaults.integerForKey("limit"), 10);
  defaults.setBoolForKey(false, "mapRegion");
  EXPECT_FALSE(defaults.boolForKey("mapRegion"));
  defaults.removeObjectForKey("mapRegion");
  EXPECT_TRUE(defaults.boolForKey("mapRegion"));

  UserDefaults reloaded(UserDefaults::standardFilePath());
  EXPECT_TRUE(reloaded.objectForKey("limit").is_null());
}

TEST_F(UserDefaultsTest, RemoveAndSettingNullDeleteTheKeyFromTheFile) {
  defaults.setObjectForKey("x", "a_menu");
  defaults.setObjectForKey("y", "a_lastUpdate");
  defaults.removeObjectForKey("a_menu");
  defaults.setObjectForKey(Value(), "a_lastUpdate");
  EXPECT_TRUE(defaults.synchronize());
  UserDefaults reloaded(UserDefaults::standardFilePath());
  EXPECT_TRUE(reloaded.objectForKey("a_menu").is_null());
  EXPECT_TRUE(reloaded.objectForKey("a_lastUpdate").is_null());
}

TEST_F(UserDefaultsTest, ANewHomeMeansAFreshStore) {
  defaults.setObjectForKey("first home", "who");
  defaults.registerDefaults({{"registered", 1}});
  {
    support::TempSandbox second;
    EXPECT_TRUE(defaults.objectForKey("who").is_null());
    EXPECT_TRUE(defaults.objectForKey("registered").is_null());
    defaults.setObjectForKey("second home", "who");
  }
  platform::Sandbox::setHome(sandbox.home());
  EXPECT_EQ(defaults.stringForKey("who"), "first home");
}

TEST_F(UserDefaultsTest, AFailedWriteKeepsTheLastGoodFileAndSynchronizeRetries) {
  defaults.setObjectForKey("saved", "kept");
  {
    support::FileSizeLimit diskFull(100);
    defaults.setObjectForKey(std::string(4000, 'x'), "huge");
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_EQ(defaults.stringForKey("huge").size(), 4000u);  // still answered from memory
  }
  UserDefaults afterCrash(UserDefaults::standardFilePath());
  EXPECT_EQ(afterCrash.stringForKey("kept"), "saved");
  EXPECT_TRUE(afterCrash.objectForKey("huge").is_null());

  EXPECT_TRUE(defaults.synchronize());
  UserDefaults afterRetry(UserDefaults::standardFilePath());
  EXPECT_EQ(afterRetry.stringForKey("huge").size(), 4000u);
}

TEST_F(UserDefaultsTest, AnUnreadableFileStartsEmpty) {
  auto& files = platform::FileManager::defaultManager();
  auto path = UserDefaults::standardFilePath();
  ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(path.parent_path(), true));
  // A list whose key (non-ASCII, so written as UTF-16) holds a NUL character.
  std::string nulKey = *platform::KeyedArchive::archivedDataWithRootObject(Value{{"X\xc3\xa9", 1}});
  nulKey.replace(nulKey.find(std::string("\0X", 2)), 2, std::string("\0\0", 2));
  for (std::string junk : {std::string(), std::string("bplist00"), std::string("not a plist at all"), nulKey}) {
    ASSERT_TRUE(files.writeToFileAtomically(path, junk));
    UserDefaults store(path);
    EXPECT_TRUE(store.objectForKey("anything").is_null());
    store.setIntegerForKey(1, "anything");
    EXPECT_EQ(UserDefaults(path).integerForKey("anything"), 1);
  }
}

TEST_F(UserDefaultsTest, ConcurrentWritersLoseNothing) {
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([this, t] {
      for (int i = 0; i < 25; ++i) defaults.setIntegerForKey(i, "k" + std::to_string(t) + "_" + std::to_string(i));
    });
  }
  for (auto& w : writers) w.join();
  UserDefaults reloaded(UserDefaults::standardFilePath());
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 25; ++i)
      EXPECT_EQ(reloaded.integerForKey("k" + std::to_string(t) + "_" + std::to_string(i)), i);
}

// The defaults file is read at every launch: anything but a plain file of the user's at its place is moved
// aside (a link is not followed, a named pipe not waited for) and the store starts empty.
TEST_F(UserDefaultsTest, AnythingButAPlainFileAtItsPlaceIsSetAsideAndTheStoreStartsEmpty) {
  support::ScratchFolder elsewhere;
  const auto outside = elsewhere.path() / "their.plist";
  ASSERT_TRUE(platform::FileManager::defaultManager().writeToFileAtomically(outside, *platform::KeyedArchive::archivedDataWithRootObject(Value{{"theirs", true}})));
  const auto theirs = support::textOfFile(outside);
  for (const auto& odd : support::OddThingAtPlace::all()) {
    SCOPED_TRACE(odd.name);
    const auto file = platform::Sandbox::library() / "Preferences" / (std::string(odd.name) + ".plist");
    odd.putAt(file, outside);
    UserDefaults store(file);
    EXPECT_FALSE(store.boolForKey("theirs"));
    EXPECT_TRUE(odd.isSetAside(file));
    store.setBoolForKey(true, "mine");
    EXPECT_TRUE(UserDefaults(file).boolForKey("mine"));
  }
  EXPECT_EQ(support::textOfFile(outside), theirs);
}

}  // namespace
