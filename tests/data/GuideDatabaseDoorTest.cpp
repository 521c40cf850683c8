// A guide's SQLite files go through the same door as app.db before the guide opens: what stands at a
// journal's name and is no plain file is set aside and the guide opens as it was; a guide.db that cannot be
// used (no database, a damaged one, a folder, a link or a second name of a file outside the home, a pipe) is
// kept aside without anything being read or written through it, the guide stays closed, and the load says
// that its database was unusable. An attendee cache that cannot be used is kept aside and the guide opens.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "GuideTestFixture.h"
#include "data/Database.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/SQLManager.h"
#include "platform/foundation/InterruptedWrites.h"
#include "platform/foundation/Sandbox.h"
#include "support/ChildWait.h"
#include "support/OddThingAtPlace.h"

namespace {

namespace fs = std::filesystem;
using kestroval::Database;
using kestroval::GuideDataManager;

void writeOutsideDatabase(const fs::path& file) {
  fs::create_directories(file.parent_path());
  Database db(file.string());
  ASSERT_TRUE(db.open(Database::OpenMode::ReadWriteCreate));
  ASSERT_TRUE(db.executeStatements("CREATE TABLE kept (what TEXT); INSERT INTO kept VALUES ('outside');"));
}

// Loads the guide on a worker as the guide list does. A load found stuck on a named pipe in the guide's folder
// fails the case; the pipe's other end is then opened and closed, which ends the wait, so that the program
// goes on to the next case.
bool guideLoadEnds(const std::string& productId, int guideId) {
  std::atomic<bool> done{false};
  std::atomic<pid_t> loader{0};
  std::thread load([&] {
    loader = ::gettid();
    GuideDataManager::sharedGuideDataManager().loadGuide(productId, guideId);
    done = true;
  });
  while (loader == 0) std::this_thread::yield();
  std::string stuck;
  const bool ended = support::waitForThread(loader, [&] { return done.load(); }, &stuck);
  EXPECT_TRUE(ended) << "the load hung: " << stuck;
  while (!done) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(platform::Sandbox::documents() / productId, ec)) {
      if (!entry.is_fifo(ec)) continue;
      const int fd = ::open(entry.path().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  load.join();
  return ended;
}

struct GuideDoorPlace {
  const char* name;
  const char* at;  // the name in the guide's folder
  std::function<void(const fs::path& place, const fs::path& outside)> make;
  fs::file_type keptAs;
  bool guideOpens;  // what is kept aside is no guide.db the guide needs
};

void PrintTo(const GuideDoorPlace& place, std::ostream* out) { *out << place.name; }

class GuideDatabaseDoorTest : public testing_support::GuideTest, public ::testing::WithParamInterface<GuideDoorPlace> {};

TEST_P(GuideDatabaseDoorTest, WhatCannotBeUsedIsKeptAsideBeforeTheGuideOpensAndNothingOutsideIsTouched) {
  const GuideDoorPlace& place = GetParam();
  support::installedGuide("expo", 7, "Expo").write();
  const fs::path folder = platform::Sandbox::documents() / "expo";
  const fs::path outside = sandbox.home() / "outside" / "elsewhere.db";
  writeOutsideDatabase(outside);
  const std::string outsideBefore = support::textOfFile(outside);
  const fs::path odd = folder / place.at;
  place.make(odd, outside);

  ASSERT_TRUE(guideLoadEnds("expo", 7)) << "the load waited on what stands at " << place.at;
  auto& manager = GuideDataManager::sharedGuideDataManager();
  EXPECT_EQ(manager.guideIsLoaded(), place.guideOpens);
  EXPECT_EQ(manager.lastLoadFoundDatabaseUnusable(), !place.guideOpens);
  const bool journal = std::string(place.at).find(".db-") != std::string::npos;
  const fs::path aside = odd.string() + (journal ? ".not-a-file" : ".not-a-database");
  EXPECT_EQ(fs::symlink_status(aside).type(), place.keptAs);
  if (!journal) {
    EXPECT_FALSE(fs::exists(fs::symlink_status(odd)));
  }
  EXPECT_EQ(support::textOfFile(outside), outsideBefore);
  if (place.guideOpens) {
    auto guide = manager.currentGuide();
    ASSERT_TRUE(guide) << "the guide did not open";
    EXPECT_EQ(guide->name.value_or(""), "Expo");
  }
}

using Odd = support::OddThingAtPlace;
// Each puts its thing in place of what the guide's folder holds under that name.
std::function<void(const fs::path&, const fs::path&)> doorOdd(Odd::Kind kind) {
  return [kind](const fs::path& place, const fs::path& outside) { Odd{kind, ""}.putInsteadOf(place, outside); };
}
const auto doorText = [](const fs::path& place, const fs::path&) { std::ofstream(place) << "sessions, but no database"; };
const auto doorCutShort = [](const fs::path& place, const fs::path&) { fs::resize_file(place, 1024); };

INSTANTIATE_TEST_SUITE_P(
    Places, GuideDatabaseDoorTest,
    ::testing::Values(GuideDoorPlace{"PipeAtTheJournal", "guide.db-journal", doorOdd(Odd::Kind::NamedPipe), fs::file_type::fifo, true},
                      GuideDoorPlace{"PipeAtTheWriteAheadLog", "guide.db-wal", doorOdd(Odd::Kind::NamedPipe), fs::file_type::fifo, true},
                      GuideDoorPlace{"LinkToADatabaseOutside", "guide.db", doorOdd(Odd::Kind::LinkToOutsideFile), fs::file_type::symlink, false},
                      GuideDoorPlace{"SecondNameOfADatabaseOutside", "guide.db", doorOdd(Odd::Kind::HardLink), fs::file_type::regular, false},
                      GuideDoorPlace{"Folder", "guide.db", doorOdd(Odd::Kind::Folder), fs::file_type::directory, false},
                      GuideDoorPlace{"Pipe", "guide.db", doorOdd(Odd::Kind::NamedPipe), fs::file_type::fifo, false},
                      GuideDoorPlace{"TextThatIsNoDatabase", "guide.db", doorText, fs::file_type::regular, false},
                      GuideDoorPlace{"DatabaseCutShort", "guide.db", doorCutShort, fs::file_type::regular, false},
                      GuideDoorPlace{"AttendeeCacheLinkedOutside", "guidecache.db", doorOdd(Odd::Kind::LinkToOutsideFile), fs::file_type::symlink, true}),
    [](const ::testing::TestParamInfo<GuideDoorPlace>& info) { return std::string(info.param.name); });

// A cut-short guide.db was kept aside by one load: the next load finds no database and says nothing of
// one unusable, and a guide written again in its place opens.
class GuideDatabaseKeptAsideTest : public testing_support::GuideTest {};

TEST_F(GuideDatabaseKeptAsideTest, AGuideWhoseDatabaseWasKeptAsideOpensOnceWrittenAgain) {
  support::installedGuide("expo", 7, "Expo").write();
  const fs::path db = platform::Sandbox::documents() / "expo" / "guide.db";
  fs::resize_file(db, 1024);
  auto& manager = GuideDataManager::sharedGuideDataManager();
  manager.loadGuide("expo", 7);
  EXPECT_TRUE(manager.lastLoadFoundDatabaseUnusable());
  manager.loadGuide("expo", 7);
  EXPECT_FALSE(manager.lastLoadFoundDatabaseUnusable());
  EXPECT_FALSE(manager.guideIsLoaded());
  support::installedGuide("expo", 7, "Expo").write();
  manager.loadGuide("expo", 7);
  EXPECT_FALSE(manager.lastLoadFoundDatabaseUnusable());
  ASSERT_TRUE(manager.guideIsLoaded());
  EXPECT_TRUE(fs::exists(db.string() + ".not-a-database"));
}

// The guide's folder itself in place of a link, to a copy of the guide outside the home or to the home's
// own Documents: the link is kept aside, never followed, and the load says the guide's data is unusable;
// nothing is written where the link leads.
TEST_F(GuideDatabaseKeptAsideTest, ALinkInPlaceOfTheGuidesFolderIsKeptAsideAndNothingOutsideIsWritten) {
  support::installedGuide("expo", 7, "Expo").write();
  const fs::path folder = platform::Sandbox::documents() / "expo";
  const fs::path outside = sandbox.home() / "outside" / "expo";
  fs::create_directories(outside.parent_path());
  fs::rename(folder, outside);
  const std::string outsideBefore = support::textOfFile(outside / "guide.db");
  fs::create_directory_symlink(outside, folder);

  auto& manager = GuideDataManager::sharedGuideDataManager();
  ASSERT_TRUE(guideLoadEnds("expo", 7));
  EXPECT_FALSE(manager.guideIsLoaded());
  EXPECT_TRUE(manager.lastLoadFoundDatabaseUnusable());
  EXPECT_EQ(fs::symlink_status(folder.string() + ".not-a-folder").type(), fs::file_type::symlink);
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder)));
  EXPECT_EQ(support::textOfFile(outside / "guide.db"), outsideBefore) << "written through the link";
  for (const char* left : {"guide.db-journal", "guide.db-wal", "guidecache.db"})
    EXPECT_FALSE(fs::exists(outside / left)) << left;
}

