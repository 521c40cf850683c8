#include "platform/foundation/SafePath.h"

#include <gtest/gtest.h>

namespace {

TEST(SafePathTest, IdentifiersFromOutside) {
  struct Case {
    std::string id;
    bool ok;
  };
  const Case cases[] = {{"expo2026", true},      {"Expo_2026-preview.v2", true}, {"", false},
                        {".", false},            {"..", false},                  {"a/b", false},
                        {"../etc", false},       {"a b", false},                 {std::string("a\0b", 3), false},
                        {"caf\xc3\xa9", false},  {"...", true}};
  for (const auto& c : cases) EXPECT_EQ(platform::isSafeIdentifier(c.id), c.ok) << c.id;
}

TEST(SafePathTest, JoinKeepsNamesUnderTheBase) {
  std::filesystem::path base = "/home/g";
  struct Case {
    std::string name;
    std::optional<std::string> joined;
  };
  const Case cases[] = {{"guide.db", "/home/g/guide.db"},
                        {"images/a.png", "/home/g/images/a.png"},
                        {"./images//a.png", "/home/g/images/a.png"},
                        {"", std::nullopt},
                        {".", std::nullopt},
                        {"/etc/passwd", std::nullopt},
                        {"../x", std::nullopt},
                        {"a/../../x", std::nullopt},
                        {"a/..", std::nullopt},
                        {std::string("a\0b", 3), std::nullopt}};
  for (const auto& c : cases) {
    auto joined = platform::joinUnder(base, c.name);
    if (c.joined) {
      ASSERT_TRUE(joined.has_value()) << c.name;
      EXPECT_EQ(joined->string(), *c.joined);
    } else {
      EXPECT_FALSE(joined.has_value()) << c.name;
    }
  }
}

}  // namespace

namespace {

TEST(SafePathTest, WithinFolderComparesWholeComponents) {
  struct Case {
    const char* path;
    const char* folder;
    bool within;
  };
  const Case cases[] = {{"/home/g/a", "/home/g", true},    {"/home/g", "/home/g", true},
                        {"/home/g/a", "/home/g/", true},   {"/home/guide/a", "/home/g", false},
                        {"/home", "/home/g", false},       {"/other/g/a", "/home/g", false},
                        {"relative/a", "/home/g", false}};
  for (const auto& c : cases) EXPECT_EQ(platform::isPathWithinFolder(c.path, c.folder), c.within) << c.path;
}

}  // namespace
