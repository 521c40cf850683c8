/*
 * Builds small pictures in memory, passes them through encoding, decoding, turning, scaling,
 * blurring, tinting and file access, and checks the pixels that come out. Most pictures come from
 * a hand-written pixel list, a flat colour or a bitmap context; the file tests first put encoded
 * bytes into a temporary sandbox and then load them by path or name. The preferred scale and the
 * resources folder are static settings, so a test that loads by name sets both first, and a test
 * that lowers the scale ends by setting it to 2.0. Cached named pictures are checked for changes
 * only after the main run loop has turned.
 */
#include <gtest/gtest.h>

#include <chrono>

#include <fstream>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "support/OddThingAtPlace.h"
#include "support/ScratchFolder.h"
#include "support/TempSandbox.h"

using namespace platform;

namespace {
// Packs a pixel as 0xAARRGGBB; argb(128, 0, 128, 0) gives 0x80008000. Alpha is widened to unsigned
// before the shift because 255 << 24 does not fit a signed int. Arguments are not masked, so each
// must lie in 0 to 255 or it spills into its neighbour.
uint32_t argb(int a, int r, int g, int b) { return (uint32_t(a) << 24) | (r << 16) | (g << 8) | b; }

// 4×2 pixels: left half red, right half blue, last pixel half-transparent green.
std::shared_ptr<Image> sample(double scale = 1.0) {
  // Pixels run row by row from the top, so index 7 is x 3, y 1. Tests that look for plain blue on
  // the right must allow for that one green pixel.
  std::vector<uint32_t> px = {argb(255, 255, 0, 0), argb(255, 255, 0, 0), argb(255, 0, 0, 255), argb(255, 0, 0, 255),
                              argb(255, 255, 0, 0), argb(255, 255, 0, 0), argb(255, 0, 0, 255), argb(128, 0, 128, 0)};
  return std::make_shared<Image>(4, 2, px, scale);
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed at the
// end of the statement and the next line can already read the file. A failed open is not reported
// here; it shows up later as a picture that does not load.
void write(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A JPEG with an APP1 EXIF segment carrying an orientation tag, inserted after the start marker.
std::vector<uint8_t> withExifOrientation(std::vector<uint8_t> jpeg, uint16_t orientation) {
  // A little-endian TIFF block of 26 bytes: the header, the offset 8 of the first directory, one
  // entry, and a zero for no further directory. The entry is tag 0x0112 of type 3 (a 16-bit
  // number) with count 1, so the value sits in the entry itself, low byte first. Only the low byte
  // of the orientation is stored, which is enough for 1 to 8.
  std::vector<uint8_t> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0,
                               uint8_t(orientation), 0, 0, 0, 0, 0, 0, 0};
  std::vector<uint8_t> app1 = {0xff, 0xe1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
  app1.insert(app1.end(), tiff.begin(), tiff.end());
  // The segment length counts its own two bytes but not the two marker bytes. Here 10 + 26 = 36
  // bytes give 34, stored high byte first as 0x00 0x22, although the TIFF block inside is
  // little-endian.
  size_t len = app1.size() - 2;
  app1[2] = uint8_t(len >> 8);
  app1[3] = uint8_t(len & 0xff);
  // The first two bytes are the start marker, which has to stay in front, so the input must hold
  // at least those two.
  jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
  return jpeg;
}
}  // namespace

TEST(Image, PngRoundTripKeepsPixelsAndAlpha) {
  // One picture covers both opaque and half-transparent pixels, so a lost or forced alpha shows at
  // x 3, y 1.
  auto img = sample();
  auto back = Image::imageWithData(img->pngData());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixelWidth(), 4);
  EXPECT_EQ(back->pixelHeight(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      Color a = img->colorAtPixel(x, y), b = back->colorAtPixel(x, y);
      // One 8-bit step is about 0.004, so these tolerances allow a few steps of rounding but not a
      // changed colour.
      EXPECT_NEAR(a.alpha(), b.alpha(), 0.01);
      EXPECT_NEAR(a.green(), b.green(), 0.02);
      EXPECT_NEAR(a.red(), b.red(), 0.02);
    }
}

// Opaque noise does not compress: its stream is longer than its pixels, and every pixel comes back.
TEST(Image, PngOfNoiseThatDoesNotCompressRoundTripsExactly) {
  const int width = 97, height = 61;
  std::vector<uint32_t> px(size_t(width) * height);
  uint32_t state = 12345;
  for (auto& p : px) {
    // A fixed seed and wrapping unsigned arithmetic give the same noise on every run. The low bits
    // of such a generator repeat quickly, so the shift drops the lowest eight and uses the upper
    // 24 as red, green and blue.
    state = state * 1664525u + 1013904223u;
    p = 0xff000000u | (state >> 8);
  }
  const Image noise(width, height, px);
  auto png = noise.pngData();
  // 97 × 61 is 5917 pixels, so the file must exceed 17751 bytes, the bare colour bytes at three
  // per pixel. This proves that the picture really took the incompressible path.
  EXPECT_GT(png.size(), px.size() * 3);
  auto back = Image::imageWithData(png);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->pixelWidth(), width);
  ASSERT_EQ(back->pixelHeight(), height);
  // Counting the differences and checking once gives a single failure with a total instead of
  // thousands of lines.
  int differing = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) differing += back->colorAtPixel(x, y) != noise.colorAtPixel(x, y);
  EXPECT_EQ(differing, 0);
}

