/*
 * Checks the storage layer that keeps values as archive data in the standard user defaults. Values
 * go in through StorageArchive and are read back through it, while some tests use the defaults
 * directly to plant raw entries or see what was really stored. Clearing works by guide, whose name
 * is the first part of the key.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/StorageArchive.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TempSandbox.h"

namespace kestroval {
namespace {

class StorageArchiveTest : public ::testing::Test {
 protected:
  support::TempSandbox sandbox;
  // The same shared object that StorageArchive works on, so whatever a test writes here is visible
  // to it and the other way round.
  platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
};

TEST_F(StorageArchiveTest, ReadsTextsAsTheyAreAndDecodesArchivedValues) {
  const platform::Value order = {{{"id", 3}, {"rank", 1}}, {{"id", 7}, {"rank", 0}}};
  auto data = platform::KeyedArchive::archivedDataWithRootObject(order);
  ASSERT_TRUE(data);
  defaults.setObjectForKey(platform::Value::binary({data->begin(), data->end()}), "expo_menu");
  defaults.setObjectForKey("2014-05-01 09:00", "expo_lastUpdate");
  // Binary data that is no archive, so decoding has to fail.
  defaults.setObjectForKey(platform::Value::binary({'n', 'o', 't'}), "garbled");
  defaults.setIntegerForKey(5, "number");

  struct Case {
    const char* key;
    std::optional<platform::Value> expected;
  };
  // A missing key, undecodable bytes and a bare number all read as no value; binary data is
  // decoded, and a bare text is passed through as it is.
  for (const Case& c : {Case{"expo_menu", order}, Case{"expo_lastUpdate", platform::Value("2014-05-01 09:00")},
                        Case{"never-written", std::nullopt}, Case{"garbled", std::nullopt},
                        Case{"number", std::nullopt}}) {
    EXPECT_EQ(StorageArchive::getObjectForKey(c.key), c.expected) << c.key;
  }
}

TEST_F(StorageArchiveTest, ClearingWithoutAGuideRemovesNothing) {
  // "_menu" is the key that an empty guide name would produce, so it would vanish if no guide were
  // treated as an empty name.
  defaults.setObjectForKey("x", "_menu");
  StorageArchive::clearArchiveFor(std::nullopt);
  EXPECT_EQ(defaults.objectForKey("_menu"), "x");
}

TEST_F(StorageArchiveTest, StoredValuesReadBackEqual) {
  // Covers a list of objects, a nested object, a number, a boolean, a text and an empty list,
  // which must come back as an empty list and not as no value.
  const platform::Value values[] = {
      {{{"id", 3}, {"rank", 1}}, {{"id", 7}, {"rank", 0}}},
      {{"0", {{"x", 1.5}, {"y", 2}}}, {"name", "tile"}},
      42,
      true,
      "2014-05-01 09:00",
      platform::Value::array(),
  };
  for (const auto& value : values) {
    // The key is the same each time, so every store also has to replace a value of another type.
    StorageArchive::setObjectWithKey(value, "key");
    EXPECT_EQ(StorageArchive::getObjectForKey("key"), value) << value.dump();
  }
  // Kept as archive data, not as the bare value.
  EXPECT_TRUE(defaults.objectForKey("key").is_binary());
}

TEST_F(StorageArchiveTest, StoredValuesSurviveARestart) {
  StorageArchive::setObjectWithKey({1, 2, 3}, "guideselect_menu");
  // A second instance reads the defaults file itself, so the value must already be on disk when
  // the setter returns, not just in the shared object's memory.
  platform::UserDefaults reread(platform::UserDefaults::standardFilePath());
  platform::Value stored = reread.objectForKey("guideselect_menu");
  ASSERT_TRUE(stored.is_binary());
  const auto& bytes = stored.get_binary();
  // The view only points into the bytes held by stored, which has to stay alive until decoding is
  // done.
  EXPECT_EQ(platform::KeyedArchive::unarchiveObjectWithData(
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())),
            platform::Value({1, 2, 3}));
}

TEST_F(StorageArchiveTest, RemovingAndStoringNullLeaveNothing) {
  StorageArchive::setObjectWithKey("on", "firstLaunch");
  StorageArchive::removeObjectForKey("firstLaunch");
  EXPECT_EQ(StorageArchive::getObjectForKey("firstLaunch"), std::nullopt);
  StorageArchive::setObjectWithKey("on", "firstLaunch");
  // Storing null over an existing value acts as a removal.
  StorageArchive::setObjectWithKey(nullptr, "firstLaunch");
  // Looks at the raw entry, because getObjectForKey would also give no value for an entry that is
  // present but can't be decoded.
  EXPECT_TRUE(defaults.objectForKey("firstLaunch").is_null());
}

TEST_F(StorageArchiveTest, ClearingAGuideLeavesOtherGuidesAndItsRegionSwitch) {
  for (const char* key : {"expo_menu", "expo_lastUpdate", "expo_firstLoad", "expo_showInteractiveRegion",
                          "fair_menu", "fair_lastUpdate", "guideselect_menu"}) {
    // Each key is its own value, so a surviving entry also proves it was not mixed up with
    // another.
    StorageArchive::setObjectWithKey(key, key);
  }
  StorageArchive::clearArchiveFor(std::string("expo"));
  for (const char* gone : {"expo_menu", "expo_lastUpdate", "expo_firstLoad"}) {
    EXPECT_EQ(StorageArchive::getObjectForKey(gone), std::nullopt) << gone;
  }
  // The region switch starts with "expo_" like the cleared keys, so removing everything with that
  // prefix would be wrong.
  for (const char* kept : {"expo_showInteractiveRegion", "fair_menu", "fair_lastUpdate", "guideselect_menu"}) {
    EXPECT_EQ(StorageArchive::getObjectForKey(kept), platform::Value(kept)) << kept;
  }
}

}  // namespace
}  // namespace kestroval
