// An installed guide's database goes through the same door as app.db before SQLite opens it. A named pipe
// at one of its journal's names stopped every opening of the guide for good (the single-guide build before
// its first frame); a link at guide.db to a database outside the home had the guide's tables written there;
// a folder or a damaged file there made the tap on the guide do nothing visible; a link in place of the
// guide's folder had the guide's tables written into the database where it led. Now what stands at a
// journal's name is set aside and the guide opens; a guide.db that cannot be used, or a link at the guide's
// folder, is kept aside, the person is told in one sentence that the guide must be downloaded again, and the
// application goes on. The executable runs each case with a time limit, so that a launch that waits for ever
// fails its case only; a case whose tour does not see what it waits for fails with the tour's own reason
// before that limit.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ExecutableRun.h"
#include "exe/TourRunner.h"
#include "support/OddThingAtPlace.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDoorGuide = "summit-kyoto";
constexpr const char* kToldFullBuild =
    "This guide's data cannot be read on this device. Download it again from the guide list.";
constexpr const char* kToldSingleGuideBuild =
    "This guide's data cannot be read on this device. Open the application again to restore it.";

// How the executable is launched, and the tour that opens the Kyoto Mobile Summit on it.
struct GuideLaunchForm {
  const char* name;
  std::vector<std::string> options;
  bool singleGuide;
  const char* toTheGuide;  // the tour's steps up to the tap that opens the guide (none: the launch opens it)
  const char* guideOpen;   // a step that waits for the open guide
};

void PrintTo(const GuideLaunchForm& form, std::ostream* out) { *out << form.name; }

// What stands in the guide's folder before the launch.
struct GuideDatabasePlace {
  const char* name;
  const char* at;
  std::function<void(const fs::path& place, const fs::path& outside)> make;
  bool guideOpens;
};

class GuideDatabaseDoorJourney : public ::testing::TestWithParam<GuideLaunchForm> {
 protected:
  // Homes as a person's are once the guide is installed: one launch of the multi-guide build with the
  // Kyoto Mobile Summit put in place as a download puts it, one of the single-guide build, which installs
  // its own. Made once; each case launches on a copy.
  static void SetUpTestSuite() {
    templates_ = new support::ScratchFolder();
    for (const bool single : {false, true}) {
      const fs::path scratch = templates_->path() / (single ? "single" : "full");
      fs::create_directories(scratch);
      auto run = exetest::firstSnapshotRun(scratch / "home", scratch);
      if (single) run.environment["KESTROVAL_RESOURCES"] = exetest::demoBuild("single").string();
      const auto result = run.run();
      ASSERT_EQ(result.exitCode, 0) << result.err;
      const fs::path documents = scratch / "home" / "Documents";
      if (!single) fs::copy(scratch / "home/Library/Caches/demo-service" / kDoorGuide, documents / kDoorGuide, fs::copy_options::recursive);
      ASSERT_TRUE(fs::is_regular_file(documents / kDoorGuide / "guide.db"));
    }
  }
  static void TearDownTestSuite() {
    delete templates_;
    templates_ = nullptr;
  }
  static fs::path templateHome(bool single) { return templates_->path() / (single ? "single" : "full") / "home"; }

  static support::ScratchFolder* templates_;
};

support::ScratchFolder* GuideDatabaseDoorJourney::templates_ = nullptr;