// An update assembling the guide's next version links guide.db into it: opened meanwhile, or after a run
// stopped half way left the folder, the guide opens with its database where it is, and nothing is kept aside.
TEST_F(GuideDatabaseKeptAsideTest, ASecondNameInTheGuidesNextVersionIsTheGuidesOwn) {
  for (const auto kind : {platform::InterruptedWrites::Kind::Staging, platform::InterruptedWrites::Kind::Replacement}) {
    support::installedGuide("expo", 7, "Expo").write();
    const fs::path db = platform::Sandbox::documents() / "expo" / "guide.db";
    std::string next = platform::InterruptedWrites::pattern(platform::Sandbox::documents() / "expo", kind).string();
    ASSERT_NE(::mkdtemp(next.data()), nullptr);
    fs::create_hard_link(db, fs::path(next) / "guide.db");
    auto& manager = GuideDataManager::sharedGuideDataManager();
    ASSERT_TRUE(guideLoadEnds("expo", 7));
    EXPECT_TRUE(manager.guideIsLoaded());
    EXPECT_FALSE(manager.lastLoadFoundDatabaseUnusable());
    EXPECT_FALSE(fs::exists(db.string() + ".not-a-database"));
    EXPECT_TRUE(fs::exists(db));
    manager.unloadGuide();
    fs::remove_all(next);
  }
}

}  // namespace
