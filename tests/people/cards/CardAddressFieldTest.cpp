// The card editor's address field: at rest a long address wraps over lines, every character shown and
// nothing added, and the field asks for the height of those lines; edited, it is one line showing its end.
#include <cmath>

#include "people/cards/CardAddressField.h"
#include "platform/graphics/Font.h"
#include "support/ScreenFixture.h"

namespace {

using kestroval::CardAddressField;
using platform::Rect;

class CardAddressFieldTest : public support::ScreenFixture {};

TEST_F(CardAddressFieldTest, ALongAddressWrapsAtRestAndIsOneLineWhileEdited) {
  const std::string address = "alexandra.konstantinopoulou@kestrel-works.example";
  auto field = CardAddressField::create(Rect(10, 10, 150, 30));
  field->setFont(platform::Font::systemFontOfSize(15));
  window->addSubview(field);
  field->setText("dana@kw.example");
  const double oneLine = field->sizeThatFits({150, 0}).height;
  EXPECT_FALSE(field->wrappedText()) << "a text that fits is the field's one line";
  EXPECT_FALSE(field->shownLine().layout->isTruncated());

  field->setText(address);
  const double needed = field->sizeThatFits({150, 0}).height;
  EXPECT_GT(needed, 2 * std::ceil(field->font().lineHeight()));
  field->setFrame(Rect(10, 10, 150, needed));
  auto rest = field->wrappedText();
  ASSERT_TRUE(rest);
  EXPECT_GE(rest->lineCount(), 3);
  EXPECT_FALSE(rest->isTruncated());
  std::string joined;
  for (const auto& line : rest->shownLines()) joined += line;
  EXPECT_EQ(joined, address);
  const Rect text = field->textRectForBounds(field->bounds());
  EXPECT_LE(rest->size().width, text.size.width + 0.5);
  EXPECT_LE(rest->size().height, text.size.height + 0.5);

  field->becomeFirstResponder();
  EXPECT_FALSE(field->wrappedText());
  auto edited = field->shownLine();
  EXPECT_EQ(edited.layout->lineCount(), 1);
  EXPECT_NEAR(edited.origin.x + edited.layout->size().width, text.maxX(), 0.5);
  EXPECT_EQ(field->sizeThatFits({150, 0}).height, oneLine);
  field->resignFirstResponder();
  EXPECT_TRUE(field->wrappedText());
}

}  // namespace
