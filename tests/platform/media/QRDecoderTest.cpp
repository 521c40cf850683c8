/*
 * Draws QR codes into synthetic camera frames and checks that the decoder returns their texts,
 * across orientation, size, inverted colours, a very long text, several codes and a crop
 * rectangle. The writer and the decoder are tested against each other, so a failure can lie in
 * either.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/media/QRDecoder.h"
#include "platform/media/QRFrameWriter.h"

namespace {

using platform::QRDecoder;
using platform::QRFrameWriter;
using platform::QRPlacement;

TEST(QRDecoder, FindsCodesAsACameraSeesThem) {
  struct Case {
    const char* what;
    platform::CameraFrame frame;
    std::vector<std::string> expected;
  };
  const std::string link = "kestroval://guide/12/poi/?id=4";
  auto plain = QRFrameWriter::frameWithCodes(640, 480, {{link, 200, 120, 6}});
  // The prefix has 20 characters, so with 1980 letters the text is exactly 2,000 long.
  const std::string longURL = "https://example.org/" + std::string(1980, 'a');
  std::vector<Case> cases = {
      {"upright", plain, {link}},
      {"turned a quarter", QRFrameWriter::rotatedQuarter(plain), {link}},
      {"small, two pixels a module", QRFrameWriter::frameWithCodes(640, 480, {{link, 20, 20, 2}}), {link}},
      {"light on dark", QRFrameWriter::frameWithCodes(640, 480, {{link, 200, 120, 6, true}}), {link}},
      {"a 2,000-character address", QRFrameWriter::frameWithCodes(1280, 720, {{longURL, 200, 20, 4}}), {longURL}},
      {"no code", QRFrameWriter::frameWithCodes(320, 240, {}), {}},
      {"empty frame", platform::CameraFrame{}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(QRDecoder::decode(c.frame), c.expected);
  }
}

TEST(QRDecoder, FindsBothCodesOfOneFrame) {
  auto frame = QRFrameWriter::frameWithCodes(900, 400, {{"TEL:+15551234", 20, 40, 6}, {"MECARD:N:Cher;;", 480, 40, 6}});
  auto texts = QRDecoder::decode(frame);
  // The count is asserted and each text looked up, because the order of the results is left open.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "TEL:+15551234"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "MECARD:N:Cher;;"), texts.end());
}

TEST(QRDecoder, SeeksOnlyInsideTheCropRectangle) {
  // Measured with the same text and module size as the code drawn below, so the first crop fits
  // that code exactly.
  int side = QRFrameWriter::sideOfCode("left", 6);
  auto frame = QRFrameWriter::frameWithCodes(900, 400, {{"left", 20, 40, 6}, {"right", 480, 40, 6}});
  EXPECT_EQ(QRDecoder::decode(frame, platform::Rect(20, 40, side, side)), std::vector<std::string>{"left"});
  EXPECT_EQ(QRDecoder::decode(frame, platform::Rect(470, 30, 420, 360)), std::vector<std::string>{"right"});
  // A crop wholly outside the 900×400 frame finds nothing and is no error.
  EXPECT_TRUE(QRDecoder::decode(frame, platform::Rect(2000, 2000, 50, 50)).empty());
}

}  // namespace