TEST(Image, RejectsBytesThatAreNoImage) {
  EXPECT_EQ(Image::imageWithData({}), nullptr);
  EXPECT_EQ(Image::imageWithData({'G', 'I', 'F', '8', '9', 'a'}), nullptr);
  // Cut files still begin like real ones, so recognising the format from its first bytes is not
  // enough: the decoder has to notice the missing rest and return null rather than a partly filled
  // picture.
  auto png = sample()->pngData();
  png.resize(png.size() / 2);
  EXPECT_EQ(Image::imageWithData(png), nullptr);
  auto jpeg = sample()->jpegData(0.9);
  jpeg.resize(20);
  EXPECT_EQ(Image::imageWithData(jpeg), nullptr);
}

TEST(Image, JpegKeepsColoursApproximately) {
  // A flat colour sampled in the middle keeps edge effects of the lossy coding out of the
  // comparison, leaving only quantisation and colour conversion to fit within 0.05.
  auto big = Image::imageWithColor(Color(0.2, 0.6, 0.8, 1), {16, 16});
  auto back = Image::imageWithData(big->jpegData(0.9));
  ASSERT_TRUE(back);
  Color c = back->colorAtPixel(8, 8);
  EXPECT_NEAR(c.red(), 0.2, 0.05);
  EXPECT_NEAR(c.green(), 0.6, 0.05);
  EXPECT_NEAR(c.blue(), 0.8, 0.05);
  EXPECT_LT(big->jpegData(0.1).size(), Image::imageWithColor(Color::redColor(), {16, 16})->jpegData(1.0).size() + 2000);
}

TEST(Image, JpegExifOrientationTurnsTheSize) {
  auto wide = Image::imageWithColor(Color::redColor(), {20, 10});
  // Sizes are as seen by a viewer. Orientations 5, 6 and 8 lie on their side, so the stored 20×10
  // is reported as 10×20, while 1 and 3 keep it.
  struct Case { uint16_t exif; Image::Orientation orientation; Size size; } cases[] = {
      {1, Image::Orientation::Up, {20, 10}},
      {3, Image::Orientation::Down, {20, 10}},
      {6, Image::Orientation::Right, {10, 20}},
      {8, Image::Orientation::Left, {10, 20}},
      {5, Image::Orientation::LeftMirrored, {10, 20}},
  };
  for (const auto& c : cases) {
    auto img = Image::imageWithData(withExifOrientation(wide->jpegData(0.9), c.exif));
    ASSERT_TRUE(img) << c.exif;
    EXPECT_EQ(img->imageOrientation(), c.orientation) << c.exif;
    EXPECT_EQ(img->size(), c.size) << c.exif;
    // The reported size follows from the orientation alone; the upright copy must have its pixels
    // really rearranged, so its pixel width has to agree with the size.
    EXPECT_EQ(img->upright()->pixelWidth(), int(c.size.width));
  }
}

