#include "demo-guides/DemoCameraFrames.h"

#include <gtest/gtest.h>

#include <fstream>

#include "library/TestBundles.h"
#include "platform/graphics/Image.h"
#include "support/TempSandbox.h"

namespace fs = std::filesystem;

namespace {

void overwrite(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A launch after the first finds the frames it wrote and leaves them; frames that are missing or were
// written for other texts are written again, all of them.
TEST(DemoCameraFramesTest, WrittenOnceAndWrittenAgainWhenIncomplete) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> change;
    bool writtenAgain;
  };
  const Case cases[] = {
      {"nothing changed", [](const fs::path&) {}, false},
      {"a frame removed", [](const fs::path& folder) { fs::remove(folder / "04-phone.png"); }, true},
      {"the list names other texts", [](const fs::path& folder) { overwrite(folder / "contents.txt", "other\n"); }, true},
      {"the list removed", [](const fs::path& folder) { fs::remove(folder / "contents.txt"); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    support::TempSandbox sandbox;
    const fs::path folder = sandbox.home() / "demo-camera";
    ASSERT_TRUE(demoguides::writeDemoCameraFrames(folder));
    const std::string firstFrame = librarytest::readFile(folder / "01-guide-link.png");
    auto picture = platform::Image::imageWithContentsOfFile(folder / "01-guide-link.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), 1280);
    EXPECT_EQ(picture->pixelHeight(), 720);
    // A marker in place of the first frame tells whether the next call wrote it.
    overwrite(folder / "01-guide-link.png", "marker");
    c.change(folder);

    ASSERT_TRUE(demoguides::writeDemoCameraFrames(folder));
    EXPECT_EQ(librarytest::readFile(folder / "01-guide-link.png"), c.writtenAgain ? firstFrame : "marker");
    for (const char* name : {"02-contact.png", "03-web-page.png", "04-phone.png", "05-place.png", "06-email.png"})
      EXPECT_TRUE(fs::is_regular_file(folder / name)) << name;
  }
}

}  // namespace
