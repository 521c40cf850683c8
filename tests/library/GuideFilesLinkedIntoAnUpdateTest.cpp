// While an update assembles a guide's next version it links the installed guide's files into the new
// folder, so each has a second name for a while; the guide is still open and read meanwhile. Its summary,
// manifest, logo and pictures read as they are in that window, and none is set aside: a file kept aside
// there would be missing from the guide for good should the update then roll back.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/GuideSummary.h"
#include "library/GuideManifest.h"
#include "platform/foundation/RegularFileAtPlace.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "support/InstalledGuide.h"
#include "support/TempSandbox.h"

namespace {

namespace fs = std::filesystem;

TEST(GuideFilesLinkedIntoAnUpdate, ReadAsTheyAreAndNoneIsSetAside) {
  support::TempSandbox sandbox;
  support::writeSummaryXML("expo", 7, "Expo");
  const fs::path guide = sandbox.documents() / "expo";
  std::ofstream(guide / kestroval::GuideManifest::kFileName) << R"({"version": 3, "files": {"guide.db": {}}})";
  const auto picture = platform::Image::imageWithColor(platform::Color(0.2, 0.4, 0.6, 1), {8, 8});
  ASSERT_TRUE(picture->writePNG(guide / "logo.png"));
  ASSERT_TRUE(picture->writePNG(guide / "sponsor_1.png"));
  // The next version being assembled beside it, every file linked in.
  const fs::path next = sandbox.documents() / ".expo.next";
  fs::create_directories(next);
  for (const auto& entry : fs::directory_iterator(guide)) {
    ASSERT_EQ(::link(entry.path().c_str(), (next / entry.path().filename()).c_str()), 0);
  }

  auto summary = kestroval::GuideSummary::initByParsingURLString((guide / "summary.xml").string());
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->guideId, 7);
  EXPECT_EQ(kestroval::GuideManifest::readFromFolder(guide).value("version", 0), 3);
  EXPECT_TRUE(platform::Image::imageWithContentsOfFile(guide / "sponsor_1.png"));
  summary->productIdentifier = "expo";
  // The logo itself (8 pixels at scale 2), not the blank picture shown in its stead.
  EXPECT_EQ(summary->icon()->size().width, 4);

  for (const char* name : {"summary.xml", "manifest.json", "logo.png", "sponsor_1.png"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fs::is_regular_file(guide / name));
    EXPECT_FALSE(fs::exists(guide / (std::string(name) + platform::RegularFileAtPlace::kNotAFileSuffix)));
  }
}

}  // namespace
