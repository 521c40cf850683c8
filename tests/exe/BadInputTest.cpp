/*
 * Runs the built executable as a separate process and checks how it copes with bad input and with
 * a service that cannot be reached. A table of cases feeds one parameterised test, which builds a
 * scratch home, fills in the paths, runs the program and compares its exit code, its error line
 * and a file kept in the home. The second test needs its runs in order: a first tour puts a guide
 * into a home, then a phone and a tablet tour use that same home with dead addresses. What those
 * tours showed is read back from their snapshots.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ExecutableRun.h"
#include "SnapshotProbe.h"
#include "support/TempSandbox.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a deleted keepsake fails the
// comparison with "mine" instead of passing unnoticed.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An output stream does not create folders, so the parents are made first. The stream is a
// temporary that closes at the end of its statement, which puts the text on disk before the
// executable starts.
void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

struct BadInputCase {
  // Becomes the suffix of the test's name, so it must be unique in the table and hold only
  // letters, digits or underscores.
  const char* name;
  // {home} and {folder} stand for a home with a keepsake in it and a scratch folder of the case.
  std::vector<std::string> arguments;
  // nullopt stands for a variable that must be absent from the run's environment, as the NoDisplay
  // case needs.
  std::map<std::string, std::optional<std::string>> environment;
  const char* tour;  // written to {folder}/case.tour when not null
  // In the table, 2 goes with arguments or tour text rejected as input, and 1 with a failure met
  // while carrying them out, such as a missing label, an unusable home or no display.
  int exitCode;
  std::string messageHas;
};

// No display for the window: no desktop named at all, or an X display asked for that is not there.
const std::map<std::string, std::optional<std::string>> kNoDisplay = {
    {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}};
// The X11 driver is named and Wayland removed so that a desktop on the testing machine cannot
// supply a window. The case relies on no X server running as display 97.
const std::map<std::string, std::optional<std::string>> kNoXServer = {
    {"DISPLAY", ":97"}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", "x11"}};

const BadInputCase kBadInput[] = {
    {"LabelNotOnScreen", {"--headless", "--tour", "{folder}/case.tour", "--out", "{folder}/out", "--home", "{home}"}, {},
     "# the first screen\ntap \"Skip\"\n\ntap \"No Such Button\"\n", 1,
     "kestroval: tour line 4 'tap \"No Such Button\"': no \"No Such Button\" on the screen"},
    {"LinkTheApplicationDoesNotTake",
     {"--headless", "--tour", "{folder}/case.tour", "--out", "{folder}/out", "--home", "{home}"}, {},
     "open https://elsewhere.example/page\n", 1,
     "kestroval: tour line 1 'open https://elsewhere.example/page': the application does not take this link"},
    {"TourLineThatIsNoStep", {"--headless", "--tour", "{folder}/case.tour", "--out", "{folder}/out", "--home", "{home}"},
     {}, "tap \"Skip\"\njump 3\n", 2, "kestroval: line 2 'jump 3': unknown step 'jump'"},
    {"SnapshotNameThatLeavesTheFolder",
     {"--headless", "--tour", "{folder}/case.tour", "--out", "{folder}/out", "--home", "{home}"}, {},
     "snapshot ../../escape\n", 2, "line 1 'snapshot ../../escape': snapshot needs a name"},
    {"MissingTour", {"--headless", "--tour", "{folder}/none.tour", "--out", "{folder}/out", "--home", "{home}"}, {},
     nullptr, 2, "kestroval: cannot read the tour"},
    {"ServiceThatIsNoAddress", {"--service", "not an address", "--media", "http://127.0.0.1/", "--home", "{home}"}, {},
     nullptr, 2, "kestroval: --service 'not an address' is not an http or https address"},
    {"ServiceOfAnotherScheme", {"--service", "ftp://127.0.0.1/", "--media", "http://127.0.0.1/", "--home", "{home}"},
     {}, nullptr, 2, "kestroval: --service 'ftp://127.0.0.1/' is not an http or https address"},
    {"MediaOfAnotherScheme", {"--service", "http://127.0.0.1/", "--media", "file:///etc/", "--home", "{home}"}, {},
     nullptr, 2, "kestroval: --media 'file:///etc/' is not an http or https address"},
    {"ServiceWithoutMedia", {"--service", "http://127.0.0.1/", "--home", "{home}"}, {}, nullptr, 2,
     "kestroval: --service and --media go together"},
    {"UnknownOption", {"--fullscreen"}, {}, nullptr, 2, "kestroval: unknown option '--fullscreen'"},
    {"HeadlessWithoutTour", {"--headless", "--home", "{home}"}, {}, nullptr, 2,
     "kestroval: --headless needs --tour FILE and --out DIR"},
    {"ScaleThatIsNoNumber", {"--scale", "big"}, {}, nullptr, 2, "kestroval: --scale needs a number"},
    {"HomeInsideAFile", {"--headless", "--tour", "{folder}/case.tour", "--out", "{folder}/out", "--home",
                         "{home}/Documents/keep.txt/home"}, {}, "snapshot first\n", 1,
     "kestroval: cannot make the folders above the home"},
    {"HomeThatIsAFile", {"--headless", "--tour", "{folder}/case.tour", "--out", "{folder}/out", "--home",
                         "{home}/Documents/keep.txt"}, {}, "snapshot first\n", 1, "is not a folder"},
    {"NoDisplay", {"--home", "{home}"}, kNoDisplay, nullptr, 1,
     "kestroval: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); without a display, run with --headless "
     "--tour FILE --out DIR"},
    {"NoXServer", {"--home", "{home}"}, kNoXServer, nullptr, 1, "run with --headless --tour FILE --out DIR"},
};

class BadInput : public ::testing::TestWithParam<BadInputCase> {};

// Bad input gives one clear line and a non-zero exit, and whatever the home held is still there.
TEST_P(BadInput, OneClearLineANonZeroExitAndTheHomeKept) {
  const auto& c = GetParam();
  support::TempSandbox scratch;
  fs::path folder = scratch.home() / "case";
  fs::path home = scratch.home() / "kept-home";
  // The keepsake also serves as the obstacle in the two cases whose --home path runs through or
  // ends at keep.txt.
  writeFile(home / "Documents" / "keep.txt", "mine");
  if (c.tour) writeFile(folder / "case.tour", c.tour);
  exetest::ExecutableRun run;
  // Each argument is taken by copy because the table is const and its marks must stay in place.
  for (std::string argument : c.arguments) {
    // Only the first occurrence of each mark is replaced, so an argument may hold each mark once.
    // "{home}/Documents/keep.txt/home" becomes the kept home's path followed by
    // "/Documents/keep.txt/home".
    for (auto [mark, value] : {std::pair{"{home}", home.string()}, std::pair{"{folder}", folder.string()}})
      if (auto at = argument.find(mark); at != std::string::npos) argument.replace(at, std::string(mark).size(), value);
    run.arguments.push_back(argument);
  }
  run.environment = c.environment;
  auto result = run.run();
  EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
  std::string line = exetest::onlyErrorLine(result);
  // A substring is enough, since some messages go on with text the table does not spell out.
  EXPECT_NE(line.find(c.messageHas), std::string::npos) << line;
  EXPECT_EQ(readFile(home / "Documents" / "keep.txt"), "mine");
}

INSTANTIATE_TEST_SUITE_P(Executable, BadInput, ::testing::ValuesIn(kBadInput),
                         [](const auto& info) { return std::string(info.param.name); });

// A service that does not answer is no start-up error: the installed guide opens, its attendees say they
// could not be loaded, and so do the catalog and its search, each with a way to try again.
TEST(UnansweredService, TheApplicationStartsOfflineAndAnInstalledGuideOpens) {
  support::TempSandbox scratch;
  fs::path home = scratch.home() / "kestroval";
  // This run uses the default service and must succeed, because the offline tours open the guide
  // it leaves in the home.
  auto first = exetest::runTour("download.tour", home, scratch.home() / "first");
  ASSERT_EQ(first.exitCode, 0) << first.err;

  fs::path out = scratch.home() / "offline";
  // Nothing normally listens on port 1 of the local machine, so connections are refused at once.
  // Both addresses are given because the program rejects --service without --media.
  auto result = exetest::runTour("offline.tour", home, out,
                                 {"--service", "http://127.0.0.1:1/", "--media", "http://127.0.0.1:1/media/"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  exetest::SnapshotProbe guide(out, "offline-home");
  EXPECT_TRUE(guide.shows("Schedule"));
  EXPECT_TRUE(guide.shows("Kyoto Mobile Summit"));
  exetest::SnapshotProbe attendees(out, "offline-attendees");
  EXPECT_TRUE(attendees.shows("The attendees could not be loaded."));
  EXPECT_TRUE(attendees.shows("Try Again"));
  EXPECT_FALSE(attendees.shows("No one has checked in yet."));
  EXPECT_FALSE(attendees.shows("Be the first to check in"));
  exetest::SnapshotProbe catalog(out, "offline-catalog");
  EXPECT_TRUE(catalog.shows("The catalog could not be loaded. Please try again."));
  EXPECT_TRUE(catalog.shows("Try Again"));
  // The waiting text must have given way to the failure, not merely stand beside it.
  EXPECT_FALSE(catalog.shows("Loading..."));
  EXPECT_FALSE(catalog.shows("Conferences"));
  exetest::SnapshotProbe search(out, "offline-catalog-search");
  EXPECT_TRUE(search.shows("The server could not be reached. Check your connection and try again."));
  EXPECT_TRUE(search.shows("Try Again"));

  // The same home on a tablet: the attendees in the right pane say the same.
  auto tablet = exetest::runTour("offline-tablet.tour", home, out,
                                 {"--tablet", "--service", "http://127.0.0.1:1/", "--media", "http://127.0.0.1:1/media/"});
  ASSERT_EQ(tablet.exitCode, 0) << tablet.err;
  exetest::SnapshotProbe tabletAttendees(out, "tablet-offline-attendees");
  EXPECT_TRUE(tabletAttendees.shows("The attendees could not be loaded."));
  EXPECT_FALSE(tabletAttendees.shows("No one has checked in yet."));
  exetest::SnapshotProbe tabletCatalog(out, "tablet-offline-catalog");
  EXPECT_TRUE(tabletCatalog.shows("The catalog could not be loaded. Please try again."));
  EXPECT_TRUE(tabletCatalog.shows("Try Again"));
  exetest::SnapshotProbe tabletSearch(out, "tablet-offline-catalog-search");
  EXPECT_TRUE(tabletSearch.shows("The server could not be reached. Check your connection and try again."));
}

}  // namespace
