#include <gtest/gtest.h>

#include "ListFixture.h"
#include "platform/graphics/Image.h"
#include "ui/StyledText.h"
#include "ui/TextHighlightUtils.h"
#include "ui/internal/KTTextMeasure.h"

namespace {

using kestroval::StyledText;
using kestroval::TextHighlightUtils;
using platform::Color;
using platform::Rect;

std::string manyRuns(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "x <b>y</b> ";
  return s;
}

TEST(TextHighlightUtilsTest, BoldRangesInThePlainText) {
  struct Case {
    std::string marked;
    std::vector<std::string> ranges;
    std::string plain;
  };
  const Case cases[] = {
      {"a <b>bc</b> d <b>e</b>", {"{2, 2}", "{7, 1}"}, "a bc d e"},
      {"<b>x</b> marks", {"{0, 1}"}, "x marks"},
      {"no markers at all", {}, "no markers at all"},
      {"", {}, ""},
      {"open <b>never closed", {}, "open never closed"},
      {"<b>one</b> then <b>open", {"{0, 3}"}, "one then open"},
      {"empty <b></b> run", {"{6, 0}"}, "empty  run"},
      {"nested <b>a<b>b</b> c", {"{7, 2}"}, "nested ab c"},
      {"café <b>crème</b> brûlée", {"{5, 5}"}, "café crème brûlée"},
      {"😀 <b>hit</b>", {"{3, 3}"}, "😀 hit"},  // the face counts two units
      {"close first </b> then <b>b</b>", {"{18, 1}"}, "close first  then b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextHighlightUtils::getRangeOfBolds(c.marked), c.ranges) << c.marked;
    EXPECT_EQ(TextHighlightUtils::plainText(c.marked), c.plain) << c.marked;
  }
}

TEST(TextHighlightUtilsTest, AtMostFiftyOneRuns) {
  auto ranges = TextHighlightUtils::getRangeOfBolds(manyRuns(60));
  ASSERT_EQ(ranges.size(), 51u);
  EXPECT_EQ(ranges.front(), "{2, 1}");
  EXPECT_EQ(ranges.back(), "{" + std::to_string(2 + 50 * 4) + ", 1}");
}

class StyledTextTest : public uitest::ListFixture {};

TEST_F(StyledTextTest, HeightIsTheWrappedTextPlusEightUpTo308) {
  EXPECT_EQ(StyledText::heightWithWidth("", 200), 8);
  auto font = platform::Font::fontWithName("HelveticaNeue", 12);
  std::string line = "One short line";
  EXPECT_EQ(StyledText::heightWithWidth(line, 200),
            std::trunc(kestroval::internal::measureInBox(line, font, {200, 0}).height + 8));
  std::string longText;
  for (int i = 0; i < 200; ++i) longText += "many words wrapping ";
  EXPECT_EQ(StyledText::heightWithWidth(longText, 100), 308);
  EXPECT_EQ(StyledText::getHeightWithWidth(longText, 100), 308);
}

TEST_F(StyledTextTest, RunsAndColoursOfTheDrawnString) {
  auto view = StyledText::create(Rect(0, 0, 300, 40));
  view->setText("a <b>bc</b> d <b>e</b>");
  auto styled = view->styledString();
  EXPECT_EQ(view->noBoldText(), "a bc d e");
  ASSERT_EQ(styled.runs.size(), 3u);
  EXPECT_EQ(styled.runs[0].color, Color::fromRGB255(143, 159, 169));
  EXPECT_EQ(styled.runs[1].range, (platform::TextRange{2, 2}));
  EXPECT_EQ(styled.runs[1].color, Color::blackColor());
  EXPECT_EQ(styled.runs[1].font->fontName(), "HelveticaNeue-Medium");
  view->setTextColor(Color::redColor());
  view->setHighlightedTextColor(Color::blueColor());
  styled = view->styledString();
  EXPECT_EQ(styled.runs[0].color, Color::redColor());
  EXPECT_EQ(styled.runs[2].color, Color::blueColor());

  // A run pushed past the text by a stray marker inside it is cut, never read beyond the text.
  view->setText("x <b>ab<b>cd</b>");
  styled = view->styledString();
  EXPECT_EQ(view->noBoldText(), "x abcd");
  ASSERT_EQ(styled.runs.size(), 2u);
  EXPECT_EQ(styled.runs[1].range.end(), 6u);
}

TEST_F(StyledTextTest, WrappedRunIsBoxedOnEachLine) {
  auto view = StyledText::create(Rect(0, 0, 120, 80));
  view->setText("start <b>highlighted words that wrap over the line end</b> tail");
  auto styled = view->styledString();
  platform::TextStyle style;
  style.font = platform::Font::fontWithName("HelveticaNeue", 12);
  platform::TextLayout layout(styled, style, 120, 80);
  auto boxes = StyledText::highlightRects(layout, styled);
  ASSERT_GE(boxes.size(), 2u);
  auto lines = layout.lines();
  for (const auto& box : boxes) {
    EXPECT_LE(box.maxX(), 120 + 1.0 + 0.001) << "cut at the line's right edge (plus the box's margin)";
    EXPECT_GE(box.minX(), -2);
  }
  EXPECT_LT(boxes[0].minY(), boxes[1].minY()) << "one box per line, top to bottom";
}

TEST_F(StyledTextTest, DrawsHighlightBoxesBehindTheHits) {
  auto view = StyledText::create(Rect(0, 0, 200, 30));
  view->setBackgroundColor(Color::whiteColor());
  view->setText("<b>Keynote</b> in the main hall");
  auto image = view->snapshot();
  auto styled = view->styledString();
  platform::TextStyle style;
  style.font = platform::Font::fontWithName("HelveticaNeue", 12);
  platform::TextLayout layout(styled, style, 200, 30);
  auto boxes = StyledText::highlightRects(layout, styled);
  ASSERT_EQ(boxes.size(), 1u);
  // In the box's right margin, after the last letter of the hit, the pale yellow shows.
  Color c = image->colorAtPixel(int((boxes[0].maxX() - 0.75) * 2), int(boxes[0].midY() * 2));
  EXPECT_NEAR(c.red(), 251 / 255.0, 0.02);
  EXPECT_NEAR(c.blue(), 191 / 255.0, 0.02);
  // Beyond the hit the page stays white.
  Color after = image->colorAtPixel(int(195 * 2), int(boxes[0].midY() * 2));
  EXPECT_NEAR(after.blue(), 1, 0.02);

  auto nothing = StyledText::create(Rect(0, 0, 50, 20));
  EXPECT_NO_THROW(nothing->snapshot());
}

}  // namespace
