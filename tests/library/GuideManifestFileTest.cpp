// A guide folder's manifest is read as the guide is opened and its update is checked: only from a plain
// file of the user's. Anything else at its place (a named pipe would stall the main thread, a link would
// read a manifest from elsewhere) reads as no manifest and is kept aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "library/GuideManifest.h"
#include "support/OddThingAtPlace.h"
#include "support/ScratchFolder.h"

namespace {

using support::OddThingAtPlace;

TEST(GuideManifestFile, AManifestThatIsNoPlainFileReadsAsNoneAndIsKeptAside) {
  support::ScratchFolder elsewhere;
  const auto outside = elsewhere.path() / "manifest.json";
  const std::string outsideManifest = R"({"version": 7, "files": {"guide.db": {}}})";
  std::ofstream(outside) << outsideManifest;
  for (const auto& odd : OddThingAtPlace::allButASecondName()) {
    SCOPED_TRACE(odd.name);
    support::ScratchFolder guide;
    const auto place = guide.path() / kestroval::GuideManifest::kFileName;
    odd.putAt(place, outside);
    EXPECT_EQ(kestroval::GuideManifest::readFromFolder(guide.path()), platform::Value::object());
    EXPECT_TRUE(odd.isSetAside(place));
  }
  EXPECT_EQ(support::textOfFile(outside), outsideManifest);
}

}  // namespace