TEST(Image, UprightRotatesPixels) {
  // Stored 4×2 with red on the left; "Right" means turn clockwise to view, so red ends on top.
  auto img = sample()->imageWithOrientation(Image::Orientation::Right);
  auto up = img->upright();
  ASSERT_EQ(up->pixelWidth(), 2);
  ASSERT_EQ(up->pixelHeight(), 4);
  // Turning clockwise moves stored (x, y) to (1 - y, x) for this height of 2. Upright (0, 0) is
  // therefore stored (0, 1), which is red.
  EXPECT_GT(up->colorAtPixel(0, 0).red(), 0.9);
  // The bottom row holds stored column 3: blue at (1, 3) and the green pixel at (0, 3). Adding
  // both blues needs just one of them to be blue.
  EXPECT_GT(up->colorAtPixel(1, 3).blue() + up->colorAtPixel(0, 3).blue(), 0.9);
}

TEST(Image, FilesNamedAt2xHaveScaleTwoAndArePreferredOnScaleTwoScreens) {
  support::TempSandbox sandbox;
  auto dir = sandbox.home();
  // The two icon files differ in colour as well as size, so a test can tell which of them was read
  // even though both are asked for as icon.png.
  write(dir / "icon.png", Image::imageWithColor(Color::redColor(), {10, 10})->pngData());
  write(dir / "icon@2x.png", Image::imageWithColor(Color::blueColor(), {20, 20})->pngData());
  write(dir / "plain.png", Image::imageWithColor(Color::redColor(), {10, 10})->pngData());

  Image::setPreferredScale(2.0);
  auto hi = Image::imageWithContentsOfFile(dir / "icon.png");
  ASSERT_TRUE(hi);
  EXPECT_EQ(hi->scale(), 2.0);
  // 20 pixels at scale 2 are 10 points, the same size in points as the plain file, so layout does
  // not depend on which file was chosen.
  EXPECT_EQ(hi->size(), (Size{10, 10}));
  // With no @2x neighbour the named file itself is used and keeps scale 1, even while 2 is
  // preferred.
  auto plain = Image::imageWithContentsOfFile(dir / "plain.png");
  EXPECT_EQ(plain->scale(), 1.0);

  Image::setPreferredScale(1.0);
  auto lo = Image::imageWithContentsOfFile(dir / "icon.png");
  EXPECT_EQ(lo->scale(), 1.0);
  EXPECT_GT(lo->colorAtPixel(0, 0).red(), 0.9);
  Image::setPreferredScale(2.0);
  EXPECT_EQ(Image::imageWithContentsOfFile(dir / "missing.png"), nullptr);
}

TEST(Image, ScaledToSizeHasTheTargetPixels) {
  // The size is in points and the second argument is the scale, so 8×6 at 2 makes 16×12 pixels.
  // The proportions are not kept: 4×2 grows four times across and six times down.
  auto img = sample()->scaledToSize({8, 6}, 2);
  EXPECT_EQ(img->pixelWidth(), 16);
  EXPECT_EQ(img->pixelHeight(), 12);
  EXPECT_EQ(img->size(), (Size{8, 6}));
  EXPECT_GT(img->colorAtPixel(1, 1).red(), 0.9);
  // Pixel 14 across falls in source column 3 and row 1 in source row 0, which is blue; the green
  // pixel lies in the lower half.
  EXPECT_GT(img->colorAtPixel(14, 1).blue(), 0.9);
}

