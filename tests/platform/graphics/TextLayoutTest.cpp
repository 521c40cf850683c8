/*
 * Lays out short texts in fixed fonts and checks what the layout reports: sizes, line counts,
 * ranges, truncation, hit testing and the ink it draws. Expected values are mostly relations, such
 * as wider, higher or more ink, or are measured from the font during the test, so exact glyph
 * widths are not written down. Drawing is checked by rendering into a bitmap and summing or
 * counting its pixels. Text positions are UTF-16 units, not bytes, and this matters wherever a
 * range or character index is given. The last tests repeat layouts of the same text, because kept
 * layouts must not leak between styles, boxes or colours.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"

using namespace platform;

namespace {
// Zero lines means no limit, so by default a text is cut only by the height of its box, if one is
// given.
TextStyle styleOf(Font font, LineBreakMode mode = LineBreakMode::WordWrap, int lines = 0) {
  TextStyle s;
  s.font = font;
  s.lineBreakMode = mode;
  s.numberOfLines = lines;
  return s;
}
// Plain ASCII, so a byte offset from std::string::find is also a UTF-16 offset. It is long enough
// to need several lines at the widths used here.
const char* kLong = "The quick brown fox jumps over the lazy dog while the band plays on the main stage";
}  // namespace

TEST(TextLayout, EmptyTextMeasuresZero) {
  TextLayout layout("", styleOf(Font::systemFontOfSize(17)), 100);
  EXPECT_EQ(layout.size().width, 0);
  EXPECT_EQ(layout.size().height, 0);
  EXPECT_EQ(layout.lineCount(), 0);
}

TEST(TextLayout, OneLineIsOneLineHighAndGrowsWithText) {
  Font f = Font::fontWithName("HelveticaNeue", 17);
  Size a = TextLayout::sizeOfLine("Schedule", f);
  Size b = TextLayout::sizeOfLine("Schedule and more", f);
  EXPECT_GT(a.width, 0);
  EXPECT_GT(b.width, a.width);
  // The height of a line comes from the font and not from the letters in it, so the two texts must
  // agree exactly in height while their widths differ.
  EXPECT_NEAR(a.height, f.lineHeight(), 0.5);
  EXPECT_EQ(a.height, b.height);
  EXPECT_GT(TextLayout::sizeOfLine("Schedule", f.boldFont()).width, a.width);
}

TEST(TextLayout, WrapsInAWidthAndCountsLines) {
  Font f = Font::fontWithName("HelveticaNeue", 12);
  Size line = TextLayout::sizeOfLine(kLong, f);
  TextLayout wrapped(kLong, styleOf(f), 100);
  EXPECT_GT(wrapped.lineCount(), 1);
  // The reported width is that of the widest line, not of the box, so it may be less than 100 but
  // not more.
  EXPECT_LE(wrapped.size().width, 100);
  EXPECT_NEAR(wrapped.size().height, wrapped.lineCount() * line.height, 0.5);
  EXPECT_FALSE(wrapped.isTruncated());
  // Lines cover the text without gaps.
  auto lines = wrapped.lines();
  ASSERT_EQ(int(lines.size()), wrapped.lineCount());
  // Each line must start where the one before ended. Spaces at a break therefore belong to a
  // line's range, and the last range ends at the length of the whole text.
  size_t next = 0;
  for (const auto& l : lines) {
    EXPECT_EQ(l.range.location, next);
    next = l.range.location + l.range.length;
    EXPECT_NEAR(l.ascent + l.descent, l.rect.size.height, 0.01);
  }
  EXPECT_EQ(next, utf16Length(kLong));
}

TEST(TextLayout, LineLimitsAndHeightLimitsKeepWholeLines) {
  Font f = Font::fontWithName("HelveticaNeue", 12);
  TextLayout all(kLong, styleOf(f), 100);
  // Every case below keeps at most two lines, so at least three are needed for each of them to cut
  // something and report truncation.
  ASSERT_GE(all.lineCount(), 3);
  double lineHeight = all.lines()[0].rect.size.height;

  // A zero in either limit turns that limit off. A height of 2.5 lines keeps two, since half a
  // line is not shown, while a height of 1 still keeps one line although it does not fit.
  struct Case { int lines; double maxHeight; int expected; } cases[] = {
      {2, 0, 2},                       // line limit
      {0, lineHeight * 2.5, 2},        // height limit keeps the lines that fit wholly
      {0, 1, 1},                       // the first line is always kept
      {1, lineHeight * 5, 1},          // the smaller limit wins
  };
  for (const auto& c : cases) {
    // Both modes must keep the same number of lines; truncating the tail changes what the last
    // line shows, not how many there are.
    for (auto mode : {LineBreakMode::WordWrap, LineBreakMode::TruncateTail}) {
      TextLayout limited(kLong, styleOf(f, mode, c.lines), 100, c.maxHeight);
      EXPECT_EQ(limited.lineCount(), c.expected) << c.lines << " " << c.maxHeight;
      EXPECT_TRUE(limited.isTruncated());
      EXPECT_NEAR(limited.size().height, c.expected * lineHeight, 0.5);
    }
  }
}

TEST(TextLayout, TruncationModesShortenOneLineToTheWidth) {
  Font f = Font::fontWithName("HelveticaNeue", 14);
  for (auto mode : {LineBreakMode::TruncateTail, LineBreakMode::TruncateHead, LineBreakMode::TruncateMiddle}) {
    TextLayout layout(kLong, styleOf(f, mode, 1), 120);
    EXPECT_EQ(layout.lineCount(), 1);
    EXPECT_TRUE(layout.isTruncated());
    // The small excess allows for rounding in the summed glyph widths.
    EXPECT_LE(layout.size().width, 120.01);
    EXPECT_GT(layout.size().width, 60);  // an ellipsis line fills most of the width
  }
  TextLayout fits("Short", styleOf(f, LineBreakMode::TruncateTail, 1), 120);
  // A truncating mode alone does not mark a text as truncated; something must really have been
  // left out.
  EXPECT_FALSE(fits.isTruncated());
}

TEST(TextLayout, BoldRangesWidenTheirTextOnly) {
  Font f = Font::fontWithName("HelveticaNeue", 12);
  AttributedString plain("find the word here");
  AttributedString marked = plain;
  // In "find the word here" the letter w is unit 9, so location 9 and length 4 cover exactly
  // "word".
  marked.addBold({9, 4});
  // Without a width the text stays on one line, so the difference between the two widths comes
  // from the bold letters alone.
  double w0 = TextLayout(plain, styleOf(f)).size().width;
  double w1 = TextLayout(marked, styleOf(f)).size().width;
  EXPECT_GT(w1, w0);
  // Bold letters are only a little wider, so the growth must stay well under the width of the word
  // itself.
  EXPECT_LT(w1 - w0, TextLayout::sizeOfLine("word", f).width);
  auto rects = TextLayout(marked, styleOf(f)).rectsForRange({9, 4});
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_NEAR(rects[0].size.width, TextLayout::sizeOfLine("word", f.boldFont()).width, 0.5);
}

TEST(TextLayout, Utf16OffsetsCountSurrogatePairsAsTwo) {
  // The bytes are 1 + 2 + 4 + 1 and the units 1 + 1 + 2 + 1. Unit 2, the start of the emoji, is
  // therefore byte 3, and unit 4, the z, is byte 7.
  std::string s = "a\xC3\xA9\xF0\x9F\x98\x80z";  // a, e-acute, an emoji, z
  EXPECT_EQ(utf16Length(s), 5u);
  EXPECT_EQ(utf16ToByteOffset(s, 2), 3u);
  EXPECT_EQ(utf16ToByteOffset(s, 4), 7u);
  EXPECT_EQ(byteToUtf16Offset(s, 7), 4u);
}

TEST(TextLayout, DrawingPutsInkInsideTheRect) {
  auto ctx = GraphicsContext::createBitmap({100, 30}, 1);
  TextStyle s = styleOf(Font::boldSystemFontOfSize(20));
  s.color = Color::redColor();
  TextLayout::drawInRect(*ctx, "MMMM", s, Rect(0, 0, 100, 30));
  auto img = ctx->makeImage();
  int inked = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 100; ++x)
      if ((img->pixelAt(x, y) >> 24) > 200) {
        ++inked;
        EXPECT_GT(img->colorAtPixel(x, y).red(), 0.9);
      }
  // Without this count the test would also pass on an empty bitmap, where the colour check never
  // runs.
  EXPECT_GT(inked, 50);
}

// Titles keep their weight: each heavier face puts more ink on the page than the one before.
TEST(TextLayout, LightRegularMediumAndBoldDrawApart) {
  // Adds up alpha instead of counting pixels, so a partly covered edge pixel counts by its share.
  // At scale 2 the bitmap has 400×60 pixels, enough for thin strokes to differ measurably.
  auto ink = [](const char* face) {
    auto ctx = GraphicsContext::createBitmap({200, 30}, 2);
    TextLayout layout("Schedule Mine", styleOf(Font::fontWithName(face, 20)), 200);
    layout.draw(*ctx, {0, 0});
    auto image = ctx->makeImage();
    double sum = 0;
    for (int y = 0; y < image->pixelHeight(); ++y)
      for (int x = 0; x < image->pixelWidth(); ++x) sum += image->colorAtPixel(x, y).alpha();
    return sum;
  };
  double light = ink("HelveticaNeue-Light"), regular = ink("HelveticaNeue"), medium = ink("HelveticaNeue-Medium"),
         bold = ink("HelveticaNeue-Bold");
  // A face that falls back to its neighbour would draw equal ink, so each step asks for at least 8
  // percent more.
  EXPECT_GT(regular, light * 1.08);
  EXPECT_GT(medium, regular * 1.08);
  EXPECT_GT(bold, medium * 1.08);
}

// A point finds the character drawn under it, on every line and with centred lines; points beside,
// above or below the text find none.
TEST(TextLayout, CharacterIndexAtPointFindsTheCharacterUnderIt) {
  Font f = Font::fontWithName("HelveticaNeue", 14);
  for (TextAlignment alignment : {TextAlignment::Left, TextAlignment::Center}) {
    TextStyle s = styleOf(f);
    s.alignment = alignment;
    TextLayout layout(kLong, s, 150);
    ASSERT_GT(layout.lineCount(), 2);
    const std::string text = kLong;
    for (size_t word : {text.find("quick"), text.find("lazy"), text.find("stage")}) {
      // Takes the second letter of the word, so that an answer off by one lands on a neighbouring
      // letter and fails. For "quick", found at 4, the expected index is 5.
      auto boxes = layout.rectsForRange({word + 1, 1});
      ASSERT_EQ(boxes.size(), 1u);
      Point middle{boxes[0].origin.x + boxes[0].size.width / 2, boxes[0].origin.y + boxes[0].size.height / 2};
      EXPECT_EQ(layout.characterIndexAtPoint(middle), std::optional<size_t>(word + 1)) << text.substr(word, 5);
    }
    // The points beside the text are taken from the line's own rectangle, because a centred line
    // starts away from x = 0 and the box around it still has empty room on both sides.
    const auto first = layout.lines().front().rect;
    EXPECT_EQ(layout.characterIndexAtPoint({first.origin.x - 2, first.origin.y + 2}), std::nullopt);
    EXPECT_EQ(layout.characterIndexAtPoint({first.origin.x + first.size.width + 2, first.origin.y + 2}), std::nullopt);
    EXPECT_EQ(layout.characterIndexAtPoint({first.origin.x + 2, -1}), std::nullopt);
    EXPECT_EQ(layout.characterIndexAtPoint({first.origin.x + 2, layout.size().height + 1}), std::nullopt);
  }
}

TEST(TextLayout, CharacterIndexCountsUtf16UnitsAndSkipsDroppedLines) {
  Font f = Font::fontWithName("HelveticaNeue", 14);
  const std::string text = "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80 fin";  // ete, an emoji, fin
  TextLayout layout(text, styleOf(f));
  // The units before this range are é, t, é and a space at 0 to 3 and the emoji at 4 and 5.
  // Counted in bytes the same place would be 10, so mixing up the two counts cannot pass.
  auto boxes = layout.rectsForRange({6, 1});  // the f of fin, after the emoji's two units
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(layout.characterIndexAtPoint({boxes[0].origin.x + 1, boxes[0].origin.y + 2}), std::optional<size_t>(6));

  TextLayout twoLines(kLong, styleOf(f, LineBreakMode::WordWrap, 2), 150);
  ASSERT_EQ(twoLines.lineCount(), 2);
  // The point lies where a third line would have been drawn. Lines dropped by the limit must not
  // answer, even though their text is still part of the string.
  EXPECT_EQ(twoLines.characterIndexAtPoint({5, twoLines.size().height + 5}), std::nullopt);
}

TEST(TextLayout, UnderlinedRunsDrawALineBelowTheirText) {
  Font f = Font::fontWithName("HelveticaNeue", 20);
  // The letter o has no descender, so any ink clearly below the baseline can only be the
  // underline.
  auto inkBelowBaseline = [&](bool underline) {
    AttributedString s("ooo");
    TextRun run;
    run.range = {0, 3};
    run.underline = underline;
    s.runs.push_back(run);
    TextLayout layout(s, styleOf(f));
    auto ctx = GraphicsContext::createBitmap({100, 40}, 1);
    layout.draw(*ctx, {0, 0});
    auto img = ctx->makeImage();
    int inked = 0;
    // Rounds the baseline up and skips one more row, because round letters dip slightly below the
    // baseline and their soft edge would otherwise be counted.
    const int below = int(std::ceil(layout.lines().front().baseline)) + 1;
    for (int y = below; y < 40; ++y)
      for (int x = 0; x < 100; ++x)
        if ((img->pixelAt(x, y) >> 24) > 100) ++inked;
    return inked;
  };
  // The run without an underline is the control: it shows that the counted rows are free of letter
  // ink, so the second count measures the line alone.
  EXPECT_EQ(inkBelowBaseline(false), 0);
  EXPECT_GT(inkBelowBaseline(true), 20);
}

// Layouts are kept for the next layout of the same text in the same style and box: one that differs in
// anything the lines follow is laid out on its own, however the layouts before it went.
TEST(TextLayout, AKeptLayoutServesOnlyTheSameTextStyleAndBox) {
  const auto base = styleOf(Font::systemFontOfSize(17));
  // Returns line count and size together, so two layouts can be compared as one value.
  auto lines = [](const AttributedString& text, const TextStyle& style, double width, double height = 0) {
    TextLayout layout(text, style, width, height);
    return std::make_pair(layout.lineCount(), layout.size());
  };
  const auto wrapped = lines(AttributedString(kLong), base, 120);
  EXPECT_GT(wrapped.first, 2);
  // The first round lays out every variant, and the second asks for them all again when layouts of
  // the same text may already be kept. A variant answered with another's lines fails in one round
  // or the other.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(lines(AttributedString(kLong), base, 120), wrapped);
    EXPECT_EQ(lines(AttributedString(kLong), base, 0).first, 1) << "no width: one line";
    EXPECT_LT(lines(AttributedString(kLong), base, 240).first, wrapped.first) << "wider";
    EXPECT_EQ(lines(AttributedString(kLong), styleOf(Font::systemFontOfSize(17), LineBreakMode::TruncateTail, 2), 120)
                  .first,
              2)
        << "two lines at most";
    // A height of 30 has room for one line of this font but not two, so the box height must count
    // as part of what makes two layouts the same.
    EXPECT_EQ(lines(AttributedString(kLong), base, 120, 30).first, 1) << "a box one line high";
    // Differs from the first layout only in the font size; the width and the text are the same.
    EXPECT_GT(lines(AttributedString(kLong), styleOf(Font::systemFontOfSize(24)), 120).second.height,
              wrapped.second.height)
        << "a larger font";
    EXPECT_GT(lines(AttributedString(kLong).addBold({0, 40}), base, 0).second.width,
              lines(AttributedString(kLong), base, 0).second.width)
        << "a bold run";
  }
}

// Runs of another colour draw in their colour even when the same text was laid out before in another.
TEST(TextLayout, AKeptLayoutKeepsEachRunsColour) {
  auto inkOf = [](const Color& colour) {
    AttributedString text("MMMM");
    text.runs.push_back(TextRun{.range = {0, 4}, .color = colour});
    auto ctx = GraphicsContext::createBitmap({60, 30});
    TextLayout(text, styleOf(Font::boldSystemFontOfSize(20)), 60).draw(*ctx, {0, 0});
    auto img = ctx->makeImage();
    double red = 0, blue = 0;
    for (int y = 0; y < img->pixelHeight(); ++y)
      for (int x = 0; x < img->pixelWidth(); ++x) {
        Color c = img->colorAtPixel(x, y);
        // Weighting by alpha makes soft edge pixels count by their share and leaves empty pixels
        // out.
        red += c.red() * c.alpha();
        blue += c.blue() * c.alpha();
      }
    return std::make_pair(red, blue);
  };
  auto red = inkOf(Color::redColor());
  // Same text, font and width as the red one just before. If a kept layout held on to its first
  // colour, this would come out red.
  auto blue = inkOf(Color::blueColor());
  // Adding 1 keeps the check meaningful when the other colour is exactly zero: there must then be
  // more than 10 full pixels' worth of ink.
  EXPECT_GT(red.first, 10 * (red.second + 1));
  EXPECT_GT(blue.second, 10 * (blue.first + 1));
}

// A word longer than the width (an address, a network key) is broken between its characters and shows
// exactly them: no hyphen is added where it breaks, in either wrapping mode, alone or after other words.
TEST(TextLayout, AWordBrokenOverLinesShowsExactlyItsCharacters) {
  const std::string key = "bc1qar0srrr7xfkvy5l643lydnw9re59gtzzwf5mdqbc1qar0srrr7xfkvy5l643lydnw9re59gtzzwf5mdq";
  const std::string cases[] = {key, "Send to " + key + " today", "https://harbour.example.org/" + key};
  for (const auto& text : cases) {
    for (auto mode : {LineBreakMode::WordWrap, LineBreakMode::CharWrap}) {
      SCOPED_TRACE(text + (mode == LineBreakMode::WordWrap ? " word wrap" : " char wrap"));
      TextLayout layout(text, styleOf(Font::boldSystemFontOfSize(16), mode), 150);
      // Four lines or more make sure that the long word is broken several times, not merely moved
      // to a line of its own.
      ASSERT_GE(layout.lineCount(), 4);
      EXPECT_LE(layout.size().width, 150.01);
      const auto shown = layout.shownLines();
      ASSERT_EQ(int(shown.size()), layout.lineCount());
      // Joining the shown lines with nothing between them must give back the text, so an added
      // hyphen, a lost character or a space dropped at a break all fail the comparison.
      std::string joined;
      for (const auto& line : shown) joined += line;
      EXPECT_EQ(joined, text);
    }
  }
}
