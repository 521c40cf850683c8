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
  platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
};

TEST_F(StorageArchiveTest, ReadsTextsAsTheyAreAndDecodesArchivedValues) {
  const platform::Value order = {{{"id", 3}, {"rank", 1}}, {{"id", 7}, {"rank", 0}}};
  auto data = platform::KeyedArchive::archivedDataWithRootObject(order);
  ASSERT_TRUE(data);
  defaults.setObjectForKey(platform::Value::binary({data->begin(), data->end()}), "expo_menu");
  defaults.setObjectForKey("2014-05-01 09:00", "expo_lastUpdate");
  defaults.setObjectForKey(platform::Value::binary({'n', 'o', 't'}), "garbled");
  defaults.setIntegerForKey(5, "number");

  struct Case {
    const char* key;
    std::optional<platform::Value> expected;
  };
  for (const Case& c : {Case{"expo_menu", order}, Case{"expo_lastUpdate", platform::Value("2014-05-01 09:00")},
                        Case{"never-written", std::nullopt}, Case{"garbled", std::nullopt},
                        Case{"number", std::nullopt}}) {
    EXPECT_EQ(StorageArchive::getObjectForKey(c.key), c.expected) << c.key;
  }
}

TEST_F(StorageArchiveTest, ClearingWithoutAGuideRemovesNothing) {
  defaults.setObjectForKey("x", "_menu");
  StorageArchive::clearArchiveFor(std::nullopt);
  EXPECT_EQ(defaults.objectForKey("_menu"), "x");
}

}  // namespace
}  // namespace kestroval
