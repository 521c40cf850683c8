/*
 * Follows text with bold markers from parsing through styled runs to the yellow boxes drawn behind
 * the hits. The parsing tests compare ranges and plain text from tables. The drawing tests build a
 * TextLayout of their own from the view's styled string, ask highlightRects for the boxes and then
 * look at snapshot pixels in those places. That works as long as the layout has the same font and
 * size as the view; otherwise the boxes would be sought in the wrong spot.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Image.h"
#include "platform/kit/InterfaceRegistry.h"
#include "support/ScreenFixture.h"
#include "ui/StyledText.h"
#include "ui/TextHighlightUtils.h"
#include "ui/internal/KTTextMeasure.h"

namespace {

using kestroval::StyledText;
using kestroval::TextHighlightUtils;
using platform::Color;
using platform::Rect;

// True within 0.03 per channel of RGB 251, 246, 191, which is about 7 steps of 255. Alpha is not
// compared.
bool isBoxColour(const Color& c) {
  return std::abs(c.red() - 251 / 255.0) < 0.03 && std::abs(c.green() - 246 / 255.0) < 0.03 &&
         std::abs(c.blue() - 191 / 255.0) < 0.03;
}

// Snapshots are taken at the phone's scale of 2.
Color pixelAt(const platform::Image& image, double x, double y) { return image.colorAtPixel(int(x * 2), int(y * 2)); }

// Takes a rectangle in points and scans it in pixels, leaving out the right and bottom edges: 10
// by 5 points are 20 by 10 pixels, so at most 200 are counted.
int boxColouredPixelsIn(const platform::Image& image, const Rect& r) {
  int n = 0;
  for (int y = int(r.minY() * 2); y < int(r.maxY() * 2); ++y)
    for (int x = int(r.minX() * 2); x < int(r.maxX() * 2); ++x) n += isBoxColour(image.colorAtPixel(x, y));
  return n;
}

// Layouts made with this style line up with the view's drawing because the view sets its plain
// text in the same font and size.
platform::TextStyle bodyStyle() {
  platform::TextStyle style;
  style.font = platform::Font::fontWithName("HelveticaNeue", 12);
  return style;
}

// Each repeat is 4 characters once the markers are gone, with a one-letter run at offset 2, so run
// i starts at 2 + 4 * i.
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
  // Ranges are {location, length} in the text without markers, counted in UTF-16 units: in "a bc d
  // e" the runs start at 2 and 7. A marker that is never closed, or is closed before it opens,
  // gives no range but is still stripped. An empty pair gives a range of length 0, and a second
  // opening marker inside a run does not split it.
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
  // Of the 60 runs the first 51 are kept, so the last one has index 50 and starts at 2 + 50 * 4 =
  // 202.
  ASSERT_EQ(ranges.size(), 51u);
  EXPECT_EQ(ranges.front(), "{2, 1}");
  EXPECT_EQ(ranges.back(), "{" + std::to_string(2 + 50 * 4) + ", 1}");
}

class StyledTextTest : public support::ScreenFixture {};

TEST_F(StyledTextTest, HeightIsTheWrappedTextPlusEightUpTo308) {
  // Empty text has no height of its own, so just the 8 points of padding remain.
  EXPECT_EQ(StyledText::heightWithWidth("", 200), 8);
  auto font = platform::Font::fontWithName("HelveticaNeue", 12);
  std::string line = "One short line";
  // The fraction is dropped after the padding is added: a measured height of 14.4 gives 22.4 and
  // then 22.
  EXPECT_EQ(StyledText::heightWithWidth(line, 200),
            std::trunc(kestroval::internal::measureInBox(line, font, {200, 0}).height + 8));
  // 4000 characters at a width of 100 need far more than 308 points, so the cap decides the result
  // under both method names.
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
  // Run 0 carries the plain text's colour, and each bold range adds one run after it, which makes
  // three for two hits.
  ASSERT_EQ(styled.runs.size(), 3u);
  EXPECT_EQ(styled.runs[0].color, Color::fromRGB255(143, 159, 169));
  EXPECT_EQ(styled.runs[1].range, (platform::TextRange{2, 2}));
  EXPECT_EQ(styled.runs[1].color, Color::blackColor());
  EXPECT_EQ(styled.runs[1].font->fontName(), "HelveticaNeue-Medium");
  view->setTextColor(Color::redColor());
  view->setHighlightedTextColor(Color::blueColor());
  // styled is a copy made before the colours changed, so it has to be fetched again.
  styled = view->styledString();
  EXPECT_EQ(styled.runs[0].color, Color::redColor());
  EXPECT_EQ(styled.runs[2].color, Color::blueColor());

  // A run pushed past the text by a stray marker inside it is cut, never read beyond the text.
  view->setText("x <b>ab<b>cd</b>");
  styled = view->styledString();
  EXPECT_EQ(view->noBoldText(), "x abcd");
  ASSERT_EQ(styled.runs.size(), 2u);
  // 6 is the length of "x abcd", so the run stops exactly where the text ends.
  EXPECT_EQ(styled.runs[1].range.end(), 6u);
}

TEST_F(StyledTextTest, WrappedRunIsBoxedOnEachLine) {
  auto view = StyledText::create(Rect(0, 0, 120, 80));
  // The hit is too long for one line at a width of 120, which forces it to break.
  view->setText("start <b>highlighted words that wrap over the line end</b> tail");
  auto styled = view->styledString();
  platform::TextStyle style;
  style.font = platform::Font::fontWithName("HelveticaNeue", 12);
  platform::TextLayout layout(styled, style, 120, 80);
  auto boxes = StyledText::highlightRects(layout, styled);
  ASSERT_GE(boxes.size(), 2u);
  auto lines = layout.lines();
  // A box reaches 2 points to the left of its text and 1 to the right, so those margins may stick
  // out of the 120 point line but nothing more; the 0.001 allows for rounding.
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
  // Stops the test here if the count is wrong, since boxes[0] is read next.
  ASSERT_EQ(boxes.size(), 1u);
  // In the box's right margin, after the last letter of the hit, the pale yellow shows.
  Color c = image->colorAtPixel(int((boxes[0].maxX() - 0.75) * 2), int(boxes[0].midY() * 2));
  EXPECT_NEAR(c.red(), 251 / 255.0, 0.02);
  EXPECT_NEAR(c.blue(), 191 / 255.0, 0.02);
  // Beyond the hit the page stays white.
  Color after = image->colorAtPixel(int(195 * 2), int(boxes[0].midY() * 2));
  // Blue is the channel that tells the two apart: the box has 191 / 255, about 0.75, against 1 for
  // white. The box's red, about 0.98, would pass for white at this tolerance.
  EXPECT_NEAR(after.blue(), 1, 0.02);

  // A view that was never given text must still be drawable.
  auto nothing = StyledText::create(Rect(0, 0, 50, 20));
  EXPECT_NO_THROW(nothing->snapshot());
}

TEST_F(StyledTextTest, TwoHitsAreBoxedWhereTheyAreMeasuredAndNothingElseIs) {
  auto view = StyledText::create(Rect(0, 0, 240, 30));
  view->setBackgroundColor(Color::whiteColor());
  view->setText("find <b>alpha</b> and <b>omega</b> here");
  auto styled = view->styledString();
  platform::TextLayout layout(styled, bodyStyle(), 240, 30);
  auto boxes = StyledText::highlightRects(layout, styled);
  ASSERT_EQ(boxes.size(), 2u);
  // Where alpha and omega stand in "find alpha and omega here", the text without its markers.
  const platform::TextRange hits[] = {{5, 5}, {15, 5}};
  for (size_t i = 0; i < 2; ++i) {
    auto measured = layout.rectsForRange(hits[i]);
    ASSERT_EQ(measured.size(), 1u);
    // The box starts 2 points before the text and is 3 wider, leaving 1 on the right: text from 30
    // to 55 gets a box from 28 to 56. Its bottom is the bottom of the line.
    EXPECT_NEAR(boxes[i].minX(), measured[0].minX() - 2, 0.01) << i;
    EXPECT_NEAR(boxes[i].size.width, measured[0].size.width + 3, 0.01) << i;
    EXPECT_NEAR(boxes[i].maxY(), layout.lines()[0].rect.maxY(), 0.01) << i;
  }

  // With the hits in a see-through colour the box centres show the box itself.
  view->setHighlightedTextColor(Color::clearColor());
  auto bare = view->snapshot();
  for (const auto& box : boxes) {
    EXPECT_TRUE(isBoxColour(pixelAt(*bare, box.midX(), box.midY()))) << box.midX();
    EXPECT_EQ(pixelAt(*bare, box.midX(), box.maxY() + 3), Color::whiteColor()) << "below the box";
  }
  // x 235 lies past the last word in the 240 wide view, so a box running on to the line's end
  // would show here.
  EXPECT_EQ(pixelAt(*bare, 235, boxes[0].midY()), Color::whiteColor()) << "after the text";

  // In the default colours the hits are drawn over their boxes; the plain words get no box.
  view->setHighlightedTextColor(std::nullopt);
  // Clearing the override above brings the default highlight colour back, so the letters now cover
  // part of each box. That is why the yellow count has both a lower and an upper bound.
  auto image = view->snapshot();
  for (const auto& box : boxes) {
    int yellow = boxColouredPixelsIn(*image, box);
    int area = int(box.size.width * 2) * int(box.size.height * 2);
    EXPECT_GT(yellow, area / 3) << "box under " << box.minX();
    EXPECT_LT(yellow, area) << "text over " << box.minX();
  }
  for (platform::TextRange plain : {platform::TextRange{0, 4}, platform::TextRange{11, 3},
                                    platform::TextRange{21, 4}}) {
    auto word = layout.rectsForRange(plain);
    ASSERT_EQ(word.size(), 1u);
    // The word is narrowed by a point on each side so that pixels on its edge, next to a
    // neighbouring box, are not counted.
    EXPECT_EQ(boxColouredPixelsIn(*image, word[0].insetBy(1, 0)), 0) << plain.location;
  }
}

TEST_F(StyledTextTest, OnlyRunsCarryingTheHighlightAttributeAreBoxed) {
  using platform::TextRange;
  using platform::TextRun;
  auto medium = platform::Font::fontWithName("HelveticaNeue-Medium", 12);
  // The ranges below index into this text: plain is at 0, medium at 6, marked at 13 and zero at
  // 20, for a length of 24.
  const std::string text = "plain medium marked zero";
  TextRun base{TextRange{0, 24}, std::nullopt, Color::grayColor(), std::nullopt, false, {}};
  // Has the same font and black colour as the marked run but no attribute, which shows that looks
  // alone do not earn a box.
  TextRun styledOnly{TextRange{6, 6}, medium, Color::blackColor(), Color::redColor(), true, {}};
  TextRun marked{TextRange{13, 6}, medium, Color::blackColor(), std::nullopt, false, {{"KestrovalHighlight", 1}}};
  // The attribute is present here but its value is 0, which must count as not highlighted.
  TextRun markedZero{TextRange{20, 4}, medium, std::nullopt, std::nullopt, false, {{"KestrovalHighlight", 0}}};
  TextRun otherName{TextRange{0, 5}, medium, std::nullopt, std::nullopt, false, {{"SomethingElse", 1}}};
  struct Case {
    const char* name;
    std::vector<TextRun> runs;
    std::vector<TextRange> boxed;
  };
  const Case cases[] = {
      {"base only", {base}, {}},
      {"a styled run without the attribute", {base, styledOnly}, {}},
      {"the attribute set to 0", {base, markedZero}, {}},
      {"another attribute", {base, otherName}, {}},
      {"one marked among others", {base, styledOnly, marked, markedZero, otherName}, {{13, 6}}},
      {"marked run first", {marked, base}, {{13, 6}}},
  };
  for (const auto& c : cases) {
    platform::AttributedString styled(text);
    // Sets the runs directly instead of parsing markers, so each row decides exactly which
    // attributes the layout carries.
    styled.runs = c.runs;
    platform::TextLayout layout(styled, bodyStyle(), 300, 40);
    auto boxes = StyledText::highlightRects(layout, styled);
    // The counts must agree before the loop uses the same index for both lists.
    ASSERT_EQ(boxes.size(), c.boxed.size()) << c.name;
    for (size_t i = 0; i < boxes.size(); ++i) {
      auto measured = layout.rectsForRange(c.boxed[i]);
      ASSERT_EQ(measured.size(), 1u) << c.name;
      EXPECT_NEAR(boxes[i].minX(), measured[0].minX() - 2, 0.01) << c.name;
    }
  }
}

TEST_F(StyledTextTest, TextLayerFromALayoutStaysAtTheBoundsAndHidesNothing) {
  EXPECT_EQ(StyledText::create(Rect(0, 0, 100, 20))->textLayer(), nullptr) << "made in code";

  // The text layer is made when a view is woken from a layout, so a small one is registered whose
  // single object is a StyledText.
  platform::InterfaceRegistry::shared().registerInterface("StyledTextSnippet", [] {
    platform::LoadedInterface loaded;
    loaded.topLevelObjects.push_back(StyledText::create(Rect(0, 0, 160, 20)));
    return loaded;
  });
  auto loaded = platform::InterfaceRegistry::shared().loadInterfaceNamed("StyledTextSnippet");
  // The registry is shared, so the name is removed at once, before a failing ASSERT could end the
  // test and leave it registered.
  platform::InterfaceRegistry::shared().unregisterInterface("StyledTextSnippet");
  ASSERT_TRUE(loaded);
  auto view = std::dynamic_pointer_cast<StyledText>(loaded->firstObject());
  ASSERT_TRUE(view);
  auto layer = view->textLayer();
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->superview(), view);
  EXPECT_EQ(layer->frame(), view->bounds());
  EXPECT_FALSE(layer->isUserInteractionEnabled());
  view->awakeFromNib();
  EXPECT_EQ(view->subviews().size(), 1u) << "woken twice, one layer";

  // The layer must follow the view's bounds and not its frame: the size becomes 220 by 44 while
  // the origin stays at (0, 0).
  view->setFrame(Rect(10, 10, 220, 44));
  view->layoutIfNeeded();
  EXPECT_EQ(layer->frame(), Rect(0, 0, 220, 44));

  view->setBackgroundColor(Color::whiteColor());
  // With the hit's letters invisible, the pixel at the box's centre shows whether the text layer
  // lets the view's own drawing through.
  view->setHighlightedTextColor(Color::clearColor());
  view->setText("a <b>hit</b>");
  auto image = view->snapshot();
  auto styled = view->styledString();
  platform::TextLayout layout(styled, bodyStyle(), 220, 44);
  auto boxes = StyledText::highlightRects(layout, styled);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(isBoxColour(pixelAt(*image, boxes[0].midX(), boxes[0].midY())));
}

}  // namespace
