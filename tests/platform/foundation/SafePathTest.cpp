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

// What the application kept aside, and what a write left unfinished, is never a guide's folder again,
// however often it was kept aside; names that only look alike are still identifiers.
TEST(SafePathTest, NamesOfWhatWasKeptAsideOrLeftUnfinishedAreNoIdentifiers) {
  struct Case {
    std::string id;
    bool ok;
  };
  const Case cases[] = {{"summit-kyoto.not-a-folder", false},
                        {"summit-kyoto.not-a-folder-2", false},
                        {"summit-kyoto.not-a-folder.not-a-folder", false},
                        {"summit-kyoto.not-a-database", false},
                        {"summit-kyoto.not-a-file-12", false},
                        {"summit-kyoto.too-large", false},
                        {".summit-kyoto.staging-Ab12Cd", false},
                        {".summit-kyoto.replace-Ab12Cd", false},
                        {".summit-kyoto.tmp-Ab12Cd", false},
                        {"summit-kyoto.not-a-folders", true},
                        {"summit-kyoto.not-a-folder-", true},
                        {"summit-kyoto.not-a-folder-2b", true},
                        {".not-a-folder", true},
                        {"not-a-folder", true},
                        {"summit-kyoto.staging-Ab12Cd", true}};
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