TEST(Image, BlurSpreadsColourAcrossAnEdge) {
  auto ctx = GraphicsContext::createBitmap({40, 10});
  ctx->setFillColor(Color::blackColor());
  // The fill ends at x = 20, so pixel 22 is just outside it and pixel 18 just inside. Alpha, the
  // top byte, must leak outwards past the edge and drop inside it.
  ctx->fillRect(Rect(0, 0, 20, 10));
  auto sharp = ctx->makeImage();
  auto soft = sharp->blurred(4);
  EXPECT_EQ((sharp->pixelAt(22, 5) >> 24), 0u);
  EXPECT_GT((soft->pixelAt(22, 5) >> 24), 10u);
  EXPECT_LT((soft->pixelAt(18, 5) >> 24), 255u);
  // A radius of zero must leave every pixel exactly as it was.
  EXPECT_EQ(sharp->blurred(0)->pixels(), sharp->pixels());
}

TEST(Image, TintMultipliesInsideTheShapeOnly) {
  auto ctx = GraphicsContext::createBitmap({10, 10});
  ctx->setFillColor(Color::whiteColor());
  ctx->fillRect(Rect(0, 0, 5, 10));
  // White times the tint gives the tint itself, so the inside must turn pure red. The untouched
  // half is compared as a whole pixel value: it must stay 0, not become a transparent red.
  auto tinted = ctx->makeImage()->tinted(Color(1, 0, 0, 1));
  Color inside = tinted->colorAtPixel(2, 5);
  EXPECT_NEAR(inside.red(), 1, 0.02);
  EXPECT_NEAR(inside.green(), 0, 0.02);
  EXPECT_EQ(tinted->pixelAt(8, 5), 0u);
}

TEST(Image, ResizableImageKeepsCapsAndStretchesTheMiddle) {
  // 9×9: a 3-pixel red frame around a blue middle.
  auto ctx = GraphicsContext::createBitmap({9, 9});
  ctx->setFillColor(Color::redColor());
  ctx->fillRect(Rect(0, 0, 9, 9));
  ctx->setFillColor(Color::blueColor());
  ctx->fillRect(Rect(3, 3, 3, 3));
  auto caps = ctx->makeImage()->resizableImageWithCapInsets({3, 3, 3, 3}, Image::ResizingMode::Stretch);
  EXPECT_TRUE(caps->isResizable());
  auto out = GraphicsContext::createBitmap({40, 20});
  // The caps keep their 3 pixels, so the middle is stretched over x 3 to 37 and y 3 to 17. Scaling
  // the picture as a whole would make the frame about 13 pixels wide, and the blue expected at (4,
  // 10) would be red.
  out->drawImage(*caps, Rect(0, 0, 40, 20));
  auto img = out->makeImage();
  EXPECT_GT(img->colorAtPixel(1, 1).red(), 0.9);    // corner
  EXPECT_GT(img->colorAtPixel(38, 18).red(), 0.9);  // far corner
  EXPECT_GT(img->colorAtPixel(2, 10).red(), 0.9);   // left edge stays 3 wide
  EXPECT_GT(img->colorAtPixel(20, 10).blue(), 0.9); // middle stretched
  EXPECT_GT(img->colorAtPixel(4, 10).blue(), 0.9);
}

