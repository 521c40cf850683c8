// Folders the application makes are the user's alone whatever the umask, and below the home a link
// standing at one of the application's own folder names is kept aside rather than followed; above the home
// a link is the person's own and followed. Log lines name places within the home by their place.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/foundation/PrivateFolders.h"
#include "platform/foundation/Sandbox.h"
#include "support/TempSandbox.h"

namespace {

namespace fs = std::filesystem;

fs::perms modeOf(const fs::path& path) { return fs::symlink_status(path).permissions() & fs::perms::all; }

// Sets a umask that would leave made folders open to others, for the length of a case.
class OpenUmask {
 public:
  OpenUmask() : before_(::umask(022)) {}
  ~OpenUmask() { ::umask(before_); }

 private:
  mode_t before_;
};

TEST(PrivateFolders, EveryFolderMadeIsTheUsersAloneWhateverTheUmask) {
  support::TempSandbox sandbox;
  OpenUmask umask;
  const fs::path deep = sandbox.home() / "Library" / "Caches" / "demo-camera" / "a";
  ASSERT_TRUE(platform::PrivateFolders::make(deep));
  for (const fs::path& made : {deep, deep.parent_path()}) EXPECT_EQ(modeOf(made), fs::perms::owner_all) << made;
  const fs::path outside = sandbox.home().parent_path() / (sandbox.home().filename().string() + "-above") / "x";
  ASSERT_TRUE(platform::PrivateFolders::make(outside, sandbox.home()));
  EXPECT_EQ(modeOf(outside), fs::perms::owner_all);
  EXPECT_EQ(modeOf(outside.parent_path()), fs::perms::owner_all);
  fs::remove_all(outside.parent_path());
}

struct StandingThing {
  const char* name;
  std::function<void(const fs::path& place, const fs::path& elsewhere)> put;
  fs::file_type keptAs;
};

TEST(PrivateFolders, WhatStandsAtAnOwnFolderNameBelowTheHomeIsKeptAsideNeverFollowed) {
  const StandingThing things[] = {
      {"a link to a folder outside", [](const fs::path& p, const fs::path& e) { fs::create_directory_symlink(e, p); },
       fs::file_type::symlink},
      {"a link leading nowhere", [](const fs::path& p, const fs::path& e) { fs::create_directory_symlink(e / "none", p); },
       fs::file_type::symlink},
  };
  for (const auto& thing : things) {
    SCOPED_TRACE(thing.name);
    support::TempSandbox sandbox;
    const fs::path elsewhere = sandbox.home() / "elsewhere";
    fs::create_directories(elsewhere);
    const fs::path own = sandbox.home() / "Documents" / "103";
    thing.put(own, elsewhere);
    ASSERT_TRUE(platform::PrivateFolders::make(own / "sub"));
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(own)));
    EXPECT_EQ(modeOf(own), fs::perms::owner_all);
    EXPECT_EQ(fs::symlink_status(own.string() + ".not-a-folder").type(), thing.keptAs);
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "made through the link";
  }
}

TEST(PrivateFolders, AFileOfTheUsersAtAFolderNameStaysAndNoFolderIsMade) {
  support::TempSandbox sandbox;
  const fs::path own = sandbox.home() / "Documents" / "notes";
  std::ofstream(own) << "mine";
  EXPECT_FALSE(platform::PrivateFolders::make(own / "sub"));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(own)));
  EXPECT_FALSE(fs::exists(own.string() + ".not-a-folder"));
}

TEST(PrivateFolders, ALinkAboveTheHomeIsThePersonsOwnAndFollowed) {
  support::TempSandbox sandbox;
  const fs::path real = sandbox.home() / "real";
  fs::create_directories(real);
  const fs::path linked = sandbox.home() / "linked";
  fs::create_directory_symlink(real, linked);
  const fs::path home = linked / "home";
  ASSERT_TRUE(platform::PrivateFolders::make(home / "Documents", home));
  EXPECT_TRUE(fs::is_symlink(linked));
  EXPECT_TRUE(fs::is_directory(real / "home" / "Documents"));
}

TEST(PrivateFolders, ALogLineNamesAPlaceWithinTheHomeByItsPlaceInIt) {
  support::TempSandbox sandbox;
  const fs::path home = platform::Sandbox::home();
  struct Case {
    fs::path path;
    std::string named;
  };
  const Case cases[] = {
      {home / "Documents" / "103" / "guide.db", "Documents/103/guide.db"},
      {home / "tmp" / "103.zip", "tmp/103.zip"},
      {"/etc/hosts", "/etc/hosts"},
      {home.string() + "-other/x", home.string() + "-other/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::Sandbox::placeInHome(c.path), c.named);
}

}  // namespace