TEST_P(GuideDatabaseDoorJourney, WhatStandsAtTheGuidesDatabaseNeitherStopsNorSilencesTheOpening) {
  using Odd = support::OddThingAtPlace;
  const auto odd = [](Odd::Kind kind) {
    return [kind](const fs::path& place, const fs::path& outside) { Odd{kind, ""}.putInsteadOf(place, outside); };
  };
  const auto pipe = odd(Odd::Kind::NamedPipe);
  const auto cutShort = [](const fs::path& place, const fs::path&) { fs::resize_file(place, 2048); };
  // The guide's folder moved outside the home, where the link in its place leads; outside is then its guide.db.
  const auto folderLinkedOutside = [](const fs::path& folder, const fs::path& outside) {
    fs::remove(outside);
    fs::remove(outside.parent_path());
    fs::rename(folder, outside.parent_path());
    fs::create_directory_symlink(outside.parent_path(), folder);
  };
  const GuideDatabasePlace places[] = {
      {"a link in place of the guide's folder", "", folderLinkedOutside, false},
      {"a pipe at the journal's name", "guide.db-journal", pipe, true},
      {"a pipe at the write-ahead log's name", "guide.db-wal", pipe, true},
      {"a link to a database outside the home", "guide.db", odd(Odd::Kind::LinkToOutsideFile), false},
      {"a folder", "guide.db", odd(Odd::Kind::Folder), false},
      {"a damaged database", "guide.db", cutShort, false},
  };
  const auto& form = GetParam();
  for (const auto& place : places) {
    SCOPED_TRACE(place.name);
    support::ScratchFolder scratch;
    const fs::path home = scratch.path() / "home";
    fs::copy(templateHome(form.singleGuide), home, fs::copy_options::recursive);
    const fs::path guideFolder = home / "Documents" / kDoorGuide;
    // The outside database is a copy of the guide's own, which a guide opened through the link would take.
    const fs::path outside = scratch.path() / "outside" / "guide.db";
    fs::create_directories(outside.parent_path());
    fs::copy_file(guideFolder / "guide.db", outside);
    const std::string outsideBefore = support::textOfFile(outside);
    const fs::path at = *place.at ? guideFolder / place.at : guideFolder;
    place.make(at, outside);

    const std::string told = form.singleGuide ? kToldSingleGuideBuild : kToldFullBuild;
    std::ofstream(scratch.path() / "guide.tour") << form.toTheGuide
                                                 << (place.guideOpens ? std::string(form.guideOpen)
                                                                      : "wait \"" + told + "\"\n")
                                                 << "snapshot after\n";
    exetest::ExecutableRun run;
    run.arguments = form.options;
    for (const std::string& argument :
         {std::string("--headless"), std::string("--tour"), (scratch.path() / "guide.tour").string(), std::string("--out"),
          (scratch.path() / "out").string(), std::string("--home"), home.string()})
      run.arguments.push_back(argument);
    if (form.singleGuide) run.environment["KESTROVAL_RESOURCES"] = exetest::demoBuild("single").string();
    // A launch that waits on a named pipe never ends by itself: it is stopped once it is found blocked there.
    // The idle limit is past the tour's longest wait, so that a step that fails ends the run first and says
    // which it was.
    run.timeLimitSeconds = kestroval::TourRunner::kScreenWaitSeconds + 15;
    const auto result = run.run();

    if (result.timedOut) {
      ADD_FAILURE() << "the run did not end: the opening of the guide waited on " << place.name << ": "
                    << result.stoppedBecause;
    } else {
      EXPECT_EQ(result.exitCode, 0) << "the tour stopped: " << result.err;
    }
    EXPECT_TRUE(fs::is_regular_file(scratch.path() / "out" / "after.png"));
    EXPECT_EQ(support::textOfFile(outside), outsideBefore) << "written through the link";
    if (place.guideOpens) {
      EXPECT_EQ(fs::symlink_status(at.string() + ".not-a-file").type(), fs::file_type::fifo);
    } else {
      EXPECT_TRUE(fs::exists(fs::symlink_status(at.string() + (*place.at ? ".not-a-database" : ".not-a-folder"))));
      EXPECT_FALSE(fs::exists(fs::symlink_status(at)));
    }
    if (!form.singleGuide || place.guideOpens) continue;
    // The single-guide build carries its guide: the next launch puts it back, and it opens.
    std::ofstream(scratch.path() / "again.tour") << form.guideOpen << "snapshot again\n";
    for (std::size_t i = 0; i + 1 < run.arguments.size(); ++i)
      if (run.arguments[i] == "--tour") run.arguments[i + 1] = (scratch.path() / "again.tour").string();
    const auto again = run.run();
    EXPECT_FALSE(again.timedOut) << "the launch that puts the guide back did not end: " << again.stoppedBecause;
    EXPECT_EQ(again.exitCode, 0) << "the tour stopped: " << again.err;
    EXPECT_TRUE(fs::is_regular_file(guideFolder / "guide.db"));
    EXPECT_EQ(support::textOfFile(outside), outsideBefore) << "written through the link";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, GuideDatabaseDoorJourney,
    ::testing::Values(GuideLaunchForm{"Phone", {}, false, "wait screen GuideSelectViewController\ntap \"Kyoto Mobile Summit\"\n",
                                      "wait screen MenuViewController\n"},
                      GuideLaunchForm{"Tablet", {"--tablet"}, false,
                                      "wait screen GuideSelectViewController_iPad\ntap \"Kyoto Mobile Summit\"\n",
                                      "wait screen SplitViewController\n"},
                      GuideLaunchForm{"SingleGuide", {}, true, "", "wait screen MenuViewController\nwait \"Schedule\"\n"}),
    [](const ::testing::TestParamInfo<GuideLaunchForm>& info) { return std::string(info.param.name); });

}  // namespace
