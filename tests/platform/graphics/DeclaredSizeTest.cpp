// Pictures from outside that declare more pixels than they hold: refused from their header, in memory
// and in files, without the process running out of memory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/Image.h"
#include "support/CappedChild.h"
#include "support/DeclaredSizePictures.h"
#include "support/TempSandbox.h"

using platform::Image;

namespace {

void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

struct Hostile {
  const char* name;
  std::vector<uint8_t> bytes;
};

std::vector<Hostile> hostilePictures() {
  return {{"PNG of 32000 x 32000", support::pngDeclaring(32000, 32000)},
          {"PNG of 65500 x 65500", support::pngDeclaring(65500, 65500)},
          {"PNG of 4 x 2^31-1", support::pngDeclaring(4, 0x7fffffffu)},
          {"JPEG of 32000 x 32000", support::jpegDeclaring(32000, 32000)},
          {"JPEG of 65500 x 65500", support::jpegDeclaring(65500, 65500)},
          {"JPEG of 16 x 65500", support::jpegDeclaring(16, 65500)}};
}

long statusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string name = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(name, 0) == 0) return std::stol(line.substr(name.size()));
  }
  return -1;
}

// In a capped child: whether the bytes give no picture while the child's resident memory never grew by
// more than `growthKilobytes` (the kernel's peak, reset before the decode).
bool refusedWithinMemory(const std::function<bool()>& givesNoPicture, long growthKilobytes) {
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = statusKilobytes("VmRSS");
  const bool none = givesNoPicture();
  const long peak = statusKilobytes("VmHWM");
  return none && before >= 0 && peak >= 0 && peak - before < growthKilobytes;
}

class DeclaredSizeTest : public ::testing::Test {
 protected:
  support::TempSandbox sandbox;
};

TEST_F(DeclaredSizeTest, AHugeDeclaredSizeIsNoPictureAndAsksForNoMemory) {
  for (const auto& picture : hostilePictures()) {
    SCOPED_TRACE(picture.name);
    // In a child with two gigabytes of address space: a decoder that believed the header would ask for 4 to 17.
    EXPECT_TRUE(support::runCappedChild([&] { return !Image::imageWithData(picture.bytes); }).succeeded());
  }
}

TEST_F(DeclaredSizeTest, AHugeDeclaredSizeInAFileIsNoPicture) {
  auto folder = sandbox.home();
  for (const auto& picture : hostilePictures()) {
    SCOPED_TRACE(picture.name);
    auto path = folder / "hostile.img";
    writeFile(path, picture.bytes);
    EXPECT_TRUE(support::runCappedChild([&] { return !Image::imageWithContentsOfFile(path); }).succeeded());
  }
}

TEST_F(DeclaredSizeTest, APictureWhoseDataCannotHoldItsDeclaredPixelsMakesNoBuffer) {
  // A few hundred bytes at most declaring the most pixels allowed (8192 x 8192, a 256 MB buffer): a PNG's
  // few bytes of image data could never inflate to them, nor could a JPEG's code one bit for each of its
  // blocks.
  const std::pair<const char*, std::vector<uint8_t>> pictures[] = {{"png", support::pngDeclaring(8192, 8192)},
                                                                   {"jpg", support::jpegDeclaring(8192, 8192)}};
  for (const auto& [kind, bytes] : pictures) {
    SCOPED_TRACE(kind);
    ASSERT_LT(bytes.size(), 1000u);
    const auto path = sandbox.home() / (std::string("declares-the-cap.") + kind);
    writeFile(path, bytes);
    constexpr long kTolerated = 32 * 1024;
    EXPECT_TRUE(support::runCappedChild([&] {
                  return refusedWithinMemory([&] { return !Image::imageWithData(bytes); }, kTolerated);
                }).succeeded());
    EXPECT_TRUE(support::runCappedChild([&] {
                  return refusedWithinMemory([&] { return !Image::imageWithContentsOfFile(path); }, kTolerated);
                }).succeeded());
  }
}

TEST_F(DeclaredSizeTest, AFileLargerThanTheCapIsNotRead) {
  // A real picture at the start of a sparse 8 GB file: reading it whole would ask for 8 GB.
  auto path = sandbox.home() / "huge.png";
  std::vector<uint32_t> pixels(8 * 8, 0xff00ff00u);
  writeFile(path, Image(8, 8, pixels).pngData());
  ASSERT_TRUE(Image::imageWithContentsOfFile(path));
  int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, off_t(8) << 30), 0);
  ::close(fd);
  EXPECT_TRUE(support::runCappedChild([&] { return !Image::imageWithContentsOfFile(path); }).succeeded());
}

TEST_F(DeclaredSizeTest, PicturesUpToTheCapStillDecode) {
  struct Case {
    int width;
    int height;
    bool decodes;
  };
  // One colour throughout is what compresses best: its image data is as small as a real picture's can be.
  for (const auto& c : {Case{Image::kMaxPixelSide, 2, true}, Case{Image::kMaxPixelSide + 1, 2, false},
                        Case{2, Image::kMaxPixelSide + 1, false}, Case{2048, 2048, true}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    std::vector<uint32_t> pixels(size_t(c.width) * c.height, 0xff204060u);
    Image source(c.width, c.height, pixels);
    for (const auto& bytes : {source.pngData(), source.jpegData(0.5)}) {
      auto image = Image::imageWithData(bytes);
      EXPECT_EQ(bool(image), c.decodes);
      if (image) {
        EXPECT_EQ(image->pixelWidth(), c.width);
      }
    }
  }
}

TEST_F(DeclaredSizeTest, APictureReadFromAFileKeepsItsPixels) {
  // PNG rows are decoded straight into the pixels and premultiplied there.
  std::vector<uint32_t> pixels = {0xff112233u, 0xff405060u, 0x00000000u, 0xffffffffu};
  auto path = sandbox.home() / "four.png";
  writeFile(path, Image(2, 2, pixels).pngData());
  auto image = Image::imageWithContentsOfFile(path);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixels(), pixels);
}

}  // namespace
