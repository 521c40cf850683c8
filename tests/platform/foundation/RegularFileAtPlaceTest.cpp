#include "platform/foundation/RegularFileAtPlace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "platform/foundation/Log.h"
#include "support/OddThingAtPlace.h"
#include "support/ScratchFolder.h"
#include "support/TempSandbox.h"

namespace fs = std::filesystem;
using platform::RegularFileAtPlace;
using support::OddThingAtPlace;

namespace {

using support::loggedLine;

class RegularFileAtPlaceTest : public ::testing::Test {
 protected:
  support::TempSandbox home;
  support::ScratchFolder elsewhere;
  fs::path place = home.home() / "Library" / "kept.json";
  fs::path outside = elsewhere.path() / "mine.txt";

  void SetUp() override {
    fs::create_directories(place.parent_path());
    platform::Log::clear();
  }
};

TEST_F(RegularFileAtPlaceTest, APlainFileOfTheUsersIsReadAndMissingIsNothingToSay) {
  EXPECT_FALSE(RegularFileAtPlace::read(place, 100, "the kept file"));
  EXPECT_TRUE(platform::Log::breadcrumbs().empty());
  std::ofstream(place) << "[1,2]";
  EXPECT_EQ(RegularFileAtPlace::read(place, 100, "the kept file"), "[1,2]");
  EXPECT_EQ(RegularFileAtPlace::read(place, 5, "the kept file"), "[1,2]") << "exactly at the bound is not too large";
  EXPECT_TRUE(fs::is_regular_file(place));
}

// Whatever else is at the place is read from nowhere, waited for by nothing and moved aside whole; a link
// is moved, never what it leads to.
TEST_F(RegularFileAtPlaceTest, AnythingButAPlainFileWithOneNameIsSetAsideAndLogged) {
  for (const auto& odd : OddThingAtPlace::all()) {
    SCOPED_TRACE(odd.name);
    platform::Log::clear();
    odd.putAt(place, outside);
    EXPECT_FALSE(RegularFileAtPlace::read(place, 1024, "the kept file"));
    EXPECT_TRUE(odd.isSetAside(place));
    EXPECT_FALSE(fs::exists(fs::symlink_status(place)));
    EXPECT_TRUE(loggedLine("the kept file is ")) << "one line says what it was";
    EXPECT_TRUE(loggedLine(": kept aside as kept.json.not-a-file; starting without it"));
    EXPECT_EQ(support::textOfFile(outside), OddThingAtPlace::outsideText);
    fs::remove_all(OddThingAtPlace::asidePath(place));
  }
}

TEST_F(RegularFileAtPlaceTest, SettingAsideTakesTheFirstFreeNameAndReplacesNothing) {
  fs::path first = OddThingAtPlace::asidePath(place);
  std::ofstream(first) << "an earlier one";
  ::mkfifo(place.c_str(), 0600);
  EXPECT_FALSE(RegularFileAtPlace::read(place, 1024, "the kept file"));
  EXPECT_EQ(support::textOfFile(first), "an earlier one");
  auto second = first;
  second += "-2";
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(second)));
  EXPECT_TRUE(loggedLine("kept aside as kept.json.not-a-file-2"));
}

TEST_F(RegularFileAtPlaceTest, AFileLargerThanTheBoundIsSetAsideUnread) {
  std::ofstream(place) << "0123456789";
  EXPECT_FALSE(RegularFileAtPlace::read(place, 9, "the kept file"));
  auto aside = place;
  aside += ".too-large";
  EXPECT_EQ(support::textOfFile(aside), "0123456789");
  EXPECT_FALSE(fs::exists(place));
  EXPECT_TRUE(loggedLine("the kept file is too large: kept aside as kept.json.too-large"));
}

// The descriptor stays usable by a caller that takes it over (a lock on a leftover, say).
TEST_F(RegularFileAtPlaceTest, AnOpenedFileCanBeTakenOver) {
  std::ofstream(place) << "x";
  RegularFileAtPlace file(place);
  ASSERT_GE(file.descriptor(), 0);
  EXPECT_TRUE(file.refusal().empty());
  const int fd = file.release();
  EXPECT_EQ(file.descriptor(), -1);
  char c = 0;
  EXPECT_EQ(::read(fd, &c, 1), 1);
  EXPECT_EQ(c, 'x');
  ::close(fd);
}

}  // namespace