TEST(Image, NamedImagesComeOnlyFromTheResources) {
  support::TempSandbox sandbox;
  auto resources = sandbox.home() / "res";
  std::filesystem::create_directories(resources / "images");
  Sandbox::setResources(resources);
  write(resources / "images" / "badge@2x.png", Image::imageWithColor(Color::redColor(), {4, 4})->pngData());
  write(sandbox.home() / "outside.png", Image::imageWithColor(Color::redColor(), {4, 4})->pngData());
  Image::setPreferredScale(2.0);
  auto badge = Image::imageNamed("badge");
  ASSERT_TRUE(badge);
  EXPECT_EQ(badge->scale(), 2.0);
  EXPECT_EQ(badge->size(), (Size{2, 2}));
  EXPECT_EQ(Image::imageNamed("../outside"), nullptr);
  // This picture exists and is valid, so null here means that an absolute path is refused as a
  // name, not that the file was absent.
  EXPECT_EQ(Image::imageNamed((sandbox.home() / "outside.png").string()), nullptr);
  EXPECT_EQ(Image::imageNamed(""), nullptr);
  EXPECT_EQ(Image::imageNamed("missing"), nullptr);
}

// A named picture is read once; a file written again since is read again, and another resources folder
// has pictures of its own.
TEST(Image, NamedImagesAreReadOnceUntilTheirFileChanges) {
  support::TempSandbox sandbox;
  auto resources = sandbox.home() / "res";
  std::filesystem::create_directories(resources / "images");
  Sandbox::setResources(resources);
  Image::setPreferredScale(1.0);
  const auto file = resources / "images" / "dot.png";
  write(file, Image::imageWithColor(Color::redColor(), {4, 4})->pngData());
  auto first = Image::imageNamed("dot");
  ASSERT_TRUE(first);
  // Comparing the shared pointers checks identity: an equal picture decoded a second time would
  // fail.
  EXPECT_EQ(Image::imageNamed("dot"), first) << "the same picture, not read again";

  write(file, Image::imageWithColor(Color::blueColor(), {6, 6})->pngData());
  // Two writes in quick succession can get the same timestamp, so the time is moved on by a second
  // to make the change visible.
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(1));
  EXPECT_EQ(Image::imageNamed("dot"), first) << "a change is seen from the next turn of the main loop";
  // The turn of the loop is what lets the next lookup notice the file; without it the old red
  // picture would still be returned.
  RunLoop::main().runUntilIdle();
  auto second = Image::imageNamed("dot");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->size(), (Size{6, 6}));

  auto other = sandbox.home() / "other";
  std::filesystem::create_directories(other / "images");
  write(other / "images" / "dot.png", Image::imageWithColor(Color::greenColor(), {8, 8})->pngData());
  // Switching folders takes effect at once, with no turn of the loop between. The sizes 4, 6 and 8
  // tell which of the three files an answer came from.
  Sandbox::setResources(other);
  ASSERT_TRUE(Image::imageNamed("dot"));
  EXPECT_EQ(Image::imageNamed("dot")->size(), (Size{8, 8}));
  Sandbox::setResources(resources);
  std::filesystem::remove(file);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(Image::imageNamed("dot"), nullptr) << "a picture taken away is gone";
  Image::setPreferredScale(2.0);
}

namespace {

// Pixels shared with their maker are used as they are, upright; too few are completed in a copy.
TEST(Image, SharedPixelsAreUsedAsTheyAreAndTooFewAreCompleted) {
  auto pixels = std::make_shared<const std::vector<uint32_t>>(std::vector<uint32_t>{0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffffffu});
  platform::Image shared(2, 2, pixels);
  EXPECT_EQ(&shared.pixels(), pixels.get());
  EXPECT_EQ(shared.imageOrientation(), platform::Image::Orientation::Up);
  EXPECT_EQ(shared.pixelAt(1, 1), 0xffffffffu);
  // 3×2 needs six pixels and four are given, so the last two are filled with transparent zeros.
  // The shared list is const and belongs to its maker too, which is why the completion goes into a
  // separate list.
  platform::Image completed(3, 2, pixels);
  EXPECT_NE(&completed.pixels(), pixels.get());
  EXPECT_EQ(completed.pixels().size(), 6u);
  EXPECT_EQ(completed.pixelAt(2, 1), 0u);
  // A null list counts as one with too few pixels and gives a fully transparent picture.
  platform::Image none(2, 1, std::shared_ptr<const std::vector<uint32_t>>());
  EXPECT_EQ(none.pixelAt(0, 0), 0u);
}

}  // namespace

