#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/TextLayout.h"
#include "platform/kit/Label.h"
#include "support/ScreenFixture.h"

using KitTest = support::ScreenFixture;

using namespace platform;

namespace {
const char* kText = "Registration opens at nine in the main hall next to the coffee stand";
}

TEST_F(KitTest, LabelSizeIsTheMeasuredTextRoundedUp) {
  auto label = Label::create();
  label->setFont(Font::fontWithName("HelveticaNeue", 14));
  label->setText(kText);
  Size line = TextLayout::sizeOfLine(kText, label->font());
  // One line: the whole width, whatever the size offered.
  EXPECT_EQ(label->sizeThatFits({100, 0}), (Size{std::ceil(line.width), std::ceil(line.height)}));
  label->setNumberOfLines(0);
  TextStyle style;
  style.font = label->font();
  Size wrapped = TextLayout::boundingSize(kText, style, {150, 0});
  EXPECT_EQ(label->sizeThatFits({150, 0}), (Size{std::ceil(wrapped.width), std::ceil(wrapped.height)}));
  EXPECT_LE(label->sizeThatFits({150, 0}).width, 150);
  label->setNumberOfLines(2);
  EXPECT_EQ(label->sizeThatFits({150, 0}).height, std::ceil(2 * TextLayout(kText, style, 150).lines()[0].rect.size.height));
  label->setText("");
  EXPECT_EQ(label->sizeThatFits({150, 0}), (Size{0, 0}));
}

TEST_F(KitTest, LabelTextRectIsCentredVertically) {
  auto label = Label::create(Rect(0, 0, 200, 100));
  label->setText("One");
  Rect r = label->textRectForBoundsLimitedToNumberOfLines(label->bounds(), 1);
  double h = std::ceil(TextLayout::sizeOfLine("One", label->font()).height);
  EXPECT_EQ(r.size.height, h);
  EXPECT_NEAR(r.origin.y, (100 - h) / 2, 1e-9);
}

TEST_F(KitTest, LabelShrinksItsFontToFitWhenAsked) {
  auto label = Label::create(Rect(0, 0, 80, 20));
  label->setFont(Font::systemFontOfSize(17));
  label->setText(kText);
  EXPECT_EQ(label->fittedFont().pointSize(), 17);
  label->setAdjustsFontSizeToFitWidth(true);
  label->setMinimumScaleFactor(0.5);
  EXPECT_EQ(label->fittedFont().pointSize(), 8.5);  // never below the minimum
  label->setText("Hi");
  EXPECT_EQ(label->fittedFont().pointSize(), 17);
}

// With several lines the font shrinks until every word fits the box, instead of cutting with "…".
TEST_F(KitTest, LabelOfSeveralLinesShrinksUntilAllItsWordsFit) {
  struct Case {
    int lines;
    Rect frame;
  };
  const Case cases[] = {{0, Rect(0, 0, 120, 40)}, {2, Rect(0, 0, 120, 40)}, {0, Rect(0, 0, 310, 12)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    auto label = Label::create(c.frame);
    label->setFont(Font::systemFontOfSize(17));
    label->setNumberOfLines(c.lines);
    label->setText(kText);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.3);
    Font fitted = label->fittedFont();
    EXPECT_LT(fitted.pointSize(), 17);
    TextStyle style;
    style.font = fitted;
    style.numberOfLines = c.lines;
    EXPECT_FALSE(TextLayout(kText, style, c.frame.size.width, c.frame.size.height + 0.5).isTruncated());
  }
}

// The hit test follows the text where it is drawn: centred vertically, aligned, wrapped.
TEST_F(KitTest, LabelFindsTheCharacterDrawnUnderAPoint) {
  auto label = Label::create(Rect(0, 0, 150, 120));
  label->setFont(Font::fontWithName("HelveticaNeue", 14));
  label->setNumberOfLines(0);
  label->setTextAlignment(TextAlignment::Center);
  label->setText(kText);
  const Rect textRect = label->textRectForBoundsLimitedToNumberOfLines(label->bounds(), 0);
  ASSERT_GT(textRect.origin.y, 5);
  TextStyle style;
  style.font = label->font();
  style.alignment = TextAlignment::Center;
  TextLayout layout(kText, style, textRect.size.width);
  const size_t coffee = std::string(kText).find("coffee");
  auto boxes = layout.rectsForRange({coffee + 2, 1});
  ASSERT_EQ(boxes.size(), 1u);
  const Point middle{textRect.origin.x + boxes[0].origin.x + boxes[0].size.width / 2,
                     textRect.origin.y + boxes[0].origin.y + boxes[0].size.height / 2};
  EXPECT_EQ(label->characterIndexAtPoint(middle), std::optional<size_t>(coffee + 2));
  // The empty band above the centred text holds no character.
  EXPECT_EQ(label->characterIndexAtPoint({75, textRect.origin.y - 3}), std::nullopt);
  label->setText("");
  EXPECT_EQ(label->characterIndexAtPoint(middle), std::nullopt);
}