// A picture in the home (a guide's, a cached download, the demo folders) is read only from a plain file of
// the user's: a named pipe there would stall the reader, a link to /dev/zero would feed it without end, a
// link elsewhere would be read through. Whatever it is comes back as no picture and is kept aside. A picture
// outside the home (the resources, a folder named on the command line) may be reached through a link.
TEST(Image, APictureInTheHomeIsReadOnlyFromAPlainFileAndOneElsewhereThroughALink) {
  support::TempSandbox sandbox;
  support::ScratchFolder elsewhere;
  const auto picture = Image::imageWithColor(Color::redColor(), {6, 4})->pngData();
  const auto outsidePicture = elsewhere.path() / "mine.png";
  write(outsidePicture, picture);
  const std::string outsideBytes = support::textOfFile(outsidePicture);
  for (const auto& odd : support::OddThingAtPlace::allButASecondName()) {
    SCOPED_TRACE(odd.name);
    const auto place = sandbox.documents() / "expo" / "logo.png";
    odd.putAt(place, outsidePicture);
    EXPECT_EQ(Image::imageWithFileAtScale(place, 2.0), nullptr);
    EXPECT_TRUE(odd.isSetAside(place));
    // The thing set aside is removed so that each round starts with a free place and cannot pass
    // on what an earlier round left.
    std::filesystem::remove_all(support::OddThingAtPlace::asidePath(place));
  }
  // Links among the odd things lead to this file, so equal bytes show that refusing them and
  // moving them aside did not touch their target.
  EXPECT_EQ(support::textOfFile(outsidePicture), outsideBytes);

  const auto plain = sandbox.documents() / "expo" / "plain.png";
  // std::ofstream creates no folders, so expo must already be there from the loop above.
  write(plain, picture);
  EXPECT_NE(Image::imageWithFileAtScale(plain), nullptr);

  const auto linkOutside = elsewhere.path() / "link.png";
  std::filesystem::create_symlink(outsidePicture, linkOutside);
  EXPECT_NE(Image::imageWithFileAtScale(linkOutside), nullptr);
  const auto zeroOutside = elsewhere.path() / "zero.png";
  std::filesystem::create_symlink("/dev/zero", zeroOutside);
  // The link itself is allowed here, but its target never ends, so the read has to give up by
  // itself and return null.
  EXPECT_EQ(Image::imageWithFileAtScale(zeroOutside), nullptr);
}

// A picture is written as every file of the application: never through a link at its name or at the name
// its writer once used for its bytes in flight ("<name>.part"); the link at its name is replaced.
TEST(Image, WritingAPictureNeverWritesThroughALink) {
  support::TempSandbox sandbox;
  support::ScratchFolder elsewhere;
  const auto outside = elsewhere.path() / "mine.txt";
  const support::OddThingAtPlace link{support::OddThingAtPlace::Kind::LinkToOutsideFile, "a link"};
  const auto target = sandbox.documents() / "meadow.png";
  // Both links lead to the same outside file, so a write through either name would change the text
  // checked below.
  link.putAt(std::filesystem::path(target.string() + ".part"), outside);
  link.putAt(target, outside);
  ASSERT_TRUE(Image::imageWithColor(Color::blueColor(), {8, 8})->writePNG(target));
  EXPECT_EQ(support::textOfFile(outside), support::OddThingAtPlace::outsideText);
  // symlink_status looks at the name itself. Plain status would follow a link and report a regular
  // file even if the link were still in place.
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(target)));
  EXPECT_TRUE(std::filesystem::is_symlink(target.string() + ".part"));
  auto back = Image::imageWithFileAtScale(target);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->pixelWidth(), 8);
}
